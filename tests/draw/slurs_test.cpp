// Slurs, ties and tuplet brackets of hand-built staff lines: the crescent written for one curve,
// the direction of slurs and ties, ties between chords, nested slurs, pieces cut at repeats and
// line ends, and brackets over the notes.
#include "draw/slurs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/harness.h"
#include "draw/beams.h"
#include "draw/notes.h"
#include "line_fixture.h"
#include "support/printf.h"
#include "support/text.h"
#include "written.h"

namespace {

constexpr int C = 16, D = 17, E = 18, F = 19, G = 20, A = 21, B = 22, c = 23, d = 24, e = 25, g = 27;

// The operands of SL, by meaning: the inner curve runs from (x1, y1) to (x2, y2) through the
// control points c1 and c2.
struct Curve {
  double x1, y1, c1x, c1y, c2x, c2y, x2, y2;
};
Curve inner_curve(const PsCall& sl) {
  const std::vector<double>& n = sl.num;
  return {n[14], n[15], n[8], n[9], n[10], n[11], n[12], n[13]};
}
// +1 when the curve bulges upwards, -1 downwards.
int bulge(const Curve& k) { return k.c1y > k.y1 ? 1 : -1; }

std::vector<Curve> curves() {
  std::vector<Curve> all;
  for (const PsCall& c : calls_of("SL")) all.push_back(inner_curve(c));
  return all;
}

// A note that stands alone: it opens and closes its own beam group.
SYMBOL single(float x, int pitch, int flags = 1, int stem = 1) {
  SYMBOL s = note(x, pitch, flags, stem);
  s.word_st = s.word_end = 1;
  return s;
}

// A slur from sym[i] to sym[j].
void slur(int i, int j) {
  sym[i].slur_st++;
  sym[j].slur_end++;
}

}  // namespace

TEST(Slurs, CrescentOperands) {
  // A short slur: shoulders at 0.3, ends 0.2 thick, outer control points 1.2 closer together.
  set_line({});
  EXPECT_NEAR(outSlur(100, 10, 140, 10, 1, 10, 0), 14.375, 0.01) << "the outer curve's top";
  EXPECT_EQ(written(),
            "132.5 15.5 107.5 15.5 100.0 10.2 0 0.2 106.3 14.5 133.7 14.5 140.0 10.0 100.0 10.0 "
            "SL\n");

  // A long flat slur below, moved 3 down: flatter shoulders (0.5), thicker ends (0.34), the
  // outer curve 1 further out and 4.2 narrower.
  clear_buffer();
  EXPECT_NEAR(outSlur(100, 0, 240, 0, -1, -20, -3), -10.75, 0.01) << "its lowest point";
  const std::vector<PsCall> sl = calls_of("SL");
  ASSERT_EQ(sl.size(), 1u);
  expect_operands(sl[0], {220.05, -13, 119.95, -13, 100, -3.34, 0, -0.34, 115.75, -12, 224.25,
                          -12, 240, -3, 100, -3});
}

TEST(Slurs, Direction) {
  struct Case { const char* what; std::vector<SYMBOL> line; float want; };
  const Case cases[] = {
      {"stems up: below", {note(100, E), note(120, G)}, -1},
      {"a stem down: above", {note(100, E), note(120, c, 1, -1)}, 1},
      {"no stems, high", {note(100, B, 0, 0), note(120, c, 0, 0)}, 1},
      {"no stems, low", {note(100, G, 0, 0), note(120, c, 0, 0)}, -1},
      {"five notes over a bar: above",
       {note(100, E), note(110, E), note(120, E), bar(125), note(130, E), note(140, E)}, 1},
      {"four notes over a bar: below",
       {note(100, E), note(110, E), bar(115), note(120, E), note(130, E)}, -1},
  };
  for (const Case& k : cases) {
    set_line(k.line);
    EXPECT_EQ(slur_direction(0, nsym - 1), k.want) << k.what;
  }
  EXPECT_EQ(extreme(1, 2, 5), 5);
  EXPECT_EQ(extreme(-1, 2, 5), 2);
}

TEST(Slurs, CutPoints) {
  //          0           1           2                3           4                5
  set_line({other(10, CLEF), note(30, E), bar(50, BAR_RREP), note(70, E), bar(90, BAR_LREP),
            note(110, E), bar(130, BAR_SINGLE, 2), note(150, E), bar(170), note(190, E)});
  //          6                          7            8         9
  EXPECT_EQ(next_scut(1), 2) << "a repeat end";
  EXPECT_EQ(next_scut(3), 6) << "a repeat start does not cut forwards; a second ending does";
  EXPECT_EQ(next_scut(7), 9) << "none: the line's last symbol";
  EXPECT_EQ(prev_scut(9), 6);
  EXPECT_EQ(prev_scut(5), 4) << "a repeat start";
  EXPECT_EQ(prev_scut(4), 4) << "at or before";
  EXPECT_EQ(prev_scut(3), 0) << "a repeat end does not cut backwards: before the first note";
  set_line({note(30, E), note(50, E)});
  EXPECT_EQ(prev_scut(1), 0) << "the line starts with its first note";
}

