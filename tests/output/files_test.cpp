// The output files: document header and setup, pages, trailer and closing report, EPS frames,
// EPS names made from titles, and the index file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "draw/library.h"
#include "input/fields.h"
#include "input/tunes.h"
#include "output/fonts.h"
#include "output/headings.h"
#include "output_fixture.h"

namespace {

using FilesTest = OutputTest;
using FilesDeathTest = OutputTest;

// The creation date stands here as DATE, because the real one changes from run to run. A file's
// text therefore has to go through without_date before it is compared with anything built from
// this constant.
const char* const HEADER_COMMENTS =
    "%%Creator: notaset qz.1.0a.exp\n"
    "%%CreationDate: DATE\n"
    "%%LanguageLevel: 2\n"
    "%%EndComments\n\n";

/// What a writer of the library puts into a file, for comparing whole headers.
template <typename Writer>
std::string written_by(Writer w) {
  ScratchDir d;
  FILE* fp = std::fopen(d.file("part").c_str(), "w");
  w(fp);
  // The file must be closed before it is read back: until then part of the text may still sit in
  // the stdio buffer.
  std::fclose(fp);
  return read_file(d.file("part"));
}

/// The setup section that init_ps writes for the current font list.
std::string expected_setup() {
  // Built anew at each call from the font list as it is at that moment, so it matches a file only
  // if the list has not changed since init_ps ran.
  return "%%BeginSetup\n" + written_by([](FILE* fp) {
           define_text_encoding(fp);
           // The position in fontnames is the number of the font's procedure, so the order of the
           // list is part of the output: entry 3 becomes F3.
           for (int i = 0; i < nfontnames; i++) define_font(fp, fontnames[i], i);
           define_symbols(fp);
         }) +
         "\n0 setlinecap 0 setlinejoin 0.8 setlinewidth\n"
         "\n/T {translate} bind def\n/M {moveto} bind def\n"
         "%%EndSetup\n";
}

// Compares a whole two-page document, so a change of even one blank line in the header, setup or
// page frames shows up here.
TEST_F(FilesTest, DocumentHeaderPagesAndTrailerByteForByte) {
  const std::string path = open_scratch_output();
  // The first page of an output also brings the document header and setup with it. The page break
  // then closes page 1 and opens page 2, and closing the output ends page 2 before the trailer.
  init_page(fout);
  write_pagebreak(fout);
  close_output_file();
  const std::string expected = std::string("%!PS-Adobe-3.0\n%%Title: tunes.abc\n") +
                               HEADER_COMMENTS + expected_setup() +
                               "\n% --- page 1\n%%Page: 1 1\n%%BeginPageSetup\n"
                               "gsave 40.00 770.00 translate\n%%EndPageSetup\n"
                               "\n%%PageTrailer\ngrestore\nshowpage\n"
                               "\n% --- page 2\n%%Page: 2 2\n%%BeginPageSetup\n"
                               "gsave 40.00 770.00 translate\n%%EndPageSetup\n"
                               "\n%%PageTrailer\ngrestore\nshowpage\n"
                               "%%EOF\n\n";
  const std::string ps = read_file(path);
  EXPECT_EQ(without_date(ps), expected);
  // The 16 skips the key itself, "%%CreationDate: ", so that the date is checked from its first
  // character up to the end of the line. This makes up for the comparison above, which masks the
  // date.
  const size_t at = ps.find("%%CreationDate: ") + 16;
  EXPECT_TRUE(is_creation_date(ps.substr(at, ps.find('\n', at) - at))) << ps.substr(at, 20);
  EXPECT_TRUE(gs_check(path).ok) << gs_check(path).log;
}

TEST_F(FilesTest, EveryFontOfTheListIsDefinedInOrder) {
  const std::string setup = expected_setup();
  size_t last = 0;
  for (int i = 0; i < nfontnames; i++) {
    // The blank and brace after the number keep "/F1 {" from matching inside "/F10 {". Each
    // position must lie beyond the one before; the first is above 0 because the text opens with
    // %%BeginSetup.
    const size_t at = setup.find(strfmt("/F%d {", i));
    ASSERT_NE(at, std::string::npos) << i;
    EXPECT_GT(at, last);
    last = at;
  }
}

TEST_F(FilesTest, LandscapePageSetup) {
  const std::string path = open_scratch_output();
  // Set before init_page, which writes the orientation comment and the rotation. The turn and the
  // shift by -800 come before the usual move to 40, 770, so that move is made in the turned
  // coordinates.
  cfmt.landscape = 1;
  init_page(fout);
  close_output_file();
  const std::string ps = read_file(path);
  EXPECT_NE(ps.find("\n% --- page 1\n%%Page: 1 1\n%%BeginPageSetup\n"
                    "%%PageOrientation: Landscape\n"
                    "gsave 90 rotate 0 -800.0 translate 40.00 770.00 translate\n"
                    "%%EndPageSetup\n"),
            std::string::npos);
  EXPECT_TRUE(gs_check(path).ok);
}

TEST_F(FilesTest, PageNumbersInTimesRomanAtTheRightOfTheStaff) {
  const std::string path = open_scratch_output();
  pagenumbers = 1;
  cfmt.topmargin = 50;
  init_page(fout);
  write_pagebreak(fout);
  close_output_file();
  const std::string ps = read_file(path);
  // The position counts from the translated origin, not from the corner of the paper: 500 is the
  // staff width, and 20 lies above the top of the text area, inside the 50 pt margin set above.
  EXPECT_NE(ps.find("%%EndPageSetup\n/Times-Roman 12 selectfont 500.0 20.0 moveto (1) "
                    "/bx false def lshow\n"),
            std::string::npos);
  EXPECT_NE(ps.find("(2) /bx false def lshow\n"), std::string::npos);
  EXPECT_TRUE(gs_check(path).ok) << gs_check(path).log;
}

// Levels 0 and 1 print nothing, 2 keeps the page numbers on one line with a blank after each, and
// 3 gives each page its own line. The negative level behaves like 3.
TEST_F(FilesTest, PageProgressOnStandardError) {
  const std::string path = open_scratch_output();
  const struct {
    int verbose;
    const char* err;
  } cases[] = {{0, ""}, {1, ""}, {2, "[1] "}, {3, "[1]\n"}, {-1, "[1]\n"}};
  for (const auto& c : cases) {
    verbose = c.verbose;
    // All cases share one output, and init_page counts up from pagenum. Without this reset the
    // third case would report page 3 instead of page 1.
    pagenum = 0;
    testing::internal::CaptureStderr();
    init_page(fout);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.verbose;
    // Each page is closed before the next case opens one. The call stands outside the capture, so
    // only what init_page prints is compared.
    close_page(fout);
  }
  close_output_file();
  expect_gs_ok(path);
}

// At level 1 a report appears only for more than one page, at level 2 for a single page too, and
// at level 0 not at all. An output without tunes gets the warning ahead of its report. The rows
// also cover singular and plural forms.
TEST_F(FilesTest, ClosingReportCountsPagesAndTitles) {
  const struct {
    int vb, pages, tunes;
    const char* report;
  } cases[] = {
      {1, 1, 1, ""},
      {1, 2, 1, "Output written to OUT (2 pages, 1 title)\n"},
      {2, 1, 3, "Output written to OUT (1 page, 3 titles)\n"},
      {0, 5, 2, ""},
      {1, 3, 0, "+++ Warning: no tunes written to output file\nOutput written to OUT (3 pages, 0 titles)\n"},
  };
  for (const auto& c : cases) {
    const std::string path = open_scratch_output();
    // No page is open yet, so the first call only begins page 1, and the number of calls equals
    // the number of pages.
    for (int p = 0; p < c.pages; p++) write_pagebreak(fout);
    // The count of titles in the report comes from tunenum. It is set after the opening, since
    // opening a new output sets it back to 0.
    tunenum = c.tunes;
    vb = c.vb;
    testing::internal::CaptureStderr();
    close_output_file();
    std::string want = c.report;
    // The path is known only at run time, so the table holds OUT in its place. Rows without a
    // report have nothing to replace.
    if (const size_t at = want.find("OUT"); at != std::string::npos) want.replace(at, 3, path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), want);
    // Both flags must be down again, or the next round of the loop could not start a fresh
    // document with its own header.
    EXPECT_EQ(file_open, 0);
    EXPECT_EQ(file_initialized, 0);
    EXPECT_TRUE(gs_check(path).ok);
  }
}

