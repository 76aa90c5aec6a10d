#include "input/tunes.h"

#include <algorithm>

#include "format/format.h"
#include "input/fields.h"
#include "input/pseudo.h"
#include "input/reader.h"
#include "input/select.h"
#include "layout/system.h"
#include "main/options.h"
#include "main/run_state.h"
#include "output/buffer.h"
#include "output/files.h"
#include "output/fonts.h"
#include "output/headings.h"
#include "parse/keys.h"
#include "parse/meter.h"
#include "parse/symbols.h"
#include "parse/transpose.h"
#include "parse/voices.h"
#include "support/diag.h"
#include "support/printf.h"

int within_block = 0;
int within_tune = 0;
int do_this_tune = 0;

namespace {

constexpr size_t EPSF_TITLELEN = 98;  // characters kept of the title in an EPS file's header
constexpr float EPSF_MARGIN = 5;      // an EPS file's box runs this far around the staves
constexpr float EPSF_MARGIN_OUT = 2;  // and this far around what reaches further out

int tune_xrefnum = 0;  // reference number of the tune being read

// The selectors of the file being processed, as doFile received them.
struct Selectors {
  std::string_view xref_str;
  int npat;
  const std::vector<std::string>& pat;
  int sel_all;
  int search_field;
};

void end_header(FILE* fp, const Selectors& s) {
  check_selected(fp, s.xref_str, s.npat, s.pat, s.sel_all, s.search_field);
  if (do_this_tune) {
    tunenum++;
    parseKey(info.key, &default_key, 1);
    halftones = get_halftones(default_key, transpose);
    set_transtab(halftones, &default_key);
    set_meter(info.meter, &default_meter);
    set_dlen(info.len, &default_meter);
    check_margin(cfmt.leftmargin);
    write_heading(fp);
    nvoice = 0;
    init_parse_params();
    default_meter.insert = 1;
    mline = 0;
    do_meter = do_indent = barinit = 1;
    writenum = 0;
  }
  within_tune = 1;
}

// Writes the buffered tune into an EPS file of its own.
void write_epsf() {
  close_output_file();
  std::string name;
  if (choose_outname) {
    name = epsf_title(info.title) + ".eps";
  } else {
    nepsf++;
    name = strfmt("%s%03d.eps", outf.c_str(), nepsf);
  }
  std::string title = strfmt("%s (%d)", infostr.c_str(), xrefnum);
  if (title.size() > EPSF_TITLELEN) title.resize(EPSF_TITLELEN);
  FILE* feps = std::fopen(name.c_str(), "w");
  if (!feps) rx("Cannot open output file ", name.c_str());
  // The box: the staff width and 5 points around it, wider where labels, braces or music
  // reach out of it.
  const float left = std::min(-EPSF_MARGIN, bleft - EPSF_MARGIN_OUT);
  const float right = std::max(cfmt.staffwidth + EPSF_MARGIN, bright + EPSF_MARGIN_OUT);
  init_ps(feps, title, 1, cfmt.leftmargin + left, posy + bposy - EPSF_MARGIN,
          cfmt.leftmargin + right, cfmt.pageheight - cfmt.topmargin);
  init_epsf(feps);
  write_buffer(feps);
  putfmt(stderr, "\n[%s] %s", name.c_str(), info.title.c_str());
  close_epsf(feps);
  finish_file(feps, name);
  in_page = 0;
  init_pdims();
}

void end_tune(FILE* fp) {
  if (do_this_tune) {
    outMusic(fp);
    put_words(fp);
    if (cfmt.writehistory) put_history(fp);
    if (epsf) {
      write_epsf();
    } else {
      buffer_eob(fp);
      write_buffer(fp);
      if (verbose == 0 && tunenum % 10 == 0) putfmt(stderr, ".");
      if (verbose == 2) putfmt(stderr, "%s - ", info.title.c_str());
    }
    verbose = 0;
  }
  end_tune_music();
  info = default_info;
  if (within_block && !within_tune) putfmt(stderr, "\n+++ Header not closed in tune %d\n", xrefnum);
  do_this_tune = 0;
  within_block = 0;
  within_tune = 0;
}

// A tune body that an X: line interrupts is set and written out as at a blank line, under its
// own reference number (xrefnum already holds the next tune's).
void end_interrupted_tune(FILE* fp) {
  const int next_num = xrefnum;
  std::string next_xref = info.xref;
  xrefnum = tune_xrefnum;
  end_tune(fp);
  xrefnum = next_num;
  info.xref = std::move(next_xref);
}

void start_tune(FILE* fp) {
  if (within_block) {
    putfmt(stderr, "\n+++ Last tune not closed properly\n");
    if (within_tune) end_interrupted_tune(fp);
  }
  if (!epsf) write_buffer(fp);
  end_tune_music();
  tune_xrefnum = xrefnum;
  get_default_info();
  reset_char_report();
  within_block = 1;
  within_tune = 0;
  do_this_tune = 0;
  numtitle = 0;
  ntext = 0;
  // each tune takes its default note length from its own M: and L: fields
  reset_default_meter();
  init_pdims();
  cfmt = dfmt;
}

// A field inside the tune body.
void body_field(FILE* fp, int type) {
  if (!do_this_tune) return;
  switch (type) {
    case TITLE:
      outMusic(fp);
      write_inside_title(fp);
      do_indent = do_meter = barinit = 1;
      break;
    case TEMPO:
      outMusic(fp);
      write_inside_tempo(fp);
      break;
    case PARTS:
      outMusic(fp);
      write_parts(fp);
      block_after_label = !info.parts.empty();
      break;
    case KEY:
    case METER:
    case DLEN:
      handle_inside_field(type);
      break;
    case VOICE:
      ivc = switch_voice(lvoiceid);
      break;
    default:
      break;
  }
}

// A field inside the tune header, before its K: line.
void header_field(FILE* fp, int type, const Selectors& s) {
  switch (type) {
    case TITLE:
    case TEMPO:
      check_selected(fp, s.xref_str, s.npat, s.pat, s.sel_all, s.search_field);
      break;
    case KEY:
      end_header(fp, s);
      break;
    case VOICE:
      if (do_this_tune) wng("Voice field not allowed in header: V:", lvoiceid.c_str());
      break;
    default:
      break;
  }
}

}  // namespace

