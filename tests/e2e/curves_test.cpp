// Beams, slurs, ties and tuplet brackets seen from outside: small tunes through the program, the
// beams, numbers, half brackets and crescents their pages carry, and the way ties arch, all
// drawn by Ghostscript.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/harness.h"
#include "support/printf.h"

namespace {

// The pages of the document that a tune with the given music lines gives (4/4, eighth notes,
// in the key given), after checking that it typesets cleanly and that Ghostscript draws it.
std::string pages_for(const std::string& music, const std::string& key = "C") {
  ScratchDir dir;
  write_file(dir.file("t.abc"), "X:1\nT:Curves\nM:4/4\nL:1/8\nK:" + key + "\n" + music + "\n");
  const RunResult r = run_notaset({"t.abc", "+o", "t.ps"}, "", {}, dir.path());
  EXPECT_EQ(r.status, 0) << music;
  EXPECT_EQ(r.err.find("+++"), std::string::npos) << music << "\n" << r.err;
  const GsResult gs = gs_check(dir.file("t.ps"));
  EXPECT_TRUE(gs.ok) << music << "\n" << gs.log;
  const std::string ps = read_file(dir.file("t.ps"));
  const size_t at = ps.find("%%Page: 1 1");
  return at == std::string::npos ? "" : ps.substr(at);
}

// Calls of a procedure: the lines of the pages that end in " op" (beams, crescents) or hold
// " op " (brackets and numbers share a line).
int calls(const std::string& pages, const std::string& op) {
  int n = 0;
  std::istringstream in(pages);
  for (std::string tok; in >> tok;) n += tok == op;
  return n;
}

// The flags written for notes outside beam groups.
int flags(const std::string& pages) {
  int n = 0;
  for (const char* f : {"f1u", "f1d", "f2u", "f2d", "f3u", "f3d", "f4u", "f4d"}) n += calls(pages, f);
  return n;
}

// The inner curve of every crescent: its start, two control points and end (x, y each).
std::vector<std::vector<double>> inner_curves(const std::string& pages) {
  std::vector<std::vector<double>> out;
  std::istringstream in(pages);
  for (std::string l; std::getline(in, l);) {
    if (l.size() < 3 || l.compare(l.size() - 3, 3, " SL") != 0) continue;
    std::istringstream nums(l);
    std::vector<double> n;
    for (double v; nums >> v;) n.push_back(v);
    if (n.size() == 16) out.push_back({n[14], n[15], n[8], n[9], n[10], n[11], n[12], n[13]});
  }
  return out;
}

// For every crescent, +1 when it arches up (its first control point above its start), else -1.
std::vector<int> arches(const std::string& pages) {
  std::vector<int> out;
  for (const std::vector<double>& k : inner_curves(pages)) out.push_back(k[3] > k[1] ? 1 : -1);
  return out;
}

}  // namespace

TEST(Curves, BeamsBracketsAndCrescentsOfSmallTunes) {
  struct Case {
    const char* what;
    const char* music;
    int bm, bnum, hbr, sl, flags;
  };
  const Case cases[] = {
      {"rising, falling, flat and repeated", "CDEF GFED|GGGG cccc|", 4, 0, 0, 0, 0},
      // primary and partial beams after dotted notes, a secondary beam over sixteenths
      {"secondary and partial beams", "A>B c<d A/B/c/d/ e2|", 6, 0, 0, 0, 0},
      {"tuplets inside and outside beams", "(3ABc d2 (3A2B2c2|", 1, 2, 2, 0, 0},
      {"ties between notes and chords", "c2-c2 E2-E2 [C2-E2-G2-][C2E2G2]|", 0, 0, 0, 5, 0},
      {"nested slurs", "((AB)) c2 (d (ef) g)|", 2, 0, 0, 4, 2},
      {"a slur across a repeat", "|:(AB cd:|ef) g2|", 3, 0, 0, 2, 0},
      {"a tie across a line end", "c8-\nc8|", 0, 0, 0, 2, 0},
      {"a slur across a line end", "AB (cd\nef) g4|", 3, 0, 0, 2, 0},
      // the rest that ends the line closes the group: the notes of the next line keep flags
      {"a beam ending on a rest at a line end", "ABz\nc d e2 f4|", 1, 0, 0, 0, 2},
      // a tie into a repeat sign runs to the sign; the note after it has none
      {"a tie into a repeat sign", "c4- :| c4|", 0, 0, 0, 1, 0},
      {"chord ties into a repeat sign", "[c4-e4-] :| [c4e4]|", 0, 0, 0, 2, 0},
      {"a tie into both endings", "c4- |1 c4 :|2 c4|", 0, 0, 0, 2, 0},
      {"ties after a chord", "[C4E4G4]-[C4E4G4]|", 0, 0, 0, 3, 0},
      {"a slur over a bracketed tuplet", "(A2 (3B2c2d2 e2)|", 0, 1, 2, 1, 0},
  };
  for (const Case& c : cases) {
    const std::string pages = pages_for(c.music);
    EXPECT_EQ(calls(pages, "bm"), c.bm) << c.what << "\n" << pages;
    EXPECT_EQ(calls(pages, "bnum"), c.bnum) << c.what;
    EXPECT_EQ(calls(pages, "hbr"), c.hbr) << c.what;
    EXPECT_EQ(calls(pages, "SL"), c.sl) << c.what;
    EXPECT_EQ(flags(pages), c.flags) << c.what;
    EXPECT_EQ(pages.find("nan"), std::string::npos) << c.what;
    EXPECT_EQ(pages.find("inf"), std::string::npos) << c.what;
  }
}

