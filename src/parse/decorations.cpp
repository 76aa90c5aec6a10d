#include "parse/decorations.h"

#include <cstring>
#include <string>

#include "input/reader.h"
#include "parse/keys.h"
#include "parse/notes.h"
#include "parse/scanner.h"
#include "parse/transpose.h"
#include "support/printf.h"
#include "support/text.h"

const std::array<const char*, 12> annname = {"",      "GRACE",   "STACC", "SLIDE", "EMBAR", "HOLD",
                                             "UPBOW", "DOWNBOW", "ROLL",  "TRILL", "HAT",   "ATT"};

namespace {

constexpr float ANN_Y_ABOVE = 38.0f;   // height of an annotation placed above the staff
constexpr float ANN_Y_BELOW = -12.0f;  // height of an annotation placed below the staff
constexpr double ANN_Y_LIMIT = 10000;  // "@" positions are held within +- this many points

// Where the pending chord symbol was read, so that a report about it can point there later.
const char* ach_at = nullptr;
const char* ach_line_start = nullptr;
int ach_linenum = -1;

// Decoration code of a decoration character, 0 for any other character.
int deco_code(char c) {
  switch (c) {
    case '~': return D_GRACE;
    case '.': return D_STACC;
    case 'J': return D_SLIDE;
    case 'M': return D_EMBAR;
    case 'H': return D_HOLD;
    case 'u': return D_UPBOW;
    case 'v': return D_DOWNBOW;
    case 'R': return D_ROLL;
    case 'T': return D_TRILL;
    case 'K': return D_HAT;
    case 'k': return D_ATT;
    default: return 0;
  }
}

// The number after an "@" in an annotation, read as a decimal fraction (sign allowed) and held
// within +-ANN_Y_LIMIT; 0 when no number is there.
float read_position(const char* s) {
  double sign = 1;
  if (*s == '-' || *s == '+') sign = (*s++ == '-') ? -1 : 1;
  double v = 0;
  while (*s >= '0' && *s <= '9') {
    if (v < ANN_Y_LIMIT) v = v * 10 + (*s - '0');
    s++;
  }
  if (*s == '.') {
    s++;
    double scale = 0.1;
    while (*s >= '0' && *s <= '9') {
      v += scale * (*s++ - '0');
      scale /= 10;
    }
  }
  if (v > ANN_Y_LIMIT) v = ANN_Y_LIMIT;
  return static_cast<float>(sign * v);
}

// Accidental written at p ("^", "^^", "=", "_", "__"), skipped; 0 when none.
int read_accidental() {
  if (*p == '=') {
    p++;
    return A_NT;
  }
  if (*p == '^') {
    p++;
    if (*p == '^') {
      p++;
      return A_DSH;
    }
    return A_SH;
  }
  if (*p == '_') {
    p++;
    if (*p == '_') {
      p++;
      return A_DFT;
    }
    return A_FT;
  }
  return 0;
}

bool pending_annot_has_text() { return ann && ann->l > 0; }

}  // namespace

int parse_achord() {
  if (*p != '"') return 0;
  const char* q0 = p;
  p++;
  if (*p && std::strchr("^_<>=", *p)) p++;  // placement: no effect on chord symbols
  if (!ach.empty()) syntax("Overwrite unused accomp chord", q0);
  ach.clear();
  ach_at = q0;
  ach_line_start = p0;
  ach_linenum = linenum;
  const char* start = p;
  while (*p && *p != '"') {
    if (p - start >= PENDING_ACHLEN) {
      ach.assign(start, p);
      syntax("String for accomp chord too long", q0);
      return 1;
    }
    p++;
  }
  ach.assign(start, p);
  if (!*p) {
    syntax("EOL reached while parsing accomp chord", q0);
    return 1;
  }
  p++;
  return 1;
}

std::string take_pending_achord(int room) {
  std::string text = std::move(ach);
  ach.clear();
  if (static_cast<int>(text.size()) > room) {
    // Point at the chord symbol when it stands on the line being read.
    if (ach_linenum == linenum && ach_line_start == p0 && ach_at)
      syntax(strfmt("Chord symbol cut to %d characters", room).c_str(), ach_at);
    text.resize(room);
  }
  return text;
}

void clear_pending_annot() {
  if (!TextInit(&ann)) return;
  ann->p = ANN_DEFAULT;
  ann->x = ann->y = 0;
}

