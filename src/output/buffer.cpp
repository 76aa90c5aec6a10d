#include "output/buffer.h"

#include <cstdarg>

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

void a2b(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const std::string t = vstrfmt(fmt, ap);
  va_end(ap);
  (void)t;
}

void bskip(float) {}
void buffer_eob(FILE*) {}
void write_buffer(FILE*) {}
void check_buffer(FILE*, int) {}
void clear_buffer() { nbuf = 0; bposy = 0; ln_num = 0; }
void init_pdims() {}
