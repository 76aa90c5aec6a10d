// The room each kind of symbol takes left and right of its anchor.
#include <gtest/gtest.h>

#include <string>

#include "layout_fixture.h"
#include "output/fonts.h"

namespace {

class Widths : public LayoutTest {
 protected:
  // Parses line into voice 1 (eighth notes, 4/4), the first drawn voice, and measures it.
  void measure(const std::string& line) {
    parse_clean(line);
    ivc0 = 0;
    prepare(0);
  }
  // A lone symbol of the given type, measured as voice v.
  static SYMBOL& lone(int type, int v = 0) {
    SYMBOL& s = symv[v][0];
    s.type = type;
    voice[v].nsym = 1;
    return s;
  }
  static void measure_lone(int v = 0) { setSymWidths(0, 1, symv[v], v); }
};

TEST_F(Widths, NotesAndRests) {
  struct Case { const char* abc; int k; float wl, wr; };
  const Case cases[] = {
      {"A2", 0, 6, 6},          // a quarter: the head rule raises the base of 4.5
      {"A4", 0, 6, 14},         // half note
      {"A8", 0, 8, 18},         // whole note
      {"z2", 0, 6, 6},
      {"^A2", 0, 11, 6},        // a sharp 8 before the head
      {"A ", 0, 6, 12},         // an eighth alone, stem up, with its flag
      {"c ", 0, 6, 6},          // ... stem down: the flag is inside the head's room
      {"A3/2 ", 0, 6, 12},      // dotted eighth, head in a space
      {"G3/2 ", 0, 6, 17},      // ... head on a line: the dot moves up, 5 more
      {"A7/4 ", 0, 6, 15.5f},   // every dot after the first takes 3.5
      {"A15/8 ", 0, 6, 19},
      {"[A2B2]", 0, 6, 12.8f},   // a head beside the stem
      {"JA2", 0, 16, 6},        // slide
      {"{g}A2", 0, 17, 6},      // grace notes: 10, 13.5 with an accidental, +7 (+4) each more
      {"{^g}A2", 0, 20.5f, 6},
      {"{gf}A2", 0, 24, 6},
      {"{g^f}A2", 0, 28, 6},
      {"A2 c2", 1, 7, 6},       // stem up before stem down
      {"a'2 b'2", 1, 7.5f, 6},  // two notes above the staff
  };
  for (const Case& c : cases) {
    SetUp();
    measure(c.abc);
    EXPECT_FLOAT_EQ(S(c.k).wl, c.wl) << c.abc;
    EXPECT_FLOAT_EQ(S(c.k).wr, c.wr) << c.abc;
  }
}

TEST_F(Widths, ChordSymbolsMakeRoomForTheirNeighbours) {
  // "Gmaj7" prints 35.3 points wide in Helvetica 12 and starts 4 left of its note: the rest of
  // it and a gap of 3 go right, when the next note has a chord symbol too.
  const float w = printed_width("Gmaj7", cfmt.achordfont);
  EXPECT_NEAR(w, 35.34f, 0.01f);
  measure("\"C\"A2 \"D\"B2 \"Gmaj7\"c2 \"C\"d2");
  EXPECT_FLOAT_EQ(S(0).wl, 6);  // the tune opens with a chord symbol: nothing before
  EXPECT_FLOAT_EQ(S(2).wr, w - 4 + 3);
  EXPECT_FLOAT_EQ(S(3).wr, 6);  // nothing follows
  // a short text starts 0.4 of its width left: "W" (11.3 points) needs 4.5 of room to its left
  SetUp();
  measure("\"C\"A2 \"W\"B2");
  EXPECT_FLOAT_EQ(S(1).wl, 6);
  EXPECT_FLOAT_EQ(S(0).wr, printed_width("C", cfmt.achordfont) * 0.6f + 3);
  // annotations print in the chord-symbol font, so they are measured in it
  SetUp();
  cfmt.annotfont.size = 40;
  measure("!^Andante!A2 !^poco!B2");
  const float andante = printed_width("Andante", cfmt.achordfont);
  EXPECT_FLOAT_EQ(S(0).wr, andante - 4 + 3);
  // the note after an ending's label keeps clear of it
  SetUp();
  measure("A2 |1-2 \"G\"A2");
  EXPECT_FLOAT_EQ(S(2).wl, 24);
}

TEST_F(Widths, LyricsUseTheDrawingFactor) {
  // "bbbbbb" is 3.0 units, a blank 0.25: 3.25 x 13 points x 1.05 = 44.36
  parse_clean("A2 B2");
  symv[0][0].wordp[0] = "bbbbbb";
  ivc0 = 0;
  prepare(0);
  EXPECT_FLOAT_EQ(S(0).wl, 0.4f * 3.25f * 13 * 1.05f);
  EXPECT_FLOAT_EQ(S(0).wr, 0.6f * 3.25f * 13 * 1.05f);
  EXPECT_FLOAT_EQ(vocal_width_factor(cfmt.vocalfont), 1.05f);
  FONTSPEC helvetica;
  helvetica.name = "Helvetica-Bold";
  EXPECT_FLOAT_EQ(vocal_width_factor(helvetica), 1.1f);
}

TEST_F(Widths, Bars) {
  struct Case { int u, rep; float wl, wr; };
  const Case cases[] = {
      {BAR_SINGLE, 0, 3, 3},  {BAR_DOUBLE, 0, 7, 4},      {BAR_LREP, 1, 1, 13},
      {BAR_LREP, 2, 1, 19},   {BAR_RREP, 1, 13, 1},       {BAR_RREP, 0, 13, 1},
      {BAR_DREP, 1, 12, 12},  {BAR_THICK_THIN, 0, 3, 9},  {BAR_THIN_THICK, 0, 9, 3},
      {BAR_INVIS, 0, 0, 0},   {42, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SYMBOL& s = lone(BAR);
    s.u = c.u;
    s.rep = c.rep;
    measure_lone();
    EXPECT_FLOAT_EQ(s.wl, c.wl) << c.u << " rep " << c.rep;
    EXPECT_FLOAT_EQ(s.wr, c.wr) << c.u << " rep " << c.rep;
  }
}

TEST_F(Widths, BarNumbersOnlyInTheFirstDrawnVoice) {
  cfmt.barnums = 2;
  parse_clean("A2 | B2");
  ivc0 = 0;
  prepare(0);
  symv[0][1].t = 4;
  setSymWidths(0, 3, symv[0], 0);
  // after a stem-up note (9 + 26 over the staff) the number needs room to the left
  const float w = 0.5f * printed_width("4", cfmt.barnumfont);
  EXPECT_FLOAT_EQ(S(1).wl, w + 1);
  EXPECT_FLOAT_EQ(S(1).wr, 3);
  setSymWidths(0, 3, symv[0], 1);  // the same bar in another voice
  EXPECT_FLOAT_EQ(S(1).wl, 3);
  // a bar without a number reserves nothing, whatever barnums divides
  symv[0][1].t = 0;
  setSymWidths(0, 3, symv[0], 0);
  EXPECT_FLOAT_EQ(S(1).wl, 3);
  EXPECT_FLOAT_EQ(S(1).wr, 3);
}

TEST_F(Widths, BarLabelClearsTheNotesAfterIt) {
  parse_clean("\"Fine\"| a'2");
  ivc0 = 0;
  prepare(0);
  const float w = 0.5f * printed_width(" Fine", cfmt.barlabelfont);
  EXPECT_FLOAT_EQ(S(0).wl, w + 1);  // nothing before the bar
  EXPECT_FLOAT_EQ(S(0).wr, w + 2);  // a high note after it
}

// Clefs, key and time signatures take the room of their ink (the gaps it leaves are measured
// on the drawn page by the drawing tests): a wider glyph takes more room, a hidden one none.
TEST_F(Widths, ClefsAndSignatures) {
  struct Clef { int code, small; };
  auto clef = [&](Clef c) {
    SYMBOL& s = lone(CLEF);
    s.u = c.code;
    s.v = c.small;
    measure_lone();
    return s;
  };
  for (const int none : {NOCLEF, NOCLEF_M8, NOCLEF_P8}) {
    const SYMBOL s = clef({none, 0});
    EXPECT_FLOAT_EQ(s.wl, 0) << none;
    EXPECT_FLOAT_EQ(s.wr, 0) << none;
  }
  for (const Clef c : {Clef{TREBLE, 0}, Clef{BASS, 0}, Clef{ALTO, 1}, Clef{TENOR, 1}})
    EXPECT_FLOAT_EQ(clef(c).wl, 13.5f) << c.code;  // room from the staff's start
  EXPECT_GT(clef({BASS, 0}).wr, clef({ALTO, 0}).wr);
  EXPECT_GT(clef({ALTO, 0}).wr, clef({TREBLE, 0}).wr);
  EXPECT_LT(clef({TREBLE, 1}).wr, clef({TREBLE, 0}).wr);  // smaller within a line
  EXPECT_FLOAT_EQ(clef({ALTO, 1}).wr, clef({ALTO, 0}).wr);  // but the C clef is not

  struct Meter { const char* top; int bottom, flag; };
  auto meter = [&](Meter m) {
    SYMBOL& s = lone(TIMESIG);
    s.ach = m.top;
    s.v = m.bottom;
    s.w = m.flag;
    measure_lone();
    return s;
  };
  const SYMBOL hidden = meter({"-", 4, M_FREE});
  EXPECT_FLOAT_EQ(hidden.wl + hidden.wr, 0);
  const SYMBOL three = meter({"3", 4, M_NUMBERS});
  EXPECT_GT(meter({"2+3", 8, M_NUMBERS}).wl, three.wl + 9);  // two more figures of 9.6
  EXPECT_GT(meter({"12", 8, M_NUMBERS}).wr, three.wr + 4);
  EXPECT_FLOAT_EQ(meter({"3", 16, M_NUMBERS}).wl, meter({"16", 4, M_NUMBERS}).wl);  // the wider
  const SYMBOL common = meter({"C", 4, M_COMMON});
  EXPECT_FLOAT_EQ(meter({"C|", 2, M_CUT}).wl, common.wl);
  EXPECT_GT(common.wl, 5.3f);  // the C reaches 5.3 left
  EXPECT_GT(common.wr, 4.1f);

  struct Key { int v, acc1; };
  auto key = [&](Key k) {
    SYMBOL& s = lone(KEYSIG);
    s.u = 1;
    s.v = k.v;
    s.acc1 = k.acc1;
    measure_lone();
    return s;
  };
  for (const Key none : {Key{0, 0}, Key{-1, 0}, Key{9, 0}}) {  // nothing drawn: no room
    EXPECT_FLOAT_EQ(key(none).wl, 1) << none.v;
    EXPECT_FLOAT_EQ(key(none).wr, 0) << none.v;
  }
  const SYMBOL one = key({1, 0});
  for (const Key k : {Key{3, 0}, Key{-1, 3}, Key{7, 0}}) {  // opening, or a change in the music
    const SYMBOL s = key(k);
    const int signs = k.v < 0 ? k.acc1 : k.v;
    EXPECT_FLOAT_EQ(s.wl, one.wl) << signs;
    EXPECT_FLOAT_EQ(s.wr, one.wr + KEY_SIG_STEP * static_cast<float>(signs - 1)) << signs;
  }
  SYMBOL& spacer = lone(INVISIBLE);
  spacer.u = 9;
  measure_lone();
  EXPECT_FLOAT_EQ(spacer.wl, 4.5f);
  EXPECT_FLOAT_EQ(spacer.wr, 4.5f);
}

TEST_F(Widths, UnknownTypeIsReported) {
  SYMBOL& s = lone(ACHORD);
  s.wl = s.wr = 5;
  testing::internal::CaptureStderr();
  measure_lone();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), ">>> cannot set width for sym type 8\n");
  EXPECT_EQ(s.wl, 0);
  EXPECT_EQ(s.wr, 0);
}

}  // namespace