TEST(Slurs, TiesBetweenSingleNotesAndChords) {
  // A tie on a single note arches up, whatever its stem, from 4.2 after the first head to 4.2
  // before the second, 4.6 above them.
  set_line({single(100, c, 1, -1), single(130, c, 1, -1)});
  sym[0].ti1[0] = 1;
  sym[1].ti2[0] = 1;
  drawAllSlurs();
  std::vector<Curve> k = curves();
  ASSERT_EQ(k.size(), 1u) << written();
  EXPECT_NEAR(k[0].x1, 104.2, 0.051);
  EXPECT_NEAR(k[0].x2, 125.8, 0.051);
  EXPECT_NEAR(k[0].y1, 19.6, 0.051);
  EXPECT_NEAR(k[0].y2, 19.6, 0.051);
  EXPECT_NEAR(k[0].c1y, 19.6 + 0.45 * 5.864, 0.051) << "bulge 0.04 of the span + 5";

  // Three-note chords tied note for note: the top tie arches up, the bottom one down, the middle
  // one away from the stems.
  for (int stem : {1, -1}) {
    set_line({chord(100, {F, A, c}, 1, stem), chord(130, {F, A, c}, 1, stem)});
    for (int m = 0; m < 3; m++) sym[0].ti1[m] = sym[1].ti2[m] = 1;
    drawAllSlurs();
    k = curves();
    ASSERT_EQ(k.size(), 3u);
    EXPECT_EQ(bulge(k[0]), -1) << "F, the lowest";
    EXPECT_EQ(bulge(k[1]), stem > 0 ? -1 : 1) << "A, the middle one";
    EXPECT_EQ(bulge(k[2]), 1) << "c, the highest";
    EXPECT_NEAR(k[0].y1, height_of(F) - 4.6, 0.051);
    EXPECT_NEAR(k[2].y1, height_of(c) + 4.6, 0.051);
  }

  // A tie whose pitch is missing in the next chord is dropped; a chord slur finds its end by
  // number.
  set_line({chord(100, {E, G}), chord(130, {E, A})});
  sym[0].ti1 = {1, 1};
  sym[0].sl1[0] = 1;
  sym[1].sl2[1] = 1;
  drawAllSlurs();
  k = curves();
  ASSERT_EQ(k.size(), 2u) << "the tie of E and the slur from E to A";
  EXPECT_EQ(bulge(k[1]), -1) << "the slur leaves the lowest note: below";
  EXPECT_GT(k[1].y2, height_of(E) + 6) << "to A, over the E under it, in A's space";
  EXPECT_LT(k[1].y2, height_of(A) + 3);
}

TEST(Slurs, TieOverDottedNoteOnALine) {
  // Above a dotted note on a line the tie rises over the dot, 2 points further out: both ends
  // at the head + 5.5 + 0.6 and more, so that they stand off the next line.
  set_line({single(100, B, 1, -1), single(130, B, 1, -1)});
  sym[0].dots = 1;
  sym[0].ti1[0] = sym[1].ti2[0] = 1;
  drawAllSlurs();
  const std::vector<Curve> k = curves();
  ASSERT_EQ(k.size(), 1u);
  EXPECT_GE(k[0].y1, 18 + 1.4) << "off the line over the dot";
  EXPECT_LE(k[0].y1, 18 + 3);
  EXPECT_NEAR(k[0].y2, k[0].y1, 0.051);
  EXPECT_NEAR(k[0].x1, 102.2, 0.051);
  EXPECT_NEAR(k[0].x2, 127.8, 0.051);
}

// A tie written after a note ("c-c") is drawn as the ties between chords are, close to the
// heads and flat, but away from the stems; a slur over the same notes, or a tie mark between
// different pitches, keeps the slur's form.
TEST(Slurs, WrittenTiesLieCloseToTheHeads) {
  struct Case { const char* what; int p1, p2, stem; bool tie_marks; float y1; int bulge; };
  const Case cases[] = {
      {"c-c, stems down: above the heads", c, c, -1, true, 15 + 4.6f, 1},
      {"E-E, stems up: below the heads", E, E, 1, true, 0 - 4.6f, -1},
      {"(cc): a slur, 6 over the heads", c, c, -1, false, 15 + 6.6f, 1},
      {"c-d: a slur", c, d, -1, true, 15 + 6.6f, 1},
  };
  for (const Case& k : cases) {
    set_line({single(100, k.p1, 1, k.stem), single(130, k.p2, 1, k.stem)});
    slur(0, 1);
    if (k.tie_marks) sym[0].tie_st = sym[1].tie_end = 1;
    drawAllPhrasings();
    const std::vector<Curve> got = curves();
    ASSERT_EQ(got.size(), 1u) << k.what;
    EXPECT_NEAR(got[0].y1, k.y1, 0.051) << k.what;
    EXPECT_EQ(bulge(got[0]), k.bulge) << k.what;
    if (k.p1 == k.p2 && k.tie_marks) {
      EXPECT_NEAR(got[0].x1, 104.2, 0.051) << k.what;
      EXPECT_NEAR(got[0].x2, 125.8, 0.051) << k.what;
      EXPECT_NEAR(got[0].c1y, k.y1 + k.bulge * 0.45 * 5.864, 0.051) << k.what << ": bulge 5.9";
    }
    EXPECT_EQ(sym[0].slur_st + sym[1].slur_end, 0) << k.what;
  }

  // After a chord every note is tied to its own pitch: the top tie up, the bottom one down.
  set_line({chord(100, {E, G, c}, 1, -1), chord(130, {E, G, c}, 1, -1)});
  slur(0, 1);
  sym[0].tie_st = sym[1].tie_end = 1;
  drawAllPhrasings();
  const std::vector<Curve> got = curves();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(bulge(got[0]), -1);
  EXPECT_EQ(bulge(got[1]), 1) << "the middle one away from the stems";
  EXPECT_EQ(bulge(got[2]), 1);

  // A tie and a slur over the same two notes: the tie at the heads, the slur 3 further out.
  set_line({single(100, c, 1, -1), single(130, c, 1, -1)});
  slur(0, 1);
  slur(0, 1);
  sym[0].tie_st = sym[1].tie_end = 1;
  drawAllPhrasings();
  const std::vector<Curve> both = curves();
  ASSERT_EQ(both.size(), 2u);
  EXPECT_NEAR(both[0].y1, 19.6, 0.051);
  EXPECT_GT(both[1].y1, both[0].y1 + 3);
}

