#include "layout/staves.h"

#include <algorithm>
#include <limits>

#include "draw/extents.h"
#include "format/format.h"
#include "layout/alignment.h"
#include "output/buffer.h"
#include "output/fonts.h"
#include "parse/symbols.h"

namespace {

constexpr float BRACE_HEIGHT = 120;  // height of the brace procedure at scale 1
constexpr float LABEL_RAISE = 8;     // a label's middle line stands this high over the staff bottom
constexpr float MIN_BRACE_LABEL = 18;  // a brace label stays at least this far left of the staff
constexpr float BRACE_X = -8;          // a brace is drawn from here
constexpr float BRACE_REACH_LEFT = 1.3f;  // and reaches this far further left
constexpr float BRACKET_X = -3;        // a bracket's line is drawn from here
constexpr float BRACKET_REACH_LEFT = 3;   // and reaches this far further left

// The drawn voices of the group of count voices from v (voices that do not exist are not
// part of it): how many, and the lowest and highest of their staff offsets.
struct Group {
  int drawn = 0;
  float hmin = 0, hmax = 0;
};

Group group_of(int v, int count, const std::vector<float>& htab) {
  Group g;
  const int last = v + std::min(count, nvoice - v);
  for (int u = v; u < last; u++) {
    if (!voice[u].draw) continue;
    const float h = htab[u];
    if (g.drawn == 0 || h < g.hmin) g.hmin = h;
    if (g.drawn == 0 || h > g.hmax) g.hmax = h;
    g.drawn++;
  }
  return g;
}

// Bar types that join across staves: repeats count as their thick-thin forms.
int joined_bar_type(int u) {
  if (u == BAR_LREP) return BAR_THICK_THIN;
  if (u == BAR_RREP) return BAR_THIN_THICK;
  return u;
}

// The bar type all drawn voices share at position k, or 0.
int common_bar(int k) {
  const int i0 = xp[k].p[ivc0];
  if (i0 < 0 || symv[ivc0][i0].type != BAR) return 0;
  const int type = joined_bar_type(symv[ivc0][i0].u);
  for (int v = 0; v < nvoice; v++) {
    if (v == ivc0 || !voice[v].draw) continue;
    const int i = xp[k].p[v];
    if (i < 0 || symv[v][i].type != BAR || joined_bar_type(symv[v][i].u) != type) return 0;
  }
  return type;
}

// The label of voice v on this line: the full name on an indented line, the short name when
// several voices are drawn.
std::string label_of(int v) {
  if (do_indent) return voice[v].name;
  if (mvoice > 1) return voice[v].sname;
  return "";
}

// The widest a line of a voice label may be on this line (fit_labels); no limit at first.
float label_limit = std::numeric_limits<float>::infinity();

// Width in points of one line of a label in the voice-label font.
float line_width(const std::string& line) { return printed_width(line, cfmt.voicefont); }

// The words of a line cut into lines of at most width each: as many words on a line as fit,
// and a word wider than that on a line of its own.
std::vector<std::string> fill_words(const std::vector<std::string>& words, float width) {
  std::vector<std::string> lines;
  for (const std::string& w : words) {
    if (!lines.empty() && line_width(lines.back() + " " + w) <= width) lines.back() += " " + w;
    else lines.push_back(w);
  }
  return lines;
}

// A line of text cut at character boundaries (never inside a UTF-8 sequence) into pieces of at
// most width each, at least one character a piece.
void cut_word(const std::string& word, float width, std::vector<std::string>& out) {
  std::string piece;
  for (size_t i = 0; i < word.size();) {
    size_t n = 1;  // the bytes of the character at i
    while (i + n < word.size() && (static_cast<unsigned char>(word[i + n]) & 0xC0) == 0x80) n++;
    const std::string next = piece + word.substr(i, n);
    if (!piece.empty() && line_width(next) > width) {
      out.push_back(piece);
      piece = word.substr(i, n);
    } else {
      piece = next;
    }
    i += n;
  }
  out.push_back(piece);
}

// One line of a label broken into lines no wider than limit: at its blanks, into as few lines
// as fit and those as even as they go; a word longer than a line is cut.
void wrap_line(const std::string& line, float limit, std::vector<std::string>& out) {
  if (line_width(line) <= limit) {
    out.push_back(line);
    return;
  }
  std::vector<std::string> words;
  std::string word;
  for (const char c : line + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  // The narrowest width that still takes no more lines than the limit does.
  const size_t count = fill_words(words, limit).size();
  float lo = 0, hi = limit;
  for (int step = 0; step < 20; step++) {
    const float mid = (lo + hi) / 2;
    if (fill_words(words, mid).size() <= count) hi = mid;
    else lo = mid;
  }
  for (const std::string& l : fill_words(words, hi)) {
    if (line_width(l) <= limit) out.push_back(l);
    else cut_word(l, limit, out);
  }
}

// The label split into its lines at each backslash (the backslash and the character after it
// are dropped), and lines wider than label_limit broken further.
std::vector<std::string> label_lines(const std::string& label) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < label.size(); i++) {
    if (label[i] != '\\') {
      line += label[i];
      continue;
    }
    if (i + 1 >= label.size()) break;  // nothing follows the backslash
    wrap_line(line, label_limit, lines);
    line.clear();
    i++;
  }
  wrap_line(line, label_limit, lines);
  return lines;
}

