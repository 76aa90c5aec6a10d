// Heights, beam groups, stem directions and lengths, and the placement of chord heads and their
// accidentals.
#include <gtest/gtest.h>

#include <vector>

#include "layout_fixture.h"
#include "parse/keys.h"

namespace {

class Stems : public LayoutTest {
 protected:
  void TearDown() override {
    bagpipe = 0;
    LayoutTest::TearDown();
  }
  // Parses line into voice 1 (eighth notes by default) and runs the three passes over it.
  void prepare_line(const std::string& line) {
    parse_clean(line);
    set_sym_chars(0, count(), symv[0]);
    set_beams(0, count(), symv[0]);
    set_stems(0, count(), symv[0]);
  }
  // Stem directions of the notes, in order.
  static std::vector<int> stems() {
    std::vector<int> out;
    for (int k = 0; k < voice[0].nsym; k++)
      if (S(k).type == NOTE) out.push_back(S(k).stem);
    return out;
  }
};

TEST_F(Stems, HeightsOfNotesChordsAndRests) {
  prepare_line("z [CEG] A,");
  EXPECT_EQ(S(0).y, 12);  // a rest sits on the middle line whatever its pitch
  const SYMBOL& chord = S(1);
  EXPECT_EQ(chord.ymn, -6);
  EXPECT_EQ(chord.ymx, 6);
  EXPECT_EQ(chord.yav, 0);
  EXPECT_EQ(chord.ylo, -6);
  EXPECT_EQ(chord.yhi, 6);
  EXPECT_EQ(S(2).ymn, -12);  // A, below the staff
}

TEST_F(Stems, NotesWithoutFlagsAreGroupsOfTheirOwn) {
  prepare_line("ABc2de");
  struct Case { int k, st, end; };
  const Case cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 1, 1}, {3, 1, 0}, {4, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(S(c.k).word_st, c.st) << c.k;
    EXPECT_EQ(S(c.k).word_end, c.end) << c.k;
  }
}

TEST_F(Stems, Directions) {
  struct Case { const char* abc; std::vector<int> stems; };
  const Case cases[] = {
      {"B2", {-1}},                  // on the middle line, nothing before: down
      {"A2 B2", {1, 1}},             // middle line after a stem-up note a step away: up
      {"E2 B2", {1, -1}},            // ... but not after a leap of 7 or more
      {"A2 B4 B2", {1, 1, -1}},      // a half note takes the direction, does not hand it on
      {"c8", {0}},                   // a whole note has no stem
      {"G2 Ac", {1, 1, 1}},          // a group averaging the middle line follows the note before
      {"d2 Ac", {-1, -1, -1}},
      {"FAce", {-1, -1, -1, -1}},    // one direction for the whole group, from its mean
      {"z Ac", {-1, -1}},            // a rest hands nothing on
  };
  for (const Case& c : cases) {
    SetUp();
    prepare_line(c.abc);
    EXPECT_EQ(stems(), c.stems) << c.abc;
  }
}

// A group that ends a line on a rest ends there: the notes of the next line take no part in its
// direction, and a note after it is not held to it.
TEST_F(Stems, AGroupClosedByARestAtALineEnd) {
  music("1", "ABz", 1);
  music("1", "e' c'd' B2 A2 |", 2);
  const int n = count();
  set_sym_chars(0, n, symv[0]);
  set_beams(0, n, symv[0]);
  set_stems(0, n, symv[0]);
  ASSERT_EQ(S(2).type, REST);
  ASSERT_EQ(S(2).word_end, 1);
  EXPECT_EQ(stems(), (std::vector<int>{1, 1, -1, -1, -1, -1, 1}));
}

TEST_F(Stems, BagpipeStemsPointDown) {
  bagpipe = 1;
  prepare_line("C2 DE c8");
  EXPECT_EQ(stems(), (std::vector<int>{-1, -1, -1, 0}));
}

