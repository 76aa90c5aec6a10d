#include "input/pseudo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/reader.h"
#include "input/tunes.h"
#include "main/run_state.h"

TEST(InputPseudo, TextBlockLinesAreConsumed) {
  struct Case { const char* first; const char* rest; int epsf_mode; int in_tune; const char* next; };
  const Case cases[] = {
      {"%%begintext", "Some words, 50% of them\n%%endtext\nK:G\n", 0, 0, "K:G"},
      {"%%begintext obeylines % comment", "text\n  endtext  \nabc\n", 0, 1, "abc"},
      {"%%begintext", "text\n%%endtext\nK:G\n", 1, 0, "text"},  // ignored between tunes in EPSF mode
      {"%%staffwidth 15cm", "K:G\n", 0, 0, "K:G"},
  };
  for (const Case& c : cases) {
    std::string data = c.rest;
    FILE* fp = fmemopen(data.data(), data.size(), "r");
    epsf = c.epsf_mode;
    within_block = c.in_tune;
    std::string line = c.first;
    doPSComment(fp, stdout, line);
    std::string next;
    ASSERT_EQ(get_line(fp, next), 1) << c.first;
    EXPECT_EQ(next, c.next) << c.first;
    std::fclose(fp);
  }
  epsf = 0;
  within_block = 0;
}
