/*
 * Checks how tunes are picked from an ABC file and listed on stderr. rehash_selectors splits a
 * selector string into a number list and wildcard patterns, and is_selected weighs both against
 * the current tune, held in the globals info, xrefnum and numtitle. So set_tune has to run before
 * selected. The listing tests feed ABC text from memory to do_index and compare the captured
 * stderr text exactly.
 */
#include "input/select.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>

#include "input/fields.h"
#include "main/run_state.h"

namespace {

// Puts a tune header into info as the tune processor would have it.
void set_tune(int xref, std::vector<std::string> titles, std::vector<std::string> composers = {}) {
  // An empty ISTRUCT drops the fields of the previous case and lets the composer loop below fill
  // comp from its first entry.
  info = ISTRUCT{};
  xrefnum = xref;
  numtitle = static_cast<int>(titles.size());
  if (!titles.empty()) info.title = titles[0];
  if (titles.size() > 1) info.title2 = titles[1];
  if (titles.size() > 2) info.title3 = titles[2];
  for (const std::string& c : composers) info.comp[info.ncomp++] = c;
}

// The 0 passed to is_selected is the take-everything switch, off here so that the selectors
// decide.
int selected(const std::string& sel, int field = S_TITLE) {
  std::string xs;
  std::vector<std::string> pat;
  const int npat = rehash_selectors(sel, xs, pat);
  return is_selected(xs, npat, pat, 0, field);
}

}  // namespace

