// The built program's output files: every typeset tune gives a complete document (multi-page,
// landscape, page numbers, several input files), EPS files with their names and boxes, and the
// index file, each checked by Ghostscript.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/harness.h"
#include "eps_box.h"

namespace {

// The runs work in scratch folders of their own, so a fixture is passed by its path in the source
// tree, not by its bare name.
std::string fixture(const std::string& name) { return source_path("tests/e2e/fixtures/" + name); }

// Without "+o" the document goes to standard output, and standard error must stay empty. The three
// tunes share one page, since "+1" is not given.
TEST(OutputE2E, EveryTuneGoesIntoOneDocumentOnStandardOutput) {
  ScratchDir d;
  const std::string abc = fixture("output_tunes.abc");
  const RunResult r = run_notaset({abc}, "", {}, d.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Searching with rfind from position 0 can match only at the very start, so this is a test for a
  // prefix. The title repeats the input path just as it was passed.
  EXPECT_EQ(r.out.rfind("%!PS-Adobe-3.0\n%%Title: " + abc + "\n%%Creator: notaset qz.1.0a.exp\n", 0),
            0u);
  EXPECT_EQ(count_of(r.out, "%%Page:"), 1);
  EXPECT_EQ(count_of(r.out, "%%BeginSetup"), 1);
  for (int t = 1; t <= 3; t++) EXPECT_NE(r.out.find("% --- tune " + std::to_string(t)), std::string::npos);
  // This has to be an ASSERT: with fewer than 7 characters the unsigned subtraction below would
  // wrap round and substr would throw.
  ASSERT_GE(r.out.size(), 7u);
  EXPECT_EQ(r.out.substr(r.out.size() - 7), "%%EOF\n\n");
  write_file(d.file("stdout.ps"), r.out);
  EXPECT_TRUE(gs_check(d.file("stdout.ps")).ok) << gs_check(d.file("stdout.ps")).log;
}

// The fixture holds tunes 1 to 3, so the selection "99" matches none. That is a warning and not a
// failure: the status stays 0, and no header or page comes before the trailer.
TEST(OutputE2E, OutputWithoutTunesHoldsOnlyTheTrailer) {
  ScratchDir d;
  const RunResult r = run_notaset({fixture("output_tunes.abc"), "99"}, "", {}, d.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "+++ Warning: no tunes written to output file\n");
  EXPECT_EQ(r.out, "%%EOF\n\n");
}

TEST(OutputE2E, OneTunePerPageWithTheClosingReport) {
  ScratchDir d;
  const RunResult r = run_notaset({fixture("output_tunes.abc"), "+1", "+o", "out.ps"}, "", {}, d.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // The whole of standard error is compared, so one extra warning fails the test as surely as a
  // wrong count.
  EXPECT_EQ(r.err, "Output written to out.ps (3 pages, 3 titles)\n");
  const std::string ps = read_file(d.file("out.ps"));
  EXPECT_EQ(count_of(ps, "%%Page:"), 3);
  EXPECT_GT(ps.find("% --- tune 2"), ps.find("%%Page: 2 2"));  // the whole tune moves to its page
  EXPECT_EQ(count_of(ps, "showpage"), 3);
  EXPECT_TRUE(gs_check(d.file("out.ps")).ok) << gs_check(d.file("out.ps")).log;
}

TEST(OutputE2E, LandscapePagesWithPageNumbers) {
  ScratchDir d;
  const RunResult r =
      run_notaset({fixture("output_tunes.abc"), "+l", "+N", "+1", "+o", "out.ps"}, "", {}, d.path());
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string ps = read_file(d.file("out.ps"));
  // The pattern spans two lines, so the rotation must follow the orientation comment directly.
  // After a turn by 90 degrees the y axis points left, off the sheet, and the negative offset
  // brings the drawing back onto it.
  EXPECT_EQ(count_of(ps, "%%PageOrientation: Landscape\ngsave 90 rotate 0 -"), 3);
  // Each number must occur exactly once, which catches a page that repeats its neighbour's number
  // as well as one that has none.
  for (int p = 1; p <= 3; p++)
    EXPECT_EQ(count_of(ps, "(" + std::to_string(p) + ") /bx false def lshow\n"), 1) << p;
  EXPECT_EQ(count_of(ps, "/Times-Roman 12 selectfont "), 3);
  EXPECT_TRUE(gs_check(d.file("out.ps")).ok) << gs_check(d.file("out.ps")).log;
}

// Landscape pages take their size from the format: with the bundled style for a turned A4
// sheet a long tune fills page after page along the long side, and its ink stays on the sheet.
TEST(OutputE2E, LandscapeStyleKeepsTheMusicOnTheTurnedSheet) {
  ScratchDir d;
  const RunResult r = run_notaset({fixture("output_landscape_long.abc"), "+l", "+F",
                                   source_path("examples/landscape"), "+N", "+o", "out.ps"},
                                  "", {}, d.path());
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string ps = read_file(d.file("out.ps"));
  EXPECT_TRUE(gs_check(d.file("out.ps")).ok) << gs_check(d.file("out.ps")).log;
  const std::vector<std::vector<double>> pages = gs_bbox(d.file("out.ps"));
  // One page would not show that the tune runs on, so at least two are needed.
  EXPECT_GE(pages.size(), 2u);
  EXPECT_EQ(count_of(ps, "%%PageOrientation: Landscape\n"), static_cast<int>(pages.size()));
  // Ghostscript reports the ink in the coordinates of the upright sheet, so the long side of the
  // music is its vertical extent, ink[3] - ink[1]. That must exceed 0.85 * 841.9, about 715.6
  // points.
  constexpr double A4_WIDTH = 595.3, A4_HEIGHT = 841.9;  // the sheet, before it is turned
  for (size_t p = 0; p < pages.size(); p++) {
    const std::vector<double>& ink = pages[p];
    ASSERT_EQ(ink.size(), 4u);
    EXPECT_GE(ink[0], 0) << "page " << p + 1;
    EXPECT_GE(ink[1], 0) << "page " << p + 1;
    EXPECT_LE(ink[2], A4_WIDTH) << "page " << p + 1;
    EXPECT_LE(ink[3], A4_HEIGHT) << "page " << p + 1;
    // the staves run along the long side, nearly from edge to edge
    EXPECT_GT(ink[3] - ink[1], 0.85 * A4_HEIGHT) << "page " << p + 1;
  }
}

TEST(OutputE2E, SeveralInputFilesIntoOneDocument) {
  ScratchDir d;
  const RunResult r = run_notaset(
      {fixture("output_tunes.abc"), fixture("output_second_file.abc"), "+1", "+N", "+o", "out.ps"},
      "", {}, d.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // Three tunes come from the first file and one from the second, and "+1" gives each its own
  // page: 4 pages and 4 titles.
  EXPECT_EQ(r.err, "Output written to out.ps (4 pages, 4 titles)\n");
  const std::string ps = read_file(d.file("out.ps"));
  // Header and trailer must each occur once: the second input file continues the open document,
  // and its page is numbered 4 instead of starting again at 1.
  EXPECT_EQ(count_of(ps, "%!PS-Adobe-3.0"), 1);
  EXPECT_EQ(count_of(ps, "%%EOF"), 1);
  EXPECT_NE(ps.find("%%Page: 4 4"), std::string::npos);
  EXPECT_NE(ps.find("(4) /bx false def lshow"), std::string::npos);
  EXPECT_TRUE(gs_check(d.file("out.ps")).ok) << gs_check(d.file("out.ps")).log;

  // standard output is kept across the input files in the same way
  const RunResult s = run_notaset(
      {fixture("output_tunes.abc"), fixture("output_second_file.abc"), "+1"}, "", {}, d.path());
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(count_of(s.out, "%!PS-Adobe-3.0"), 1);
  EXPECT_EQ(count_of(s.out, "%%EOF"), 1);
  EXPECT_EQ(count_of(s.out, "%%Page:"), 4);
  write_file(d.file("stdout.ps"), s.out);
  EXPECT_TRUE(gs_check(d.file("stdout.ps")).ok) << gs_check(d.file("stdout.ps")).log;
}

// Checks one EPS file: its opening lines, that Ghostscript runs it, and that the ink lies inside
// the declared box. A failed ASSERT in here returns from this helper only, so the calling test
// goes on to its next file.
void expect_valid_eps(const std::string& path) {
  ASSERT_TRUE(file_exists(path)) << path;
  const std::string eps = read_file(path);
  EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: ", 0), 0u) << path;
  EXPECT_EQ(eps.find("%%Page:"), std::string::npos) << path;
  EXPECT_TRUE(gs_check(path).ok) << gs_check(path).log;
  const std::vector<double> box = declared_bbox(eps);
  ASSERT_EQ(box.size(), 4u);
  // The box must have a positive width and height; an empty or reversed one could not hold a
  // drawing.
  EXPECT_LT(box[0], box[2]);
  EXPECT_LT(box[1], box[3]);
  // The measured ink may pass the declared box by half a point on each side: with a left edge at
  // 42, ink from 41.5 on is accepted.
  for (const auto& ink : gs_bbox(path)) {
    if (ink[2] <= ink[0]) continue;  // nothing drawn on the page
    EXPECT_GE(ink[0], box[0] - 0.5);
    EXPECT_GE(ink[1], box[1] - 0.5);
    EXPECT_LE(ink[2], box[2] + 0.5);
    EXPECT_LE(ink[3], box[3] + 0.5);
  }
}

// The output name "tune" serves as a stem, to which a three-digit number and ".eps" are added:
// tune 2 goes to tune002.eps, and its title line ends in "(2)". With three tunes there must be no
// tune004.eps.
TEST(OutputE2E, EpsFilesNumberedFromTheOutputStem) {
  ScratchDir d;
  const RunResult r = run_notaset({fixture("output_tunes.abc"), "+E", "+o", "tune"}, "", {}, d.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("\n[tune001.eps] The Kesh"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\n[tune003.eps] "), std::string::npos) << r.err;
  for (const char* name : {"tune001.eps", "tune002.eps", "tune003.eps"}) expect_valid_eps(d.file(name));
  EXPECT_NE(read_file(d.file("tune002.eps")).find("%%Title: " + fixture("output_tunes.abc") + " (2)\n"),
            std::string::npos);
  EXPECT_FALSE(file_exists(d.file("tune004.eps")));
}

TEST(OutputE2E, EpsBoxesHoldWhatReachesPastTheStaves) {
  ScratchDir d;
  const RunResult r = run_notaset({fixture("output_eps_reach.abc"), "+E", "+o", "reach"}, "", {}, d.path());
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* name : {"reach001.eps", "reach002.eps"}) expect_valid_eps(d.file(name));
  // the labels and the brace stand left of the staves, which move right for them, so that the
  // labels start at the margin and the box holds them; the chord symbol of the last note runs
  // past the staff's end
  const std::vector<double> labels = declared_bbox(read_file(d.file("reach001.eps")));
  const std::vector<double> repeats = declared_bbox(read_file(d.file("reach002.eps")));
  ASSERT_EQ(labels.size(), 4u);
  ASSERT_EQ(repeats.size(), 4u);
  // The right end of the staff comes to 42.52 + 493.6 = 536.12, so the check on repeats[2] below
  // wants a box that reaches past 541.12.
  const double left = 42.52, right = left + 493.6;  // the standard margin and staff width
  const std::vector<std::vector<double>> label_ink = gs_bbox(d.file("reach001.eps"));
  // An EPS file is a single drawing, so exactly one ink box is expected; the ASSERT also guards
  // the indexing that follows.
  ASSERT_EQ(label_ink.size(), 1u);
  EXPECT_NEAR(label_ink[0][0], left, 1.5);
  EXPECT_LE(labels[0], label_ink[0][0]);
  EXPECT_GT(repeats[2], right + 5);
  // the ending over the high notes is lifted over them, and the first staff goes down so far
  // that the bracket stays under the heading
  const std::string eps = read_file(d.file("reach002.eps"));
  // An ending that is lifted is drawn after a shift straight up, written as "gsave 0 " and the
  // height, so this text shows that the lift took place.
  EXPECT_NE(eps.find("gsave 0 "), std::string::npos);
  const std::vector<std::vector<double>> ink = gs_bbox(d.file("reach002.eps"));
  ASSERT_EQ(ink.size(), 1u);
  EXPECT_LE(ink[0][3], repeats[3]);
}

TEST(OutputE2E, EpsFileThatCannotBeWrittenEndsTheRun) {
  ScratchDir d;
  // Opening /dev/full succeeds but writing to it fails for want of space. The link therefore tests
  // an error that shows up while writing, which a check of the opening alone would miss.
  std::filesystem::create_symlink("/dev/full", d.file("tune001.eps"));
  const RunResult r = run_notaset({fixture("output_tunes.abc"), "+E", "+o", "tune"}, "", {}, d.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\n+++ Cannot write output file tune001.eps\n"), std::string::npos) << r.err;
  // The run stops at the first file that fails, so the second tune is not written.
  EXPECT_FALSE(file_exists(d.file("tune002.eps")));
}

TEST(OutputE2E, EpsFilesNamedAfterTitlesStayInTheFolderAndNeverOverwrite) {
  ScratchDir d;
  // The run works one level below the scratch folder, so that a title which climbs out with ".."
  // would leave its file in d, where the test can see it.
  const std::string work = d.file("work");
  std::filesystem::create_directory(work);
  const RunResult r = run_notaset({fixture("output_eps_names.abc"), "+E", "+o", "="}, "", {}, work);
  EXPECT_EQ(r.status, 0) << r.err;
  // The name "=" takes the file names from the titles. Two tunes that come to the same name are
  // kept apart by a suffix: the second becomes Wild_Rover_2.eps.
  for (const char* name : {"Wild_Rover.eps", "Wild_Rover_2.eps", "_._escape.eps", "Untitled.eps"})
    expect_valid_eps(work + "/" + name);
  EXPECT_FALSE(file_exists(d.file("escape.eps")));
  // Each regular file adds 1, so the total also catches files with names the list above does not
  // foresee.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(work)) files += e.is_regular_file();
  EXPECT_EQ(files, 4);
}

TEST(OutputE2E, IndexFileListsEveryTuneWithSafeStrings) {
  ScratchDir d;
  const RunResult r = run_notaset({fixture("output_tunes.abc"), "+I", "+1", "+o", "out.ps"}, "", {}, d.path());
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string ind = read_file(d.file("Ind.ps"));
  EXPECT_EQ(ind.rfind("%!PS-Adobe-3.0\n%%Title: notaset index\n", 0), 0u);
  EXPECT_NE(ind.find(" M (1) lshow\n"), std::string::npos);
  // Parentheses inside a PostScript string are written with a backslash, and the C++ literal
  // doubles that backslash: "\\(" here stands for the two characters \( in the file.
  EXPECT_NE(ind.find(" M (The Kesh) S\n(  (jig, Ireland \\(Connacht\\))) S\n(   - Trad.) S\n"),
            std::string::npos) << ind;
  EXPECT_NE(ind.find(" M (2) lshow\n"), std::string::npos);
  // Left unescaped, the first parenthesis would end the string after "waltz" and Ghostscript would
  // run the word show as an operator.
  EXPECT_NE(ind.find("(  (waltz\\) show \\(x)) S\n"), std::string::npos) << ind;
  EXPECT_NE(ind.find(" M (3) lshow\n"), std::string::npos);
  // The accented letter is written as its octal code, 351 or 233 in decimal, and a backslash of
  // the title is doubled.
  EXPECT_NE(ind.find(" M (Caf\\351 \\(live\\) \\\\ night) S\n"), std::string::npos) << ind;
  EXPECT_TRUE(gs_check(d.file("Ind.ps")).ok) << gs_check(d.file("Ind.ps")).log;
  EXPECT_TRUE(gs_check(d.file("out.ps")).ok);
}

TEST(OutputE2E, HostileFieldsAndFileNamesNeverBecomeCode) {
  ScratchDir d;
  const std::string work = d.file("work");
  std::filesystem::create_directory(work);
  // carriage returns would end the header's comment line and start code of their own
  const std::string name = "tunes\r(INJECTED) print\r.abc";
  write_file(work + "/" + name, read_file(fixture("output_hostile_fields.abc")));
  // The hostile texts try to print INJECTED, so its absence from Ghostscript's log shows that they
  // stayed data, even where the file runs without an error.
  const auto expect_inert = [&](const std::string& file) {
    const GsResult g = gs_check(work + "/" + file);
    EXPECT_TRUE(g.ok) << file << "\n" << g.log;
    EXPECT_EQ(g.log.find("INJECTED"), std::string::npos) << file;
  };
  const auto expect_clean_run = [](const RunResult& r) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
  };

  expect_clean_run(run_notaset({name, "+I", "+o", "out.ps"}, "", {}, work));
  expect_inert("out.ps");
  expect_inert("Ind.ps");
  // Each carriage return of the file name has become a space, which keeps the title on one comment
  // line.
  EXPECT_NE(read_file(work + "/out.ps").find("%%Title: tunes (INJECTED) print .abc\n"),
            std::string::npos);
  const std::string ind = read_file(work + "/Ind.ps");
  // Bytes over 127 appear as octal escapes (351 and 377 are 233 and 255), while the control bytes
  // 1 and 127 stand in the string as they are.
  EXPECT_NE(ind.find(" M (x\\) \\(INJECTED\\) print \\(y) S\n"
                     "(  (reel\\) \\(INJECTED\\) print \\(, Cork \\) \\(INJECTED\\) print \\()) S\n"
                     "(   - quit\\) exec \\(\x01\x7f\\351\\377) S\n"),
            std::string::npos)
      << ind;

  expect_clean_run(run_notaset({name, "+E", "+o", "="}, "", {}, work));
  // The parentheses matter: with braces this would be a string of two characters, the one with
  // code 75 and an underscore.
  const std::string long_name(75, '_');
  const std::vector<std::string> eps = {"x___INJECTED__print__y_", "a__INJECTED__print_b", "_hidden",
                                        "_x", "_._x", "_._x_2", long_name, "_________c___"};
  for (const std::string& e : eps) {
    expect_valid_eps(work + "/" + e + ".eps");
    expect_inert(e + ".eps");
  }
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(work)) files += e.is_regular_file();
  // The folder still holds the files of the first run, so the sum is 3 + 8 = 11.
  EXPECT_EQ(files, 3 + static_cast<int>(eps.size()));  // the tunes, out.ps, Ind.ps and the EPS
  // The scratch folder may hold nothing besides the work folder, so a title that leads out of it
  // is noticed under whatever name.
  int outside = 0;
  for (const auto& e : std::filesystem::directory_iterator(d.path())) outside += e.path() != work;
  EXPECT_EQ(outside, 0);
}

}  // namespace
