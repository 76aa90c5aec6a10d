#include "parse/voices.h"

int switch_voice(std::string_view) { return 0; }
int find_voice(std::string_view, int* isnew) {
  *isnew = 0;
  return 0;
}
void handle_inside_field(int) {}
