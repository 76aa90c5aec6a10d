// Chord symbols and annotations over the staff, read back from typeset tunes: the room each one
// gets along the staff holds its printed text, and the texts stand clear of what lies under them.
#include <gtest/gtest.h>

#include <regex>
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

}  // namespace
