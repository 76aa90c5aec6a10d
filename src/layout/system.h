// src/layout/system.h
/// The staff-system driver: sets the block of music parsed so far onto the page, one staff line
/// at a time, each a system of one staff per drawn voice.
#pragma once

#include <cstdio>

/// Lays out and writes the current block of music (a beam group still open closes at the
/// block's end), then ends it: every voice's symbol list is emptied, its meter and key carried
/// over to the next block, and the parser state reset, except for what waits for the next note
/// (init_block_params). A block that holds music first makes sure the document's header and
/// first page are written to fp. At verbosity above 1 the parsed symbols are listed on standard
/// error first.
void outMusic(FILE* fp);
/// Set when a part label has just been written under the music before: the first staff of the
/// next block rises as close under the label as its ink allows, so that a label keeps one
/// distance from the music under it, whatever that reaches up to and however many voices the
/// system has. Any block, with music or without, takes it and clears it (the end of a tune
/// sets the block left, so the flag never passes to the next tune).
extern bool block_after_label;
/// Applies the voice selection of -V ("1,3-4") to the voices' select flags and returns the
/// number of voices selected; without a selection every voice keeps its flag. A selection with
/// anything but numbers, "," and "-" ends the run with "Bad voice selection: -V " and the text.
int vc_select();
/// The tune is done: what is carried from line to line and from block to block (a left repeat
/// that opens the next block, the directions of slurs that cross a line end) is forgotten.
void end_tune_music();
