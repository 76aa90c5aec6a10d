#include "output/buffer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>

#include "format/format.h"
#include "input/tunes.h"
#include "main/run_state.h"
#include "output/files.h"
#include "support/diag.h"

std::array<char, BUFFSZ> buf;
int nbuf = 0;
float bposy = 0;
int ln_num = 0;
std::array<int, BUFFLN> ln_buf;
std::array<float, BUFFLN> ln_pos;
int use_buffer = 0;
int writenum = 0;
float posx = 0;
float posy = 0;
int in_page = 0;
std::string mbf;
float bleft = 0;
float bright = 0;

namespace {

/// Top of the text area: where posy stands on an empty page.
float page_top() { return cfmt.pageheight - cfmt.topmargin; }

void write_chars(FILE* fp, int from, int to) {
  if (to > from) std::fwrite(buf.data() + from, 1, static_cast<size_t>(to - from), fp);
}

}  // namespace

void a2b(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const std::string t = vstrfmt(fmt, ap);
  va_end(ap);
  if (t.size() > static_cast<size_t>(BUFFSZ - nbuf)) {
    putfmt(stderr, "+++ a2b: buffer full, BUFFSZ=%d\n", BUFFSZ);
    std::exit(1);
  }
  t.copy(buf.data() + nbuf, t.size());
  nbuf += static_cast<int>(t.size());
}

void bskip(float h) {
  if (h * h > 0.0001f) {
    a2b("0 %.2f T\n", -h);
    bposy -= h;
  }
}

void bskip_at(int at, float h) {
  if (!(h * h > 0.0001f)) return;
  at = std::clamp(at, 0, nbuf);
  const int end = nbuf;
  a2b("0 %.2f T\n", -h);  // at the end first, with the overflow check
  const int len = nbuf - end;
  std::rotate(buf.begin() + at, buf.begin() + end, buf.begin() + nbuf);
  bposy -= h;
  // Units that end after the skip end that much further down the buffer and the page.
  for (int i = 0; i < ln_num; i++)
    if (ln_buf[i] > at) {
      ln_buf[i] += len;
      ln_pos[i] -= h;
    }
}

void buffer_reach(float x0, float x1) {
  bleft = std::min({bleft, x0, x1});
  bright = std::max({bright, x0, x1});
}

void clear_buffer() {
  nbuf = 0;
  bposy = 0;
  ln_num = 0;
  bleft = bright = 0;
}

void init_pdims() {
  if (in_page) return;
  posx = cfmt.leftmargin;
  posy = page_top();
}

void buffer_eob(FILE* fp) {
  // The marks run out only in an EPS tune, which is never broken into pages: its last mark
  // moves on.
  if (ln_num >= BUFFLN) ln_num = BUFFLN - 1;
  ln_buf[ln_num] = nbuf;
  ln_pos[ln_num] = bposy;
  ln_num++;

  if (!use_buffer) {
    write_buffer(fp);
    return;
  }
  // The held-back start of the tune goes out as a whole once it no longer fits on this page.
  if (posy + bposy < cfmt.botmargin || cfmt.oneperpage) {
    if (epsf) return;  // the whole tune stays for its own file
    if (tunenum != 1) write_pagebreak(fp);
    write_buffer(fp);
    use_buffer = 0;
  } else if (ln_num == BUFFLN && !epsf) {
    // out of line marks: as when space runs out, the buffer is written early
    wng("possibly bad page breaks, ", strfmt("BUFFLN exceeded at line %d", ln_num).c_str());
    write_buffer(fp);
    use_buffer = 0;
  }
}

void write_buffer(FILE* fp) {
  if (nbuf == 0) return;
  if (fp == nullptr) {  // no output to write into (material outside any tune in EPSF mode)
    clear_buffer();
    return;
  }
  // Everything written to the multi-page document lands on a page, from its top.
  if (!epsf && !in_page) {
    init_page(fp);
    posy = page_top();
  }

  // The first write of a typeset tune gives its index line; text between tunes gives none.
  writenum++;
  if (writenum == 1 && findex != nullptr && do_this_tune) write_index_entry();

  int l0 = 0;
  float p0 = 0;
  for (int i = 0; i < ln_num; i++) {
    const float h = ln_pos[i] - p0;  // height of the unit, negative
    // A unit that would cross the bottom margin starts a new page, unless the page is still
    // empty: a unit taller than a whole page then runs off its bottom instead of leaving a
    // blank page behind.
    if (posy + h < cfmt.botmargin && !epsf && posy < page_top() - 0.01f) write_pagebreak(fp);
    write_chars(fp, l0, ln_buf[i]);
    posy += h;
    l0 = ln_buf[i];
    p0 = ln_pos[i];
  }
  write_chars(fp, l0, nbuf);
  clear_buffer();
}

void check_buffer(FILE* fp, int nb) {
  if (nb <= BUFFSZ - nbuf) return;
  // In EPSF mode the tune's own file is not open yet: the tune must fit into the buffer.
  if (epsf) return;
  wng("possibly bad page breaks, ", strfmt("BUFFSZ exceeded at line %d", ln_num).c_str());
  write_buffer(fp);
  use_buffer = 0;
}
