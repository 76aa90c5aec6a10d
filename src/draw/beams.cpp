// Beams of one staff line. A beam group runs from a note that opens it (word_st) to the first
// symbol that closes it (word_end); the beam is a straight line fitted through the notes, with
// every stem of the group pointing the same way and ending on it.
#include "draw/beams.h"

#include <algorithm>
#include <cmath>

#include "draw/extents.h"
#include "layout/navigation.h"
#include "layout/stems.h"
#include "output/buffer.h"
#include "parse/keys.h"
#include "parse/symbols.h"
#include "support/text.h"

namespace {

constexpr float STEM_REACH = 20;  // the fitted line runs this far from the top note in stem direction
constexpr float NUMBER_CLEAR = 10;  // a chord symbol stands this far above a tuplet number's baseline

// Least stem length of a beamed note, from the head to the beam line: shorter for chords and for
// notes with many beams, plus the depth of the note's own beams.
float min_stem(const SYMBOL& s) {
  float len;
  if (s.npitch <= 1)
    len = s.flags == 2 ? 12 : s.flags >= 3 ? 10 : 16;
  else
    len = s.flags == 2 ? 8 : s.flags >= 3 ? 7 : 12;
  return len + BEAM_DEPTH + static_cast<float>(s.flags - 1) * BEAM_SHIFT;
}

// A note of the group whose stem pointed the other way now takes the group's direction: its
// heads are placed again for that side and its stem starts from the head on the new side.
void follow_group_stem(SYMBOL& s, int stem) {
  if (s.stem == stem) return;
  s.stem = stem;
  set_head_directions(s);
  s.y = static_cast<float>(stem > 0 ? s.ymn : s.ymx);
}

float beam_y(const BEAM* bm, float x) { return bm->a * x + bm->b; }

// Baseline of a tuplet number at x on the beam side of the group.
float number_y(const BEAM* bm, float x) { return beam_y(bm, x) + (bm->stem > 0 ? 4.0f : -12.0f); }

// Height of grace note k of s.
float grace_y(const SYMBOL& s, int k) { return static_cast<float>(3 * s.gr.p[k] - 54 + s.yadd); }

// Slope of the group's beam: the least-squares line through the stem ends that normal stems would
// give, flattened when the notes scatter far from a line, squeezed below 0.5, and made horizontal
// when the rise over the group is small.
struct LineFit {
  float a = 0;
  float b = 0;
};

LineFit fit_beam_line(int j1, int j2, int stem) {
  double s = 0, sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
  for (int k = j1; k <= j2; k++) {
    if (sym[k].type != NOTE) continue;
    const double x = sym[k].xs;
    const double y = sym[k].ymx + STEM_REACH * stem;
    s += 1;
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
    syy += y * y;
  }
  const double delta = s * sxx - sx * sx;
  double a = delta > 0 ? (s * sxy - sx * sy) / delta : 0;
  double b = (sy - a * sx) / s;
  if (s > 2) {
    const double hh = syy - a * sxy - b * sy;  // residual sum of squares
    if (hh > 0 && hh / (s - 2) > 0.5) a *= 0.6;
  }
  a = 0.5 * a / (0.5 + std::fabs(a));
  const double rise = (sym[j2].xs - sym[j1].xs) * a / (STEM_REACH * (s - 1));
  if (rise > -0.06 && rise < 0.06) a = 0;
  b = (sy - a * sx) / s;
  if (bagpipe) {
    a = 0;
    b = -11;
  }
  return {static_cast<float>(a), static_cast<float>(b)};
}

// How far the beam line must move (in stem direction) so that every stem reaches its least
// length; only_middle: so that the stems of notes far outside the staff reach its middle line.
float stem_shortfall(int j1, int j2, const BEAM* bm, bool only_middle = false) {
  float err = 0;
  for (int k = j1; k <= j2; k++) {
    const SYMBOL& s = sym[k];
    if (s.type != NOTE) continue;
    const float yb = beam_y(bm, s.xs);
    const float actual = bm->stem > 0 ? yb - static_cast<float>(s.ymx)
                                      : static_cast<float>(s.ymn) - yb;
    if (!only_middle) err = std::max(err, min_stem(s) - actual);
    if (stem_to_middle(s, bm->stem))
      err = std::max(err, static_cast<float>(bm->stem) * (STEM_MIDDLE_LINE - yb));
  }
  return err;
}

// Moves the beam clear of the grace notes before the notes after the first, measured 10 points
// left of their note.
void clear_grace_notes(int j1, int j2, BEAM* bm) {
  for (int k = j1 + 1; k <= j2; k++) {
    const SYMBOL& s = sym[k];
    if (s.type != NOTE) continue;
    for (int g = 0; g < std::min(s.gr.n, MAXGR); g++) {
      const float yb = beam_y(bm, s.x - 10);
      const float gy = grace_y(s, g);
      if (bm->stem > 0) {
        const float over = (gy + 10) - (yb - BEAM_DEPTH - 2);
        if (over > 0) bm->b += over;
      } else {
        const float under = gy - (yb + BEAM_DEPTH + 7);
        if (under < 0) bm->b += under;
      }
    }
  }
}

// The greatest number of beams among the notes of the group.
int group_flags(int j1, int j2) {
  int nflags = 0;
  for (int k = j1; k <= j2; k++)
    if (sym[k].type == NOTE) nflags = std::max(nflags, sym[k].flags);
  return nflags;
}

// Position of the stem that symbol k has, or would have, in the group.
float stem_x(int k, const BEAM* bm) { return sym[k].x + STEM_DX * static_cast<float>(bm->stem); }

// Secondary beams of one level: a beam over every run of notes with at least `level` flags, and
// a partial beam on a note that stands alone with them, pointing into the group.
void draw_level(int level, const BEAM* bm) {
  const float dy = static_cast<float>(level - 1) * BEAM_SHIFT;
  int k1 = -1, k2 = -1;
  auto close_run = [&] {
    if (k1 < 0) return;
    if (k1 != k2)
      drawBeam(sym[k1].xs, sym[k2].xs, dy, bm);
    else if (k1 == bm->i1)
      drawBeam(sym[k1].xs + BEAM_STUB, sym[k1].xs, dy, bm);
    else
      drawBeam(sym[k1].xs - BEAM_STUB, sym[k1].xs, dy, bm);
    k1 = -1;
  };
  for (int k = bm->i1; k <= bm->i2; k++) {
    if (sym[k].type != NOTE) continue;
    if (sym[k].flags >= level) {
      if (k1 < 0) k1 = k;
      k2 = k;
    } else {
      close_run();
    }
  }
  close_run();
}

}  // namespace

