#include "output/headings.h"

void write_tunetop(FILE*) {}
void write_heading(FILE*) {}
void write_inside_title(FILE*) {}
void write_inside_tempo(FILE*) {}
void write_parts(FILE*) {}
void write_tempo(FILE*, const std::string&, const METERSTR&) {}
void put_words(FILE*) {}
void put_history(FILE*) {}
void put_text(FILE*, int, const std::string&) {}
void add_to_text_block(const std::string&, int) {}
void write_text_block(FILE*, int) {}
