#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "parse/notes.h"
#include "parse_fixture.h"
#include "support/text.h"

using BeamGroups = ParseTest;

TEST_F(BeamGroups, BlanksAndBarsCloseGroups) {
  parse_clean("AB C|DE");
  ASSERT_EQ(count(), 6);
  EXPECT_EQ(S(0).word_st, 1);
  EXPECT_EQ(S(0).word_end, 0);
  EXPECT_EQ(S(1).word_st, 0);
  EXPECT_EQ(S(1).word_end, 1);
  EXPECT_EQ(S(2).word_st, 1);
  EXPECT_EQ(S(2).word_end, 1);
  EXPECT_EQ(S(3).type, BAR);
  EXPECT_EQ(S(4).word_st, 1);
  EXPECT_EQ(S(5).word_end, 1);  // closed by the end of the line
  EXPECT_EQ(S(5).eoln, 1);
  EXPECT_EQ(word, 0);
}

TEST_F(BeamGroups, ContinuedLineKeepsTheGroupOpen) {
  parse_clean("AB\\");
  EXPECT_EQ(S(1).eoln, 0);
  EXPECT_EQ(S(1).word_end, 0);
  parse_clean("cd");
  EXPECT_EQ(S(2).word_st, 0);
  EXPECT_EQ(S(3).word_end, 1);
}

TEST_F(BeamGroups, LineBreakMarksTheStaffEnd) {
  parse_clean("AB\\\\cd");
  ASSERT_EQ(count(), 4);
  EXPECT_EQ(S(1).eoln, 1);
  EXPECT_EQ(S(1).word_end, 1);
  EXPECT_EQ(S(2).word_st, 1);
}

TEST_F(BeamGroups, FormatParametersSuppressLineEnds) {
  cfmt.continueall = 1;
  parse_clean("AB\\\\cd");
  EXPECT_EQ(S(1).eoln, 0);
  EXPECT_EQ(S(3).eoln, 0);
  SetUp();
  cfmt.barsperstaff = 4;
  parse_clean("AB|");
  EXPECT_EQ(S(2).eoln, 0);
}

TEST_F(BeamGroups, BreakallMakesTheBackslashIgnored) {
  cfmt.breakall = 1;
  parse_clean("AB\\");
  EXPECT_EQ(S(1).eoln, 1);
}

using Slurs = ParseTest;

TEST_F(Slurs, TieAfterASingleNote) {
  parse_clean("A-|A");
  EXPECT_EQ(S(0).slur_st, 1);
  EXPECT_EQ(S(2).slur_end, 1);
  EXPECT_EQ(voice[0].end_slur, 0);
  // the tie is told apart from the slurs that start and end with it
  EXPECT_EQ(S(0).tie_st, 1);
  EXPECT_EQ(S(2).tie_end, 1);
  SetUp();
  parse_clean("(A-A) (AA)");
  EXPECT_EQ(S(0).slur_st, 2);
  EXPECT_EQ(S(0).tie_st, 1);
  EXPECT_EQ(S(1).slur_end, 2);
  EXPECT_EQ(S(1).tie_end, 1);
  EXPECT_EQ(S(2).tie_st + S(3).tie_end, 0);
}

