#include "output/headings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "draw/extents.h"
#include "format/format.h"
#include "input/fields.h"
#include "input/reader.h"
#include "input/tunes.h"
#include "main/run_state.h"
#include "output/buffer.h"
#include "output/files.h"
#include "output/fonts.h"
#include "parse/meter.h"
#include "parse/notes.h"
#include "parse/symbols.h"
#include "support/printf.h"
#include "support/strings.h"

std::array<std::string, MAXNTEXT> txt;
int ntxt = 0;

namespace {

constexpr float INSIDE_TITLE_GAP = 5.67f;  // 0.2 cm above and below a title inside the tune
constexpr float HEADING_TEMPO_RAISE = 5.67f;  // the heading's tempo stands 0.2 cm higher
constexpr float HEADING_TEMPO_DROP = 8.505f;  // and leaves 0.3 cm below it
constexpr float INSIDE_TEMPO_DROP = 2.835f;   // 0.1 cm below a tempo inside the tune
constexpr float TEMPO_START = 18;             // where the first tempo item starts
constexpr float TEMPO_ASIDE = 12;  // a heading's tempo keeps this far sideways from a composer line
constexpr float TEMPO_UNDER = 2;   // or goes under the composer block, this far below its ink
constexpr float TEMPO_HEAD_HALF = 3.5f;  // half the head of a tempo note, in the note's units
constexpr float FIRST_BOOK_SKIP = 0.5f * CM;  // above the first book line
constexpr float BOOK_SKIP = 0.3f * CM;        // above each later book line
constexpr float HISTORY_SKIP = 0.5f * CM;     // above the source and each history line
constexpr float VERSE_NUMBER_END = 45;        // verse numbers end here
constexpr float VERSE_START = 50;             // and the words of the verse start here
constexpr int PARAGRAPH_LINE = 71;  // characters of words per line of a paragraph's PostScript
constexpr float COURIER_WIDTH = 0.6f;  // every character of a Courier font, times its size
constexpr int TEMPO_DIGITS_CAP = 100000;  // numbers of a tempo item are held at this
constexpr float FIT_SHARE = 0.95f;  // a fitted line fills this much of the staff: the width
                                    // table is a few per cent off some fonts
constexpr float SMALLEST_FIT = 1;   // points: a fitted font is never smaller

/// text cut to at most n bytes, never inside a UTF-8 sequence.
std::string_view cut_text(std::string_view text, size_t n) {
  if (text.size() <= n) return text;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) n--;
  return text.substr(0, n);
}

/// Whether some header text line has the given type.
bool has_text(int type) {
  return std::any_of(text_type.begin(), text_type.begin() + ntext,
                     [type](int t) { return t == type; });
}

/// font, made smaller for a line of text (in capitals with caps) whose width in that font is
/// more than the staff width, so that an over-long title or composer line stays within the
/// staff.
FONTSPEC fitting_font(const FONTSPEC& font, std::string_view text, bool caps) {
  std::string t(text);
  if (caps) cap_str(t);
  const float width = printed_width(t, font);
  FONTSPEC f = font;
  if (width > cfmt.staffwidth && width > 0)
    f.size = std::max(SMALLEST_FIT, font.size * FIT_SHARE * cfmt.staffwidth / width);
  return f;
}

/// font at most the share `shrink` of the size `format_size` the format gives it: the texts of a
/// heading whose title is set smaller to fit go down in the same proportion, so that the title
/// stays their largest.
FONTSPEC following_title(FONTSPEC font, float shrink, float format_size) {
  font.size = std::min(font.size, std::max(SMALLEST_FIT, shrink * format_size));
  return font;
}

/// The font of a title: fitted to the staff, the title cut to its area.
FONTSPEC title_font(const FONTSPEC& font, std::string_view title) {
  return fitting_font(font, cut_text(title, TITLEAREA), cfmt.titlecaps != 0);
}

/// Writes a title into the open string (in capitals with titlecaps) and shows it, flush left
/// with titleleft, else centred on the staff.
void put_title(std::string_view title) {
  const std::string_view t = cut_text(title, TITLEAREA);
  if (cfmt.titlecaps)
    put_caps_str(t);
  else
    put_str(t);
  if (cfmt.titleleft)
    a2b(") 0 0 M rshow\n");
  else
    a2b(") %.1f 0 M cshow\n", cfmt.staffwidth / 2);
}

