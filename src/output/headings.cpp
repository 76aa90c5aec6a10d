// Tune headings and text: for now only the start of a tune is written, and the heading makes
// sure the document and its first page exist; titles, composer, tempo, parts, words, history
// and text blocks are not yet engraved.
#include "output/headings.h"

#include "format/format.h"
#include "input/fields.h"
#include "main/run_state.h"
#include "output/buffer.h"
#include "output/files.h"

void write_tunetop(FILE*) {
  a2b("\n\n%% --- tune %d %s\n", tunenum + 1, dsc_text(info.title).c_str());
  if (!epsf) bskip(cfmt.topspace);
}

void write_heading(FILE* fp) { open_first_page(fp); }

void write_inside_title(FILE*) {}
void write_inside_tempo(FILE*) {}
void write_parts(FILE*) {}
void write_tempo(FILE*, const std::string&, const METERSTR&) {}
void put_words(FILE*) {}
void put_history(FILE*) {}
void put_text(FILE*, int, const std::string&) {}
void add_to_text_block(const std::string&, int) {}
void write_text_block(FILE*, int) {}
