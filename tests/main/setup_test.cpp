// Start-up of the tables and of the page format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/harness.h"
#include "format/format.h"
#include "layout/alignment.h"
#include "main/options.h"
#include "main/run_state.h"
#include "main/setup.h"
#include "parse/symbols.h"

// The tables are allocated once per process, so each case runs in a child of its own.
TEST(AllocStructs, TablesHaveTheRequestedSizesOnce) {
  auto check = [] {
    maxSyms = 50;
    maxVc = 3;
    alloc_structs();
    // the symbol lists start empty, with room for their whole size
    bool ok = tables_allocated() == 1 && sym.empty() && sym.capacity() == 50 && symv.size() == 3 &&
              xp.size() == 51 && voice.size() == 3 && sym_st.size() == 3 && nsym_st.size() == 3;
    for (const auto& list : symv) ok = ok && list.empty() && list.capacity() == 50;
    for (const XPOS& x : xp) ok = ok && x.p.empty();  // sized when the position is taken
    for (const auto& list : sym_st) ok = ok && list.size() == static_cast<size_t>(NSYM_ST);
    // Later requests leave the tables as they are.
    maxSyms = 80;
    alloc_structs();
    ok = ok && sym.capacity() == 50;
    std::exit(ok ? 0 : 1);
  };
  EXPECT_EXIT(check(), testing::ExitedWithCode(0), "");
}

TEST(AllocStructs, SizesCannotChangeOnceAllocated) {
  auto check = [] {
    maxSyms = 2000;
    maxVc = 8;
    alloc_structs();
    init_ops(1);
    char prog[] = "notaset", maxs[] = "-maxs", ten[] = "10", maxv[] = "-maxv";
    char* av[] = {prog, maxs, ten, maxv};  // -maxv without a value is not fatal here
    bool ok = parse_args(4, av) == 0 && maxSyms == 2000 && maxVc == 8 && ninf == 0;
    std::exit(ok ? 0 : 1);
  };
  EXPECT_EXIT(check(), testing::ExitedWithCode(0),
              "\\+\\+\\+ Table sizes are fixed at start-up, option ignored: -maxs\n"
              "\\+\\+\\+ Table sizes are fixed at start-up, option ignored: -maxv\n");
}

TEST(SetPageFormat, StyleThenFormatFilesThenOptions) {
  ScratchDir dir;
  write_file(dir.file("fonts.fmt"), "staffwidth 10cm\nscale 0.6\n");
  write_file(dir.file("mine.fmt"), "scale 0.5\nleftmargin 2cm\n");
  init_ops(1);
  styd = dir.path();
  styf = "mine";
  lmargin = 3 * 28.35f;
  ASSERT_EQ(set_page_format(), 1);
  EXPECT_NEAR(cfmt.staffwidth, 10 * 28.35f, 0.01);  // from fonts.fmt
  EXPECT_FLOAT_EQ(cfmt.scale, 0.5f);                 // the style file comes after it
  EXPECT_NEAR(cfmt.leftmargin, 3 * 28.35f, 0.01);    // and the options after both
  EXPECT_EQ(cfmt.name, "mine.fmt");
  EXPECT_FLOAT_EQ(sfmt.scale, 0.5f);
  EXPECT_FLOAT_EQ(dfmt.scale, 0.5f);

  // A missing style file fails and says which file it looked for.
  styf = "nosuch";
  testing::internal::CaptureStderr();
  EXPECT_EQ(set_page_format(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\n+++ Cannot open file: nosuch.fmt\n");

  // The pretty styles are chosen by the pretty level.
  init_ops(1);
  styd = dir.path() + "/none";
  FORMAT standard, pretty1;
  set_standard_format(standard);
  set_pretty_format(pretty1);
  ASSERT_EQ(set_page_format(), 1);
  EXPECT_EQ(cfmt.name, standard.name);
  pretty = 1;
  ASSERT_EQ(set_page_format(), 1);
  EXPECT_EQ(cfmt.name, pretty1.name);
  init_ops(1);
}
