#include "input/pseudo.h"

#include <algorithm>

#include "format/format.h"
#include "input/reader.h"
#include "input/tunes.h"
#include "layout/system.h"
#include "main/options.h"
#include "main/run_state.h"
#include "output/buffer.h"
#include "output/files.h"
#include "output/fonts.h"
#include "output/headings.h"
#include "support/diag.h"
#include "support/printf.h"
#include "support/strings.h"

namespace {

constexpr float DEFAULT_SKIP = 0.5f * CM;  // space of a separator or vskip without a length
constexpr float DEFAULT_SEP_LEN = 3 * CM;  // length of a separator line without a length

/// True inside a tune that is not typeset, where text and space pseudo-comments do nothing.
bool in_skipped_tune() { return within_block && !do_this_tune; }

/// A length word of a separator or vskip line (0 when the word is missing).
float length_word(const std::string& l, int iw) {
  std::string w;
  getword(iw, l, w);
  float v = 0;
  g_unum(l.c_str(), w.c_str(), v);
  return v;
}

/// The mode of a text block from the word after "begintext"; a word that names none is fatal.
int text_block_mode(const std::string& word) {
  if (word.empty() || word == "obeylines") return TB_OBEYLINES;
  if (word == "align") return TB_ALIGN;
  if (word == "ragged") return TB_RAGGED;
  if (word == "skip") return TB_SKIP;
  rx("bad argument for begintext: ", word.c_str());
}

/// One line of text, "text" (left-aligned) or "center" (centred).
void one_line_text(FILE* fp, const std::string& l, size_t nch, int job) {
  outMusic(fp);
  set_font(fp, cfmt.textfont, 0);
  ntxt = 0;
  if (nch < l.size()) add_to_text_block(fp, std::string_view(l).substr(nch), 1, job);
  write_text_block(fp, job);
  buffer_eob(fp);
}

/// A horizontal line centred on the staff, with space above and below it.
void separator(FILE* fp, const std::string& l) {
  outMusic(fp);
  if (vb > 5) {
    std::string w1, w2, w3;
    getword(1, l, w1);
    getword(2, l, w2);
    getword(3, l, w3);
    trace("%s: SEP unum1=\"%s\" unum2=\"%s\" unum3=\"%s\"\n", "doPSComment", w1.c_str(),
          w2.c_str(), w3.c_str());
  }
  float h1 = length_word(l, 1), h2 = length_word(l, 2), len = length_word(l, 3);
  if (vb > 4) trace("%s: SEP h1=%6.3f h2=%6.3f len=%6.3f (raw)\n", "doPSComment", h1, h2, len);
  if (h1 * h1 < 0.00001f) h1 = DEFAULT_SKIP;
  if (h2 * h2 < 0.00001f) h2 = h1;
  if (len * len < 0.0001f) len = DEFAULT_SEP_LEN;
  if (vb > 3)
    trace("%s: SEP h1=%6.3f h2=%6.3f len=%6.3f (adjusted)\n", "doPSComment", h1, h2, len);
  const float lwidth = cfmt.staffwidth;
  bskip(h1);
  a2b("%.1f %.1f sep0\n", lwidth / 2 - len / 2, lwidth / 2 + len / 2);
  bskip(h2);
  buffer_eob(fp);
}

void vertical_space(FILE* fp, const std::string& l) {
  outMusic(fp);
  float h = length_word(l, 1);
  if (h * h < 0.00001f) h = DEFAULT_SKIP;
  bskip(h);
  buffer_eob(fp);
}

/// Ends the page, unless nothing is on it yet: a page break never leaves an empty page.
void page_break(FILE* fp) {
  outMusic(fp);
  buffer_eob(fp);  // what is held back becomes a unit, so that the page position counts it
  write_buffer(fp);
  use_buffer = 0;
  if (in_page && posy < cfmt.pageheight - cfmt.topmargin - 0.01f) write_pagebreak(fp);
}

/// Applies a format line to the current tune's format, or between tunes to the file's, and the
/// command-line options again after it so that they keep precedence.
void format_line(const std::string& l, const std::string& keyword) {
  // the relative staff separation of the options is added once to a separation of its own:
  // the copies in cfmt and dfmt hold it already, unless this line set it anew
  const int fresh = (keyword == "staffsep" ? SEP_STAFF : 0) |
                    (keyword == "sysstaffsep" ? SEP_SYSSTAFF : 0);
  if (within_block) {
    interpret_format_line(l.c_str(), cfmt);
    ops_into_fmt(cfmt, fresh);
  } else {
    interpret_format_line(l.c_str(), dfmt);
    ops_into_fmt(dfmt, fresh);
    cfmt = dfmt;
  }
}

}  // namespace

void doPSComment(FILE* fpin, FILE* fp, std::string& line) {
  for (size_t k = 0; k < 2 && k < line.size(); k++) line[k] = ' ';  // the two "%"
  const size_t pct = line.find('%');
  if (pct != std::string::npos) line.resize(pct);  // the rest is a comment
  const std::string& l = line;
  std::string keyword;
  getword(0, l, keyword);
  const size_t nch = keyword.empty() ? l.size() : l.find(keyword) + keyword.size();

  if (keyword == "begintext") {
    std::string word;
    getword(1, l, word);
    int job = text_block_mode(word);
    // a block in a tune that is not typeset, or outside the tunes of EPS files, is only read
    if (in_skipped_tune() || (epsf && !within_block)) job = TB_SKIP;
    doTextBlock(fpin, fp, job);
  } else if (keyword == "text" || keyword == "center") {
    if ((epsf && !within_block) || in_skipped_tune()) return;
    one_line_text(fp, l, nch, keyword == "text" ? TB_OBEYLINES : TB_CENTER);
  } else if (keyword == "sep" || keyword == "vskip" || keyword == "newpage") {
    // the EPS file of a tune is its own single page, and outside the tunes none is open
    if (in_skipped_tune() || (epsf && (!do_this_tune || keyword == "newpage"))) return;
    if (keyword == "sep")
      separator(fp, l);
    else if (keyword == "vskip")
      vertical_space(fp, l);
    else
      page_break(fp);
  } else {
    format_line(l.substr(std::min(l.find_first_not_of(' '), l.size())), keyword);
  }
}

void doTextBlock(FILE* fpin, FILE* fp, int job) {
  const int add_final_nl = job == TB_OBEYLINES ? 1 : 0;
  if (job != TB_SKIP) {
    outMusic(fp);
    buffer_eob(fp);
    set_font(fp, cfmt.textfont, 0);
    ntxt = 0;
  }
  std::string l;
  for (int k = 1;; k++) {
    l.clear();
    if (!getline(l, LINEBUF, fpin)) rx("EOF reached scanning text block", "");
    linenum++;
    if (vb > 5) trace("%s: %3d  %s \n", "doTextBlock", linenum, l.c_str());
    if (k == TEXTBLOCK_LINES + 1)
      wng(strfmt("Text block longer than %d lines at line %d, read on to its ", TEXTBLOCK_LINES,
                 linenum).c_str(), "endtext");
    if (l.compare(0, 2, "%%") == 0) l.erase(0, 2);
    std::string w;
    getword(0, l, w);
    if (w == "endtext") break;
    if (job == TB_SKIP) continue;
    if (isblankstr(l))
      write_text_block(fp, job);  // a paragraph ends
    else
      add_to_text_block(fp, l, add_final_nl, job);
  }
  if (job != TB_SKIP) write_text_block(fp, job);
}
