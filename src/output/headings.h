// src/output/headings.h
/// Everything of a tune that is not music: its heading (titles, composer, origin, tempo, parts),
/// titles, tempo and parts inside the tune, the words after it, its history, and free text blocks.
/// All of it goes into the page buffer; every text of the input passes the string conversion.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

struct METERSTR;

constexpr int MAXNTEXT = 400;  ///< words a text block collects before they are set
constexpr int TEXTWORD = 50;   ///< characters kept of one text-block word
constexpr int TITLEAREA = 200; ///< characters kept of a title

/// Text-block modes (the job of write_text_block).
constexpr int TB_ALIGN = 1;      ///< paragraphs filled and justified
constexpr int TB_RAGGED = 2;     ///< paragraphs filled, ragged right
constexpr int TB_OBEYLINES = 3;  ///< each input line as one left-aligned line
constexpr int TB_CENTER = 4;     ///< each input line centred
constexpr int TB_SKIP = 5;       ///< text read and dropped

/// The word marking a forced line end in the text-block table.
inline constexpr const char* TB_NEWLINE = "$$NL$$";

extern std::array<std::string, MAXNTEXT> txt;  ///< words of the text block being collected
extern int ntxt;                               ///< words in txt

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
/// Draws a tempo text (texts in quotes, and notes with their values) for the meter. Items that
/// are not understood are reported and skipped.
void write_tempo(FILE* fp, const std::string& tempo, const METERSTR& meter);
/// Writes the words of W: lines after the tune.
void put_words(FILE* fp);
/// Writes the header text (rhythm, book, source, notes, history) after the tune.
void put_history(FILE* fp);
/// Writes the header text lines of one type with their label, as a ragged paragraph each.
void put_text(FILE* fp, int type, const std::string& label);
/// Adds the words of one line to the text block, with a forced line end after it when
/// add_final_nl. When the table is full the words collected so far are set in mode job first.
void add_to_text_block(FILE* fp, std::string_view line, int add_final_nl, int job);
/// Sets the text block in the given mode (TB_ALIGN .. TB_CENTER) and empties it.
void write_text_block(FILE* fp, int job);
