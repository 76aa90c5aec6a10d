#include "layout/alignment.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "layout/spacing.h"
#include "layout/widths.h"
#include "main/run_state.h"
#include "parse/keys.h"
#include "parse/symbols.h"
#include "support/diag.h"
#include "support/random.h"
#include "support/text.h"

std::vector<XPOS> xp;
int ixpfree = 0;

namespace {

constexpr float SAME_TIME = 0.01f;   // positions closer in time than this may be shared
constexpr float MAX_JITTER = 1.5f;   // largest random displacement of a note, in points
constexpr float JITTER_FRACTION = 0.05f;  // of the smaller gap beside the note

// Type of the position a symbol stands at: notes and rests share positions.
int position_type(const SYMBOL& s) { return s.type == REST ? NOTE : s.type; }

void clear_position(XPOS& x) {
  x.type = x.eoln = 0;
  x.p.assign(maxVc, -1);
  x.time = x.dur = x.wl = x.wr = x.space = x.shrink = x.stretch = x.tfac = x.x = 0;
}

// The first position of voice v's symbols that is at time t with the type of s, searching
// after position ip (where the voice's previous symbol stands); a new position when there is
// none, placed after the last position earlier than t.
int position_for(int ip, const SYMBOL& s) {
  const int end = xp_end();
  const float t = s.time;
  const int type = position_type(s);
  int ins = ip;
  for (int k = xp[ip].next; k != end; k = xp[k].next) {
    const float dt = xp[k].time - t;
    if (xp[k].time < t - SAME_TIME) {
      ins = k;
    } else if (dt * dt < 0.0001f && xp[k].type == type) {
      return k;
    } else if (xp[k].time > t + SAME_TIME) {
      break;
    }
  }
  const int k = insert_poslist(ins);
  xp[k].type = type;
  xp[k].time = t;
  return k;
}

// Takes a clef, key or meter change at the start of a line into voice v's current state.
// Returns false for any other symbol.
bool absorb(int v, SYMBOL& s) {
  VCESPEC& vc = voice[v];
  switch (s.type) {
    case CLEF:
      if (vc.key) vc.key->data.clef = s.u;
      break;
    case KEYSIG: {
      int a = s.v < 0 ? s.acc1 : s.v;
      const int b = s.w < 0 ? s.acc2 : s.w;
      if (a > b - 1) a = b - 1;
      if (s.t == 3) a = -a;
      if (s.t == 2) a = 0;
      if (vc.key) {
        vc.key->data.sf = a;
        if (s.ksig) asgnKsig(vc.key, s.ksig);
      }
      s.acc1 = a;
      s.acc2 = b;
      break;
    }
    case TIMESIG:
      vc.meter.meter1 = s.u;
      vc.meter.meter2 = s.v;
      vc.meter.mflag = s.w;
      vc.meter.top = s.ach;
      vc.meter.insert = 1;
      break;
    default: return false;
  }
  s.type = INVISIBLE;
  return true;
}

// Walks voice v from position ip1 over what it absorbs. Returns the number of positions
// visited up to the first one it draws (in *stop), or INT_MAX when it draws nothing more.
int walk_line_start(int v, int ip1, int* stop) {
  const int end = xp_end();
  int count = 0;
  for (int k = ip1; k != end; k = xp[k].next) {
    count++;
    const int i = xp[k].p[v];
    if (i >= 0 && !absorb(v, symv[v][i])) {
      *stop = k;
      return count;
    }
  }
  *stop = end;
  return INT_MAX;
}

// Absorbs what every voice has at the start of a line from position ip1 and returns the first
// position drawn: that of the voice that draws soonest.
int first_drawn(int ip1) {
  const int end = xp_end();
  int best = end;
  int fewest = INT_MAX;
  for (int v = 0; v < nvoice; v++) {
    if (!voice[v].draw) continue;
    int stop = end;
    const int count = walk_line_start(v, ip1, &stop);
    if (count < fewest) {
      fewest = count;
      best = stop;
    }
  }
  return best;
}

bool is_change(int type) { return type == CLEF || type == KEYSIG || type == TIMESIG; }

// True when the line would open with the bars at position k and clef, key or meter changes
// follow them: the changes then make the line's opening signatures, and the bars follow them,
// as a left repeat does. Not when a bar from the line before opens the line already, nor for a
// repeat with more than one pair of dots.
bool bars_before_changes(int k) {
  const int end = xp_end();
  if (xp[k].type != BAR || xp[k].next == end || !is_change(xp[xp[k].next].type)) return false;
  for (int v = 0; v < nvoice; v++) {
    if (!voice[v].draw) continue;
    if (voice[v].insert_btype) return false;
    const int i = xp[k].p[v];
    if (i >= 0 && symv[v][i].rep > 1) return false;
  }
  return true;
}

// Each voice's bar at position k becomes the bar that opens its line, after the signatures.
void open_with_bars(int k) {
  for (int v = 0; v < nvoice; v++) {
    const int i = xp[k].p[v];
    if (!voice[v].draw || i < 0) continue;
    VCESPEC& vc = voice[v];
    SYMBOL& bar = symv[v][i];
    vc.insert_btype = bar.u;
    vc.insert_num = bar.v;
    vc.insert_vtxt = bar.vtxt;
    vc.insert_bnum = bar.t;
    vc.insert_text = bar.ach;
    if (bar.ann && bar.ann->t && bar.ann->t[0]) vc.insert_text = bar.ann->t;
    vc.insert_text = vc.insert_text.substr(0, NAMELEN);
    vc.insert_space = 0;
    bar.type = INVISIBLE;
  }
}

// A fresh opening symbol of the given type at the end of list.
SYMBOL& add_opening(std::vector<SYMBOL>& list, int& n, int type) {
  SYMBOL& s = list[n++];
  s = SYMBOL{};
  s.type = type;
  s.ylo = s.yhi = 12;
  s.p = -1;
  return s;
}

// Small random displacements of the notes, so that long runs of equal notes look less rigid.
void jitter_notes(int n) {
  for (int i = 1; i + 1 < n; i++) {
    SYMBOL& s = sym[i];
    if (s.type != NOTE && s.type != REST) continue;
    const float gap = std::min(s.x - sym[i - 1].x, sym[i + 1].x - s.x);
    const float r = std::min(JITTER_FRACTION * gap, MAX_JITTER);
    if (r > 0) s.x += ranf(-r, r);
  }
}

// Slot n of the line list; the slot past the longest line so far is made first. The list grows
// within the room alloc_structs set aside for it, so its symbols never move.
SYMBOL& line_slot(int n) {
  if (n == static_cast<int>(sym.size())) sym.emplace_back();
  return sym[n];
}

}  // namespace

