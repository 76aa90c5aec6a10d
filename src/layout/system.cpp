#include "layout/system.h"

#include "input/fields.h"
#include "parse/symbols.h"

void outMusic(FILE*) {
  for (int v = 0; v < nvoice; v++) voice[v].nsym = 0;
  init_parse_params();
}