/// Shows the parts line at the left edge.
void put_parts_line(FILE* fp) {
  set_font(fp, fitting_font(cfmt.partsfont, info.parts, false), 0);
  a2b("0 0 M (");
  put_str(info.parts);
  a2b(") rshow\n");
}

/// One composer line as written: its baseline (a bposy) and where its text starts.
struct ComposerLine {
  float y = 0, left = 0;
};

/// Writes the composer lines, right-aligned at the staff's end, with the origin in parentheses
/// after the last one (alone when there is no composer), each also added to lines; each is
/// fitted to the staff and follows the title's shrink. Returns the height that the block and the
/// space below it take.
float write_composers(FILE* fp, std::vector<ComposerLine>& lines, float shrink) {
  const float size = cfmt.composerfont.size;
  const int n = info.ncomp > 0 ? info.ncomp : info.orig.empty() ? 0 : 1;
  if (n == 0) {
    bskip(size + cfmt.composerspace);
    return cfmt.composerspace + cfmt.musicspace + size;
  }
  set_font(fp, cfmt.composerfont, 0);
  bskip(cfmt.composerspace);
  for (int i = 0; i < n; i++) {
    const std::string composer = i < info.ncomp ? info.comp[i] : "";
    const bool origin = i == n - 1 && !info.orig.empty();
    const char* open = composer.empty() ? "(" : " (";  // the origin in parentheses
    const std::string line = origin ? composer + open + info.orig + ")" : composer;
    const FONTSPEC fit =
        following_title(fitting_font(cfmt.composerfont, line, false), shrink, size);
    if (fit.size != size) set_font(fp, fit, 0);
    bskip(size);
    lines.push_back({bposy, cfmt.staffwidth - printed_width(line, fit)});
    a2b("%.1f 0 M (", cfmt.staffwidth);
    put_str(composer);
    if (origin) {
      a2b("%s", open);
      put_str(info.orig);
      a2b(")");
    }
    a2b(") lshow\n");
    if (fit.size != size) set_font(fp, cfmt.composerfont, 0);
  }
  return cfmt.composerspace + cfmt.musicspace + static_cast<float>(n) * size;
}

/// A note of a tempo text: its length and the value it has (beats per minute).
struct TempoNote {
  long long len = WHOLE / 4;
  int value = 0;
  bool has_value = false;
};

/// Reads the value after "=" at item[i], if any.
void read_tempo_value(const std::string& item, size_t i, TempoNote& note) {
  if (i >= item.size() || item[i] != '=') return;
  i++;
  const int v = read_digits(item, i, TEMPO_DIGITS_CAP);
  if (v < 0) return;
  note.value = v;
  note.has_value = true;
}

/// Reads a tempo item that is not a text. False when it is none of the forms, or when no note
/// glyph shows its length.
bool read_tempo_item(const std::string& item, const METERSTR& meter, TempoNote& note) {
  size_t i = 0;
  if (item[0] == 'C' || item[0] == 'c') {  // the default length: C=, Cn=, C/n=
    i = 1;
    const bool divide = i < item.size() && item[i] == '/';
    if (divide) i++;
    const int n = read_digits(item, i, TEMPO_DIGITS_CAP);
    note.len = meter.dlen;
    if (divide) {
      const int d = n < 0 ? 2 : n;
      if (d == 0) return false;
      if (note.len % d != 0) putfmt(stderr, "Bad length divisor in tempo: %s", item.c_str());
      note.len /= d;
    } else if (n >= 0) {
      if (n == 0) return false;
      note.len *= n;
    }
    read_tempo_value(item, i, note);
    if (!note.has_value) return false;
  } else {
    const int top = read_digits(item, i, TEMPO_DIGITS_CAP);
    if (top < 0) return false;
    if (i == item.size()) {  // a bare number is the value of a quarter note
      note.value = top;
      note.has_value = true;
      return true;
    }
    if (item[i] != '/') return false;
    i++;
    const int bottom = read_digits(item, i, TEMPO_DIGITS_CAP);
    if (bottom <= 0) return false;
    note.len = static_cast<long long>(top) * WHOLE / bottom;
    read_tempo_value(item, i, note);
  }
  int head = 0, dots = 0, flags = 0;
  return note.len >= 1 && note.len <= 2 * WHOLE &&
         note_shape(static_cast<int>(note.len), head, dots, flags) == 0;
}