int xp_end() { return std::max(static_cast<int>(xp.size()) - 2, 0); }

int insert_poslist(int nins) {
  if (ixpfree >= xp_end()) rxi("Too many symbols; use -maxs to increase limit, now ", maxSyms);
  const int k = ixpfree++;
  XPOS& x = xp[k];
  clear_position(x);
  x.next = xp[nins].next;
  x.prec = nins;
  xp[x.next].prec = k;
  xp[nins].next = k;
  return k;
}

void set_poslist() {
  const int end = xp_end();
  clear_position(xp[0]);
  xp[0].next = end;
  xp[end].prec = 0;
  ixpfree = 1;
  if (ivc0 < 0) return;
  // The first drawn voice gives one position per symbol, in order.
  int ip = 0;
  for (int i = 0; i < voice[ivc0].nsym; i++) {
    SYMBOL& s = symv[ivc0][i];
    const int k = insert_poslist(ip);
    xp[k].type = position_type(s);
    xp[k].time = s.time;
    xp[k].eoln = s.eoln;
    xp[k].p[ivc0] = i;
    s.p = k;
    ip = k;
  }
  for (int v = 0; v < nvoice; v++) {
    if (v == ivc0 || !voice[v].draw) continue;
    ip = 0;
    for (int i = 0; i < voice[v].nsym; i++) {
      SYMBOL& s = symv[v][i];
      ip = position_for(ip, s);
      xp[ip].p[v] = i;
      s.p = ip;
    }
  }
}

int contract_ksigs(int ip1) {
  const int end = xp_end();
  int best = first_drawn(ip1);
  if (best != end && bars_before_changes(best)) {
    open_with_bars(best);
    best = first_drawn(xp[best].next);
  }
  if (best != end) {
    XPOS& x = xp[best];
    x.shrink = 3 + x.wl;
    x.space = 9 + x.wl;
    x.stretch = 16 + x.wl;
  }
  return best;
}

