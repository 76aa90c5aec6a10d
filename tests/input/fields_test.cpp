/*
 * Checks how header lines are sorted into records. info_field returns the type code of a line, or
 * 0 if it is not a header field, and stores the text in info while within_block is set and
 * otherwise in default_info, from which get_default_info fills info. H:, W: and N: lines of a tune
 * also go to the text table while make_ps is set. These flags and tables are program-wide, so the
 * tests set them before the calls.
 */
#include "input/fields.h"

#include <gtest/gtest.h>

#include <string>

#include "input/reader.h"
#include "input/tunes.h"
#include "main/run_state.h"
#include "support/diag.h"

namespace {

void fresh_tune() {
  within_block = 1;
  numtitle = 0;
  ntext = 0;
  make_ps = 1;
  // reset_info keeps len and xref, so the record is emptied first; otherwise an L: value from an
  // earlier row would remain.
  info = ISTRUCT{};
  reset_info(info);
}

}  // namespace

// The word is moved to the front when it follows the sole comma and has a capital T; with two
// commas or a small t the title stays as it is. For ", The" nothing stands before the comma, so
// the result ends in a blank.
TEST(InputFields, TrimTitleMovesTrailingThe) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {
      {"Rose of Mooncoin, The", "The Rose of Mooncoin"},
      {"Rose of Mooncoin,The  ", "The Rose of Mooncoin"},
      {"Joy, the", "Joy, the"},
      {"Bach, J.S., The", "Bach, J.S., The"},
      {"No comma", "No comma"},
      {", The", "The "},
  };
  for (const Case& c : cases) {
    std::string t;
    trim_title(t, c.in);
    EXPECT_EQ(t, c.out) << c.in;
  }
}

// The stored value loses the blanks at both ends and a trailing % comment, so "K: G % tonic" gives
// G. A title also has its trailing The moved.
TEST(InputFields, FieldsAreStoredStrippedWithTheirCode) {
  struct Case { const char* line; int type; std::string ISTRUCT::*field; const char* value; };
  const Case cases[] = {
      {"A: Donegal ", INFO, &ISTRUCT::area, "Donegal"},
      {"D:disc", INFO, &ISTRUCT::disc, "disc"},
      {"G:group", INFO, &ISTRUCT::group, "group"},
      {"H: history", HISTORY, &ISTRUCT::hist, "history"},
      {"I:info", INFO, &ISTRUCT::info, "info"},
      {"K: G % tonic", KEY, &ISTRUCT::key, "G"},
      {"L:1/8", DLEN, &ISTRUCT::len, "1/8"},
      {"M:6/8", METER, &ISTRUCT::meter, "6/8"},
      {"N:notes", INFO, &ISTRUCT::notes, "notes"},
      {"O:Irish", INFO, &ISTRUCT::orig, "Irish"},
      {"P:AABB", PARTS, &ISTRUCT::parts, "AABB"},
      {"Q:1/4=120", TEMPO, &ISTRUCT::tempo, "1/4=120"},
      {"R:reel", INFO, &ISTRUCT::rhyth, "reel"},
      {"S:Roche", INFO, &ISTRUCT::src, "Roche"},
      {"Z:me", INFO, &ISTRUCT::trans, "me"},
      {"T:Kesh, The", TITLE, &ISTRUCT::title, "The Kesh"},
  };
  for (const Case& c : cases) {
    fresh_tune();
    EXPECT_EQ(info_field(c.line), c.type) << c.line;
    EXPECT_EQ(info.*c.field, c.value) << c.line;
  }
}