TEST_F(FilesTest, OutputWithoutPagesHoldsOnlyTheTrailer) {
  const std::string path = open_scratch_output();
  testing::internal::CaptureStderr();
  close_output_file();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "+++ Warning: no tunes written to output file\n");
  // The header and setup are written with the first page, not when the file is opened, so an
  // output that never gets a page has neither.
  EXPECT_EQ(read_file(path), "%%EOF\n\n");
  expect_gs_ok(path);
}

TEST_F(FilesTest, SameNameKeepsTheOutputAndItsPageNumbers) {
  const std::string path = open_scratch_output();
  init_page(fout);
  tunenum = 1;
  FILE* first = fout;
  // Opening the name that is open already must change nothing: the same stream stays in use and
  // the page numbers run on, so the break below begins page 2 rather than a second page 1.
  open_output_file(path, "second.abc");  // the next input file, same output
  EXPECT_EQ(fout, first);
  EXPECT_EQ(pagenum, 1);
  write_pagebreak(fout);
  EXPECT_EQ(pagenum, 2);
  close_output_file();
  const std::string ps = read_file(path);
  // One header and one trailer show that the second opening neither started a new document nor
  // ended the old one.
  EXPECT_EQ(count_of(ps, "%!PS-Adobe-3.0"), 1);
  EXPECT_EQ(count_of(ps, "%%EOF"), 1);
  EXPECT_NE(ps.find("%%Page: 2 2"), std::string::npos);
  expect_gs_ok(path);
}

