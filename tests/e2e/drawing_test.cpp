// Tunes typeset by the program, read back as the PostScript that draws their staves: notes,
// rests, decorations, grace notes, bars, clefs, key and time signatures, bar numbers, endings,
// chord symbols, lyrics and transposed music. Positions along the staff depend on the spacing,
// so the fragments match any x; heights and procedures are exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/harness.h"

namespace {

/// The staff drawing of a one-tune file with the given header lines and music, typeset with
/// args: the part of the document after the staff of its first line. Ghostscript must run the
/// document through.
std::string staves_of(const std::string& header, const std::string& music,
                      const std::vector<std::string>& args = {}) {
  ScratchDir dir;
  write_file(dir.file("t.abc"), "X:1\nT:Test\nM:4/4\nL:1/8\n" + header + "\n" + music + "\n");
  std::vector<std::string> argv = {dir.file("t.abc"), "+o", dir.file("t.ps")};
  argv.insert(argv.end(), args.begin(), args.end());
  const RunResult r = run_notaset(argv, "", {}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string ps = read_file(dir.file("t.ps"));
  const GsResult gs = gs_check(dir.file("t.ps"));
  EXPECT_TRUE(gs.ok) << gs.log;
  const size_t staff = ps.find(" staff\n");
  EXPECT_NE(staff, std::string::npos) << ps;
  return staff == std::string::npos ? "" : ps.substr(staff + 7);
}

/// The pattern with "X" standing for any number written with decimals.
std::regex fragment(const std::string& pattern) {
  std::string re;
  for (const char c : pattern) {
    if (c == 'X') re += "-?[0-9]+\\.[0-9]+";
    else if (std::string("()[]{}.*+?^$|\\").find(c) != std::string::npos) re += std::string("\\") + c;
    else re += c;
  }
  return std::regex(re);
}

bool has(const std::string& ps, const std::string& pattern) {
  return std::regex_search(ps, fragment(pattern));
}

int count(const std::string& ps, const std::string& pattern) {
  const std::regex re = fragment(pattern);
  return static_cast<int>(std::distance(std::sregex_iterator(ps.begin(), ps.end(), re),
                                        std::sregex_iterator()));
}

struct Case {
  const char* header;  ///< the lines from M: on, ending with the K: line
  const char* music;
  const char* fragment;  ///< what the staff drawing must hold ("X": any x)
};

void expect_fragments(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const std::string ps = staves_of(c.header, c.music);
    EXPECT_TRUE(has(ps, c.fragment)) << c.music << "\nwants: " << c.fragment << "\n" << ps;
  }
}

// A clef, key signature, time signature, bar or note head as a staff's drawing writes it, with
// the ink Ghostscript measures for it, in staff points. A key signature holds its accidentals,
// each measured by itself.
struct Drawn {
  char kind = 0;  // 'c' clef, 'k' key signature, 'm' time signature, 'b' bar, 'n' note head
  std::vector<double> xs;          // where each part is drawn
  std::vector<std::string> codes;  // and its PostScript
  std::vector<double> lefts, rights;  // the ink of each part
  double left() const { return *std::min_element(lefts.begin(), lefts.end()); }
  double right() const { return *std::max_element(rights.begin(), rights.end()); }
};

// One staff of a document: its staff line (the staves of a system share it) and what it draws
// from left to right, the bars drawn through the system's staves left out; a key signature's
// accidentals make one item.
struct DrawnStaff {
  int line = 0;
  std::vector<Drawn> items;
};

std::vector<DrawnStaff> drawn_staves(const std::string& ps) {
  static const std::regex item(
      "(-?[0-9.]+) (s?[a-z0-9]*clef)\\n|(-?[0-9.]+) (-?[0-9]+) (sh0|ft0|nt0) |"
      "(-?[0-9.]+) (csig|ctsig)\\n|(-?[0-9.]+) (\\([^)]*\\) \\([^)]*\\) tsig)|"
      "(-?[0-9.]+) (bar|dbar|fbar1|fbar2)\\b|(-?[0-9.]+) (-?[0-9]+) (hd|Hd|HD)\\b");
  std::vector<DrawnStaff> staves;
  size_t at = ps.find("% --- ln ");
  while (at != std::string::npos) {
    const size_t next = ps.find("% --- ln ", at + 1);
    std::istringstream in(ps.substr(at, next == std::string::npos ? std::string::npos : next - at));
    std::string staff;
    for (std::string l; std::getline(in, l);)
      if (l.rfind("gsave ", 0) != 0 || l.find(" grestore") == std::string::npos) staff += l + "\n";
    DrawnStaff drawn;
    std::sscanf(staff.c_str(), "%% --- ln %d", &drawn.line);
    std::vector<Drawn>& line = drawn.items;
    for (auto m = std::sregex_iterator(staff.begin(), staff.end(), item); m != std::sregex_iterator(); ++m) {
      const std::smatch& g = *m;
      char kind = 0;
      int x = 0;
      std::string code;
      if (g[1].matched) kind = 'c', x = 1, code = g[2];
      else if (g[3].matched) kind = 'k', x = 3, code = std::string(g[4]) + " " + std::string(g[5]);
      else if (g[6].matched) kind = 'm', x = 6, code = g[7];
      else if (g[8].matched) kind = 'm', x = 8, code = g[9];
      else if (g[10].matched) kind = 'b', x = 10, code = g[11];
      else kind = 'n', x = 12, code = std::string(g[13]) + " " + std::string(g[14]);
      if (kind != 'k' || line.empty() || line.back().kind != 'k') line.emplace_back().kind = kind;
      line.back().xs.push_back(std::stod(g[x]));
      line.back().codes.push_back(code);
    }
    staves.push_back(drawn);
    at = next;
  }
  // every part on a page of its own, at x 100 and y 100
  std::string doc = ps.substr(0, ps.find("%%Page: 1 1"));
  for (const DrawnStaff& staff : staves)
    for (const Drawn& d : staff.items)
      for (size_t k = 0; k < d.xs.size(); k++)
        doc += "gsave 100 100 translate 0.8 setlinewidth 0 " + d.codes[k] + " grestore showpage\n";
  ScratchDir dir;
  write_file(dir.file("signs.ps"), doc);
  const std::vector<std::vector<double>> boxes = gs_bbox(dir.file("signs.ps"));
  size_t page = 0;
  for (DrawnStaff& staff : staves)
    for (Drawn& d : staff.items)
      for (size_t k = 0; k < d.xs.size() && page < boxes.size(); k++, page++) {
        d.lefts.push_back(d.xs[k] + boxes[page][0] - 100);
        d.rights.push_back(d.xs[k] + boxes[page][2] - 100);
      }
  EXPECT_EQ(page, boxes.size());
  return staves;
}

}  // namespace

