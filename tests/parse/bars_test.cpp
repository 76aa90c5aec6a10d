/*
 * Parses short lines of ABC and checks the symbols that bar lines, repeats and endings turn into.
 * The tests read them by index through S(), where u holds the kind of bar, rep the repeat count,
 * and v and vtxt the ending. Tables of cases call SetUp() before each line, so that index 0 is
 * again the first symbol of that line.
 */
#include <gtest/gtest.h>

#include <string>

#include "parse/bars.h"
#include "parse_fixture.h"
#include "support/text.h"

using Bars = ParseTest;

TEST_F(Bars, BarTypesAndRepeats) {
  struct Case { const char* abc; int type; int rep; };
  // rep counts the colons, so "|::" gives 2. The plain "::" is the exception with 0, while three
  // colons give 3.
  const Case cases[] = {
      {"|", BAR_SINGLE, 0},      {"||", BAR_DOUBLE, 0},     {"| |", BAR_DOUBLE, 0},
      {"|]", BAR_THIN_THICK, 0}, {"||]", BAR_THIN_THICK, 0}, {"[|", BAR_THICK_THIN, 0},
      {"[|]", BAR_INVIS, 0},     {"|:", BAR_LREP, 1},        {"|::", BAR_LREP, 2},
      {"[|:", BAR_LREP, 1},      {":|", BAR_RREP, 1},        {"::|", BAR_RREP, 2},
      {":|]", BAR_RREP, 1},      {":||", BAR_RREP, 1},       {"::", BAR_DREP, 0},
      {":::A", BAR_DREP, 3},
  };
  for (const Case& c : cases) {
    SetUp();
    parse_clean(c.abc);
    ASSERT_GE(count(), 1) << c.abc;
    EXPECT_EQ(S(0).type, BAR) << c.abc;
    EXPECT_EQ(S(0).u, c.type) << c.abc;
    EXPECT_EQ(S(0).rep, c.rep) << c.abc;
    EXPECT_EQ(S(0).v, 0) << c.abc;
  }
}

TEST_F(Bars, ThreeColonsSwallowTheNextCharacter) {
  // The A is gone: only the bar and the note B are left.
  parse_clean(":::AB");
  ASSERT_EQ(count(), 2);
  EXPECT_EQ(S(1).pits[0], 22);
}

TEST_F(Bars, BlankAfterTheBarIsTakenByTheBar) {
  // The bar doesn't hide the blank behind it: A still ends its word and B starts a new one.
  parse_clean("A| B");
  ASSERT_EQ(count(), 3);
  EXPECT_EQ(S(0).word_end, 1);
  EXPECT_EQ(S(2).word_st, 1);
}

TEST_F(Bars, Endings) {
  struct Case { const char* abc; int type; int v; const char* label; };
  // A lone 1 or 2 after the bar goes into v. Lists, ranges, 12, 9 and whatever follows a "[" are
  // kept as text in vtxt, and without a bar line an invisible bar carries them.
  const Case cases[] = {
      {"|1", BAR_SINGLE, 1, ""},          {":|2", BAR_RREP, 2, ""},
      {"|1,3", BAR_SINGLE, ENDING_TEXT, "1,3"}, {"|1-2", BAR_SINGLE, ENDING_TEXT, "1-2"},
      {"|12", BAR_SINGLE, ENDING_TEXT, "12"},   {"[2", BAR_INVIS, ENDING_TEXT, "2"},
      {"[\"Coda\"", BAR_INVIS, ENDING_TEXT, "Coda"}, {"| [1", BAR_SINGLE, ENDING_TEXT, "1"},
      {"|9", BAR_SINGLE, ENDING_TEXT, "9"},     {"| 2", BAR_SINGLE, 2, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    parse_clean(c.abc);
    ASSERT_GE(count(), 1) << c.abc;
    EXPECT_EQ(S(0).u, c.type) << c.abc;
    EXPECT_EQ(S(0).v, c.v) << c.abc;
    EXPECT_EQ(S(0).vtxt, c.label) << c.abc;
  }
}

TEST_F(Bars, ChordAfterABarIsNoEnding) {
  parse_clean("| [CE]");
  ASSERT_EQ(count(), 2);
  EXPECT_EQ(S(0).v, 0);
  EXPECT_EQ(S(1).npitch, 2);
}

TEST_F(Bars, LongEndingLabelIsCut) {
  const std::string label(50, '1');
  const std::string line = "|" + label;
  // The caret stands under the first character of the label, not under the bar.
  EXPECT_EQ(parse(line), "\n+++ Ending label cut to 39 characters in line 1.2 \n   1 " + line +
                             "\n      ^\n");
  EXPECT_EQ(S(0).vtxt, std::string(39, '1'));
}

TEST_F(Bars, ChordSymbolAndAnnotationOnABar) {
  parse_clean("\"G\"| !fine!|");
  ASSERT_EQ(count(), 2);
  EXPECT_EQ(S(0).ach, " G");
  ASSERT_NE(S(1).ann, nullptr);
  EXPECT_STREQ(TextStr(S(1).ann), " fine");
  // The bar has taken the chord symbol, so none is left for a later note.
  EXPECT_EQ(ach, "");
}

TEST_F(Bars, EndingWithoutBarLineLeavesChordSymbolPending) {
  // The invisible bar of "[2" doesn't take the chord symbol; it waits for the note A.
  parse_clean("\"D\"[2 A");
  ASSERT_EQ(count(), 2);
  EXPECT_EQ(S(0).ach, "");
  EXPECT_EQ(S(1).ach, "D");
}

TEST(RepStr, LabelCharacters) {
  for (char c : std::string("0123456789,-")) EXPECT_EQ(isrepstr(c), 1) << c;
  for (char c : std::string("a |\"")) EXPECT_EQ(isrepstr(c), 0) << c;
  // The terminator is no label character, so a scan over a label stops at the end of the string.
  EXPECT_EQ(isrepstr(0), 0);
}
