// Beams of hand-built beam groups: the fitted line and its stems, flat beams kept clear of the
// staff lines, secondary and partial beams, tuplet numbers on the beam, rests under a beam, and
// groups that get no beam.
#include "draw/beams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "line_fixture.h"

namespace {

// Pitches on the treble staff: E on the bottom line (height 0) up to f on the top line (24).
constexpr int E = 18, F = 19, G = 20, A = 21, B = 22, c = 23, e = 25, f = 26, g = 27;

struct BeamCase {
  const char* what;
  std::vector<SYMBOL> line;      ///< one beam group, from the first symbol to the last
  std::vector<std::vector<double>> beams;  ///< operands of every bm written, in order
};

}  // namespace

TEST(Beams, LineStemsAndSecondaryBeamsOfAGroup) {
  const BeamCase cases[] = {
      // the melody rises by 12 over 30 points: the slope is damped to 0.22, and the second
      // stem is lengthened to its least 18.6
      {"rising", {note(100, E), note(130, B)}, {{103.5, 23.9, 133.5, 30.6, 2.6}}},
      {"falling, stems down",
       {note(100, f, 1, -1), note(130, B, 1, -1)},
       {{96.5, 0.1, 126.5, -6.6, -2.6}}},
      // a zigzag melody lies far from a line: the slope drops from 0.22 to 0.16
      {"scattered", {note(100, E), note(115, e), note(130, B)}, {{103.5, 37.2, 133.5, 42.0, 2.6}}},
      // repeated notes: flat at 23, moved up so that its top edge lies 0.25 above the top line
      {"repeated", {note(100, F), note(130, F)}, {{103.5, 24.25, 133.5, 24.25, 2.6}}},
      // dotted eighth and sixteenth: the partial beam points left, to the dotted note; the
      // flat beam hangs 0.25 below the middle line with its second beam
      {"dotted then short",
       {note(100, E, 1), note(130, E, 2)},
       {{103.5, 19.65, 133.5, 19.65, 2.6}, {127.5, 14.35, 133.5, 14.35, 2.6}}},
      {"short then dotted",
       {note(100, E, 2), note(130, E, 1)},
       {{103.5, 19.65, 133.5, 19.65, 2.6}, {109.5, 14.35, 103.5, 14.35, 2.6}}},
      // thirty-seconds: stems of at least 23.2, then snapped; three beams 5.3 apart
      {"three beams",
       {note(100, E, 3), note(130, E, 3)},
       {{103.5, 24.25, 133.5, 24.25, 2.6},
        {103.5, 18.95, 133.5, 18.95, 2.6},
        {103.5, 13.65, 133.5, 13.65, 2.6}}},
      // a run of sixteenths inside a group of eighths gets one secondary beam, the lone
      // sixteenth at the end a partial one
      {"runs and stubs",
       {note(100, E, 2), note(115, E, 2), note(130, E, 1), note(145, E, 2)},
       {{103.5, 19.65, 148.5, 19.65, 2.6},
        {103.5, 14.35, 118.5, 14.35, 2.6},
        {142.5, 14.35, 148.5, 14.35, 2.6}}},
  };
  for (const BeamCase& bc : cases) {
    SCOPED_TRACE(bc.what);
    set_line(bc.line);
    beam_group(0, nsym - 1);
    BEAM bm;
    ASSERT_EQ(calculate_beam(0, &bm), 1);
    EXPECT_EQ(bm.i1, 0);
    EXPECT_EQ(bm.i2, nsym - 1);
    drawBeams(&bm);
    const std::vector<PsCall> bms = calls_of("bm");
    ASSERT_EQ(bms.size(), bc.beams.size()) << written();
    for (size_t i = 0; i < bms.size(); i++) expect_operands(bms[i], bc.beams[i]);
    // every stem ends on the beam line
    for (int k = 0; k < nsym; k++) {
      EXPECT_FLOAT_EQ(sym[k].xs, sym[k].x + STEM_DX * bm.stem);
      EXPECT_NEAR(sym[k].ys, bm.a * sym[k].xs + bm.b, 1e-4);
    }
  }
}

