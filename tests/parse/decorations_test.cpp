/*
 * Parses short lines of music and checks that chord symbols, annotations, decoration characters
 * and grace notes written before a note end up on that note. Such items wait in shared parser
 * state until a note takes them, so some tests also look at the waiting text or parse a second
 * line to see what carries over. parse() gives back the report text for an exact comparison; the
 * symbols are then read through S(i) and count(). The loop over cases calls SetUp() before each
 * parse, because symbols would otherwise add up.
 */
#include <gtest/gtest.h>

#include <string>

#include "parse/decorations.h"
#include "parse_fixture.h"
#include "support/text.h"

using ChordSymbols = ParseTest;

// The pending text must be empty once a note has taken it, or the same chord would show again on
// later notes.
TEST_F(ChordSymbols, AttachedToTheNextNote) {
  parse_clean("\"Am7\"A \"^C\"B");
  EXPECT_EQ(S(0).ach, "Am7");
  EXPECT_EQ(S(1).ach, "C");
  EXPECT_EQ(ach, "");
}

// The caret belongs to the second opening quote: "G" fills columns 1 to 3, so the report names
// column 4.
TEST_F(ChordSymbols, OverwriteUnused) {
  EXPECT_EQ(parse("\"G\"\"D7\"A"),
            "\n+++ Overwrite unused accomp chord in line 1.4 \n   1 \"G\"\"D7\"A\n        ^\n");
  EXPECT_EQ(S(0).ach, "D7");
}

TEST_F(ChordSymbols, EndOfLineInside) {
  EXPECT_EQ(parse("A \"Gm"),
            "\n+++ EOL reached while parsing accomp chord in line 1.3 \n   1 A \"Gm\n       ^\n");
  EXPECT_EQ(ach, "Gm");
  parse_clean("B", 2);
  EXPECT_EQ(S(1).ach, "Gm");
}

TEST_F(ChordSymbols, LongTextIsCutForTheNote) {
  const std::string text(50, 'c');
  const std::string line = "\"" + text + "\"A";
  EXPECT_EQ(parse(line), "\n+++ Chord symbol cut to 40 characters in line 1.1 \n   1 " + line +
                             "\n     ^\n");
  EXPECT_EQ(S(0).ach, std::string(40, 'c'));
}

TEST_F(ChordSymbols, TooLongToRead) {
  const std::string line = "\"" + std::string(210, 'c') + "\"";
  const std::string err = parse(line);
  // Searching backwards from position 0 can match only at the front, so this pins the first report
  // and leaves later ones open.
  EXPECT_EQ(err.rfind("\n+++ String for accomp chord too long in line 1.1 \n", 0), 0u) << err;
  // the rest is read as music: its first note takes the text, cut to 40 characters
  EXPECT_NE(err.find("\n+++ Chord symbol cut to 40 characters in line 1.1 \n"), std::string::npos);
  EXPECT_EQ(S(0).ach, std::string(40, 'c'));
}

using Annotations = ParseTest;

TEST_F(Annotations, TextPlacementAndPosition) {
  struct Case { const char* abc; const char* text; int place; float y; };
  // A leading sign picks the placement and is dropped from the text, while an @ position stays in
  // it. Without a position, text above gets 38 and text below -12; the explicit -3 replaces the
  // 38.
  const Case cases[] = {{"!trill!A", "trill", ANN_DEFAULT, 0},
                        {"!^fine!A", "fine", ANN_ABOVE, 38},
                        {"!_D.C.!A", "D.C.", ANN_BELOW, -12},
                        {"!<x!A", "x", ANN_LEFT, 0},
                        {"!=x!A", "x", ANN_NEXT, 0},
                        {"!>x!A", "x", ANN_RIGHT, 0},
                        {"!@12.5xyz!A", "@12.5xyz", ANN_DEFAULT, 12.5f},
                        {"!^@-3x!A", "@-3x", ANN_ABOVE, -3}};
  for (const Case& c : cases) {
    SetUp();
    parse_clean(c.abc);
    ASSERT_EQ(count(), 1) << c.abc;
    ASSERT_NE(S(0).ann, nullptr) << c.abc;
    EXPECT_STREQ(TextStr(S(0).ann), c.text) << c.abc;
    EXPECT_EQ(S(0).ann->p, c.place) << c.abc;
    EXPECT_FLOAT_EQ(S(0).ann->y, c.y) << c.abc;
  }
}

TEST_F(Annotations, HugePositionIsHeld) {
  parse_clean("!@99999999999999999999999!A");
  ASSERT_NE(S(0).ann, nullptr);
  EXPECT_FLOAT_EQ(S(0).ann->y, 10000.0f);
}

TEST_F(Annotations, BlankEndsNoAnnotation) {
  parse_clean("! A");
  ASSERT_EQ(count(), 1);
  EXPECT_EQ(S(0).type, NOTE);
  EXPECT_EQ(S(0).ann, nullptr);
}

// A mark followed by a blank opens nothing, so it must not clear what is already waiting.
TEST_F(Annotations, StrayExclamationMarkKeepsThePendingOne) {
  parse_clean("!fine! ! A");
  ASSERT_EQ(count(), 1);
  ASSERT_NE(S(0).ann, nullptr);
  EXPECT_STREQ(TextStr(S(0).ann), "fine");
}

