#include "input/select.h"

#include <algorithm>
#include <climits>

#include "input/fields.h"
#include "input/reader.h"
#include "input/tunes.h"
#include "main/options.h"
#include "main/run_state.h"
#include "support/diag.h"
#include "support/printf.h"
#include "support/strings.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the decimal number at s[i] onwards; advances i past it. Values beyond an int are held at
// INT_MAX. Returns -1 when no digit stands at s[i].
int read_number(std::string_view s, size_t& i) { return read_digits(s, i, INT_MAX); }

void skip_blanks(std::string_view s, size_t& i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) i++;
}

// Appends a pattern to the table, cut to PATLEN characters; further patterns are dropped.
void add_pattern(std::vector<std::string>& pat, std::string_view word) {
  if (pat.size() >= static_cast<size_t>(MAXPAT)) {
    wng("Too many selector patterns, ignored: ", std::string(word).c_str());
    return;
  }
  if (word.find_first_of("*+") != std::string_view::npos) {
    pat.emplace_back(word.substr(0, PATLEN));
  } else {
    // a plain word matches anywhere in the field: keep both stars when cutting
    pat.push_back("*" + std::string(word.substr(0, PATLEN - 2)) + "*");
  }
}

// The number list test of is_selected: 1 when xrefnum is one of the numbers or ranges.
int xref_selected(std::string_view xs) {
  if (xrefnum <= 0) return 0;  // a tune without a valid number is never chosen by number
  size_t i = 0;
  for (;;) {
    skip_blanks(xs, i);
    if (i >= xs.size()) return 0;
    const int a = read_number(xs, i);
    if (a < 0) return 0;
    size_t j = i;
    skip_blanks(xs, j);
    if (j < xs.size() && xs[j] == '-') {
      j++;
      skip_blanks(xs, j);
      const int b = read_number(xs, j);
      i = j;
      if (b <= 0) {  // "20-" and "5-0" reach up without end
        if (xrefnum >= a) return 1;
      } else if (xrefnum >= a && xrefnum <= b) {
        return 1;
      }
    } else if (xrefnum == a) {
      return 1;
    }
    if (i < xs.size() && xs[i] == ',') i++;
  }
}

bool pattern_hits(const std::string& p, int search_field) {
  switch (search_field) {
    case S_RHYTHM:
      return match(info.rhyth, p);
    case S_SOURCE:
      return match(info.src, p);
    case S_COMPOSER:
      for (int k = 0; k < info.ncomp && k < NCOMP; k++)
        if (match(info.comp[k], p)) return true;
      return false;
    default:
      return match(info.title, p) || (numtitle > 1 && match(info.title2, p)) ||
             (numtitle > 2 && match(info.title3, p));
  }
}

}  // namespace

int is_xrefstr(std::string_view s) {
  for (char c : s)
    if (!is_digit(c) && c != '-' && c != ',' && c != ' ') return 0;
  return 1;
}

int rehash_selectors(std::string_view sel, std::string& xref_str, std::vector<std::string>& pat) {
  xref_str.clear();
  pat.clear();
  size_t i = 0;
  while (i < sel.size()) {
    const size_t e = std::min(sel.find(' ', i), sel.size());
    const std::string_view w = sel.substr(i, e - i);
    i = e + 1;
    if (w.empty() || w[0] == '-') continue;
    if (is_xrefstr(w)) {
      if (xref_str.size() + w.size() + 1 <= static_cast<size_t>(PATLEN)) {
        xref_str.append(w);
        xref_str += ' ';
      }
    } else {
      add_pattern(pat, w);
    }
  }
  return static_cast<int>(pat.size());
}

int is_selected(std::string_view xref_str, int npat, const std::vector<std::string>& pat,
                int select_all, int search_field) {
  if (select_all) return 1;
  const int n = std::min(npat, static_cast<int>(pat.size()));
  if (n <= 0 && xref_str.find_first_not_of(" \t") == std::string_view::npos) return 1;
  for (int k = 0; k < n; k++)
    if (pattern_hits(pat[k], search_field)) return 1;
  return xref_selected(xref_str);
}