// Whether voice v's label stands beside its own staff: always without a brace; with one, when
// another drawn voice of the brace has a label of its own. Otherwise the label names the
// braced staves and stands at the brace's middle.
bool beside_own_staff(int v) {
  const int count = voice[v].brace;
  if (count <= 0) return true;
  for (int u = v + 1; u < v + std::min(count, nvoice - v); u++)
    if (voice[u].draw && !label_of(u).empty()) return true;
  return false;
}

// Where the labels of a system stand, left of the staves: the gap d between a label and its
// staff, the centre xl of the labels beside their staves and xb of those beside a brace.
struct LabelPlace {
  float d = 0, xl = 0, xb = 0;
};

LabelPlace label_place() {
  LabelPlace p;
  // A brace stands in the gap of an unindented line: the labels keep clear of it as well.
  bool brace = false;
  for (int v = 0; v < nvoice; v++)
    if (voice[v].brace > 0 && voice[v].draw) brace = true;
  p.d = do_indent || brace ? 15 : 10;
  float wmax = 0;
  for (int v = 0; v < nvoice; v++)
    if (voice[v].draw) wmax = std::max(wmax, voice_label(nullptr, label_of(v), 0, 0, 0, 0));
  p.xl = p.d + wmax / 2;
  p.xb = std::max(p.xl, MIN_BRACE_LABEL);
  return p;
}

}  // namespace

float label_room() {
  const LabelPlace p = label_place();
  const std::vector<float> level(nvoice, 0);  // the staves' heights do not matter here
  float left = 0;
  // The widest line of a label centred at xc, its right edge kept at or left of -d.
  auto reach = [&](const std::string& label, float xc) {
    const float w = voice_label(nullptr, label, 0, 0, 0, 0);
    if (w > 0) left = std::min(left, std::min(xc, -p.d - w / 2) - w / 2);
  };
  for (int v = 0; v < nvoice; v++) {
    const VCESPEC& vc = voice[v];
    if (beside_own_staff(v)) {
      if (vc.draw) reach(label_of(v), -p.xl);
      continue;
    }
    const Group g = group_of(v, vc.brace, level);
    if (g.drawn > 0 && (g.drawn >= 2 || vc.brace == 1 || vc.draw)) reach(label_of(v), -p.xb);
  }
  return -left;
}

float fit_labels(float room) {
  label_limit = std::numeric_limits<float>::infinity();
  float need = label_room();
  if (need <= room) return need;
  // The widest line may take the room less the gap to the staff; should the labels still reach
  // further (a brace's label stands further in), the lines are made narrower by the excess.
  label_limit = std::max(room - label_place().d, 1.0f);
  need = label_room();
  for (int step = 0; step < 4 && need > room + 0.01f && label_limit > 1; step++) {
    label_limit = std::max(label_limit - (need - room), 1.0f);
    need = label_room();
  }
  return need;
}

int is_topvc(int jv) {
  for (int v = 0; v < nvoice && v <= jv; v++) {
    const int count = std::min(voice[v].staves, nvoice - v);
    if (count < 1 || jv >= v + count) continue;
    for (int u = v; u < jv; u++)
      if (voice[u].draw) return 0;
  }
  return 1;
}