TEST_F(Annotations, OverwriteEarlier) {
  EXPECT_EQ(parse("!a!!b!A"),
            "\n+++ Overwrite earlier annotation in line 1.4 \n   1 !a!!b!A\n        ^\n");
  EXPECT_STREQ(TextStr(S(0).ann), "b");
}

TEST_F(Annotations, TooLong) {
  const std::string line = "!" + std::string(250, 'a') + "!";
  const std::string err = parse(line);
  EXPECT_EQ(err.rfind("\n+++ String for annotation too long in line 1.1 \n", 0), 0u) << err;
  ASSERT_NE(S(0).ann, nullptr);  // the rest is read as music
  EXPECT_EQ(S(0).ann->l, 199);
}

using Decorations = ParseTest;

// B is the note here, which leaves nine marks before it, kept in the order written.
TEST_F(Decorations, CharactersInReadingOrder) {
  parse_clean("~.A HuvRTKkJMB");
  EXPECT_EQ(S(0).dc.n, 2);
  EXPECT_EQ(S(0).dc.t[0], D_GRACE);
  EXPECT_EQ(S(0).dc.t[1], D_STACC);
  const int want[] = {D_HOLD, D_UPBOW, D_DOWNBOW, D_ROLL, D_TRILL, D_HAT, D_ATT, D_SLIDE, D_EMBAR};
  ASSERT_EQ(S(1).dc.n, 9);
  for (int i = 0; i < 9; i++) EXPECT_EQ(S(1).dc.t[i], want[i]) << i;
  EXPECT_STREQ(annname[D_HOLD], "HOLD");
}

// Marks before the bracket and before an inner note gather in one list for the whole chord.
TEST_F(Decorations, AroundChordSymbolsAndInsideChords) {
  parse_clean("\"G\"~[C.E]");
  ASSERT_EQ(count(), 1);
  EXPECT_EQ(S(0).ach, "G");
  ASSERT_EQ(S(0).dc.n, 2);
  EXPECT_EQ(S(0).dc.t[0], D_GRACE);
  EXPECT_EQ(S(0).dc.t[1], D_STACC);
}

// The cut is made when the note takes the marks, hence column 13, the note itself, and 5 + 12
// blanks before the caret.
TEST_F(Decorations, MoreThanTenOnOneNoteAreCut) {
  const std::string line = std::string(12, '.') + "A";
  EXPECT_EQ(parse(line), "\n+++ Too many decorations for one note, cut to 10 in line 1.13 \n   1 " +
                             line + "\n" + std::string(17, ' ') + "^\n");
  EXPECT_EQ(S(0).dc.n, 10);
}

// Two limits apply in turn: the 31st mark is refused while pending, then the note takes ten of the
// thirty.
TEST_F(Decorations, MoreThanThirtyPendingAreCut) {
  const std::string line = std::string(35, '~') + "A";
  const std::string err = parse(line);
  EXPECT_NE(err.find("+++ Too many decorations, cut to 30 in line 1.31 "), std::string::npos) << err;
  EXPECT_EQ(S(0).dc.n, 10);
}

TEST_F(Decorations, DroppedWithoutANote) {
  parse_clean("A~-A");
  ASSERT_EQ(count(), 2);
  EXPECT_EQ(S(0).slur_st, 1);
  EXPECT_EQ(S(1).dc.n, 0);
}

using GraceNotes = ParseTest;

// Octave marks move a pitch by 7, so c' is 23 + 7 = 30 and B, is 22 - 7 = 15. The length 2 changes
// neither and brings no report.
TEST_F(GraceNotes, PitchesAndAccidentals) {
  parse_clean("{^fg}A {=c'2B,}B");
  ASSERT_EQ(count(), 2);
  EXPECT_EQ(S(0).gr.n, 2);
  EXPECT_EQ(S(0).gr.p[0], 26);
  EXPECT_EQ(S(0).gr.a[0], A_SH);
  EXPECT_EQ(S(0).gr.p[1], 27);
  EXPECT_EQ(S(0).gr.a[1], 0);
  EXPECT_EQ(S(1).gr.n, 2);
  EXPECT_EQ(S(1).gr.p[0], 30);
  EXPECT_EQ(S(1).gr.a[0], A_NT);
  EXPECT_EQ(S(1).gr.p[1], 15);
}

TEST_F(GraceNotes, Unbalanced) {
  const std::string err = parse("A{gab");
  EXPECT_EQ(err.rfind("\n+++ Unbalanced grace note sequence in line 1.2 \n   1 A{gab\n      ^\n", 0), 0u)
      << err;
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(S(0).gr.n, 0);
}

TEST_F(GraceNotes, UnexpectedSymbolOncePerLine) {
  EXPECT_EQ(parse("{g%a$}A"),
            "\n+++ Unexpected symbol in grace note sequence in line 1.3 \n   1 {g%a$}A\n       ^\n");
  EXPECT_EQ(S(0).gr.n, 2);
}

// The brace is column 1, so the 31st grace note stands in column 32.
TEST_F(GraceNotes, MoreThanThirtyAreCut) {
  const std::string line = "{" + std::string(33, 'g') + "}A";
  EXPECT_EQ(parse(line), "\n+++ Too many grace notes, cut to 30 in line 1.32 \n   1 " + line +
                             "\n" + std::string(36, ' ') + "^\n");
  EXPECT_EQ(S(0).gr.n, 30);
}