int match(std::string_view str, std::string_view pat) {
  // Greedy matching with one point of return: the last "*" seen. This gives the same answers as
  // trying every split at every "*", in time proportional to the product of the lengths at worst.
  // The whole text must match, after the last "*" too: "*y" takes "Rakish Paddy", not "Drowsy
  // Maggie".
  size_t s = 0, p = 0;
  size_t star = std::string_view::npos, resume = 0;
  if (pat.empty()) return 1;
  while (s < str.size()) {
    if (p < pat.size() && pat[p] == '*') {
      star = p++;
      resume = s;
    } else if (p < pat.size() && (pat[p] == '+' || pat[p] == str[s])) {
      p++;
      s++;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      s = ++resume;
    } else {
      return 0;
    }
  }
  while (p < pat.size() && pat[p] == '*') p++;
  return p == pat.size() ? 1 : 0;
}

int get_xref(std::string_view str) {
  if (str.empty()) {
    wng("xref string is empty", "");
    return 0;
  }
  for (char c : str) {
    if (!is_digit(c)) {
      wng("xref string has invalid symbols: ", std::string(str).c_str());
      return 0;
    }
  }
  size_t i = 0;
  return read_number(str, i);
}

namespace {

// One line of the listing: number, key, meter, the searched field when it is not the title,
// and the titles.
void write_index_line(int search_field) {
  putfmt(stderr, "  %-4d %-5s %-4s", xrefnum, info.key.c_str(), info.meter.c_str());
  if (search_field == S_SOURCE) putfmt(stderr, "  %-15s", info.src.c_str());
  if (search_field == S_RHYTHM) putfmt(stderr, "  %-8s", info.rhyth.c_str());
  if (search_field == S_COMPOSER) putfmt(stderr, "  %-15s", info.ncomp > 0 ? info.comp[0].c_str() : "");
  if (numtitle >= 3)
    putfmt(stderr, "  %s - %s - %s", info.title.c_str(), info.title2.c_str(), info.title3.c_str());
  else if (numtitle == 2)
    putfmt(stderr, "  %s - %s", info.title.c_str(), info.title2.c_str());
  else if (numtitle == 1)
    putfmt(stderr, "  %s", info.title.c_str());
  putfmt(stderr, "\n");
}

}  // namespace

void do_index(FILE* fp, std::string_view xref_str, int npat, const std::vector<std::string>& pat,
              int select_all, int search_field) {
  int in_body = 0;
  linenum = 0;
  numtitle = 0;
  do_this_tune = 0;
  within_block = 0;
  verbose = vb;
  write_history = 0;
  reset_info(default_info);
  info = default_info;
  std::string line;
  while (get_line(fp, line)) {
    if (is_comment(line)) continue;
    if (isblankstr(line)) {
      if (within_block && !in_body) putfmt(stderr, "+++ Header not closed in tune %d\n", xrefnum);
      within_block = 0;
      in_body = 0;
      info = default_info;
      continue;
    }
    decomment_line(line);
    const int last_xref = xrefnum;
    const int type = info_field(line);
    if (type == XREF) {
      if (within_block) putfmt(stderr, "+++ Tune %d not closed properly \n", last_xref);
      get_default_info();  // a tune lists its own fields, not those of an unclosed one
      within_block = 1;
      numtitle = 0;
      ntext = 0;
      in_body = 0;
    } else if (type == KEY && within_block && !in_body) {
      tnum2++;
      if (is_selected(xref_str, npat, pat, select_all, search_field)) {
        write_index_line(search_field);
        tnum1++;
      }
      in_body = 1;
    }
  }
  if (within_block && !in_body) putfmt(stderr, "+++ Header not closed in for tune %d\n", xrefnum);
}