void drawSysBars(FILE*, int ip1, int ip2, float wid0, float h1, float dh) {
  const int end = xp_end();
  a2b("gsave 0 %.2f T 1.0 %.4f scale ", h1, dh / 24);
  for (int k = ip1; k != ip2 && k != end; k = xp[k].next) {
    if (xp[k].type != BAR) continue;
    const float x = xp[k].x + wid0;
    switch (common_bar(k)) {
      case BAR_SINGLE: a2b("%.1f bar ", x); break;
      case BAR_DOUBLE: a2b("%.1f dbar ", x); break;
      case BAR_THICK_THIN: a2b("%.1f fbar1 ", x); break;
      case BAR_THIN_THICK: a2b("%.1f fbar2 ", x); break;
      case BAR_DREP: a2b("%.1f fbar1 %.1f fbar2 ", x - 1, x + 1); break;
      default: break;
    }
  }
  a2b(" 0.0 bar grestore\n");
}

float voice_label(FILE*, const std::string& label, float h, float xc, float dx0, int job) {
  if (label.empty()) return 0;
  const std::vector<std::string> lines = label_lines(label);
  const float size = cfmt.voicefont.size;
  const int n = static_cast<int>(lines.size());
  float wmax = 0;
  for (int k = 0; k < n; k++) {
    std::string text;
    const float w = printed_width(lines[k], cfmt.voicefont, &text);
    wmax = std::max(wmax, w);
    if (!job) continue;
    const float x = xc + w / 2 > dx0 ? dx0 - w / 2 : xc;
    const float y = h + LABEL_RAISE + static_cast<float>(n - 1 - 2 * k) * size / 2;
    a2b(" %.2f %.2f M (%s) cshow\n", x, y, text.c_str());
    reach_x(x - w / 2, x + w / 2);
  }
  return wmax;
}

void mstave_deco(FILE* fp, int ip1, int ip2, float wid0, float hsys, const std::vector<float>& htab) {
  if (mvoice > 1) {
    for (int v = 0; v < nvoice; v++) {
      if (voice[v].staves < 1) continue;
      const Group g = group_of(v, voice[v].staves, htab);
      if (g.drawn > 0 && g.hmin < g.hmax - 0.001f)
        drawSysBars(fp, ip1, ip2, wid0, hsys - g.hmax, g.hmax - g.hmin + 24);
    }
    a2b("gsave 1.0 %.4f scale 0.0 bar grestore\n", (hsys + 24) / 24);
  }
  bool labelled = false;
  for (int v = 0; v < nvoice; v++)
    if ((voice[v].draw || voice[v].brace != 0) && !label_of(v).empty()) labelled = true;
  if (labelled) set_font(fp, cfmt.voicefont, 0);
  const LabelPlace place = label_place();
  const float d = place.d, xl = place.xl, xb = place.xb;
  for (int v = 0; v < nvoice; v++)
    if (voice[v].draw && beside_own_staff(v))
      voice_label(fp, label_of(v), hsys - htab[v], -xl, -d, 1);
  for (int v = 0; v < nvoice; v++) {
    const VCESPEC& vc = voice[v];
    if (vc.brace > 0) {
      const Group g = group_of(v, vc.brace, htab);
      if (g.drawn > 0) {
        float H = g.hmax - g.hmin + 24;
        const float yc = H / 2 + hsys - g.hmax;
        H -= 2;
        if (vc.brace == 1) H += 15;
        if (vc.brace > 2) H -= 8;
        const bool braced = g.drawn >= 2 || vc.brace == 1;
        if (braced) {
          a2b(" %.4f %.1f %.1f brace\n", H / BRACE_HEIGHT, BRACE_X, yc);
          reach_x(BRACE_X - BRACE_REACH_LEFT, BRACE_X);
        }
        // the label of a voice left out goes with it, unless it names the braced staves
        if ((braced || vc.draw) && !beside_own_staff(v))
          voice_label(fp, label_of(v), yc - 12, -xb, -d, 1);
      }
    }
    if (vc.bracket > 0) {
      const Group g = group_of(v, vc.bracket, htab);
      if (g.drawn >= 2 || (vc.bracket == 1 && g.drawn == 1)) {
        a2b("\n %.1f %.0f %.1f bracket\n", g.hmax - g.hmin + 30, BRACKET_X, hsys - g.hmax - 3);
        reach_x(BRACKET_X - BRACKET_REACH_LEFT, BRACKET_X);
      }
    }
  }
}
