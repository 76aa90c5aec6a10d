// Format lines ("staffwidth 17cm") from format files and pseudo-comments, and the length units.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "format/format.h"
#include "main/run_state.h"
#include "support/diag.h"
#include "support/printf.h"
#include "support/strings.h"

namespace {

constexpr float INCH = 72.0f;        // points per inch
constexpr size_t MAXKEYWORD = 80;    // characters kept of a keyword
constexpr size_t MAXLOGWORD = 30;    // characters kept of a logical value
constexpr size_t MAXUNIT = 80;       // characters kept of a unit
constexpr size_t MAXFONTWORD = 100;  // characters kept of each word of a font specification
constexpr int MAXFMTLINE = 4001;     // line buffer of a format file: 4000 characters
constexpr int MAXFMTLINES = 200;     // lines read of one format file

// The next white-space-delimited word of s from position *pos, cut to max characters; *pos moves
// past the whole word. Empty when no word is left.
std::string next_word(const char* s, size_t& pos, size_t max) {
  while (s[pos] && std::isspace(static_cast<unsigned char>(s[pos]))) pos++;
  const size_t b = pos;
  while (s[pos] && !std::isspace(static_cast<unsigned char>(s[pos]))) pos++;
  return std::string(s + b, std::min(pos - b, max));
}

// A number read with the C library at the start of s (after white space), held within
// +-MAXFMTVAL; false when s holds no number. end receives where the number stopped.
bool read_number(const char* s, double& v, const char** end) {
  char* e = nullptr;
  const double d = std::strtod(s, &e);
  if (e == s || std::isnan(d)) return false;
  v = d > MAXFMTVAL ? MAXFMTVAL : d < -MAXFMTVAL ? -MAXFMTVAL : d;
  if (end) *end = e;
  return true;
}

// Number and optional unit word of a length; false when there is no number.
bool read_length(const char* s, double& v, std::string& unit) {
  const char* e = nullptr;
  if (!read_number(s, v, &e)) return false;
  size_t pos = 0;
  unit = next_word(e, pos, MAXUNIT);
  return true;
}

[[noreturn]] void format_failure() { std::exit(3); }

enum class Kind { LENGTH, FLOAT, INT, LOGICAL, FONT };

struct Keyword {
  const char* word;
  Kind kind;
  float FORMAT::*f = nullptr;
  int FORMAT::*i = nullptr;
  FONTSPEC FORMAT::*font = nullptr;
};

constexpr Keyword len(const char* w, float FORMAT::*f) {
  return {w, Kind::LENGTH, f, nullptr, nullptr};
}
constexpr Keyword flt(const char* w, float FORMAT::*f) {
  return {w, Kind::FLOAT, f, nullptr, nullptr};
}
constexpr Keyword num(const char* w, int FORMAT::*i) { return {w, Kind::INT, nullptr, i, nullptr}; }
constexpr Keyword lgc(const char* w, int FORMAT::*i) {
  return {w, Kind::LOGICAL, nullptr, i, nullptr};
}
constexpr Keyword fnt(const char* w, FONTSPEC FORMAT::*font) {
  return {w, Kind::FONT, nullptr, nullptr, font};
}

// The keywords that set one field each; "staffwidth", "strictness", "scale", "lineskipfac",
// "parskipfac", "playtempo", "auquality", "font" and "end" are handled on their own.
const Keyword keywords[] = {
    len("pageheight", &FORMAT::pageheight),       len("topmargin", &FORMAT::topmargin),
    len("botmargin", &FORMAT::botmargin),
    len("leftmargin", &FORMAT::leftmargin),       len("topspace", &FORMAT::topspace),
    len("wordsspace", &FORMAT::wordsspace),       len("titlespace", &FORMAT::titlespace),
    len("subtitlespace", &FORMAT::subtitlespace), len("composerspace", &FORMAT::composerspace),
    len("musicspace", &FORMAT::musicspace),       len("partsspace", &FORMAT::partsspace),
    len("staffsep", &FORMAT::staffsep),           len("sysstaffsep", &FORMAT::sysstaffsep),
    len("systemsep", &FORMAT::systemsep),         len("vocalspace", &FORMAT::vocalspace),
    len("textspace", &FORMAT::textspace),         len("indent", &FORMAT::indent),
    flt("maxshrink", &FORMAT::maxshrink),         flt("strictness1", &FORMAT::strict1),
    flt("strictness2", &FORMAT::strict2),         num("barsperstaff", &FORMAT::barsperstaff),
    num("barnumbers", &FORMAT::barnums),          lgc("titleleft", &FORMAT::titleleft),
    lgc("titlecaps", &FORMAT::titlecaps),         lgc("landscape", &FORMAT::landscape),
    lgc("slurgraces", &FORMAT::slurgraces),       lgc("stretchstaff", &FORMAT::stretchstaff),
    lgc("stretchlast", &FORMAT::stretchlast),     lgc("continueall", &FORMAT::continueall),
    lgc("breakall", &FORMAT::breakall),           lgc("writehistory", &FORMAT::writehistory),
    lgc("withxrefs", &FORMAT::withxrefs),         lgc("oneperpage", &FORMAT::oneperpage),
    fnt("achordfont", &FORMAT::achordfont),       fnt("gchordfont", &FORMAT::achordfont),
    fnt("annotfont", &FORMAT::annotfont),         fnt("barlabelfont", &FORMAT::barlabelfont),
    fnt("barnumberfont", &FORMAT::barnumfont),    fnt("composerfont", &FORMAT::composerfont),
    fnt("indexfont", &FORMAT::indexfont),         fnt("partsfont", &FORMAT::partsfont),
    fnt("subtitlefont", &FORMAT::subtitlefont),   fnt("tempofont", &FORMAT::tempofont),
    fnt("textfont", &FORMAT::textfont),           fnt("titlefont", &FORMAT::titlefont),
    fnt("vocalfont", &FORMAT::vocalfont),         fnt("voicefont", &FORMAT::voicefont),
    fnt("wordsfont", &FORMAT::wordsfont),
};

const Keyword* find_keyword(const std::string& w) {
  for (const Keyword& k : keywords)
    if (w == k.word) return &k;
  return nullptr;
}

void apply_keyword(const Keyword& k, const char* l, int nch, FORMAT& f) {
  switch (k.kind) {
    case Kind::LENGTH:
      g_unum(l, l + nch, f.*k.f);
      break;
    case Kind::FLOAT:
      g_fltv(l, nch, f.*k.f);
      break;
    case Kind::INT:
      g_intv(l, nch, f.*k.i);
      break;
    case Kind::LOGICAL:
      g_logv(l, l + nch, f.*k.i);
      break;
    case Kind::FONT:
      g_fspc(l, nch, f.*k.font);
      break;
  }
}

// "font name [size] [box]": enters the name in the font list, which is fixed once the prolog of
// the output file has been written.
void predefine_font(const char* l, int nch) {
  size_t pos = static_cast<size_t>(nch);
  FONTSPEC fs;
  fontspec(fs, next_word(l, pos, MAXFONTWORD), 0, 0);
  if (fs.name.empty()) return;
  for (int i = 0; i < nfontnames; i++)
    if (fontnames[static_cast<size_t>(i)] == fs.name) return;
  if (file_initialized) {
    wng("Cannot predefine when output file open: ", l);
    format_failure();
  }
  add_font(fs);
}

// Music is drawn at scale times its natural size; layout divides by the scale, so a scale of 0
// or below is refused and the previous one kept. Others are held within MINSCALE and MAXSCALE.
void set_scale(const char* l, int nch, FORMAT& f) {
  float v = f.scale;
  g_fltv(l, nch, v);
  if (v > 0)
    f.scale = held_scale(v);
  else
    wng("Scale factor must be above 0, line ignored: ", l);
}

// Lines and paragraphs of text are spaced by these factors of the font size; a factor below 0
// would write each line above the last, up and off the page, so it is refused and the previous
// one kept.
void set_skip_factor(const char* l, int nch, float& factor) {
  float v = factor;
  g_fltv(l, nch, v);
  if (v >= 0)
    factor = v;
  else
    wng("Skip factor must not be below 0, line ignored: ", l);
}

// Text is centred on the staff width and text blocks are filled to it, so a width of 0 or below
// is refused and the previous one kept.
void set_staffwidth(const char* l, int nch, FORMAT& f) {
  float v = f.staffwidth;
  g_unum(l, l + nch, v);
  if (v > 0)
    f.staffwidth = v;
  else
    wng("Staff width must be above 0, line ignored: ", l);
}

// Handles the keywords outside the table; false when w is none of them.
bool apply_special(const std::string& w, const char* l, int nch, FORMAT& f) {
  if (w == "staffwidth") {
    set_staffwidth(l, nch, f);
  } else if (w == "strictness") {
    g_fltv(l, nch, f.strict1);
    f.strict2 = f.strict1;
  } else if (w == "scale") {
    set_scale(l, nch, f);
  } else if (w == "lineskipfac") {
    set_skip_factor(l, nch, f.lineskipfac);
  } else if (w == "parskipfac") {
    set_skip_factor(l, nch, f.parskipfac);
  } else if (w == "playtempo") {
    g_fltv(l, nch, f.playtempo);
    if (f.playtempo < MINPLAYTEMPO) f.playtempo = MINPLAYTEMPO;
  } else if (w == "auquality") {
    size_t pos = static_cast<size_t>(nch);
    const std::string q = next_word(l, pos, MAXAUQUALITY);
    if (!q.empty()) f.auquality = q;
  } else if (w == "font") {
    predefine_font(l, nch);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void g_unum(const char* l, const char* s, float& num) {
  double v = 0;
  std::string unit;
  if (!read_length(s, v, unit)) return;
  if (unit.empty() || unit == "pt") {
  } else if (unit == "cm") {
    v *= CM;
  } else if (unit == "mm") {
    v *= CM * 0.1;
  } else if (unit == "in") {
    v *= INCH;
  } else {
    putfmt(stderr, "+++ Unknown unit \"%s\" in line: %s\n", unit.c_str(), l);
    format_failure();
  }
  num = static_cast<float>(v);
}

void g_logv(const char* l, const char* s, int& v) {
  size_t pos = 0;
  const std::string w = next_word(s, pos, MAXLOGWORD);
  if (w.empty() || w == "1" || w == "yes" || w == "true") {
    v = 1;
  } else if (w == "0" || w == "no" || w == "false") {
    v = 0;
  } else {
    putfmt(stderr, "\n+++ Unknown logical value \"%s\" near \"%s\"\n", w.c_str(), l);
    format_failure();
  }
}

void g_fltv(const char* l, int nch, float& v) {
  double d = 0;
  if (read_number(l + nch, d, nullptr)) v = static_cast<float>(d);
}

void g_intv(const char* l, int nch, int& v) {
  const char* s = l + nch;
  const char* e = nullptr;
  const int n = clamped_int(s, &e);
  if (e != s) v = n;
}

void g_fspc(const char* l, int nch, FONTSPEC& fn) {
  size_t pos = static_cast<size_t>(nch);
  const std::string name = next_word(l, pos, MAXFONTWORD);
  const std::string size = next_word(l, pos, MAXFONTWORD);
  const std::string flag = next_word(l, pos, MAXFONTWORD);
  if (!name.empty() && name != "*") fn.name = name.substr(0, MAXFONTNAME);
  // text is scaled to the font size: a size of 0 or below would print nothing, or stop the
  // PostScript interpreter, so it is refused and the previous size kept
  double d = 0;
  if (!size.empty() && size != "*" && read_number(size.c_str(), d, nullptr)) {
    if (d > 0)
      fn.size = static_cast<float>(d);
    else
      wng("Font size must be above 0, size ignored: ", l);
  }
  if (flag == "box")
    fn.box = 1;
  else if (!flag.empty())
    wng("incorrect font spec: ", l + nch);
  if (!file_initialized) add_font(fn);
}

int interpret_format_line(const char* l, FORMAT& f) {
  size_t pos = 0;
  const std::string w = next_word(l, pos, MAXKEYWORD);
  if (w.empty() || w[0] == '%') return 0;
  if (w == "end") return 1;
  const int nch = static_cast<int>(pos);
  if (const Keyword* k = find_keyword(w)) {
    apply_keyword(*k, l, nch, f);
  } else if (!apply_special(w, l, nch, f)) {
    if (vb > 3) trace("%s: Ignore format line: %s\n", "interpret_format_line", l);
    return 2;
  }
  slurgraces = f.slurgraces;
  return 0;
}

int read_fmt_file(const std::string& filename, const std::string& dirname, FORMAT& f) {
  std::string path = filename;
  FILE* fp = std::fopen(path.c_str(), "r");
  if (!fp) {
    if (dirname.empty()) return 0;
    path = dirname + "/" + filename;  // not cut: a cut path would name another file
    fp = std::fopen(path.c_str(), "r");
    if (!fp) return 0;
  }
  if (vb > 2) trace("%s: Reading format file %s:\n", "read_fmt_file", path.c_str());
  std::string line;
  for (int n = 0; n < MAXFMTLINES && getline(line, MAXFMTLINE, fp); n++)
    if (interpret_format_line(line.c_str(), f) == 1) break;
  std::fclose(fp);
  return 1;
}

float scan_u(const char* s) {
  double v = 0;
  std::string unit;
  if (!read_length(s, v, unit)) return 0;
  if (unit.empty() || unit == "pt") {
  } else if (unit == "cm") {
    v *= CM;
  } else if (unit == "in") {
    v *= INCH;
  } else {
    putfmt(stderr, "+++ Unknown unit \"%s\" in: %s\n", unit.c_str(), s);
    format_failure();
  }
  return static_cast<float>(v);
}