/// How far the ink of tempo items reaches: right of where they start, and over the baseline.
struct TempoInk {
  float right = 0, top = 0;
};

/// Draws the note of a tempo item at the current point, scaled to the tempo font, and its
/// value after it; moves point on past it and widens ink by what it draws.
void draw_tempo_note(const TempoNote& note, float& point, TempoInk& ink) {
  int head = 0, dots = 0, flags = 0;
  note_shape(static_cast<int>(note.len), head, dots, flags);
  const float sc = cfmt.tempofont.size * 0.55f / 10;
  a2b("gsave %.2f %.2f scale 15 3 rmoveto currentpoint\n", sc, sc);
  a2b("%s", head == HEAD_WHOLE ? "HD" : head == HEAD_OPEN ? "Hd" : "hd");
  // dots start right of the head, further out past a flag or a wider head
  float x = 8;
  if (flags > 0) x += 4;
  if (head == HEAD_OPEN) x += 1;
  if (head == HEAD_WHOLE) x += 2;
  float dx = 4;
  for (int k = 0; k < dots; k++) {
    a2b(" %.1f %.1f dt", x, 0.0);
    dx = x;
    x += 3.5f;
  }
  float top = 3 + TEMPO_HEAD_HALF;  // the head stands 3 over the baseline
  if (note.len < WHOLE) {
    const float stem = 16.0f + 3.0f * static_cast<float>(std::max(0, flags - 1));
    a2b(" %.1f su", stem);
    if (flags > 0) a2b(" %.1f f%du", stem, flags);
    top = 3 + stem;
  }
  if (flags > 0) dx = std::max(dx, 6.0f);
  ink.top = std::max(ink.top, top * sc);
  ink.right = std::max(ink.right, point + (15 + dx + TEMPO_HEAD_HALF) * sc);  // head or last dot
  if (!note.has_value) {
    a2b(" grestore %.2f 0 rmoveto () rshow\n", (dx + 10) * sc);
    point += (dx + 10) * sc;
    return;
  }
  const std::string value = strfmt("=%d", note.value);
  a2b(" grestore %.2f 0 rmoveto (%s) rshow\n", (dx + 18) * sc, value.c_str());
  point += (dx + 18) * sc + printed_width(value, cfmt.tempofont);
  ink.right = std::max(ink.right, point);
  ink.top = std::max(ink.top, TEXT_ASCENT * cfmt.tempofont.size);
}

/// Draws a tempo text for the meter (write_tempo) and returns how far its ink reaches from
/// where the tempo line starts.
TempoInk draw_tempo(FILE* fp, const std::string& tempo, const METERSTR& meter) {
  set_font(fp, cfmt.tempofont, 0);
  a2b(" %.0f 0 M\n", TEMPO_START);
  TempoInk ink;
  float x = TEMPO_START;  // the current point
  size_t i = 0;
  while (i < tempo.size()) {
    if (tempo[i] == ' ') {
      i++;
      continue;
    }
    if (tempo[i] == '"') {  // a text, up to the next double quote
      const size_t end = std::min(tempo.find('"', i + 1), tempo.size());
      const std::string_view text = std::string_view(tempo).substr(i + 1, end - i - 1);
      i = end + 1;
      if (text.empty()) continue;
      a2b("6 0 rmoveto (");
      put_str(text);
      a2b(") rshow 12 0 rmoveto\n");
      x += 6 + printed_width(text, cfmt.tempofont);
      ink.right = std::max(ink.right, x);
      ink.top = std::max(ink.top, TEXT_ASCENT * cfmt.tempofont.size);
      x += 12;
      continue;
    }
    const size_t end = std::min(tempo.find(' ', i), tempo.size());
    const std::string item = tempo.substr(i, end - i);
    i = end;
    TempoNote note;
    if (read_tempo_item(item, meter, note))
      draw_tempo_note(note, x, ink);
    else
      putfmt(stderr, "\n+++ invalid tempo specifier: %s\n", item.c_str());
  }
  return ink;
}

