// Note widths along the duration curve, distances between positions, where lines end, the glue
// that justifies a line, and the evening of rests and groups in one voice.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "layout_fixture.h"

namespace {

class Spacing : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    alfa_last = 0.1f;
    beta_last = 0;
  }
  // Distances of the position of symbol k of voice 1.
  static const XPOS& at(int k) { return xp[S(k).p]; }
  // Sets one line of voice 1 into width; returns the width used.
  float glue(float width) { return set_glue(xp[0].next, xp_end(), width); }
  // The natural, smallest and largest widths of the whole line.
  static void sums(float& S, float& M, float& X) {
    S = M = X = 0;
    for (int k : positions()) {
      S += xp[k].space;
      M += xp[k].shrink;
      X += xp[k].stretch;
    }
  }
  static void expect_increasing(const char* what) {
    float x = -std::numeric_limits<float>::infinity();
    for (int k : positions()) {
      EXPECT_TRUE(std::isfinite(xp[k].x)) << what;
      EXPECT_GE(xp[k].x, x) << what;
      x = xp[k].x;
    }
  }
};

TEST_F(Spacing, WidthCurves) {
  for (float s : {0.0f, 0.5f, 1.0f}) {
    set_style_pars(s);
    EXPECT_FLOAT_EQ(nwid(48), 1) << s;
    EXPECT_FLOAT_EQ(xwid(48), 1) << s;
  }
  set_style_pars(1);
  EXPECT_FLOAT_EQ(f0p, 0);
  EXPECT_FLOAT_EQ(f0x, 0);
  EXPECT_NEAR(nwid(24), 0.52, 0.01);  // strict: an eighth gets about half a quarter's room
  EXPECT_FLOAT_EQ(nwid(192), 1 / 0.325f);
  set_style_pars(0);
  EXPECT_NEAR(nwid(24), 0.91, 0.01);  // loose: much more than half
}

// Where the quadratic turns down (long notes at high strictness), a longer note still never
// gets less room; strictness outside 0..1 is held within it.
TEST_F(Spacing, LongerNotesNeverGetLessRoom) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float s : {-3.0f, 0.0f, 0.3f, 0.7f, 1.0f, 7.0f, nan}) {
    set_style_pars(s);
    float pn = 0, px = 0;
    for (int dur = 0; dur <= 2000; dur += 3) {
      const float n = nwid(static_cast<float>(dur)), x = xwid(static_cast<float>(dur));
      ASSERT_TRUE(std::isfinite(n) && std::isfinite(x)) << s << " " << dur;
      EXPECT_GE(n, pn) << s << " " << dur;
      EXPECT_GE(x, px) << s << " " << dur;
      pn = n;
      px = x;
    }
  }
}

TEST_F(Spacing, NoteAfterNote) {
  struct Case { const char* abc; float space; };
  const Case cases[] = {
      {"A2 A2", 40},    // a quarter note gives 40 points to the note after it
      {"C2 f2", 36},    // 30 points of pitch between them: 10% less
      {"C,2 c'2", 36},  // never less than 90%
  };
  for (const Case& c : cases) {
    SetUp();
    music("1", c.abc);
    align(0.5f);
    EXPECT_FLOAT_EQ(at(1).space, c.space) << c.abc;
    EXPECT_GE(at(1).stretch, at(1).space) << c.abc;
    EXPECT_LE(at(1).shrink, at(1).space) << c.abc;
  }
  SetUp();
  music("1", "A4 A2");  // the distance follows the first note's length
  align(0.5f);
  EXPECT_FLOAT_EQ(at(1).space, 40 * nwid(96));
  EXPECT_GT(at(1).space, 40);
}

TEST_F(Spacing, DistancesAroundBars) {
  music("1", "A/ | B/ |");
  align(1);
  EXPECT_GE(at(1).space, 13);    // a bar after a note
  EXPECT_GE(at(1).stretch, 17);
  EXPECT_GE(at(2).space, 14);    // a note after a bar
  EXPECT_GE(at(2).stretch, 18);
  EXPECT_GE(at(2).shrink, 12);
  EXPECT_FLOAT_EQ(at(1).shrink, at(0).wr + at(1).wl);
}

TEST_F(Spacing, GlueModes) {
  music("1", "A2 B2 c2 d2 |");
  align();
  float S, M, X;
  sums(S, M, X);
  const float width = S + 30;  // fits at natural spacing, with room to stretch
  struct Case { int mode; int stretchstaff; float used; };
  const Case cases[] = {
      {GLUE_FILL, 1, width},  // stretched exactly to the width
      {GLUE_FILL, 0, S},      // left at natural spacing
      {GLUE_SPACE, 1, S},
      {GLUE_SHRINK, 1, M},
      {GLUE_STRETCH, 1, X},
  };
  for (const Case& c : cases) {
    gmode = c.mode;
    cfmt.stretchstaff = c.stretchstaff;
    EXPECT_NEAR(glue(width), c.used, 0.01) << c.mode << " " << c.stretchstaff;
    EXPECT_NEAR(at(4).x, c.used, 0.01) << c.mode;  // the closing bar ends the line
    expect_increasing("glue");
  }
}

