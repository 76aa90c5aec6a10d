#include "output/fonts.h"

float cwid(char) { return 0.5f; }
int tex_str(std::string_view text, std::string& s, float* wid) {
  s = text;
  if (wid) *wid = 0;
  return static_cast<int>(text.size());
}
void put_str(std::string_view) {}
void set_font(FILE*, const FONTSPEC&, int) {}
void set_font_str(std::string& s, const FONTSPEC&) { s.clear(); }
void check_margin(float) {}