// A star stands for any run of characters, even an empty one, and a plus for exactly one: *+a*
// fails on ay because nothing precedes the a. Case counts, and an empty pattern accepts any text.
TEST(InputMatch, WildcardsMatchTheWholeText) {
  struct Case { const char* text; const char* pat; int want; };
  const Case cases[] = {
      {"The Reel of Tulloch", "*Reel*", 1}, {"Reel", "*Reel*", 1}, {"Reel", "reel", 0},
      {"Reel", "*reel*", 0}, {"Reel of Tulloch", "Reel*", 1}, {"The Reel", "Reel*", 0},
      {"Jig", "+ig", 1}, {"Jigg", "+ig", 0}, {"ig", "+ig", 0}, {"", "", 1}, {"abc", "", 1},
      {"", "*", 1}, {"", "+", 0}, {"ac", "a*c", 1}, {"abcbc", "a*bc", 1}, {"abcd", "a*bc", 0},
      {"aaa", "a**a", 1}, {"abc", "abc", 1}, {"abc", "ab", 0}, {"ab", "abc", 0},
      {"xay", "*+a*", 1}, {"ay", "*+a*", 0}, {"a", "**", 1}, {"abab", "*b*b", 1},
      // one character after the last star must end the text too
      {"Rakish Paddy", "*y", 1}, {"Drowsy Maggie", "*y", 0}, {"ab", "*a", 0}, {"aaba", "a*b", 0},
      {"abba", "*b*b", 0}, {"bab", "b**a", 0}, {"aab", "+*+", 1}, {"ab", "*+", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(match(c.text, c.pat), c.want) << c.text << " ~ " << c.pat;
}

// The text has no b, so the match must fail after 49 stars have had many places to try. Trying all
// combinations would far exceed the limit; going back to the latest star alone is enough.
TEST(InputMatch, ManyStarsStayFast) {
  const std::string text(300, 'a');
  std::string pat;
  for (int k = 0; k < 49; k++) pat += "*a";
  pat += "*b";
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(match(text, pat), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
}

TEST(InputSelect, XrefStrings) {
  struct Case { const char* s; int want; };
  const Case cases[] = {{"", 1}, {"1 3", 1}, {"6-7,20-", 1}, {"1a", 0}, {"1\t2", 0}, {"Reel", 0}};
  for (const Case& c : cases) EXPECT_EQ(is_xrefstr(c.s), c.want) << c.s;
}

TEST(InputSelect, RehashSplitsNumbersAndPatterns) {
  std::string xs;
  std::vector<std::string> pat;
  // The return value counts patterns, not numbers. A bare word is wrapped in stars, a word with
  // its own wildcard is kept as it is, and -x lands in neither output.
  EXPECT_EQ(rehash_selectors("1 3 6-7,20- Reel Reel* +ig -x  ", xs, pat), 3);
  EXPECT_EQ(xs, "1 3 6-7,20- ");
  EXPECT_EQ(pat, (std::vector<std::string>{"*Reel*", "Reel*", "+ig"}));
}

TEST(InputSelect, PatternTableIsBounded) {
  std::string sel;
  for (int k = 0; k < 35; k++) sel += "w" + std::to_string(k) + " ";
  std::string xs;
  std::vector<std::string> pat;
  testing::internal::CaptureStderr();
  EXPECT_EQ(rehash_selectors(sel, xs, pat), MAXPAT);
  const std::string err = testing::internal::GetCapturedStderr();
  // Words count from w0, so w29 fills the last of 30 places and w30 is the first one refused.
  EXPECT_NE(err.find("+++ Too many selector patterns, ignored: w30\n"), std::string::npos) << err;
  EXPECT_EQ(pat[29], "*w29*");

  // a word as long as a whole selector set still gives a pattern of at most 100 characters
  const std::string word(99, 'x');
  // 99 letters and two stars would make 101, so a letter has to go and not the closing star. The
  // outputs still hold the patterns from above, which this call must replace.
  EXPECT_EQ(rehash_selectors(word + " ", xs, pat), 1);
  EXPECT_EQ(pat[0].size(), static_cast<size_t>(PATLEN));
  EXPECT_EQ(pat[0].front(), '*');
  EXPECT_EQ(pat[0].back(), '*');
}

// A range with no end, or with end 0, is open upwards, so 5-0 takes 500. Tune 0 is not taken by
// number, even by 0-3. Numbers too large for an int are held at INT_MAX instead of wrapping, so
// 99999999999- leaves out tune 5.
TEST(InputSelect, NumbersAndRanges) {
  struct Case { const char* sel; int xref; int want; };
  const Case cases[] = {
      {"1 3 6-7,20- ", 1, 1},  {"1 3 6-7,20- ", 2, 0},  {"1 3 6-7,20- ", 3, 1},
      {"1 3 6-7,20- ", 5, 0},  {"1 3 6-7,20- ", 6, 1},  {"1 3 6-7,20- ", 7, 1},
      {"1 3 6-7,20- ", 8, 0},  {"1 3 6-7,20- ", 19, 0}, {"1 3 6-7,20- ", 20, 1},
      {"1 3 6-7,20- ", 9999, 1}, {"5-0 ", 4, 0},        {"5-0 ", 5, 1},
      {"5-0 ", 500, 1},        {"0 ", 0, 0},            {"0-3 ", 0, 0},
      {"2,4 ", 4, 1},          {"99999999999 ", INT_MAX, 1},
      {"3-99999999999 ", 1000000, 1}, {"99999999999- ", 5, 0},
  };
  for (const Case& c : cases) {
    set_tune(c.xref, {"Some Tune"});
    EXPECT_EQ(selected(c.sel), c.want) << c.sel << " @" << c.xref;
  }
}

TEST(InputSelect, MalformedNumberListStopsAtTheBadItem) {
  set_tune(4, {"T"});
  // The list goes straight to is_selected, because rehash_selectors would not leave x among the
  // numbers. Reading runs left to right: 2 is met before x and counts, 4 stands behind it and does
  // not.
  EXPECT_EQ(is_selected("2 x 4 ", 0, {}, 0, S_TITLE), 0);
  set_tune(2, {"T"});
  EXPECT_EQ(is_selected("2 x 4 ", 0, {}, 0, S_TITLE), 1);
}

TEST(InputSelect, PatternsSearchTheChosenField) {
  set_tune(1, {"Drowsy Maggie", "The Reel of Mullinavat"});
  EXPECT_EQ(selected("Reel "), 1);
  // Without a star in front the word must open a title, and neither title starts with Reel.
  EXPECT_EQ(selected("Reel* "), 0);
  EXPECT_EQ(selected("reel "), 0);
  numtitle = 1;  // the second title only counts once it has been read
  EXPECT_EQ(selected("Reel "), 0);

  set_tune(2, {"Jig"});
  EXPECT_EQ(selected("+ig "), 1);
  EXPECT_EQ(selected("+ig ", S_COMPOSER), 0);  // no C: line: only a number can select it
  // Number and pattern are alternatives, so 2 is enough without a composer.
  EXPECT_EQ(selected("+ig 2 ", S_COMPOSER), 1);

  set_tune(3, {"X"}, {"Trad.", "arr. O'Neill"});
  EXPECT_EQ(selected("Neill ", S_COMPOSER), 1);
  info.rhyth = "hornpipe";
  info.src = "Roche";
  EXPECT_EQ(selected("horn* ", S_RHYTHM), 1);
  EXPECT_EQ(selected("Roche ", S_SOURCE), 1);
  EXPECT_EQ(selected("Roche ", S_RHYTHM), 0);
}

TEST(InputSelect, NoSelectorsOrSelectAllTakeEveryTune) {
  set_tune(0, {"Anything"});
  EXPECT_EQ(selected(""), 1);
  EXPECT_EQ(is_selected("7 ", 0, {}, 1, S_TITLE), 1);
  EXPECT_EQ(is_selected("7 ", 0, {}, 0, S_TITLE), 0);
}

TEST(InputSelect, GetXref) {
  struct Case { const char* s; int want; const char* err; };
  const Case cases[] = {
      {"12", 12, ""},
      {"", 0, "+++ xref string is empty\n"},
      {"1a", 0, "+++ xref string has invalid symbols: 1a\n"},
      {"99999999999", INT_MAX, ""},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(get_xref(c.s), c.want) << c.s;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.s;
  }
}

TEST(InputListing, ListsSelectedTunesAndUnclosedOnes) {
  // Tune 1 takes 6/8 from the M: line above its X:. Tunes 2 and 4 never reach a K: line, so 2
  // tunes are seen. The warnings appear even for tunes the selectors pass over.
  const std::string abc =
      "%abc\nM:6/8\nX:1\nT:Kesh, The\nT:Second\nK:G\nabc|\n\n"
      "X:2\nT:Only a header\n\n"
      "X:3\nT:Three\nM:2/4\nK:D\nX:4\nT:Four\n";  // the newline at the end reads as a blank line
  struct Case { const char* sel; int field; const char* err; int seen; int chosen; };
  const Case cases[] = {
      {"", S_TITLE,
       "  1    G     6/8   The Kesh - Second\n"
       "+++ Header not closed in tune 2\n"
       "  3    D     2/4   Three\n"
       "+++ Tune 3 not closed properly \n"
       "+++ Header not closed in tune 4\n", 2, 2},
      {"3 ", S_TITLE,
       "+++ Header not closed in tune 2\n"
       "  3    D     2/4   Three\n"
       "+++ Tune 3 not closed properly \n"
       "+++ Header not closed in tune 4\n", 2, 1},
      {"Kesh ", S_RHYTHM,
       "+++ Header not closed in tune 2\n"
       "+++ Tune 3 not closed properly \n"
       "+++ Header not closed in tune 4\n", 2, 0},
  };
  for (const Case& c : cases) {
    std::string data = abc;
    FILE* fp = fmemopen(data.data(), data.size(), "r");
    std::string xs;
    std::vector<std::string> pat;
    const int npat = rehash_selectors(c.sel, xs, pat);
    tnum1 = tnum2 = 0;
    testing::internal::CaptureStderr();
    do_index(fp, xs, npat, pat, 0, c.field);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.sel;
    std::fclose(fp);
    EXPECT_EQ(tnum2, c.seen);
    EXPECT_EQ(tnum1, c.chosen);
  }
}

TEST(InputListing, HeaderOpenAtTheEndOfTheFile) {
  // With no final newline there is no blank line to end the header, and the end of the file has
  // its own message.
  std::string data = "X:5\nT:Five";
  FILE* fp = fmemopen(data.data(), data.size(), "r");
  testing::internal::CaptureStderr();
  do_index(fp, "", 0, {}, 0, S_TITLE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "+++ Header not closed in for tune 5\n");
  std::fclose(fp);
}

// With no M: line the meter shows as 4/4. The searched field comes before the title, and the
// rhythm column is narrower than the other two.
TEST(InputListing, ShowsTheSearchedField) {
  std::string data = "X:7\nT:A\nC:Trad\nR:reel\nS:Roche\nK:Am\n";
  struct Case { int field; const char* err; };
  const Case cases[] = {
      {S_COMPOSER, "  7    Am    4/4   Trad             A\n"},
      {S_RHYTHM, "  7    Am    4/4   reel      A\n"},
      {S_SOURCE, "  7    Am    4/4   Roche            A\n"},
  };
  for (const Case& c : cases) {
    FILE* fp = fmemopen(data.data(), data.size(), "r");
    testing::internal::CaptureStderr();
    do_index(fp, "", 0, {}, 0, c.field);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    std::fclose(fp);
  }
}
