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

TEST_F(Stems, AccidentalsStaggerInChords) {
  struct Case { const char* abc; std::vector<float> shac; };
  const Case cases[] = {
      {"^A", {8}},                   // a single head keeps the plain distance
      {"^A8", {11}},                 // ... a whole note a wider one
      {"[^c^e^g]", {11.5f, 14.5f, 8.5f}},  // thirds: columns 0, 2, 1 from the top
      {"[^C^G]", {8.5f, 11.5f}},     // a fifth: one column aside
      {"[^C^c]", {8.5f, 8.5f}},      // an octave: both in the first column
      {"[^A^B]", {15.3f, 14.5f}},    // the displaced head's accidental clears it
      {"[^c4^g4]", {12.5f, 9.5f}},    // an open head: 1 more
  };
  for (const Case& c : cases) {
    SetUp();
    prepare_line(c.abc);
    for (size_t m = 0; m < c.shac.size(); m++)
      EXPECT_FLOAT_EQ(S(0).shac[m], c.shac[m]) << c.abc << " head " << m;
  }
}

}  // namespace