/// How far a heading's tempo line must move down to stand under the composer block: 0 unless
/// it would run into one of the composer lines. Its baseline is at y (a bposy), and its ink
/// reaches as far as ink says from x0, where the line starts.
float tempo_under_composers(const std::vector<ComposerLine>& lines, float x0, float y,
                            const TempoInk& ink) {
  if (lines.empty() || ink.right <= 0) return 0;
  const float ascent = TEXT_ASCENT * cfmt.composerfont.size;
  const float descent = TEXT_DESCENT * cfmt.composerfont.size;
  const float below = TEXT_DESCENT * cfmt.tempofont.size;
  bool meets = false;
  for (const ComposerLine& c : lines)
    meets = meets || (x0 + ink.right + TEMPO_ASIDE > c.left &&
                      y + ink.top + TEMPO_UNDER > c.y - descent &&
                      y - below - TEMPO_UNDER < c.y + ascent);
  if (!meets) return 0;
  return std::max(0.0f, y + ink.top - (lines.back().y - descent - TEMPO_UNDER));
}

/// Writes one W: line: a leading verse number ending at VERSE_NUMBER_END, the words from
/// VERSE_START. A new verse (a number, or an empty line) may begin a new page.
void put_words_line(FILE* fp, std::string_view line) {
  const size_t b = line.find_first_not_of(' ');
  line.remove_prefix(b == std::string_view::npos ? line.size() : b);
  std::string_view number;
  if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
    size_t e = 0;
    while (e < line.size() && line[e] != ' ' && line[e] != ':' && line[e] != '.') e++;
    if (e < line.size() && line[e] != ' ') e++;  // the ":" or "." belongs to the number
    number = line.substr(0, e);
    line.remove_prefix(e);
    if (!line.empty() && line[0] == ' ') line.remove_prefix(1);
  }
  // the mark goes before the line's skip, so that a verse on a new page starts below its top
  if (!number.empty() || line.empty()) buffer_eob(fp);
  bskip(cfmt.lineskipfac * cfmt.wordsfont.size);
  if (!number.empty()) {
    a2b("%.0f 0 M (", VERSE_NUMBER_END);
    put_str(number);
    a2b(") lshow\n");
  }
  if (!line.empty()) {
    a2b("%.0f 0 M (", VERSE_START);
    put_str(line);
    a2b(") rshow\n");
  }
}

/// Shows a line of history text with its label at the left edge.
void put_labelled(const char* label, std::string_view s) {
  a2b("0 0 M (%s", label);
  put_str(s);
  a2b(") show\n");
}

/// Adds one word to the text block, setting the words collected so far when the table is full.
void add_word(FILE* fp, std::string_view word, int job) {
  if (ntxt >= MAXNTEXT) write_text_block(fp, job);
  txt[ntxt++] = std::string(word);
}

/// Number of printed lines of a filled paragraph of nwords words, estimated from their width
/// (from the width table, or from their letters in a Courier font of fixed width).
float paragraph_lines(float words_width, int letters, int nwords) {
  const FONTSPEC& f = cfmt.textfont;
  const float w = cfmt.staffwidth;
  if (w <= 0) return 1;
  const float gaps = static_cast<float>(std::max(0, nwords - 1));
  float tw = f.name.find("Courier") != std::string::npos
                 ? (static_cast<float>(letters) + gaps) * COURIER_WIDTH * f.size
                 : (words_width + gaps * cwid(' ')) * f.size;
  // each line break leaves some room at the line's end: about one letter
  tw += std::floor(tw / w) * cwid('a') * f.size;
  return std::floor(tw / w + 1);
}

/// Sets one paragraph, the words k .. e-1 of the table, in mode job.
void write_paragraph(FILE* fp, int k, int e, int job, float baseskip) {
  bskip(baseskip);
  std::string s;
  if (job == TB_OBEYLINES || job == TB_CENTER) {
    if (job == TB_OBEYLINES)
      a2b("0 0 M (");
    else
      a2b("%.1f 0 M (", cfmt.staffwidth / 2);
    for (int j = k; j < e; j++) {
      tex_str(txt[j], s, nullptr);
      if (job == TB_OBEYLINES)
        a2b("%s ", s.c_str());
      else
        a2b(j > k ? " %s" : "%s", s.c_str());
    }
    a2b(job == TB_OBEYLINES ? ") rshow\n" : ") cshow\n");
  } else {
    // the paragraph procedures take the words from the last to the first
    a2b("0 0 M mark\n");
    int count = 0, letters = 0;
    float width = 0;
    for (int j = e - 1; j >= k; j--) {
      float w = 0;
      letters += tex_str(txt[j], s, &w);
      width += w;
      count += static_cast<int>(s.size()) + 2;
      if (count > PARAGRAPH_LINE) {
        a2b("\n");
        count = 0;
      }
      a2b("(%s)", s.c_str());
    }
    a2b(" %.1f %s\n", cfmt.staffwidth, job == TB_RAGGED ? "P1" : "P2");
    bskip((paragraph_lines(width, letters, e - k) - 1) * baseskip);
  }
  buffer_eob(fp);
}

}  // namespace