// Above a dotted note on a space the tie starts after the dots when that leaves it room; below,
// or with the next note close, it starts at the head.
TEST(Slurs, TieOfADottedNoteStartsAfterItsDots) {
  struct Case { const char* what; int pitch, stem, dots; float x2; bool written; float x1; };
  const Case cases[] = {
      {"one dot: 8 + 1.2 + 1.5 after the note", c, -1, 1, 130, true, 110.7f},
      {"two dots", c, -1, 2, 130, true, 114.2f},
      {"between chords", c, -1, 1, 130, false, 110.7f},
      {"the next note close: at the head", c, -1, 1, 116, true, 103.64f},
      {"below the heads: at the head", E, 1, 1, 130, true, 104.2f},
  };
  for (const Case& k : cases) {
    set_line({single(100, k.pitch, 1, k.stem), single(k.x2, k.pitch, 1, k.stem)});
    sym[0].dots = k.dots;
    if (k.written) {
      slur(0, 1);
      sym[0].tie_st = sym[1].tie_end = 1;
      drawAllPhrasings();
    } else {
      sym[0].ti1[0] = sym[1].ti2[0] = 1;
      drawAllSlurs();
    }
    const std::vector<Curve> got = curves();
    ASSERT_EQ(got.size(), 1u) << k.what;
    EXPECT_NEAR(got[0].x1, k.x1, 0.051) << k.what;
  }
}

namespace {

// A point of a Bezier curve, at t.
double bezier_at(double t, double a, double b, double c, double d) {
  const double u = 1 - t;
  return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

// Where tie k falls short of standing off the staff lines: the staff line its ends come within
// 1.4 of, or that passes within 0.9 of its middle (its inner edge there and the 0.75 beyond);
// -1 when it stands clear.
int line_met(const Curve& k) {
  const int s = bulge(k);
  const double mid = bezier_at(0.5, k.y1, k.c1y, k.c2y, k.y2);
  for (int l = 0; l <= 24; l += 6) {
    if (std::fabs(k.y1 - l) < 1.4 || std::fabs(k.y2 - l) < 1.4) return l;
    if (std::fabs(mid - l) < 0.9 || std::fabs(mid + s * 0.75 - l) < 0.9 ||
        ((l - mid) * s > 0 && (l - mid) * s < 0.75))
      return l;
  }
  return -1;
}

// How close tie k comes to the dot at (x, y): from its centre to the crescent, 1 thick, where
// it passes; far when it does not pass over or under the dot.
double dot_distance(const Curve& k, double x, double y) {
  if (x < k.x1 || x > k.x2) return 1e9;
  const int s = bulge(k);
  double best = 1e9;
  for (int i = 0; i <= 400; i++) {
    const double t = i / 400.0;
    const double cx = bezier_at(t, k.x1, k.c1x, k.c2x, k.x2);
    const double cy = bezier_at(t, k.y1, k.c1y, k.c2y, k.y2);
    if (std::fabs(cx - x) > 1.5) continue;
    for (double w : {0.0, 0.5, 1.0}) best = std::min(best, std::hypot(cx - x, cy + s * w - y));
  }
  return best;
}

}  // namespace

// Ties keep their ends and their middles off the staff lines, a tie of a chord starts clear of
// every dot of the chord, and one between the heads of a chord lies in its head's space.
TEST(Slurs, TiesStandOffTheStaffLinesAndClearOfTheDots) {
  // Written ties of single notes on every line and space from below the staff to above it,
  // stems up (the tie below) and down (above), short and long: off the lines, near the heads.
  for (int pitch = C; pitch <= 29; pitch++)
    for (int stem : {1, -1})
      for (float x2 : {125.0f, 190.0f}) {
        set_line({single(100, pitch, 1, stem), single(x2, pitch, 1, stem)});
        slur(0, 1);
        sym[0].tie_st = sym[1].tie_end = 1;
        drawAllPhrasings();
        const std::vector<Curve> got = curves();
        ASSERT_EQ(got.size(), 1u);
        const Curve& k = got[0];
        const std::string what = strfmt("pitch %d, stem %d, to %.0f", pitch, stem, x2);
        EXPECT_EQ(line_met(k), -1) << what;
        EXPECT_EQ(bulge(k), -stem) << what;
        const double off = -stem * (k.y1 - height_of(pitch));
        EXPECT_GE(off, 3.5) << what << ": clear of its head";
        EXPECT_LE(off, 8.5) << what << ": near its head";
      }

  // Dotted chords tied note for note, stems up and down (the middle ties follow the stems).
  const std::vector<std::vector<int>> chords = {
      {F, A, d}, {E, G}, {D, F, A}, {G, B, d}, {E, G, B}, {A, c, e}, {C, E, G, c}, {c, e}};
  for (const std::vector<int>& pitches : chords)
    for (int stem : {1, -1}) {
      SYMBOL a = note(100, pitches[0], 1, stem), b = note(160, pitches[0], 1, stem);
      a.npitch = b.npitch = 0;
      for (int p : pitches) {
        a.pits[a.npitch++] = b.pits[b.npitch++] = p;
        a.ymx = b.ymx = std::max(a.ymx, height_of(p));
      }
      a.dots = 1;
      set_line({a, b});
      for (int m = 0; m < sym[0].npitch; m++) sym[0].ti1[m] = sym[1].ti2[m] = 1;
      drawAllSlurs();
      const std::vector<Curve> got = curves();
      ASSERT_EQ(got.size(), pitches.size());
      for (size_t i = 0; i < got.size(); i++) {
        const Curve& k = got[i];
        const std::string what = strfmt("chord of %d from %d, stem %d, tie %zu", static_cast<int>(pitches.size()),
                                        pitches[0], stem, i);
        EXPECT_EQ(line_met(k), -1) << what;
        for (int m = 0; m < sym[0].npitch; m++) {
          const int h = height_of(sym[0].pits[m]);
          const double dx = 100 + dot_offset(sym[0], h), dy = h + dot_rise(h);
          EXPECT_GE(dot_distance(k, dx, dy), DOT_RADIUS + 0.5) << what << ": the dot of " << h;
        }
        // Between the heads: within one space, from its ends to its middle.
        const int h = height_of(pitches[i]);
        const int s = bulge(k);
        const bool between = h != height_of(pitches.front()) && h != height_of(pitches.back());
        if (!between) continue;
        const double mid = bezier_at(0.5, k.y1, k.c1y, k.c2y, k.y2) + s * 0.75;
        EXPECT_EQ(std::floor(k.y1 / 6), std::floor(mid / 6)) << what << ": in one space";
        EXPECT_LE(std::fabs(k.y1 - h), 6) << what << ": beside its head";
      }
    }
}

// A repeat sign between two notes cuts their ties: a piece runs into the sign, stopping before
// its dots where it would meet them, and the note after it receives only the ties it has.
TEST(Slurs, TiesCutAtARepeatBetweenTwoNotes) {
  set_line({chord(100, {B}), bar(150, BAR_RREP), chord(200, {B})});
  sym[0].ti1[0] = 1;
  drawAllSlurs();
  std::vector<Curve> got = curves();
  ASSERT_EQ(got.size(), 1u) << "none over the bar into the next note";
  EXPECT_NEAR(got[0].x1, 100 + 3 + 1.6 + 1.5, 0.051);
  EXPECT_NEAR(got[0].x2, 150 - 10 - 3 - 1.6, 0.051) << "before the dots";

  // a tie above the staff runs to the bar; the note after a second ending's bar gets the tie
  // that led into the first ending, from the bar
  set_line({chord(100, {e}, 1, -1), bar(150, BAR_RREP, 2), chord(200, {e}, 1, -1)});
  sym[0].ti1[0] = 1;
  sym[2].ti2[0] = 1;
  drawAllSlurs();
  got = curves();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got[0].x2, 150 - 3 - 2, 0.051);
  EXPECT_NEAR(got[1].x1, 150 + 3 + 2, 0.051);
  EXPECT_LT(got[1].x2, 200);

