/*
 * Checks the searches for the nearest note or rest around an index, which give its index or -1.
 * next_note and prec_note pass over other symbols, while the followed and preceded forms stop at
 * anything visible.
 */
#include <gtest/gtest.h>

#include <vector>

#include "layout/navigation.h"
#include "parse/symbols.h"

namespace {

// A list of symbols of the given types, in order.
std::vector<SYMBOL> list_of(std::initializer_list<int> types) {
  std::vector<SYMBOL> symb(types.size());
  int k = 0;
  for (int t : types) symb[k++].type = t;
  return symb;
}

}  // namespace

TEST(Navigation, NotesAndRestsAroundASymbol) {
  //                              0     1        2    3          4     5
  const std::vector<SYMBOL> s = list_of({NOTE, INVISIBLE, BAR, INVISIBLE, REST, CLEF});
  const int n = static_cast<int>(s.size());
  EXPECT_EQ(next_note(0, n, s), 4);
  EXPECT_EQ(next_note(4, n, s), -1);
  EXPECT_EQ(next_note(0, 4, s), -1) << "the range ends before the rest";
  // The start itself is not examined, so -1 is needed to reach symbol 0.
  EXPECT_EQ(next_note(-1, n, s), 0);
  EXPECT_EQ(prec_note(4, n, s), 0);
  EXPECT_EQ(prec_note(0, n, s), -1);
  EXPECT_EQ(prec_note(99, n, s), 4) << "a start past the list is held at its end";

  EXPECT_EQ(followed_by_note(2, n, s), 4) << "only invisible symbols may come between";
  EXPECT_EQ(followed_by_note(0, n, s), -1) << "a bar comes first";
  EXPECT_EQ(followed_by_note(4, n, s), -1);
  EXPECT_EQ(preceded_by_note(2, n, s), 0);
  // Going back from 4, the invisible symbol at 3 is skipped, then the bar at 2 ends the search.
  EXPECT_EQ(preceded_by_note(4, n, s), -1);
  EXPECT_EQ(preceded_by_note(0, n, s), -1);
}

// The range of 5 exceeds the empty list, so the list's real size must also limit the search.
TEST(Navigation, EmptyListFindsNothing) {
  const std::vector<SYMBOL> s;
  EXPECT_EQ(next_note(-1, 5, s), -1);
  EXPECT_EQ(prec_note(3, 5, s), -1);
  EXPECT_EQ(followed_by_note(-1, 5, s), -1);
  EXPECT_EQ(preceded_by_note(3, 5, s), -1);
}
