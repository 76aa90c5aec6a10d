#include "output/files.h"

FILE* fout = nullptr;
std::string outfnam;
FILE* findex = nullptr;
int index_initialized = 0;
int index_pagenum = 0;
float index_posx = 0;
float index_posy = 0;

void open_output_file(const std::string&, const std::string&) {}
void close_output_file() {}
void init_ps(FILE*, const std::string&, int, float, float, float, float) {}
void close_ps(FILE*) {}
void init_page(FILE*) {}
void close_page(FILE*) {}
void write_pagebreak(FILE*) {}
void open_first_page(FILE*) {}
void init_epsf(FILE*) {}
void close_epsf(FILE*) {}
std::string epsf_title(const std::string& title) { return title; }
std::string dsc_text(const std::string& text) { return text; }
void open_index_file(const std::string&) {}
void close_index_file() {}
void init_index_file() {}
void init_index_page(FILE*) {}
void close_index_page(FILE*) {}
void write_index_entry() {}