TEST(Curves, TiesArchAwayFromTheStems) {
  // c above the middle line has its stem down: its tie arches up; E below it, down. In the
  // chord (stem up, heads from the top) the top tie arches up, the bottom one down, and the
  // middle one away from the stem, down. Ties between chords are written first.
  const std::vector<int> a = arches(pages_for("c2-c2 E2-E2 [C2-E2-G2-][C2E2G2]|"));
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a[0], 1) << "chord G";
  EXPECT_EQ(a[1], -1) << "chord E";
  EXPECT_EQ(a[2], -1) << "chord C";
  EXPECT_EQ(a[3], 1) << "c";
  EXPECT_EQ(a[4], -1) << "E";
}

TEST(Curves, ASlurOrTieArchesOneWayAcrossALineEnd) {
  // The slur starts over stems down and the tie leaves a stem down; on the next line the notes
  // have stems up, and the slur and the tie still arch up.
  EXPECT_EQ(arches(pages_for("c d (e f\nE F) G2|")), (std::vector<int>{1, 1}));
  EXPECT_EQ(arches(pages_for("c2 B2-\nBAGF E4|")), (std::vector<int>{1, 1}));
}

namespace {

// The centres of the note heads on the pages, by their procedures "x y hd" (also Hd and HD).
std::vector<std::pair<double, double>> head_centres(const std::string& pages) {
  std::vector<std::pair<double, double>> out;
  std::istringstream in(pages);
  std::vector<std::string> last;
  for (std::string tok; in >> tok;) {
    if ((tok == "hd" || tok == "Hd" || tok == "HD") && last.size() >= 2)
      out.emplace_back(std::stod(last[last.size() - 2]), std::stod(last.back()));
    last.push_back(tok);
  }
  return out;
}

// The height of a Bezier curve (x0 y0 x1 y1 x2 y2 x3 y3) where it passes x.
double height_at(const std::vector<double>& k, double x) {
  double best = 0, dist = 1e9;
  for (int i = 0; i <= 2000; i++) {
    const double t = i / 2000.0, u = 1 - t;
    const double b[] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
    const double cx = b[0] * k[0] + b[1] * k[2] + b[2] * k[4] + b[3] * k[6];
    if (std::fabs(cx - x) < dist) {
      dist = std::fabs(cx - x);
      best = b[0] * k[1] + b[1] * k[3] + b[2] * k[5] + b[3] * k[7];
    }
  }
  return best;
}

// The one slur of a tune with the given music line: its inner curve, its direction (1 arching
// up) and the centres of the heads from left to right. The curve is empty when the page does
// not hold exactly one slur.
struct OneSlur {
  std::vector<double> curve;
  int s = 0;
  std::vector<std::pair<double, double>> heads;
};
OneSlur one_slur(const std::string& music) {
  const std::string pages = pages_for(music);
  const std::vector<std::vector<double>> sl = inner_curves(pages);
  OneSlur got;
  if (sl.size() != 1) return got;
  got.curve = sl[0];
  got.s = got.curve[3] > got.curve[1] ? 1 : -1;
  got.heads = head_centres(pages);
  std::sort(got.heads.begin(), got.heads.end());
  return got;
}

}  // namespace