TEST(Drawing, NotesRestsAndDecorations) {
  expect_fragments({
      {"K:C", "G2", "X 6 hd 20.0 su\n"},                   // quarter, stem up
      {"K:C", "c", "X 15 hd 20.0 sd 20.0 f1d\n"},         // eighth, stem down, flag
      {"K:C", "A,8", "X -12 HD -6 hl -12 hl1\n"},         // whole note two lines below
      {"K:C", "c'4", "X 36 Hd 24.0 sd 30 hl 36 hl\n"},    // two ledger lines: the stem reaches the middle line
      {"K:C", "G3", "X 6 hd 8.0 3.0 dt 20.0 su\n"},       // dot into the space above
      {"K:C", "A3", "X 9 hd 8.0 0.0 dt 20.0 su\n"},       // dot beside a head in a space
      {"K:C", "^F2", "X 3 hd X sh 20.0 su\n"},
      {"K:C", "[C2E2G2]", "X 6 hd X 0 hd X -6 hd 28.0 su -6 hl\n"},
      {"K:C", "[E2F2]", "X 3 hd X 0 hd 19.0 su\n"},        // a second: the upper head aside
      {"K:C", "z8", "X 12 r1\n"},
      {"K:C", "z4", "X 12 r2\n"},
      {"K:C", "z2", "X 12 r4\n"},
      {"K:C", "z", "X 12 r8\n"},
      {"K:C", "z/", "X 12 r16\n"},
      {"K:C", "z//", "X 12 r32\n"},
      {"K:C", "z///", "X 12 r64\n"},
      {"K:C", "z3", "X 12 r4 6.5 3.0 dt\n"},
      {"M:3/4\nK:C", "Z2 | G2 |", "r1\nX bar\n\nX 12 r1\nX bar\n\nX 6 hd"},  // whole-bar rests
      {"K:C", ".G2", "su -3 stc\n"},
      {"K:C", "JG2", "su 6.0 5.0 sld\n"},
      {"K:C", "MG2", "su 30.00 emb\n"},
      {"K:C", "HG2", "su 30.0 hld\n"},
      {"K:C", "uG2", "su 30.0 upb\n"},
      {"K:C", "vG2", "su 30.0 dnb\n"},
      {"K:C", "RG2", "su -2.00 cpd\n"},
      {"K:C", "Rc2", "sd 26.00 cpu\n"},
      {"K:C", "TG2", "su 31.0 trl\n"},
      {"K:C", "~G2", "su 31.00 grm\n"},
      {"K:C", "KG2", "su 31.00 hat\n"},
      {"K:C", "kG2", "su 31.00 att\n"},
      {"K:C", "THG2", "su 30.0 hld 43.0 trl\n"},  // fermata first, the trill above it
      {"K:C", "Hz2", "X 12 r4 27.0 hld\n"},        // marks over rests, above the staff
      {"K:C", "Tz4", "X 12 r2 30.0 trl\n"},
      {"K:C", "\"G\"Hz2", "X 39.0 (G) ach "},     // the chord symbol over the fermata's top
  });
}