// A voice's stems=up or stems=down holds for every stemmed note, beamed or not.
TEST_F(Stems, VoiceForcesItsStems) {
  for (int forced : {1, -1}) {
    SetUp();
    parse_clean("C2 c2 Ac e'2 c8");
    set_sym_chars(0, count(), symv[0]);
    set_beams(0, count(), symv[0]);
    set_stems(0, count(), symv[0], forced);
    EXPECT_EQ(stems(), (std::vector<int>{forced, forced, forced, forced, forced, 0})) << forced;
  }
}

TEST_F(Stems, StemEnds) {
  struct Case { const char* abc; float y, ys; };
  const Case cases[] = {
      {"A2", 9, 29},       // up: 20 from the head
      {"c2", 15, -5},      // down
      {"[C2E2]", -6, 16},   // a chord's stem is 16 from its far head
      {"[c2e2]", 21, -1},
      {"A/4", 9, 32},      // 32nd up: 20 + 4 - 1
      {"c/4", 15, -9},     // 32nd down: 20 + 4
      {"A/8", 9, 37},      // 64th up: 20 + 9 - 1
      {"B8", 12, 12},      // no stem: both at the head
      // from the second ledger line on, the stem reaches the middle line
      {"b2", 33, 13},      // one ledger line: the plain length
      {"c'2", 36, 12},
      {"a'/4", 51, 12},    // flags and all
      {"B,2", -9, 11},
      {"A,2", -12, 12},
      {"[c'e'g']", 48, 12},  // a chord by the head at its stem end
      {"[C,e]", -27, 37},    // ... which is in the staff here
  };
  for (const Case& c : cases) {
    SetUp();
    prepare_line(c.abc);
    EXPECT_EQ(S(0).y, c.y) << c.abc;
    EXPECT_EQ(S(0).ys, c.ys) << c.abc;
  }
}

TEST_F(Stems, HeadsASecondApartGoBesideTheStem) {
  struct Case { const char* abc; std::vector<int> pits; std::vector<float> shhd; float xmn, xmx; };
  const Case cases[] = {
      // stem up: heads from the top; the middle of three steps moves right
      {"[GAB]", {22, 21, 20}, {0, 6.8f, 0}, 0, 6.8f},
      // stem down: heads from the bottom; the middle moves left
      {"[cde]", {23, 24, 25}, {0, -6.8f, 0}, -6.8f, 0},
      // four steps: the second and fourth from the stem end's far side
      {"[FGAB]", {22, 21, 20, 19}, {6.8f, 0, 6.8f, 0}, 0, 6.8f},
      {"[cdef]", {23, 24, 25, 26}, {-6.8f, 0, -6.8f, 0}, -6.8f, 0},
      // a third does not move; a whole note without a stem moves 10 to the right
      {"[CE]", {18, 16}, {0, 0}, 0, 0},
      {"[A8B8]", {21, 22}, {10, 0}, 0, 10},
  };
  for (const Case& c : cases) {
    SetUp();
    prepare_line(c.abc);
    const SYMBOL& s = S(0);
    for (size_t m = 0; m < c.pits.size(); m++) {
      EXPECT_EQ(s.pits[m], c.pits[m]) << c.abc << " head " << m;
      EXPECT_FLOAT_EQ(s.shhd[m], c.shhd[m]) << c.abc << " head " << m;
    }
    EXPECT_FLOAT_EQ(s.xmn, c.xmn) << c.abc;
    EXPECT_FLOAT_EQ(s.xmx, c.xmx) << c.abc;
  }
}

TEST_F(Stems, SortingCarriesEachHeadsMarks) {
  prepare_line("[^C-E]");  // stem up: E comes first, C with its sharp and tie second
  const SYMBOL& s = S(0);
  EXPECT_EQ(s.pits[0], 18);
  EXPECT_EQ(s.accs[0], 0);
  EXPECT_EQ(s.ti1[0], 0);
  EXPECT_EQ(s.pits[1], 16);
  EXPECT_EQ(s.accs[1], A_SH);
  EXPECT_EQ(s.ti1[1], 1);
}