// Placement code and height of the placement character at c, or false when c is none.
bool annot_placement(char c, int* place, float* y) {
  switch (c) {
    case '^': *place = ANN_ABOVE; *y = ANN_Y_ABOVE; return true;
    case '_': *place = ANN_BELOW; *y = ANN_Y_BELOW; return true;
    case '<': *place = ANN_LEFT; *y = 0; return true;
    case '=': *place = ANN_NEXT; *y = 0; return true;
    case '>': *place = ANN_RIGHT; *y = 0; return true;
    default: *place = ANN_DEFAULT; *y = 0; return false;
  }
}

int parse_annot() {
  if (*p != '!' || p[1] == 0) return 0;
  const char* q0 = p;
  int place = 0;
  float y = 0;
  const char* start = q0 + 1 + (annot_placement(q0[1], &place, &y) ? 1 : 0);
  const char* e = start;
  while (*e && *e != '!' && *e != ' ' && e - start < ANNLEN) e++;
  if (!*e || *e == ' ') {
    // Ended by a blank or the end of the line: this was no annotation, and one read before
    // stays pending.
    p = q0 + 1;
    while (*p == ' ') p++;
    return 0;
  }
  if (!ann && !TextInit(&ann)) return 0;
  if (pending_annot_has_text()) {
    syntax("Overwrite earlier annotation", q0);
    TextInit(&ann);
  }
  ann->p = place;
  ann->x = 0;
  ann->y = y;
  for (const char* c = start; c < e; c++)
    if (*c == '@') ann->y = read_position(c + 1);
  const std::string text(start, e);
  if (!text.empty()) TextAppend(ann, text.c_str());
  p = e;
  if (*e != '!') {
    syntax("String for annotation too long", q0);
    return 1;
  }
  p++;
  return 1;
}

int take_pending_annot(SYMBOL* s, const char* prefix) {
  if (!pending_annot_has_text()) return 1;
  int ok = TextInit(&s->ann);
  if (ok) {
    s->ann->p = ann->p;
    s->ann->x = ann->x;
    s->ann->y = ann->y;
    std::string text = std::string(prefix) + ann->t;
    ok = TextAppend(s->ann, text.c_str()) > 0;
  }
  clear_pending_annot();
  return ok;
}

int parse_deco() {
  // Most notes carry no decoration: the common case returns before the loop is set up.
  if (!deco_code(*p)) return 0;
  int n = 0;
  bool cut = false;
  for (int code = deco_code(*p); code; code = deco_code(*p)) {
    if (decos < MAXDECOS) {
      dtype[decos++] = code;
    } else if (!cut) {
      syntax(strfmt("Too many decorations, cut to %d", MAXDECOS).c_str(), p);
      cut = true;
    }
    p++;
    n++;
  }
  return n;
}

int parse_grace_sequence(std::array<int, MAXGR>& pgr, std::array<int, MAXGR>& agr) {
  if (*p != '{') return 0;
  const char* q0 = p;
  p++;
  int n = 0;
  bool cut = false;
  while (*p != '}') {
    if (!*p) {
      syntax("Unbalanced grace note sequence", q0);
      return 0;
    }
    if (!isnote(*p)) {
      report_once_per_line("Unexpected symbol in grace note sequence", p);
      p++;
      continue;
    }
    const char* q = p;
    const int acc = read_accidental();
    if (!*p || !std::strchr("CDEFGABcdefgab", *p)) {
      report_once_per_line("Unexpected symbol in grace note sequence", p);
      continue;
    }
    const char letter = *p;
    int pitch = numeric_pitch(*p++);
    for (; *p == '\'' || *p == ','; p++) {
      if (*p == '\'') {
        pitch += 7;
        if (lastks) lastks->shup++;
      } else {
        pitch -= 7;
        if (lastks) lastks->shdn++;
      }
    }
    int gacc = acc;
    transpose_note(letter_index(letter), &pitch, &gacc);
    parse_length();  // a length may be written; grace notes have none of their own
    if (n < MAXGR) {
      pgr[n] = pitch;
      agr[n] = gacc;
      n++;
    } else if (!cut) {
      syntax(strfmt("Too many grace notes, cut to %d", MAXGR).c_str(), q);
      cut = true;
    }
  }
  p++;
  return n;
}