TEST(Drawing, GraceNotes) {
  expect_fragments({
      {"K:C", "{g}A2", "X 27.0 10.0 gn1 X 9 hd"},
      {"K:C", "{^f}A2", "X 24.0 10.0 gn1 X 24.0 gsh0 X 9 hd"},
      {"K:C", "{gag}A2", "X 27.0 X gnt X 30.0 X gnt X 30 ghl X 27.0 X gnt X X X X gbm2 X 9 hd"},
      {"K:C", "{a}A2", "X 30.0 10.0 gn1 X 30 ghl X 9 hd"},
  });
}

TEST(Drawing, BarsAndRepeats) {
  const std::string ps =
      staves_of("K:C", "|:C2D2 E2F2|G2A2 B2c2::d2e2 f2g2||a2g2 f2e2|[|d2c2 B2A2:|G8|]");
  for (const char* f : {"X fbar1 X rdots\n", "X bar\n", "X fbar1 X rdots\nX fbar2 X rdots\n",
                        "X dbar\n", "X fbar1\n", "X fbar2 X rdots\n", "X fbar2\n"})
    EXPECT_TRUE(has(ps, f)) << f << "\n" << ps;
  // two pairs of dots for "|::", 6 points apart
  const std::string twice = staves_of("K:C", "|::C2D2 E2F2:|");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(twice, m, std::regex("([0-9.]+) fbar1 ([0-9.]+) rdots\n([0-9.]+) rdots")));
  EXPECT_NEAR(std::stod(m[2]) - std::stod(m[1]), 10, 0.11);
  EXPECT_NEAR(std::stod(m[3]) - std::stod(m[1]), 16, 0.11);
}

TEST(Drawing, ClefsKeysAndMeters) {
  expect_fragments({
      {"K:D", "D2", "X tclef\nX 24 sh0 X 15 sh0 "},
      {"K:Eb clef=bass", "D2", "X bclef\nX 6 ft0 X 15 ft0 X 3 ft0 "},
      {"K:A clef=alto", "D2", "X cclef\nX 21 sh0 X 12 sh0 X 24 sh0 "},
      {"K:C", "C2 [K:bass] C2", "X sbclef\n"},  // a clef change within the line is small
      {"K:C", "C2 [K:treble-8] C2", "X std8clef\n"},
      {"K:C clef=none", "C2", "X nclef\n"},
      {"M:C\nK:C", "C8", "X csig\n"},
      {"M:C|\nK:C", "C8", "X ctsig\n"},
      {"M:3/4\nK:C", "C6", "X (3) (4) tsig\n"},
      {"M:2+3/8\nK:C", "C5", "X (2+3) (8) tsig\n"},
  });
}

