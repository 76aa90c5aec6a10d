#include "support/printf.h"

std::string vstrfmt(const char* fmt, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  std::vsnprintf(out.data(), out.size() + 1, fmt, ap);
  return out;
}

std::string strfmt(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = vstrfmt(fmt, ap);
  va_end(ap);
  return s;
}

void putfmt(FILE* fp, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const std::string s = vstrfmt(fmt, ap);
  va_end(ap);
  std::fwrite(s.data(), 1, s.size(), fp);
}

void trace(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const std::string s = vstrfmt(fmt, ap);
  va_end(ap);
  std::fwrite(s.data(), 1, s.size(), stderr);
  std::fflush(stderr);
}
