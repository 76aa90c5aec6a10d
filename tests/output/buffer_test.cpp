// The page buffer: appending, skips, line marks, held-back tune starts and page breaks.
#include <gtest/gtest.h>

#include <string>

#include "output/fonts.h"
#include "output_fixture.h"

namespace {

using BufferTest = OutputTest;
using BufferDeathTest = OutputTest;

/// One unbreakable unit of height h: a line of text and the skip below it.
void add_unit(FILE* fp, float h, const char* label) {
  a2b("0 0 M (%s) show\n", label);
  bskip(h);
  buffer_eob(fp);
}

TEST_F(BufferTest, SkipsBelowAHundredthOfAPointAreIgnored) {
  bskip(0.005f);
  EXPECT_EQ(nbuf, 0);
  EXPECT_EQ(bposy, 0.0f);
  bskip(0.02f);
  EXPECT_EQ(buffer_text(), "0 -0.02 T\n");
  EXPECT_FLOAT_EQ(bposy, -0.02f);
  bskip(-10);
  EXPECT_EQ(buffer_text(), "0 -0.02 T\n0 10.00 T\n");
}

TEST_F(BufferTest, ASkipCanGoInBeforeWhatIsWrittenAlready) {
  use_buffer = 1;  // the tune is held back
  posy = 770;
  a2b("head\n");
  buffer_eob(nullptr);  // a unit that ends before the skip
  a2b("staff\n");
  const int at = nbuf;
  a2b("notes\n");
  bskip(2);
  buffer_eob(nullptr);  // one that ends after it
  bskip_at(at, 10);
  EXPECT_EQ(buffer_text(), "head\nstaff\n0 -10.00 T\nnotes\n0 -2.00 T\n");
  EXPECT_FLOAT_EQ(bposy, -12);
  ASSERT_EQ(ln_num, 2);
  EXPECT_EQ(ln_buf[0], 5);
  EXPECT_FLOAT_EQ(ln_pos[0], 0);
  EXPECT_EQ(ln_buf[1], nbuf);
  EXPECT_FLOAT_EQ(ln_pos[1], -12);
  bskip_at(0, 0.005f);  // too small, as for bskip
  EXPECT_FLOAT_EQ(bposy, -12);
}

TEST_F(BufferTest, ClearBufferEmptiesTextPositionAndMarks) {
  a2b("%d %s\n", 12, "x");
  bskip(5);
  use_buffer = 1;
  buffer_eob(nullptr);
  EXPECT_EQ(ln_num, 1);
  buffer_reach(-30, 520);
  EXPECT_EQ(bleft, -30);
  EXPECT_EQ(bright, 520);
  buffer_reach(10, 20);  // within: no change
  EXPECT_EQ(bleft, -30);
  EXPECT_EQ(bright, 520);
  clear_buffer();
  EXPECT_EQ(nbuf, 0);
  EXPECT_EQ(bposy, 0.0f);
  EXPECT_EQ(ln_num, 0);
  EXPECT_EQ(bleft, 0);
  EXPECT_EQ(bright, 0);
}

TEST_F(BufferTest, InitPdimsOnlyWhenNoPageIsOpen) {
  posx = posy = 0;
  init_pdims();
  EXPECT_FLOAT_EQ(posx, 40);
  EXPECT_FLOAT_EQ(posy, 770);
  posy = 100;
  in_page = 1;
  init_pdims();
  EXPECT_FLOAT_EQ(posy, 100);
  in_page = 0;
}

TEST_F(BufferDeathTest, FullBufferIsFatalWithItsReport) {
  const std::string chunk(1000, 'x');
  EXPECT_EXIT(
      {
        for (int i = 0; i < 41; i++) a2b("%s", chunk.c_str());
      },
      ::testing::ExitedWithCode(1), "^\\+\\+\\+ a2b: buffer full, BUFFSZ=40000\n$");
}

TEST_F(BufferTest, BufferTakesExactlyBuffszCharacters) {
  const std::string chunk(BUFFSZ - 1, 'x');
  a2b("%s", chunk.c_str());
  a2b("y");
  EXPECT_EQ(nbuf, BUFFSZ);
  EXPECT_EQ(buf[BUFFSZ - 1], 'y');
}

TEST_F(BufferTest, RunningOutOfLineMarksWritesTheBufferEarly) {
  const std::string path = open_scratch_output();
  use_buffer = 1;
  testing::internal::CaptureStderr();
  for (int i = 0; i <= BUFFLN; i++) add_unit(fout, 1, strfmt("u%d", i).c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "+++ possibly bad page breaks, BUFFLN exceeded at line 100\n");
  EXPECT_EQ(use_buffer, 0);
  EXPECT_EQ(ln_num, 0);  // the last unit went out at once
  close_output_file();
  const std::string ps = read_file(path);
  EXPECT_NE(ps.find("(u0) show"), std::string::npos);
  EXPECT_NE(ps.find("(u100) show"), std::string::npos);
  expect_gs_ok(path);
}

TEST_F(BufferTest, EpsTunesKeepEveryUnitWhenTheMarksRunOut) {
  use_buffer = 1;
  epsf = 1;  // keeps everything buffered
  for (int i = 0; i <= BUFFLN; i++) add_unit(nullptr, 1, strfmt("u%d", i).c_str());
  EXPECT_EQ(ln_num, BUFFLN);
  EXPECT_EQ(ln_buf[BUFFLN - 1], nbuf);
  EXPECT_FLOAT_EQ(bposy, -(BUFFLN + 1));
}

TEST_F(BufferTest, UnitsThatCrossTheBottomMarginStartANewPage) {
  const std::string path = open_scratch_output();
  tunenum = 1;
  // 770 pt from the top of the text area to the page origin, 30 of them bottom margin: three
  // units of 300 pt fit two to a page.
  for (const char* label : {"one", "two", "three"}) add_unit(fout, 300, label);
  EXPECT_EQ(pagenum, 2);
  EXPECT_FLOAT_EQ(posy, 470);
  close_output_file();
  const std::string ps = read_file(path);
  const size_t page2 = ps.find("%%Page: 2 2");
  ASSERT_NE(page2, std::string::npos);
  EXPECT_LT(ps.find("(two) show"), page2);
  EXPECT_GT(ps.find("(three) show"), page2);
  EXPECT_TRUE(gs_check(path).ok) << gs_check(path).log;
}

TEST_F(BufferTest, PageBreakWritesThePageTopText) {
  const std::string path = open_scratch_output();
  page_init = "12.0 0 F1 ";
  tunenum = 1;
  add_unit(fout, 500, "one");
  add_unit(fout, 500, "two");
  close_output_file();
  const std::string ps = read_file(path);
  EXPECT_EQ(count_of(ps, "12.0 0 F1 \n"), 1);
  EXPECT_LT(ps.find("%%Page: 2 2"), ps.find("12.0 0 F1 \n"));
  expect_gs_ok(path);
}

TEST_F(BufferTest, HeldBackTuneMovesToANewPageAsAWhole) {
  const std::string path = open_scratch_output();
  tunenum = 1;
  add_unit(fout, 600, "first tune");
  ASSERT_FLOAT_EQ(posy, 170);
  // The second tune's heading (50 pt) would fit, its first system (200 pt) not: both go to
  // page 2 together.
  tunenum = 2;
  use_buffer = 1;
  add_unit(fout, 50, "heading");
  EXPECT_EQ(nbuf, static_cast<int>(std::string("0 0 M (heading) show\n0 -50.00 T\n").size()));
  EXPECT_EQ(pagenum, 1);
  add_unit(fout, 200, "system");
  EXPECT_EQ(use_buffer, 0);
  EXPECT_EQ(nbuf, 0);
  EXPECT_EQ(pagenum, 2);
  EXPECT_FLOAT_EQ(posy, 520);
  close_output_file();
  const std::string ps = read_file(path);
  EXPECT_GT(ps.find("(heading) show"), ps.find("%%Page: 2 2"));
  EXPECT_EQ(count_of(ps, "%%Page:"), 2);
  EXPECT_TRUE(gs_check(path).ok);
}

TEST_F(BufferTest, TuneThatFitsStaysBufferedUntilItEnds) {
  const std::string path = open_scratch_output();
  tunenum = 1;
  use_buffer = 1;
  add_unit(fout, 100, "a");
  add_unit(fout, 100, "b");
  EXPECT_EQ(use_buffer, 1);
  EXPECT_EQ(ln_num, 2);
  EXPECT_EQ(pagenum, 0);  // nothing written yet, so no page begun
  write_buffer(fout);
  EXPECT_EQ(pagenum, 1);
  EXPECT_FLOAT_EQ(posy, 570);
  close_output_file();
  expect_gs_ok(path);
}

TEST_F(BufferTest, APageOpenedForTheBufferIsFilledFromItsTop) {
  const std::string path = open_scratch_output();
  tunenum = 1;
  posy = 100;  // left over from the last page of an output closed before
  add_unit(fout, 200, "unit");
  EXPECT_EQ(pagenum, 1);
  EXPECT_FLOAT_EQ(posy, 570);
  close_output_file();
  EXPECT_EQ(count_of(read_file(path), "%%Page:"), 1);
}

TEST_F(BufferTest, FirstTuneOfAnOutputNeverGetsABreakBeforeIt) {
  const std::string path = open_scratch_output();
  tunenum = 1;
  use_buffer = 1;
  add_unit(fout, 500, "a");
  add_unit(fout, 500, "b");  // released here: no break before the tune, one between its units
  close_output_file();
  const std::string ps = read_file(path);
  EXPECT_EQ(count_of(ps, "%%Page:"), 2);
  EXPECT_LT(ps.find("(a) show"), ps.find("%%Page: 2 2"));
  expect_gs_ok(path);
}

TEST_F(BufferTest, OnePerPageStartsEveryLaterTuneOnANewPage) {
  const std::string path = open_scratch_output();
  cfmt.oneperpage = 1;
  for (int t = 1; t <= 3; t++) {
    tunenum = t;
    use_buffer = 1;
    add_unit(fout, 20, "tune");
    EXPECT_EQ(pagenum, t);
    write_buffer(fout);
  }
  close_output_file();
  EXPECT_EQ(count_of(read_file(path), "%%Page:"), 3);
  expect_gs_ok(path);
}

TEST_F(BufferTest, UnitTallerThanAPageLeavesNoBlankPage) {
  const std::string path = open_scratch_output();
  tunenum = 1;
  add_unit(fout, 100, "short");
  add_unit(fout, 1000, "giant");  // after a break, runs off the bottom of page 2
  add_unit(fout, 10, "after");
  close_output_file();
  const std::string ps = read_file(path);
  EXPECT_EQ(pagenum, 3);
  const size_t p2 = ps.find("%%Page: 2 2"), p3 = ps.find("%%Page: 3 3");
  EXPECT_GT(ps.find("(giant) show"), p2);
  EXPECT_LT(ps.find("(giant) show"), p3);
  EXPECT_GT(ps.find("(after) show"), p3);
  expect_gs_ok(path);
}

TEST_F(BufferTest, UnitTallerThanAPageOnAnEmptyPageStaysThere) {
  const std::string path = open_scratch_output();
  tunenum = 1;
  add_unit(fout, 1000, "giant");  // first on its page: no page break before it
  EXPECT_EQ(pagenum, 1);
  tunenum = 2;                    // the next tune, held back, moves to a new page once
  use_buffer = 1;
  add_unit(fout, 1000, "next giant");
  EXPECT_EQ(pagenum, 2);
  EXPECT_EQ(use_buffer, 0);
  close_output_file();
  const std::string ps = read_file(path);
  EXPECT_EQ(count_of(ps, "%%Page:"), 2);
  EXPECT_LT(ps.find("(giant) show"), ps.find("%%Page: 2 2"));
  EXPECT_GT(ps.find("(next giant) show"), ps.find("%%Page: 2 2"));
  expect_gs_ok(path);
}

TEST_F(BufferTest, NoPageBreaksInEpsfMode) {
  const std::string path = dir.file("t.eps");
  FILE* fp = std::fopen(path.c_str(), "w");
  ASSERT_NE(fp, nullptr);
  epsf = 1;
  tunenum = 1;
  use_buffer = 1;
  for (int i = 0; i < 5; i++) add_unit(fp, 300, "unit");
  EXPECT_EQ(ln_num, 5);  // the whole tune stays buffered
  init_ps(fp, "t", 1, 35, 0, 545, 770);
  init_epsf(fp);
  write_buffer(fp);
  close_epsf(fp);
  std::fclose(fp);
  const std::string ps = read_file(path);
  EXPECT_EQ(count_of(ps, "(unit) show"), 5);
  EXPECT_EQ(count_of(ps, "showpage"), 1);
  EXPECT_EQ(ps.find("%%Page:"), std::string::npos);
  EXPECT_EQ(pagenum, 0);
  expect_gs_ok(path);
}

TEST_F(BufferTest, CheckBufferWritesEarlyWithAWarning) {
  const std::string path = open_scratch_output();
  tunenum = 1;
  use_buffer = 1;
  add_unit(fout, 10, "a");
  const std::string big = "%" + std::string(BUFFSZ - 2002, 'x') + "\n";  // a long comment
  a2b("%s", big.c_str());
  testing::internal::CaptureStderr();
  check_buffer(fout, 3000);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "+++ possibly bad page breaks, BUFFSZ exceeded at line 1\n");
  EXPECT_EQ(nbuf, 0);
  EXPECT_EQ(use_buffer, 0);
  a2b("%s", big.c_str());
  testing::internal::CaptureStderr();
  check_buffer(fout, 1000);  // still room
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(nbuf, BUFFSZ - 2000);
  clear_buffer();
  close_output_file();
  expect_gs_ok(path);
}

TEST_F(BufferTest, CheckBufferKeepsAnEpsTuneWhole) {
  // the tune's own file is written only at its end: nothing may be written early or dropped
  epsf = 1;
  use_buffer = 1;
  a2b("%s", std::string(BUFFSZ - 2000, 'x').c_str());
  testing::internal::CaptureStderr();
  check_buffer(nullptr, 3000);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(nbuf, BUFFSZ - 2000);
  EXPECT_EQ(use_buffer, 1);
  clear_buffer();
}

TEST_F(BufferTest, MaterialWithoutAnOutputIsDropped) {
  epsf = 1;
  a2b("0 0 M (text) show\n");
  write_buffer(nullptr);
  EXPECT_EQ(nbuf, 0);
  EXPECT_EQ(writenum, 0);
}

}  // namespace