TEST_F(FilesTest, NewNameClosesTheOldOutput) {
  const std::string a = open_scratch_output("a.ps");
  init_page(fout);
  // With a tune counted and only one page, closing this output prints neither the warning nor the
  // report, which leaves just the two interactive lines to compare.
  tunenum = 1;
  interactive = 1;
  testing::internal::CaptureStderr();
  // Opening another name first closes a.ps and then opens b.ps, and the two messages must come in
  // that order.
  const std::string b = open_scratch_output("b.ps");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "(close " + a + ")\n(open \"" + b + "\")\n");
  // Page and tune numbers start again for the new file, and the cleared flag lets its first page
  // write a header of its own.
  EXPECT_EQ(pagenum, 0);
  EXPECT_EQ(tunenum, 0);
  EXPECT_EQ(file_initialized, 0);
  EXPECT_TRUE(gs_check(a).ok);
  // Switched off before the second close, so that no message about it is printed.
  interactive = 0;
  close_output_file();
  expect_gs_ok(b);
}

TEST_F(FilesTest, StandardOutputIsAnOutputLikeAnyOther) {
  // Capturing starts before the output is opened and ends after it is closed, because the trailer
  // is written only at the close.
  testing::internal::CaptureStdout();
  // An empty name selects standard output, which the closing report then calls "stdout".
  open_output_file("", "tunes.abc");
  EXPECT_EQ(fout, stdout);
  init_page(fout);
  write_pagebreak(fout);
  tunenum = 2;
  testing::internal::CaptureStderr();
  close_output_file();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Output written to stdout (2 pages, 2 titles)\n");
  const std::string ps = testing::internal::GetCapturedStdout();
  // Ghostscript is given a file to check, so the captured text is written to one first.
  ScratchDir d;
  write_file(d.file("stdout.ps"), ps);
  EXPECT_TRUE(gs_check(d.file("stdout.ps")).ok);
  EXPECT_EQ(count_of(ps, "showpage"), 2);
}

