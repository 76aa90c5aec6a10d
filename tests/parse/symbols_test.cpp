/*
 * Checks the symbol helpers: the names given to type and clef codes, the test for note letters,
 * the layout of error reports, and how a voice's symbol list grows. The report tests go through
 * one helper that sets the globals the report is built from and returns the captured text. The
 * list tests use the fixture, whose setup leaves the first voice empty with room for 400 symbols.
 */
#include <gtest/gtest.h>

#include <string>

#include "parse_fixture.h"
#include "support/text.h"

namespace {

// The report syntax() writes for an error at index pos of line, on input line 7.
std::string report(const std::string& line, int pos, int verbosity = 0) {
  verbose = verbosity;
  linenum = 7;
  // The reported column is counted from p0, so p0 and the error pointer must point into the same
  // buffer: index 3 is shown as column 4.
  p0 = line.c_str();
  testing::internal::CaptureStderr();
  syntax("Bad thing", line.c_str() + pos);
  return testing::internal::GetCapturedStderr();
}

}  // namespace

TEST(SymName, NamesEveryCode) {
  struct Case { int n; const char* name; };
  // Codes without a name at 0, 11 and 16 come back as the number in brackets, while -1 and 17,
  // just past the ends, give UNKNOWN.
  const Case cases[] = {{-1, "UNKNOWN"}, {17, "UNKNOWN"}, {0, "[0]"},       {1, "INVISIBLE"},
                        {2, "NOTE"},     {3, "REST"},     {4, "BAR"},       {5, "CLEF"},
                        {6, "TIMESIG"},  {7, "KEYSIG"},   {8, "ACHORD"},    {9, "KEYSGN"},
                        {10, "ANNOT"},   {11, "[11]"},    {16, "[16]"}};
  for (const Case& c : cases) EXPECT_STREQ(SymName(c.n), c.name) << c.n;
}

TEST(SymClef, FirstEntryOfTheClefTable) {
  struct Case { int code; const char* name; };
  const Case cases[] = {{0, "TREBLE"},  {10, "TREBLE"},   {11, "TREBLE-8"}, {12, "TREBLE+8"},
                        {13, "TENOR"},  {20, "ALTO"},     {22, "ALTO+8"},   {30, "BASS"},
                        {31, "BASS-8"}, {90, "NOCLEF"},   {92, "NOCLEF+8"}, {14, ""},
                        {-1, ""}};
  for (const Case& c : cases) EXPECT_STREQ(SymClef(c.code), c.name) << c.code;
}

TEST(IsNote, LettersAndAccidentalsOnly) {
  for (char c : std::string("CDEFGABcdefgab^=_")) EXPECT_EQ(isnote(c), 1) << c;
  for (char c : std::string(" zZxHh|[(-0")) EXPECT_EQ(isnote(c), 0) << c;
  EXPECT_EQ(isnote(0), 0);
}

TEST(Syntax, ShortLineShownWholeWithCaret) {
  EXPECT_EQ(report("abc|def", 3), "\n+++ Bad thing in line 7.4 \n   7 abc|def\n        ^\n");
}

TEST(Syntax, NoEmptyLineAboveVerbosityTwo) {
  EXPECT_EQ(report("ab", 0, 3), "+++ Bad thing in line 7.1 \n   7 ab\n     ^\n");
}

TEST(Syntax, LongLineEarlyErrorShowsTheStart) {
  const std::string line(100, 'a');
  // The caret stands after 25 blanks: 5 for the "   7 " prefix and 20 for the error index.
  EXPECT_EQ(report(line, 20), "\n+++ Bad thing in line 7.21 \n   7 " + std::string(65, 'a') +
                                  "...\n" + std::string(25, ' ') + "^\n");
}

TEST(Syntax, LongLineLateErrorShowsExcerptAroundIt) {
  std::string line;
  for (int i = 0; i < 200; i++) line += static_cast<char>('0' + i % 10);
  const std::string out = report(line, 79);
  // The excerpt starts 10 characters before the error, at 79 - 10 = 69; the caret's 18 blanks are
  // the 5 of the prefix, 3 dots and those 10.
  EXPECT_EQ(out, "\n+++ Bad thing in line 7.80 \n   7 ..." + line.substr(69, 65) + "...\n" +
                     std::string(18, ' ') + "^\n");
}

TEST(Syntax, ExcerptRunsToTheEndOfALineOf120) {
  const std::string line(120, 'x');
  const std::string out = report(line, 79);
  // From index 69 only 51 characters remain, fewer than the 65 of a cut excerpt, so no dots
  // follow.
  EXPECT_EQ(out, "\n+++ Bad thing in line 7.80 \n   7 ..." + line.substr(69) + "\n" +
                     std::string(18, ' ') + "^\n");
}

TEST(Syntax, NoCaretBeyondColumn200) {
  const std::string line(300, 'y');
  const std::string out = report(line, 250);
  EXPECT_EQ(out, "\n+++ Bad thing in line 7.251 \n   7 ..." + line.substr(240, 60) + "\n");
}

TEST(Syntax, ErrorAtTheEndOfTheLine) {
  EXPECT_EQ(report("ab", 2), "\n+++ Bad thing in line 7.3 \n   7 ab\n       ^\n");
}

using AddSym = ParseTest;

TEST_F(AddSym, FreshSymbolOwnsItsKeyRecord) {
  SYMBOL& old = symv[0][0];
  old.type = NOTE;
  old.len = 99;
  old.ach = "G";
  ASSERT_EQ(TextInit(&old.ann), 1);
  TextAppend(old.ann, "fine");
  old.ksig = newKsig("test");
  ASSERT_NE(old.ksig, nullptr);
  old.ksig->data.accs = 3;
  old.ksig->data.sf = 3;
  old.ksig->shup = 2;
  // The voice still counts no symbols, so this call reuses slot 0, filled by hand above.
  const int k = add_sym(BAR);
  ASSERT_EQ(k, 0);
  const SYMBOL& s = S(0);
  EXPECT_EQ(s.type, BAR);
  EXPECT_EQ(s.len, 0);
  EXPECT_EQ(s.ach, "");
  EXPECT_EQ(s.ann, nullptr);
  EXPECT_EQ(s.p, -1);
  EXPECT_FLOAT_EQ(s.ylo, 12.0f);
  EXPECT_FLOAT_EQ(s.yhi, 12.0f);
  ASSERT_NE(s.ksig, nullptr);
  // the key record is as fresh as a new one, whatever the slot's earlier symbol held
  EXPECT_EQ(s.ksig->data.accs, 0);
  EXPECT_EQ(s.ksig->data.sf, 0);
  EXPECT_EQ(s.ksig->shup, 0);
  EXPECT_EQ(count(), 1);
  EXPECT_NE(add_sym(NOTE), k);
  EXPECT_NE(S(1).ksig, S(0).ksig);
}

TEST_F(AddSym, FullListStopsTheProgram) {
  // The loop makes 401 calls for 400 slots, so the last one must exit; the exit happens in a child
  // process and the other tests still run.
  EXPECT_EXIT(
      {
        for (int i = 0; i <= maxSyms; i++) add_sym(NOTE);
      },
      testing::ExitedWithCode(1), "\n\\+\\+\\+ Too many symbols; increase maxSyms, now 400\n");
}