TEST(Beams, StemsReachTheirLeastLength) {
  // One low and one high note, stems up: the steep melody is damped, and the stems of single
  // notes reach 16 (12 with two beams, 10 with three or four) plus their own beams; chords
  // 12 (8, 7).
  struct Case { std::vector<int> first, second; int flags; float least; };
  const Case cases[] = {
      {{E}, {c}, 1, 18.6f}, {{E}, {c}, 2, 19.9f}, {{E}, {c}, 3, 23.2f},
      {{E, G}, {e, g}, 1, 14.6f}, {{E, G}, {e, g}, 2, 15.9f}, {{E, G}, {e, g}, 4, 25.5f},
  };
  for (const Case& k : cases) {
    auto make = [&](float x, const std::vector<int>& p) {
      return p.size() == 1 ? note(x, p[0], k.flags) : chord(x, {p[0], p[1]}, k.flags);
    };
    set_line({make(100, k.first), make(130, k.second)});
    beam_group(0, 1);
    BEAM bm;
    ASSERT_EQ(calculate_beam(0, &bm), 1);
    float shortest = 1000;
    for (int i = 0; i < 2; i++) shortest = std::min(shortest, sym[i].ys - sym[i].ymx);
    if (std::fabs(bm.a) < 0.01f)
      EXPECT_GE(shortest, k.least - 1e-4) << "a snapped beam only moves outwards";
    else
      EXPECT_NEAR(shortest, k.least, 1e-4) << k.flags << " flags";
  }
}

// A group far outside the staff, as far as a note on the second ledger line, has its beam at
// the middle line or beyond it, and every stem ends on the beam.
TEST(Beams, GroupsFarOutsideTheStaffReachTheMiddleLine) {
  const int c2 = c + 7, e2 = e + 7, g2 = g + 7, A0 = A - 7, C0 = c - 14, G0 = G - 7;
  struct Case { const char* what; std::vector<SYMBOL> line; int stem; };
  const Case cases[] = {
      {"high, flat", {note(100, c2, 1, -1), note(130, c2, 1, -1)}, -1},
      {"high, falling", {note(100, g2, 2, -1), note(115, e2, 2, -1), note(130, c2, 2, -1)}, -1},
      {"low, rising", {note(100, C0, 1), note(130, G0, 1)}, 1},
      {"low chords", {chord(100, {C0, A0}, 1), chord(130, {C0, A0}, 1)}, 1},
  };
  for (const Case& k : cases) {
    set_line(k.line);
    beam_group(0, static_cast<int>(k.line.size()) - 1);
    BEAM bm;
    ASSERT_EQ(calculate_beam(0, &bm), 1) << k.what;
    for (size_t i = 0; i < k.line.size(); i++) {
      const SYMBOL& n = sym[i];
      EXPECT_FLOAT_EQ(n.ys, bm.a * n.xs + bm.b) << k.what << " note " << i;
      if (k.stem < 0) {
        EXPECT_LE(n.ys, 12.0f) << k.what << " note " << i;
      } else {
        EXPECT_GE(n.ys, 12.0f) << k.what << " note " << i;
      }
    }
  }
  // a group on the first ledger line keeps its plain stems
  set_line({note(100, c2 - 2, 1, -1), note(130, c2 - 1, 1, -1)});
  beam_group(0, 1);
  BEAM bm;
  ASSERT_EQ(calculate_beam(0, &bm), 1);
  EXPECT_GT(sym[1].ys, 12.0f);
}

TEST(Beams, FirstNoteDirectionWinsForTheGroup) {
  // The second chord (a second, B and c) pointed down with B left of the stem; the group
  // follows the first note: its stem rises from the lower head, and c moves right of the stem.
  set_line({note(100, E), chord(130, {B, c}, 1, -1)});
  sym[1].shhd[0] = -6.8f;
  beam_group(0, 1);
  BEAM bm;
  ASSERT_EQ(calculate_beam(0, &bm), 1);
  EXPECT_EQ(bm.stem, 1);
  const SYMBOL& s = sym[1];
  EXPECT_EQ(s.stem, 1);
  EXPECT_FLOAT_EQ(s.y, static_cast<float>(s.ymn));
  EXPECT_GT(s.ys, static_cast<float>(s.ymx)) << "the stem now rises above the chord";
  for (int m = 0; m < 2; m++)
    EXPECT_FLOAT_EQ(s.shhd[m], s.pits[m] == c ? 6.8f : 0.0f) << "head " << s.pits[m];
}