TEST_F(FilesDeathTest, UnwritableOutputIsFatal) {
  // The pattern is anchored at both ends, so the message must be all that is printed on standard
  // error before the exit with status 1.
  EXPECT_EXIT(open_output_file("/nonexistent-folder/out.ps", "tunes.abc"),
              ::testing::ExitedWithCode(1),
              "^\n\\+\\+\\+ Cannot open output file /nonexistent-folder/out.ps\n$");
}

TEST_F(FilesDeathTest, FailedWriteIsNotReportedAsSuccess) {
  // The device /dev/full can be opened, but writes to it fail as on a full disk. Since stdio
  // buffers the text, the failure may surface only when the stream is flushed or closed, so the
  // close has to notice it. The pattern is anchored only at its end and allows other messages
  // before this one.
  EXPECT_EXIT(
      {
        open_output_file("/dev/full", "tunes.abc");
        init_page(fout);
        tunenum = 1;
        close_output_file();
      },
      ::testing::ExitedWithCode(1), "\n\\+\\+\\+ Cannot write output file /dev/full\n$");
}

TEST_F(FilesTest, TitlesInCommentLinesCarryNoControlCharacters) {
  // Each control character becomes one blank, DEL (0x7f) included. The literal is split because
  // "d" is a hexadecimal digit and would otherwise be read as part of the escape.
  EXPECT_EQ(dsc_text("a\rb\nc\x7f" "d\te"), "a b c d e");
  // The text mixes UTF-8 and Latin-1 bytes: both kinds of accented letter lose their accent, and a
  // character with no plain form becomes a question mark.
  EXPECT_EQ(dsc_text("Caf\xc3\xa9 B\xe4r \xe4\xb8\xad"), "Cafe Bar ?");
  // A line feed or a carriage return ends a PostScript comment. Left in place, either would turn
  // the rest of the name into program text, here an extra showpage.
  infostr = "evil\nshowpage\r.abc";
  const std::string path = open_scratch_output();
  init_page(fout);
  close_output_file();
  const std::string ps = read_file(path);
  EXPECT_NE(ps.find("%%Title: evil showpage .abc\n%%Creator:"), std::string::npos);
  expect_gs_ok(path);
  // the comment line that starts a tune in the buffer
  info.title = "x\rshowpage\ny";
  // write_tunetop counts the tune itself, so starting from 0 gives the "tune 1" expected below.
  tunenum = 0;
  write_tunetop(nullptr);
  const std::string top(buf.data(), static_cast<size_t>(nbuf));
  // Searching backwards from position 0 can match only at the very start, so this is a test for
  // the prefix. The amount of the skip after it is left open.
  EXPECT_EQ(top.rfind("\n\n% --- tune 1 x showpage y\n0 -", 0), 0u) << top;
  clear_buffer();
}

