/*
 * Captures the error stream to pin the exact diagnostics: wng and bug with 0 print and return,
 * while rx, rxi and bug with 1 end the process with status 1. Also checks strfmt on a long result
 * and on rounding.
 */
#include <gtest/gtest.h>

#include "support/diag.h"
#include "support/printf.h"

TEST(Diagnostics, WarningForm) {
  testing::internal::CaptureStderr();
  wng("Too many B: book lines", "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "+++ Too many B: book lines\n");
}

TEST(Diagnostics, InternalErrorThatContinues) {
  testing::internal::CaptureStderr();
  bug("lost a note", 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\n\nThis cannot happen!\nInternal error: lost a note.\nTrying to continue...\n\n");
}

TEST(Diagnostics, FatalFormsExitWithStatusOne) {
  EXPECT_EXIT(rx("No input file specified", ""), testing::ExitedWithCode(1),
              "\n\\+\\+\\+ No input file specified\n");
  EXPECT_EXIT(rxi("Too many symbols; increase maxSyms, now ", 2000), testing::ExitedWithCode(1),
              "now 2000\n");
  EXPECT_EXIT(bug("", 1), testing::ExitedWithCode(1), "This cannot happen!Emergency stop.");
}

TEST(Formatting, LongResultsAreNotCut) {
  const std::string long_text(5000, 'x');
  EXPECT_EQ(strfmt("%s|%d", long_text.c_str(), 7), long_text + "|7");
  // 1.25 is exact in binary, so the tie goes to the even digit and gives 1.2.
  EXPECT_EQ(strfmt("%.1f %.1f bm\n", 1.25, -3.0), "1.2 -3.0 bm\n");
}