  // a tie written after a single note into the repeat
  set_line({single(100, B, 1, -1), bar(150, BAR_RREP), single(200, B, 1, -1)});
  sym[0].slur_st = sym[0].tie_st = 1;
  drawAllPhrasings();
  got = curves();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_GT(got[0].y1, 18) << "a tie over the head, off the line above it";
  EXPECT_LT(got[0].y1, 12 + 8);
  EXPECT_NEAR(got[0].x2, 150 - 10 - 3 - 1.6, 0.051);
}

// The piece of a slur or tie that arrives on the next line arches the way its first piece did,
// whatever the notes there; a new tune starts afresh.
TEST(Slurs, ASlurOrTieKeepsItsDirectionAcrossTheLineEnd) {
  // a slur over stems down, arriving at notes with stems up
  const std::vector<SYMBOL> arrival = {other(10, CLEF), single(50, E), single(80, F)};
  set_line({other(10, CLEF), single(50, c, 1, -1), single(80, d, 1, -1)});
  sym[1].slur_st = 1;
  drawAllPhrasings();
  ASSERT_EQ(curves().size(), 1u);
  EXPECT_EQ(bulge(curves()[0]), 1);
  next_line(arrival);
  sym[2].slur_end = 1;
  drawAllPhrasings();
  ASSERT_EQ(curves().size(), 1u);
  EXPECT_EQ(bulge(curves()[0]), 1) << "carried";
  set_line(arrival);
  sym[2].slur_end = 1;
  drawAllPhrasings();
  EXPECT_EQ(bulge(curves()[0]), -1) << "on its own";

  // two slurs leave: the inner one arrives first
  set_line({other(10, CLEF), single(50, c, 1, -1), single(80, E, 1, 1)});
  sym[1].slur_st = sym[2].slur_st = 1;
  drawAllPhrasings();
  ASSERT_EQ(curves().size(), 2u);
  next_line({other(10, CLEF), single(50, c, 1, -1), single(80, E, 1, 1)});
  sym[1].slur_end = sym[2].slur_end = 1;
  drawAllPhrasings();
  std::vector<Curve> got = curves();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(bulge(got[0]), -1) << "the inner slur left from the stem-up note";
  EXPECT_EQ(bulge(got[1]), 1);

  // a written tie: away from the stem down, and so on the next line over a stem up
  set_line({other(10, CLEF), single(50, c, 1, -1)});
  sym[1].slur_st = sym[1].tie_st = 1;
  drawAllPhrasings();
  next_line({other(10, CLEF), single(50, c, 1, 1)});
  sym[1].slur_end = sym[1].tie_end = 1;
  drawAllPhrasings();
  got = curves();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(bulge(got[0]), 1);
  EXPECT_NEAR(got[0].y1, 15 + 4 + 0.02 * 40, 0.051) << "a tie, over the head";

  // ties between chords: the middle one follows the stems of the chord it leaves
  set_line({other(10, CLEF), chord(50, {E, B, e}, 1, -1)});
  sym[1].ti1 = {1, 1, 1};
  drawAllSlurs();
  next_line({other(10, CLEF), chord(50, {E, B, e}, 1, 1)});
  sym[1].ti2 = {1, 1, 1};
  drawAllSlurs();
  got = curves();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(bulge(got[0]), -1);
  EXPECT_EQ(bulge(got[1]), 1) << "carried over the stems up";
  EXPECT_EQ(bulge(got[2]), 1);
}

