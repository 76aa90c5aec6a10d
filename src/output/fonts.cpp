#include "output/fonts.h"

#include <array>
#include <cctype>

#include "format/format.h"
#include "input/fields.h"
#include "output/buffer.h"
#include "support/diag.h"
#include "support/printf.h"

namespace {

/// Widths of the 256 characters as fractions of the font size.
using WidthTable = std::array<float, 256>;

/// Character widths in hundredths of the font size; characters not listed are 50.0 wide.
struct WidthClass {
  float w;
  const char* chars;
};
constexpr WidthClass width_classes[] = {
    {20.0f, "|"},          {25.0f, " "},      {27.8f, "ijlt:;.,\\/"}, {33.3f, "frI!()[]'`"},
    {38.9f, "sJ"},         {40.0f, "-"},      {40.8f, "\""},          {44.4f, "acez?"},
    {46.9f, "^"},          {48.0f, "{}"},     {54.1f, "~"},           {55.0f, "="},
    {55.6f, "FPS"},        {56.4f, "+<>"},    {61.1f, "ELTZ"},        {66.7f, "BCR"},
    {72.2f, "wADGHKNOQUVXY"}, {77.8f, "m&"}, {83.3f, "%"},           {88.9f, "M"},
    {92.1f, "@"},          {94.4f, "W"},
};

WidthTable make_width_table() {
  WidthTable t;
  t.fill(0.5f);
  for (const WidthClass& wc : width_classes)
    for (const char* p = wc.chars; *p; p++) t[static_cast<unsigned char>(*p)] = wc.w / 100.0f;
  return t;
}

const WidthTable char_widths = make_width_table();

/// Widths of the printable ASCII characters, blank to tilde, in thousandths of the font size,
/// as the standard Helvetica and Times fonts have them; other characters take the width of a
/// digit.
using AsciiWidths = std::array<short, 95>;
constexpr AsciiWidths helvetica_metrics = {
    278, 278, 355, 556, 556, 889, 667, 222, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667,
    667, 611, 278, 278, 278, 469, 556, 222, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500,
    222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};
constexpr AsciiWidths helvetica_bold_metrics = {
    278, 333, 474, 556, 556, 889, 722, 278, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611, 975, 722, 722, 722, 722, 667,
    611, 778, 722, 278, 556, 722, 611, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667,
    667, 611, 333, 278, 333, 584, 556, 278, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556,
    278, 889, 611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};
// The bold and italic faces of Times, with the same metrics; the upright Times keeps the
// general table.
constexpr AsciiWidths times_bold_metrics = {
    250, 333, 555, 500, 500, 1000, 833, 333, 333, 333, 500, 570, 250, 333, 250, 278, 500, 500,
    500, 500, 500, 500, 500, 500, 500, 500, 333, 333, 570, 570, 570, 500, 930, 722, 667, 722,
    722, 667, 611, 778, 778, 389, 500, 778, 667, 944, 722, 778, 611, 778, 722, 556, 667, 722,
    722, 1000, 722, 722, 667, 333, 278, 333, 581, 500, 333, 500, 556, 444, 556, 444, 333, 500,
    556, 278, 333, 556, 278, 833, 556, 500, 556, 556, 444, 389, 333, 556, 500, 722, 500, 500,
    444, 394, 220, 394, 520};
constexpr AsciiWidths times_italic_metrics = {
    250, 333, 420, 500, 500, 833, 778, 333, 333, 333, 500, 675, 250, 333, 250, 278, 500, 500,
    500, 500, 500, 500, 500, 500, 500, 500, 333, 333, 675, 675, 675, 500, 920, 611, 611, 667,
    722, 611, 611, 722, 722, 333, 444, 667, 556, 833, 667, 722, 611, 722, 611, 500, 556, 722,
    611, 833, 611, 556, 556, 389, 278, 389, 422, 500, 333, 500, 500, 444, 500, 444, 278, 500,
    500, 278, 278, 444, 278, 722, 500, 500, 500, 500, 389, 389, 278, 500, 444, 667, 444, 444,
    389, 400, 275, 400, 541};
constexpr AsciiWidths times_bold_italic_metrics = {
    250, 389, 555, 500, 500, 833, 778, 333, 333, 333, 500, 570, 250, 333, 250, 278, 500, 500,
    500, 500, 500, 500, 500, 500, 500, 500, 333, 333, 570, 570, 570, 500, 832, 667, 667, 667,
    722, 667, 667, 722, 778, 389, 500, 667, 611, 889, 722, 722, 611, 722, 667, 556, 611, 722,
    667, 889, 667, 611, 611, 333, 278, 333, 570, 500, 333, 500, 500, 444, 500, 444, 333, 500,
    556, 278, 278, 500, 278, 778, 556, 500, 500, 500, 389, 389, 278, 556, 444, 667, 500, 444,
    389, 348, 220, 348, 570};

WidthTable metric_table(const AsciiWidths& m) {
  WidthTable t;
  t.fill(m['0' - ' '] / 1000.0f);
  for (size_t c = 0; c < m.size(); c++) t[c + ' '] = m[c] / 1000.0f;
  return t;
}

const WidthTable helvetica_widths = metric_table(helvetica_metrics);
const WidthTable helvetica_bold_widths = metric_table(helvetica_bold_metrics);
const WidthTable times_bold_widths = metric_table(times_bold_metrics);
const WidthTable times_italic_widths = metric_table(times_italic_metrics);
const WidthTable times_bold_italic_widths = metric_table(times_bold_italic_metrics);
const WidthTable courier_widths = [] {
  WidthTable t;
  t.fill(0.6f);  // every character of Courier is as wide as any other
  return t;
}();

/// The width table for text printed in the font named name: the Helvetica and Courier families
/// and the bold and italic Times have their own, every other font is estimated with the
/// general table.
const WidthTable& widths_for(std::string_view name) {
  const bool bold = name.find("Bold") != std::string_view::npos;
  const bool italic = name.find("Italic") != std::string_view::npos;
  if (name.starts_with("Helvetica")) return bold ? helvetica_bold_widths : helvetica_widths;
  if (name.starts_with("Courier")) return courier_widths;
  if (name.starts_with("Times-")) {
    if (bold) return italic ? times_bold_italic_widths : times_bold_widths;
    if (italic) return times_italic_widths;
  }
  return char_widths;
}

/// Plain forms of the Latin-1 characters from 160 (no-break space) to 255: the letter an
/// accented letter is made on ("A" for the A with grave), a look-alike for the signs. The
/// estimated width of such a character is that of its plain form.
constexpr char latin1_base[] =
    " !cLoY|S\"Ca<--R-o+23'uP.,1o>423?"  // no-break space .. inverted question mark
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs"   // A grave .. sharp s
    "aaaaaaaceeeeiiiidnooooo/ouuuuyty";  // a grave .. y umlaut
static_assert(sizeof(latin1_base) == 96 + 1);

/// Plain letters of the Latin Extended-A letters from 256 to 383 (an A with macron prints as
/// "A", an l with stroke as "l"); "?" marks the few that print as two letters (below).
constexpr char extended_base[] =
    "AaAaAaCcCcCcCcDd" "DdEeEeEeEeEeGgGg" "GgGgHhHhIiIiIiIi" "Ii??JjKkkLlLlLlL"
    "lLlNnNnNn?NnOoOo" "Oo??RrRrRrSsSsSs" "SsTtTtTtUuUuUuUu" "UuUuWwYyYZzZzZzs";
static_assert(sizeof(extended_base) == 128 + 1);

/// Common characters outside Latin-1 and the Latin-1 text they print as. Curly single quotes
/// become the quote characters of the Latin-1 fonts, whose "`" and "'" are the left and right
/// quotes; invisible characters (zero-width spaces, the byte-order mark) print as nothing.
struct NearForm {
  char32_t code;
  const char* form;
};
constexpr NearForm near_forms[] = {
    {0x0132, "IJ"},  {0x0133, "ij"},  {0x0149, "'n"},  {0x0152, "OE"},  {0x0153, "oe"},
    {0x0192, "f"},   {0x0218, "S"},   {0x0219, "s"},   {0x021A, "T"},   {0x021B, "t"},
    {0x02BC, "'"},   {0x02C6, "^"},   {0x02DC, "~"},   {0x2002, " "},   {0x2003, " "},
    {0x2004, " "},   {0x2005, " "},   {0x2006, " "},   {0x2007, " "},   {0x2008, " "},
    {0x2009, " "},   {0x200A, " "},   {0x200B, ""},    {0x200C, ""},    {0x200D, ""},
    {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},   {0x2014, "-"},
    {0x2015, "-"},   {0x2018, "`"},   {0x2019, "'"},   {0x201A, ","},   {0x201B, "`"},
    {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""},  {0x201F, "\""},  {0x2022, "\xb7"},
    {0x2026, "..."}, {0x202F, " "},   {0x2032, "'"},   {0x2033, "\""},  {0x2039, "<"},
    {0x203A, ">"},   {0x2044, "/"},   {0x205F, " "},   {0x2060, ""},    {0x20AC, "EUR"},
    {0x2122, "TM"},  {0x2212, "-"},   {0x266D, "b"},   {0x266F, "#"},   {0xFEFF, ""},
};

/// One character of the input: a valid UTF-8 sequence, or a single byte that stands for itself.
struct InChar {
  char32_t code;  ///< code point (the byte itself when raw)
  size_t len;     ///< bytes taken
  bool raw;       ///< not valid UTF-8: a Latin-1 byte
};

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

/// The character at text[i]: a UTF-8 sequence when the bytes there form a valid one (shortest
/// form, no surrogate, at most U+10FFFF), else the single byte.
InChar next_char(std::string_view text, size_t i) {
  const unsigned char b0 = static_cast<unsigned char>(text[i]);
  const InChar raw{b0, 1, b0 >= 0x80};
  if (b0 < 0xC2 || b0 > 0xF4) return raw;
  const size_t len = b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
  if (i + len > text.size()) return raw;
  const unsigned char b1 = static_cast<unsigned char>(text[i + 1]);
  // the second byte's range rules out overlong forms, surrogates and codes above U+10FFFF
  const unsigned char lo = b0 == 0xE0 ? 0xA0 : b0 == 0xF0 ? 0x90 : 0x80;
  const unsigned char hi = b0 == 0xED ? 0x9F : b0 == 0xF4 ? 0x8F : 0xBF;
  if (b1 < lo || b1 > hi) return raw;
  char32_t code = b0 & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < len; k++) {
    const unsigned char b = static_cast<unsigned char>(text[i + k]);
    if (!is_continuation(b)) return raw;
    code = (code << 6) | (b & 0x3F);
  }
  return {code, len, false};
}

