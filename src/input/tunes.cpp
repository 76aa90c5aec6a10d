#include "input/tunes.h"

#include "input/fields.h"
#include "input/pseudo.h"
#include "input/reader.h"
#include "input/select.h"
#include "support/diag.h"

int within_block = 0;
int within_tune = 0;
int do_this_tune = 0;

void check_selected(FILE*, std::string_view, int, const std::vector<std::string>&, int, int) {}

void doLine(FILE*, int, std::string_view, int, const std::vector<std::string>&, int, int) {}

void doFile(FILE* fpin, FILE* fout, std::string_view xref_str, int npat,
            const std::vector<std::string>& pat, int sel_all, int search_field) {
  std::string line;
  for (;;) {
    const int type = read_line(fpin, do_this_tune, line);
    if (type == PSCOMMENT) doPSComment(fpin, fout, line);
    else doLine(fout, type, xref_str, npat, pat, sel_all, search_field);
    if (type == E_O_F) return;
  }
}