// Where the inner curve of a slur passes x, by its Bezier points.
double curve_at(const Curve& k, double x) {
  double best = 0, dist = 1e9;
  for (int i = 0; i <= 2000; i++) {
    const double t = i / 2000.0, u = 1 - t;
    const double cx = u * u * u * k.x1 + 3 * u * u * t * k.c1x + 3 * u * t * t * k.c2x + t * t * t * k.x2;
    if (std::fabs(cx - x) < dist) {
      dist = std::fabs(cx - x);
      best = u * u * u * k.y1 + 3 * u * u * t * k.c1y + 3 * u * t * t * k.c2y + t * t * t * k.y2;
    }
  }
  return best;
}

// A slur above the notes passes over the bracket of a tuplet under it and over its number: the
// bracket in the middle of the slur, and the slur over exactly the tuplet's notes.
TEST(Slurs, ASlurGoesOverTheTupletBracketsUnderIt) {
  struct Case { const char* what; int from, to; };
  const Case cases[] = {{"the tuplet in the middle", 0, 4}, {"over the tuplet's notes", 1, 3}};
  for (const Case& k : cases) {
    set_line({single(100, A, 0, 1), single(130, B, 0, -1), single(160, c, 0, -1),
              single(190, d, 0, -1), single(220, e, 0, -1)});
    sym[1].p_plet = sym[1].r_plet = 3;
    slur(k.from, k.to);
    drawNPletBkts();
    const std::vector<PsCall> hbr = calls_of("hbr");
    const std::vector<PsCall> num = calls_of("bnum");
    ASSERT_EQ(hbr.size(), 2u);
    ASSERT_EQ(num.size(), 1u);
    drawAllPhrasings();
    const std::vector<Curve> got = curves();
    ASSERT_EQ(got.size(), 1u) << k.what;
    // the hooks' corners, the half brackets' inner ends and the number (12 points high, its top
    // some 8 over its baseline)
    const double bx1 = hbr[0].num[0], by = hbr[0].num[1], bx2 = hbr[1].num[0];
    const double xm = num[0].num[0], top = num[0].num[1] + 8.5;
    for (double x : {bx1, xm - 6, xm + 6, bx2}) {
      if (x < got[0].x1 || x > got[0].x2) continue;
      EXPECT_GT(curve_at(got[0], x), by + 2) << k.what << " at " << x;
    }
    for (double x : {xm - 4, xm, xm + 4}) EXPECT_GT(curve_at(got[0], x), top + 1) << k.what;
    for (double y : {got[0].y1, got[0].y2}) EXPECT_LT(y, 50) << k.what << ": not far off";
    EXPECT_GT(got[0].y1, k.from == 1 ? by + 2 : 0) << k.what << ": the start over the bracket";
  }
}

TEST(Slurs, TiesIntoAndOutOfTheLine) {
  // Leaving the last note: to the next repeat, or 30 past the note when it ends the line.
  set_line({other(10, CLEF), chord(50, {c}), chord(100, {c}), bar(140, BAR_RREP)});
  sym[2].ti1[0] = 1;
  sym[1].ti2[0] = 1;
  drawAllSlurs();
  std::vector<Curve> k = curves();
  ASSERT_EQ(k.size(), 2u) << written();
  EXPECT_GE(k[0].x1, 10 + 5 + 4) << "arriving: clear of the clef before the note";
  EXPECT_NEAR(k[0].x2, 50 - 3 - 1.6, 0.051);
  EXPECT_NEAR(k[1].x1, 100 + 3 + 1.6 + 1.5, 0.051) << "leaving: to the repeat";
  EXPECT_NEAR(k[1].x2, 140 - 3 - 1.6, 0.051);

  set_line({other(10, CLEF), chord(100, {c})});
  sym[1].ti1[0] = 1;
  drawAllSlurs();
  k = curves();
  ASSERT_EQ(k.size(), 1u);
  EXPECT_NEAR(k[0].x2, 130 - 3 - 1.2, 0.051) << "the note ends the line: 30 past it";
}