TEST_F(FilesTest, EpsFrameWithItsBoundingBox) {
  ScratchDir d;
  const std::string path = d.file("tune001.eps");
  FILE* fp = std::fopen(path.c_str(), "w");
  ASSERT_NE(fp, nullptr);
  epsf = 1;
  use_buffer = 1;  // a selected tune
  // a staff-like block 100 pt below the top of the text area, 24 pt high, 480 pt wide
  bskip(100);
  // The skip puts the block's lower edge at 770 - 100 = 670 and its upper edge at 694, the values
  // Ghostscript must find at the end.
  a2b("0 0 M 480 0 rlineto 0 24 rlineto -480 0 rlineto closepath fill\n");
  bskip(10);
  buffer_eob(fp);
  // Worked out while the tune is still buffered, since writing the buffer moves posy and clears
  // bposy. The two skips add up to 110, so y1 = 770 - 110 - 5 = 655; with a left margin of 40 and
  // a staff width of 500, the box runs from 35 to 545 across.
  const float x1 = cfmt.leftmargin - 5, y1 = posy + bposy - 5;
  const float x2 = cfmt.leftmargin + cfmt.staffwidth + 5, y2 = cfmt.pageheight - cfmt.topmargin;
  // The order matters: document header, EPS frame, buffered tune, closing lines. The bounding box
  // stands at the top, so it has to be known before the tune is written.
  init_ps(fp, "tunes.abc (1)", 1, x1, y1, x2, y2);
  init_epsf(fp);
  write_buffer(fp);
  close_epsf(fp);
  std::fclose(fp);

  const std::string eps = without_date(read_file(path));
  const std::string head = std::string(
                               "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 35 655 545 770\n"
                               "%%Title: tunes.abc (1)\n") +
                           HEADER_COMMENTS + "gsave /origstate save def mark\n100 dict begin\n\n" +
                           expected_setup() + "40.00 770.00 translate\n";
  EXPECT_EQ(eps.substr(0, head.size()), head);
  const std::string tail = "\nshowpage\nend\ncleartomark origstate restore grestore\n\n";
  // The sizes are unsigned: for a file shorter than the tail, the subtraction below would wrap
  // round to a huge position.
  ASSERT_GE(eps.size(), tail.size());
  EXPECT_EQ(eps.substr(eps.size() - tail.size()), tail);
  EXPECT_EQ(eps.find("%%Page:"), std::string::npos);

  EXPECT_TRUE(gs_check(path).ok) << gs_check(path).log;
  const auto boxes = gs_bbox(path);
  ASSERT_EQ(boxes.size(), 1u);
  // the ink lies inside the declared box: 40..520 across, 670..694 up
  EXPECT_GE(boxes[0][0], x1);
  EXPECT_GE(boxes[0][1], y1);
  EXPECT_LE(boxes[0][2], x2);
  EXPECT_LE(boxes[0][3], y2);
  EXPECT_NEAR(boxes[0][1], 670, 0.5);
  EXPECT_NEAR(boxes[0][3], 694, 0.5);
}

// Characters unfit for a file name become underscores, one for one. A dot is replaced only at the
// start, so "../../etc" gives "_._.._etc", and with the slashes gone the name cannot leave the
// folder. A character without a plain form first becomes "?" and then an underscore.
TEST(EpsfTitle, MakesPlainFileNamesInTheOutputFolder) {
  const struct {
    const char* title;
    const char* name;
  } cases[] = {
      {"Wild Rover", "Wild_Rover"},
      {"../../etc/passwd", "_._.._etc_passwd"},
      {"-rf *", "_rf__"},
      {".hidden", "_hidden"},
      {"", "Untitled"},
      {"Caf\\'e (live)", "Caf__e__live_"},
      {"a\nb\x01" "c\xe9", "a_b_ce"},
      {"Bourr\xc3\xa9" "e \xe4\xb8\xad", "Bourree__"},  // accented letters as plain ones
      {"Reel: 1/2", "Reel__1_2"},
  };
  // Names given out are remembered between calls, so no two rows may lead to the same name, or the
  // later one would get a counter.
  for (const auto& c : cases) EXPECT_EQ(epsf_title(c.title), c.name) << c.title;
}

TEST(EpsfTitle, ASecondTuneWithTheSameNameGetsACounter) {
  EXPECT_EQ(epsf_title("The Kesh"), "The_Kesh");
  EXPECT_EQ(epsf_title("The Kesh"), "The_Kesh_2");
  // The comparison is made on the finished name, not the title: the slash becomes an underscore,
  // and the result counts as the third The_Kesh.
  EXPECT_EQ(epsf_title("The/Kesh"), "The_Kesh_3");
  // This title turns into a name that the second call has already taken, so it gets a counter of
  // its own on top.
  EXPECT_EQ(epsf_title("The Kesh_2"), "The_Kesh_2_2");
}