TEST(Beams, GraceNotesAndBagpipeMode) {
  // A grace note c before the second note lifts the beam 9.6 so that the grace stem clears it.
  set_line({note(100, E), note(130, E)});
  sym[1].gr.n = 1;
  sym[1].gr.p[0] = c;
  beam_group(0, 1);
  BEAM bm;
  ASSERT_EQ(calculate_beam(0, &bm), 1);
  drawBeams(&bm);
  ASSERT_EQ(calls_of("bm").size(), 1u);
  expect_operands(calls_of("bm")[0], {103.5, 29.6, 133.5, 29.6, 2.6});

  // Bagpipe music: every beam flat at -11 below the staff, lowered for the shortest stem.
  set_line({note(100, G, 1, -1), note(130, A, 1, -1)});
  bagpipe = 1;
  beam_group(0, 1);
  ASSERT_EQ(calculate_beam(0, &bm), 1);
  drawBeams(&bm);
  expect_operands(calls_of("bm")[0], {96.5, -12.6, 126.5, -12.6, -2.6});
  bagpipe = 0;
}

TEST(Beams, FlatBeamsSnapClearOfTheStaffLines) {
  // The beam moves by the smaller amount that puts its top edge 0.25 above a line or its
  // bottom edge 0.25 below one; beams wholly outside the staff stay where they are.
  struct Case { int stem, flags; float b, want; const char* why; };
  const Case cases[] = {
      {1, 1, 23, 24.25f, "top edge to 0.25 above the top line"},
      {1, 1, 20, 20.35f, "bottom edge 17.4 to 17.75, below the line at 18"},
      {1, 2, 20, 19.65f, "second beam's bottom edge to 0.25 below the middle line"},
      {-1, 1, 4, 3.65f, "stems down: top edge 6.6 to 6.25, above the second line"},
      {-1, 2, 4, 4.35f, "stems down, two beams: top edge 11.9 to 12.25, above the middle line"},
      {1, 1, 29, 29, "above the staff"},
      {1, 3, 40, 40, "three beams above the staff"},
      {-1, 1, -5, -5, "below the staff"},
  };
  for (const Case& k : cases) EXPECT_NEAR(b_pos(k.stem, k.flags, k.b), k.want, 1e-5) << k.why;
}

TEST(Beams, DistanceToTheNearestLine) {
  struct Case { float x, want; };
  const Case cases[] = {
      {0, 0}, {2.9f, -2.9f}, {3, -3}, {3.0005f, -3.0005f}, {3.01f, 2.99f},
      {-3, -3}, {-2.9f, 2.9f}, {100, 2}, {-590, 2},
  };
  for (const Case& k : cases) EXPECT_NEAR(rnd6(k.x), k.want, 1e-4) << k.x;
  // far outside any staff the distance is still finite and at most 3
  EXPECT_LE(std::fabs(rnd6(1e9f)), 3.0f);
  EXPECT_LE(std::fabs(rnd6(-1e9f)), 3.0f);
}

TEST(Beams, GroupsWithoutABeam) {
  BEAM bm;
  // nothing closes the group before the line ends
  set_line({note(100, E), note(130, E)});
  sym[0].word_st = 1;
  EXPECT_EQ(calculate_beam(0, &bm), 0);
  // a single note followed by rests up to the group's end keeps its own flag
  set_line({note(100, E), rest(130)});
  beam_group(0, 1);
  EXPECT_EQ(calculate_beam(0, &bm), 0);
  EXPECT_FLOAT_EQ(sym[0].ys, 20) << "its stem is left as it was";
  EXPECT_EQ(written(), "");
}

TEST(Beams, GroupClosedByARestEndsAtItsLastNote) {
  // At a line end the last rest closes the group: the beam runs from the first to the last
  // note, and the group is over once that note is drawn.
  set_line({note(100, E), rest(115), note(130, E), rest(145), note(160, E)});
  beam_group(0, 3);
  BEAM bm;
  ASSERT_EQ(calculate_beam(0, &bm), 1);
  EXPECT_EQ(bm.i2, 2);
  EXPECT_FLOAT_EQ(sym[4].ys, 20) << "the note after the group is not touched";
  drawBeams(&bm);
  ASSERT_EQ(calls_of("bm").size(), 1u);
  expect_operands(calls_of("bm")[0], {103.5, 20.35, 133.5, 20.35, 2.6});
}