TEST(Slurs, EveryTieAndChordSlurOfAFullChordIsDrawn) {
  // Ten notes, each with a tie and a slur leaving the line: twenty pieces.
  set_line({other(10, CLEF), chord(100, {C, E, G, B, d, 28, 30, 32, 34, 36})});
  for (int m = 0; m < MAXHD; m++) {
    sym[1].ti1[m] = 1;
    sym[1].sl1[m] = m + 1;
  }
  drawAllSlurs();
  EXPECT_EQ(calls_of("SL").size(), 20u);
}

TEST(Slurs, SlurOverNotes) {
  // Two unbeamed notes with stems up: the slur goes below, from 6 under the heads, inset by
  // 0.04 of the span at its inner (higher) end and under its note at the outer end.
  set_line({single(100, E), single(130, G)});
  slur(0, 1);
  drawAllPhrasings();
  std::vector<Curve> k = curves();
  ASSERT_EQ(k.size(), 1u) << written();
  EXPECT_NEAR(k[0].x1, 100, 0.051);
  EXPECT_NEAR(k[0].y1, -4.8, 0.051);
  EXPECT_NEAR(k[0].x2, 128.8, 0.051);
  EXPECT_NEAR(k[0].y2, -0.6, 0.051);
  EXPECT_EQ(bulge(k[0]), -1);
  EXPECT_EQ(sym[0].slur_st, 0);
  EXPECT_EQ(sym[1].slur_end, 0);

  // A high note between is cleared: the slur above runs over it.
  set_line({single(100, c, 1, -1), single(120, g, 1, -1), single(140, c, 1, -1)});
  slur(0, 2);
  drawAllPhrasings();
  k = curves();
  ASSERT_EQ(k.size(), 1u);
  EXPECT_EQ(bulge(k[0]), 1);
  // the curve at its middle (the Bezier's midpoint) clears the middle head (3.4 high) by a point
  const double mid = (k[0].y1 + 3 * k[0].c1y + 3 * k[0].c2y + k[0].y2) / 8;
  EXPECT_GT(mid, height_of(g) + 4.4);
}

// The outline of a filled head beyond its centre, above it, across its width (below, the same
// turned half round); the stem of a note stands 3.5 beside its head.
constexpr double HEAD_EDGE[][2] = {{-3, 1.2}, {-2, 2.3}, {-1, 2.9}, {0, 3.25},
                                   {1, 3.35}, {2, 3.2},  {3, 2.6}};

// How close the inner edge of curve k comes to the ink of note n on the side s: its outer head,
// the ends of its outer ledger line, its stem's end when the stem is on that side, and its
// staccato dot when it has one on that side.
double nearest_ink(const Curve& k, const SYMBOL& n, int s) {
  std::vector<std::pair<double, double>> ink;
  const double outer = s > 0 ? n.ymx : n.ymn;
  for (const auto& p : HEAD_EDGE) ink.emplace_back(n.x + s * p[0], outer + s * p[1]);
  if (s > 0 ? outer >= 30 : outer <= -6) {
    const double ledger = 6 * (s > 0 ? std::floor(outer / 6) : std::ceil(outer / 6));
    for (double dx : {-5.5, 5.5}) ink.emplace_back(n.x + dx, ledger + s * 0.5);
  }
  if (n.stem == s) ink.emplace_back(n.x + 3.5 * s, n.ys);
  if (n.dc.top > -1000 && n.stem == -s) ink.emplace_back(n.x, n.dc.top + s * 1.2);  // staccato
  double gap = 1e9;
  for (const auto& [x, y] : ink)
    if (x > k.x1 && x < k.x2) gap = std::min(gap, s * (curve_at(k, x) - y));
  return gap;
}

// A slur clears every note between its ends by about half a staff space, its heads, ledger
// lines, stems and beams, wherever the note stands under it, while its ends stay at their notes.
TEST(Slurs, ASlurClearsTheNotesBetweenItsEnds) {
  constexpr int e1 = 32, c1 = 30, f1 = 33, a = 28, f = 26, D1 = 10;  // e' c' f' over the staff, D, under
  const auto quarter = [](float x, int p) { return single(x, p, 0, p < B ? 1 : -1); };
  const auto eighth = [](float x, int p) { return single(x, p, 1, p < B ? 1 : -1); };
  const auto staccato = [](SYMBOL n) {  // over the head of a note with its stem down
    n.dc.top = static_cast<float>(n.ymx + 6);
    return n;
  };
  struct Case {
    const char* what;
    std::vector<SYMBOL> line;
    int side = 1;       // the slurs arch above the notes (1) or below them (-1)
    int slurs = 1;      // slurs over the whole line, nested
    bool beam = false;  // the notes between the ends form one beam group
  };
  const Case cases[] = {
      {"one high note off the middle",
       {quarter(100, c), quarter(140, e1), quarter(180, c), quarter(220, E)}},
      {"a run up and down",
       {eighth(100, C), eighth(120, E), eighth(140, G), eighth(160, c), eighth(180, e),
        eighth(200, c), eighth(220, G), eighth(240, E)}},
      {"a high note next to the end",
       {eighth(100, F), eighth(120, A), eighth(140, c), eighth(160, f), eighth(180, a),
        eighth(200, c1), eighth(220, f1), eighth(240, a)}},
      {"a beamed group under a slur above its stems",
       {quarter(100, c), note(130, E), note(150, G), note(170, B, 1, 1), note(190, d, 1, 1),
        quarter(220, c)},
       1, 1, true},
      {"a slur below a low note",
       {quarter(100, E), quarter(140, D1), quarter(180, G), quarter(220, E)}, -1},
      {"staccato dots under the slur",
       {quarter(100, c), staccato(quarter(140, a)), staccato(quarter(180, c)), quarter(220, c)}},
      {"two slurs over one high note",
       {quarter(100, c), quarter(140, e1), quarter(180, c), quarter(220, E)}, 1, 2},
  };
  for (const Case& k : cases) {
    set_line(k.line);
    if (k.beam) {
      beam_group(1, nsym - 2);
      BEAM bm;
      ASSERT_EQ(calculate_beam(1, &bm), 1) << k.what;
      ASSERT_GT(sym[4].ys, 24) << k.what << ": the beam rises over the top line";
    }
    for (int i = 0; i < k.slurs; i++) slur(0, nsym - 1);
    drawAllPhrasings();
    const std::vector<Curve> got = curves();
    ASSERT_EQ(got.size(), static_cast<size_t>(k.slurs)) << k.what;
    for (int level = 0; level < k.slurs; level++) {
      const Curve& sl = got[static_cast<size_t>(level)];
      const int s = k.side;
      EXPECT_EQ(bulge(sl), s) << k.what;
      // the inner slur, and the outer one over the inner one
      for (int i = 1; i < nsym - 1; i++)
        EXPECT_GE(nearest_ink(sl, sym[i], s), 2 + 3 * level)
            << k.what << ", slur " << level << ", note " << i;
      // the ends stay within a staff space and a half of where they start, 6 from the heads
      const SYMBOL& first = sym[0];
      const SYMBOL& last = sym[nsym - 1];
      EXPECT_LE(s * (sl.y1 - (s > 0 ? first.ymx : first.ymn)) - 6, 9.1 + 3 * level) << k.what;
      EXPECT_LE(s * (sl.y2 - (s > 0 ? last.ymx : last.ymn)) - 6, 9.1 + 3 * level) << k.what;
    }
  }
}

