// Staff systems seen from outside: staves stacked with the separations of the format, the lines
// and braces that join the staves of a system, voice labels, line breaking with its reports,
// the voice selection and the stops of the layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/harness.h"
#include "support/printf.h"

namespace {

std::string fixture(const std::string& name) { return source_path("tests/e2e/fixtures/" + name); }

// The pages of a document, without the header and its procedure library.
std::string pages_of(const std::string& ps) {
  const size_t p = ps.find("%%Page: 1 1");
  return p == std::string::npos ? "" : ps.substr(p);
}

// Voice labels: texts shown left of the staff.
int labels_in(const std::string& ps) {
  static const std::regex label(" -[0-9.]+ -?[0-9.]+ M \\(");
  return static_cast<int>(std::distance(std::sregex_iterator(ps.begin(), ps.end(), label),
                                        std::sregex_iterator()));
}

// The bar lines drawn through the staves of each system, one line of PostScript per group.
std::vector<std::string> system_bars(const std::string& ps) {
  std::vector<std::string> out;
  std::istringstream in(ps);
  for (std::string l; std::getline(in, l);)
    if (l.rfind("gsave 0 ", 0) == 0 && l.find(" bar grestore") != std::string::npos) out.push_back(l);
  return out;
}

// One staff as written: its line and voice, and where its bottom line stands on the page (the
// sum of the vertical moves "0 y T" before it, in page points).
struct Staff {
  int line = 0, voice = 0;
  double y = 0;
};

std::vector<Staff> staves_of(const std::string& ps) {
  std::vector<Staff> out;
  std::istringstream in(ps);
  std::string l;
  double y = 0;
  Staff pending;
  bool open = false;
  while (std::getline(in, l)) {
    double dy = 0;
    char t = 0;
    if (std::sscanf(l.c_str(), "0 %lf %c", &dy, &t) == 2 && t == 'T' && l.rfind("0 ", 0) == 0) {
      y += dy;
    } else if (std::sscanf(l.c_str(), "%% --- ln %d vc %d", &pending.line, &pending.voice) == 2) {
      open = true;
    } else if (open && l.rfind("gsave ", 0) == 0) {
      pending.y = y;
      out.push_back(pending);
      open = false;
    }
  }
  return out;
}

// The system of staff line n: its staves from top to bottom.
std::vector<Staff> system_of(const std::vector<Staff>& staves, int n) {
  std::vector<Staff> out;
  for (const Staff& s : staves)
    if (s.line == n) out.push_back(s);
  return out;
}

constexpr double SCALE = 0.7;  // the standard format's scale

TEST(LayoutE2E, OneVoiceStavesAreStackedByTheStaffSeparation) {
  ScratchDir d;
  const RunResult r = run_notaset({fixture("parse_typeset_tune.abc"), "2", "+o", "out.ps"}, "", {}, d.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string ps = pages_of(read_file(d.file("out.ps")));
  // half of staffsep 46 above the staff's 24 points, at scale 0.7, and 3.4 more: the first
  // ending's bracket reaches 50.4, 26.4 over the top line, and nothing of the first staff
  // rises over the end of the heading; the first line indented
  EXPECT_NE(ps.find("\n% --- ln 1 vc 1 \n0 -35.28 T\ngsave 0.700 0.700 scale 0.80 setlinewidth\n"
                    " 0.00 0 T 704.70 staff\n"),
            std::string::npos)
      << ps;
  const std::vector<Staff> staves = staves_of(ps);
  ASSERT_EQ(staves.size(), 1u);
  EXPECT_EQ(count_of(ps, "bracket\n"), 0);
  EXPECT_EQ(labels_in(ps), 0);  // one voice without a name: no label
  EXPECT_TRUE(gs_check(d.file("out.ps")).ok);
}

// What the staff of line n and voice v draws: its part of the document.
std::string staff_text(const std::string& ps, int n, int v) {
  const size_t at = ps.find(strfmt("%% --- ln %d", n) + strfmt(" vc %d \n", v));
  if (at == std::string::npos) return "";
  return ps.substr(at, ps.find("% --- ln", at + 1) - at);
}

// The heights written before each occurrence of the procedure proc ("x y ... proc"): the
// second number of the call.
std::vector<double> heights_of(const std::string& text, const std::string& pattern) {
  std::vector<double> out;
  const std::regex call("(-?[0-9.]+) (-?[0-9.]+) " + pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator();
       ++it)
    out.push_back(std::stod((*it)[2]));
  return out;
}

TEST(LayoutE2E, StavesMoveApartOnlyWhereTheirInkWouldMeet) {
  ScratchDir d;
  const RunResult r = run_notaset({fixture("layout_extremes.abc"), "+o", "out.ps"}, "", {}, d.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(gs_check(d.file("out.ps")).ok);
  const std::string ps = pages_of(read_file(d.file("out.ps")));
  const std::vector<Staff> staves = staves_of(ps);
  ASSERT_EQ(staves.size(), 7u) << ps;
  // the plain lines keep the separations: half of 40 between the staves of the system, half
  // of 46 between the lines of one voice
  EXPECT_NE(staff_text(ps, 1, 2).find("\n0 -30.80 T\n"), std::string::npos);
  EXPECT_NEAR(staves[4].y - staves[5].y, SCALE * (23 + 23 + 24), 0.01);  // from -23 under it
  // where the notes of the staff above fall far under it and those of the staff below rise
  // far over it, the lower staff goes down until the heads and the chord symbols keep 4 apart
  struct Pair {
    const char* what;
    int upper_line, upper_voice, lower_line, lower_voice;
    size_t upper, lower;  // their places in staves
  };
  const Pair pairs[] = {{"two voices", 2, 1, 2, 2, 2, 3}, {"one voice", 2, 1, 3, 1, 5, 6}};
  for (const Pair& p : pairs) {
    const std::string tune = ps.substr(p.upper < 4 ? 0 : ps.find("Extremes in One Voice"));
    const std::vector<double> heads = heights_of(staff_text(tune, p.upper_line, p.upper_voice), "hd");
    const std::vector<double> chords =
        heights_of(staff_text(tune, p.lower_line, p.lower_voice), "\\([A-G]\\) ach");
    ASSERT_FALSE(heads.empty()) << p.what;
    ASSERT_EQ(chords.size(), 4u) << p.what;
    const double low = *std::min_element(heads.begin(), heads.end()) - 3.5;  // the head's ink
    const double high = *std::max_element(chords.begin(), chords.end()) + 0.72 * 12;
    const double gap = (staves[p.upper].y + SCALE * low) - (staves[p.lower].y + SCALE * high);
    EXPECT_GE(gap, SCALE * 4) << p.what;
    EXPECT_LT(gap, SCALE * 12) << p.what << ": no further than needed";
  }
}

TEST(LayoutE2E, SystemsOfSeveralVoices) {
  ScratchDir d;
  const RunResult r = run_notaset({fixture("layout_three_voices.abc"), "+o", "out.ps"}, "", {}, d.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string ps = pages_of(read_file(d.file("out.ps")));
  const std::vector<Staff> staves = staves_of(ps);
  ASSERT_EQ(staves.size(), 6u) << ps;
  // above a system half the system separation 55, between its staves half of 40
  EXPECT_NE(ps.find("\n% --- ln 1 vc 1 \n0 -36.05 T\ngsave 0.700 0.700 scale 0.80 setlinewidth\n"),
            std::string::npos);
  EXPECT_NE(ps.find("\n% --- ln 1 vc 2 \n0 -30.80 T\ngsave 0.700 0.700 scale 0.80 setlinewidth\n"),
            std::string::npos);
  EXPECT_EQ(count_of(ps, "\n0 -5.25 T\n"), 2);  // after each system: (55 - 40) / 2
  for (int line = 1; line <= 2; line++) {
    const std::vector<Staff> sys = system_of(staves, line);
    ASSERT_EQ(sys.size(), 3u);
    // heights of the staves in the last staff's coordinates
    const double hS = (sys[0].y - sys[2].y) / SCALE, hA = (sys[1].y - sys[2].y) / SCALE;
    EXPECT_GT(hS, hA + 24);
    EXPECT_GT(hA, 24);
    // the system's left line, and the bar lines through the three staves
    EXPECT_NE(ps.find(strfmt("gsave 1.0 %.4f scale 0.0 bar grestore\n", (hS + 24) / 24)), std::string::npos);
    EXPECT_NE(ps.find(strfmt("\ngsave 0 0.00 T 1.0 %.4f scale ", (hS + 24) / 24)), std::string::npos);
    // the bracket over all three, the brace over alto and bass
    EXPECT_NE(ps.find(strfmt("\n %.1f -3 -3.0 bracket\n", hS + 30)), std::string::npos);
    const double yc = (hA + 24) / 2;
    EXPECT_NE(ps.find(" " + strfmt("%.4f", (hA + 24 - 2) / 120) + " -8.0 " + strfmt("%.1f", yc) + " brace\n"),
              std::string::npos)
        << ps;
  }
  // the first line: full names, one line per part of "Alto\Voice", beside the brace
  EXPECT_NE(ps.find(" M (Soprano) cshow\n"), std::string::npos);
  EXPECT_NE(ps.find(" M (Alto) cshow\n"), std::string::npos);
  EXPECT_NE(ps.find(" M (Voice) cshow\n"), std::string::npos);
  EXPECT_NE(ps.find(" M (Bass) cshow\n"), std::string::npos);
  // later lines: short names
  EXPECT_NE(ps.find(" M (S.) cshow\n"), std::string::npos);
  EXPECT_NE(ps.find(" M (B.) cshow\n"), std::string::npos);
  // "|:" starts both systems: a thick-thin bar through the staves; the repeats end thin-thick
  const std::vector<std::string> bars = system_bars(ps);
  ASSERT_EQ(bars.size(), 2u);
  for (const std::string& b : bars) {
    EXPECT_EQ(count_of(b, " fbar1 "), 1) << b;
    EXPECT_GE(count_of(b, " fbar2 "), 1) << b;
  }
  EXPECT_EQ(labels_in(ps), 7);  // four on the first line ("Alto\Voice" on two), three after
  EXPECT_TRUE(gs_check(d.file("out.ps")).ok) << gs_check(d.file("out.ps")).log;
  ASSERT_TRUE(gs_render_png(d.file("out.ps"), d.file("page%d.png")).ok);
}

// Labels wider than the margin move the staves of their system right, by what the widest
// needs: the full names on the first system, the short names on the next. Nothing prints
// left of the margin.
TEST(LayoutE2E, VoiceLabelsStayInsideTheMargin) {
  ScratchDir d;
  const RunResult r = run_notaset({fixture("layout_long_labels.abc"), "+o", "out.ps"}, "", {}, d.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string ps = pages_of(read_file(d.file("out.ps")));
  std::vector<double> indents;
  const std::regex shift("setlinewidth\n ([0-9.]+) 0 T ");
  for (auto it = std::sregex_iterator(ps.begin(), ps.end(), shift); it != std::sregex_iterator(); ++it)
    indents.push_back(std::stod((*it)[1]));
  ASSERT_EQ(indents.size(), 4u) << ps;  // two systems of two staves, each moved right
  EXPECT_EQ(indents[0], indents[1]);
  EXPECT_EQ(indents[2], indents[3]);
  EXPECT_GT(indents[0], indents[2] + 10);  // the full names need more room than the short ones
  EXPECT_GT(indents[2], 20);
  const std::vector<std::vector<double>> ink = gs_bbox(d.file("out.ps"));
  ASSERT_EQ(ink.size(), 1u);
  const double margin = 42.52;  // the standard left margin
  EXPECT_GE(ink[0][0], margin - 1);
  EXPECT_LE(ink[0][0], margin + 1);  // the widest label starts at the margin
  EXPECT_TRUE(gs_check(d.file("out.ps")).ok);
}

// The lines of the voice labels shown, in order, with where they stand: " x y M (text) cshow".
struct LabelLine {
  double x = 0, y = 0;
  std::string text;
};

std::vector<LabelLine> label_lines_of(const std::string& ps) {
  std::vector<LabelLine> out;
  static const std::regex line(" (-?[0-9.]+) (-?[0-9.]+) M \\(([^)]*)\\) cshow\n");
  for (auto it = std::sregex_iterator(ps.begin(), ps.end(), line); it != std::sregex_iterator(); ++it)
    out.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
  return out;
}

// A name too wide for the room labels may take (40 % of the staff) is broken into lines at its
// blanks, and a single word too long for a line is cut: every label stays on the paper, and no
// word is lost.
TEST(LayoutE2E, VoiceNamesTooWideForTheirRoomBreakIntoLines) {
  const struct {
    const char* tune;
    std::string name;
    bool cut;  // one word, cut into pieces
  } cases[] = {
      {"1", "Violino primo con sordino e molto espressivo, ma non troppo, sempre cantabile", false},
      {"2", "Donaudampfschifffahrtsgesellschaftskapitaenswitwenrentenversicherung", true},
  };
  const double margin = 42.52, width = 510.24;  // the standard left margin and staff width
  for (const auto& c : cases) {
    ScratchDir d;
    const RunResult r =
        run_notaset({fixture("layout_labels_too_wide.abc"), c.tune, "+o", "out.ps"}, "", {}, d.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(gs_check(d.file("out.ps")).ok);
    const std::string ps = pages_of(read_file(d.file("out.ps")));
    const std::vector<std::vector<double>> ink = gs_bbox(d.file("out.ps"));
    ASSERT_EQ(ink.size(), 1u);
    EXPECT_GE(ink[0][0], margin - 1) << c.name;
    EXPECT_LE(ink[0][0], margin + 1) << c.name << ": the broken label starts at the margin";
    const std::regex shift("setlinewidth\n ([0-9.]+) 0 T ");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(ps, m, shift)) << ps;
    EXPECT_LE(SCALE * std::stod(m[1]), 0.4 * width + 0.01) << c.name;
    // the first label's lines, before the second voice's name, make up the whole name
    std::string joined;
    int lines = 0;
    for (const LabelLine& l : label_lines_of(ps)) {
      if (l.text == "Violoncello" || l.text == "Bass") break;
      joined += (joined.empty() || c.cut ? "" : " ") + l.text;
      lines++;
    }
    EXPECT_EQ(joined, c.name);
    EXPECT_GE(lines, 2) << c.name;
  }
}

// Labels of a brace: where both voices are named, each name stands beside its own staff, as
// the labels of voices without a brace do; a name for the whole brace, the other voice having
// none, stands at the brace's middle.
TEST(LayoutE2E, BraceLabelsStandBesideTheirOwnStaves) {
  const struct {
    const char* tune;
    std::vector<const char*> labels;  // of the first system, then of the second, top to bottom
    bool middle;                      // one label for the brace, at its middle
  } cases[] = {
      {"1", {"Right hand", "Left hand", "RH", "LH"}, false},
      {"2", {"Piano", "Pno."}, true},
  };
  for (const auto& c : cases) {
    ScratchDir d;
    const RunResult r =
        run_notaset({fixture("layout_brace_labels.abc"), c.tune, "+o", "out.ps"}, "", {}, d.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(gs_check(d.file("out.ps")).ok);
    const std::string ps = pages_of(read_file(d.file("out.ps")));
    const std::vector<Staff> staves = staves_of(ps);
    ASSERT_EQ(staves.size(), 4u) << ps;
    const std::vector<LabelLine> shown = label_lines_of(ps);
    ASSERT_EQ(shown.size(), c.labels.size()) << ps;
    for (size_t k = 0; k < shown.size(); k++) {
      EXPECT_EQ(shown[k].text, c.labels[k]);
      // labels are drawn in the system's last staff; a one-line label stands 8 over the
      // bottom line of the staff it names, the brace's label 12 under its middle (+ 8)
      const size_t per_system = c.labels.size() / 2;
      const int line = static_cast<int>(k / per_system) + 1;
      const std::vector<Staff> sys = system_of(staves, line);
      ASSERT_EQ(sys.size(), 2u);
      const double y = sys[1].y + SCALE * shown[k].y;
      const double expected = c.middle ? (sys[0].y + sys[1].y + SCALE * 24) / 2 - SCALE * 4
                                       : sys[k % per_system].y + SCALE * 8;
      EXPECT_NEAR(y, expected, 0.05) << shown[k].text;
    }
  }
}

// A part label stands as far over the music under it whether that music reaches up to its
// chord symbols or stays in the staff, with one voice or two (a label over a two-voice system
// without chord symbols stood three times as far from it).
TEST(LayoutE2E, PartLabelsStandOneDistanceOverTheirMusic) {
  ScratchDir d;
  const RunResult r = run_notaset({fixture("layout_part_labels.abc"), "+o", "out.ps"}, "", {}, d.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(gs_check(d.file("out.ps")).ok);
  const std::string ps = pages_of(read_file(d.file("out.ps")));
  // the baseline of each label on the page, from the moves before it
  std::vector<double> labels;
  std::istringstream in(ps);
  double y = 0, dy = 0;
  for (std::string l; std::getline(in, l);) {
    char t = 0;
    if (std::sscanf(l.c_str(), "0 %lf %c", &dy, &t) == 2 && t == 'T' && l.rfind("0 ", 0) == 0) y += dy;
    if (l.find(" M (A) rshow") != std::string::npos || l.find(" M (B) rshow") != std::string::npos ||
        l.find(" M (C) rshow") != std::string::npos || l.find(" M (D) rshow") != std::string::npos)
      labels.push_back(y);
  }
  const std::vector<Staff> staves = staves_of(ps);
  ASSERT_EQ(labels.size(), 4u) << ps;
  ASSERT_EQ(staves.size(), 6u) << ps;
  // the first staff under each label, and the top of its ink: the chord symbols' capitals, or
  // the treble clef's top (Ghostscript measures 33.6)
  const double chords = 38 + 0.72 * 12, clef = 33.6;
  const struct {
    size_t staff;
    double top;
  } under[] = {{0, chords}, {1, clef}, {2, clef}, {4, chords}};
  std::vector<double> gaps;
  for (size_t k = 0; k < 4; k++)
    gaps.push_back(labels[k] - (staves[under[k].staff].y + SCALE * under[k].top));
  for (size_t k = 1; k < 4; k++) EXPECT_NEAR(gaps[k], gaps[0], 0.5) << "label " << k;
  EXPECT_GT(gaps[0], 5);
}

TEST(LayoutE2E, SelectedVoicesOnly) {
  ScratchDir d;
  const RunResult r =
      run_notaset({fixture("layout_three_voices.abc"), "-V", "1,3", "+o", "out.ps"}, "", {}, d.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string ps = pages_of(read_file(d.file("out.ps")));
  const std::vector<Staff> staves = staves_of(ps);
  ASSERT_EQ(staves.size(), 4u);
  EXPECT_EQ(staves[0].voice, 1);
  EXPECT_EQ(staves[1].voice, 3);
  EXPECT_EQ(count_of(ps, "(Alto)"), 0);
  EXPECT_EQ(count_of(ps, " brace\n"), 0);  // one staff of the brace is drawn
  EXPECT_TRUE(gs_check(d.file("out.ps")).ok);
}

TEST(LayoutE2E, StopsOfTheLayout) {
  struct Case { std::vector<std::string> args; const char* err; };
  const Case cases[] = {
      {{"-V", "1,,2"}, "\n+++ Bad voice selection: -V 1,,2\n"},
      {{"-V", "2-"}, "\n+++ Bad voice selection: -V 2-\n"},
      // the soprano's 29 symbols fit its list, but not the position list beside head and end
      {{"-maxs", "30"}, "\n+++ Too many symbols; use -maxs to increase limit, now 30\n"},
  };
  for (const Case& c : cases) {
    ScratchDir d;
    std::vector<std::string> args = {fixture("layout_three_voices.abc")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = run_notaset(args, "", {}, d.path());
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(LayoutE2E, OverfullLinesAreReportedAndBroken) {
  ScratchDir d;
  const RunResult r = run_notaset({fixture("layout_overfull.abc"), "+o", "out.ps"}, "", {}, d.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "\n+++ Overfull after 3 bars in staff 1\n"
            "\n+++ Overfull after 3 bars in staff 2\n");
  EXPECT_EQ(staves_of(read_file(d.file("out.ps"))).size(), 3u);
  // continued lines are set as they come, without a report
  const RunResult quiet = run_notaset({fixture("layout_overfull.abc"), "+c", "+o", "q.ps"}, "", {}, d.path());
  EXPECT_EQ(quiet.err, "");
}

// The staff lines of a document as the music on them reads: each tune's lines with the length
// of their staff, the x of their heads (a chord once) and of their repeat dots, in order.
struct MusicLine {
  int tune = 0;
  double length = 0;
  std::vector<double> heads;
  struct Dots { double x; bool left; };  // left: the dots of "|:", drawn right of the bar
  std::vector<Dots> dots;
  std::vector<int> heads_before_dots;  // for each dots, how many heads come before them
};

std::vector<MusicLine> music_lines(const std::string& ps) {
  static const std::regex head("(-?[0-9.]+) -?[0-9]+ (hd|Hd|HD)\\b");
  static const std::regex dots("(fbar[12]) (-?[0-9.]+) rdots");
  static const std::regex staff("(-?[0-9.]+) staff$");
  std::vector<MusicLine> out;
  int tune = 0;
  std::istringstream in(ps);
  for (std::string l; std::getline(in, l);) {
    if (std::sscanf(l.c_str(), "%% --- tune %d", &tune) == 1) continue;
    if (l.rfind("% --- ln ", 0) == 0) {
      out.push_back({});
      out.back().tune = tune;
      continue;
    }
    if (out.empty()) continue;
    MusicLine& m = out.back();
    std::smatch g;
    if (std::regex_search(l, g, staff)) m.length = std::stod(g[1]);
    for (auto it = std::sregex_iterator(l.begin(), l.end(), head); it != std::sregex_iterator(); ++it) {
      const double x = std::stod((*it)[1]);
      if (m.heads.empty() || std::abs(m.heads.back() - x) > 0.01) m.heads.push_back(x);
    }
    if (std::regex_search(l, g, dots)) {
      m.dots.push_back({std::stod(g[2]), g[1] == "fbar1"});
      m.heads_before_dots.push_back(static_cast<int>(m.heads.size()));
    }
  }
  return out;
}

std::vector<MusicLine> lines_of_tune(const std::vector<MusicLine>& lines, int tune) {
  std::vector<MusicLine> out;
  for (const MusicLine& m : lines)
    if (m.tune == tune) out.push_back(m);
  return out;
}

// A long input line is cut into lines that hold alike, not into crushed lines and a remainder;
// a short line keeps its natural spacing after a crushed line, as if it stood alone, and one
// bar between full lines is not spread over the whole staff.
TEST(LayoutE2E, LinesAreBalancedAndShortLinesKeepTheirSpacing) {
  ScratchDir d;
  const RunResult r = run_notaset({fixture("layout_line_glue.abc"), "+o", "out.ps"}, "", {}, d.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "\n+++ Overfull after 12 bars in staff 1\n");
  const std::vector<MusicLine> lines = music_lines(pages_of(read_file(d.file("out.ps"))));
  const std::vector<MusicLine> many = lines_of_tune(lines, 1);
  ASSERT_EQ(many.size(), 2u);
  EXPECT_EQ(many[0].heads.size(), 24u);  // 12 bars of two notes on each line
  EXPECT_EQ(many[1].heads.size(), 24u);
  const double full = many[0].length;

  const std::vector<MusicLine> after = lines_of_tune(lines, 2), alone = lines_of_tune(lines, 3);
  ASSERT_EQ(after.size(), 2u);
  ASSERT_EQ(alone.size(), 1u);
  // the notes are moved at random by up to 1.5 points
  const std::vector<double>& a = after[1].heads;
  const std::vector<double>& b = alone[0].heads;
  ASSERT_EQ(a.size(), b.size());
  EXPECT_NEAR(a.back() - a.front(), b.back() - b.front(), 3);
  for (size_t k = 1; k < a.size(); k++) EXPECT_GT(a[k] - a[k - 1], b[k] - b[k - 1] - 6) << k;
  EXPECT_LT(after[1].length, full / 2);

  // the bar between full lines, which are shrunk, keeps its natural spacing and ends short
  const std::vector<MusicLine> bar = lines_of_tune(lines, 4);
  ASSERT_EQ(bar.size(), 3u);
  EXPECT_NEAR(bar[0].length, full, 0.01);
  EXPECT_NEAR(bar[2].length, full, 0.01);
  EXPECT_LT(bar[1].length, full / 2);
  EXPECT_GT(bar[1].heads[7] - bar[1].heads[0], bar[0].heads[15] - bar[0].heads[8]);
  EXPECT_TRUE(gs_check(d.file("out.ps")).ok);
}

// Repeat dots keep clear of the notes beside them in lines set at their smallest distances.
TEST(LayoutE2E, RepeatDotsKeepClearOfTheHeads) {
  ScratchDir d;
  const RunResult r =
      run_notaset({fixture("layout_line_glue.abc"), "-g", "shrink", "+o", "out.ps"}, "", {}, d.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const double head = 3.8, dot = 1.2, gap = 3;  // half a head, a dot's radius
  int seen = 0;
  for (const MusicLine& m : music_lines(pages_of(read_file(d.file("out.ps"))))) {
    for (size_t k = 0; k < m.dots.size(); k++) {
      const int before = m.heads_before_dots[k];
      const MusicLine::Dots& p = m.dots[k];
      if (p.left && before < static_cast<int>(m.heads.size())) {
        EXPECT_GE(m.heads[before] - head - (p.x + dot), gap) << p.x;
        seen++;
      }
      if (!p.left && before > 0) {
        EXPECT_GE(p.x - dot - (m.heads[before - 1] + head), gap) << p.x;
        seen++;
      }
    }
  }
  EXPECT_EQ(seen, 2);
}

// Formats and options at their extremes still give pages that Ghostscript reads, with finite
// numbers only.
TEST(LayoutE2E, ExtremeSettingsGiveFinitePages) {
  const std::vector<std::vector<std::string>> cases = {
      {"-s", "0.01"}, {"-w", "0cm"},  {"-w", "1cm"},  {"-X", "1,1"},   {"-X", "0,0"},
      {"-g", "shrink"}, {"-g", "space"}, {"-g", "stretch"}, {"+B", "1"}, {"-m", "0cm", "-w", "40cm"},
  };
  for (const auto& opts : cases) {
    ScratchDir d;
    std::vector<std::string> args = {fixture("layout_three_voices.abc"), fixture("parse_typeset_tune.abc"), "+o", "out.ps"};
    args.insert(args.end(), opts.begin(), opts.end());
    const RunResult r = run_notaset(args, "", {}, d.path());
    std::string what;
    for (const std::string& o : opts) what += o + " ";
    EXPECT_EQ(r.status, 0) << what << r.err;
    const std::string ps = pages_of(read_file(d.file("out.ps")));
    EXPECT_EQ(ps.find("nan"), std::string::npos) << what;
    EXPECT_EQ(ps.find("inf"), std::string::npos) << what;
    EXPECT_GE(count_of(ps, "% --- ln"), 3) << what;
    const GsResult gs = gs_check(d.file("out.ps"));
    EXPECT_TRUE(gs.ok) << what << gs.log;
  }
}

}  // namespace

// A repeat sign at the end of a block of music: "::" ends it as a right repeat and its left half
// opens the next block (after a part or title field, or a text), unless that block opens with a
// repeat of its own; a left repeat "|:" moves there whole. Nothing reaches the next tune.
TEST(LayoutE2E, ALeftRepeatAtTheEndOfABlockOpensTheNext) {
  struct Case { const char* what; const char* body; std::vector<int> thick_thin, thin_thick; };
  const Case cases[] = {
      {"before a part", "A4 B4 ::\nP:B\nc4 d4 |\n", {0, 1}, {1, 0}},
      {"before a title", "A4 B4 ::\nT:Second\nc4 d4 |\n", {0, 1}, {1, 0}},
      {"before a text", "A4 B4 ::\n%%text between\nc4 d4 |\n", {0, 1}, {1, 0}},
      {"a left repeat", "A4 B4 |:\nP:B\nc4 d4 :|\n", {0, 1}, {0, 1}},
      {"the next block has its own", "A4 B4 ::\nP:B\n|: c4 d4 :|\n", {0, 1}, {1, 1}},
      {"the next tune", "A4 B4 ::\n\nX:2\nT:Two\nK:C\nc4 d4 |\n", {0, 0}, {1, 0}},
  };
  for (const Case& c : cases) {
    ScratchDir d;
    write_file(d.file("t.abc"), std::string("X:1\nT:One\nM:4/4\nL:1/4\nK:C\n") + c.body);
    const RunResult r = run_notaset({"t.abc", "+o", "t.ps"}, "", {}, d.path());
    ASSERT_EQ(r.status, 0) << c.what << "\n" << r.err;
    const std::string ps = pages_of(read_file(d.file("t.ps")));
    std::vector<std::string> staves;  // the text of each staff, in order
    for (size_t at = ps.find("% --- ln"); at != std::string::npos;) {
      const size_t next = ps.find("% --- ln", at + 1);
      staves.push_back(ps.substr(at, next == std::string::npos ? std::string::npos : next - at));
      at = next;
    }
    ASSERT_EQ(staves.size(), 2u) << c.what;
    for (size_t i = 0; i < staves.size(); i++) {
      EXPECT_EQ(count_of(staves[i], "fbar1"), c.thick_thin[i]) << c.what << ", staff " << i + 1;
      EXPECT_EQ(count_of(staves[i], "fbar2"), c.thin_thick[i]) << c.what << ", staff " << i + 1;
    }
    EXPECT_TRUE(gs_check(d.file("t.ps")).ok) << c.what;
  }
}
