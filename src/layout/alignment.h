// src/layout/alignment.h
/// The time grid that all voices share: one XPOS per horizontal position, linked in time order;
/// the symbols that open each staff line; and the copy of one voice's line into the line buffer
/// that the drawing pass engraves.
#pragma once

#include <vector>

/// One horizontal position shared by all voices.
struct XPOS {
  int type = 0;        ///< NOTE for notes and rests, else the symbol type there
  int next = 0;        ///< next position in time order
  int prec = 0;        ///< previous position
  int eoln = 0;        ///< the first drawn voice's symbol here ended an input line
  std::vector<int> p;  ///< per voice: index of its symbol here, or -1
  float time = 0;      ///< start time in length units
  float dur = 0;       ///< time to the next position
  float wl = 0, wr = 0;  ///< largest left and right widths of the symbols here
  float space = 0, shrink = 0, stretch = 0;  ///< natural, smallest, largest distance
  float tfac = 0;      ///< factor on the natural and largest distances
  float x = 0;         ///< position within the staff line
};

/// maxSyms + 1 positions: slot 0 is the list head, slot maxSyms - 1 the end marker.
extern std::vector<XPOS> xp;
extern int ixpfree;  ///< next free slot of xp

/// Index of the end marker of xp (every walk along the list stops there).
int xp_end();

/// Builds the position list from the symbols of every drawn voice: the first drawn voice gives
/// the skeleton, the others join the positions of the same time and type or get new ones.
/// Every symbol's p is set to its position.
void set_poslist();
/// Takes a free slot, links it after position nins with no symbols, and returns it. No free slot
/// left ends the run with "Too many symbols; use -maxs to increase limit, now " and maxSyms.
int insert_poslist(int nins);
/// At the start of the staff line at position ip1, takes the clef, key and meter changes that
/// stand before the music into the voices' current key and meter (the symbols become
/// invisible) and returns the first position to draw; the end marker when nothing is left to
/// draw.
int contract_ksigs(int ip1);
/// Builds voice v's opening symbols of a staff line in sym_st[v] (clef, key signature, a due
/// time signature, a carried-over bar), with widths and x positions; *wid0 receives their
/// width. Returns their number.
int set_initsyms(int v, float* wid0);
/// Places the opening symbols that set_initsyms built for the drawn voices in columns: the
/// clefs, key signatures, time signatures and carried bars of a system stand one above the
/// other, each column as far right as the voice that needs the most room before it. Returns
/// the width of the widest opening block, with the room a carried bar keeps after it.
float align_openings();
/// Fills the line buffer sym with voice v's opening symbols and its symbols at positions ip1
/// up to (not including) ip2, placed at the position's x + wid0, with whole-measure rests
/// centred, groups evened (several voices) and a small displacement of notes. Returns the
/// number of symbols.
int copy_vsyms(int v, int ip1, int ip2, float wid0);