TEST(Slurs, NestedSlurs) {
  // Two slurs over the same notes: the inner one first, the outer one 3 further out.
  set_line({single(100, E), single(130, G)});
  slur(0, 1);
  slur(0, 1);
  drawAllPhrasings();
  std::vector<Curve> k = curves();
  ASSERT_EQ(k.size(), 2u);
  EXPECT_NEAR(k[1].y1, k[0].y1 - 3, 0.051);
  EXPECT_NEAR(k[1].c1y, k[0].c1y - 3, 0.051);
  EXPECT_NEAR(k[1].x1, k[0].x1, 0.051);

  // A slur around a shorter one: the shorter is drawn first at level 0, the longer at level 1.
  set_line({single(100, E), single(120, E), single(140, E), single(160, E)});
  slur(0, 3);
  slur(1, 2);
  drawAllPhrasings();
  k = curves();
  ASSERT_EQ(k.size(), 2u);
  EXPECT_GT(k[0].x1, 110) << "inner first";
  EXPECT_LT(k[1].x1, 110);
  EXPECT_GT(k[1].x2, 150);
  for (int i = 0; i < nsym; i++) EXPECT_EQ(sym[i].slur_st + sym[i].slur_end, 0) << i;
}

TEST(Slurs, PiecesAtRepeatsAndLineEnds) {
  // Across a repeat end: one piece up to the bar, one from the bar on.
  set_line({other(10, CLEF), single(50, E), single(100, E), bar(120, BAR_RREP), single(140, E)});
  slur(2, 4);
  drawAllPhrasings();
  std::vector<Curve> k = curves();
  ASSERT_EQ(k.size(), 2u) << written();
  EXPECT_LT(k[0].x2, 120);
  EXPECT_GT(k[0].x1, 100);
  EXPECT_GT(k[1].x1, 120) << "the second piece starts at the repeat, not at the line's start";
  EXPECT_LT(k[1].x2, 140);

  // Across a second ending: the second piece starts at the ending's bar.
  set_line({single(50, E), bar(70, BAR_RREP), bar(90, BAR_SINGLE, 2), single(110, E)});
  slur(0, 3);
  drawAllPhrasings();
  k = curves();
  ASSERT_EQ(k.size(), 2u);
  EXPECT_GT(k[1].x1, 90);

  // Into and out of the line: from the symbol before the first note, to the final bar, and
  // from the last symbol 30 points on.
  set_line({other(10, CLEF), single(50, E), single(100, E), bar(130, BAR_THIN_THICK)});
  sym[1].slur_end = 1;
  sym[2].slur_st = 1;
  drawAllPhrasings();
  k = curves();
  ASSERT_EQ(k.size(), 2u);
  EXPECT_LT(k[0].x1, 30) << "from the clef";
  EXPECT_GT(k[1].x2, 110) << "to the bar";
  EXPECT_LT(k[1].x2, 130);

  set_line({other(10, CLEF), single(50, E), single(100, E)});
  sym[2].slur_st = 1;
  drawAllPhrasings();
  k = curves();
  ASSERT_EQ(k.size(), 1u) << "a slur leaving the line's last note is drawn";
  EXPECT_GT(k[0].x2, 110);
  EXPECT_LT(k[0].x2, 130);
}

TEST(Slurs, SlurBetweenRestsTakesTheirHeight) {
  set_line({rest(100), note(115, E), rest(130)});
  slur(0, 2);
  drawAllPhrasings();
  const std::vector<Curve> k = curves();
  ASSERT_EQ(k.size(), 1u);
  // the slur goes below the stem-up note; its rest ends keep clear of the staff
  EXPECT_LE(k[0].y1, -4);
  EXPECT_LE(k[0].y2, -4);
  expect_finite_output();
}

