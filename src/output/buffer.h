// src/output/buffer.h
/// The page buffer: all PostScript that draws a tune is collected here first, cut by line marks
/// into units that must not be split across pages (a staff system, a text line, a heading line),
/// and written out with a page break before any unit that would cross the bottom margin. While
/// the start of a tune is held back, its heading and first systems move to a new page together.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "support/printf.h"

constexpr int BUFFSZ = 40000;  ///< characters the buffer can hold
constexpr int BUFFLN = 100;    ///< line marks the buffer can hold
constexpr int MBFSZ = 500;     ///< characters kept in the scratch line mbf

extern std::array<char, BUFFSZ> buf;  ///< the buffered PostScript, without terminators
extern int nbuf;                      ///< characters in buf
extern float bposy;    ///< vertical position reached in the buffered material (0 when empty, < 0 below)
extern int ln_num;                        ///< line marks in use
extern std::array<int, BUFFLN> ln_buf;    ///< buffer length at each mark
extern std::array<float, BUFFLN> ln_pos;  ///< bposy at each mark
extern int use_buffer;  ///< 1 while the start of a tune is held back
extern int writenum;    ///< writes of the current tune to the output (reset at its K: line)
extern float posx;      ///< current horizontal origin on the page (pt from the page origin)
extern float posy;      ///< current vertical position on the page (pt from the page origin)
extern int in_page;     ///< 1 while a page of the multi-page output is open
extern std::string mbf; ///< scratch line for one piece of PostScript (at most MBFSZ characters)
/// Leftmost and rightmost x that the buffered music draws, in points from the left margin
/// (both 0 while nothing has been recorded).
extern float bleft, bright;

/// Appends formatted PostScript to the buffer; a buffer overflow is fatal.
void a2b(const char* fmt, ...) NOTASET_PRINTF(1, 2);
/// Moves the drawing origin down by h points (skips below 0.01 pt are ignored).
void bskip(float h);
/// As bskip, for everything written from the buffer position at on: the skip goes in there,
/// before what follows it.
void bskip_at(int at, float h);
/// Records that the buffered music draws from x0 to x1 (points from the left margin).
void buffer_reach(float x0, float x1);
/// Marks the end of an unbreakable unit; writes the buffer, or keeps holding it back. When the
/// line marks run out, the held-back buffer is written early with a warning.
void buffer_eob(FILE* fp);
/// Writes the buffer to fp with page breaks between units, then empties it.
void write_buffer(FILE* fp);
/// Writes the buffer early when nb more characters would not fit.
void check_buffer(FILE* fp, int nb);
/// Empties the buffer and its line marks.
void clear_buffer();
/// Resets posx and posy to the top left of the text area when no page is open.
void init_pdims();
