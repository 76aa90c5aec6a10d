#include "output/fonts.h"

#include <array>
#include <cctype>

#include "format/format.h"
#include "output/buffer.h"
#include "support/printf.h"

namespace {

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

std::array<float, 256> make_width_table() {
  std::array<float, 256> t;
  t.fill(50.0f);
  for (const WidthClass& wc : width_classes)
    for (const char* p = wc.chars; *p; p++) t[static_cast<unsigned char>(*p)] = wc.w;
  return t;
}

const std::array<float, 256> char_widths = make_width_table();

/// Appends the octal escape of an ISO Latin-1 code written as its three digits.
void add_escape(std::string& s, int code) { s += strfmt("\\%d", code); }

/// Appends c so that it cannot end or break the string: "(", ")" and "\" get a backslash.
void add_plain(std::string& s, char c) {
  if (c == '(' || c == ')' || c == '\\') s += '\\';
  s += c;
}

/// Code of an accented vowel (accent 1 grave, 2 acute, 3 circumflex, 4 umlaut), or 0 when the
/// base letter has no accented form. The bases read as octal ISO Latin-1 codes.
int accented_code(char base, int accent) {
  static constexpr char vowels[] = "aeiouAEIOU";
  static constexpr int bases[] = {340, 350, 354, 362, 371, 300, 310, 314, 322, 331};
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

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

/// Converts the escape whose character after the backslash is text[i]; advances i past what it
/// consumes and adds to the width w.
void convert_escape(std::string_view text, size_t& i, std::string& s, float& w) {
  const char e = text[i++];
  const char next = i < text.size() ? text[i] : '\0';
  if (const int accent = accent_of(e)) {
    if (i >= text.size()) return;  // an accent sign at the end produces nothing
    i++;
    w += cwid(next);
    if (const int code = accented_code(next, accent)) add_escape(s, code);
    else add_plain(s, next);
    return;
  }
  if (e == ' ') {
    s += ' ';
    w += cwid(' ');
    return;
  }
  if (e == 'O' || e == 'o') {
    s += e == 'O' ? "\\330" : "\\370";
    w += cwid('O');
    return;
  }
  struct Pair {
    char a, b;
    const char* esc;
    char wch;
    float wfac;
  };
  static constexpr Pair pairs[] = {{'s', 's', "\\337", 's', 1.0f}, {'a', 'a', "\\345", 'a', 1.0f},
                                   {'A', 'A', "\\305", 'A', 1.0f}, {'a', 'e', "\\346", 'a', 1.5f},
                                   {'A', 'E', "\\306", 'A', 1.5f}};
  for (const Pair& p : pairs) {
    if (e == p.a && next == p.b) {
      i++;
      s += p.esc;
      w += p.wfac * cwid(p.wch);
      return;
    }
  }
  if (e == 'c' && is_letter(next)) {  // cedilla
    i++;
    w += cwid(next);
    if (next == 'C') s += "\\307";
    else if (next == 'c') s += "\\347";
    else s += next;
    return;
  }
  if (e == '~' && is_letter(next)) {
    i++;
    w += cwid(next);
    if (next == 'N') s += "\\321";
    else if (next == 'n') s += "\\361";
    else {
      s += '~';
      s += next;
    }
    return;
  }
  s += '\\';  // any other character stays a PostScript escape
  s += e;
  w += cwid('A');
}

}  // namespace

float cwid(char c) { return char_widths[static_cast<unsigned char>(c)] / 100.0f; }

int tex_str(std::string_view text, std::string& s, float* wid) {
  s.clear();
  float w = 0;
  int n = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i++];
    if (c == '(' || c == ')') {
      s += '\\';
      s += c;
      w += cwid('(');
      n++;
    } else if (c == '{' || c == '}') {
      // braces group text in the input and are not printed
    } else if (c == '\\') {
      if (i >= text.size()) break;
      const size_t len0 = s.size();
      convert_escape(text, i, s, w);
      if (s.size() > len0) n++;
    } else {
      s += c;
      w += cwid(c);
      n++;
    }
  }
  if (wid) *wid = w;
  return n;
}

void put_str(std::string_view text) {
  std::string s;
  tex_str(text, s, nullptr);
  a2b("%s", s.c_str());
}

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
