// Pseudo-comments: one-line texts, text blocks, separators, vertical space and format lines, as
// the PostScript they leave in the page buffer and the input lines they consume.
#include "input/pseudo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/reader.h"
#include "input/tunes.h"
#include "main/options.h"
#include "main/run_state.h"
#include "output/headings.h"
#include "output/output_fixture.h"
#include "parse/symbols.h"

namespace {

// Inside a selected tune whose start is held back in the buffer.
class PseudoTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    within_block = within_tune = do_this_tune = 1;
    use_buffer = 1;
    nvoice = 0;
    ntxt = 0;
    linenum = 0;
    dfmt = cfmt;
  }
  void TearDown() override {
    within_block = within_tune = do_this_tune = 0;
    dstaffsep = 0;
    swidth = -1;
    OutputTest::TearDown();
  }

  // Handles the pseudo-comment first, whose input goes on with rest; returns the input line
  // that follows what the handler consumed ("" at the end).
  std::string run(const std::string& first, std::string rest = "") {
    rest += "NEXT\n";
    FILE* in = fmemopen(rest.data(), rest.size(), "r");
    std::string line = first;
    doPSComment(in, nullptr, line);
    std::string next;
    get_line(in, next);
    std::fclose(in);
    return next;
  }
};

TEST_F(PseudoTest, SeparatorsSpaceAndOneLineTexts) {
  struct Case {
    const char* line;
    const char* ps;
  };
  const Case cases[] = {
      {"%%sep", "0 -14.18 T\n207.5 292.5 sep0\n0 -14.18 T\n"},
      {"%%sep 1cm", "0 -28.35 T\n207.5 292.5 sep0\n0 -28.35 T\n"},
      {"%%sep 10 20 100", "0 -10.00 T\n200.0 300.0 sep0\n0 -20.00 T\n"},
      {"%%vskip 0", "0 -14.18 T\n"},
      {"%%vskip 2cm % and a comment", "0 -56.70 T\n"},
      {"%%text hello  (world) % not this",
       "12.0 0 F1 /LF {0 -13.2 rmoveto} bind def\n0 -13.20 T\n0 0 M (hello \\(world\\) ) rshow\n"
       "0 -4.80 T\n"},
      {"%%center A 50", "12.0 0 F1 /LF {0 -13.2 rmoveto} bind def\n0 -13.20 T\n"
                        "250.0 0 M (A 50) cshow\n0 -4.80 T\n"},
      {"%%text", "12.0 0 F1 "},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(run(c.line), "NEXT") << c.line;
    EXPECT_EQ(buffer_text(), c.ps) << c.line;
    EXPECT_GE(ln_num, 1) << c.line;  // each ends a unit
  }
}

