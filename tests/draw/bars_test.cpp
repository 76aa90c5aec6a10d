// Bar lines and repeats, time and key signatures, bar numbers and labels, and ending brackets.
#include "draw/bars.h"

#include <gtest/gtest.h>

#include <string>

#include "draw_fixture.h"
#include "output/fonts.h"
#include "parse/keys.h"

namespace {

std::string font_call(const FONTSPEC& f) {
  std::string s;
  set_font_str(s, f);
  return s;
}

}  // namespace

TEST_F(DrawTest, EveryBarType) {
  struct Case {
    int type, rep;
    const char* expected;
  };
  const Case cases[] = {
      {BAR_SINGLE, 0, "50.0 bar\n\n"},
      {BAR_DOUBLE, 0, "50.0 dbar\n\n"},
      {BAR_LREP, 1, "50.0 fbar1 60.0 rdots\n\n"},
      {BAR_LREP, 2, "50.0 fbar1 60.0 rdots\n66.0 rdots\n\n"},
      {BAR_RREP, 0, "50.0 fbar2 40.0 rdots\n\n"},
      {BAR_RREP, 3, "50.0 fbar2 40.0 rdots\n34.0 rdots\n28.0 rdots\n\n"},
      {BAR_DREP, 0, "49.0 fbar1 59.0 rdots\n51.0 fbar2 41.0 rdots\n\n"},
      {BAR_THICK_THIN, 0, "50.0 fbar1\n\n"},
      {BAR_THIN_THICK, 0, "50.0 fbar2\n\n"},
      {BAR_INVIS, 0, "\n"},
  };
  for (const Case& c : cases) {
    SYMBOL s;
    s.type = BAR;
    s.u = c.type;
    s.rep = c.rep;
    clear_buffer();
    draw_bar(50, s);
    EXPECT_EQ(buffer_text(), c.expected) << c.type << " " << c.rep;
  }
  SYMBOL odd;
  odd.u = 12;
  clear_buffer();
  testing::internal::CaptureStderr();
  draw_bar(50, odd);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), ">>> dont know how to draw bar type 12\n");
  EXPECT_EQ(buffer_text(), "\n");
}

TEST_F(DrawTest, TimeSignatures) {
  struct Case {
    int flag, denominator;
    const char* top;
    const char* expected;
  };
  const Case cases[] = {
      {0, 4, "3", "20.0 (3) (4) tsig\n"},       {0, 8, "2+3", "20.0 (2+3) (8) tsig\n"},
      {1, 4, "4", "20.0 csig\n"},               {2, 2, "2", "20.0 ctsig\n"},
      {4, 4, "4", "20.0 nsig\n"},               {0, 4, "(3)", "20.0 (\\(3\\)) (4) tsig\n"},
  };
  for (const Case& c : cases) {
    SYMBOL s;
    s.type = TIMESIG;
    s.w = c.flag;
    s.v = c.denominator;
    s.ach = c.top;
    clear_buffer();
    draw_timesig(20, s);
    EXPECT_EQ(buffer_text(), c.expected);
  }
}

TEST_F(DrawTest, KeySignaturesAtTheirClefPositions) {
  struct Case {
    const char* key;
    int clef;
    const char* expected;
  };
  const Case cases[] = {
      // F sharp on the top line, C sharp in the third space; the signs evenly one staff space
      // apart, whatever their heights
      {"D", TREBLE, "20.0 24 sh0 26.0 15 sh0 "},
      {"Eb", TREBLE, "20.0 12 ft0 26.0 21 ft0 32.0 9 ft0 "},
      {"Eb", BASS, "20.0 6 ft0 26.0 15 ft0 32.0 3 ft0 "},
      {"G", ALTO, "20.0 21 sh0 "},
      {"A", TENOR, "20.0 24 sh0 26.0 15 sh0 32.0 27 sh0 "},
      {"Cb", TREBLE,
       "20.0 12 ft0 26.0 21 ft0 32.0 9 ft0 38.0 18 ft0 44.0 6 ft0 50.0 15 ft0 56.0 3 ft0 "},
      {"C =f", TREBLE, "20.0 24 nt0 "},
      {"C", TREBLE, ""},
  };
  for (const Case& c : cases) {
    SYMBOL s;
    s.type = KEYSIG;
    s.v = -1;  // a key change read in the music, with its own key
    s.ksig = newKsig("test");
    parseKey(c.key, s.ksig, 1);
    s.ksig->data.clef = c.clef;
    s.acc1 = s.ksig->data.accs;
    clear_buffer();
    EXPECT_EQ(draw_ksig(0, 20, s), s.ksig->data.accs) << c.key;
    EXPECT_EQ(buffer_text(), c.expected) << c.key << " clef " << c.clef;
    zeroSym(&s, "test");
  }
}

