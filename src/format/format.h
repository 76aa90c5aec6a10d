// src/format/format.h
/// Page layout, spacing and fonts: every layout and output decision reads one of these records.
/// Lengths are in PostScript points (1 cm = 28.35 pt); logical fields hold 0 or 1.
#pragma once

#include <array>
#include <string>

constexpr int MAXFONTS = 50;      ///< names the font list can hold
constexpr int MAXFONTNAME = 80;   ///< characters kept of a font name
constexpr int MAXFMTNAME = 80;    ///< characters kept of a format name
constexpr int MAXAUQUALITY = 20;  ///< characters kept of the audio timbre selection
constexpr float CM = 28.35f;        ///< points per centimetre
constexpr float MINPLAYTEMPO = 6;   ///< slowest playback tempo, beats per minute
constexpr float MAXFMTVAL = 1e5f;   ///< lengths, factors and tempi beyond this are held at it
/// The scale of the music is held within these: far beyond them (a scale of 1e5, or 1e-4 that
/// the layout divides by) the page's coordinates outgrow what a PostScript device can place.
constexpr float MINSCALE = 0.01f;
constexpr float MAXSCALE = 100.0f;

/// One font choice.
struct FONTSPEC {
  std::string name;  ///< PostScript font name, at most MAXFONTNAME characters
  float size = 0;    ///< size in points
  int box = 0;       ///< 1: strings in this font are framed by a box
};

/// A whole page format.
struct FORMAT {
  std::string auquality;    ///< timbre selection for audio, at most MAXAUQUALITY characters
  int barnums = 0;          ///< -1 no bar numbers, 0 first bar of each staff line, n every n-th bar
  int barsperstaff = 0;     ///< line break after this many bars; 0 off
  float botmargin = 0;      ///< bottom page margin
  int breakall = 0;         ///< every input music line ends a staff line
  float composerspace = 0;  ///< space above the composer lines
  int continueall = 0;      ///< input line ends do not end staff lines
  float indent = 0;         ///< indentation of the first staff line of a tune
  int landscape = 0;        ///< landscape orientation
  float leftmargin = 0;     ///< left page margin
  float lineskipfac = 0;    ///< line spacing of text, times the font size
  float maxshrink = 0;      ///< how far a staff line may be compressed (0..1)
  float musicspace = 0;     ///< space between heading and first staff
  std::string name;         ///< style or style file the record came from, at most MAXFMTNAME
  int oneperpage = 0;       ///< every tune on a new page
  float pageheight = 0;     ///< page height
  float parskipfac = 0;     ///< paragraph spacing of text, times the font size
  float partsspace = 0;     ///< space around the parts line
  float playtempo = 0;      ///< audio tempo, beats per minute
  float scale = 0;          ///< scale factor of the music, within MINSCALE and MAXSCALE
  int slurgraces = 0;       ///< slur from grace notes to their main note
  float staffsep = 0;       ///< staff separation with one voice
  float staffwidth = 0;     ///< width of a staff line
  int stretchlast = 0;      ///< stretch an underfull last staff line
  int stretchstaff = 0;     ///< stretch staff lines to the full width
  float strict1 = 0;        ///< spacing strictness with one voice (0..1)
  float strict2 = 0;        ///< spacing strictness with several voices (0..1)
  float subtitlespace = 0;  ///< space above a subtitle
  float sysstaffsep = 0;    ///< separation of the staves within a system
  float systemsep = 0;      ///< separation before a system of several voices
  float textspace = 0;      ///< space above the history text
  int titlecaps = 0;        ///< titles in capitals
  int titleleft = 0;        ///< titles flush left
  float titlespace = 0;     ///< space above the title
  float topmargin = 0;      ///< top page margin
  float topspace = 0;       ///< space above the first tune on a page
  float vocalspace = 0;     ///< space for a line of lyrics
  int withxrefs = 0;        ///< reference number with the title
  float wordsspace = 0;     ///< space above the words after a tune
  int writehistory = 0;     ///< print history and notes after a tune
  FONTSPEC achordfont;      ///< chord symbols
  FONTSPEC annotfont;       ///< annotations
  FONTSPEC barlabelfont;    ///< bar labels
  FONTSPEC barnumfont;      ///< bar numbers
  FONTSPEC composerfont;    ///< composer and origin lines
  FONTSPEC indexfont;       ///< index file entries
  FONTSPEC partsfont;       ///< parts line
  FONTSPEC subtitlefont;    ///< subtitles
  FONTSPEC tempofont;       ///< tempo line
  FONTSPEC textfont;        ///< text blocks and history
  FONTSPEC titlefont;       ///< title
  FONTSPEC vocalfont;       ///< lyrics
  FONTSPEC voicefont;       ///< voice labels
  FONTSPEC wordsfont;       ///< words after a tune
};

