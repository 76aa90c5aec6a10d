// The staff-system driver: voice selection, line ends, bars carried over a line end, the
// decorations that join the staves of a system, voice labels, and whole blocks set onto the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input/fields.h"
#include "layout/lines.h"
#include "layout/staves.h"
#include "layout/system.h"
#include "layout_fixture.h"
#include "support/text.h"

namespace {

using System = LayoutTest;
using SystemDeathTest = LayoutTest;

std::vector<int> selected() {
  std::vector<int> out;
  for (int v = 0; v < nvoice; v++)
    if (voice[v].select) out.push_back(v + 1);
  return out;
}

// text as a regular expression that matches it literally.
std::string literally(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string(".^$|()[]{}*+?\\").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

void make_voices(int n) {
  for (int v = 1; v <= n; v++) switch_voice(std::to_string(v));
}

TEST_F(System, VoiceSelection) {
  struct Case { const char* sel; std::vector<int> voices; };
  const Case cases[] = {
      {"", {1, 2, 3, 4, 5}},          // no selection: every voice
      {"1,3-4", {1, 3, 4}},
      {"4-9", {4, 5}},                 // numbers beyond the voices are ignored
      {"7", {}},
      {"3-1", {}},
      {"5,1-99999999999999", {1, 2, 3, 4, 5}},  // a huge number is held, not overflowed
  };
  for (const Case& c : cases) {
    SetUp();
    make_voices(5);
    vcselstr = c.sel;
    EXPECT_EQ(vc_select(), static_cast<int>(c.voices.size())) << c.sel;
    EXPECT_EQ(selected(), c.voices) << c.sel;
  }
}

TEST_F(System, VoiceSelectionIsListedAtVerbosityFour) {
  make_voices(4);
  vcselstr = "2,4";
  verbose = 4;
  testing::internal::CaptureStderr();
  vc_select();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Selection <2,4>   selected voices: 2 4\n");
}

TEST_F(SystemDeathTest, BadVoiceSelectionStops) {
  for (const char* sel : {"2-", "1,,2", "1,", ",1", "+1", "-1", "1 2", "a", "1-2-3"}) {
    make_voices(3);
    vcselstr = sel;
    EXPECT_EXIT(vc_select(), testing::ExitedWithCode(1),
                literally(std::string("\n+++ Bad voice selection: -V ") + sel))
        << sel;
  }
}

TEST_F(System, LinesEndAtInputLineEnds) {
  music("1", "A2 B2 | c2 d2 |", 1);
  music("1", "e2 f2 | g4 |", 2);
  align();
  const int first = xp[0].next;
  const int second = select_piece(first);
  EXPECT_EQ(second, symv[0][6].p);  // after the bar that ended the first input line
  EXPECT_EQ(select_piece(second), xp_end());
}

TEST_F(System, BarsPerStaff) {
  cfmt.barsperstaff = 2;
  music("1", "| A2 B2 | c2 d2 || e2 f2 | g2 a2 |] [| b4 |");
  align();
  // the leading bar comes before any note and does not count; "||" is one bar
  const int first = xp[0].next;
  const int second = select_piece(first);
  EXPECT_EQ(xp[second].prec, symv[0][6].p);
  const int third = select_piece(second);
  EXPECT_EQ(xp[third].prec, symv[0][13].p);  // "|] [|" counts once and stays together
  EXPECT_EQ(select_piece(third), xp_end());
}

// The line-end bars below are numbered (1, after a pickup): the number always goes to the bar
// that opens the next line, an invisible one unless a repeat opens it.
TEST_F(System, RepeatsAndEndingsAreCarriedOverALineEnd) {
  struct Case { const char* end_bar; int left, carried, ending; const char* label; int number; };
  const Case cases[] = {
      {"|:", BAR_SINGLE, BAR_LREP, 0, "", 1},      // a left repeat opens the next line
      {"::", BAR_RREP, BAR_LREP, 0, "", 1},        // a double repeat is split
      {"|1", BAR_SINGLE, BAR_INVIS, 1, "", 1},     // an ending starts on the next line
      {":|2", BAR_RREP, BAR_INVIS, 2, "", 0},      // (a second ending's bar has no number)
      {"|1-3", BAR_SINGLE, BAR_INVIS, ENDING_TEXT, "1-3", 1},  // with its label
      {"|", BAR_SINGLE, BAR_INVIS, 0, "", 1},
  };
  for (const Case& c : cases) {
    SetUp();
    music("1", std::string("A2 B2 ") + c.end_bar, 1);
    music("1", "c2 d2 |", 2);
    align();
    const int first = xp[0].next;
    check_bars2(first, select_piece(first));
    const SYMBOL& bar = S(2);
    EXPECT_EQ(bar.u, c.left) << c.end_bar;
    EXPECT_EQ(bar.v, 0) << c.end_bar;
    EXPECT_EQ(bar.vtxt, "") << c.end_bar;
    EXPECT_EQ(voice[0].insert_btype, c.carried) << c.end_bar;
    EXPECT_EQ(voice[0].insert_num, c.ending) << c.end_bar;
    EXPECT_EQ(voice[0].insert_bnum, c.number) << c.end_bar;
    EXPECT_EQ(voice[0].insert_vtxt, c.label) << c.end_bar;
    float wid0 = 0;
    ASSERT_EQ(set_initsyms(0, &wid0), 3) << c.end_bar;
    const SYMBOL& opening = sym_st[0][2];
    EXPECT_EQ(opening.type, BAR);
    EXPECT_EQ(opening.u, c.carried) << c.end_bar;
    EXPECT_EQ(opening.v, c.ending) << c.end_bar;
    EXPECT_EQ(opening.t, c.number) << c.end_bar;
    EXPECT_EQ(opening.vtxt, c.label) << c.end_bar;
  }
}

// The last line of a block carries nothing to a next line; a repeat's left half goes on to the
// voice's next block, whose first line it opens (or whose opening plain bar it becomes), unless
// that block opens with a repeat of its own or the tune ends first.
TEST_F(System, TheLastLineOfABlockCarriesOnlyALeftRepeat) {
  // opening: the bar carried to the next block's first line; first: the type of the bar that
  // opens the next block's music (0: a note)
  struct Case { const char* end_bar; int left; const char* next; int opening, first; };
  const Case cases[] = {
      {"|:", BAR_SINGLE, "c2 d2 |", BAR_LREP, 0},
      {"::", BAR_RREP, "c2 d2 |", BAR_LREP, 0},
      {"::", BAR_RREP, "| c2 d2 |", 0, BAR_LREP},
      {"::", BAR_RREP, "|: c2 d2 :|", 0, BAR_LREP},
      {"|1", BAR_SINGLE, "c2 d2 |", 0, 0},
      {":|", BAR_RREP, "c2 d2 |", 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    clear_block_repeats();
    music("1", std::string("A2 B2 ") + c.end_bar);
    align();
    check_bars2(xp[0].next, xp_end());
    EXPECT_EQ(S(2).u, c.left) << c.end_bar;
    EXPECT_EQ(voice[0].insert_btype, 0) << c.end_bar;
    EXPECT_EQ(voice[0].insert_num, 0) << c.end_bar;
    // the next block
    voice[0].nsym = 0;
    music("1", c.next, 2);
    draw_all();
    open_block_repeats();
    EXPECT_EQ(voice[0].insert_btype, c.opening) << c.end_bar << " " << c.next;
    EXPECT_EQ(S(0).type == BAR ? S(0).u : 0, c.first) << c.end_bar << " " << c.next;
  }
  // a tune that ends on a left repeat hands nothing to the next tune
  SetUp();
  music("1", "A2 B2 ::");
  align();
  check_bars2(xp[0].next, xp_end());
  clear_block_repeats();
  voice[0].nsym = 0;
  music("1", "c2 d2 |", 2);
  draw_all();
  open_block_repeats();
  EXPECT_EQ(voice[0].insert_btype, 0);
}

TEST_F(System, BarLabelsGoWithTheMusic) {
  // a numbered bar at the line end: the number opens the next line over an invisible bar
  music("1", "A2 B2 \"Fine\"|", 1);
  music("1", "c2 d2 |", 2);
  align();
  const int first = xp[0].next;
  S(2);
  symv[0][2].t = 3;
  check_bars2(first, select_piece(first));
  EXPECT_EQ(voice[0].insert_btype, BAR_INVIS);
  EXPECT_EQ(voice[0].insert_bnum, 3);
  EXPECT_EQ(voice[0].insert_text, " Fine");
  EXPECT_EQ(S(2).ach, "");
  EXPECT_FLOAT_EQ(voice[0].insert_space, S(2).wr);
  float wid0 = 0;
  set_initsyms(0, &wid0);
  EXPECT_EQ(sym_st[0][2].t, 3);
  EXPECT_EQ(sym_st[0][2].ach, " Fine");
  EXPECT_FLOAT_EQ(wid0, sym_st[0][2].x + sym_st[0][2].wr + S(2).wr);
}

// An annotation of any length carried to the next line is cut to the label (80 characters) and
// to the bar's text (40).
TEST_F(System, CarriedTextsAreCutToTheirFields) {
  const std::string words(150, 'w');
  music("1", "A2 B2 !" + words + "!|", 1);
  music("1", "c2 d2 |", 2);
  align();
  const int first = xp[0].next;
  check_bars2(first, select_piece(first));
  EXPECT_EQ(voice[0].insert_text, " " + std::string(79, 'w'));
  EXPECT_STREQ(TextStr(S(2).ann), "");
  EXPECT_EQ(S(2).t, 0);
  float wid0 = 0;
  set_initsyms(0, &wid0);
  EXPECT_EQ(sym_st[0][2].ach, " " + std::string(39, 'w'));
}

TEST_F(System, AnnotationAtALineEndMovesToTheNextBar) {
  music("1", "A2 B2 !coda!|", 1);
  music("1", "|: c2 d2 |", 2);
  align();
  const int first = xp[0].next;
  testing::internal::CaptureStderr();
  check_bars2(first, select_piece(first));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "check_bars2: Copy annotation from symv[0][2] to symv[0][3].\n");
  ASSERT_NE(S(3).ann, nullptr);
  EXPECT_STREQ(TextStr(S(3).ann), " coda");
  EXPECT_EQ(voice[0].insert_btype, 0);
}

TEST_F(System, RightRepeatBeforeLeftRepeatMovesLeft) {
  music("1", "A2 :| |: B2 |");
  align();
  const int first = xp[0].next;
  set_glue(first, xp_end(), 300);
  const float x = xp[S(2).p].x;
  check_bars1(first, xp_end());
  EXPECT_FLOAT_EQ(xp[S(2).p].x, x - 7);
  EXPECT_FLOAT_EQ(xp[S(1).p].x, xp[S(1).p].x);
}

TEST_F(System, TopmostVoiceOfJoinedStaves) {
  make_voices(4);
  voice[0].staves = 2;
  voice[2].staves = 99;  // more than the voices that exist
  for (int v = 0; v < 4; v++) voice[v].draw = 1;
  EXPECT_EQ(is_topvc(0), 1);
  EXPECT_EQ(is_topvc(1), 0);
  EXPECT_EQ(is_topvc(2), 1);
  EXPECT_EQ(is_topvc(3), 0);
  voice[0].draw = 0;
  EXPECT_EQ(is_topvc(1), 1);
}

TEST_F(System, VoiceLabels) {
  struct Case { const char* label; float xc, dx0; const char* drawn; };
  const Case cases[] = {
      {"", -30, -10, ""},
      {"Alto", -30, -10, " -30.00 50.00 M (Alto) cshow\n"},
      // a wide label keeps its right edge at dx0
      {"Contrabass", -20, -10, " -36.66 50.00 M (Contrabass) cshow\n"},
      // lines at each backslash, centred around the label's height
      {"Tenor\\nII", -30, -10, " -30.00 56.00 M (Tenor) cshow\n -30.00 44.00 M (II) cshow\n"},
      // a backslash at the very end starts no line; parentheses cannot end the string
      {"Solo (1)\\", -50, -10, " -50.00 50.00 M (Solo \\(1\\)) cshow\n"},
  };
  for (const Case& c : cases) {
    clear_buffer();
    voice_label(nullptr, c.label, 42, c.xc, c.dx0, 1);
    EXPECT_EQ(buffer_text(), c.drawn) << c.label;
  }
  clear_buffer();
  EXPECT_FLOAT_EQ(voice_label(nullptr, "Tenor\\nII", 0, 0, 0, 0), 12 * (0.611f + 0.444f + 0.5f + 0.5f + 0.333f));
  EXPECT_EQ(buffer_text(), "");
}

// Three voices on three staves at offsets 0, 40 and 80 below the first: bars through all three,
// a brace over the lower two, a bracket over all three, labels left of the staves.
TEST_F(System, SystemDecorations) {
  music("1", "A2 | B2 ||");
  music("2", "A2 | B2 ||");
  music("3", "A2 | B2 :|");
  voice[0].staves = 3;
  voice[0].bracket = 3;
  voice[1].brace = 2;
  voice[0].name = "S";
  voice[1].name = "Piano";
  align();
  do_indent = 1;
  const int first = contract_ksigs(xp[0].next);
  set_glue(first, xp_end(), 200);
  std::vector<float> htab = {0, 40, 80};
  mstave_deco(nullptr, first, xp_end(), 30, 80, htab);
  const float x1 = xp[S(1).p].x + 30;
  // "Piano" is 2.278 units wide: 27.3 points; labels centre 15 + 13.67 points left of the staff
  const std::string expected =
      // bars through all three staves only where all three have the same bar
      strfmt("gsave 0 0.00 T 1.0 4.3333 scale %.1f bar  0.0 bar grestore\n", x1) +
      "gsave 1.0 4.3333 scale 0.0 bar grestore\n"
      "12.0 0 F1  -28.67 88.00 M (S) cshow\n"
      "\n 110.0 -3 -3.0 bracket\n"
      // the brace: height 40 + 24 - 2, centred between the two lower staves; its voice's label
      " 0.5167 -8.0 32.0 brace\n"
      " -28.67 28.00 M (Piano) cshow\n";
  EXPECT_EQ(buffer_text(), expected);
}

TEST_F(System, GroupsReadNoVoiceThatDoesNotExist) {
  music("1", "A2 | B2 |");
  music("2", "A2 | B2 |");
  voice[0].staves = 50;
  voice[1].brace = 1000000;
  voice[1].bracket = 7;
  align();
  const int first = contract_ksigs(xp[0].next);
  set_glue(first, xp_end(), 200);
  mstave_deco(nullptr, first, xp_end(), 30, 40, {0, 40});
  const std::string out = buffer_text();
  EXPECT_NE(out.find(" bar  0.0 bar grestore\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("brace"), std::string::npos) << out;  // one voice of the two that exist
  EXPECT_EQ(out.find("bracket"), std::string::npos) << out;
}

// A block set onto the page writes to a scratch file, as a fresh run would: no header yet, no page.
class Block : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    file_initialized = 0;
    in_page = 0;
    pagenum = 0;
    infostr = "block.abc";
    verbose = 0;
  }
  void TearDown() override {
    std::fclose(out);
    file_initialized = in_page = pagenum = 0;
    LayoutTest::TearDown();
  }
  // Everything written so far, the buffer included.
  std::string page() {
    write_buffer(out);
    return written();
  }
  std::string written() const {
    std::string text;
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    return text;
  }
  FILE* out = nullptr;
};

TEST_F(Block, EndingABlockEmptiesTheVoicesAndKeepsTheirState) {
  music("1", "A B [M:3/4] [K:D] c |:", 1);
  voice[0].insert_text = "left over";
  testing::internal::CaptureStderr();
  outMusic(out);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(last_note, -1);
  EXPECT_EQ(voice[0].meter0.meter1, 3);
  EXPECT_EQ(voice[0].meter.meter1, 3);
  ASSERT_NE(voice[0].key0, nullptr);
  EXPECT_EQ(voice[0].key0->data.sf, 2);
  EXPECT_EQ(voice[0].key->data.sf, 2);
  EXPECT_EQ(voice[0].insert_btype, 0);
  EXPECT_EQ(voice[0].insert_text, "");
  EXPECT_EQ(parse(">c", 2), "\n+++ No note before > sign in line 2.2 \n   2 >c\n      ^\n");
}

TEST_F(Block, ListedAtVerbosityTwo) {
  music("1", "A");
  vb = 2;
  testing::internal::CaptureStderr();
  outMusic(out);
  const std::string err = testing::internal::GetCapturedStderr();
  vb = 1;
  EXPECT_EQ(err.rfind("\nVoice <1> (1 of 1)\n     0 NOTE      len=24 head=1 dots=0 flags=1  21 beam[ beam] eoln\n", 0), 0u) << err;
}

TEST_F(Block, MusicOpensTheDocumentAndItsFirstPage) {
  music("1", "A B");
  outMusic(out);
  write_buffer(out);
  const std::string text = written();
  EXPECT_EQ(text.rfind("%!PS-Adobe-3.0\n", 0), 0u) << text;
  EXPECT_NE(text.find("%%Page: 1 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("% --- ln 1 vc 1 \n"), std::string::npos) << text;
  EXPECT_EQ(file_initialized, 1);
  EXPECT_EQ(in_page, 1);
  EXPECT_EQ(mline, 1);
}

TEST_F(Block, NoMusicNoDocument) {
  outMusic(out);
  EXPECT_EQ(written(), "");
  EXPECT_EQ(file_initialized, 0);
  EXPECT_EQ(nbuf, 0);
  // in EPS mode the tune's own file gets the header when the tune ends
  music("1", "A B");
  epsf = 1;
  use_buffer = 1;  // as while a tune is read
  outMusic(out);
  epsf = use_buffer = 0;
  EXPECT_EQ(written(), "");
  EXPECT_NE(buffer_text().find(" staff\n"), std::string::npos);
}

TEST_F(Block, NoSelectedVoiceWritesNothing) {
  music("1", "A B [K:D]");
  vcselstr = "2";
  outMusic(out);
  EXPECT_EQ(page().find("% --- ln"), std::string::npos);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(voice[0].key->data.sf, 2);  // the key reached still holds for the next block
}

TEST_F(Block, ChangesAfterTheLastNoteAddNoStaff) {
  music("1", "A B c d |", 1);
  music("1", "[K:D] [M:3/4]", 2);
  outMusic(out);
  EXPECT_EQ(mline, 1);
  int staves = 0;
  const std::string text = page();
  for (size_t p = text.find("% --- ln"); p != std::string::npos; p = text.find("% --- ln", p + 1)) staves++;
  EXPECT_EQ(staves, 1);
}

TEST_F(Block, OnlyDrawnVoicesWidenTheOpening) {
  music("1", "A B c d |");
  music("2", "[K:C#] [M:12/8] A B c d |");
  vcselstr = "1";
  outMusic(out);
  // the music starts after voice 1's clef (13.5, and 2.5 beyond its ink of 7.8) and empty key
  // (1 + 0)
  EXPECT_EQ(nsym_st[1], 0);
  EXPECT_NEAR(sym[2].x - xp[symv[0][0].p].x, 24.8, 1.5);
}

TEST_F(Block, DegenerateFormatsGiveFiniteStaves) {
  struct Case { float scale, width, indent; };
  const Case cases[] = {{0, 500, 0}, {1, 0, 0}, {1, -100, 0}, {1, 500, 800}, {0.001f, 500, 0}};
  for (const Case& c : cases) {
    SetUp();
    music("1", "A B c d | e f g a |");
    cfmt.scale = c.scale;
    cfmt.staffwidth = c.width;
    cfmt.indent = c.indent;
    do_indent = 1;
    testing::internal::CaptureStderr();
    outMusic(out);
    testing::internal::GetCapturedStderr();
    const std::string text = page();
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    EXPECT_NE(text.find(" staff\n"), std::string::npos) << text;
  }
}

}  // namespace
