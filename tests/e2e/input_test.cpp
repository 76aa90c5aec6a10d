// End-to-end checks of reading input: tune structure warnings, overlong lines, the end line,
// reference numbers, tune selection in the listing, and EPS files per tune.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "common/harness.h"
#include "eps_box.h"

namespace {

std::string fixture(const std::string& name) { return source_path("tests/e2e/fixtures/" + name); }

}  // namespace

// Each fixture is typeset to standard output, and the captured text is then saved so that
// Ghostscript can read it. A warning must neither change the exit status nor spoil the document.
TEST(InputE2E, TuneStructureWarnings) {
  // err is the complete standard error; "" means that the run must be silent.
  struct Case { const char* file; const char* err; };
  const Case cases[] = {
      {"input_unclosed_header.abc", "\n+++ Header not closed in tune 2\n"},
      {"input_last_tune_not_closed.abc", "\n+++ Last tune not closed properly\n"},
      {"input_long_line.abc", "\n+++ Line 3 too long, truncate from 350 to 301 chars\n"},
      {"input_voice_in_header.abc", "+++ Voice field not allowed in header: V:1\n"},
      {"input_too_many_books.abc", "+++ Too many B: book lines\n"},
      {"input_end_line.abc", ""},
      {"input_bad_xref.abc",
       "Unknown header line \"Y:not a field letter\"\n"
       "+++ xref string has invalid symbols: abc\n"
       "+++ xref string is empty\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const RunResult r = run_notaset({fixture(c.file)}, "", {}, dir.path());
    EXPECT_EQ(r.status, 0) << c.file;
    EXPECT_EQ(r.err, c.err) << c.file;
    // Ends the test when nothing was typeset, as the Ghostscript check below needs a document to
    // read.
    ASSERT_FALSE(r.out.empty()) << c.file;
    write_file(dir.file("out.ps"), r.out);
    const GsResult gs = gs_check(dir.file("out.ps"));
    EXPECT_TRUE(gs.ok) << c.file << "\n" << gs.log;
  }
}

// The listing goes to standard error, mixed with the warnings in reading order, while standard
// output stays empty.
TEST(InputE2E, ListingShowsNumberKeyMeterAndTitles) {
  struct Case { std::vector<std::string> args; const char* err; };
  const std::string f = fixture("input_listing.abc");
  // Selecting by rhythm (-R) or composer (-C) adds that column to the listing. The number
  // 99999999999 is too big for an int, yet it picks the tune listed as 2147483647, the largest
  // 32-bit value. The tune with the unclosed header is left out of the total too: "2 titles of 2".
  const Case cases[] = {
      {{"-L", f},
       "  1    G     6/8   The Kesh - Kesh Jig\n"
       "  2    Edor  C|    Drowsy Maggie\n"
       "  3    D     6/8   The Reel of Mullinavat\n"
       "  4    D     6/8   Rakish Paddy\n"
       "Selected 4 titles of 4\n"},
      {{"-L", f, "+e", "Reel"}, "  3    D     6/8   The Reel of Mullinavat\nSelected 1 title of 4\n"},
      {{"-L", f, "2-3"},
       "  2    Edor  C|    Drowsy Maggie\n"
       "  3    D     6/8   The Reel of Mullinavat\n"
       "Selected 2 titles of 4\n"},
      {{"-L", f, "-R", "reel"},
       "  2    Edor  C|    reel      Drowsy Maggie\n"
       "  3    D     6/8   reel      The Reel of Mullinavat\n"
       "Selected 2 titles of 4\n"},
      {{"-L", f, "-C", "Trad*"},
       "  1    G     6/8   Trad.            The Kesh - Kesh Jig\n"
       "  4    D     6/8   Trad.            Rakish Paddy\n"
       "Selected 2 titles of 4\n"},
      {{"-L", f, "+e", "Jig"}, "  1    G     6/8   The Kesh - Kesh Jig\nSelected 1 title of 4\n"},
      {{"-L", fixture("input_end_line.abc")},
       "  1    C     4/4   Before the end\nSelected 1 title of 1\n"},
      {{"-L", fixture("input_bad_xref.abc"), "99999999999"},
       "Unknown header line \"Y:not a field letter\"\n"
       "+++ xref string has invalid symbols: abc\n"
       "  2147483647 C     4/4   Huge number\n"
       "+++ xref string is empty\n"
       "Selected 1 title of 3\n"},
      {{"-L", fixture("input_unclosed_header.abc")},
       "  1    G     4/4   First\n"
       "+++ Header not closed in tune 2\n"
       "  3    D     4/4   Third\n"
       "Selected 2 titles of 2\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = run_notaset(c.args);
    // The last argument labels a failure; it is the file name or the selection.
    EXPECT_EQ(r.status, 0) << c.args.back();
    EXPECT_EQ(r.err, c.err) << c.args.back();
    EXPECT_EQ(r.out, "") << c.args.back();
  }
}

TEST(InputE2E, SelectedTunesOnlyAreTypeset) {
  ScratchDir dir;
  // Tune numbers follow the file as separate arguments; here 1 and 3 leave out the middle tune.
  const RunResult r = run_notaset({fixture("input_three_tunes.abc"), "1", "3"}, "", {}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("Tune one"), std::string::npos);
  // This absence counts only because the same kind of search finds the other two titles, which
  // shows that titles stand in the output as plain text.
  EXPECT_EQ(r.out.find("Tune two"), std::string::npos);
  EXPECT_NE(r.out.find("Tune three"), std::string::npos);
  write_file(dir.file("out.ps"), r.out);
  const GsResult gs = gs_check(dir.file("out.ps"));
  EXPECT_TRUE(gs.ok) << gs.log;
}

TEST(InputE2E, TitlePatternSelectsAtTheMatchingLine) {
  // the voice field warns only in the header of a tune that is already selected
  struct Case { const char* abc; const char* err; };
  // In the first row "Reel two" matches before V:1 is read, so the field warns. In the second V:1
  // comes first, while the tune is not yet chosen, so nothing is said. In the third no title
  // matches and the only message is that no tune was written.
  const Case cases[] = {
      {"X:1\nT:One\nT:Reel two\nV:1\nK:C\nCDEF|\n", "+++ Voice field not allowed in header: V:1\n"},
      {"X:1\nT:One\nV:1\nT:Reel two\nK:C\nCDEF|\n", ""},
      {"X:1\nT:One\nV:1\nK:C\nCDEF|\n", "+++ Warning: no tunes written to output file\n"},  // nothing chosen
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    write_file(dir.file("t.abc"), c.abc);
    const RunResult r =
        run_notaset({"+o", dir.file("out.ps"), dir.file("t.abc"), "+e", "Reel"}, "", {}, dir.path());
    EXPECT_EQ(r.status, 0) << c.abc;
    EXPECT_EQ(r.err, c.err) << c.abc;
  }
}

TEST(InputE2E, ProgressDotForEveryTenthTuneAtVerbosityZero) {
  ScratchDir dir;
  std::string abc;
  // 21 tunes tell two ways of counting apart: dots after tunes 10 and 20 make two, while dots at
  // 1, 11 and 21 would make three.
  for (int k = 1; k <= 21; k++)
    abc += "X:" + std::to_string(k) + "\nT:Tune " + std::to_string(k) + "\nK:C\nCDEF|G4|\n\n";
  write_file(dir.file("many.abc"), abc);
  const RunResult r = run_notaset({"-v", "0", "+o", dir.file("out.ps"), dir.file("many.abc")}, "", {},
                                  dir.path());
  EXPECT_EQ(r.status, 0);
  // At verbosity 0 the dots are all that is printed, without even a line end.
  EXPECT_EQ(r.err, "..");
  const GsResult gs = gs_check(dir.file("out.ps"));
  EXPECT_TRUE(gs.ok) << gs.log;
}

TEST(InputE2E, LastTuneWithoutBlankLineIsTypeset) {
  ScratchDir dir;
  // The text has neither a blank line nor a line end after the last bar, so the end of the file
  // alone must close the tune, and without a warning.
  write_file(dir.file("t.abc"), "X:1\nT:Closing tune\nK:G\nGABc|d4|");
  const RunResult r = run_notaset({dir.file("t.abc")}, "", {}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("Closing tune"), std::string::npos);
}

// A tune that the next X: line interrupts (no blank line between) keeps its music: it is set
// before the next tune starts, into the document or into an EPS file of its own.
TEST(InputE2E, TuneInterruptedByTheNextTuneKeepsItsMusic) {
  ScratchDir dir;
  const std::string file = fixture("input_last_tune_not_closed.abc");
  const RunResult r = run_notaset({file, "+o", "out.ps"}, "", {}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "\n+++ Last tune not closed properly\n");
  const std::string ps = read_file(dir.file("out.ps"));
  // The parentheses are those of a PostScript string, so these searches find the titles as drawn
  // text.
  const size_t first = ps.find("(Open tune)"), second = ps.find("(Second)");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  // each title is followed by its own staff: GABc|d2B2| and DEFG|A4|
  const size_t staff1 = ps.find("% --- ln 1 vc 1", first);
  // A staff that is not found gives npos and fails here as well. The check also keeps second -
  // staff1 from wrapping round below.
  ASSERT_LT(staff1, second);
  // GABc has 4 note heads and d2B2 has 2. The substring ends at the second title, so heads of the
  // next tune are not counted.
  EXPECT_EQ(count_of(ps.substr(staff1, second - staff1), " hd "), 6);
  EXPECT_NE(ps.find("% --- ln 1 vc 1", second), std::string::npos);
  const GsResult gs = gs_check(dir.file("out.ps"));
  EXPECT_TRUE(gs.ok) << gs.log;

  // The same file again, now with one EPS file per tune; "out" is the stem to which the
  // three-digit number is added.
  const RunResult e = run_notaset({"+E", "out", file}, "", {}, dir.path());
  EXPECT_EQ(e.status, 0);
  // The warning comes before both file names, and the last name has no line end after it.
  EXPECT_EQ(e.err, "\n+++ Last tune not closed properly\n\n[out001.eps] Open tune\n[out002.eps] Second");
  const std::string eps = read_file(dir.file("out001.eps"));
  EXPECT_NE(eps.find("%%Title: " + file + " (1)\n"), std::string::npos);
  const size_t staff = eps.find("% --- ln 1 vc 1");
  ASSERT_NE(staff, std::string::npos);
  // This file holds one tune, so the count runs to its end. Had the music of the second tune,
  // DEFG|A4|, slipped in, there would be 11 heads.
  EXPECT_EQ(count_of(eps.substr(staff), " hd "), 6);
  const std::vector<double> box = declared_bbox(eps);
  // declared_bbox returns an empty list when the line is missing, so the size is checked before
  // the indexing.
  ASSERT_EQ(box.size(), 4u);
  for (const std::vector<double>& m : gs_bbox(dir.file("out001.eps"))) {
    // Index 1 is the lower edge and 3 the upper one. The ink may pass the declared edge by up to
    // one point, which leaves room for rounding.
    EXPECT_GE(m[1] + 1, box[1]);
    EXPECT_LE(m[3] - 1, box[3]);
  }
}

TEST(InputE2E, EpsFileThatCannotBeCreatedIsFatal) {
  ScratchDir dir;
  // The folder "missing" is never made, so the first file cannot be opened. The message names the
  // full path with the number already added, out001.eps.
  const RunResult r = run_notaset({"+E", dir.file("missing/out"), fixture("input_three_tunes.abc")},
                                  "", {}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\n+++ Cannot open output file " + dir.file("missing/out001.eps") + "\n");
}

TEST(InputE2E, OneEpsFilePerTune) {
  // names holds one file per tune, in the order of titles below; the loop indexes both with k, so
  // each row needs three entries.
  struct Case { std::string out; std::vector<std::string> names; };
  // With "=" the names come from the titles, a blank becoming an underscore: "Tune one" gives
  // Tune_one.eps.
  const Case cases[] = {
      {"out", {"out001.eps", "out002.eps", "out003.eps"}},
      {"=", {"Tune_one.eps", "Tune_two.eps", "Tune_three.eps"}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const RunResult r = run_notaset({"+E", c.out, fixture("input_three_tunes.abc")}, "", {}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    const char* titles[] = {"Tune one", "Tune two", "Tune three"};
    for (int k = 0; k < 3; k++) {
      const std::string path = dir.file(c.names[k]);
      // Stops at a missing file, since the steps after it read the file; standard error is shown
      // because it lists the names really used.
      ASSERT_TRUE(file_exists(path)) << c.names[k] << "\n" << r.err;
      EXPECT_NE(r.err.find("[" + c.names[k] + "] " + titles[k]), std::string::npos) << r.err;
      const GsResult gs = gs_check(path);
      EXPECT_TRUE(gs.ok) << c.names[k] << "\n" << gs.log;
      const std::vector<double> box = declared_bbox(read_file(path));
      ASSERT_EQ(box.size(), 4u) << c.names[k];
      for (const std::vector<double>& m : gs_bbox(path)) {
        // Without this skip an empty box such as 0 0 0 0 would fail the lower-edge checks against
        // a box that starts further in.
        if (m[2] <= m[0] || m[3] <= m[1]) continue;  // nothing drawn
        // One point of slack on each side: with a declared left edge of 50, ink at 49.3 passes
        // (50.3 >= 50) and ink at 48.9 fails (49.9 < 50).
        EXPECT_GE(m[0] + 1, box[0]) << c.names[k];
        EXPECT_GE(m[1] + 1, box[1]) << c.names[k];
        EXPECT_LE(m[2] - 1, box[2]) << c.names[k];
        EXPECT_LE(m[3] - 1, box[3]) << c.names[k];
      }
    }
  }
}
