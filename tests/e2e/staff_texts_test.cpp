// Chord symbols and annotations over the staff, read back from typeset tunes: the room each one
// gets along the staff holds its printed text, and the texts stand clear of what lies under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/harness.h"
#include "format/format.h"
#include "output/fonts.h"

namespace {

/// A chord symbol or annotation as the document writes it.
struct Text {
  double x, y;
  std::string text;
};

/// The document of a one-tune file with the given header lines (ending with K:) and music,
/// checked by Ghostscript.
std::string typeset(const std::string& header, const std::string& music) {
  ScratchDir dir;
  write_file(dir.file("t.abc"), "X:1\nT:Test\nM:4/4\nL:1/8\n" + header + "\n" + music + "\n");
  const RunResult r = run_notaset({dir.file("t.abc"), "+o", dir.file("t.ps")}, "", {}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  const GsResult gs = gs_check(dir.file("t.ps"));
  EXPECT_TRUE(gs.ok) << gs.log;
  return read_file(dir.file("t.ps"));
}

/// The texts written with the procedure proc ("ach" or "ann"), staff line by staff line.
std::vector<std::vector<Text>> texts_of(const std::string& ps, const char* proc) {
  std::vector<std::vector<Text>> lines;
  const std::regex staff(" staff\n");
  const std::regex text(std::string("(-?[0-9.]+) (-?[0-9.]+) \\(([^)]*)\\) ") + proc + " ");
  for (auto s = std::sregex_iterator(ps.begin(), ps.end(), staff); s != std::sregex_iterator();
       ++s) {
    const size_t from = static_cast<size_t>(s->position());
    const size_t to = ps.find(" staff\n", from + 1);
    const std::string part = ps.substr(from, to == std::string::npos ? std::string::npos : to - from);
    lines.emplace_back();
    for (auto m = std::sregex_iterator(part.begin(), part.end(), text); m != std::sregex_iterator();
         ++m)
      lines.back().push_back({std::stod((*m)[1]), std::stod((*m)[2]), (*m)[3]});
  }
  return lines;
}

FONTSPEC font(const char* name, float size) {
  FONTSPEC f;
  f.name = name;
  f.size = size;
  return f;
}

// Chord symbols on neighbouring notes, in lines set at their natural width and in lines shrunk
// as far as they go: each text ends at least 2 points before the next one starts, measured with
// the widths of the font the symbols print in.
TEST(StaffTexts, NeighbouringTextsKeepAGapInTheirPrintedFont) {
  const std::string dense =
      "\"Cmaj7\"c\"F#m7b5\"d\"B7sus4\"e\"Em7\"f \"A7b9\"g\"Dm7\"a\"G13\"b\"Cadd9\"c'|"
      "\"C\"C\"G\"D\"C\"E\"G\"F \"C\"G\"G\"A\"C\"B\"G\"c|\"^above\"c \"_below\"d \"<left\"e "
      "\">right\"f \"@x\"g4|\n"
      "\"G/b\"B\"C\"c\"Am/e\"e\"D7/f#\"f \"Gsus4\"g\"G\"g\"Em\"e\"Am\"a|"
      "\"Bbmaj7\"B\"Ebm6\"c\"Abm\"d\"Dbmaj9\"e \"F#dim7\"f\"Bsus2\"g\"Emaj13\"a\"Am\"b|";
  const std::string annotations = "!^Andante! c !^poco! d !^a! e !^poco! f !^rit.! g4|";
  const struct {
    const char* what;
    std::string header, music;
    const char* proc;
    FONTSPEC printed;
  } cases[] = {
      {"chord symbols, Helvetica 12", "K:C", dense, "ach", font("Helvetica", 12)},
      {"chord symbols, Helvetica-Bold 14", "%%gchordfont Helvetica-Bold 14\nK:C", dense, "ach",
       font("Helvetica-Bold", 14)},
      {"chord symbols, Times-Roman 13", "%%gchordfont Times-Roman 13\nK:C", dense, "ach",
       font("Times-Roman", 13)},
      {"a line shrunk to its limit", "K:C", dense.substr(0, dense.find('\n')) + dense.substr(
           dense.find('\n') + 1), "ach", font("Helvetica", 12)},
      // annotations print in the chord-symbol font whatever their own font is
      {"annotations", "%%annotfont Times-Roman 9\nK:C", annotations, "ann",
       font("Helvetica", 12)},
  };
  for (const auto& c : cases) {
    const std::string ps = typeset(c.header, c.music);
    size_t seen = 0;
    for (const std::vector<Text>& line : texts_of(ps, c.proc)) {
      seen += line.size();
      for (size_t k = 1; k < line.size(); k++) {
        const Text& a = line[k - 1];
        const Text& b = line[k];
        if (std::abs(a.y - b.y) >= c.printed.size) continue;  // on rows of their own
        EXPECT_GE(b.x - (a.x + printed_width(a.text, c.printed)), 2 - 0.1)
            << c.what << ": " << a.text << " then " << b.text;
      }
    }
    EXPECT_GE(seen, 5u) << c.what << "\n" << ps;
  }
}

/// What one staff line draws that texts and brackets must clear.
struct Staff {
  std::vector<Text> chords, annotations;
  std::vector<std::pair<double, double>> heads;  ///< x and height of every note head
  struct Ending {
    double a, b, line;  ///< from a to b, its line at this height
  };
  std::vector<Ending> endings;
};

std::vector<Staff> staves_of(const std::string& ps) {
  std::vector<Staff> staves;
  const std::regex head("(-?[0-9.]+) (-?[0-9]+) (hd|Hd|HD)");
  const std::regex ending("(?:gsave 0 ([0-9.]+) T )?([0-9.]+) ([0-9.]+) \\([^)]*\\) end[12]\n");
  const std::vector<std::vector<Text>> chords = texts_of(ps, "ach");
  const std::vector<std::vector<Text>> annotations = texts_of(ps, "ann");
  size_t from = ps.find(" staff\n");
  for (size_t n = 0; n < chords.size(); n++) {
    const size_t to = ps.find(" staff\n", from + 1);
    const std::string part = ps.substr(from, to == std::string::npos ? std::string::npos : to - from);
    Staff s;
    s.chords = chords[n];
    s.annotations = annotations[n];
    for (auto m = std::sregex_iterator(part.begin(), part.end(), head); m != std::sregex_iterator();
         ++m)
      s.heads.emplace_back(std::stod((*m)[1]), std::stod((*m)[2]));
    for (auto m = std::sregex_iterator(part.begin(), part.end(), ending);
         m != std::sregex_iterator(); ++m)
      s.endings.push_back({std::stod((*m)[2]), std::stod((*m)[3]),
                           50 + ((*m)[1].matched ? std::stod((*m)[1]) : 0)});
    staves.push_back(s);
    from = to;
  }
  return staves;
}

// A chord symbol whose text runs over the next notes stands over their heads too, and an ending
// bracket rises over the chord symbols and heads under it (tunes like those where the bracket
// struck through the symbols and a "/b" ran into the head after it). The endings of one repeat
// stand at one height, whichever of them the music lifts.
TEST(StaffTexts, EndingsAndChordSymbolsClearWhatIsUnderThem) {
  const std::string ps = typeset(
      "K:D",
      "|:\"D\"c'2 b2 \"A\"a2 g2|[1 \"G\"b2 c'2 d'4:|[2 \"A7\"e'2 d'2 c'4|]\n"
      "|:GABc d2B2|1 \"G\"g2b2 d'2g'2:|2 \"G\"G2B2 d2B2|]\n"
      "|:\"Am\"abc' \"G7/b\"bd'b|1 \"C\"c'ge c2:|2 \"C\"c'ge c3|]\n"
      "\"Cmaj7/b\"ce'gc \"F\"fagf \"G7/b\"bd'gb \"C\"c'gec|"
      "\"Am\"abc' \"G7/b\"bd'b \"D7sus4\"df'ad \"G\"ga'g2|]");
  const double head_top = 3.5;     // a head's ink over its centre
  const double cap = 0.72 * 12;    // the capitals of the chord-symbol font
  const double ledger_reach = 7;   // half a long ledger line
  int chords = 0, endings = 0;
  for (const Staff& s : staves_of(ps)) {
    for (size_t k = 1; k < s.endings.size(); k++)
      EXPECT_NEAR(s.endings[k].line, s.endings[k - 1].line, 0.05)
          << "the endings at " << s.endings[k].a;
    for (const Text& c : s.chords) {
      chords++;
      const double x1 = c.x + printed_width(c.text, font("Helvetica", 12));
      for (const auto& [x, y] : s.heads) {
        if (x + ledger_reach > c.x && x - ledger_reach < x1) {
          EXPECT_GE(c.y - (y + head_top), 2) << c.text << " over the head at " << x << " " << y;
        }
      }
    }
    for (const Staff::Ending& e : s.endings) {
      endings++;
      for (const Text& c : s.chords) {
        if (c.x < e.b && c.x + printed_width(c.text, font("Helvetica", 12)) > e.a) {
          EXPECT_GE(e.line - (c.y + cap), 1.5) << "the ending at " << e.a << " over " << c.text;
        }
      }
      for (const auto& [x, y] : s.heads) {
        if (x > e.a && x < e.b) {
          EXPECT_GE(e.line - (y + head_top), 2) << "over the head at " << x;
        }
      }
    }
  }
  EXPECT_GE(chords, 18);
  EXPECT_EQ(endings, 6);
}

// Annotations over the staff, whether placed above or shown where a chord symbol stands for
// want of a placement of their own ("!trill!" as a word), rise over the high notes under their
// text as chord symbols do; those placed below stay under the staff.
TEST(StaffTexts, AnnotationsOverTheStaffClearTheNotesUnderThem) {
  const std::string ps = typeset(
      "K:C",
      "!trill!c'2 !rit.!a'2 !<left!g'2 !^above!e'2|!crescendo!c2 a'2 b'2 !=next!c''2|"
      "\"G\"!slower!g'2 a'2 \"C\"!>dolce!b'2 z2|!trill!z2 !fine!b'2 !_low!c''2 !^x!z2|]");
  const double head_top = 3.5, ledger_reach = 7;
  int above = 0, below = 0;
  for (const Staff& s : staves_of(ps)) {
    for (const Text& a : s.annotations) {
      if (a.y < 12) {
        below++;
        continue;
      }
      above++;
      const double x1 = a.x + printed_width(a.text, font("Helvetica", 12));
      for (const auto& [x, y] : s.heads) {
        if (x + ledger_reach > a.x && x - ledger_reach < x1) {
          EXPECT_GE(a.y - (y + head_top), 2) << a.text << " over the head at " << x << " " << y;
        }
      }
    }
  }
  EXPECT_EQ(above, 11);
  EXPECT_EQ(below, 1);
}

}  // namespace

namespace {

constexpr double SCALE = 0.7;  // the standard format's scale

/// Ink in a box, in the staff's own points (bottom line at 0).
struct Box {
  double x0, x1, y0, y1;
};

/// One staff as drawn: where its bottom line stands on the page, its chord symbols, and the
/// ink of its heads, stems, beams, slurs and ties, tuplet numbers and fermatas, read from the
/// PostScript.
struct DrawnStaff {
  double page_y = 0;
  std::vector<Text> chords;
  std::vector<Box> ink;
};

/// The crescent "... SL" as boxes along its inner curve, one from each point to the next of
/// 50 along it, 1.2 thick on either side.
void add_curve(const std::vector<double>& a, std::vector<Box>& ink) {
  const double px[4] = {a[14], a[8], a[10], a[12]}, py[4] = {a[15], a[9], a[11], a[13]};
  auto at = [&](double t, double* x, double* y) {
    const double u = 1 - t, w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
    *x = *y = 0;
    for (int k = 0; k < 4; k++) {
      *x += w[k] * px[k];
      *y += w[k] * py[k];
    }
  };
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  at(0, &x0, &y0);
  for (int i = 1; i <= 50; i++, x0 = x1, y0 = y1) {
    at(i / 50.0, &x1, &y1);
    ink.push_back({std::min(x0, x1), std::max(x0, x1), std::min(y0, y1) - 1.2, std::max(y0, y1) + 1.2});
  }
}

std::vector<DrawnStaff> drawn_staves(const std::string& ps) {
  std::vector<DrawnStaff> out;
  const std::regex head("(-?[0-9.]+) (-?[0-9]+) (?:hd|Hd|HD)(?: ([0-9.]+) (su|sd))?");
  const std::regex beam("(-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) bm\n");
  const std::regex curve("((?:-?[0-9.]+ ){16})SL\n");
  const std::regex number("(-?[0-9.]+) (-?[0-9.]+) \\([0-9]+\\) bnum");
  const std::regex fermata("(-?[0-9.]+) -?[0-9]+ (?:hd|Hd|HD)[^\n]* (-?[0-9.]+) hld");
  const std::vector<std::vector<Text>> chords = texts_of(ps, "ach");
  std::istringstream in(ps);
  double y = 0;
  std::string l, part;
  bool open = false;
  auto close = [&] {
    if (!open) return;
    DrawnStaff& s = out.back();
    for (auto m = std::sregex_iterator(part.begin(), part.end(), head); m != std::sregex_iterator(); ++m) {
      const double x = std::stod((*m)[1]), h = std::stod((*m)[2]);
      s.ink.push_back({x - 4, x + 4, h - 3.5, h + 3.5});
      if (!(*m)[3].matched) continue;
      const double len = std::stod((*m)[3]);
      if ((*m)[4] == "su") s.ink.push_back({x + 3, x + 4, h, h + len});
      else s.ink.push_back({x - 4, x - 3, h - len, h});
    }
    for (auto m = std::sregex_iterator(part.begin(), part.end(), beam); m != std::sregex_iterator(); ++m) {
      const double x1 = std::stod((*m)[1]), y1 = std::stod((*m)[2]), x2 = std::stod((*m)[3]),
                   y2 = std::stod((*m)[4]), t = std::stod((*m)[5]);
      for (double x = x1; x < x2; x += 2) {
        const double yb = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
        s.ink.push_back({x, x + 2, std::min(yb, yb - t), std::max(yb, yb - t)});
      }
    }
    for (auto m = std::sregex_iterator(part.begin(), part.end(), curve); m != std::sregex_iterator(); ++m) {
      std::istringstream nums((*m)[1]);
      std::vector<double> a(16);
      for (double& v : a) nums >> v;
      add_curve(a, s.ink);
    }
    for (auto m = std::sregex_iterator(part.begin(), part.end(), number); m != std::sregex_iterator(); ++m) {
      const double x = std::stod((*m)[1]), h = std::stod((*m)[2]);
      s.ink.push_back({x - 3.5, x + 3.5, h, h + 0.72 * 12});  // one 12-point digit
    }
    for (auto m = std::sregex_iterator(part.begin(), part.end(), fermata); m != std::sregex_iterator(); ++m) {
      const double x = std::stod((*m)[1]), h = std::stod((*m)[2]);
      s.ink.push_back({x - 6, x + 6, h, h + 8.7});
    }
    open = false;
  };
  while (std::getline(in, l)) {
    double dy = 0;
    char t = 0;
    if (l.rfind("% --- ln", 0) == 0) {
      close();
      part.clear();
    } else if (std::sscanf(l.c_str(), "0 %lf %c", &dy, &t) == 2 && t == 'T' && l.size() < 16) {
      y += dy;
    } else if (!open && l.rfind("gsave ", 0) == 0 && l.find(" scale ") != std::string::npos) {
      out.emplace_back();
      out.back().page_y = y;
      if (out.size() <= chords.size()) out.back().chords = chords[out.size() - 1];
      open = true;
    }
    if (open) part += l + "\n";
  }
  close();
  return out;
}

/// The highest ink of the staff under the text t (the top line at least).
double ink_under(const DrawnStaff& s, const Text& t) {
  const double x0 = t.x, x1 = t.x + printed_width(t.text, font("Helvetica", 12));
  double top = 24;
  for (const Box& b : s.ink)
    if (b.x1 > x0 && b.x0 < x1) top = std::max(top, b.y1);
  return top;
}

// Chord symbols over a long slur or over ties, under a staff whose notes, stems and beams
// reach far down: the symbols of a line stand no higher than the one that must go highest
// needs, and a staff space and a half under the ink of the staff above, so that they are read
// with their own staff (tunes where the symbols lifted over a slur stood right under the line
// before).
TEST(StaffTexts, TextsOverAStaffStandNearerItThanTheStaffAbove) {
  const struct {
    const char* what;
    std::string header, music;
  } cases[] = {
      {"over a slur on a falling line", "K:D",
       "(GBdg) (gdBG)|(c2 e'2 c2 E2)|(A,2 a2) (a2 A,2)|\n"
       "\"G\"(g2 f2 \"D\"e2 d2|\"A\"c2 B2 \"D\"A4)|(d8|d8)|"},
      {"over a slur, under ties of low chords", "K:D",
       "\"Em\"G,3-G, B,2-B,2|\"A7\"[A,4-C4-E4-][A,2C2E2] [E2-G2-c2-]|[E4G4c4] [d4-f4-a4-]|\n"
       "\"D\"(a2 b2 \"G\"c'2 d'2)|\"A\"(d'2 c'2 b2 a2)|(A,2 D2 F2 A2)|"},
      {"the lower staff of a system", "V:1\nV:2\nK:C",
       "[V:1] A,,B,,C,D, E,F,G,A,|A,,4 C,4|\n"
       "[V:2] \"C\"(e'd'c'b) \"G\"(ag\"D7\"fe)|\"G\"(g4 \"C\"c'4)|"},
  };
  const double cap = 0.72 * 12;  // the capitals of the chord-symbol font
  int checked = 0;               // symbols with ink of the staff above over them
  for (const auto& c : cases) {
    const std::string ps = typeset(c.header, c.music);
    const std::vector<DrawnStaff> staves = drawn_staves(ps);
    ASSERT_GE(staves.size(), 2u) << c.what << "\n" << ps;
    for (size_t k = 1; k < staves.size(); k++) {
      const DrawnStaff &upper = staves[k - 1], &lower = staves[k];
      double needed = 38.1;  // what the symbol that must go highest needs
      for (const Text& t : lower.chords) needed = std::max(needed, ink_under(lower, t) + 5.5);
      for (const Text& t : lower.chords) {
        const double x0 = t.x, x1 = t.x + printed_width(t.text, font("Helvetica", 12));
        const double own = ink_under(lower, t);
        double foreign = 1000;  // the lowest ink of the staff above beside it
        for (const Box& b : upper.ink)
          if (b.x1 > x0 - 4 && b.x0 < x1 + 4) foreign = std::min(foreign, b.y0);
        EXPECT_LE(t.y, needed) << c.what << ": " << t.text << " at " << x0;
        EXPECT_GE(t.y - own, 2) << c.what << ": " << t.text << " at " << x0;
        if (foreign > 999) continue;
        const double gap = (upper.page_y + SCALE * foreign) - (lower.page_y + SCALE * (t.y + cap));
        EXPECT_GE(gap, SCALE * 9 - 0.05) << c.what << ": " << t.text << " at " << x0;
        checked++;
      }
    }
  }
  EXPECT_GE(checked, 6);
}


// Chord symbols over a tuplet number, a fermata, a high note or a slur: every symbol of one
// staff line stands on one baseline, the one the symbol that must go highest needs to clear the
// ink under it, so that the harmony reads as one line (tunes where one raised symbol looked like
// an annotation). A line where nothing lifts a symbol keeps them at their usual height, and each
// voice's staff has a line of its own.
TEST(StaffTexts, ChordSymbolsOfALineStandOnOneBaseline) {
  const struct {
    const char* what;
    std::string header, music;
    std::vector<bool> raised;  // staff by staff: whether the symbols stand over their usual height
  } cases[] = {
      {"over tuplet numbers and a fermata", "L:1/4\nK:D",
       "\"G\"B\"C\"=c/2(3d/4c/4B/4 \"A7\"AB/2^c/2|\"D\"d/2(3e/4d/4c/4d/2A/2 "
       "(3\"A7\"G/4A/4G/4F/2\"D\"D3/4\"A7\"E/4|\"D\"HD3 \"G\"B|\"A7\"A4|]",
       {true}},
      {"a fermata and a symbol beside it", "K:G",
       "\"D\"HF6 \"A7\"e/f/g|\"G\"G2 B2 \"C\"c2 e2|]", {true}},
      {"over a high note and a slur", "K:C",
       "\"C\"c2 (e2 \"F\"a2 c'2)|\"G7\"b2 \"C\"c'6|\"Am\"A2 \"Dm\"d'2 \"G\"G4|]", {true}},
      {"rests and low notes only", "K:C",
       "\"C\"C2 \"G7\"z2 \"C\"E2 \"F\"F2|\"Am\"A,4 \"G\"z4|]", {false}},
      {"the upper voice plain, the lower raised", "V:1\nV:2\nK:C",
       "[V:1] \"C\"c2 e2 \"G\"d2 B2|\n[V:2] \"C\"C2 E2 \"G\"(3G,B,d' G2|", {false, true}},
  };
  for (const auto& c : cases) {
    const std::string ps = typeset(c.header, c.music);
    const std::vector<DrawnStaff> staves = drawn_staves(ps);
    ASSERT_EQ(staves.size(), c.raised.size()) << c.what << "\n" << ps;
    for (size_t k = 0; k < staves.size(); k++) {
      const DrawnStaff& s = staves[k];
      ASSERT_FALSE(s.chords.empty()) << c.what << ", staff " << k << "\n" << ps;
      const double line = s.chords.front().y;
      for (const Text& t : s.chords) {
        const std::string at = std::string(c.what) + ", staff " + std::to_string(k) + ": " +
                               t.text + " at " + std::to_string(t.x);
        EXPECT_DOUBLE_EQ(t.y, line) << at;
        EXPECT_GE(t.y - ink_under(s, t), 2) << at;
      }
      if (c.raised[k]) EXPECT_GT(line, 38.1) << c.what << ", staff " << k;
      else EXPECT_DOUBLE_EQ(line, 38) << c.what << ", staff " << k;
    }
  }
}

// An annotation beside a chord symbol goes one line of the chord-symbol font over the line of
// the symbols, however high the line stands; an annotation on a note of its own is not a chord
// symbol and keeps the height its note gives it, over the ink under it.
TEST(StaffTexts, AnnotationsBesideRaisedChordSymbolsGoOneLineOverThem) {
  const std::string ps = typeset(
      "K:C", "\"C\"!^rit.!c2 \"F\"a'2 !^poco!e2 \"G\"!^rall.!G2|]");
  const std::vector<std::vector<Text>> chords = texts_of(ps, "ach"), notes = texts_of(ps, "ann");
  ASSERT_EQ(chords.size(), 1u) << ps;
  ASSERT_EQ(chords[0].size(), 3u) << ps;
  ASSERT_EQ(notes[0].size(), 3u) << ps;
  const double line = chords[0][0].y;
  EXPECT_GT(line, 38.1) << "lifted over the a' by the F";
  for (const Text& t : chords[0]) EXPECT_DOUBLE_EQ(t.y, line) << t.text;
  EXPECT_NEAR(notes[0][0].y, line + 12, 0.05) << notes[0][0].text;
  EXPECT_DOUBLE_EQ(notes[0][1].y, 38.0) << notes[0][1].text << " on an e with nothing over it";
  EXPECT_NEAR(notes[0][2].y, line + 12, 0.05) << notes[0][2].text;
}

}  // namespace
