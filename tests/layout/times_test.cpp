// Symbol times with tuplets and broken rhythm, and bar numbers with pickups, repeats, endings
// and meter changes.
#include <gtest/gtest.h>

#include <vector>

#include "layout_fixture.h"

namespace {

class Times : public LayoutTest {
 protected:
  // Parses line into voice 1 (eighth notes, 4/4) and sets its times; returns the bar reached.
  int times_of(const std::string& line, int first = 1) {
    parse_clean(line);
    barinit = first;
    return set_sym_times(0, count(), symv[0], voice[0].meter0);
  }
  static std::vector<float> note_times() {
    std::vector<float> out;
    for (int k = 0; k < voice[0].nsym; k++)
      if (S(k).type == NOTE || S(k).type == REST) out.push_back(S(k).time);
    return out;
  }
  static std::vector<int> bar_numbers() {
    std::vector<int> out;
    for (int k = 0; k < voice[0].nsym; k++)
      if (S(k).type == BAR) out.push_back(S(k).t);
    return out;
  }
};

TEST_F(Times, TupletsAndBrokenRhythm) {
  struct Case { const char* abc; std::vector<float> times; };
  const Case cases[] = {
      {"(3ABc d", {0, 16, 32, 48}},                  // three in the time of two
      {"(3:2:2AB c", {0, 16, 32}},                   // only two notes take the factor
      {"(2AB c", {0, 36, 72}},                       // two in the time of three
      {"A>B C", {0, 36, 48}},                        // broken rhythm: the lengths themselves
      {"A<B C", {0, 12, 48}},
      {"(3A>Bc d", {0, 24, 32, 48}},                 // both at once
  };
  for (const Case& c : cases) {
    SetUp();
    times_of(c.abc);
    const std::vector<float> got = note_times();
    ASSERT_EQ(got.size(), c.times.size()) << c.abc;
    for (size_t k = 0; k < got.size(); k++) EXPECT_FLOAT_EQ(got[k], c.times[k]) << c.abc << " note " << k;
  }
}

TEST_F(Times, QuintupletInCompoundTimeTakesThree) {
  voice[0].meter0.meter1 = 6;
  voice[0].meter0.meter2 = 8;
  times_of("(5ABcde f");
  const std::vector<float> got = note_times();
  const float step = 24.0f * 3 / 5;
  for (int k = 0; k <= 5; k++) EXPECT_NEAR(got[k], k * step, 1e-3) << k;
}

TEST_F(Times, BarNumbers) {
  struct Case { const char* abc; int first; std::vector<int> bars; int reached; };
  const Case cases[] = {
      {"A2 | A8 | A8 |", 1, {1, 2, 3}, 3},          // a pickup: the first bar keeps barinit
      {"A8 | A8 |", 1, {2, 3}, 3},                  // a full first measure
      {"A8 | A8 |", 7, {8, 9}, 9},                  // numbering goes on from the last block
      {"A8 | A8 |] [| A8 |", 1, {2, 0, 3, 4}, 4},  // two bars at one moment count once
      {"A8 | A2 | A6 |", 1, {2, 0, 3}, 3},          // a bar inside a measure gets no number
      {"A8 |1 A8 :|2 A8 |]", 1, {2, 0, 3}, 3},      // the second ending repeats the first's
      {"A8 |: A8 |1 A8 :|2 A8 | A8 |", 1, {2, 3, 0, 4, 5}, 5},
      {"[M:3/4] A6 | A6 |", 1, {2, 3}, 3},          // a meter change changes the measure
      {"A B c", 5, {}, 5},                          // no bar: the count stays as it was
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(times_of(c.abc, c.first), c.reached) << c.abc;
    EXPECT_EQ(bar_numbers(), c.bars) << c.abc;
  }
}

// Endings written as labels count by the number they start with; a later ending with no first
// ending before it in the block does not restart the count.
TEST_F(Times, LabelledEndings) {
  struct Case { const char* abc; std::vector<int> bars; int reached; };
  const Case cases[] = {
      {"A8 |[1 A8 :|[2 A8 |]", {2, 0, 3}, 3},
      {"A8 |1-2 A8 :|3 A8 |]", {2, 0, 3}, 3},
      {"A8 :|2 A8 |]", {0, 3}, 3},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(times_of(c.abc), c.reached) << c.abc;
    EXPECT_EQ(bar_numbers(), c.bars) << c.abc;
  }
}

TEST_F(Times, MeasureOfNoLengthOrHugeMeter) {
  voice[0].meter0.meter2 = 0;  // counts as 1: a measure of four wholes
  EXPECT_EQ(times_of("A8 | A8 |"), 1);
  SetUp();
  voice[0].meter0.meter1 = 2000000000;  // no overflow: every bar lies inside the measure
  EXPECT_EQ(times_of("A8 | A8 | A8 |"), 1);
  EXPECT_EQ(bar_numbers(), (std::vector<int>{1, 0, 0}));
}

}  // namespace
