#include "layout/lines.h"

#include <algorithm>
#include <string>
#include <vector>

#include "format/format.h"
#include "layout/alignment.h"
#include "layout/widths.h"
#include "parse/symbols.h"
#include "support/diag.h"
#include "support/printf.h"
#include "support/text.h"

namespace {

constexpr float REPEAT_PAIR_SHIFT = 7;  // a left repeat right after a right repeat moves left
// From the room of the opening signatures to the first note's x, a tie or slur arriving there
// takes its gap, its length, and the 3 + 3 % of its length it keeps from the head with 1.5 for a
// stem down on that side.
constexpr float ARRIVAL_ROOM = ARRIVAL_GAP + PIECE_LENGTH + 5.5f;
// From the last note's x to the bar ending the line, a piece leaving the note keeps as much
// from the head and from the bar, and 1.5 from a stem up.
constexpr float LEAVING_ROOM = PIECE_LENGTH + 8.5f;

// Per voice: 1 when the voice's last block ended on a left repeat that opens its next block.
std::vector<int> block_repeat;

// The symbol of voice v at position k, or nullptr.
SYMBOL* symbol_at(int v, int k) {
  const int i = xp[k].p[v];
  return i >= 0 ? &symv[v][i] : nullptr;
}

void clear_carry_over(VCESPEC& vc) {
  vc.insert_btype = vc.insert_num = vc.insert_bnum = 0;
  vc.insert_space = 0;
  vc.insert_text.clear();
  vc.insert_vtxt.clear();
}

// A repeat sign at the line end is split: its left-repeat half opens the next line.
void split_repeat(VCESPEC& vc, SYMBOL& bar) {
  if (bar.u == BAR_LREP) {
    bar.u = BAR_SINGLE;
    vc.insert_btype = BAR_LREP;
  } else if (bar.u == BAR_DREP) {
    bar.u = BAR_RREP;
    vc.insert_btype = BAR_LREP;
  }
}

// An ending that starts at the line end starts on the next line instead.
void carry_ending(VCESPEC& vc, SYMBOL& bar) {
  if (bar.v == 0) return;
  if (!vc.insert_btype) vc.insert_btype = BAR_INVIS;
  vc.insert_num = bar.v;
  vc.insert_vtxt = bar.vtxt;
  bar.v = 0;
  bar.vtxt.clear();
}

// A bar number, chord symbol or annotation on the line-end bar goes with the music: to the
// voice's next bar when one follows directly, else to the bar that opens the next line.
void carry_label(int v, int i) {
  VCESPEC& vc = voice[v];
  SYMBOL& bar = symv[v][i];
  if (bar.t == 0 && bar.ach.empty() && !bar.ann) return;
  if (i + 1 < vc.nsym && symv[v][i + 1].type == BAR) {
    SYMBOL& next = symv[v][i + 1];
    if (next.t == 0) next.t = bar.t;
    if (next.ach.empty()) next.ach = bar.ach;
    if (bar.ann && TextStr(bar.ann)[0]) {
      if (!next.ann) TextInit(&next.ann);
      if (next.ann) {
        const int room = ANNLEN - next.ann->l;
        if (room > 0) TextAppend(next.ann, std::string(TextStr(bar.ann)).substr(0, room).c_str());
      }
      if (vb > 0)
        trace("%s: Copy annotation from symv[%d][%d] to symv[%d][%d].\n", "check_bars2", v, i, v,
              i + 1);
    }
    return;
  }
  if (!vc.insert_btype) vc.insert_btype = BAR_INVIS;
  vc.insert_space = bar.wr;
  vc.insert_bnum = bar.t;
  vc.insert_text = bar.ach.substr(0, NAMELEN);
  bar.ach.clear();
  if (bar.ann) {
    vc.insert_text = std::string(TextStr(bar.ann)).substr(0, NAMELEN);
    TextInit(&bar.ann);
    bar.t = 0;
  }
}

// Whether a drawn voice's symbol at position k is a note that a tie or slur from before
// arrives at (arriving) or one leaves for after it (leaving).
bool piece_at(int k, bool arriving) {
  for (int v = 0; v < nvoice; v++) {
    const SYMBOL* s = voice[v].draw ? symbol_at(v, k) : nullptr;
    if (!s || s->type != NOTE) continue;
    if ((arriving ? s->slur_end : s->slur_st) > 0) return true;
    for (int m = 0; m < std::clamp(s->npitch, 0, MAXHD); m++)
      if (arriving ? s->ti2[m] || s->sl2[m] : s->ti1[m] || s->sl1[m]) return true;
  }
  return false;
}

// Raises the distances of position x so that it stands at least `room` after the one before.
void raise_room(XPOS& x, float room, bool shrink) {
  x.space = std::max(x.space, room);
  x.stretch = std::max(x.stretch, room);
  if (shrink) x.shrink = std::max(x.shrink, room);
}

}  // namespace