TEST_F(PseudoTest, NothingIsWrittenWhereNoTuneIsTypeset) {
  struct Case {
    const char* first;
    const char* rest;
    int in_tune;
    int eps;
  };
  const Case cases[] = {
      {"%%text x", "", 1, 0},
      {"%%center x", "", 1, 0},
      {"%%sep", "", 1, 0},
      {"%%vskip 1cm", "", 1, 0},
      {"%%newpage", "", 1, 0},
      {"%%begintext", "some text\n%%endtext\n", 1, 0},
      {"%%begintext align", "X:2\nT:not a tune\n  endtext\n", 0, 1},  // consumed in EPS mode
      {"%%text x", "", 0, 1},
      {"%%sep", "", 0, 1},
      {"%%vskip", "", 0, 1},
      {"%%newpage", "", 0, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    do_this_tune = 0;
    within_block = c.in_tune;
    epsf = c.eps;
    EXPECT_EQ(run(c.first, c.rest), "NEXT") << c.first;
    EXPECT_EQ(nbuf, 0) << c.first;
    EXPECT_EQ(ln_num, 0) << c.first;
  }
  // an EPS file is one page of its own: no page break inside a tune either
  SetUp();
  epsf = 1;
  run("%%newpage");
  EXPECT_EQ(nbuf, 0);
  run("%%sep");
  EXPECT_NE(buffer_text().find("sep0"), std::string::npos);
}

TEST_F(PseudoTest, TextBlocks) {
  struct Case {
    const char* first;
    const char* rest;
    const char* ps;  // what follows the font call and the line feed's definition
  };
  const Case cases[] = {
      {"%%begintext", "A 50% rise\n%%two\n%%endtext\n",
       "0 -13.20 T\n0 0 M (A 50% rise ) rshow\n0 -13.20 T\n0 0 M (two ) rshow\n0 -4.80 T\n"},
      {"%%begintext obeylines % comment", "one\n   endtext  \n",
       "0 -13.20 T\n0 0 M (one ) rshow\n0 -4.80 T\n"},
      {"%%begintext align", "first par\nof two\n\nsecond\n%%endtext\n",
       "0 -13.20 T\n0 0 M mark\n(two)(of)(par)(first) 500.0 P2\n0 -4.80 T\n"
       "/LF {0 -13.2 rmoveto} bind def\n0 -13.20 T\n0 0 M mark\n(second) 500.0 P2\n0 -4.80 T\n"},
      {"%%begintext ragged", "words\n%%endtext\n",
       "0 -13.20 T\n0 0 M mark\n(words) 500.0 P1\n0 -4.80 T\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(run(c.first, c.rest), "NEXT") << c.first;
    EXPECT_EQ(buffer_text(), std::string("12.0 0 F1 /LF {0 -13.2 rmoveto} bind def\n") + c.ps)
        << c.first;
  }
  SetUp();
  EXPECT_EQ(run("%%begintext skip", "K:G\nabc\nendtext\n"), "NEXT");
  EXPECT_EQ(nbuf, 0);
  EXPECT_EQ(linenum, 4);  // the three lines of the block, and the next one
}

TEST_F(PseudoTest, LongTextBlockIsReadToItsEnd) {
  std::string block;
  for (int k = 0; k < 120; k++) block += "X:" + std::to_string(k) + "\n";
  epsf = 1;  // all of it stays in the buffer
  testing::internal::CaptureStderr();
  EXPECT_EQ(run("%%begintext", block + "%%endtext\n"), "NEXT");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "+++ Text block longer than 100 lines at line 101, read on to its endtext\n");
  EXPECT_EQ(count_of(buffer_text(), ") rshow\n"), 120);
}

using PseudoDeathTest = PseudoTest;

TEST_F(PseudoDeathTest, BadBlockArgumentAndEndOfFileInABlockAreFatal) {
  EXPECT_EXIT(run("%%begintext justify", "text\n%%endtext\n"), ::testing::ExitedWithCode(1),
              "^\n\\+\\+\\+ bad argument for begintext: justify\n$");
  do_this_tune = 0;  // also where nothing is typeset
  EXPECT_EXIT(
      {
        std::string text = "no end\n";
        FILE* in = fmemopen(text.data(), text.size(), "r");
        doTextBlock(in, nullptr, TB_SKIP);
      },
      ::testing::ExitedWithCode(1), "^\n\\+\\+\\+ EOF reached scanning text block\n$");
}

TEST_F(PseudoTest, FormatLinesInsideAndBetweenTunes) {
  run("%%staffwidth 10cm");
  EXPECT_FLOAT_EQ(cfmt.staffwidth, 283.5f);
  EXPECT_FLOAT_EQ(dfmt.staffwidth, 500);  // the rest of this tune only

  within_block = within_tune = do_this_tune = 0;
  run("%%staffwidth 12cm");
  EXPECT_FLOAT_EQ(dfmt.staffwidth, 340.2f);  // every later tune of the file
  EXPECT_FLOAT_EQ(cfmt.staffwidth, 340.2f);

  swidth = 400;  // the command line keeps precedence
  run("%%staffwidth 5cm");
  EXPECT_FLOAT_EQ(dfmt.staffwidth, 400);
}

TEST_F(PseudoTest, RelativeStaffSeparationIsAddedOnce) {
  dstaffsep = 10;
  cfmt.staffsep = dfmt.staffsep = 56;  // as the options left them at start-up
  cfmt.sysstaffsep = dfmt.sysstaffsep = 50;
  for (const char* l : {"%%MIDI program 1", "%%scale 0.8", "%%unknown"}) {
    run(l);
    within_block = 0;
    run(l);
    within_block = 1;
  }
  EXPECT_FLOAT_EQ(cfmt.staffsep, 56);
  EXPECT_FLOAT_EQ(dfmt.staffsep, 56);
  EXPECT_FLOAT_EQ(cfmt.sysstaffsep, 50);
  run("%%staffsep 60");
  EXPECT_FLOAT_EQ(cfmt.staffsep, 70);
  EXPECT_FLOAT_EQ(cfmt.sysstaffsep, 50);
  run("%%sysstaffsep 30");
  EXPECT_FLOAT_EQ(cfmt.sysstaffsep, 40);
  EXPECT_FLOAT_EQ(cfmt.staffsep, 70);
}

}  // namespace
