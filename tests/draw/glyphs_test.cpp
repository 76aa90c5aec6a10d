// The glyph sheet: every procedure of the library drawn in a cell of its own with its name, run
// through Ghostscript; and each glyph measured alone against the extents it is designed to.
//
// To look at the sheet:
//   NOTASET_GLYPH_SHEET=/tmp/glyphs.ps build/tests/test_draw --gtest_filter='GlyphSheet.*'
//   gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r300 -sOutputFile=glyphs.png /tmp/glyphs.ps
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/harness.h"
#include "draw/glyphs.h"
#include "draw/library.h"
#include "support/printf.h"
#include "written.h"

namespace {

/// The library alone.
std::string library_text() { return written_by(define_symbols); }

struct Cell {
  const char* name;  ///< what the cell shows (the procedure it is about)
  const char* code;  ///< PostScript drawn with the origin on the bottom line of the cell's staff
  bool staff;        ///< draw the staff under it
};

// One cell per procedure (some procedures appear again where others need them).
const Cell CELLS[] = {
    {"tclef", "0 tclef", true},
    {"stclef", "0 stclef", true},
    {"td8clef", "0 td8clef", true},
    {"std8clef", "0 std8clef", true},
    {"tu8clef", "0 tu8clef", true},
    {"stu8clef", "0 stu8clef", true},
    {"bclef", "0 bclef", true},
    {"sbclef", "0 sbclef", true},
    {"bd8clef", "0 bd8clef", true},
    {"sbd8clef", "0 sbd8clef", true},
    {"bu8clef", "0 bu8clef", true},
    {"sbu8clef", "0 sbu8clef", true},
    {"cclef", "0 cclef", true},
    {"scclef", "0 scclef", true},
    {"cd8clef", "0 cd8clef", true},
    {"scd8clef", "0 scd8clef", true},
    {"cu8clef", "0 cu8clef", true},
    {"scu8clef", "0 scu8clef", true},
    {"cchalf", "0 cchalf", true},
    {"nclef", "0 nclef", true},
    {"hd su", "-8 3 hd 21 su 8 9 hd 20 su", true},
    {"hd sd", "-8 21 hd 21 sd 8 15 hd 20 sd", true},
    {"Hd", "-8 6 Hd 21 su 8 18 Hd 21 sd", true},
    {"HD", "-8 12 HD 8 3 HD", true},
    {"f1u", "0 6 hd 21 su 21 f1u", true},
    {"f1d", "0 18 hd 21 sd 21 f1d", true},
    {"f2u", "0 3 hd 24 su 24 f2u", true},
    {"f2d", "0 21 hd 24 sd 24 f2d", true},
    {"f3u", "0 0 hd 28 su 28 f3u", true},
    {"f3d", "0 24 hd 28 sd 28 f3d", true},
    {"f4u", "0 -3 hd 33 su 33 f4u", true},
    {"f4d", "0 27 hd 33 sd 33 f4d", true},
    {"xfu", "0 3 hd 21 su 21 xfu", true},
    {"xfd", "0 21 hd 21 sd 21 xfd", true},
    {"bm", "-12 6 hd 18 su 0 9 hd 15 su 12 12 hd 12 su -8.5 24 15.5 24 3 bm -8.5 19.5 3.5 19.5 3 bm",
     true},
    {"bnum", "-12 9 hd 15 su 0 12 hd 12 su 12 9 hd 15 su -8.5 24 15.5 24 3 bm 3.5 30 (3) bnum",
     true},
    {"hbr", "-12 9 hd 15 su 12 9 hd 15 su -8.5 30 15.5 30 hbr",
     true},
    {"SL", "-12 15 hd 12 15 hd 8 23 -8 23 -12 17.5 0 0 -8 25 8 25 12 17.5 -12 17.5 SL", true},
    {"dt", "-6 9 hd 8 0 dt 8 12 hd 8 3 dt", true},
    {"grm", "0 9 hd 21 su 35 grm", true},
    {"stc", "0 15 hd 21 su 9 stc", true},
    {"hat", "0 9 hd 21 su 34 hat", true},
    {"att", "0 9 hd 21 su 35 att", true},
    {"cpu", "0 15 hd 21 sd 27 cpu", true},
    {"cpd", "0 9 hd 21 su -4 cpd", true},
    {"sld", "0 9 hd 21 su 9 5 sld", true},
    {"emb", "0 9 hd 21 su 35 emb", true},
    {"trl", "0 9 hd 21 su 35 trl", true},
    {"hld", "0 15 hd 21 sd 28 hld", true},
    {"dnb", "0 9 hd 21 su 34 dnb", true},
    {"upb", "0 9 hd 21 su 34 upb", true},
    {"hl", "-8 -6 hd 18 su -6 hl 8 -12 hd 24 su -6 hl -12 hl", true},
    {"hl1", "-8 30 HD 30 hl1 8 -6 HD -6 hl1", true},
    {"ft0", "0 9 ft0", true},
    {"ft", "4 9 hd 8 ft", true},
    {"ftx", "0 9 ftx", true},
    {"dft0", "0 9 dft0", true},
    {"dft", "6 9 hd 11 dft", true},
    {"sh0", "0 12 sh0", true},
    {"sh", "4 12 hd 8 sh", true},
    {"nt0", "0 12 nt0", true},
    {"nt", "4 12 hd 8 nt", true},
    {"dsh0", "0 12 dsh0", true},
    {"dsh", "4 12 hd 8 dsh", true},
    {"ach", "-8 6 hd 18 su 12 0 F0 -12 30 (Am7) ach", true},
    {"ann", "-8 6 hd 18 su 12 0 F0 -12 30 (cresc.) ann", true},
    {"r4", "0 12 r4", true},
    {"r8", "0 12 r8", true},
    {"r16", "0 12 r16", true},
    {"r32", "0 12 r32", true},
    {"r64", "0 12 r64", true},
    {"r1", "0 12 r1", true},
    {"r2", "0 12 r2", true},
    {"bar", "0 bar", true},
    {"dbar", "0 dbar", true},
    {"fbar1", "-3 fbar1", true},
    {"fbar2", "3 fbar2", true},
    {"rdots", "-14 fbar1 -5 rdots 9 rdots 18 fbar2", true},
    {"end1", "-24 bar 20 bar -24 20 (1.) end1", true},
    {"end2", "-24 bar -24 20 (2.) end2", true},
    {"gn1", "-8 15 10 gn1 6 9 hd 15 su", true},
    {"gnt gbm2", "-14 15 10 gnt -6 18 7 gnt -12 25 -4 25 gbm2 8 9 hd 15 su", true},
    {"gbm3", "-14 15 10 gnt -6 18 7 gnt -12 25 -4 25 gbm3 8 9 hd 15 su", true},
    {"ghl gsl", "-8 -6 10 gn1 -8 -6 ghl 6 9 hd 15 su -6 -14 0 -12 5 4 -8 -11 gsl", true},
    {"gsh0", "-6 12 gsh0 0 12 10 gnt", true},
    {"gft0", "-6 12 gft0 0 12 10 gnt", true},
    {"gnt0", "-6 12 gnt0 0 12 10 gnt", true},
    {"gdf0", "-7 12 gdf0 0 12 10 gnt", true},
    {"gds0", "-6 12 gds0 0 12 10 gnt", true},
    {"csig", "0 csig", true},
    {"ctsig", "0 ctsig", true},
    {"nsig", "0 nsig", true},
    {"tsig", "0 (3) (4) tsig", true},
    {"sep0", "-20 20 sep0", false},
    {"staff", "", true},
    {"bracehalf", "0 -24 moveto bracehalf", false},
    {"brace", "0.3 -28 12 brace", true},
    {"brackhead", "0 0 moveto brackhead", false},
    {"bracket", "24 -24 0 bracket", true},
    {"cshow box", "12 1 F0 0 32 moveto (boxed) cshow", true},
    {"lshow", "12 0 F0 20 32 moveto (left) lshow", true},
    {"rshow", "12 0 F0 -20 32 moveto (right) rshow", true},
    {"wd wln whf", "10 0 F0 (ly) -22 -10 wd -12 -10 whf (ric) -6 -10 wd 24 10 -10 wln", true},
    {"WS", "10 0 F0 -26 30 moveto 52 1 (full line) WS", true},
    {"W1", "10 0 F0 -26 30 moveto 52 1 (as is) W1", true},
    {"W0", "10 0 F0 -26 30 moveto 52 1 (wide) W0", true},
    {"P1 WC", "8 0 F0 -26 40 moveto mark (right) (ragged) (set) (words) 52 P1", false},
    {"P2 WC", "8 0 F0 -26 40 moveto mark (justified) (fully) (set) (words) 52 P2", false},
};

constexpr int COLS = 8;
constexpr float CELL_W = 72, CELL_H = 90;   // one cell; the staff is 60 wide
constexpr float STAFF_X = 36, STAFF_Y = 36; // where the cell's staff starts (centre, bottom line)

std::string glyph_sheet() {
  const int n = static_cast<int>(sizeof CELLS / sizeof CELLS[0]);
  const int rows = (n + COLS - 1) / COLS;
  std::string ps = prologue();
  ps += strfmt("<< /PageSize [%d %d] >> setpagedevice\n", static_cast<int>(COLS * CELL_W),
               static_cast<int>(rows * CELL_H));
  for (int i = 0; i < n; i++) {
    const float x0 = (i % COLS) * CELL_W;
    const float y0 = (rows - 1 - i / COLS) * CELL_H;
    ps += strfmt("gsave %.0f %.0f T\n", x0, y0);
    ps += "0.9 setgray 0.3 setlinewidth 0 0 moveto 72 0 rlineto 0 90 rlineto stroke 0 setgray\n";
    ps += strfmt("/Helvetica 7 selectfont %.0f 4 M (%s) /bx false def cshow\n", STAFF_X, CELLS[i].name);
    ps += strfmt("%.0f %.0f T 0.8 setlinewidth\n", STAFF_X, STAFF_Y);
    if (CELLS[i].staff) ps += "gsave -30 0 T 60 staff grestore\n";
    ps += strfmt("%s\ngrestore\n", CELLS[i].code);
  }
  ps += "showpage\n";
  return ps;
}

/// One glyph alone, with its reference point at (100, 100) and the head position there.
struct Extent {
  const char* code;  ///< draws the glyph relative to (0, 0)
  double x0, y0, x1, y1;
};

// The extents each glyph is designed to; where a glyph has stroked parts, their half line
// width (0.4 for the line width 0.8 of the document) is added where it shows.
const Extent EXTENTS[] = {
    {"0 tclef", -8.49, -8.51, 7.75, 33.57},
    {"0 bclef", -9.8, 2.1, 9.7, 23.5},  // the dots reach 9.7
    {"7 0 10 30 rectclip 0 bclef", 7.37, 13.85, 10.03, 22.15},  // dots centred on the F line
    {"0 cchalf", -0.4, 12, 9, 24},
    {"0 cclef", -6.5, 0, 9, 24},
    {"-1 11.8 1.3 0.4 rectclip 0 cclef", -0.4, 11.8, 0.3, 12.2},  // the halves meet, solid
    {"0 0 hd", -3.76, -3.41, 3.76, 3.41},
    {"0 0 Hd", -3.88, -3.44, 3.88, 3.44},
    {"0 0 HD", -5.96, -3.52, 5.96, 3.52},
    {"0 0 0 gnt", -2.27, -2.21, 2.27, 2.21},
    {"0 grm", -5, -2, 5, 2},
    {"0 stc", -1.2, -1.2, 1.2, 1.2},
    {"0 cpu", -5.85, 0, 5.85, 5.47},
    {"0 cpd", -5.85, -5.47, 5.85, 0},
    {"0 0 sld", -7.65, -6.18, 0, 0},
    {"0 hld", -7.5, 0, 7.5, 8.62},
    {"0 dnb", -3.6, 0, 3.6, 7.6},
    {"0 f1u", 3.5, -16.04, 3.5 + 5.68, 0},
    {"0 f1d", -3.5, 0, -3.5 + 6.82, 16.04},
    {"0 f2u", 3.5, -17.33, 3.5 + 5.14, 0},
    {"0 f2d", -3.5, 0, -3.5 + 6.17, 17.33},
    {"0 xfu", 3.5, -13, 3.5 + 5.14, 0},
    {"0 xfd", -3.5, 0, -3.5 + 6.17, 13},
    {"0 0 ft0", -2.0, -4.0, 3.2, 8.89},   // stem at -1.6 from -3.55 to 8.89, belly to 3.2
    {"0 0 ftx", -1.82, -4.0, 2.85, 8.89},
    {"0 0 sh0", -2.6, -8.3, 2.6, 8.3},
    {"0 0 nt0", -2.02, -7.95, 2.02, 7.95},  // verticals at 1.62
    {"0 0 dsh0", -3.45, -3.45, 3.45, 3.45},
    {"0 0 r4", -2.83, -7.83, 3.39, 8.87},
    {"0 0 r8", -3.5, -7.78, 3.31, 5.44},
    {"0 0 r16", -5.13, -8.16, 3.31, 5.45},
    {"0 0 r1", -3, 3, 3, 6},
    {"0 0 r2", -3, 0, 3, 3},
    {"0 csig", -5.25, 6.51, 4.0, 17.75},
    {"0 0 moveto bracehalf", -1.26, 0, 6.48, 60},
    {"0 0 moveto brackhead", -3, 0, 5.9, 5},
};

}  // namespace