int set_initsyms(int v, float* wid0) {
  VCESPEC& vc = voice[v];
  std::vector<SYMBOL>& list = sym_st[v];
  int n = 0;
  const int clef = vc.key ? vc.key->data.clef : TREBLE;
  SYMBOL& c = add_opening(list, n, CLEF);
  c.u = c.clef = clef;
  c.v = 0;

  // The first staff line in a new key cancels the sharps and flats of the signature the staff
  // showed before, as a change within a line does; a line that repeats the key has none.
  if (vc.key) {
    if (vc.key_shown) set_cancels(*vc.key_shown, *vc.key);
    else vc.key->ncancel = 0;
  }
  const int sf = vc.key ? vc.key->data.sf : 0;
  const int accs = vc.key ? vc.key->data.accs : 0;
  SYMBOL& k = add_opening(list, n, KEYSIG);
  k.u = 1;
  k.v = k.acc1 = accs != 0 ? accs : std::abs(sf);
  k.w = k.acc2 = 100;
  k.t = sf < 0 ? 3 : 1;
  k.q = sf;

  if (vc.meter.insert) {
    SYMBOL& m = add_opening(list, n, TIMESIG);
    m.u = vc.meter.meter1;
    m.v = vc.meter.meter2;
    m.w = vc.meter.mflag;
    m.ach = vc.meter.top.substr(0, ACHLEN);
    vc.meter.insert = 0;
  }
  if (vc.insert_btype) {
    SYMBOL& b = add_opening(list, n, BAR);
    b.u = vc.insert_btype;
    b.v = vc.insert_num;
    b.t = vc.insert_bnum;
    b.ach = vc.insert_text.substr(0, ACHLEN);
    b.vtxt = vc.insert_vtxt.substr(0, VTXTLEN);
    vc.insert_btype = vc.insert_bnum = 0;
  }

  setSymWidths(0, n, list, v);
  float total = 0;
  for (int i = 0; i < n; i++) {
    total += list[i].wl;
    list[i].x = total;
    total += list[i].wr;
  }
  *wid0 = total + vc.insert_space;
  return n;
}

float align_openings() {
  std::vector<float> end(nvoice, 0);  // where each voice's opening symbols so far take room to
  std::vector<int> next(nvoice, 0);   // and the index of its next one
  auto column_of = [&](int v, int type) -> SYMBOL* {
    if (!voice[v].draw || next[v] >= nsym_st[v]) return nullptr;
    SYMBOL& s = sym_st[v][next[v]];
    return s.type == type ? &s : nullptr;
  };
  for (const int type : {CLEF, KEYSIG, TIMESIG, BAR}) {
    float x = 0;
    for (int v = 0; v < nvoice; v++)
      if (const SYMBOL* s = column_of(v, type)) x = std::max(x, end[v] + s->wl);
    for (int v = 0; v < nvoice; v++) {
      if (SYMBOL* s = column_of(v, type)) {
        s->x = x;
        end[v] = x + s->wr;
        next[v]++;
      }
    }
  }
  float wid0 = 0;
  for (int v = 0; v < nvoice; v++)
    if (voice[v].draw) wid0 = std::max(wid0, end[v] + voice[v].insert_space);
  return wid0;
}

int copy_vsyms(int v, int ip1, int ip2, float wid0) {
  const int end = xp_end();
  int n = 0;
  for (int j = 0; j < nsym_st[v] && n < maxSyms; j++) line_slot(n++) = sym_st[v][j];
  for (int k = ip1; k != ip2 && k != end; k = xp[k].next) {
    const int i = xp[k].p[v];
    if (i < 0) continue;
    if (n >= maxSyms) rxi("Too many symbols; use -maxs to increase limit, now ", maxSyms);
    line_slot(n) = symv[v][i];
    sym[n].x = xp[k].x + wid0;
    n++;
  }
  // Where the voice goes on after the line: an ending bracket looks ahead from there.
  int k = ip2;
  while (k != end && xp[k].p[v] < 0) k = xp[k].next;
  voice[v].line_next = k != end ? xp[k].p[v] : voice[v].nsym;
  adjRests(n);
  if (mvoice > 1) adjSpace(n);
  jitter_notes(n);
  return n;
}
