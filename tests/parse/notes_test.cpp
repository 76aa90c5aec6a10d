/*
 * Parses short lines of music and checks the notes, rests and chords that come out: lengths,
 * pitches, heads, dots, flags and the exact reports. Lengths are integers with 192 for a whole
 * note, so the 24 of a plain A is an eighth. A symbol can still change after it is read, since
 * broken rhythm reaches back to the previous note and forward to the next, and ties wait for a
 * later chord. Loops over cases call SetUp() first, and a test that needs another meter or default
 * length sets it after that call and before parsing.
 */
#include <gtest/gtest.h>

#include <string>

#include "parse/notes.h"
#include "parse_fixture.h"

using NoteLength = ParseTest;

TEST_F(NoteLength, DefaultLengthAndModifiers) {
  struct Case { const char* abc; int len; int head; int dots; int flags; };
  // A number multiplies the default 24, a slash halves it and /n divides it, so A3/2 is 24 * 3 / 2
  // = 36, a dotted eighth. A7 is 168 = 96 + 48 + 24, an open head with two dots. A zero is taken
  // as if no number were written.
  const Case cases[] = {
      {"A", 24, HEAD_FILLED, 0, 1}, {"A2", 48, HEAD_FILLED, 0, 0}, {"A3/2", 36, HEAD_FILLED, 1, 1},
      {"A/", 12, HEAD_FILLED, 0, 2}, {"A//", 6, HEAD_FILLED, 0, 3}, {"A0", 24, HEAD_FILLED, 0, 1},
      {"A3/4", 18, HEAD_FILLED, 1, 2}, {"A4", 96, HEAD_OPEN, 0, 0}, {"A8", 192, HEAD_WHOLE, 0, 0},
      {"A6", 144, HEAD_OPEN, 1, 0}, {"A7", 168, HEAD_OPEN, 2, 0}, {"A///", 3, HEAD_FILLED, 0, 4},
      {"A/4", 6, HEAD_FILLED, 0, 3},
  };
  for (const Case& c : cases) {
    SetUp();
    parse_clean(c.abc);
    ASSERT_EQ(count(), 1) << c.abc;
    EXPECT_EQ(S(0).type, NOTE) << c.abc;
    EXPECT_EQ(S(0).len, c.len) << c.abc;
    EXPECT_EQ(S(0).lens[0], c.len) << c.abc;
    EXPECT_EQ(S(0).head, c.head) << c.abc;
    EXPECT_EQ(S(0).dots, c.dots) << c.abc;
    EXPECT_EQ(S(0).flags, c.flags) << c.abc;
  }
}

TEST_F(NoteLength, LengthsThatCannotBeShown) {
  // 120 is 96 + 24, but one dot on a 96 makes 144, so no dotted value fits. The length is kept
  // even though it cannot be drawn, and the dots stay 0.
  EXPECT_EQ(parse("A5"),
            "\n+++ Cannot handle note length for note in line 1.1 \n   1 A5\n     ^\n");
  EXPECT_EQ(S(0).len, 120);
  EXPECT_EQ(S(0).dots, 0);
  // below a sixty-fourth (3 units) no head fits: the whole-note value is used, and its dots fail
  SetUp();
  voice[0].meter.dlen = 4;
  EXPECT_EQ(parse("A/"),
            "\n+++ Cannot identify head for note in line 1.1 \n   1 A/\n     ^\n"
            "\n+++ Cannot handle note length for note in line 1.1 \n   1 A/\n     ^\n");
  EXPECT_EQ(S(0).len, 2);
  EXPECT_EQ(S(0).head, HEAD_WHOLE);
  EXPECT_EQ(S(0).flags, 0);
}

