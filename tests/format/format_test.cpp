#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/format.h"

namespace {

std::string listing(const FORMAT& f) {
  testing::internal::CaptureStderr();
  print_format(f);
  return testing::internal::GetCapturedStderr();
}

std::vector<std::string> font_list() {
  return std::vector<std::string>(fontnames.begin(), fontnames.begin() + nfontnames);
}

}  // namespace

TEST(FormatListing, StandardStyleByteForByte) {
  FORMAT f;
  set_standard_format(f);
  EXPECT_EQ(listing(f),
            "\nFormat \"standard\":\n"
            "  pageheight     28.00cm\n"
            "  staffwidth     17.40cm\n"
            "  topmargin      1.00cm\n"
            "  botmargin      1.00cm\n"
            "  leftmargin     1.50cm\n"
            "  topspace       0.80cm\n"
            "  titlespace     0.20cm\n"
            "  subtitlespace  0.10cm\n"
            "  composerspace  0.20cm\n"
            "  musicspace     0.20cm\n"
            "  partsspace     0.30cm\n"
            "  wordsspace     0.00cm\n"
            "  textspace      0.50cm\n"
            "  vocalspace     23.0pt\n"
            "  staffsep       46.0pt\n"
            "  sysstaffsep    40.0pt\n"
            "  systemsep      55.0pt\n"
            "  scale          0.70\n"
            "  maxshrink      0.65\n"
            "  strictness1    0.30\n"
            "  strictness2    0.50\n"
            "  indent         0.0pt\n"
            "  achordfont     Helvetica 12.0\n"
            "  annotfont      Times-Roman 12.0\n"
            "  barlabelfont   Times-Courier 18.0\n"
            "  barnumberfont  Times-Italic 12.0\n"
            "  composerfont   Times-Italic 11.0\n"
            "  indexfont      Times-Roman 11.0\n"
            "  partsfont      Times-Roman 11.0\n"
            "  subtitlefont   Times-Roman 12.0\n"
            "  tempofont      Times-Courier 10.0\n"
            "  textfont       Times-Roman 12.0\n"
            "  titlefont      Times-Roman 15.0\n"
            "  vocalfont      Times-Courier 13.0\n"
            "  voicefont      Times-Roman 12.0\n"
            "  wordsfont      Times-Roman 12.0\n"
            "  lineskipfac    1.1\n"
            "  parskipfac     0.4\n"
            "  barsperstaff   0\n"
            "  barnumbers     -1\n"
            "  landscape      no\n"
            "  slurgraces     no\n"
            "  titleleft      no\n"
            "  titlecaps      no\n"
            "  stretchstaff   yes\n"
            "  stretchlast    no\n"
            "  writehistory   no\n"
            "  continueall    no\n"
            "  breakall       no\n"
            "  oneperpage     no\n"
            "  withxrefs      no\n"
            "  playtempo      120\n"
            "  auquality      1\n");
}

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
  EXPECT_EQ(font_list(),
            (std::vector<std::string>{"Helvetica", "Times-Roman", "Times-Courier", "Times-Italic"}));
  FONTSPEC fs;
  fontspec(fs, "Times-Roman", 9, 0);
  EXPECT_EQ(add_font(fs), 1);
  fontspec(fs, "times-roman", 9, 0);
  EXPECT_EQ(add_font(fs), 4);  // case matters
  EXPECT_EQ(nfontnames, 5);
}

TEST(FontList, FullListRefusesFurtherNames) {
  nfontnames = 0;
  FONTSPEC fs;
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
  nfontnames = 0;
}

TEST(FontList, LongNamesAreCut) {
  FONTSPEC fs;
  fontspec(fs, std::string(200, 'N'), 10, 1);
  EXPECT_EQ(fs.name, std::string(MAXFONTNAME, 'N'));
  EXPECT_EQ(fs.box, 1);
}