TEST(GlyphSheet, EveryProcedureDrawnAndGhostscriptRendersIt) {
  const std::string ps = glyph_sheet();
  // every procedure of the library is called in some cell
  const std::string lib = library_text();
  for (size_t at = lib.find("\n\n/"); at != std::string::npos; at = lib.find("\n\n/", at + 1)) {
    const size_t end = lib.find_first_of(" {", at + 3);
    const std::string name = lib.substr(at + 3, end - at - 3);
    bool used = false;
    for (const Cell& c : CELLS) {
      const std::string code = std::string(" ") + c.code + " ";
      if (code.find(" " + name + " ") != std::string::npos) used = true;
    }
    // procedures that only others call: the half clef and brace, box, WC, str
    for (const char* inner : {"box", "WC", "str", "bx"})
      if (name == inner) used = true;
    if (name == "staff") used = true;
    EXPECT_TRUE(used) << name << " is not on the sheet";
  }
  ScratchDir dir;
  write_file(dir.file("glyphs.ps"), ps);
  const GsResult r = gs_check(dir.file("glyphs.ps"));
  EXPECT_TRUE(r.ok) << r.log;
  if (const char* out = std::getenv("NOTASET_GLYPH_SHEET")) write_file(out, ps);
}

TEST(GlyphSheet, EachGlyphAloneHasItsDesignedExtent) {
  std::string ps = prologue();
  for (const Extent& e : EXTENTS)
    ps += strfmt("gsave 100 100 T /x 0 def /y 0 def %s grestore showpage\n", e.code);
  ScratchDir dir;
  write_file(dir.file("extents.ps"), ps);
  const std::vector<std::vector<double>> boxes = gs_bbox(dir.file("extents.ps"));
  const size_t n = sizeof EXTENTS / sizeof EXTENTS[0];
  ASSERT_EQ(boxes.size(), n);
  for (size_t i = 0; i < n; i++) {
    const Extent& e = EXTENTS[i];
    const std::vector<double>& b = boxes[i];
    EXPECT_NEAR(b[0] - 100, e.x0, 0.5) << e.code;
    EXPECT_NEAR(b[1] - 100, e.y0, 0.5) << e.code;
    EXPECT_NEAR(b[2] - 100, e.x1, 0.5) << e.code;
    EXPECT_NEAR(b[3] - 100, e.y1, 0.5) << e.code;
  }
}

TEST(GlyphWriters, RelativeSegmentsScaledWithTwoDecimals) {
  const GPOINT p[] = {{1, 2}, {2, 2}, {2, 4}, {3, 5}, {4, 5}, {5, 3}, {6, 0}};
  const std::string text = written_by([&](FILE* fp) {
    add_mv(fp, 2, -1, p, 0);  // the first point itself
    add_sg(fp, 2, -1, p, 1, 2);
    add_mv(fp, 1, 1, p, 3);   // relative to the point before
    add_cv(fp, 0.5f, 1, p, 4, 1);
  });
  EXPECT_EQ(text,
            "  2.00 -2.00 rmoveto\n"
            "  2.00 -0.00 rlineto\n"
            "  0.00 -2.00 rlineto\n"
            "  1.00 1.00 rmoveto\n"
            "  0.50 0.00 1.00 -2.00 1.50 -5.00 rcurveto\n");
}