TEST(TupletBrackets, BracketOverRisingNotes) {
  // Stems up, heights rising by 12 over 30 points: the bracket keeps the notes' slope, is lifted
  // over the last stem end + 5, and the chord symbols go 4 above it.
  set_line({note(100, G), note(115, B), note(130, d)});
  sym[0].p_plet = sym[0].r_plet = 3;
  drawNPletBkts();
  const std::vector<PsCall> calls = ps_calls(written());
  ASSERT_EQ(calls.size(), 3u) << written();
  expect_operands(calls[0], {99, 33.2, 112, 37.3});
  expect_operands(calls[1], {137, 45.2, 124, 41.1});
  expect_operands(calls[2], {118, 35.2});
  EXPECT_EQ(calls[2].str, "3");
  EXPECT_NEAR(sym[0].achy, 39.21 + 12.0 / 38 * (100 - 118) + 4, 0.01);
  EXPECT_NEAR(sym[2].achy, 39.21 + 12.0 / 38 * (130 - 118) + 4, 0.01);
}

TEST(TupletBrackets, BracketHeightsAndCounts) {
  // Low notes with stems down: flat at 30, at least; the count takes notes and rests, not the
  // bar between them; a count of 0 means the tuplet's size; an annotation above is lifted too,
  // one below the staff is not.
  _TEXT_ above{nullptr, 0, 0, ANN_ABOVE, 0, 20};
  _TEXT_ below{nullptr, 0, 0, ANN_BELOW, 0, -12};
  set_line({note(100, C, 1, -1), rest(115), bar(125), note(135, C, 1, -1), note(150, C, 1, -1)});
  sym[0].p_plet = 3;
  sym[0].r_plet = 0;
  sym[3].ann = &above;
  sym[0].ann = &below;
  drawNPletBkts();
  sym[3].ann = sym[0].ann = nullptr;
  const std::vector<PsCall> calls = ps_calls(written());
  ASSERT_EQ(calls.size(), 3u) << written();
  expect_operands(calls[0], {96, 30, 111.5, 30});
  expect_operands(calls[1], {139, 30, 123.5, 30});
  expect_operands(calls[2], {117.5, 26});
  EXPECT_FLOAT_EQ(above.y, 34);
  EXPECT_FLOAT_EQ(below.y, -12);

  // A tuplet cut by the line's end ends at the last note.
  set_line({note(100, C, 1, -1), note(115, C, 1, -1)});
  sym[0].p_plet = sym[0].r_plet = 3;
  drawNPletBkts();
  ASSERT_EQ(calls_of("hbr").size(), 2u);
  EXPECT_NEAR(calls_of("hbr")[1].num[0], 119, 0.051);
}

TEST(Slurs, DegenerateGeometryWritesOnlyFiniteNumbers) {
  // Every symbol at one x: beams, ties, slurs and brackets either skip or stay finite.
  std::vector<SYMBOL> line = {other(0, CLEF), chord(0, {E, G}, 2), rest(0), chord(0, {E, G}, 2),
                              bar(0, BAR_RREP), note(0, E), note(0, E, 1, -1)};
  set_line(line);
  beam_group(1, 3);
  for (int i : {1, 3, 5}) sym[i].slur_st = sym[i].slur_end = 1;
  sym[1].ti1 = {1, 1};
  sym[3].ti2 = {1, 1};
  sym[3].ti1 = {1, 0};
  sym[1].p_plet = sym[5].p_plet = 3;
  BEAM bm;
  if (calculate_beam(1, &bm)) {
    rest_under_beam(0, HEAD_OPEN, &bm);
    drawBeams(&bm);
  }
  drawNPletBkts();
  drawAllSlurs();
  drawAllPhrasings();
  expect_finite_output();
}

TEST(Slurs, GhostscriptDrawsALineOfCurves) {
  // A line with beams, ties, slurs, pieces and brackets, on a staff, through Ghostscript.
  set_line({other(10, CLEF), single(40, E), note(60, G), note(75, B), note(90, d), bar(105),
            chord(120, {E, G, c}, 1, -1), chord(150, {E, G, c}, 1, -1), bar(170, BAR_RREP),
            note(190, c, 1, -1), note(210, e, 1, -1), note(230, G, 1, -1)});
  sym[1].slur_end = 1;
  beam_group(2, 4);
  sym[2].p_plet = sym[2].r_plet = 3;
  slur(3, 9);
  sym[6].ti1 = {1, 1, 1};
  sym[7].ti2 = {1, 1, 1};
  sym[9].p_plet = sym[9].r_plet = 3;
  sym[11].slur_st = 1;
  BEAM bm;
  ASSERT_EQ(calculate_beam(2, &bm), 1);
  drawBeams(&bm);
  drawNPletBkts();
  drawAllSlurs();
  drawAllPhrasings();
  EXPECT_EQ(calls_of("bnum").size(), 2u) << "one on the beam, one over the bracket";
  EXPECT_EQ(calls_of("hbr").size(), 2u);
  EXPECT_EQ(calls_of("SL").size(), 3u + 1 + 2 + 1);

  ScratchDir dir;
  write_file(dir.file("curves.ps"),
             prologue() + "100 400 T 300 staff\n" + written() + "showpage\n");
  const GsResult r = gs_check(dir.file("curves.ps"));
  EXPECT_TRUE(r.ok) << r.log;
}