/// The Latin-1 text that ch prints as; false when it has none.
bool latin1_form(const InChar& ch, std::string& form) {
  form.clear();
  if (ch.raw || ch.code < 0x80 || (ch.code >= 0xA0 && ch.code <= 0xFF)) {
    form += static_cast<char>(ch.code);
    return true;
  }
  for (const NearForm& nf : near_forms) {
    if (nf.code == ch.code) {
      form = nf.form;
      return true;
    }
  }
  if (ch.code >= 0x100 && ch.code < 0x180) {
    form += extended_base[ch.code - 0x100];
    return true;
  }
  return false;
}

/// Estimated width of the Latin-1 character c as a fraction of the font size: the table's for
/// ASCII, the plain letter's for an accented one (one and a half for the ligatures as their
/// backslash escapes have it).
float latin1_width(unsigned char c, const WidthTable& widths) {
  if (c < 0xA0) return widths[c];
  const float w = widths[static_cast<unsigned char>(latin1_base[c - 0xA0])];
  return c == 0xC6 || c == 0xE6 ? 1.5f * w : w;
}

/// Capital of a Latin-1 letter (y umlaut and sharp s have none in Latin-1).
unsigned char latin1_upper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  return c;
}

bool char_reported = false;  ///< a character that prints as "?" was reported in this tune