TEST_F(DrawTest, OpeningKeySignatureIsTheVoiceKey) {
  parseKey("Bb", &key, 1);
  key.data.clef = BASS;
  // the signature that opens a staff line: a count and an empty key record of its own
  SYMBOL s;
  s.type = KEYSIG;
  s.u = 1;
  s.v = 2;
  s.w = 100;
  s.ksig = newKsig("test");
  clear_buffer();
  EXPECT_EQ(draw_ksig(0, 20, s), 2);
  EXPECT_EQ(buffer_text(), "20.0 6 ft0 26.0 15 ft0 ");
  zeroSym(&s, "test");
}

TEST_F(DrawTest, KeySignatureOfMoreThanSevenIsRefused) {
  SYMBOL s;
  s.type = KEYSIG;
  s.v = -1;
  s.acc1 = 8;
  s.ksig = newKsig("test");
  parseKey("C ^c^d^e^f^g^a^b^C", s.ksig, 1);
  clear_buffer();
  testing::internal::CaptureStderr();
  EXPECT_EQ(draw_ksig(0, 20, s), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "+++ Keysig seems to have 8 symbols ???\n");
  EXPECT_EQ(buffer_text(), "");
  zeroSym(&s, "test");
}

TEST_F(DrawTest, BarNumbersEveryNBarsAndLabels) {
  const std::string num = font_call(cfmt.barnumfont), lab = font_call(cfmt.barlabelfont);
  cfmt.barnums = 4;
  note(10, {20});
  bar(20).t = 4;
  bar(40).t = 5;
  SYMBOL& labelled = bar(60);
  labelled.t = 8;
  labelled.ach = " A";
  bar(80).t = 12;
  SYMBOL& annotated = bar(100);
  annotate(annotated, " Fine(x)");
  bar(120).t = 16;  // ends the line: its number stands at the start of the next one
  clear_buffer();
  draw_barnums(nullptr);
  EXPECT_EQ(buffer_text(), num + " 20.0 32.0 M (4) cshow " + lab +
                               " 60.0 32.0 M ( A) cshow " + num + " 80.0 32.0 M (12) cshow " +
                               lab + " 100.0 32.0 M ( Fine\\(x\\)) cshow \n");
  EXPECT_EQ(buffer_text().find("(16)"), std::string::npos);

  // 0: the first numbered bar before the first note of the line, at its left edge; a label
  // does not hide it
  cfmt.barnums = 0;
  nsym = 0;
  SYMBOL& first = bar(5);
  first.t = 9;
  first.ach = " B";
  note(10, {20});
  bar(20).t = 10;
  clear_buffer();
  draw_barnums(nullptr);
  EXPECT_EQ(buffer_text(), lab + " 5.0 32.0 M ( B) cshow " + num + " 0 38 M (9) rshow \n");

  cfmt.barnums = -1;
  clear_buffer();
  draw_barnums(nullptr);
  EXPECT_EQ(buffer_text(), lab + " 5.0 32.0 M ( B) cshow \n");
}

