// src/layout/alignment.h
/// The time grid that all voices share: one XPOS per horizontal position, linked in time order.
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