TEST_F(Spacing, ShrinkingNeverMakesNotesCross) {
  music("1", "A2 B2 c2 d2 |");
  align();
  for (float width : {100.0f, 20.0f, 0.0f, -50.0f}) {
    const float used = glue(width);
    EXPECT_TRUE(std::isfinite(used));
    EXPECT_LE(alfa_last, 1);
    float S, M, X;
    sums(S, M, X);
    EXPECT_GE(used, M - 0.01);
    expect_increasing("narrow");
  }
}

TEST_F(Spacing, OverfullLinesEndAfterTheLastBar) {
  // fully shrunk, each bar takes 33 points: the third bar's first note no longer fits into 70
  music("1", "A2 B2 | c2 d2 | e2 f2 | g2 a2 |");
  align();
  mline = 3;
  verbose = 0;
  const int first = xp[0].next;
  testing::internal::CaptureStderr();
  const int end = check_overflow(first, xp_end(), 70);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\n+++ Overfull after 2 bars in staff 3\n");
  EXPECT_EQ(end, xp[S(5).p].next);  // after the second bar
  // quietly with continued lines; a line that fits is left as it is
  cfmt.continueall = 1;
  testing::internal::CaptureStderr();
  check_overflow(first, xp_end(), 70);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  cfmt.continueall = 0;
  EXPECT_EQ(check_overflow(first, xp_end(), 1000), xp_end());
  // a single position wider than the staff still forms a line
  verbose = 4;
  testing::internal::CaptureStderr();
  EXPECT_EQ(check_overflow(first, xp_end(), 2), xp[first].next);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "+++ Overfull after 0 bars in staff 3\n");
}

// A run of bars too long for one line is cut into as few lines as filling each in turn gives,
// but lines that hold alike, instead of full lines and a remainder of a bar or two.
TEST_F(Spacing, OverfullRunsAreCutIntoLinesThatHoldAlike) {
  struct Case { int bars; float width; size_t lines; };
  const Case cases[] = {
      {8, 210, 2},   // filling would give 6 + 2
      {7, 105, 3},   // 3 + 3 + 1
      {13, 200, 3},  // 6 + 6 + 1
      {24, 640, 2},  // 19 + 5
  };
  verbose = 4;
  for (const Case& c : cases) {
    SetUp();
    std::string abc;
    for (int b = 0; b < c.bars; b++) abc += "A2 B2 | ";
    music("1", abc);
    align();
    const int bar_width = 33;  // fully shrunk, as in the test above
    std::vector<int> per_line;
    testing::internal::CaptureStderr();
    for (int k = xp[0].next; k != xp_end();) {
      const int end = check_overflow(k, xp_end(), c.width);
      int bars = 0;
      for (int j = k; j != end; j = xp[j].next) bars += xp[j].type == BAR;
      per_line.push_back(bars);
      k = end;
    }
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(per_line.size(), c.lines) << c.bars;
    for (int n : per_line) {
      EXPECT_LE(std::abs(n - c.bars / static_cast<int>(c.lines)), 1) << c.bars << " bars, line of " << n;
      EXPECT_LE(n * bar_width, c.width + bar_width) << c.bars;
    }
  }
}

TEST_F(Spacing, SpaceModeBreaksWithoutShrinking) {
  music("1", "A2 B2 | c2 d2 | e2 f2 | g2 a2 |");
  align();
  float natural = 0;
  for (int k = xp[0].next; k != xp[S(5).p].next; k = xp[k].next) natural += xp[k].space;
  gmode = GLUE_SPACE;
  testing::internal::CaptureStderr();
  // just too narrow for two bars at natural spacing: the line holds one bar
  EXPECT_EQ(check_overflow(xp[0].next, xp_end(), natural - 1), xp[S(2).p].next);
  testing::internal::GetCapturedStderr();
}

TEST_F(Spacing, UnderfullLastLineKeepsThePreviousFactors) {
  music("1", "A2 B2 |");
  align();
  cfmt.stretchstaff = 1;
  cfmt.stretchlast = 0;
  vb = 3;
  mline = 2;
  alfa_last = 0;
  beta_last = 0.5f;
  float S, M, X;
  sums(S, M, X);
  testing::internal::CaptureStderr();
  const float used = glue(500);
  const std::string err = testing::internal::GetCapturedStderr();
  vb = 1;
  EXPECT_FLOAT_EQ(beta_last, 0.5f);
  EXPECT_NEAR(used, 0.5f * S + 0.5f * X, 0.01);
  EXPECT_EQ(err.rfind("\nset_glue: +++ Underfull (", 0), 0u) << err;
  EXPECT_NE(err.find("pt of 500pt) in staff 2\n"), std::string::npos) << err;
  EXPECT_NE(err.find("Stretch staff 50% to width"), std::string::npos) << err;
  // with stretchlast on, the last line is stretched to the width
  cfmt.stretchlast = 1;
  EXPECT_NEAR(glue(500), 500, 0.01);
}