extern FORMAT sfmt;  ///< as set up at start-up; never changes afterwards
extern FORMAT dfmt;  ///< in force at the start of each tune of the current file
extern FORMAT cfmt;  ///< in force now; reset from dfmt at every X: line

/// The font list: entry i is defined as font Fi in the PostScript prolog.
extern std::array<std::string, MAXFONTS> fontnames;
extern int nfontnames;

/// Program-wide copy of cfmt.slurgraces, refreshed after every format line.
extern int slurgraces;

// ---- Format record and styles (format.cpp)

/// Fills one font choice; the name is cut to MAXFONTNAME characters.
void fontspec(FONTSPEC& f, const std::string& name, float size, int box);
/// Index of the font's name in the font list, appending it when new. Returns -1 (with a
/// warning) when the list is full.
int add_font(const FONTSPEC& f);
/// Enters the twelve text fonts of fmt (all but indexfont and tempofont) in the font list.
void make_font_list(const FORMAT& fmt);
/// The predefined styles; the pretty ones start from standard.
void set_standard_format(FORMAT& fmt);
void set_pretty_format(FORMAT& fmt);
void set_pretty2_format(FORMAT& fmt);
/// One font line of the listing, on standard error.
void print_font(const char* label, const FONTSPEC& fs);
/// A scale factor held within MINSCALE and MAXSCALE.
float held_scale(float v);
/// The format listing (+H), on standard error.
void print_format(const FORMAT& fmt);

// ---- Format files and units (fmtfile.cpp)

/// Applies one format line ("staffwidth 17cm") to f. Returns 0 (comment, empty or applied),
/// 1 for "end", 2 for an unknown keyword. A staff width of 0 or below is refused with a warning.
int interpret_format_line(const char* l, FORMAT& f);
/// Reads a format file into f, looking in dirname when it is not found as given. Returns 0 when
/// the file cannot be opened, else 1.
int read_fmt_file(const std::string& filename, const std::string& dirname, FORMAT& f);
/// Reads a length with unit ("pt", "cm", "mm", "in") from s into num, in points; l is the whole
/// line for the message. An unknown unit ends the program with status 3. Without a number num
/// keeps its value.
void g_unum(const char* l, const char* s, float& num);
/// Reads a logical value from s into v; no word gives 1. Another word ends the program with
/// status 3.
void g_logv(const char* l, const char* s, int& v);
/// Reads a float, or an integer, from l after its first nch characters; without a number v keeps
/// its value.
void g_fltv(const char* l, int nch, float& v);
void g_intv(const char* l, int nch, int& v);
/// Reads a font specification (name, size, "box"; "*" keeps) from l after nch characters into fn,
/// entering the name in the font list while the output file is not yet initialised. A size of 0
/// or below is refused with a warning and the size kept.
void g_fspc(const char* l, int nch, FONTSPEC& fn);
/// Reads a length with unit ("pt", "cm", "in") from a command-line argument, in points. An
/// unknown unit ends the program with status 3.
float scan_u(const char* s);