void room_for_arriving_pieces(int ip1) {
  if (ip1 != xp_end() && xp[ip1].type == NOTE && piece_at(ip1, true))
    raise_room(xp[ip1], ARRIVAL_ROOM, true);
}

void room_for_leaving_pieces(int ip1, int ip2, float w) {
  const int end = xp_end();
  const int bar = xp[ip2].prec;
  if (ip2 == ip1 || bar == ip1 || xp[bar].type != BAR || !piece_at(xp[bar].prec, false)) return;
  // The line can still shrink to fit when its smallest distances allow it.
  float least = 0;
  for (int k = ip1; k != ip2 && k != end; k = xp[k].next) least += xp[k].shrink;
  const bool shrink = least + LEAVING_ROOM - xp[bar].shrink <= w;
  raise_room(xp[bar], LEAVING_ROOM, shrink);
}

int select_piece(int ip1) {
  const int end = xp_end();
  if (!cfmt.barsperstaff) {
    for (int k = ip1; k != end; k = xp[k].next)
      if (xp[k].eoln) return xp[k].next;
    return end;
  }
  int k = ip1;
  while (k != end && xp[k].type != NOTE) k = xp[k].next;
  if (k == end) return end;
  int bars = 0;
  for (k = xp[k].next; k != end; k = xp[k].next) {
    if (xp[k].type != BAR || xp[xp[k].prec].type == BAR) continue;
    if (++bars < cfmt.barsperstaff) continue;
    // bars written one after the other make one bar line: the line ends after the last
    while (xp[k].next != end && xp[xp[k].next].type == BAR) k = xp[k].next;
    return xp[k].next;
  }
  return end;
}

void check_bars1(int ip1, int ip2) {
  const int end = xp_end();
  for (int k = ip1; k != ip2 && k != end; k = xp[k].next) {
    const int k2 = xp[k].next;
    if (k2 == ip2 || k2 == end || xp[k].type != BAR || xp[k2].type != BAR) continue;
    for (int v = 0; v < nvoice; v++) {
      if (!voice[v].draw) continue;
      const SYMBOL* a = symbol_at(v, k);
      const SYMBOL* b = symbol_at(v, k2);
      if (a && b && a->type == BAR && b->type == BAR && a->u == BAR_RREP && b->u == BAR_LREP) {
        xp[k2].x -= REPEAT_PAIR_SHIFT;
        break;
      }
    }
  }
}

void check_bars2(int ip1, int ip2) {
  const int end = xp_end();
  const int last = xp[ip2].prec;
  for (int v = 0; v < nvoice; v++) {
    if (!voice[v].draw) continue;
    VCESPEC& vc = voice[v];
    clear_carry_over(vc);
    if (ip2 == ip1) continue;  // an empty line
    SYMBOL* bar = symbol_at(v, last);
    if (!bar || bar->type != BAR) continue;
    split_repeat(vc, *bar);
    if (ip2 == end) {
      // The block's last line: the repeat's left half waits for the voice's next block, and
      // nothing else is carried.
      if (vc.insert_btype == BAR_LREP) {
        if (block_repeat.size() <= static_cast<size_t>(v)) block_repeat.resize(v + 1, 0);
        block_repeat[v] = 1;
      }
      clear_carry_over(vc);
      continue;
    }
    carry_ending(vc, *bar);
    carry_label(v, xp[last].p[v]);
  }
}

void open_block_repeats() {
  for (int v = 0; v < nvoice && static_cast<size_t>(v) < block_repeat.size(); v++) {
    VCESPEC& vc = voice[v];
    if (!block_repeat[v] || !vc.draw || vc.nsym <= 0) continue;
    block_repeat[v] = 0;
    SYMBOL& first = symv[v][0];
    if (first.type != BAR)
      vc.insert_btype = BAR_LREP;
    else if (first.u == BAR_SINGLE)
      first.u = BAR_LREP;
  }
}

void clear_block_repeats() { block_repeat.clear(); }