void lift_texts(SYMBOL& s, float y) {
  s.achy = std::max(s.achy, y);
  if (s.ann != nullptr && s.ann->p != ANN_BELOW) s.ann->y = std::max(s.ann->y, y);
}

int tuplet_end(int j) {
  const int count = sym[j].r_plet < 1 ? sym[j].p_plet : sym[j].r_plet;
  int last = j;
  for (int c = 1; c < count; c++) {
    const int k = next_note(last, nsym, sym);
    if (k < 0) break;
    last = k;
  }
  return last;
}

float rnd6(float x) {
  // The multiple of 6 at or above the integer part of x - 2.001: a point halfway between two
  // lines, or up to 0.001 above, goes down.
  const double target = 6 * std::ceil(std::floor(static_cast<double>(x) - 2.001) / 6);
  return static_cast<float>(target - x);
}

float b_pos(int stem, int flags, float b) {
  const float d = static_cast<float>(flags - 1) * BEAM_SHIFT;
  float top, bot;
  if (stem > 0) {
    top = b;
    bot = b - d - BEAM_DEPTH;
    if (bot > 26) return b;  // all beams above the staff
  } else {
    top = b + d + BEAM_DEPTH;
    bot = b;
    if (top < -2) return b;  // all beams below the staff
  }
  // Move the top edge to 0.25 above a line, or the bottom edge to 0.25 below one, whichever is
  // nearer.
  const float f = rnd6(top - 0.25f);
  const float g = rnd6(bot + 0.25f);
  return f * f > g * g ? b + g : b + f;
}