TEST(Curves, ASlurPassesOverTheHeadsUnderIt) {
  // One slur over each line: every head between its first and last note stays 2 points or
  // more inside its inner edge (a head reaches about 3.3 from its centre over its middle).
  const char* lines[] = {
      "(c2 e'2 c2 E2)|",    // a high note off the middle of the slur
      "(cB c'B cBcB)|",     // beamed, a high note in the group
      "(F A c f a c' f' a)|",  // a high note next to the end
      "(G,2 c'2 G,2 C2)|",  // far over the low ends
      "(E2 A,,2 G2 E2)|",   // below, under a low note
  };
  constexpr double edge[][2] = {{-2, 2.3}, {-1, 2.9}, {0, 3.25}, {1, 3.35}, {2, 3.2}};
  for (const char* music : lines) {
    const auto [k, s, heads] = one_slur(music);
    ASSERT_FALSE(k.empty()) << music << ": one slur";
    ASSERT_GE(heads.size(), 3u) << music;
    for (size_t i = 1; i + 1 < heads.size(); i++) {
      const auto [hx, hy] = heads[i];
      for (const auto& p : edge)
        EXPECT_GE(s * (height_at(k, hx + s * p[0]) - (hy + s * p[1])), 2)
            << music << ": the head at " << hx << " " << hy;
    }
  }
}

TEST(Curves, ASlurEndsOverItsNotes) {
  // Steep slurs to and from a high or low note, and gentle ones: the end at the note lying
  // further out (the end the slur rises or falls to) stands over (or under) the note's head,
  // not beside it, and outside the head.
  const char* lines[] = {"(c2 B2 A2 g'2)|", "(G,2 C2 E2 c'2)|", "(e'2 c2 B2 A2)|", "(E2 G2) z4|",
                         "(A,2 c2) z4|"};
  for (const char* music : lines) {
    const auto [k, s, heads] = one_slur(music);
    ASSERT_FALSE(k.empty()) << music << ": one slur";
    ASSERT_GE(heads.size(), 2u) << music;
    const bool last = s * (heads.back().second - heads.front().second) > 0;
    const auto [hx, hy] = last ? heads.back() : heads.front();
    const double x = last ? k[6] : k[0], y = last ? k[7] : k[1];
    EXPECT_LE(std::fabs(x - hx), 3.3) << music << ": over the head";
    EXPECT_GE(s * (y - hy), 2.6) << music << ": outside the head";
  }
}

namespace {

// The text of staff line n (from 1) of the pages.
std::string staff_line(const std::string& pages, int n) {
  const size_t at = pages.find(strfmt("%% --- ln %d vc", n));
  if (at == std::string::npos) return "";
  return pages.substr(at, pages.find("% --- ln ", at + 1) - at);
}

// Where the ink of the last accidental of the key signature that opens a staff line ends: the
// sign written last before the line's first note head.
double key_signature_end(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> last;
  double end = 0;
  for (std::string tok; in >> tok;) {
    if (tok == "hd" || tok == "Hd" || tok == "HD") break;
    if ((tok == "sh0" || tok == "ft0") && last.size() >= 2)
      end = std::stod(last[last.size() - 2]) + (tok == "sh0" ? 2.7 : 3.3);
    last.push_back(tok);
  }
  return end;
}

}  // namespace

TEST(Curves, PiecesAtLineEndsHaveRoom) {
  // A tie and a slur cross line ends after a note close to the bar, on lines of four close-set
  // bars, in keys of one to seven signs: the pieces arriving on the next line start a staff
  // space or so after the key signature and run about two staff spaces; those leaving run
  // about as far into the bar.
  const char* music =
      "CDEF GABc|dcBA GFED|CDEF GABc|dcBA GFEc-|\n"
      "cDEF GABc|dcBA GFED|CDEF GABc|dcBA GF(Ec|\n"
      "d)DEF GABc|dcBA GFED|CDEF GABc|dcBA GFED|";
  for (const char* key : {"G", "E", "C#", "F", "Ab", "Cb"}) {
    const std::string pages = pages_for(music, key);
    for (int n = 1; n <= 3; n++) {
      const std::string line = staff_line(pages, n);
      const std::vector<std::vector<double>> sl = inner_curves(line);
      ASSERT_FALSE(sl.empty()) << key << " line " << n;
      const auto by_start = [](const auto& a, const auto& b) { return a[0] < b[0]; };
      const auto by_end = [](const auto& a, const auto& b) { return a[6] < b[6]; };
      if (n > 1) {
        const std::vector<double>& arriving = *std::min_element(sl.begin(), sl.end(), by_start);
        const double signs = key_signature_end(line);
        ASSERT_GT(signs, 0) << key << " line " << n;
        EXPECT_GE(arriving[0], signs + 4) << key << " line " << n << ": clear of the signature";
        EXPECT_GE(arriving[6] - arriving[0], 10) << key << " line " << n << ": arriving";
      }
      if (n < 3) {
        const std::vector<double>& leaving = *std::max_element(sl.begin(), sl.end(), by_end);
        EXPECT_GE(leaving[6] - leaving[0], 10) << key << " line " << n << ": leaving";
      }
    }
  }
}