void check_selected(FILE* fp, std::string_view xref_str, int npat,
                    const std::vector<std::string>& pat, int sel_all, int search_field) {
  if (do_this_tune || !is_selected(xref_str, npat, pat, sel_all, search_field)) return;
  do_this_tune = 1;
  verbose = vb;
  clear_buffer();
  use_buffer = 1;
  write_tunetop(fp);
}

void doLine(FILE* fp, int type, std::string_view xref_str, int npat,
            const std::vector<std::string>& pat, int sel_all, int search_field) {
  const Selectors s{xref_str, npat, pat, sel_all, search_field};
  if (type == XREF) {
    start_tune(fp);
  } else if (type == BLANK || type == E_O_F) {
    end_tune(fp);
  } else if (within_tune) {
    body_field(fp, type);
  } else if (within_block) {
    header_field(fp, type, s);
  }
}

void doFile(FILE* fpin, FILE* fp, std::string_view xref_str, int npat,
            const std::vector<std::string>& pat, int sel_all, int search_field) {
  do_this_tune = within_block = within_tune = linenum = numtitle = 0;
  reset_info(default_info);
  info = default_info;
  verbose = 0;
  if (vb > 19) db = 3;
  if (vb > 24) db = 5;
  std::string line;
  int type = read_line(fpin, 0, line);
  for (;;) {
    if (db > 3) print_linetype(type);
    if (type == PSCOMMENT) doPSComment(fpin, fp, line);
    else doLine(fp, type, xref_str, npat, pat, sel_all, search_field);
    if (type == E_O_F) {
      if (!epsf) {
        buffer_eob(fp);
        write_buffer(fp);
      }
      return;
    }
    type = read_line(fpin, do_this_tune, line);
  }
}
