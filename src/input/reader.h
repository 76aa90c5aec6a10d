// src/input/reader.h
/// Reading ABC input lines and telling what kind of line each is; the header text table of the
/// tune being read (history, words, notes, transcription and discography lines).
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

/// Line-type codes returned by read_line and info_field.
constexpr int COMMENT = 1;          ///< comment line, or music of a tune that is not typeset
constexpr int MUSIC = 2;            ///< reserved for a complete music line
constexpr int TO_BE_CONTINUED = 3;  ///< music line, parsed into symbols
constexpr int E_O_F = 4;            ///< end of input, or a line beginning with "END"
constexpr int INFO = 5;             ///< header field stored without further action
constexpr int TITLE = 6;            ///< T:
constexpr int METER = 7;            ///< M:
constexpr int PARTS = 8;            ///< P:
constexpr int KEY = 9;              ///< K:
constexpr int XREF = 10;            ///< X:
constexpr int DLEN = 11;            ///< L:
constexpr int HISTORY = 12;         ///< H: (with its continuation lines)
constexpr int BLANK = 13;           ///< empty line or blanks only
constexpr int WORDS = 14;           ///< W: words printed after the tune
constexpr int VOCALS = 15;          ///< lyrics line under the music
constexpr int PSCOMMENT = 16;       ///< pseudo-comment "%%..."
constexpr int TEMPO = 17;           ///< Q:
constexpr int VOICE = 18;           ///< V:

constexpr int MAXLINE = 301;       ///< longest input line kept whole; longer lines keep 300 chars
constexpr int LINEBUF = 4001;      ///< size of the caller's line buffer (4000 characters read)
constexpr int NTEXT = 100;         ///< header text lines held per tune
constexpr int TEXTLEN = 300;       ///< characters kept of one header text line

/// Header text kinds in text_type.
constexpr int TEXT_H = 1;  ///< history (H: and its continuation lines)
constexpr int TEXT_W = 2;  ///< words (W:)
constexpr int TEXT_Z = 3;  ///< transcription note (Z:)
constexpr int TEXT_N = 4;  ///< notes (N:)
constexpr int TEXT_D = 5;  ///< discography (D:)

extern std::array<std::string, NTEXT> text;  ///< header text lines in order of arrival
extern std::array<int, NTEXT> text_type;     ///< kind of each line (TEXT_H ... TEXT_D)
extern int ntext;                            ///< lines held; reset at every X: line
extern int linenum;                          ///< number of the line last read in the current file

/// Writes the name of a line-type code and a newline to standard error (tracing).
void print_linetype(int type);
/// Reads one raw line into line: cuts overlong lines, stops at "END". 1 if a line is there, 0 at end.
int get_line(FILE* fp, std::string& line);
/// Reads and classifies the next line, storing header fields and parsing music when do_music.
int read_line(FILE* fp, int do_music, std::string& line);
/// Cuts the line at its first "%".
void decomment_line(std::string& line);
/// True for "letter:..." (at least 2 characters, second ":", first not "|").
bool is_info_field(std::string_view s);
/// True when s begins with the upper-case letters "END".
bool is_end_line(std::string_view s);
/// True when s begins with "%%".
bool is_pseudocomment(std::string_view s);
/// True when s begins with "%" or a backslash.
bool is_comment(std::string_view s);
/// Keeps one header text line of the given kind for printing after the tune.
void add_text(std::string_view s, int type);
