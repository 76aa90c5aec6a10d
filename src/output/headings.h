// src/output/headings.h
/// Everything of a tune that is not music: its heading (titles, composer, origin, tempo, parts),
/// titles, tempo and parts inside the tune, the words after it, its history, and free text blocks.
#pragma once

#include <cstdio>
#include <string>

struct METERSTR;

/// Writes the start of a selected tune into the buffer.
void write_tunetop(FILE* fp);
/// Writes the tune heading at the K: line.
void write_heading(FILE* fp);
/// Writes a title met in the tune body.
void write_inside_title(FILE* fp);
/// Writes a tempo met in the tune body.
void write_inside_tempo(FILE* fp);
/// Writes a parts line met in the tune body.
void write_parts(FILE* fp);
/// Draws a tempo text (notes and values) for the meter.
void write_tempo(FILE* fp, const std::string& tempo, const METERSTR& meter);
/// Writes the words of W: lines after the tune.
void put_words(FILE* fp);
/// Writes the header text (rhythm, book, source, notes, history) after the tune.
void put_history(FILE* fp);
/// Writes the header text lines of one type with their label.
void put_text(FILE* fp, int type, const std::string& label);
/// Adds the words of one line to the text block.
void add_to_text_block(const std::string& line, int add_final_nl);
/// Writes the text block in the given mode (1 align .. 5 skip) and empties it.
void write_text_block(FILE* fp, int job);