TEST_F(DrawTest, FirstAndSecondEndings) {
  clear_endings();
  mes1 = 0;
  bar(10).v = 1;
  note(20, {20});
  bar(50);
  note(60, {20});
  SYMBOL& second = bar(90, BAR_RREP);
  second.v = 2;
  note(100, {20});
  bar(130);
  note(140, {20});
  bar(170);
  note(180, {20});
  bar(210);
  set_ending(0);
  EXPECT_EQ(mes1, 2);
  set_ending(4);
  EXPECT_EQ(mes1, 0);
  clear_buffer();
  drawEnds();
  // the first closes 3 points before the repeat; the second spans as many bars, open at its end
  EXPECT_EQ(buffer_text(), "10.0 87.0 (1) end1\n90.0 170.0 (2) end2\n");
  EXPECT_EQ(num_ending, 0);
}

TEST_F(DrawTest, EndingsAtTheLineEndAndLabels) {
  clear_endings();
  SYMBOL& start = bar(10);
  start.v = ENDING_TEXT;
  start.vtxt = "1(3)";
  note(20, {20});
  bar(200, BAR_THIN_THICK);
  SYMBOL& last = bar(220);
  last.v = 1;
  note(240, {20});
  set_ending(0);
  set_ending(3);
  clear_buffer();
  drawEnds();
  EXPECT_EQ(buffer_text(), "10.0 200.0 (1\\(3\\)) end1\n220.0 270.0 (1) end2\n");
}

TEST_F(DrawTest, EndingsRiseOverTheMusicUnderThem) {
  clear_endings();
  bar(10).v = 1;
  note(20, {20});
  SYMBOL& second = bar(90, BAR_RREP);
  second.v = 2;
  note(100, {20});
  SYMBOL& next_first = bar(170);
  next_first.v = 1;
  note(180, {20});
  SYMBOL& next_second = bar(250, BAR_RREP);
  next_second.v = 2;
  bar(330);
  for (int i : {0, 2, 4, 6}) set_ending(i);
  // a note reaching 53 under the first ending: its line goes 2 over it, and the second ending
  // of its repeat stands as high; the next repeat's brackets keep their height
  reach_box(40, 48, 30, 53);
  clear_buffer();
  drawEnds();
  EXPECT_EQ(buffer_text(),
            "gsave 0 5.0 T 10.0 87.0 (1) end1\ngrestore\n"
            "gsave 0 5.0 T 90.0 170.0 (2) end2\ngrestore\n"
            "170.0 247.0 (1) end1\n250.0 330.0 (2) end2\n");
  EXPECT_NEAR(reach_top(20, 80), 55.4, 1e-4);  // what the brackets themselves reach
  EXPECT_NEAR(reach_top(100, 160), 55.4, 1e-4);
  EXPECT_NEAR(reach_top(180, 320), 50.4, 1e-4);
  // the lift a second ending needs raises its first ending too, and a third one after it
  clear_reach();
  sym[7].v = 3;
  bar(400);
  reach_box(260, 270, 30, 56);
  for (int i : {0, 2, 4, 6, 7}) set_ending(i);
  clear_buffer();
  drawEnds();
  EXPECT_EQ(buffer_text(),
            "10.0 87.0 (1) end1\n90.0 170.0 (2) end2\n"
            "gsave 0 8.0 T 170.0 247.0 (1) end1\ngrestore\n"
            "gsave 0 8.0 T 250.0 330.0 (2) end2\ngrestore\n"
            "gsave 0 8.0 T 330.0 400.0 (3) end2\ngrestore\n");
  // ink reaching 48 or less leaves the bracket where it is (a chord symbol at 38 reaches 46.6)
  clear_reach();
  reach_box(40, 48, 30, 48);
  set_ending(0);
  clear_buffer();
  drawEnds();
  EXPECT_EQ(buffer_text(), "10.0 87.0 (1) end1\n");
}

TEST_F(DrawTest, SurplusEndingsAreDroppedWithOneReport) {
  clear_endings();
  for (int k = 0; k < 23; k++) bar(10 + 10 * k).v = 3;
  testing::internal::CaptureStderr();
  for (int k = 0; k < 23; k++) set_ending(k);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            ">>> more than 20 endings on one staff line, the rest are not drawn\n");
  EXPECT_EQ(num_ending, MAXENDINGS);
  clear_buffer();
  drawEnds();
  EXPECT_EQ(count_of(buffer_text(), " end2\n"), MAXENDINGS);
}