// The unknown letter in a:b draws a warning, while w: and E: return 0 in silence. The warning
// appears only while vb is nonzero.
TEST(InputFields, NotHeaderFields) {
  struct Case { const char* line; const char* err; };
  const Case cases[] = {
      {"|:abc|", ""}, {"w: la la", ""}, {"E:x", ""}, {"::", ""}, {"a", ""}, {"", ""},
      {"%T:x", ""}, {"a:b", "Unknown header line \"a:b\"\n"},
  };
  for (const Case& c : cases) {
    fresh_tune();
    testing::internal::CaptureStderr();
    EXPECT_EQ(info_field(c.line), 0) << c.line;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.line;
  }
  const int old_vb = vb;
  vb = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(info_field("a:b"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  vb = old_vb;
}

TEST(InputFields, TitlesBooksAndComposers) {
  fresh_tune();
  for (const char* t : {"T:One", "T:Two", "T:Three", "T:Four"}) info_field(t);
  EXPECT_EQ(numtitle, 3);
  EXPECT_EQ(info.title, "One");
  EXPECT_EQ(info.title2, "Two");
  EXPECT_EQ(info.title3, "Four");  // a fourth title replaces the third

  // One line more than each table holds gives one message per table. Numbering starts at 0 and the
  // last book kept is book 14, so book 15 is the one refused.
  testing::internal::CaptureStderr();
  for (int k = 0; k < NBOOK + 1; k++) info_field("B:book " + std::to_string(k));
  for (int k = 0; k < NCOMP + 1; k++) info_field("C:comp " + std::to_string(k));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "+++ Too many B: book lines\n+++ Too many C: composer lines\n");
  EXPECT_EQ(info.nbook, NBOOK);
  EXPECT_EQ(info.book[NBOOK - 1], "book 14");
  EXPECT_EQ(info.ncomp, NCOMP);
  EXPECT_EQ(info.comp[0], "comp 0");
}

TEST(InputFields, HeaderTextGoesToTheTextTable) {
  fresh_tune();
  info_field("H: came from Sligo");
  info_field("W:  words");
  info_field("N:a note");
  EXPECT_EQ(info_field("W:more"), WORDS);
  ASSERT_EQ(ntext, 4);
  EXPECT_EQ(text[0], " came from Sligo");  // header text keeps its blanks
  EXPECT_EQ(text_type[0], TEXT_H);
  EXPECT_EQ(text[1], "  words");
  EXPECT_EQ(text_type[1], TEXT_W);
  EXPECT_EQ(text_type[2], TEXT_N);
  // With make_ps at 0 the text is not collected, so the count stays at 4.
  make_ps = 0;
  info_field("H:dropped");
  EXPECT_EQ(ntext, 4);
  make_ps = 1;
}

TEST(InputFields, BetweenTunesFieldsGoToTheDefaults) {
  within_block = 0;
  reset_info(default_info);
  // Starting from an empty record shows whether a field read between tunes leaks into info.
  info = ISTRUCT{};
  EXPECT_EQ(info_field("M:6/8"), METER);
  EXPECT_EQ(default_info.meter, "6/8");
  EXPECT_EQ(info.meter, "");
  EXPECT_EQ(info_field("X: 12"), XREF);  // X: always goes to the tune record
  EXPECT_EQ(info.xref, "12");
  EXPECT_EQ(xrefnum, 12);
  EXPECT_EQ(default_info.xref, "");
  EXPECT_EQ(info_field("V: tenor clef=bass"), VOICE);
  EXPECT_EQ(lvoiceid, "tenor clef=bass");
  info_field("V:" + std::string(400, 'v'));
  EXPECT_EQ(lvoiceid.size(), static_cast<size_t>(VOICEIDLEN));
}

// A reset gives the key C and the meter 4/4 and sets the book and composer counts to 0.
// get_default_info then copies the defaults over the tune record but leaves its own reference: 7
// stays and 99 is not taken.
TEST(InputFields, ResetAndDefaults) {
  ISTRUCT r;
  r.title = "x";
  r.len = "1/16";
  r.xref = "3";
  r.nbook = 2;
  r.comp[0] = "kept";
  r.ncomp = 1;
  reset_info(r);
  EXPECT_EQ(r.title, "");
  EXPECT_EQ(r.key, "C");
  EXPECT_EQ(r.meter, "4/4");
  EXPECT_EQ(r.len, "1/16");  // a file's L: default outlives the reset
  EXPECT_EQ(r.xref, "3");
  EXPECT_EQ(r.nbook, 0);
  EXPECT_EQ(r.ncomp, 0);

  default_info = r;
  default_info.xref = "99";
  info.xref = "7";
  info.title = "old";
  get_default_info();
  EXPECT_EQ(info.xref, "7");
  EXPECT_EQ(info.title, "");
  EXPECT_EQ(info.len, "1/16");
}