int calculate_beam(int i0, BEAM* bm) {
  if (i0 < 0 || i0 >= nsym) return 0;
  const int j1 = i0;
  const int stem = sym[j1].stem;
  if (stem == 0) return 0;
  int j2 = j1;
  while (j2 < nsym && !sym[j2].word_end) j2++;
  if (j2 >= nsym) return 0;
  // The group may close on a rest: the beam ends at its last note.
  while (j2 > j1 && sym[j2].type != NOTE) j2--;

  int n = 0;
  for (int k = j1; k <= j2; k++) {
    SYMBOL& s = sym[k];
    if (s.type != NOTE) continue;
    s.xs = s.x + STEM_DX * static_cast<float>(stem);
    follow_group_stem(s, stem);
    n++;
  }
  if (n < 2) return 0;  // a single note keeps its own flag

  bm->i1 = j1;
  bm->i2 = j2;
  bm->stem = stem;
  bm->t = static_cast<float>(stem) * BEAM_DEPTH;
  const LineFit line = fit_beam_line(j1, j2, stem);
  bm->a = line.a;
  bm->b = line.b;
  bm->b += static_cast<float>(stem) * stem_shortfall(j1, j2, bm);
  clear_grace_notes(j1, j2, bm);
  if (std::fabs(bm->a) < 0.01f) {
    bm->b = b_pos(stem, group_flags(j1, j2), bm->b);
    // placed on the staff lines, the beam keeps reaching the middle line: whole spaces further
    const float short_of_middle = stem_shortfall(j1, j2, bm, true);
    if (short_of_middle > 0) bm->b += static_cast<float>(stem) * 6 * std::ceil(short_of_middle / 6);
  }

  for (int k = j1; k <= j2; k++)
    if (sym[k].type == NOTE) sym[k].ys = beam_y(bm, sym[k].xs);
  return 1;
}

float rest_under_beam(float x, int head, BEAM* bm) {
  const bool long_rest = head == HEAD_WHOLE || head == HEAD_OPEN;
  const float gap = long_rest ? 4 : bm->stem > 0 ? 9 : 11;
  const float depth =
      BEAM_DEPTH + static_cast<float>(group_flags(bm->i1, bm->i2) - 1) * BEAM_SHIFT + gap;
  const float yb = beam_y(bm, x);
  float y = bm->stem > 0 ? std::min(yb - depth, 12.0f) : std::max(yb + depth, 12.0f);
  if (long_rest) y = 6 * std::floor((y + 3) / 6);  // onto a staff line
  return y;
}

void drawBeam(float x1, float x2, float dy, const BEAM* bm) {
  const float shift = static_cast<float>(bm->stem) * dy;
  const float y1 = beam_y(bm, x1) - shift, y2 = beam_y(bm, x2) - shift;
  a2b("%.1f %.1f %.1f %.1f %.1f bm\n", x1, y1, x2, y2, bm->t);
  reach_line(x1, y1, x2, y2, std::max(bm->t, 0.0f), std::max(-bm->t, 0.0f));  // t hangs below
}

void drawBeamN(const BEAM* bm, int num, float x) {
  const float y = number_y(bm, x);
  a2b("%.1f %.1f (%d) bnum\n", x, y, num);
  reach_number(x, y);
}

void drawBeams(BEAM* bm) {
  const int j1 = bm->i1, j2 = bm->i2;
  // A tuplet that lies wholly inside the group gets its number on the beam and no bracket.
  for (int j = j1; j <= j2; j++) {
    SYMBOL& s = sym[j];
    if (s.p_plet <= 0) continue;
    const int j3 = tuplet_end(j);
    if (j3 > j2) continue;
    const float xn = 0.5f * (stem_x(j, bm) + stem_x(j3, bm));
    drawBeamN(bm, s.p_plet, xn);
    s.p_plet = 0;
    // Above the beam the number stands where chord symbols go: they move over it.
    if (bm->stem > 0)
      for (int k = j; k <= j3; k++) lift_texts(sym[k], number_y(bm, xn) + NUMBER_CLEAR);
  }
  drawBeam(sym[j1].xs, sym[j2].xs, 0, bm);
  for (int level = 2; level <= 4; level++) draw_level(level, bm);
}
