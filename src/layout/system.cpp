#include "layout/system.h"

#include "input/fields.h"
#include "layout/listing.h"
#include "output/files.h"
#include "parse/keys.h"
#include "parse/symbols.h"
#include "support/diag.h"

namespace {

// True when some voice of the block holds a symbol.
bool block_holds_music() {
  for (int v = 0; v < nvoice; v++)
    if (voice[v].nsym > 0) return true;
  return false;
}

}  // namespace

// Until the layout engine exists, a block of music is only listed (at verbosity above 1) and
// then ended, so that the next block starts from the meter and key reached here. Music placed
// on the page needs the document's header and first page, as the heading of a tune does.
void outMusic(FILE* fp) {
  for (int v = 0; v < nvoice; v++) {
    VCESPEC& vc = voice[v];
    vc.meter1 = vc.meter;
    if (vc.key) vc.key1 = copyKsig(vc.key, vc.key1);
  }
  if (block_holds_music()) open_first_page(fp);
  if (nvoice > 0) {
    if (vb > 1) print_vsyms();
    for (int v = 0; v < nvoice; v++) {
      VCESPEC& vc = voice[v];
      vc.nsym = 0;
      vc.meter0 = vc.meter1;
      if (vc.key1) vc.key0 = copyKsig(vc.key1, vc.key0);
    }
  }
  init_parse_params();
}