void write_tunetop(FILE*) {
  a2b("\n\n%% --- tune %d %s\n", tunenum + 1, dsc_text(info.title).c_str());
  if (!epsf) bskip(cfmt.topspace);
}

void write_heading(FILE* fp) {
  open_first_page(fp);
  bskip(cfmt.titlefont.size + cfmt.titlespace);
  const std::string xref = cfmt.withxrefs ? strfmt("%d. ", xrefnum) : "";
  const FONTSPEC title = title_font(cfmt.titlefont, xref + info.title);
  set_font(fp, title, 1);
  a2b("%s", xref.c_str());
  put_title(info.title);
  // A title set smaller to fit takes its subtitles and composer lines down in the same
  // proportion, so that their sizes keep the order the format gives them.
  const float shrink = cfmt.titlefont.size > 0 ? title.size / cfmt.titlefont.size : 1;
  for (const std::string* t : {&info.title2, &info.title3}) {
    if (t->empty()) continue;
    bskip(cfmt.subtitlespace + cfmt.subtitlefont.size);
    set_font(fp, following_title(title_font(cfmt.subtitlefont, *t), shrink, cfmt.subtitlefont.size),
             1);
    put_title(*t);
  }

  std::vector<ComposerLine> composers;
  const float d1 = write_composers(fp, composers, shrink);
  bskip(cfmt.musicspace);
  // the tempo and parts lines stand beside the composer block, which must leave room for them
  const float line = cfmt.partsspace + cfmt.partsfont.size;
  float d2 = cfmt.composerspace + cfmt.musicspace;
  if (!info.parts.empty()) d2 += line;
  if (!info.tempo.empty()) d2 += line;
  if (d2 > d1) bskip(d2 - d1);

  if (!info.tempo.empty()) {
    const float shift = cfmt.indent * cfmt.scale;
    bskip(-HEADING_TEMPO_RAISE);
    const int at = nbuf;
    const float y = bposy;
    a2b(" %.2f 0 T ", shift);
    const TempoInk ink = draw_tempo(fp, info.tempo, default_meter);
    a2b(" %.2f 0 T ", -shift + 0.0f);  // + 0: no "-0.00"
    // beside a composer line it would run into, the tempo goes under the composer block
    bskip_at(at, tempo_under_composers(composers, shift, y, ink));
    bskip(-cfmt.tempofont.size);
  }
  if (!info.parts.empty()) {
    bskip(-cfmt.partsspace);
    put_parts_line(fp);
    bskip(cfmt.partsspace);
  }
  if (!info.tempo.empty()) bskip(cfmt.tempofont.size + HEADING_TEMPO_DROP);
}

void write_inside_title(FILE* fp) {
  const std::string& t = numtitle >= 3 ? info.title3 : numtitle == 2 ? info.title2 : info.title;
  if (t.empty()) return;
  bskip(cfmt.subtitlefont.size + INSIDE_TITLE_GAP);
  set_font(fp, title_font(cfmt.subtitlefont, t), 0);
  a2b(" (");
  put_title(t);
  bskip(cfmt.musicspace + INSIDE_TITLE_GAP);
}

void write_inside_tempo(FILE* fp) {
  bskip(cfmt.partsfont.size);
  // before the first voice of the tune exists, its meter is the header's
  write_tempo(fp, info.tempo, nvoice > 0 ? voice[ivc].meter : default_meter);
  bskip(INSIDE_TEMPO_DROP);
}

void write_parts(FILE* fp) {
  if (info.parts.empty()) return;
  bskip(cfmt.partsfont.size);
  put_parts_line(fp);
  bskip(cfmt.partsspace);
}

void write_tempo(FILE* fp, const std::string& tempo, const METERSTR& meter) {
  draw_tempo(fp, tempo, meter);
}