// The ink of an accidental around the point it is drawn at, as Ghostscript measures the signs.
struct Ink { float left, right, below, above; };
Ink ink(int acc) {
  switch (acc) {
    case A_SH: return {2.61f, 2.61f, 8.33f, 8.32f};
    case A_NT: return {2.03f, 2.04f, 7.95f, 7.96f};
    case A_DSH: return {3.47f, 3.46f, 3.45f, 3.46f};
    case A_DFT: return {4.33f, 4.36f, 4.01f, 8.88f};
    default: return {2.01f, 3.21f, 4.01f, 8.88f};
  }
}

// Where the accidentals of a chord stand: beside the heads near them, and side by side where
// they would otherwise touch.
TEST_F(Stems, AccidentalsOfAChordNeverTouch) {
  struct Case { const char* abc; std::vector<float> shac; };  // the distances that are fixed
  const Case cases[] = {
      {"^A", {8}},                // a single head keeps the plain distance
      {"^A8", {11}},              // ... a whole note a wider one
      {"[^C^c]", {8.5f, 8.5f}},   // an octave apart: one column
      {"[^c4^g4]", {}},           // an open head
      {"[_B,=D_E]", {}},
      {"[^c^d]", {}},
      {"[^c^e^g]", {}},
      {"[^C^G]", {}},
      {"[^A^B]", {}},             // a displaced head
      {"[_B_d_f_a]", {}},
      {"[^F^A^c^e^g]", {}},
      {"[=F^F]", {}},             // the same letter twice
      {"[__B^^c=d]", {}},
      {"[^C8^D8^E8]", {}},        // whole notes, seconds beside each other
  };
  for (const Case& c : cases) {
    SetUp();
    prepare_line(c.abc);
    const SYMBOL& s = S(0);
    for (size_t m = 0; m < c.shac.size(); m++) EXPECT_FLOAT_EQ(s.shac[m], c.shac[m]) << c.abc << " head " << m;
    struct Box { float l, r, lo, hi; };
    std::vector<Box> boxes;
    float top_x = -1000;
    int top_pit = -1000;
    for (int m = 0; m < s.npitch; m++) {
      if (!s.accs[m]) continue;
      const float x = s.shhd[m] - s.shac[m];
      const float y = static_cast<float>(3 * s.pits[m] - 54);
      const Ink k = ink(s.accs[m]);
      boxes.push_back({x - k.left, x + k.right, y - k.below, y + k.above});
      // left of every head within a fifth
      for (int j = 0; j < s.npitch; j++) {
        if (std::abs(s.pits[j] - s.pits[m]) <= 5) {
          EXPECT_LT(x + k.right, s.shhd[j] - 3.8f) << c.abc;
        }
      }
      if (s.pits[m] > top_pit) {
        top_pit = s.pits[m];
        top_x = s.shac[m] - s.shhd[m];
      }
    }
    for (size_t a = 0; a < boxes.size(); a++)
      for (size_t b = a + 1; b < boxes.size(); b++) {
        const Box& p = boxes[a];
        const Box& q = boxes[b];
        const bool apart = p.r + 1 <= q.l || q.r + 1 <= p.l || p.hi <= q.lo || q.hi <= p.lo;
        EXPECT_TRUE(apart) << c.abc << " accidentals " << a << " and " << b;
      }
    // the highest accidental stays next to the heads
    const float plain = 8.5f - s.xmn + (s.head == HEAD_WHOLE ? 3 : s.head == HEAD_OPEN ? 1 : 0);
    if (boxes.size() > 1) {
      EXPECT_LE(top_x, plain) << c.abc;
    }
  }
}

// The note's left width holds its leftmost accidental.
TEST_F(Stems, ChordWidthsHoldTheirAccidentals) {
  for (const char* abc : {"[_B,=D_E]", "[^F^A^c^e^g]", "[__B^^c=d]", "__B", "^^c"}) {
    SetUp();
    prepare_line(abc);
    setSymWidths(0, count(), symv[0], 0);
    const SYMBOL& s = S(0);
    for (int m = 0; m < s.npitch; m++) {
      if (s.accs[m]) {
        EXPECT_GE(s.wl, s.shac[m] - s.shhd[m] + ink(s.accs[m]).left) << abc << " head " << m;
      }
    }
  }
}

}  // namespace