// A line with room to spare, the last of its block or ended short by its input line, is set
// like the line before when that was stretched, and at its natural spacing after a shrunk line:
// never tighter, and never spread over the whole staff.
TEST_F(Spacing, UnderfullLinesAreNeverShrunkNorSpread) {
  music("1", "A2 B2 |", 1);
  music("1", "c2 d2 |", 2);
  align();
  const int first = xp[0].next, second = xp[S(2).p].next;  // the second input line
  // both lines end on a bar: natural and largest widths of each
  float S1 = 0, X1 = 0, S2 = 0;
  for (int k = first; k != second; k = xp[k].next) {
    S1 += xp[k].space;
    X1 += xp[k].stretch;
  }
  for (int k = second; k != xp_end(); k = xp[k].next) S2 += xp[k].space;
  struct Case { float alfa, beta; int stretchstaff, stretchlast; bool last; float used; };
  const Case cases[] = {
      {0.9f, 0, 1, 0, true, S2},  // after a crushed line
      {0.9f, 0, 1, 0, false, S1},
      {0.5f, 0, 1, 1, true, 500},  // the last line asked to be stretched
      {0, 0.3f, 1, 0, false, 0.7f * S1 + 0.3f * X1},
      {0, 0.3f, 0, 0, false, S1},  // no stretching at all
  };
  for (const Case& c : cases) {
    alfa_last = c.alfa;
    beta_last = c.beta;
    cfmt.stretchstaff = c.stretchstaff;
    cfmt.stretchlast = c.stretchlast;
    const float used = c.last ? set_glue(second, xp_end(), 500) : set_glue(first, second, 500);
    EXPECT_NEAR(used, c.used, 0.01) << c.alfa << " " << c.beta << " last " << c.last;
    EXPECT_EQ(alfa_last, 0);
  }
}

TEST_F(Spacing, NothingToStretchIsSpreadEvenly) {
  music("1", "A2 B2 |");
  align();
  for (int k : positions()) xp[k].stretch = xp[k].space;
  cfmt.stretchstaff = 1;
  cfmt.stretchlast = 1;
  EXPECT_NEAR(glue(300), 300, 0.01);
  expect_increasing("spread");
}

TEST_F(Spacing, WholeMeasureRestsAreCentred) {
  music("1", "A8 | z8 | B8 |");
  align();
  for (int k = 0; k < 6; k++) {
    sym[k] = S(k);
    sym[k].x = 100.0f * k;
  }
  sym[2].dots = 1;
  adjRests(6);
  EXPECT_FLOAT_EQ(sym[2].x, 200);  // halfway between its bars
  EXPECT_EQ(sym[2].head, HEAD_WHOLE);
  EXPECT_EQ(sym[2].dots, 0);
  sym[3].x = 500;
  sym[2].x = 10;
  adjRests(6);
  EXPECT_FLOAT_EQ(sym[2].x, 300);
}

TEST_F(Spacing, GroupsAreEvened) {
  music("1", "| ABc d2 |");
  align();
  const float xs[] = {0, 10, 12, 40, 70, 100};  // a three-note group crowded to the left
  for (int k = 0; k < 6; k++) {
    sym[k] = S(k);
    sym[k].x = xs[k];
  }
  mvoice = 2;
  adjSpace(6);
  EXPECT_FLOAT_EQ(sym[1].x, 10);  // the ends stay
  EXPECT_FLOAT_EQ(sym[3].x, 40);
  EXPECT_NEAR(sym[2].x, 25, 0.01);  // the middle note halfway
  EXPECT_FLOAT_EQ(sym[4].x, 70);
  // all at one place: nothing divides by zero, nothing moves back
  for (int k = 0; k < 6; k++) sym[k].x = 5;
  adjGroup(1, 3);
  for (int k = 1; k <= 3; k++) EXPECT_FLOAT_EQ(sym[k].x, 5);
}

TEST_F(Spacing, TupletsAreEvened) {
  music("1", "| (3ABc d2 |");
  align();
  const float xs[] = {0, 10, 30, 32, 70, 100};
  for (int k = 0; k < 6; k++) {
    sym[k] = S(k);
    sym[k].x = xs[k];
  }
  adjSpace(6);
  EXPECT_NEAR(sym[2].x, 21, 0.01);
}

}  // namespace