TEST(EpsfTitle, LongTitlesAreCutToFitTheNameBuffer) {
  const std::string title(200, 'x');
  const std::string first = epsf_title(title);
  EXPECT_EQ(first, std::string(75, 'x'));
  EXPECT_EQ((first + ".eps").size(), 79u);
  const std::string second = epsf_title(title);
  // The counter counts towards the limit: the name is cut to 73 characters so that "_2" brings it
  // back to 75.
  EXPECT_EQ(second, std::string(73, 'x') + "_2");
}

// Opens an index file before each test. The tests close it themselves, since the text can be
// relied on only after the close.
class IndexTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    // An index entry is made from the global info, so fields left by an earlier test must not get
    // into it.
    info = ISTRUCT();
    path = dir.file("Ind.ps");
    open_index_file(path);
  }
  std::string path;
};

TEST_F(IndexTest, EntriesByteForByte) {
  pagenum = 3;
  info.title = "The Kesh";
  info.rhyth = "jig";
  info.orig = "Ireland";
  info.comp[0] = "Trad.";
  write_index_entry();
  // Clearing the fields leaves the second entry with an origin only: it prints as "No title", has
  // no rhythm before the origin and no composer part.
  info = ISTRUCT();
  pagenum = 4;
  info.orig = "Scotland";
  write_index_entry();
  close_index_file();

  // The layout can be checked by hand: the heading at 16.5 pt is 1.5 times the 11 pt font, and the
  // entries are 707.30 - 694.10 = 13.2 pt apart, 1.2 times that size. The numbers 3 and 4 are the
  // values of pagenum when each entry was written.
  const std::string expected =
      std::string("%!PS-Adobe-3.0\n%%Title: notaset index\n") + HEADER_COMMENTS +
      "%%BeginSetup\n" + written_by([](FILE* fp) {
        define_text_encoding(fp);
        // The index defines just this one font, always as number 1, whatever its place in the font
        // list of the tune output.
        define_font(fp, cfmt.indexfont.name, 1);
      }) +
      "\n/T {translate} bind def\n/M {moveto} bind def\n/S {show} bind def\n" +
      written_by([](FILE* fp) { def_misc(fp); }) +
      "%%EndSetup\n\n"
      "\n% --- page 1\n%%Page: 1 1\n%%BeginPageSetup\ngsave\n%%EndPageSetup\n\n"
      "16.5 0 F1 \n40.00 731.50 M (Contents) S\n11.0 0 F1 \n"
      "59.80 707.30 M (3) lshow\n70.80 707.30 M (The Kesh) S\n(  (jig, Ireland)) S\n"
      "(   - Trad.) S\n"
      "59.80 694.10 M (4) lshow\n70.80 694.10 M (No title) S\n(  (Scotland)) S\n"
      "\n%%PageTrailer\ngrestore\nshowpage\n";
  EXPECT_EQ(without_date(read_file(path)), expected);
  EXPECT_TRUE(gs_check(path).ok) << gs_check(path).log;
}

TEST_F(IndexTest, FieldsCannotBreakTheirStrings) {
  info.title = "A (b";
  info.rhyth = "reel) show (x";
  // A single backslash at the end. If it were copied, it would escape the parenthesis that closes
  // the string; the conversion drops it, leaving "C:".
  info.orig = "C:\\";
  info.comp[0] = "quit) exec (";
  write_index_entry();
  close_index_file();
  const std::string ps = read_file(path);
  EXPECT_NE(ps.find("(A \\(b) S\n(  (reel\\) show \\(x, C:)) S\n(   - quit\\) exec \\() S\n"),
            std::string::npos);
  EXPECT_TRUE(gs_check(path).ok) << gs_check(path).log;
}