// A "-" between notes of different pitches is a slur; where a tie leads into two endings, each
// end is judged by its own pitch, and the start by the first.
TEST_F(Slurs, TieMarkBetweenDifferentPitchesIsASlur) {
  struct Case { const char* abc; std::vector<int> tie_st, tie_end, slur_end; };
  const Case cases[] = {
      {"c-d", {0, 0}, {0, 0}, {0, 1}},
      {"[ce]-[eg]", {1, 0}, {0, 1}, {0, 1}},
      {"A-|1 B :|2 A", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}, {0, 0, 1, 0, 1}},
      {"A-|1 A :|2 B", {1, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SetUp();
    parse_clean(c.abc);
    std::vector<int> st, end, slur_end;
    for (int k = 0; k < count(); k++) {
      st.push_back(S(k).tie_st);
      end.push_back(S(k).tie_end);
      slur_end.push_back(S(k).slur_end);
    }
    EXPECT_EQ(st, c.tie_st) << c.abc;
    EXPECT_EQ(end, c.tie_end) << c.abc;
    EXPECT_EQ(slur_end, c.slur_end) << c.abc;
  }
}

TEST_F(Slurs, SlurStartsAndEnds) {
  parse_clean("(AB)");
  EXPECT_EQ(S(0).slur_st, 1);
  EXPECT_EQ(S(1).slur_end, 1);
  SetUp();
  parse_clean("((AB) c)");
  EXPECT_EQ(S(0).slur_st, 2);
  EXPECT_EQ(S(1).slur_end, 1);
  EXPECT_EQ(S(2).slur_end, 1);
}

TEST_F(Slurs, SlurStartAtTheEndOfALineIsDropped) {
  parse_clean("A (");
  parse_clean("B", 2);
  EXPECT_EQ(S(1).slur_st, 0);
}

TEST_F(Slurs, UnexpectedSlurEnd) {
  EXPECT_EQ(parse(")A"), "\n+++ Unexpected symbol in line 1.1 \n   1 )A\n     ^\n");
}

TEST_F(Slurs, TieIntoBothEndings) {
  parse_clean("A-|1 B :|2 c");
  const int first = 2, second = 4;
  ASSERT_EQ(S(first).type, NOTE);
  ASSERT_EQ(S(second).type, NOTE);
  EXPECT_EQ(S(first).slur_end, 1);
  EXPECT_EQ(S(second).slur_end, 1);
}

// A tie into a repeat sign ends at the sign: the note after it, in the other section, gets none,
// from a single note or from a chord. Only a tie into a first ending goes on into the second,
// once: a later repeat in the block gets none from it.
TEST_F(Slurs, TiesIntoRepeatSigns) {
  struct Case { const char* abc; int note; int tied; };
  const Case cases[] = {
      {"A- :| A", 2, 0},
      {"A- :: A", 2, 0},
      {"[A-c-] :| [Ac]", 2, 0},
      {"[A-c-] |1 [Ac] :|2 [Ac]", 4, 2},  // both notes of the chord, into the second ending
      {"A-|1 B :|2 c d :| e", 7, 0},
      {"[A-c-]|1 [Ac] :|2 [Ac] d :| [Ac]", 7, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    parse_clean(c.abc);
    const SYMBOL& n = S(c.note);
    ASSERT_EQ(n.type, NOTE) << c.abc;
    EXPECT_EQ(n.slur_end + n.tie_end + n.ti2[0] + n.ti2[1], c.tied) << c.abc;
  }
}

using Tuplets = ParseTest;

TEST_F(Tuplets, DigitsAfterTheParenthesis) {
  struct Case { const char* abc; int p, q, r; };
  const Case cases[] = {{"(3ABC", 3, 0, 3}, {"(3:2:2ABC", 3, 2, 2}, {"(5:4AB", 5, 4, 5},
                        {"(3::2ABC", 3, 0, 2}};
  for (const Case& c : cases) {
    SetUp();
    parse_clean(c.abc);
    EXPECT_EQ(S(0).p_plet, c.p) << c.abc;
    EXPECT_EQ(S(0).q_plet, c.q) << c.abc;
    EXPECT_EQ(S(0).r_plet, c.r) << c.abc;
    EXPECT_EQ(S(1).p_plet, 0) << c.abc;
  }
  SetUp();
  parse_clean("(3z");
  EXPECT_EQ(S(0).p_plet, 3);
}

using Unexpected = ParseTest;

TEST_F(Unexpected, OnlyTheFirstOfALine) {
  EXPECT_EQ(parse("A$B&C"), "\n+++ Unexpected symbol '$' in line 1.2 \n   1 A$B&C\n      ^\n");
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(parse("&", 2), "\n+++ Unexpected symbol '&' in line 2.1 \n   2 &\n     ^\n");
}

TEST_F(Unexpected, EndOfLineAfterDroppedDecorations) {
  EXPECT_EQ(parse("A ~"), "\n+++ Unexpected end of line in line 1.4 \n   1 A ~\n        ^\n");
}

TEST_F(Unexpected, StarsAndLoneExclamationMarksAreSkipped) {
  parse_clean("A*B!");
  EXPECT_EQ(count(), 2);
}

using InlineFields = ParseTest;

TEST_F(InlineFields, EscapeSequenceText) {
  linenum = 1;
  parse_clean("A\\hello\\B");
  EXPECT_EQ(escseq, "hello");
  EXPECT_EQ(count(), 2);
}

TEST_F(InlineFields, UnclosedFieldIsStillApplied) {
  EXPECT_EQ(parse("A[L:1/4"),
            "\n+++ Escape sequence [..] not closed in line 1.2 \n   1 A[L:1/4\n      ^\n");
  EXPECT_EQ(escseq, "L:1/4");
  EXPECT_EQ(voice[0].meter.dlen, 48);
}

TEST_F(InlineFields, UnclosedKeyFieldAddsTheKeyChange) {
  EXPECT_EQ(parse("A[K:D"), "\n+++ Escape sequence [..] not closed in line 1.2 \n   1 A[K:D\n      ^\n");
  ASSERT_EQ(count(), 2);
  EXPECT_EQ(S(1).type, KEYSIG);
  EXPECT_EQ(S(1).eoln, 1);
  EXPECT_EQ(voice[0].key->data.accs, 2);
}

TEST_F(InlineFields, LengthChangeInMidLine) {
  parse_clean("A[L:1/4]A");
  EXPECT_EQ(S(0).len, 24);
  EXPECT_EQ(S(1).len, 48);
}

TEST_F(InlineFields, LongEscapeIsCut) {
  const std::string line = "A\\" + std::string(100, 'x') + "\\B";
  EXPECT_EQ(parse(line), "\n+++ Escape sequence cut to 80 characters in line 1.2 \n   1 " +
                             line.substr(0, 65) + "...\n      ^\n");
  EXPECT_EQ(escseq, std::string(80, 'x'));
  EXPECT_EQ(count(), 2);
}

TEST(ParseUint, ReadsAndHoldsNumbers) {
  struct Case { const char* text; int value; int used; };
  const Case cases[] = {{"12x", 12, 2}, {"x", 0, 0}, {"0", 0, 1}, {"99999999999999", 1000000, 14}};
  for (const Case& c : cases) {
    p = c.text;
    EXPECT_EQ(parse_uint(), c.value) << c.text;
    EXPECT_EQ(p - c.text, c.used) << c.text;
  }
}

using VoiceState = ParseTest;

// Each voice's "-", ">" and ")" act on its own notes, whether the voice changes on a V: line or
// inline.
TEST_F(VoiceState, BrokenRhythmAcrossAVoiceLine) {
  parse_clean("A B");
  ivc = switch_voice("2");
  parse_clean("c", 2);
  ivc = switch_voice("1");
  parse_clean(">d", 3);
  EXPECT_EQ(S(1, 0).len, 36);
  EXPECT_EQ(S(2, 0).len, 12);
  EXPECT_EQ(S(0, 1).len, 24);
}

TEST_F(VoiceState, NoNoteBeforeInAFreshVoice) {
  parse_clean("A");
  ivc = switch_voice("2");
  EXPECT_EQ(parse(">c", 2), "\n+++ No note before > sign in line 2.2 \n   2 >c\n      ^\n");
  EXPECT_EQ(S(0, 0).len, 24);
}

TEST_F(VoiceState, TieWaitsForItsOwnVoice) {
  parse_clean("A-[V:2]c [V:1]A");
  ASSERT_EQ(count(0), 2);
  ASSERT_EQ(count(1), 1);
  EXPECT_EQ(S(0, 0).slur_st, 1);
  EXPECT_EQ(S(1, 0).slur_end, 1);
  EXPECT_EQ(S(0, 1).slur_end, 0);
}

TEST_F(VoiceState, SlurEndInAnotherVoice) {
  EXPECT_EQ(parse("A [V:2])c"), "\n+++ Unexpected symbol in line 1.8 \n   1 A [V:2])c\n            ^\n");
  EXPECT_EQ(S(0, 0).slur_end, 0);
}

TEST_F(VoiceState, BeamGroupsPerVoice) {
  parse_clean("AB[V:2]cd");
  EXPECT_EQ(S(1, 0).word_end, 1);  // leaving a voice ends its group
  EXPECT_EQ(S(0, 1).word_st, 1);
  EXPECT_EQ(S(1, 1).word_end, 1);
  parse_clean("[V:1]ef", 2);
  EXPECT_EQ(S(2, 0).word_st, 1);
}

TEST_F(VoiceState, TiesBetweenChordsPerVoice) {
  parse_clean("[C-E]");
  ivc = switch_voice("2");
  parse_clean("[CE]", 2);
  EXPECT_EQ(S(0, 1).ti2[0], 0);
  ivc = switch_voice("1");
  parse_clean("[CE]", 3);
  EXPECT_EQ(S(1, 0).ti2[0], 1);
}

TEST_F(VoiceState, TupletPerVoice) {
  parse_clean("(3[V:2]AB[V:1]c");
  EXPECT_EQ(S(0, 1).p_plet, 0);
  EXPECT_EQ(S(0, 0).p_plet, 3);
}

TEST_F(VoiceState, ResetForgetsEveryVoice) {
  parse_clean("A[V:2]B");
  init_parse_params();
  ivc = switch_voice("2");
  EXPECT_EQ(parse(">c", 2), "\n+++ No note before > sign in line 2.2 \n   2 >c\n      ^\n");
}

TEST_F(VoiceState, UndefinedVoiceIsAnInternalError) {
  EXPECT_EXIT(
      {
        ivc = 3;
        parse_music_line("A");
      },
      testing::ExitedWithCode(1), "This cannot happen!\nInternal error: Trying to parse undefined voice");
}

// A field or text between music lines ends the block of music: the block is set, the voices
// are emptied, and the next block's symbols start again at index 0.
class BlockEnd : public ParseTest {
 protected:
  static void end_block() {
    end_music_block();
    init_block_params();
  }
};

// What the last line of a block leaves for the next note reaches the first note after the field.
TEST_F(BlockEnd, WhatWaitsForTheNextNoteGoesOn) {
  struct Case {
    const char* before;
    const char* after;
    std::function<bool(const SYMBOL&)> first;
  };
  const Case cases[] = {
      {"d2 \"A\"\\", "f2", [](const SYMBOL& s) { return s.ach == "A"; }},
      {"d2 !^Fine!\\", "f2",
       [](const SYMBOL& s) { return s.ann && std::string(TextStr(s.ann)) == "Fine"; }},
      {"d2 (3\\", "fed", [](const SYMBOL& s) { return s.p_plet == 3 && s.r_plet == 3; }},
      {"d>\\", "f", [](const SYMBOL& s) { return s.len == 12; }},
      {"d2 A3-\\", "A3", [](const SYMBOL& s) { return s.slur_end == 1 && s.tie_end == 1; }},
      {"d2 A3-\\", "B3", [](const SYMBOL& s) { return s.slur_end == 1 && s.tie_end == 0; }},
      {"[F-A-d]\\", "[FAd]", [](const SYMBOL& s) { return s.ti2[0] && s.ti2[1] && !s.ti2[2]; }},
      {"d2 \"A\"\\", "|f2", [](const SYMBOL& s) { return s.type == BAR && s.ach == " A"; }},
  };
  for (const Case& c : cases) {
    SetUp();
    parse_clean(c.before);
    end_block();
    parse_clean(c.after, 2);
    ASSERT_GT(count(), 0) << c.before;
    EXPECT_TRUE(c.first(S(0))) << c.before << " | " << c.after;
    EXPECT_EQ(ach, "") << c.before;
  }
}

// A beam group open at the end of the block closes at its last note; nothing that points at
// the old block's notes reaches the new one.
TEST_F(BlockEnd, TheBlockClosesItsBeamGroupAndForgetsItsNotes) {
  parse_clean("A4 B2 cd\\");
  end_music_block();
  EXPECT_EQ(S(2).word_st, 1);
  EXPECT_EQ(S(3).word_end, 1);
  init_block_params();
  parse_clean("ef", 2);
  EXPECT_EQ(S(0).word_st, 1);
  EXPECT_EQ(S(0).slur_end, 0);
  SetUp();
  parse_clean("AB\\");
  end_block();
  EXPECT_EQ(parse(")>c", 2),
            "\n+++ Unexpected symbol in line 2.1 \n   2 )>c\n     ^\n"
            "\n+++ No note before > sign in line 2.3 \n   2 )>c\n       ^\n");
}

// Each voice keeps its own waiting tuplet and broken rhythm; the block starts in the first voice.
TEST_F(BlockEnd, EachVoiceKeepsWhatWaitsForItsNextNote) {
  parse_clean("A [V:2]c> (3\\");
  end_block();
  EXPECT_EQ(ivc, 0);
  parse_clean("B", 2);
  EXPECT_EQ(S(0, 0).len, 24);
  EXPECT_EQ(S(0, 0).p_plet, 0);
  ivc = switch_voice("2");
  parse_clean("def", 3);
  EXPECT_EQ(S(0, 1).len, 12);
  EXPECT_EQ(S(0, 1).p_plet, 3);
}

// A new tune starts with nothing pending from the tune before.
TEST_F(BlockEnd, ANewTuneStartsAfresh) {
  parse_clean("\"A\"!^Fine!(3 d>A-\\");
  init_parse_params();
  parse_clean("f", 2);
  EXPECT_EQ(S(0).ach, "");
  EXPECT_EQ(S(0).ann, nullptr);
  EXPECT_EQ(S(0).p_plet, 0);
  EXPECT_EQ(S(0).len, 24);
  EXPECT_EQ(S(0).slur_end, 0);
}

using InlineSignatures = ParseTest;

namespace {

// The types of the voice's symbols, in order: "NOTE KEYSIG TIMESIG NOTE".
std::string symbol_types() {
  std::string out;
  for (int k = 0; k < voice[ivc].nsym; k++)
    out += std::string(k ? " " : "") + SymName(symv[ivc][k].type);
  return out;
}

}  // namespace

// A staff shows a change of clef, key and time in that order, and nothing for a key the staff
// already shows.
TEST_F(InlineSignatures, ClefKeyThenTimeAndNothingForAnUnchangedKey) {
  struct Case {
    const char* line;
    const char* types;
  };
  const Case cases[] = {
      {"C2 [M:3/4][K:Bb] D2", "NOTE KEYSIG TIMESIG NOTE"},
      {"C2 [M:3/4][M:6/8][K:bass] D2", "NOTE CLEF KEYSIG TIMESIG TIMESIG NOTE"},
      {"C2 [K:Bb][M:3/4] D2", "NOTE KEYSIG TIMESIG NOTE"},
      {"C2 [K:C] D2", "NOTE NOTE"},
      {"C2 [K:Am] D2", "NOTE NOTE"},              // another mode, the same signature
      {"C2 [K:G] D2 [K:G] E2 [K:Em] F2", "NOTE KEYSIG NOTE NOTE NOTE"},
      {"C2 [K:C ^f] D2", "NOTE KEYSIG NOTE"},     // the same count, another accidental
      {"C2 [K:G] D2 [K:D] E2", "NOTE KEYSIG NOTE KEYSIG NOTE"},
  };
  for (const Case& c : cases) {
    SetUp();
    parse_clean(c.line);
    EXPECT_EQ(symbol_types(), c.types) << c.line;
  }
  // A meter at the end of one line stays before a key at the start of the next: the line
  // may end the staff between them.
  SetUp();
  parse_clean("C2 [M:3/4]", 1);
  parse_clean("[K:Bb] D2", 2);
  EXPECT_EQ(symbol_types(), "NOTE TIMESIG KEYSIG NOTE");
}

using RandomInput = ParseTest;

// Lines made of the characters music uses, in any order, never leave a symbol that breaks the
// model's limits, and every index the scanner keeps points into its own voice.
TEST_F(RandomInput, NeverBreaksTheModel) {
  const std::vector<std::string> pieces = {
      "A", "c'", "_B,", "^^f", "=e", "z", "x2", "Z", "2", "/", "3/2", "0", "99999999999", ">",
      "<", "-", "(", ")", "(3", "(3:2:2", "[", "]", "+", "[CEG]", "{", "}", "{ga}", "\"", "\"Am\"",
      "!", "!^fine!", "!@12x!", "~", ".", "HTuv", "|", "||", "|:", ":|", "::", "[|", "|]", "[1",
      "|2", "\"Coda\"", "[\"x\"", "\\", "\\\\", "[K:G]", "[K:bass]", "[M:3/4]", "[L:1/16]",
      "[V:1]", "[V:2]", "[V:3 clef=bass]", "[K:", " ", "\t", "$", "%", "*", "y", "&"};
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (int line = 0; line < 3000; line++) {
    std::string text;
    const int n = static_cast<int>(next() % 40);
    for (int i = 0; i < n; i++) text += pieces[next() % pieces.size()];
    // A whole-bar rest of n bars makes n rests and the bars between them: a line whose rests
    // could fill the table is left out (its limit ends the run, as it should).
    int rest_symbols = 0;
    const std::regex rests("Z([0-9]*)");
    for (auto m = std::sregex_iterator(text.begin(), text.end(), rests); m != std::sregex_iterator();
         ++m) {
      const std::string digits = (*m)[1].str().substr(0, 4);
      rest_symbols += 2 * std::clamp(digits.empty() ? 1 : std::stoi(digits), 1, MOST_REST_BARS);
    }
    if (rest_symbols > maxSyms / 4) continue;
    for (int v = 0; v < nvoice; v++)
      if (voice[v].nsym > maxSyms - 200 - rest_symbols) init_parse_params();
    parse(text, line + 1);
    ASSERT_LT(ivc, nvoice) << text;
    ASSERT_LT(last_note, voice[ivc].nsym) << text;
    ASSERT_LT(last_real_note, voice[ivc].nsym) << text;
    ASSERT_LE(ntinext, MAXHD) << text;
    for (int v = 0; v < nvoice; v++)
      for (int k = 0; k < voice[v].nsym; k++) {
        const SYMBOL& s = S(k, v);
        if (s.type == NOTE || s.type == REST) {
          ASSERT_GE(s.npitch, 1) << text;
          ASSERT_LE(s.npitch, MAXHD) << text;
          ASSERT_GT(s.head, 0) << text;
        }
        ASSERT_LE(s.dc.n, MAXDC) << text;
        ASSERT_LE(s.gr.n, MAXGR) << text;
        ASSERT_LE(static_cast<int>(s.ach.size()), ACHLEN) << text;
        ASSERT_LE(static_cast<int>(s.vtxt.size()), VTXTLEN) << text;
        ASSERT_NE(s.ksig, nullptr) << text;
      }
  }
}
