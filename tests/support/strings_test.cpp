/*
 * Checks the text, number, line-reading and file-name helpers and the random generator, largely
 * through tables of inputs and expected results. The cases concentrate on the edges: empty input,
 * tabs as opposed to blanks, values too large for an int, lines longer than the buffer, and dots
 * in directory names. Helpers that fill an argument or move a position are checked for what they
 * leave there on failure too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/harness.h"
#include "support/filenames.h"
#include "support/random.h"
#include "support/strings.h"

// The generator is never reseeded: this must be the only test of its program that draws.
TEST(Random, FixedSequenceFromProgramStart) {
  EXPECT_FLOAT_EQ(ranf(0, 1), 55194.0f / 259200);
  EXPECT_FLOAT_EQ(ranf(0, 1), 222647.0f / 259200);
  EXPECT_FLOAT_EQ(ranf(0, 1), 217960.0f / 259200);
  // The lower bound can occur and the upper cannot.
  const float r = ranf(-0.1f, 0.1f);
  EXPECT_GE(r, -0.1f);
  EXPECT_LT(r, 0.1f);
}

// Blanks and newlines go from both ends, but a tab stays and shields what follows it. Inner blanks
// are kept.
TEST(Strings, Strip) {
  struct Case { const char* src; const char* dst; };
  const Case cases[] = {
      {"  \n", ""}, {"\tA ", "\tA"}, {" \n Tune title \n", "Tune title"}, {"", ""},
      {"a  b", "a  b"},
  };
  for (const Case& c : cases) EXPECT_EQ(strip(c.src), c.dst) << "<" << c.src << ">";
}

// Counting stops at 51, so sixty words give 51. Tabs and newlines do not separate: "x\ny z" has
// two words.
TEST(Strings, WordsAreSeparatedByBlanksOnly) {
  std::string sixty;
  for (int i = 0; i < 60; i++) sixty += "w" + std::to_string(i) + " ";
  struct Case { std::string s; int n; };
  const Case cases[] = {
      {sixty, 51}, {"a\tb", 1}, {"", 0}, {"   ", 0}, {" one  two ", 2}, {"x\ny z", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(nwords(c.s), c.n) << c.s;
}

TEST(Strings, GetWord) {
  std::string sixty;
  for (int i = 0; i < 60; i++) sixty += "w" + std::to_string(i) + " ";
  struct Case { int iw; std::string s; int ok; const char* word; };
  const Case cases[] = {
      {0, " first second", 1, "first"}, {1, " first  second ", 1, "second"},
      {2, "first second", 0, ""},       {-1, "first", 0, ""},
      {50, sixty, 1, "w50"},            {51, sixty, 0, ""},
  };
  for (const Case& c : cases) {
    // The junk must be gone even when no such word exists, since the result is then empty. Indexes
    // start at 0 and end at 50, in step with the limit of nwords.
    std::string w = "junk";
    EXPECT_EQ(getword(c.iw, c.s, w), c.ok) << c.iw << " " << c.s;
    EXPECT_EQ(w, c.word) << c.iw << " " << c.s;
  }
}

// The text must be a beginning of the full word and have at least nchar characters. The complete
// word passes even if nchar is larger, as "fill" with 8 shows.
TEST(Strings, Abbreviations) {
  struct Case { const char* s; const char* ab; int nchar; int ok; };
  const Case cases[] = {
      {"shrink", "shrink", 2, 1}, {"shrinks", "shrink", 2, 0}, {"s", "shrink", 2, 0},
      {"sh", "shrink", 2, 1},     {"st", "stretch", 2, 1},     {"sp", "stretch", 2, 0},
      {"", "fill", 2, 0},         {"fill", "fill", 8, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(abbrev(c.s, c.ab, c.nchar), c.ok) << c.s << " " << c.ab;
}

TEST(Strings, BlankTextsAndCapitals) {
  EXPECT_EQ(isblankstr(""), 1);
  EXPECT_EQ(isblankstr("   "), 1);
  EXPECT_EQ(isblankstr(" \t "), 0);
  EXPECT_EQ(isblankstr(" x"), 0);
  std::string s = "The Kesh jig, 6/8 \xe9";
  cap_str(s);
  // The byte above ASCII passes through unchanged.
  EXPECT_EQ(s, "THE KESH JIG, 6/8 \xe9");
}

// The position moves past the whole run even when the value is held at the cap: "123456" with cap
// 100 gives 100 and position 6. Without a digit at the start the result is -1 and the position
// stays.
TEST(Strings, DigitRunsAreReadWhole) {
  struct Case { const char* s; size_t from; int cap; int value; size_t after; };
  const Case cases[] = {
      {"6/8", 0, 99, 6, 1},          {"x12y", 1, 99, 12, 3},       {"abc", 0, 99, -1, 0},
      {"", 0, 99, -1, 0},            {" 3", 0, 99, -1, 0},         {"-3", 0, 99, -1, 0},
      {"123456", 0, 100, 100, 6},    {"0099", 0, 100, 99, 4},      {"3", 1, 99, -1, 1},
      {"99999999999999999999", 0, 2147483647, 2147483647, 20},
  };
  for (const Case& c : cases) {
    size_t i = c.from;
    EXPECT_EQ(read_digits(c.s, i, c.cap), c.value) << c.s;
    EXPECT_EQ(i, c.after) << c.s;
  }
}

// The end pointer tells a missing number from a zero: "x3" gives 0 with nothing used. For "  -7
// file" the blanks and the sign count, so four characters are used.
TEST(Strings, IntegersAreHeldWithinAnInt) {
  struct Case { const char* s; int value; size_t used; };
  const Case cases[] = {
      {"42", 42, 2},          {"  -7 file", -7, 4},         {"+3x", 3, 2},
      {"x3", 0, 0},           {"", 0, 0},                   {"-", 0, 0},
      {"99999999999", 2147483647, 11},                      {"-99999999999999999999", -2147483647 - 1, 21},
  };
  for (const Case& c : cases) {
    const char* end = nullptr;
    EXPECT_EQ(clamped_int(c.s, &end), c.value) << c.s;
    EXPECT_EQ(static_cast<size_t>(end - c.s), c.used) << c.s;
  }
  EXPECT_EQ(clamped_int("12"), 12);
}

TEST(Strings, GetlineRemovesTrailingWhiteSpaceAndReadsLongLinesInPieces) {
  FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  std::fputs("X:1 \t\r\n\nabcdefghij\nlast", fp);
  std::rewind(fp);
  std::string buf;
  // "X:1 " fills the four characters; the rest of that line, "\t\r\n", comes next.
  const char* expected[] = {"X:1", "", "", "abcd", "efgh", "ij", "last"};
  // A size of 5 leaves room for four characters and the terminator. The first empty result is the
  // rest of line one, the second is the blank line itself.
  for (const char* e : expected) {
    ASSERT_TRUE(getline(buf, 5, fp));
    EXPECT_EQ(buf, e);
  }
  EXPECT_FALSE(getline(buf, 5, fp));
  EXPECT_EQ(buf, "last");  // left as it was at end of input
  std::fclose(fp);
  // Buffers of any size: a line of 5000 characters comes whole through a buffer of 6000; one of
  // 4001 takes its first 4000.
  const std::string wide(5000, 'w');
  for (const int len : {6000, 4001}) {
    fp = std::tmpfile();
    ASSERT_NE(fp, nullptr);
    std::fputs((wide + "\n").c_str(), fp);
    std::rewind(fp);
    ASSERT_TRUE(getline(buf, len, fp));
    EXPECT_EQ(buf.size(), std::min<size_t>(wide.size(), static_cast<size_t>(len) - 1));
    std::fclose(fp);
  }
}

// The extension starts at the first dot after the last slash, so forcing ps on "a.b.c" gives
// "a.ps". Without force an existing one stays, but a bare final dot counts as none.
TEST(FileNames, SetExtension) {
  struct Case { const char* fid; const char* ext; int force; const char* result; };
  const Case cases[] = {
      {"tune", "abc", 0, "tune.abc"},       {"tune.txt", "abc", 0, "tune.txt"},
      {"tune.txt", "ps", 1, "tune.ps"},     {"a.b.c", "ps", 1, "a.ps"},
      {"dir.d/tune", "ps", 1, "dir.d/tune.ps"}, {"tune.", "abc", 0, "tune.abc"},
      {"tune.ps", "", 1, "tune"},           {"dir.d/tune", "abc", 0, "dir.d/tune.abc"},
      {"", "ps", 1, ".ps"},
  };
  for (const Case& c : cases) EXPECT_EQ(strext(c.fid, c.ext, c.force), c.result) << c.fid;
}

// Unlike strext, these two ignore slashes: cutext cuts at the first dot anywhere, getext returns
// what follows the last one.
TEST(FileNames, CutAndGetExtension) {
  EXPECT_EQ(cutext("tune.abc"), "tune");
  EXPECT_EQ(cutext("dir.d/tune.abc"), "dir");
  EXPECT_EQ(cutext("tune"), "tune");
  EXPECT_EQ(getext("dir.d/tune"), "d/tune");
  EXPECT_EQ(getext("tune"), "");
  EXPECT_EQ(getext("a.b.eps"), "eps");
}

TEST(FileNames, BaseNameIsTheLastComponent) {
  EXPECT_EQ(base_name("tunes/jigs.abc"), "jigs.abc");
  EXPECT_EQ(base_name("/a/b.d/c"), "c");
  EXPECT_EQ(base_name("jigs.abc"), "jigs.abc");
  EXPECT_EQ(base_name("tunes/"), "");
  EXPECT_EQ(base_name(""), "");
}

TEST(FileNames, FileSize) {
  ScratchDir dir;
  write_file(dir.file("five"), "12345");
  EXPECT_EQ(get_file_size(dir.file("five")), 5);
  const std::string missing = dir.file("missing");
  testing::internal::CaptureStderr();
  // The report names the file and line of the caller, so this must stay directly above the call.
  const int line = __LINE__ + 1;
  EXPECT_EQ(get_file_size(missing), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "strings_test.cpp/" + std::to_string(line) + ": Unsuccessful call to stat for file \"" +
                missing + "\"\n");
}