/// The string body being built, with its width (in the font whose widths are given) and letter
/// count.
struct Converted {
  std::string& s;
  bool caps;
  const WidthTable& widths;
  float w = 0;
  int n = 0;
  float cw(char c) const { return widths[static_cast<unsigned char>(c)]; }
};

/// Appends the Latin-1 character c (a letter or sign, counted) so that it cannot end or break the
/// string: "(", ")" and "\" get a backslash, codes from 128 on are written as octal escapes.
void add_char(Converted& out, unsigned char c) {
  if (out.caps) c = latin1_upper(c);
  if (c >= 0x80) {
    out.s += strfmt("\\%03o", c);
  } else {
    if (c == '(' || c == ')' || c == '\\') out.s += '\\';
    out.s += static_cast<char>(c);
  }
  out.n++;
}

/// Appends the character at text[i] as it prints; advances i past it.
void add_input_char(Converted& out, std::string_view text, size_t& i) {
  const InChar ch = next_char(text, i);
  i += ch.len;
  std::string form;
  if (!latin1_form(ch, form)) {
    if (!char_reported) {
      char_reported = true;
      wng(strfmt("Character U+%04X in tune %d has no Latin-1 form; printed as ",
                 static_cast<unsigned>(ch.code), xrefnum).c_str(), "\"?\"");
    }
    form = "?";
  }
  for (const char c : form) {
    add_char(out, static_cast<unsigned char>(c));
    out.w += latin1_width(static_cast<unsigned char>(c), out.widths);
  }
}