// Clef, key signature and time signature take the room their ink needs: a clef keeps a little
// less than a staff space from the key signature after it, a key signature about a staff space
// from the time signature, at the start of a line and after a bar within it; the accidentals
// of a key stand evenly without touching, and the signatures of a system are aligned.
TEST(Drawing, SignaturesKeepClearOfEachOther) {
  ScratchDir dir;
  const RunResult r = run_notaset({source_path("tests/e2e/fixtures/drawing_signatures.abc"), "+o",
                                   dir.file("t.ps")}, "", {}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string ps = read_file(dir.file("t.ps"));
  EXPECT_TRUE(gs_check(dir.file("t.ps")).ok);
  const std::vector<DrawnStaff> staves = drawn_staves(ps);
  std::map<int, int> staves_of_line;
  for (const DrawnStaff& staff : staves) staves_of_line[staff.line]++;
  std::map<std::string, int> seen;  // pairs of neighbours
  for (const DrawnStaff& staff : staves) {
    const std::vector<Drawn>& items = staff.items;
    // In a system the widest clef sets the column of the key signatures.
    const double clef_to_key = staves_of_line[staff.line] > 1 ? 6.5 : 5;
    for (size_t i = 0; i + 1 < items.size(); i++) {
      const Drawn& a = items[i];
      const Drawn& b = items[i + 1];
      const std::string pair = {a.kind, b.kind};
      const double gap = b.left() - a.right();
      const std::string where = "line " + std::to_string(staff.line) + ", " + pair + " at " +
                                std::to_string(b.xs[0]) + ": gap " + std::to_string(gap);
      seen[pair]++;
      if (pair == "ck") {
        EXPECT_GE(gap, 3) << where;
        EXPECT_LE(gap, clef_to_key) << where;
      } else if (pair == "km") {
        EXPECT_GE(gap, 5.5) << where;
        EXPECT_LE(gap, 7) << where;
      } else if (pair == "cm") {
        EXPECT_GE(gap, 5.5) << where;
        EXPECT_LE(gap, 9) << where;
      } else if (pair == "kn" || pair == "mn") {
        EXPECT_GE(gap, 6) << where;
      } else if (pair != "nn" && pair != "nb" && pair != "bn") {
        EXPECT_GE(gap, 3) << where;  // a bar and a signature, either way round
      }
    }
    for (const Drawn& key : items) {
      if (key.kind != 'k') continue;
      for (size_t k = 1; k < key.xs.size(); k++) {
        EXPECT_NEAR(key.xs[k] - key.xs[k - 1], key.xs[1] - key.xs[0], 0.11) << staff.line;
        EXPECT_GE(key.lefts[k] - key.rights[k - 1], 0.4) << staff.line << " at " << key.xs[k];
      }
    }
  }
  for (const char* pair : {"ck", "km", "cm", "kn", "mn", "bk", "bm", "bc", "mb"})
    EXPECT_GT(seen[pair], 0) << pair << " not in the fixture";
  // the staves of a system open with their clefs, keys and meters in columns
  for (size_t n = 1; n < staves.size(); n++) {
    if (staves[n].line != staves[n - 1].line) continue;
    for (size_t i = 0; i < 3; i++) {
      ASSERT_GT(staves[n].items.size(), i);
      ASSERT_GT(staves[n - 1].items.size(), i);
      EXPECT_EQ(staves[n].items[i].kind, staves[n - 1].items[i].kind);
      if (staves[n].items[i].kind == 'n') break;  // the music, notes placed a little unevenly
      EXPECT_NEAR(staves[n].items[i].xs[0], staves[n - 1].items[i].xs[0], 0.05) << i;
    }
  }
}

TEST(Drawing, KeyChangesKeepTheirSign) {
  // after a change to three flats the next staff line opens with three flats, not sharps
  const std::string ps = staves_of("K:G", "G2A2 B2c2|[K:Eb]E2F2 G2A2|\nB2c2 d2e2|");
  EXPECT_EQ(count(ps, "X 12 ft0 X 21 ft0 X 9 ft0 "), 2) << ps;
  EXPECT_EQ(count(ps, "X 24 sh0 "), 1) << ps;
}

// A key change within a line cancels, with naturals before the new signature, the sharps and
// flats of the old key whose letters the new one leaves plain, at the heights of the clef the
// change shows. (No natural is written in the music, so every "nt0" is a signature's.)
TEST(Drawing, KeyChangesCancelTheOldAccidentals) {
  struct Case {
    const char* what;
    const char* header;
    const char* music;
    std::vector<std::string> args;
    const char* change;  // from the bar before the change to its last sign
    int naturals;        // in all
  };
  const Case cases[] = {
      {"to a key without accidentals", "K:D", "D2E2|[K:Am]A2c2|", {},
       "bar\n\nX 24 nt0 X 15 nt0 ", 2},
      {"from sharps to flats", "K:D", "D2E2|[K:F]F2A2|", {},
       "bar\n\nX 24 nt0 X 15 nt0 X 12 ft0 ", 2},
      {"from flats to sharps", "K:Eb", "E2G2|[K:A]A2c2|", {},
       "bar\n\nX 12 nt0 X 21 nt0 X 9 nt0 X 24 sh0 X 15 sh0 X 27 sh0 ", 3},
      {"to fewer sharps", "K:A", "A2c2|[K:G]G2B2|", {}, "bar\n\nX 15 nt0 X 27 nt0 X 24 sh0 ", 2},
      {"to more sharps", "K:G", "G2B2|[K:D]D2F2|", {}, "bar\n\nX 24 sh0 X 15 sh0 ", 0},
      {"to a signature of its own", "K:D", "D2E2|[K:C ^c]C2E2|", {},
       "bar\n\nX 24 nt0 X 15 sh0 ", 1},
      {"on a bass staff", "K:D clef=bass", "D,2F,2|[K:C]C,2E,2|", {}, "bar\n\nX 18 nt0 X 9 nt0 ",
       2},
      {"with a change to the bass clef", "K:D", "D2E2|[K:C clef=bass]C,2E,2|", {},
       "bclef\nX 18 nt0 X 9 nt0 ", 2},
      {"transposed: A to D", "K:G", "G2B2|[K:C]C2E2|", {"-t", "2"},
       "bar\n\nX 27 nt0 X 24 sh0 X 15 sh0 ", 1},
  };
  for (const Case& c : cases) {
    const std::string ps = staves_of(c.header, c.music, c.args);
    EXPECT_TRUE(has(ps, c.change)) << c.what << "\n" << ps;
    const std::regex natural("[0-9.]+ -?[0-9]+ nt0 ");
    EXPECT_EQ(std::distance(std::sregex_iterator(ps.begin(), ps.end(), natural),
                            std::sregex_iterator()), c.naturals)
        << c.what << "\n" << ps;
  }
}

/// The key signatures a staff drawing writes, in order: for each, its signs as "proc height"
/// ("nt0 24 sh0 15"), whatever their x.
std::vector<std::string> key_rows(const std::string& ps) {
  const std::regex row("(?:-?[0-9.]+ -?[0-9]+ (?:sh0|ft0|nt0) )+");
  const std::regex sign("-?[0-9.]+ (-?[0-9]+) (sh0|ft0|nt0) ");
  std::vector<std::string> rows;
  for (auto r = std::sregex_iterator(ps.begin(), ps.end(), row); r != std::sregex_iterator(); ++r) {
    const std::string text = r->str();
    std::string signs;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), sign);
         m != std::sregex_iterator(); ++m)
      signs += (*m)[2].str() + " " + (*m)[1].str() + " ";
    rows.push_back(signs);
  }
  return rows;
}

