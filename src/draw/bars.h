// src/draw/bars.h
/// Bar lines with their repeat dots, time and key signatures, and the two writers that span a
/// whole staff line: bar numbers and labels, and the brackets of first and second endings.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

struct SYMBOL;

constexpr int MAXENDINGS = 20;  ///< ending brackets kept for one staff line
constexpr int E_CLOSED = 1;     ///< bracket with hooks at both ends
constexpr int E_OPEN = 2;       ///< bracket with a hook at its start only
constexpr double REPEAT_DOTS_GAP = 10;  ///< from a repeat bar to its first pair of dots

/// One ending bracket of the current staff line.
struct ENDINGS {
  double a = 0;     ///< x where the bracket starts (the bar that carries the ending)
  double b = 0;     ///< x where it ends; -1 when the line ends before the ending does
  int num = 0;      ///< ending code of the bar
  int type = 0;     ///< E_CLOSED or E_OPEN
  std::string etxt; ///< label shown in the bracket
  bool cont = false;  ///< goes on from the line before: no hook and no label at its start
};

/// An ending of a voice whose bracket goes on over the voice's next staff line.
struct RUNNING_ENDING {
  int num = 0;         ///< its ending code; 0 when no ending goes on
  int mes = 0;         ///< bars it has spanned so far
  int mesmax = 0;      ///< bars a second ending spans in all
  bool first = false;  ///< a first ending: the repeat sign that closes it may be lines ahead
};

extern std::array<ENDINGS, MAXENDINGS> ending;  ///< the endings of the line being drawn
extern int num_ending;  ///< how many of them are in use
extern int mes1;        ///< bars of the latest first ending: a second ending spans as many

/// Writes bar s at x: its line or lines and its repeat dots.
void draw_bar(double x, const SYMBOL& s);
/// Writes time signature s at x: C, cut C, nothing, or the numbers.
void draw_timesig(double x, const SYMBOL& s);
/// Writes key signature s (index sn in sym) from x: the accidentals of its key record, at the
/// heights of its clef. Returns the number of accidentals written.
int draw_ksig(int sn, double x, const SYMBOL& s);
/// Writes the bar labels and bar numbers of the line (for the voice that carries them).
void draw_barnums(FILE* fp);
/// Records the ending that starts at bar sym[i]. An ending that has not closed by the line's end
/// while its closing bar follows on a later line runs to the line's end, open, and goes on
/// over the next line.
void set_ending(int i);
/// Records the rest of an ending that goes on from the voice's line before, from the end of
/// the opening symbols (nothing when none goes on).
void continue_ending();
/// Writes the recorded ending brackets and empties the list.
void drawEnds();
/// Forgets the endings that go on over the next line (the block is done).
void clear_running_endings();
/// Forgets the endings recorded for the line (those of voices that do not draw them).
void clear_endings();