void put_words(FILE* fp) {
  if (!has_text(TEXT_W)) return;
  set_font(fp, cfmt.wordsfont, 0);
  set_font_str(page_init, cfmt.wordsfont);
  bskip(cfmt.wordsspace);
  for (int k = 0; k < ntext; k++)
    if (text_type[k] == TEXT_W) put_words_line(fp, text[k]);
  buffer_eob(fp);
  page_init.clear();
}

void put_history(FILE* fp) {
  const float baseskip = cfmt.textfont.size * cfmt.lineskipfac;
  const float parskip = cfmt.textfont.size * cfmt.parskipfac;
  set_font(fp, cfmt.textfont, 0);
  set_font_str(page_init, cfmt.textfont);
  bskip(cfmt.textspace);
  if (!info.rhyth.empty()) {
    bskip(baseskip);
    put_labelled("Rhythm: ", info.rhyth);
    bskip(parskip);
  }
  bool first_book = true;
  for (int k = 0; k < info.nbook; k++) {
    if (!info.book[k].empty()) {
      bskip(first_book ? FIRST_BOOK_SKIP : BOOK_SKIP);
      first_book = false;
      put_labelled("Book: ", info.book[k]);
    }
    bskip(parskip);
  }
  if (!info.src.empty()) {
    bskip(HISTORY_SKIP);
    put_labelled("Source: ", info.src);
    bskip(parskip);
  }
  put_text(fp, TEXT_D, "Discography: ");
  put_text(fp, TEXT_N, "Notes: ");
  put_text(fp, TEXT_Z, "Transcription: ");
  set_font_str(page_init, cfmt.textfont);  // a text block has emptied it
  bool history = false;
  for (int k = 0; k < ntext; k++) {
    if (text_type[k] != TEXT_H) continue;
    bskip(HISTORY_SKIP);
    put_labelled("", text[k]);
    history = true;
  }
  if (history) bskip(parskip);
  buffer_eob(fp);
  page_init.clear();
}

void put_text(FILE* fp, int type, const std::string& label) {
  if (!has_text(type)) return;
  a2b("0 0 M\n");
  ntxt = 0;
  add_to_text_block(fp, label, 0, TB_RAGGED);
  for (int k = 0; k < ntext; k++)
    if (text_type[k] == type) add_to_text_block(fp, text[k], 1, TB_RAGGED);
  write_text_block(fp, TB_RAGGED);
  buffer_eob(fp);
}

void add_to_text_block(FILE* fp, std::string_view line, int add_final_nl, int job) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\n') {
      i++;
      continue;
    }
    // a word runs to a blank; two backslashes end it with a line end
    size_t e = i;
    bool line_end = false;
    while (e < line.size() && line[e] != ' ' && line[e] != '\n') {
      if (line.compare(e, 2, "\\\\") == 0) {
        line_end = true;
        break;
      }
      e++;
    }
    std::string_view word = line.substr(i, e - i);
    i = line_end ? e + 2 : e;
    if (word.size() > static_cast<size_t>(TEXTWORD)) {
      word = cut_text(word, TEXTWORD);
      putfmt(stderr, "+++ Insanely long word truncated to %d chars: %.*s\n", TEXTWORD,
             static_cast<int>(word.size()), word.data());
    }
    if (!word.empty()) add_word(fp, word, job);
    if (line_end) add_word(fp, TB_NEWLINE, job);
  }
  if (add_final_nl) add_word(fp, TB_NEWLINE, job);
}

void write_text_block(FILE* fp, int job) {
  if (ntxt == 0 || job == TB_SKIP) {
    ntxt = 0;
    return;
  }
  const float baseskip = cfmt.textfont.size * cfmt.lineskipfac;
  const float parskip = cfmt.textfont.size * cfmt.parskipfac;
  set_font_str(page_init, cfmt.textfont);
  a2b("/LF {0 %.1f rmoveto} bind def\n", -baseskip);
  // a paragraph ends at a line-end word or at the end of the table
  for (int k = 0; k < ntxt;) {
    int e = k;
    while (e < ntxt && txt[e] != TB_NEWLINE) e++;
    write_paragraph(fp, k, e, job, baseskip);
    k = e + 1;
  }
  ntxt = 0;
  bskip(parskip);
  buffer_eob(fp);
  // text between tunes goes out at once; inside a tune it stays with the tune
  if (!within_block && !epsf) write_buffer(fp);
  page_init.clear();
}
