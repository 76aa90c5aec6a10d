/*
 * Compares the format styles through the text that print_format writes to stderr, and checks the
 * program-wide font list. fontspec fills a font record, and add_font returns the index of its
 * name, appending it if new, or -1 when the list is full. The tests that check indexes first set
 * nfontnames to 0, since an index depends on what is already listed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/format_expected.h"
#include "format/format.h"

namespace {

std::string listing(const FORMAT& f) {
  testing::internal::CaptureStderr();
  print_format(f);
  return testing::internal::GetCapturedStderr();
}

// Entries past nfontnames are not part of the list, so just the leading ones are copied.
std::vector<std::string> font_list() {
  return std::vector<std::string>(fontnames.begin(), fontnames.begin() + nfontnames);
}

}  // namespace

TEST(FormatListing, StandardStyleByteForByte) {
  FORMAT f;
  set_standard_format(f);
  EXPECT_EQ(listing(f), STANDARD_FORMAT_LISTING);
}

// The expected pieces end in a newline, so a size of 18.0 does not match a line that goes on with
// box.
TEST(FormatListing, PrettyStylesDifferWhereTheyShould) {
  FORMAT f;
  set_pretty_format(f);
  const std::string pretty = listing(f);
  for (const char* line :
       {"\nFormat \"pretty\":\n", "  titlespace     0.40cm\n", "  composerspace  0.25cm\n",
        "  staffsep       50.0pt\n", "  scale          0.75\n", "  maxshrink      0.55\n",
        "  parskipfac     0.1\n", "  titlefont      Times-Roman 18.0\n",
        "  vocalfont      Times-Courier 14.0\n", "  barnumberfont  Times-Italic 12.0\n"})
    EXPECT_NE(pretty.find(line), std::string::npos) << line;
  set_pretty2_format(f);
  const std::string pretty2 = listing(f);
  for (const char* line :
       {"\nFormat \"pretty2\":\n", "  barlabelfont   Times-Courier 18.0 box\n",
        "  barnumberfont  Times-Roman 11.0 box\n", "  titlefont      Helvetica-Bold 16.0\n",
        "  composerfont   Helvetica 10.0\n", "  textspace      0.20cm\n",
        "  partsspace     0.20cm\n", "  staffsep       55.0pt\n", "  titleleft      yes\n",
        "  scale          0.70\n"})
    EXPECT_NE(pretty2.find(line), std::string::npos) << line;
}

TEST(FontList, StandardStyleListsFourNamesInOrder) {
  nfontnames = 0;
  FORMAT f;
  set_standard_format(f);
  make_font_list(f);
  const std::vector<std::string> names{"Helvetica", "Times-Roman", "Times-Courier",
                                       "Times-Italic"};
  EXPECT_EQ(font_list(), names);
  FONTSPEC fs;
  fontspec(fs, "Times-Roman", 9, 0);
  EXPECT_EQ(add_font(fs), 1);
  fontspec(fs, "times-roman", 9, 0);
  // The new spelling goes in after the four listed names, at index 4.
  EXPECT_EQ(add_font(fs), 4);  // case matters
  EXPECT_EQ(nfontnames, 5);
}

TEST(FontList, FullListRefusesFurtherNames) {
  nfontnames = 0;
  FONTSPEC fs;
  // Starting from an empty list, the returned index equals the loop count, up to MAXFONTS - 1.
  for (int i = 0; i < MAXFONTS; i++) {
    fontspec(fs, "Font" + std::to_string(i), 10, 0);
    EXPECT_EQ(add_font(fs), i);
  }
  fontspec(fs, "OneTooMany", 10, 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(add_font(fs), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "+++ Too many fonts, cannot add: OneTooMany\n");
  EXPECT_EQ(nfontnames, MAXFONTS);
  fontspec(fs, "Font7", 10, 0);
  EXPECT_EQ(add_font(fs), 7);  // a listed name is still found
  // A list left full would refuse new names in later tests.
  nfontnames = 0;
}

TEST(FontList, LongNamesAreCut) {
  FONTSPEC fs;
  fontspec(fs, std::string(200, 'N'), 10, 1);
  EXPECT_EQ(fs.name, std::string(MAXFONTNAME, 'N'));
  EXPECT_EQ(fs.box, 1);
}