TEST(Beams, RestsUnderTheBeam) {
  // Sixteenths with a flat beam: the rest goes below both beams with a gap of 9 (stems up) or
  // 11 (stems down), 4 for whole and half rests, which then sit on a staff line.
  set_line({note(100, E, 2), note(130, E, 2)});
  struct Case { int stem; float b; int head; float want; };
  const Case cases[] = {
      {1, 20, HEAD_FILLED, 3.1f},   // 20 - 2.6 - 5.3 - 9
      {1, 40, HEAD_FILLED, 12},     // at most on the middle line
      {1, 20, HEAD_OPEN, 6},        // 8.1, down onto the line at 6
      {1, 8, HEAD_OPEN, -6},        // -3.9 rounds down to the line at -6, not up to 0
      {-1, -2, HEAD_FILLED, 16.9f}, // -2 + 2.6 + 5.3 + 11
      {-1, -20, HEAD_FILLED, 12},   // at least on the middle line
      {-1, 4, HEAD_WHOLE, 18},      // 15.9 onto the line at 18
  };
  for (const Case& k : cases) {
    BEAM bm;
    bm.i1 = 0;
    bm.i2 = 1;
    bm.b = k.b;
    bm.stem = k.stem;
    bm.t = k.stem * BEAM_DEPTH;
    EXPECT_NEAR(rest_under_beam(115, k.head, &bm), k.want, 1e-4) << k.stem << " " << k.b;
  }
}

TEST(Beams, TupletNumbersInsideTheBeam) {
  // A beamed triplet gets its 3 centred between the outer stems, 4 above the beam, and no
  // bracket later; the count takes notes and rests only, and a count of 0 means the size.
  struct Case { std::vector<SYMBOL> line; int r; double x; };
  const Case cases[] = {
      {{note(100, E), note(115, E), note(130, E)}, 3, 118.5},
      {{note(100, E), other(108, INVISIBLE), note(115, E), note(130, E)}, 3, 118.5},
      {{note(100, E), rest(115), note(130, E)}, 0, 118.5},
  };
  for (const Case& k : cases) {
    set_line(k.line);
    sym[0].p_plet = 3;
    sym[0].r_plet = k.r;
    beam_group(0, nsym - 1);
    BEAM bm;
    ASSERT_EQ(calculate_beam(0, &bm), 1);
    drawBeams(&bm);
    const std::vector<PsCall> nums = calls_of("bnum");
    ASSERT_EQ(nums.size(), 1u) << written();
    expect_operands(nums[0], {k.x, 20.35 + 4});
    EXPECT_EQ(nums[0].str, "3");
    EXPECT_EQ(sym[0].p_plet, 0) << "no bracket for it";
    for (int i = 0; i < nsym; i++) {
      if (sym[i].type != NOTE && sym[i].type != REST) continue;
      EXPECT_NEAR(sym[i].achy, 20.35 + 4 + 10, 0.01) << "chord symbols go over the number";
    }
  }

  // Stems down: the number goes 12 below the beam.
  set_line({note(100, c, 1, -1), note(115, c, 1, -1), note(130, c, 1, -1)});
  sym[0].p_plet = sym[0].r_plet = 3;
  beam_group(0, 2);
  BEAM bm;
  ASSERT_EQ(calculate_beam(0, &bm), 1);
  drawBeams(&bm);
  ASSERT_EQ(calls_of("bnum").size(), 1u);
  EXPECT_NEAR(calls_of("bnum")[0].num[1], bm.b - 12, 0.051);
  EXPECT_EQ(sym[1].achy, 0) << "a number below the notes leaves the chord symbols";

  // A tuplet that runs past the group keeps its bracket.
  set_line({note(100, E), note(115, E), note(130, E)});
  sym[0].p_plet = sym[0].r_plet = 3;
  beam_group(0, 1);
  ASSERT_EQ(calculate_beam(0, &bm), 1);
  drawBeams(&bm);
  EXPECT_TRUE(calls_of("bnum").empty());
  EXPECT_EQ(sym[0].p_plet, 3);
}
