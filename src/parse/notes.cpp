#include "parse/notes.h"

#include <algorithm>

#include "input/reader.h"
#include "parse/decorations.h"
#include "parse/scanner.h"
#include "parse/symbols.h"
#include "parse/transpose.h"
#include "support/diag.h"
#include "support/printf.h"

namespace {

constexpr long long LEN_LIMIT = LONGEST_NOTE;

bool isdigit_c(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g'); }

long long clamp_len(long long len) { return std::clamp(len, -LEN_LIMIT, LEN_LIMIT); }

// Copies the decorations read so far for the coming note into its list (at most MAXDC, with a
// report at q the first time the list is full).
void copy_decos(SYMBOL& s, const char* q, bool* reported) {
  const int n = std::min(decos, MAXDC);
  if (decos > MAXDC && !*reported) {
    syntax(strfmt("Too many decorations for one note, cut to %d", MAXDC).c_str(), q);
    *reported = true;
  }
  std::copy_n(dtype.begin(), n, s.dc.t.begin());
  s.dc.n = n;
}

// Slur starts "(" before a chord note: sl1 = the number of such starts so far in the chord.
void read_chord_slur_starts(SYMBOL& s, int i, int* nsl1) {
  while (*p == '(') {
    (*nsl1)++;
    if (i < MAXHD) s.sl1[i] = *nsl1;
    p++;
  }
}

// Ties and slur ends after a chord note: "-", ")", and "-" again.
void read_chord_note_marks(SYMBOL& s, int i, int* nsl2) {
  const bool kept = i < MAXHD;
  if (*p == '-') {
    if (kept) s.ti1[i] = 1;
    p++;
  }
  while (*p == ')') {
    (*nsl2)++;
    if (kept) s.sl2[i] = *nsl2;
    p++;
  }
  if (*p == '-') {
    if (kept) s.ti1[i] = 1;
    p++;
  }
}

// Pitches of the notes that carry a tie into the next chord.
void rebuild_tinext(const SYMBOL& s) {
  ntinext = 0;
  for (int j = 0; j < s.npitch; j++)
    if (s.ti1[j]) tinext[ntinext++] = s.pits[j];
}

bool tied_from_previous(int pitch) {
  return std::find(tinext.begin(), tinext.begin() + ntinext, pitch) != tinext.begin() + ntinext;
}

// Reads the notes of a single note or a chord into s. Returns false after a bad note.
bool read_notes(SYMBOL& s, bool chord, const char* q0, bool* deco_reported) {
  int nsl1 = 0, nsl2 = 0;
  int i = 0;
  bool cut_reported = false;
  for (;;) {
    if (chord) read_chord_slur_starts(s, i, &nsl1);
    const char* qn = p;
    parse_deco();
    copy_decos(s, qn, deco_reported);
    int pitch = 0, length = 0, acc = 0;
    if (!parse_basic_note(&pitch, &length, &acc)) return false;
    if (i < MAXHD) {
      s.adj_pit = voice[ivc].key ? voice[ivc].key->data.adj_pit : 0;
      s.pits[i] = pitch;
      s.lens[i] = length;
      s.accs[i] = acc;
      s.ti1[i] = 0;
      s.ti2[i] = tied_from_previous(pitch) ? 1 : 0;
    } else if (!cut_reported) {
      syntax(strfmt("Too many notes in chord, cut to %d", MAXHD).c_str(), qn);
      cut_reported = true;
    }
    if (chord) read_chord_note_marks(s, i, &nsl2);
    i++;
    if (!chord) break;
    if (*p == '+' || *p == ']') {
      p++;
      break;
    }
    if (!*p) {
      // The chord keeps the notes read, so that it is a complete symbol.
      syntax("Chord not closed", q0);
      break;
    }
  }
  s.npitch = std::min(i, MAXHD);
  rebuild_tinext(s);
  return true;
}

// Broken rhythm carried from the previous note, then head, dots and flags.
void finish_note(SYMBOL& s, const char* q) {
  for (int j = 0; j < s.npitch; j++) {
    if (s.lens[j] + carryover < 1)
      syntax("> leads to zero or negative note length", q);
    else
      s.lens[j] += carryover;
  }
  carryover = 0;
  s.yadd = 0;
  identify_note(&s, q);
}

// An annotation and a chord symbol that may stand before a note.
void read_marks() {
  if (*p == '!') parse_annot();
  if (*p == '"') parse_achord();
}

// True when len equals meter1 * WHOLE / meter2 (the division truncated, as written in the
// meter's terms). For the usual case of nothing negative, the test needs no division:
// len * meter2 <= meter1 * WHOLE with a remainder below meter2.
bool lasts_measure(const METERSTR& m, int len) {
  if (m.meter2 <= 0) return false;
  const long long whole = static_cast<long long>(m.meter1) * WHOLE;
  if (whole < 0 || len < 0) return whole / m.meter2 == len;
  const long long lo = static_cast<long long>(len) * m.meter2;
  return whole >= lo && whole - lo < m.meter2;
}

// Length of one measure of the current voice's meter (a free meter counts as 4/4); the
// default length when the meter gives none.
int measure_length() {
  const METERSTR& m = voice[ivc].meter;
  const long long whole = m.meter2 > 0 ? static_cast<long long>(m.meter1) * WHOLE / m.meter2 : 0;
  return whole >= 1 ? static_cast<int>(clamp_len(whole)) : m.dlen;
}

// A rest of whole measures ("Z", "Z4", and "X" unseen) read at p, after its letter, into rest
// symbol k: it lasts one measure and shows as a whole rest in any meter. A count of n makes n
// such rests with bars between them, each drawn and timed as a measure of its own; what came
// before the rest (chord symbol, marks) stays with the first.
void measure_rests(int k) {
  const char* q = p;
  int bars = isdigit_c(*p) ? std::max(parse_uint(), 1) : 1;
  if (bars > MOST_REST_BARS) {
    syntax(strfmt("Too many bars of rest, cut to %d", MOST_REST_BARS).c_str(), q);
    bars = MOST_REST_BARS;
  }
  const int len = measure_length();
  for (int n = 0; n < bars; n++) {
    if (n > 0) {
      symv[ivc][add_sym(BAR)].u = BAR_SINGLE;
      const int next = add_sym(REST);
      symv[ivc][next].invis = symv[ivc][k].invis;
      k = next;
    }
    SYMBOL& s = symv[ivc][k];
    s.npitch = 1;
    s.lens[0] = s.len = len;
    s.fullmes = 1;
    s.head = HEAD_WHOLE;
    s.dots = s.flags = 0;
  }
}

}  // namespace

int parse_length() {
  long long len = voice[ivc].meter.dlen;
  if (len < 1) putfmt(stderr, "!!! parse_len:  got len = %lld\n", len);
  if (isdigit_c(*p)) {
    int n = parse_uint();
    if (n == 0) n = 1;
    len = clamp_len(len * n);
  }
  while (*p == '/') {
    p++;
    int d = 2;
    if (isdigit_c(*p)) d = parse_uint();
    if (d == 0 || len % d != 0) {
      syntax("Bad length divisor", p - 1);
      return static_cast<int>(len);
    }
    len /= d;
  }
  return static_cast<int>(len);
}

int parse_basic_note(int* pitch, int* length, int* accidental) {
  const char* q = p;
  int acc = 0;
  if (*p == '=') {
    acc = A_NT;
    p++;
  } else if (*p == '^') {
    p++;
    acc = A_SH;
    if (*p == '^') {
      acc = A_DSH;
      p++;
    }
  } else if (*p == '_') {
    p++;
    acc = A_FT;
    if (*p == '_') {
      acc = A_DFT;
      p++;
    }
  }
  if (acc && !is_letter(*p)) {
    syntax("Missing note after accidental", q);
    return 0;
  }
  if (!is_letter(*p)) {
    syntax("Expecting note", p);
    if (*p) p++;
    return 0;
  }
  const char letter = *p;
  int pit = numeric_pitch(*p++);
  for (; *p == '\'' || *p == ','; p++) {
    if (*p == '\'') {
      pit += 7;
      if (lastks) lastks->shup++;
    } else {
      pit -= 7;
      if (lastks) lastks->shdn++;
    }
  }
  transpose_note(letter_index(letter), &pit, &acc);
  *pitch = pit;
  *accidental = acc;
  *length = parse_length();
  return 1;
}

int note_shape(int len, int& head, int& dots, int& flags) {
  int missing = 0;
  int base = WHOLE;
  if (len < WHOLE) {
    if (len < 3) {
      missing |= NO_HEAD;
    } else {
      base = 3;
      while (base * 2 <= len) base *= 2;
    }
  }
  head = base == WHOLE ? HEAD_WHOLE : base == WHOLE / 2 ? HEAD_OPEN : HEAD_FILLED;
  switch (base) {
    case 3: flags = 4; break;
    case 6: flags = 3; break;
    case 12: flags = 2; break;
    case 24: flags = 1; break;
    default: flags = 0; break;
  }
  const long long l = len, b = base;
  if (l == b)
    dots = 0;
  else if (2 * l == 3 * b)
    dots = 1;
  else if (4 * l == 7 * b)
    dots = 2;
  else if (8 * l == 15 * b)
    dots = 3;
  else {
    missing |= NO_DOTS;
    dots = 0;
  }
  return missing;
}

void identify_note(SYMBOL* s, const char* q) {
  if (s->len == 0) s->len = s->lens[0];
  const int len = s->len;
  if (nvoice > 0) {
    const METERSTR& m = voice[ivc].meter;
    s->fullmes = lasts_measure(m, len) ? 1 : 0;
  }
  const int missing = note_shape(len, s->head, s->dots, s->flags);
  if (missing & NO_HEAD) syntax("Cannot identify head for note", q);
  if (missing & NO_DOTS) syntax("Cannot handle note length for note", q);
}

void double_note(int i, int num, int sign, const char* q) {
  SYMBOL& s = symv[ivc][i];
  if (s.type != NOTE && s.type != REST) bug("sym is not NOTE or REST in double_note", 1);
  int d = s.lens[0];
  int shift = 0;
  for (int k = 0; k < num && d != 0; k++) {
    d /= 2;
    s.len = static_cast<int>(clamp_len(static_cast<long long>(s.len) + sign * d));
    for (int j = 0; j < std::max(1, s.npitch); j++)
      s.lens[j] = static_cast<int>(clamp_len(static_cast<long long>(s.lens[j]) + sign * d));
    shift -= sign * d;
  }
  identify_note(&s, q);
  carryover = static_cast<int>(clamp_len(static_cast<long long>(carryover) + shift));
}

int parse_note() {
  static std::array<int, MAXGR> pgr, agr;  // grace notes read for the coming note
  const int ngr = *p == '{' ? parse_grace_sequence(pgr, agr) : 0;
  read_marks();
  parse_deco();
  read_marks();
  while (*p == ' ' || *p == '\t') p++;

  const char* q0 = p;
  const bool chord = (*p == '+' || *p == '[');
  if (chord) p++;
  const char c = *p;
  int type = 0;
  if (isnote(c) || (chord && (c == '(' || c == ')')))
    type = NOTE;
  else if (c == 'z' || c == 'Z' || c == 'x' || c == 'X' || c == 'y' || c == 'Y')
    type = REST;
  if (!type) return 0;

  const int k = add_sym(type);
  SYMBOL& s = symv[ivc][k];
  bool deco_reported = false;
  copy_decos(s, q0, &deco_reported);
  s.gr.n = ngr;
  std::copy_n(pgr.begin(), ngr, s.gr.p.begin());
  std::copy_n(agr.begin(), ngr, s.gr.a.begin());
  if (!ach.empty()) {
    ach_transpose(voice[ivc].key);
    s.ach = take_pending_achord(ACHLEN);
  }
  if (!take_pending_annot(&s, "") && vb > 0)
    putfmt(stderr, "parse_note: no memory for the annotation of a note\n");

  if (type == REST) {
    p++;
    s.invis = (c == 'x' || c == 'X' || c == 'y' || c == 'Y') ? 1 : 0;
    if (c == 'Z' || c == 'X') {
      carryover = 0;  // a broken rhythm does not reach into whole measures
      measure_rests(k);
      return type;
    }
    s.lens[0] = parse_length();
    s.npitch = 1;
  } else if (!read_notes(s, chord, q0, &deco_reported)) {
    voice[ivc].nsym--;  // a bad note removes the whole symbol
    return 0;
  }
  finish_note(s, q0);
  return type;
}
