// The format parameters seen from outside: the +H listing, "fonts.fmt", style files (+F, -D)
// and the failures that stop the program with status 3.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/format_expected.h"
#include "common/harness.h"

namespace {

// The standard listing with some of its lines replaced: pairs of old and new line.
std::string listing_with(const std::vector<std::pair<std::string, std::string>>& changes) {
  // Changes apply in order to one copy of the listing, each to the first match only. The old text
  // carries its leading blanks and line end, so a whole line is matched rather than part of one.
  std::string s = STANDARD_FORMAT_LISTING;
  for (const auto& [from, to] : changes) {
    const size_t at = s.find(from);
    // A missing line fails the test but the copy is still returned. ASSERT_NE cannot be used here,
    // because it needs a function that returns void.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
  }
  return s;
}

}  // namespace

TEST(FormatE2E, ListingOfTheStandardStyle) {
  ScratchDir dir;
  // The run starts in an empty scratch folder, so no "fonts.fmt" there can alter the standard
  // values.
  const RunResult r = run_notaset({"+H"}, "", {}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, STANDARD_FORMAT_LISTING);
  EXPECT_EQ(r.out, "");
}

TEST(FormatE2E, FontsFmtThenStyleFileThenOptions) {
  ScratchDir dir;
  // "end" stops the reading: the scale line after it must have no effect, so only the width and
  // landscape lines differ from the standard listing below.
  write_file(dir.file("fonts.fmt"), "% house format\nstaffwidth 15cm\nlandscape\nend\nscale 0.2\n");
  const RunResult fonts = run_notaset({"+H"}, "", {}, dir.path());
  EXPECT_EQ(fonts.status, 0);
  EXPECT_EQ(fonts.err, listing_with({{"  staffwidth     17.40cm\n", "  staffwidth     15.00cm\n"},
                                     {"  landscape      no\n", "  landscape      yes\n"}}));

  write_file(dir.file("big.fmt"), "scale 0.9\ntitlefont Helvetica-Bold 20 box\n");
  // "big" is given without its extension and is found as big.fmt.
  const RunResult style = run_notaset({"+F", "big", "+H"}, "", {}, dir.path());
  EXPECT_EQ(style.status, 0);
  EXPECT_NE(style.err.find("\nFormat \"big.fmt\":\n"), std::string::npos) << style.err;
  // big.fmt sets no width, so 15.00cm shows that fonts.fmt was read too and that the style file
  // only adds to it.
  EXPECT_NE(style.err.find("  staffwidth     15.00cm\n"), std::string::npos);
  EXPECT_NE(style.err.find("  scale          0.90\n"), std::string::npos);
  EXPECT_NE(style.err.find("  titlefont      Helvetica-Bold 20.0 box\n"), std::string::npos);

  // A command-line option comes last and wins.
  const RunResult opt = run_notaset({"+F", "big", "-s", "0.5", "+H"}, "", {}, dir.path());
  EXPECT_EQ(opt.status, 0);
  EXPECT_NE(opt.err.find("  scale          0.50\n"), std::string::npos) << opt.err;
}

TEST(FormatE2E, FormatDirectory) {
  ScratchDir dir;
  write_file(dir.file("fonts.fmt"), "staffsep 60\n");
  write_file(dir.file("narrow.fmt"), "staffwidth 10cm\n");
  // The program runs in a second, empty folder, so both format files can be found only through -D.
  // The 60.0pt below shows that fonts.fmt is looked up there as well as the named style.
  ScratchDir elsewhere;
  const RunResult r =
      run_notaset({"-D", dir.path(), "+F", "narrow", "+H"}, "", {}, elsewhere.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("\nFormat \"narrow.fmt\":\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("  staffwidth     10.00cm\n"), std::string::npos);
  EXPECT_NE(r.err.find("  staffsep       60.0pt\n"), std::string::npos);
}

TEST(FormatE2E, FailuresStopWithStatusThree) {
  struct Case {
    const char* fonts_fmt;  // contents of fonts.fmt, or null for none
    std::vector<std::string> args;
    const char* err;
  };
  // The rows cover a style file that does not exist, a bad logical value, a bad unit in a format
  // file and a bad unit in an option. Some messages start with an empty line and some do not, and
  // the exact comparison keeps that difference.
  const Case cases[] = {
      {nullptr, {"+F", "missing", "+H"}, "\n+++ Cannot open file: missing.fmt\n"},
      {"landscape off\n", {"+H"}, "\n+++ Unknown logical value \"off\" near \"landscape off\"\n"},
      {"staffwidth 3 furlongs\n",
       {"+H"},
       "+++ Unknown unit \"furlongs\" in line: staffwidth 3 furlongs\n"},
      {nullptr, {"-w", "17mm", "+H"}, "+++ Unknown unit \"mm\" in: 17mm\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    // The pointer is tested first because a std::string must not be built from null.
    if (c.fonts_fmt) write_file(dir.file("fonts.fmt"), c.fonts_fmt);
    const RunResult r = run_notaset(c.args, "", {}, dir.path());
    // EXPECT_EQ lets the remaining rows run after a failure; the expected message names the row
    // that failed.
    EXPECT_EQ(r.status, 3) << c.err;
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(FormatE2E, FontsFromFormatFilesAreDefinedInTheProlog) {
  ScratchDir dir;
  write_file(dir.file("fonts.fmt"), "font Palatino-Roman\ntitlefont Palatino-Bold 20\n");
  write_file(dir.file("tune.abc"), "X:1\nT:Palatino title\nM:4/4\nL:1/8\nK:G\nABcd efga|\n\n");
  // The relative name out.ps lands in the scratch folder, since the program runs there.
  const RunResult r = run_notaset({"tune.abc", "+o", "out.ps"}, "", {}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string ps = read_file(dir.file("out.ps"));
  // The predefined font comes first in the list, then the title font of the format file.
  const size_t roman = ps.find("/Palatino-Roman findfont");
  const size_t bold = ps.find("/Palatino-Bold findfont");
  EXPECT_NE(roman, std::string::npos);
  EXPECT_NE(bold, std::string::npos);
  // A missing name gives npos, the largest size_t. A missing bold font would therefore satisfy
  // this comparison, which is why both positions are checked before it.
  EXPECT_LT(roman, bold);
  const GsResult gs = gs_check(dir.file("out.ps"));
  EXPECT_TRUE(gs.ok) << gs.log;
}
