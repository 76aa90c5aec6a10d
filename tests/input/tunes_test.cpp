/*
 * Runs whole ABC texts through read_line and doLine and checks what carries over from tune to tune
 * and what is reported for tunes left open. The reader and the tune loop share global state, so
 * header_lengths resets it before each text.
 */
#include "input/tunes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input/fields.h"
#include "format/format.h"
#include "input/reader.h"
#include "main/setup.h"
#include "parse/meter.h"

namespace {

// Runs the tune loop over an ABC text as doFile does, and gives the default note length in
// force at the end of each tune header.
std::vector<int> header_lengths(std::string abc) {
  // The stream reads from abc itself, so the by-value copy must live until fclose.
  FILE* in = fmemopen(abc.data(), abc.size(), "r");
  FILE* out = std::tmpfile();
  // A static initializer runs once per process, so later calls do not allocate the tables again.
  static const bool tables = (alloc_structs(), true);
  (void)tables;
  set_standard_format(dfmt);
  nfontnames = 0;
  make_font_list(dfmt);
  std::vector<int> lens;
  do_this_tune = within_block = within_tune = linenum = numtitle = 0;
  reset_info(default_info);
  default_info.len.clear();
  info = default_info;
  std::string line;
  // The end-of-file line also goes through doLine before the loop stops, which lets it deal with a
  // tune still open.
  for (int type = read_line(in, 0, line);; type = read_line(in, do_this_tune, line)) {
    const int was_in_body = within_tune;
    doLine(out, type, "", 0, {}, 0, 1);
    // Only the K: line that switches from header to body counts; a key change within the body adds
    // no entry.
    if (type == KEY && !was_in_body && within_tune) lens.push_back(default_meter.dlen);
    if (type == E_O_F) break;
  }
  std::fclose(in);
  std::fclose(out);
  return lens;
}

}  // namespace

// Lengths are in units of 1/192 of a whole note. With no L: field a meter below 3/4 gives
// sixteenths (2/4: 12), others eighths (6/8: 24). Fields above the first X: hold for later tunes,
// fields inside a tune end with it.
TEST(InputTunes, EachTuneTakesItsDefaultLengthFromItsOwnFields) {
  struct Case { const char* abc; std::vector<int> dlen; };
  const Case cases[] = {
      {"X:1\nM:6/8\nK:G\nGAB|\n\nX:2\nM:2/4\nK:G\nGA|\n", {24, 12}},
      {"X:1\nM:2/4\nK:G\nGA|\n\nX:2\nM:6/8\nK:G\nGAB|\n", {12, 24}},
      {"X:1\nL:1/16\nM:6/8\nK:G\nGAB|\n\nX:2\nM:6/8\nK:G\nGAB|\n", {12, 24}},
      {"L:1/4\n\nX:1\nM:2/4\nK:G\nG|\n\nX:2\nM:6/8\nK:G\nG|\n", {48, 48}},
      {"M:2/4\n\nX:1\nK:G\nG|\n\nX:2\nM:C\nK:G\nG|\n\nX:3\nK:G\nG|\n", {12, 24, 12}},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(header_lengths(c.abc), c.dlen) << c.abc;
    testing::internal::GetCapturedStderr();
  }
}

TEST(InputTunes, UnclosedTunesAreReported) {
  struct Case { const char* abc; const char* err; int tunes; };
  const Case cases[] = {
      {"X:1\nM:6/8\nK:G\nGAB|\nX:2\nM:2/4\nK:G\nGA|\n", "\n+++ Last tune not closed properly\n", 2},
      {"X:1\nT:x\n\nX:2\nK:G\nGA|\n", "\n+++ Header not closed in tune 1\n", 1},
      {"X:7\nT:x", "\n+++ Header not closed in tune 7\n", 0},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const std::vector<int> lens = header_lengths(c.abc);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.abc;
    EXPECT_EQ(static_cast<int>(lens.size()), c.tunes) << c.abc;
    EXPECT_EQ(within_block, 0);
  }
}