TEST_F(IndexTest, FullPageContinuesOnTheNext) {
  // At 13.2 pt a line, 80 entries need 1056 pt, more than one page holds but less than two.
  for (int i = 0; i < 80; i++) {
    info.title = strfmt("Tune %d", i);
    write_index_entry();
  }
  EXPECT_EQ(index_pagenum, 2);
  close_index_file();
  const std::string ps = read_file(path);
  // The heading belongs to the first page only.
  EXPECT_EQ(count_of(ps, "(Contents)"), 1);
  EXPECT_EQ(count_of(ps, "showpage"), 2);
  EXPECT_TRUE(gs_check(path).ok);
}

TEST_F(IndexTest, LandscapeIndexPage) {
  cfmt.landscape = 1;
  info.title = "x";
  write_index_entry();
  close_index_file();
  // Here the rotation stands before gsave, unlike on the tune pages, where it follows.
  EXPECT_NE(read_file(path).find("%%BeginPageSetup\n%%PageOrientation: Landscape\n"
                                 "90 rotate 0 -800.0 translate gsave\n%%EndPageSetup\n"),
            std::string::npos);
  expect_gs_ok(path);
}

TEST_F(IndexTest, IndexWithoutEntriesIsStillADocument) {
  // Unlike the tune output, an index without entries still gets its page and heading.
  close_index_file();
  const std::string ps = read_file(path);
  EXPECT_EQ(count_of(ps, "(Contents) S"), 1);
  EXPECT_TRUE(gs_check(path).ok);
}

TEST_F(IndexTest, WrittenAtTheFirstWriteOfEachTune) {
  const std::string out = open_scratch_output();
  // Written while do_this_tune is not yet set, so it must not make an entry. One made here would
  // have no title, which is why "(No title)" is counted below.
  a2b("0 0 M (text before the first tune) show\n");
  buffer_eob(fout);
  do_this_tune = 1;
  info.title = "First";
  tunenum = 1;
  // An entry is made when a tune's text is written while writenum is 0. The write of (a) makes it
  // and moves the count on, so (b) adds none; setting it back to 0 lets (c) enter the second tune.
  writenum = 0;
  a2b("0 0 M (a) show\n");
  buffer_eob(fout);
  a2b("0 0 M (b) show\n");
  buffer_eob(fout);  // a second write of the same tune
  writenum = 0;      // the next tune's K: line
  info.title = "Second";
  a2b("0 0 M (c) show\n");
  buffer_eob(fout);
  do_this_tune = 0;
  close_output_file();
  close_index_file();
  const std::string ps = read_file(path);
  EXPECT_EQ(count_of(ps, "(No title)"), 0);
  EXPECT_EQ(count_of(ps, "(First) S"), 1);
  EXPECT_EQ(count_of(ps, "(Second) S"), 1);
  // Both tunes fit on the first page, so both entries carry the number 1.
  EXPECT_EQ(count_of(ps, " M (1) lshow\n"), 2);
  expect_gs_ok(path);
  expect_gs_ok(out);
}

TEST_F(FilesDeathTest, FailedIndexWriteIsNotReportedAsSuccess) {
  // As for the tune output, the failure may show only when the index is closed, and it must end
  // the program with status 1.
  EXPECT_EXIT(
      {
        open_index_file("/dev/full");
        write_index_entry();
        close_index_file();
      },
      ::testing::ExitedWithCode(1), "\n\\+\\+\\+ Cannot write output file /dev/full\n$");
}

TEST_F(FilesDeathTest, UnwritableIndexIsFatal) {
  EXPECT_EXIT(open_index_file("/nonexistent-folder/Ind.ps"), ::testing::ExitedWithCode(1),
              "^\n\\+\\+\\+ Cannot open index file: /nonexistent-folder/Ind.ps\n$");
}

}  // namespace