// The first staff line in a new key shows the same signs as the change would within a line:
// the naturals that cancel the old key, then the new signature; the lines after it show the
// signature alone. (The music has no accidentals: every row of signs is a key signature.)
TEST(Drawing, KeyChangesAtALineStartCancelAsWithinALine) {
  struct Case {
    const char* from;
    const char* to;
    int naturals;
  };
  const Case cases[] = {{"D", "G", 1},   {"D", "Am", 2}, {"D", "F", 2},
                        {"F", "D", 1},   {"Eb", "A", 3}, {"A", "G", 2},
                        {"G", "D", 0},   {"Bb", "Eb", 0}, {"C#", "Cb", 0},
                        {"D", "C clef=bass", 2}, {"Ab clef=alto", "G clef=alto", 4}};
  const std::string bar = "A2B2 c2d2|";
  for (const Case& c : cases) {
    const std::string what = std::string(c.from) + " to " + c.to;
    const std::string change = std::string("[K:") + c.to + "]";
    const std::vector<std::string> within =
        key_rows(staves_of(std::string("K:") + c.from, bar + change + bar));
    const std::vector<std::string> at_start =
        key_rows(staves_of(std::string("K:") + c.from, bar + "\n" + change + bar + "\n" + bar));
    const std::vector<std::string> plain = key_rows(staves_of(std::string("K:") + c.to, bar));
    // A key without accidentals draws no row of its own.
    const std::string signature = plain.empty() ? "" : plain[0];
    ASSERT_EQ(within.size(), 2u) << what;
    ASSERT_EQ(at_start.size(), 2u + plain.size()) << what;
    EXPECT_EQ(at_start[1], within[1]) << what;
    if (!plain.empty()) {
      EXPECT_EQ(at_start[2], signature) << what;  // the next line repeats the key
    }
    int naturals = 0;
    for (size_t i = within[1].find("nt0"); i != std::string::npos; i = within[1].find("nt0", i + 1))
      naturals++;
    EXPECT_EQ(naturals, c.naturals) << what << ": " << within[1];
    EXPECT_EQ(within[1].substr(within[1].size() - signature.size()), signature) << what;
  }
}