TEST_F(NoteLength, BadDivisorsKeepTheLengthReached) {
  struct Case { const char* abc; int len; const char* err; };
  // The number before the slash has already been applied when the divisor fails: A3/5 keeps 24 * 3
  // = 72. The report points at the divisor, not at the note.
  const Case cases[] = {
      {"A/5", 24, "\n+++ Bad length divisor in line 1.3 \n   1 A/5\n       ^\n"},
      {"A/0", 24, "\n+++ Bad length divisor in line 1.3 \n   1 A/0\n       ^\n"},
      {"A3/5", 72, "\n+++ Bad length divisor in line 1.4 \n   1 A3/5\n        ^\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(parse(c.abc), c.err) << c.abc;
    EXPECT_EQ(S(0).len, c.len) << c.abc;
  }
  SetUp();
  // 24 / 3 = 8 divides evenly, so the divisor passes, and the complaint comes from the later
  // search for a note value.
  EXPECT_EQ(parse("A/3"),
            "\n+++ Cannot handle note length for note in line 1.1 \n   1 A/3\n     ^\n");
  EXPECT_EQ(S(0).len, 8);
}

TEST_F(NoteLength, HugeNumbersNeverOverflow) {
  parse("A99999999999999999999 B/99999999999999999999 C9999/");
  ASSERT_EQ(count(), 3);
  EXPECT_EQ(S(0).len, LONGEST_NOTE);  // a note lasts at most eight whole notes
  EXPECT_EQ(S(1).len, 24);
  // The cap comes before the slash, so the half of the capped length is left rather than the cap
  // itself.
  EXPECT_EQ(S(2).len, LONGEST_NOTE / 2);
}

TEST_F(NoteLength, FullMeasureRest) {
  // Three quarters make 3 * 48 = 144, which z6 fills exactly and z4, with 96, does not.
  voice[0].meter.meter1 = 3;
  parse_clean("z6 z4");
  EXPECT_EQ(S(0).len, 144);
  EXPECT_EQ(S(0).fullmes, 1);
  EXPECT_EQ(S(1).fullmes, 0);
}

TEST_F(NoteLength, BrokenRhythmEndsAFullMeasure) {
  // A measure is now 96. The second rest fills it when read, then the > adds 48 from the next
  // note, so its full-measure mark has to be taken back.
  voice[0].meter.meter1 = 2;
  parse_clean("z4 z4>A4");
  EXPECT_EQ(S(0).fullmes, 1);
  EXPECT_EQ(S(1).len, 144);
  EXPECT_EQ(S(1).fullmes, 0);
}

using Pitch = ParseTest;

TEST_F(Pitch, LettersOctavesAndAccidentals) {
  struct Case { const char* abc; int pitch; int acc; };
  // Pitches count scale steps from C = 16, seven to the octave, and octave marks add or take 7:
  // c'' is 23 + 14 = 37. Accidentals are stored apart and do not move the pitch.
  const Case cases[] = {{"C", 16, 0},      {"B", 22, 0},       {"c", 23, 0},     {"b", 29, 0},
                        {"c'", 30, 0},     {"C,", 9, 0},       {"c''", 37, 0},   {"^^f", 26, A_DSH},
                        {"_B,", 15, A_FT}, {"=e", 25, A_NT},   {"^G", 20, A_SH}, {"__a", 28, A_DFT}};
  for (const Case& c : cases) {
    SetUp();
    parse_clean(c.abc);
    EXPECT_EQ(S(0).pits[0], c.pitch) << c.abc;
    EXPECT_EQ(S(0).accs[0], c.acc) << c.abc;
    EXPECT_EQ(S(0).npitch, 1) << c.abc;
  }
}

// Reading octave marks also writes to the key record of the voice, a side effect beyond the pitch
// itself.
TEST_F(Pitch, OctaveMarksCountedInTheKey) {
  parse_clean("c'' C,");
  EXPECT_EQ(voice[0].key->shup, 2);
  EXPECT_EQ(voice[0].key->shdn, 1);
}

TEST_F(Pitch, MissingNoteAfterAccidental) {
  // The note is dropped; the scan goes on at the character after the accidental, which the
  // character dispatch reports once for the line.
  EXPECT_EQ(parse("A ^ B"),
            "\n+++ Missing note after accidental in line 1.3 \n   1 A ^ B\n       ^\n"
            "\n+++ Unexpected symbol ' ' in line 1.4 \n   1 A ^ B\n        ^\n");
  // B takes index 1, so the broken note leaves no empty symbol between the two.
  ASSERT_EQ(count(), 2);
  EXPECT_EQ(S(1).pits[0], 22);
}

using Rest = ParseTest;

TEST_F(Rest, VisibleAndInvisibleRests) {
  struct Case { const char* abc; int len; int invis; };
  const Case cases[] = {{"z", 24, 0}, {"x2", 48, 1}, {"y", 24, 1}, {"z/", 12, 0}};
  for (const Case& c : cases) {
    SetUp();
    parse_clean(c.abc);
    ASSERT_EQ(count(), 1) << c.abc;
    EXPECT_EQ(S(0).type, REST) << c.abc;
    EXPECT_EQ(S(0).len, c.len) << c.abc;
    EXPECT_EQ(S(0).invis, c.invis) << c.abc;
    EXPECT_EQ(S(0).pits[0], 0) << c.abc;
    // A rest still holds one entry, with pitch 0, so code that walks the pitches of a symbol finds
    // a valid count.
    EXPECT_EQ(S(0).npitch, 1) << c.abc;
  }
}

// "Z" rests a whole measure, "Zn" n measures, as n whole rests with bars between them; "X"
// likewise unseen. Each lasts the measure of the meter in force and shows a whole rest in any
// meter; what stands before the rest belongs to its first measure.
TEST_F(Rest, WholeMeasureRests) {
  struct Case { const char* field; const char* abc; const char* types; int len; int invis; };
  // The length comes from the meter alone: 3/4 gives 3 * 48 = 144 and 5/8 gives 5 * 24 = 120. A
  // count of n makes n rests with n - 1 bars between them.
  const Case cases[] = {
      {"", "Z", "REST", 192, 0},
      {"", "Z1", "REST", 192, 0},
      {"", "Z3", "REST BAR REST BAR REST", 192, 0},
      {"", "X2", "REST BAR REST", 192, 1},
      {"[M:3/4]", "Z2", "TIMESIG REST BAR REST", 144, 0},
      {"[M:5/8]", "Z", "TIMESIG REST", 120, 0},   // no glyph lasts 5/8: still a whole rest
      {"[M:none]", "Z", "TIMESIG REST", 192, 0},  // a free meter counts 4/4
      {"[L:1/4]", "Z2", "REST BAR REST", 192, 0},  // the default length plays no part
  };
  for (const Case& c : cases) {
    SetUp();
    // The chord symbol and the H stand between the field and the rest, so they are pending when
    // the rest is expanded and must not be copied to its later measures.
    parse_clean(std::string(c.field) + "\"Am\"H" + c.abc);
    std::string types;
    for (int k = 0; k < count(); k++) {
      const SYMBOL& s = S(k);
      const char* name = s.type == REST  ? "REST"
                         : s.type == BAR ? "BAR"
                         : s.type == TIMESIG ? "TIMESIG" : "?";
      types += std::string(types.empty() ? "" : " ") + name;
      if (s.type == BAR) {
        EXPECT_EQ(s.u, BAR_SINGLE) << c.abc;
      }
      if (s.type != REST) continue;
      EXPECT_EQ(s.len, c.len) << c.abc;
      EXPECT_EQ(s.lens[0], c.len) << c.abc;
      EXPECT_EQ(s.fullmes, 1) << c.abc;
      EXPECT_EQ(s.head, HEAD_WHOLE) << c.abc;
      EXPECT_EQ(s.dots + s.flags, 0) << c.abc;
      EXPECT_EQ(s.invis, c.invis) << c.abc;
      // A meter field puts a TIMESIG in front, so the first rest is at index 0 or right after that
      // symbol.
      const bool first = k == 0 || S(k - 1).type == TIMESIG;
      EXPECT_EQ(s.ach, first ? "Am" : "") << c.abc << " " << k;
      EXPECT_EQ(s.dc.n, first ? 1 : 0) << c.abc << " " << k;
    }
    EXPECT_EQ(types, c.types) << c.abc;
  }
  // A count past the most bars one rest makes is cut, with a report.
  SetUp();
  EXPECT_EQ(parse("Z250|"),
            "\n+++ Too many bars of rest, cut to 100 in line 1.2 \n   1 Z250|\n      ^\n");
  // 100 rests have 99 bars between them, and the | in the text adds one more, which makes 200. The
  // last symbol is that bar, so the last rest is one before it.
  EXPECT_EQ(count(), 2 * MOST_REST_BARS);
  EXPECT_EQ(S(count() - 2).type, REST);
  // A broken rhythm after a note does not shorten the measures that follow it.
  SetUp();
  // The > would normally shorten what follows. Here the measure keeps its 192, and the shortening
  // is not handed on to B either.
  parse_clean("A>Z B");
  EXPECT_EQ(S(1).len, 192);
  EXPECT_EQ(S(2).len, 24);
}

using Chord = ParseTest;

// Both ways of writing give one symbol with three pitches, not three symbols.
TEST_F(Chord, BracketsAndPlusSigns) {
  for (const char* abc : {"[CEG]", "+CEG+"}) {
    SetUp();
    parse_clean(abc);
    ASSERT_EQ(count(), 1) << abc;
    const SYMBOL& s = S(0);
    EXPECT_EQ(s.type, NOTE);
    EXPECT_EQ(s.npitch, 3);
    EXPECT_EQ(s.pits[0], 16);
    EXPECT_EQ(s.pits[1], 18);
    EXPECT_EQ(s.pits[2], 20);
    EXPECT_EQ(s.len, 24);
    EXPECT_EQ(s.flags, 1);
  }
}

// The tie is marked at its start in the first chord and at its end on the same pitch in the
// second. The count of waiting ties must then be back at 0, or a later chord would be tied too.
TEST_F(Chord, TiesFromChordToChord) {
  parse_clean("[C-E] [CE]");
  ASSERT_EQ(count(), 2);
  EXPECT_EQ(S(0).ti1[0], 1);
  EXPECT_EQ(S(0).ti1[1], 0);
  EXPECT_EQ(S(1).ti2[0], 1);
  EXPECT_EQ(S(1).ti2[1], 0);
  EXPECT_EQ(ntinext, 0);
}

// Slurs are numbered from 1 in each chord, in the order they open, and they close in that same
// order. In the second chord slur 1 runs from C to E and slur 2 from E to G, so they are not
// nested. 0 means no slur.
TEST_F(Chord, SlursInsideChords) {
  parse_clean("[(CE)G] [(C(E)G)]");
  EXPECT_EQ(S(0).sl1[0], 1);
  EXPECT_EQ(S(0).sl2[1], 1);
  EXPECT_EQ(S(0).sl1[2], 0);
  EXPECT_EQ(S(1).sl1[0], 1);
  EXPECT_EQ(S(1).sl1[1], 2);
  EXPECT_EQ(S(1).sl2[1], 1);
  EXPECT_EQ(S(1).sl2[2], 2);
}

TEST_F(Chord, UnclosedChordIsCompletedWithTheNotesRead) {
  EXPECT_EQ(parse("A [CE2"), "\n+++ Chord not closed in line 1.3 \n   1 A [CE2\n       ^\n");
  ASSERT_EQ(count(), 2);
  const SYMBOL& s = S(1);
  EXPECT_EQ(s.type, NOTE);
  EXPECT_EQ(s.npitch, 2);
  // The chord takes the length of its first note: C is 24, although E2 is 48.
  EXPECT_EQ(s.len, 24);
  EXPECT_EQ(s.head, HEAD_FILLED);
  EXPECT_EQ(s.flags, 1);
  // The chord is completed before the line ends, so it still gets the end-of-line mark.
  EXPECT_EQ(s.eoln, 1);
}

TEST_F(Chord, BadNoteRemovesTheChord) {
  // "%" is skipped with its report; the scan goes on at "E", which the character dispatch
  // reports, and the "]" after it falls under the once-per-line rule.
  EXPECT_EQ(parse("[C%E] A"), "\n+++ Expecting note in line 1.3 \n   1 [C%E] A\n       ^\n"
                              "\n+++ Unexpected symbol 'E' in line 1.4 \n   1 [C%E] A\n        ^\n");
  // The C read before the bad character goes with its chord, which makes A the first symbol.
  ASSERT_EQ(count(), 1);
  EXPECT_EQ(S(0).pits[0], 21);
}

// The eleventh note, f, stands in column 12 after the bracket. The surplus notes are skipped up to
// the closing bracket rather than read as single notes, so A is the second symbol.
TEST_F(Chord, MoreThanTenNotesAreCut) {
  EXPECT_EQ(parse("[CDEFGABcdefg] A"),
            "\n+++ Too many notes in chord, cut to 10 in line 1.12 \n   1 [CDEFGABcdefg] A\n"
            "                ^\n");
  ASSERT_EQ(count(), 2);
  EXPECT_EQ(S(0).npitch, 10);
  EXPECT_EQ(S(0).pits[9], 25);
  EXPECT_EQ(S(1).pits[0], 21);
}

using BrokenRhythm = ParseTest;

TEST_F(BrokenRhythm, DottedPairs) {
  voice[0].meter.dlen = 48;
  struct Case { const char* abc; int first; int second; };
  // One sign moves half of the shorter note to the other: 48 + 24 = 72 and 48 - 24 = 24. Two signs
  // move three quarters, 36, for 84 and 12. With < the second note gains.
  const Case cases[] = {{"A>B", 72, 24}, {"A>>B", 84, 12}, {"A<B", 24, 72}, {"A<<B", 12, 84},
                        {"z>B", 72, 24}, {"[CE]>B", 72, 24}};
  for (const Case& c : cases) {
    SetUp();
    // SetUp() puts the default length back, so it has to be set again for each case.
    voice[0].meter.dlen = 48;
    parse_clean(c.abc);
    ASSERT_EQ(count(), 2) << c.abc;
    EXPECT_EQ(S(0).len, c.first) << c.abc;
    EXPECT_EQ(S(0).lens[0], c.first) << c.abc;
    EXPECT_EQ(S(1).len, c.second) << c.abc;
  }
  SetUp();
  voice[0].meter.dlen = 48;
  parse_clean("[CE]>B");
  // Both notes of the chord grow, and the dots are worked out again for 72 = 48 + 24.
  EXPECT_EQ(S(0).lens[1], 72);
  EXPECT_EQ(S(0).dots, 1);
}

TEST_F(BrokenRhythm, NoNoteBefore) {
  // The whole run of signs is read before the report, so the column is the one after the last
  // sign.
  EXPECT_EQ(parse(">>A"), "\n+++ No note before > sign in line 1.3 \n   1 >>A\n       ^\n");
  SetUp();
  EXPECT_EQ(parse("<A"), "\n+++ No note before < sign in line 1.2 \n   1 <A\n      ^\n");
}

// The repeat bar makes the parser forget the last note, so a > on the next line finds none to
// lengthen.
TEST_F(BrokenRhythm, NoNoteAfterABarReset) {
  parse_clean("A:|");
  EXPECT_EQ(parse(">B", 2), "\n+++ No note before > sign in line 2.2 \n   2 >B\n      ^\n");
}

// A gains half of its 96 at once. The 48 owed by B is more than its 12, so B keeps its length
// while A stays at 144.
TEST_F(BrokenRhythm, ZeroLengthReported) {
  EXPECT_EQ(parse("A4>B/"),
            "\n+++ > leads to zero or negative note length in line 1.4 \n   1 A4>B/\n        ^\n");
  EXPECT_EQ(S(0).len, 144);
  EXPECT_EQ(S(1).len, 12);
}

TEST_F(BrokenRhythm, RepeatedRunsOnOneNoteNeverOverflow) {
  std::string line = "A";
  // With no second note, each > lengthens the same A. Growing by half 80 times would run far past
  // the range of an int.
  for (int i = 0; i < 80; i++) line += " >";
  testing::internal::CaptureStderr();
  parse_music_line(line);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(count(), 1);
  EXPECT_GT(S(0).len, 0);
  EXPECT_LE(S(0).len, 1 << 21);
  // What the next note owes must stay negative; a wrapped value would lengthen that note instead.
  EXPECT_LT(carryover, 0);
}