/// Latin-1 code of an accented vowel (accent 1 grave, 2 acute, 3 circumflex, 4 umlaut), or 0 when
/// the base letter has no accented form.
int accented_code(char base, int accent) {
  static constexpr char vowels[] = "aeiouAEIOU";
  static constexpr int bases[] = {0340, 0350, 0354, 0362, 0371, 0300, 0310, 0314, 0322, 0331};
  for (int k = 0; k < 10; k++) {
    if (vowels[k] != base) continue;
    // the umlaut of a, o, A and O comes one code after the tilde form
    const bool wide_umlaut = base == 'a' || base == 'o' || base == 'A' || base == 'O';
    const int a = (accent == 4 && wide_umlaut) ? 5 : accent;
    return bases[k] + a - 1;
  }
  return 0;
}

int accent_of(char c) {
  switch (c) {
    case '`': return 1;
    case '\'': return 2;
    case '^': return 3;
    case '"': return 4;
    default: return 0;
  }
}

bool is_letter(char c) { return c >= 0 && std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }

/// Converts the escape whose character after the backslash is text[i]; advances i past what it
/// consumes. A character outside ASCII after the backslash, or after an accent sign, prints as
/// itself.
void convert_escape(std::string_view text, size_t& i, Converted& out) {
  if (!is_ascii(text[i])) {
    add_input_char(out, text, i);
    return;
  }
  const char e = text[i++];
  const char next = i < text.size() ? text[i] : '\0';
  if (const int accent = accent_of(e)) {
    if (i >= text.size()) return;  // an accent sign at the end produces nothing
    if (!is_ascii(next)) {
      add_input_char(out, text, i);
      return;
    }
    i++;
    out.w += out.cw(next);
    const int code = accented_code(next, accent);
    add_char(out, static_cast<unsigned char>(code ? code : next));
    return;
  }
  if (e == ' ') {
    add_char(out, ' ');
    out.w += out.cw(' ');
    return;
  }
  if (e == 'O' || e == 'o') {
    add_char(out, e == 'O' ? 0330 : 0370);
    out.w += out.cw('O');
    return;
  }
  struct Pair {
    char a, b;
    unsigned char code;
    char wch;
    float wfac;
  };
  static constexpr Pair pairs[] = {{'s', 's', 0337, 's', 1.0f}, {'a', 'a', 0345, 'a', 1.0f},
                                   {'A', 'A', 0305, 'A', 1.0f}, {'a', 'e', 0346, 'a', 1.5f},
                                   {'A', 'E', 0306, 'A', 1.5f}};
  for (const Pair& p : pairs) {
    if (e == p.a && next == p.b) {
      i++;
      add_char(out, p.code);
      out.w += p.wfac * out.cw(p.wch);
      return;
    }
  }
  if (e == 'c' && is_letter(next)) {  // cedilla
    i++;
    out.w += out.cw(next);
    add_char(out, next == 'C' ? 0307 : next == 'c' ? 0347 : static_cast<unsigned char>(next));
    return;
  }
  if (e == '~' && is_letter(next)) {
    i++;
    out.w += out.cw(next);
    if (next == 'N' || next == 'n') {
      add_char(out, next == 'N' ? 0321 : 0361);
    } else {
      add_char(out, '~');
      add_char(out, static_cast<unsigned char>(next));
      out.n--;  // the tilde and its letter count as one
    }
    return;
  }
  // any other character stays a PostScript escape
  out.s += '\\';
  out.s += out.caps ? static_cast<char>(latin1_upper(static_cast<unsigned char>(e))) : e;
  out.w += out.cw('A');
  out.n++;
}

