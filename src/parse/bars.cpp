#include "parse/bars.h"

#include <string>

#include "parse/decorations.h"
#include "parse/symbols.h"
#include "support/diag.h"
#include "support/printf.h"

namespace {

bool isdigit_c(char c) { return c >= '0' && c <= '9'; }

void skip_blanks() {
  while (*p == ' ' || *p == '\t') p++;
}

// Stores an ending label in symbol k, cut to VTXTLEN characters with a report at q.
void set_label(int k, const char* from, const char* to, const char* q) {
  SYMBOL& s = symv[ivc][k];
  std::string text(from, to);
  if (static_cast<int>(text.size()) > VTXTLEN) {
    syntax(strfmt("Ending label cut to %d characters", VTXTLEN).c_str(), q);
    text.resize(VTXTLEN);
  }
  s.vtxt = std::move(text);
  s.v = ENDING_TEXT;
}

// The bar line at p, as a bar type with its repeat count; p moves past it. 0 for no bar line.
int read_bar_type(int* rep) {
  *rep = 0;
  if (p[0] == '[' && p[1] == '|' && p[2] == ':') p++;  // "[|:" is "|:"
  if (*p == '|') {
    int type = BAR_SINGLE;
    p++;
    skip_blanks();
    while (*p == '|') {
      type = BAR_DOUBLE;
      p++;
    }
    if (*p == ':') {
      while (*p == ':') {
        (*rep)++;
        p++;
      }
      return BAR_LREP;
    }
    if (*p == ']') {
      p++;
      return BAR_THIN_THICK;
    }
    return type;
  }
  if (*p == ':') {
    int colons = 0;
    while (*p == ':') {
      colons++;
      p++;
    }
    if (*p == '|') {
      *rep = colons;
      while (*p == '|') p++;
      if (*p == ']') p++;
      return BAR_RREP;
    }
    if (colons != 2) {
      *rep = colons;
      if (*p) p++;
    }
    return BAR_DREP;
  }
  if (p[0] == '[' && p[1] == '|' && p[2] == ']') {
    p += 3;
    return BAR_INVIS;
  }
  if (p[0] == '[' && p[1] == '|') {
    p += 2;
    skip_blanks();
    while (*p == '|') p++;
    return BAR_THICK_THIN;
  }
  return 0;
}

}  // namespace

int isrepstr(int c) { return c != 0 && (isdigit_c(static_cast<char>(c)) || c == ',' || c == '-'); }

const char* repstr(int k, const char* q) {
  const char* e = q;
  while (isrepstr(*e)) e++;
  set_label(k, q, e, q);
  return e;
}

const char* repquot(int k, const char* q) {
  const char* e = q;
  while (*e && *e != '"') e++;
  set_label(k, q, e, q);
  return *e == '"' ? e + 1 : e;
}

void parse_ending(int k) {
  const char* q = p;
  skip_blanks();
  if (!*p) return;
  SYMBOL& s = symv[ivc][k];
  if (isdigit_c(*p)) {
    s.v = *p - '0';
    p++;
    if (isrepstr(*p)) {
      p = repstr(k, p - 1);
    } else if (s.v == ENDING_TEXT) {
      // ending 9 has no code of its own: it is shown as the label "9"
      set_label(k, p - 1, p, p - 1);
    }
    return;
  }
  if (*p == '[') {
    if (isdigit_c(p[1]))
      p = repstr(k, p + 1);
    else if (p[1] == '"')
      p = repquot(k, p + 2);
    return;
  }
  p = q;
}

int parse_bar() {
  if (*p == '!') parse_annot();
  if (*p == '"') parse_achord();
  if (p[0] == '[' && (isdigit_c(p[1]) || p[1] == '"')) {
    // an ending without a drawn bar line; chord symbol and annotation stay pending
    const int k = add_sym(BAR);
    symv[ivc][k].u = BAR_INVIS;
    parse_ending(k);
    return 1;
  }
  int rep = 0;
  const int type = read_bar_type(&rep);
  if (!type) return 0;
  const int k = add_sym(BAR);
  SYMBOL& s = symv[ivc][k];
  s.u = type;
  s.rep = rep;
  parse_ending(k);
  if (!ach.empty()) {
    s.ach.assign(1, ' ');
    s.ach.append(take_pending_achord(ACHLEN - 1));
  }
  if (!take_pending_annot(&s, " ")) {
    if (vb > 0) putfmt(stderr, "parse_bar: no memory for the annotation of a bar\n");
    return 0;
  }
  return 1;
}