// The old key is the one the staff showed last: a change between parts, or written at the end of
// a part, cancels on the next part's first line; a tune's first line cancels nothing, even
// after a change before its first note; a change back to the key the staff shows adds nothing.
TEST(Drawing, KeyChangesAtALineStartCancelWhatTheStaffShowed) {
  struct Case {
    const char* what;
    const char* music;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"the first line", "K:G\nG2A2 B2c2|\nG2A2 B2c2|", {"sh0 24 ", "sh0 24 "}},
      {"after a part", "G2A2 B2c2|\nP:B\nK:F\nF2G2 A2B2|", {"sh0 24 sh0 15 ", "nt0 24 nt0 15 ft0 12 "}},
      {"written before a part", "G2A2 B2c2|\nK:F\nP:B\nF2G2 A2B2|",
       {"sh0 24 sh0 15 ", "nt0 24 nt0 15 ft0 12 "}},
      {"after a change within the line before", "D2E2|[K:A]A2c2|\n[K:G]G2B2|",
       {"sh0 24 sh0 15 ", "sh0 24 sh0 15 sh0 27 ", "nt0 15 nt0 27 sh0 24 "}},
      {"back to the key shown", "D2E2|[K:G]G2B2|[K:D]D2E2|\n[K:D]D2E2|",
       {"sh0 24 sh0 15 ", "nt0 15 sh0 24 ", "sh0 24 sh0 15 ", "sh0 24 sh0 15 "}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(key_rows(staves_of("K:D", c.music)), c.rows) << c.what;
}

// Two voices: the voice whose key changes at the line start cancels the old key, the other
// shows its own signature only.
TEST(Drawing, KeyChangesAtALineStartCancelPerVoice) {
  const std::string ps = staves_of("K:A\nV:1\nV:2 clef=bass",
                                   "[V:1]A2B2 c2d2|\n[V:2]A,2B,2 C2D2|\n"
                                   "[V:1][K:C]C2D2 E2F2|\n[V:2]A,2B,2 C2D2|");
  EXPECT_EQ(key_rows(ps), (std::vector<std::string>{"sh0 24 sh0 15 sh0 27 ", "sh0 18 sh0 9 sh0 21 ",
                                                    "nt0 24 nt0 15 nt0 27 ",
                                                    "sh0 18 sh0 9 sh0 21 "}));
}

TEST(Drawing, ChordSymbolsAnnotationsAndBarNumbers) {
  expect_fragments({
      {"K:C", "\"Am(7)\"A2", "X 38.0 (Am\\(7\\)) ach "},
      {"K:C", "\"G\"c'2", "X 44.0 (G) ach "},  // clear of a high head: ymx + 8
      {"K:C", "\"G\"z2", "X 38.0 (G) ach "},
      {"K:C", "!^fine!G2", "X 38.0 (fine) ann "},
      {"K:C", "!_rit.!G2", "X -12.0 (rit.) ann "},
  });
  const std::string ps = staves_of("K:C", "C8|D8|E8|F8|G8|A8|", {"-k", "2"});
  EXPECT_TRUE(has(ps, " X 32.0 M (2) cshow ")) << ps;
  EXPECT_TRUE(has(ps, " X 32.0 M (4) cshow ")) << ps;
  EXPECT_FALSE(has(ps, " X 32.0 M (3) cshow ")) << ps;
}

namespace {

/// The bar numbers drawn on each staff line of a staff drawing, in the order written, "<n" for
/// one at the line's start (with -k 0) and "n" for one over its bar.
std::vector<std::string> bar_numbers_by_line(const std::string& ps) {
  std::vector<std::string> lines(1);
  const std::regex item("(% --- ln)| M \\(([0-9]+)\\) (rshow|cshow) ");
  for (auto it = std::sregex_iterator(ps.begin(), ps.end(), item); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    if (m[1].matched) {
      lines.emplace_back();
      continue;
    }
    std::string& line = lines.back();
    if (!line.empty()) line += " ";
    line += (m[3] == "rshow" ? "<" : "") + m[2].str();
  }
  return lines;
}

}  // namespace

// Every staff line numbered by its first bar shows it, also where a part opens with a note and
// not a bar; numbered every n bars, a number falling on such a part's start shows there once.
TEST(Drawing, BarNumbersOnEveryLineAndAtPartStarts) {
  const std::string parts =
      "P:A\n|:C2D2 E2F2|G8|A8|B8:|\nP:B\nc8|B8|A8|G8|\nF8|E8|D8|C8|]";
  const std::string pickup = "P:A\n|:C2D2 E2F2|G8|A8|B8:|\nP:B\nAB|c8|B8|A8|G8|]";
  struct BarCase {
    const char* what;
    std::string music;
    const char* k;
    std::vector<std::string> lines;
  };
  const std::vector<BarCase> cases = {
      {"first bar of each line", parts, "0", {"<1", "<5", "<9"}},
      {"every bar", parts, "1", {"1 2 3 4", "5 6 7 8", "9 10 11 12"}},
      {"every 5th bar", parts, "5", {"", "5", "10"}},
      {"every 4th bar", parts, "4", {"4", "8", "12"}},
      {"a part opening with a pickup", pickup, "0", {"<1", "<5"}},
      {"a pickup, every bar", pickup, "1", {"1 2 3 4", "5 6 7 8"}},
      {"a tune opening with a note", "C8|D8|\nE8|F8|]", "0", {"<1", "<3"}},
  };
  for (const BarCase& c : cases) {
    const std::string ps = staves_of("K:C", c.music, {"-k", c.k});
    EXPECT_EQ(bar_numbers_by_line(ps), c.lines) << c.what << "\n" << ps;
  }
  // Two voices: one number for each system, over its first staff.
  const std::string two = staves_of("K:C", "P:A\nV:1\nC8|D8|\nV:2\nE8|F8|\nP:B\nV:1\nG8|A8|\n"
                                    "V:2\nB8|c8|]", {"-k", "0"});
  EXPECT_EQ(bar_numbers_by_line(two), (std::vector<std::string>{"<1", "", "<3", ""})) << two;
}

TEST(Drawing, FirstAndSecondEndings) {
  const std::string ps = staves_of("K:C", "|:C2D2 E2F2|1 G2A2 B2c2:|2 c2B2 A2G2|C8|]");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(ps, m, std::regex("([0-9.]+) ([0-9.]+) \\(1\\) end1\n")));
  ASSERT_TRUE(std::regex_search(ps, m, std::regex("([0-9.]+) ([0-9.]+) \\(2\\) end2\n")));
  // an ending that the line ends in, and that no repeat closes: an open bracket 50 long
  const std::string cut = staves_of("K:C", "C2D2 E2F2|1 G2A2 B2c2\nd2c2 B2A2|]");
  ASSERT_TRUE(std::regex_search(cut, m, std::regex("([0-9.]+) ([0-9.]+) \\(1\\) end2\n")));
  EXPECT_NEAR(std::stod(m[2]) - std::stod(m[1]), 50, 0.11);
}