int convert(std::string_view text, std::string& s, float* wid, bool caps,
            const WidthTable& widths = char_widths) {
  s.clear();
  Converted out{s, caps, widths};
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '{' || c == '}') {  // braces group text in the input and are not printed
      i++;
    } else if (c == '\\') {
      if (++i >= text.size()) break;
      convert_escape(text, i, out);
    } else if (is_ascii(c)) {
      i++;
      add_char(out, static_cast<unsigned char>(c));
      out.w += out.cw(c);
    } else {
      add_input_char(out, text, i);
    }
  }
  if (wid) *wid = out.w;
  return out.n;
}

}  // namespace

float cwid(char c) { return char_widths[static_cast<unsigned char>(c)]; }

int tex_str(std::string_view text, std::string& s, float* wid) {
  return convert(text, s, wid, false);
}

float printed_width(std::string_view text, const FONTSPEC& font, std::string* s) {
  std::string scratch;
  float w = 0;
  convert(text, s ? *s : scratch, &w, false, widths_for(font.name));
  return w * font.size;
}

void put_str(std::string_view text) {
  std::string s;
  convert(text, s, nullptr, false);
  a2b("%s", s.c_str());
}

void put_caps_str(std::string_view text) {
  std::string s;
  convert(text, s, nullptr, true);
  a2b("%s", s.c_str());
}

std::string ascii_text(std::string_view text) {
  std::string out, form;
  for (size_t i = 0; i < text.size();) {
    const InChar ch = next_char(text, i);
    i += ch.len;
    if (!latin1_form(ch, form)) form = "?";
    for (const char c : form) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (u < 0x80) out += c;
      else if (u == 0xC6 || u == 0xE6) out += u == 0xC6 ? "AE" : "ae";
      else if (u == 0xDF) out += "ss";
      else if (u == 0xA0 || u >= 0xC0) out += latin1_base[u - 0xA0];
      else out += '?';
    }
  }
  return out;
}

void reset_char_report() { char_reported = false; }

namespace {

/// Index of the font procedure for font: the last list entry with its name, or -1.
int font_index(const FONTSPEC& font) {
  int idx = -1;
  for (int i = 0; i < nfontnames; i++)
    if (fontnames[i] == font.name) idx = i;
  return idx;
}

}  // namespace

void set_font(FILE*, const FONTSPEC& font, int add_bracket) {
  int idx = font_index(font);
  if (idx < 0) {
    putfmt(stderr, "\n+++ Font \"%s\" not predefined; using first in list\n", font.name.c_str());
    idx = 0;
  }
  a2b("%.1f %d F%d ", font.size, font.box, idx);
  if (add_bracket) a2b("(");
}

void set_font_str(std::string& s, const FONTSPEC& font) {
  const int idx = font_index(font);
  s = strfmt("%.1f %d F%d ", font.size, font.box, idx < 0 ? 0 : idx);
}

void check_margin(float new_posx) {
  const float d = new_posx - posx;
  if (d * d > 0.001f) {
    a2b("%.2f 0 T\n", d);
    posx = new_posx;
  }
}
