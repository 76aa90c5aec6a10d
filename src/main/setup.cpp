#include "main/setup.h"

#include <cstdio>
#include <new>
#include <string>

#include "format/format.h"
#include "layout/alignment.h"
#include "main/options.h"
#include "main/run_state.h"
#include "parse/symbols.h"
#include "support/diag.h"
#include "support/filenames.h"
#include "support/printf.h"

namespace {

// Most memory the tables may take. Sizes that ask for more than this (for example
// -maxs 99999999) are out of memory, reported as such before anything is allocated.
constexpr double MAX_TABLE_BYTES = 1024.0 * 1024 * 1024;

int allocated = 0;

double table_bytes() {
  double syms = static_cast<double>(maxSyms);
  double voices = static_cast<double>(maxVc);
  return sizeof(SYMBOL) * syms * (1 + voices) + (sizeof(XPOS) + sizeof(int) * voices) * (syms + 1) +
         (sizeof(VCESPEC) + sizeof(SYMBOL) * NSYM_ST + sizeof(int)) * voices;
}

}  // namespace

void alloc_structs() {
  if (allocated) return;
  if (table_bytes() > MAX_TABLE_BYTES) rx("Out of memory", "");
  try {
    // The symbol lists get their room now and their symbols as the music fills them: memory
    // that no tune reaches is never touched, and no symbol moves while the lists grow.
    sym.reserve(maxSyms);
    symv.assign(maxVc, {});
    for (std::vector<SYMBOL>& list : symv) list.reserve(maxSyms);
    xp.assign(maxSyms + 1, XPOS{});  // a position gets its voice entries when it is taken
    voice.assign(maxVc, VCESPEC{});
    sym_st.assign(maxVc, std::vector<SYMBOL>(NSYM_ST));
    nsym_st.assign(maxVc, 0);
  } catch (const std::bad_alloc&) {
    rx("Out of memory", "");
  }
  allocated = 1;
}

int tables_allocated() { return allocated; }

int set_page_format() {
  if (pretty == 1)
    set_pretty_format(cfmt);
  else if (pretty == 2)
    set_pretty2_format(cfmt);
  else
    set_standard_format(cfmt);

  int read = read_fmt_file("fonts.fmt", styd, cfmt);
  if (!styf.empty()) {
    std::string name = strext(styf, "fmt", 1);
    if (!read_fmt_file(name, styd, cfmt)) {
      putfmt(stderr, "\n+++ Cannot open file: %s\n", name.c_str());
      return 0;
    }
    cfmt.name = name.substr(0, MAXFMTNAME);
    read = 1;
  }
  if (verbose > 1 && read) putfmt(stderr, "\n");

  ops_into_fmt(cfmt);
  make_font_list(cfmt);
  sfmt = cfmt;
  dfmt = cfmt;
  return 1;
}