namespace {

/// The ending brackets of each staff line of a staff drawing, in the order written: "[n]" a
/// bracket closed at both ends, "n>" one open at its end, "-]" the rest of an ending from the
/// line before closed at its end, "--" such a rest open at both ends.
std::vector<std::string> endings_by_line(const std::string& ps) {
  std::vector<std::string> lines(1);
  const std::regex item("(% --- ln)|([0-9.]+) ([0-9.]+) \\(([^)]*)\\) (end1|end2)\n|"
                        "[0-9.]+ 50\\.0 M [0-9.]+ 50\\.0 lineto stroke\n");
  for (auto it = std::sregex_iterator(ps.begin(), ps.end(), item); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    std::string& line = lines.back();
    std::string e;
    if (m[1].matched) {
      lines.emplace_back();
      continue;
    }
    if (!m[5].matched) e = "--";
    else if (m[4].str().empty()) e = std::stod(m[2]) > std::stod(m[3]) ? "-]" : "?";
    else e = m[5] == "end1" ? "[" + m[4].str() + "]" : m[4].str() + ">";
    line += (line.empty() ? "" : " ") + e;
  }
  return lines;
}

}  // namespace

TEST(Drawing, EndingsGoOnOverTheNextLineUpToTheirRepeat) {
  struct Case {
    const char* what;
    const char* music;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a first ending closed on the next line", "C2D2 E2F2|1 G2A2 B2c2|\nd2c2 B2A2:|2 G8|]",
       {"1>", "-] [2]"}},
      {"the same written [1", "C2D2 E2F2|[1 G2A2 B2c2|\nd2c2 B2A2:|[2 G8|]", {"1>", "-] [2]"}},
      {"over a whole line", "C2D2 E2F2|1 G2A2 B2c2|\nd2c2 B2A2|\nG2F2 E2D2:|2 C8|]",
       {"1>", "--", "-] [2]"}},
      {"a line that ends inside a bar", "C2D2 E2F2|1 G2A2\nB2c2|d2c2 B2A2:|2 G8|]",
       {"1>", "-] [2]"}},
      {"a second ending as long as a first of two bars",
       "C2D2|1 E2F2 G2A2|B2c2 d2e2:|2 f2e2 d2c2|\nB2A2 G2F2|E8|]", {"[1] 2>", "--"}},
      {"a first ending that only the final bar would close", "C2D2|1 E2F2 G2A2|\nB2c2 d2e2|]",
       {"1>", ""}},
      {"a first ending that a double bar ends", "C2D2|1 E2F2 G2A2|\nB2c2 d2e2||f2e2 d2c2:|",
       {"1>", ""}},
      {"a last ending before a part with a repeat of its own",
       "C2D2 E2F2:|[2 G2A2 B2c2|\nd2c2 B2A2|G2F2 E2D2:|", {"2>", ""}},
  };
  for (const Case& c : cases) {
    const std::string ps = staves_of("K:C", c.music);
    EXPECT_EQ(endings_by_line(ps), c.lines) << c.what << "\n" << ps;
  }
  // The rest of a first ending starts after the opening key signature, before the first note,
  // and ends 3 points before its repeat, as a first ending on one line does.
  const std::string ps = staves_of("K:D", "D2E2 F2G2|1 A2B2 c2d2|\ne2d2 c2B2:|2 A8|]");
  const size_t second = ps.find("% --- ln 2");
  ASSERT_NE(second, std::string::npos);
  const std::string line2 = ps.substr(second);
  std::smatch rest, head, repeat, sharp;
  ASSERT_TRUE(std::regex_search(line2, rest, std::regex("([0-9.]+) ([0-9.]+) \\(\\) end2\n")));
  ASSERT_TRUE(std::regex_search(line2, head, std::regex("\n([0-9.]+) [-0-9]+ hd")));
  ASSERT_TRUE(std::regex_search(line2, repeat, std::regex("([0-9.]+) fbar2")));
  ASSERT_TRUE(std::regex_search(line2, sharp, std::regex("([0-9.]+) 15 sh0 ")));  // the C sharp
  EXPECT_GT(std::stod(rest[2]), std::stod(sharp[1]) + 4);
  EXPECT_LT(std::stod(rest[2]), std::stod(head[1]) - 4);
  EXPECT_NEAR(std::stod(rest[1]), std::stod(repeat[1]) - 3, 0.11);
}

TEST(Drawing, LyricsUnderTheStaff) {
  const std::string ps = staves_of("K:C", "E2F2 G2A2|B8|\nw:1.~Hel-lo the world_");
  for (const char* f : {"(1. Hel) X -23.0 wd ", "X -23.0 whf (lo) X -23.0 wd ",
                        "(world) X -23.0 wd X X -23.0 wln "})
    EXPECT_TRUE(has(ps, f)) << f << "\n" << ps;
}

TEST(Drawing, TransposedMusic) {
  // C major up a whole tone: D major, the notes D E F G without accidentals
  const std::string up = staves_of("K:C", "CDEF|", {"-t", "2"});
  EXPECT_TRUE(has(up, "X tclef\nX 24 sh0 X 15 sh0 X (4) (4) tsig\n")) << up;
  EXPECT_TRUE(has(up, "X -3 hd")) << up;
  EXPECT_TRUE(has(up, "X 0 hd")) << up;
  EXPECT_TRUE(has(up, "X 3 hd")) << up;
  EXPECT_TRUE(has(up, "X 6 hd")) << up;
  EXPECT_FALSE(std::regex_search(up, std::regex(" [0-9.]+ (sh|ft|nt|dsh|dft)( |\n)"))) << up;

  // F major with a B flat, up a half tone: G flat major, and a C flat where the B flat was
  const std::string flat = staves_of("K:F", "_B4 A4|", {"-t", "1"});
  EXPECT_TRUE(has(flat, "X 12 ft0 X 21 ft0 X 9 ft0 X 18 ft0 X 6 ft0 X 15 ft0 X (4) (4) tsig\n"))
      << flat;
  EXPECT_TRUE(has(flat, "X 15 Hd X ft 20.0 sd\n")) << flat;
  EXPECT_TRUE(has(flat, "X 12 Hd 20.0 sd\n")) << flat;  // A becomes B flat, by the signature
}

// The example gallery is typeset without a single report, each tune into an EPS file that
// Ghostscript draws.
TEST(Drawing, GalleryTypesetsCleanly) {
  for (const char* name : {"notes", "bars", "clefs", "song", "beams", "slurs", "waltz"}) {
    ScratchDir dir;
    const std::string abc = source_path(std::string("examples/gallery/") + name + ".abc");
    const RunResult r = run_notaset({abc, "+o", "g.eps"}, "", {}, dir.path());
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.err.find("+++"), std::string::npos) << name << "\n" << r.err;
    const GsResult gs = gs_check(dir.file("g001.eps"));
    EXPECT_TRUE(gs.ok) << name << "\n" << gs.log;
  }
}
