// The drawing pass over a staff line: the dispatch by symbol type, clefs, the voice key that
// key changes and clefs update, chord symbols and annotations, bar numbers and endings only for
// the voice that carries them, the lowest point reached, and the lyrics under the staff.
#include "draw/pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "draw/bars.h"
#include "draw_fixture.h"
#include "written.h"
#include "output/fonts.h"

namespace {

class PassTest : public DrawTest {
 protected:
  /// Runs the pass over the line; returns what it wrote, *bpos the lowest point.
  std::string pass(float bspace = 10, float* bpos = nullptr) {
    clear_buffer();
    float b = 0;
    drawSyms(nullptr, bspace, &b);
    if (bpos) *bpos = b;
    return buffer_text();
  }

  std::string font(const FONTSPEC& f) {
    std::string s;
    set_font_str(s, f);
    return s;
  }

  /// An empty line: no symbol keeps anything of an earlier one.
  void fresh_line() {
    for (SYMBOL& s : sym)
      if (s.ksig || s.ann) zeroSym(&s, "test");
    std::fill(sym.begin(), sym.end(), SYMBOL{});
    nsym = 0;
  }

  /// The note at x with syllable text on lyric line j.
  void sing(double x, const char* text, int j = 0) {
    SYMBOL& s = note(x, {20});
    s.wordp[j] = text;
  }
};

}  // namespace

TEST_F(PassTest, EverySymbolTypeInLineOrder) {
  SYMBOL& c = add(CLEF, 5);
  c.u = TREBLE;
  SYMBOL& k = add(KEYSIG, 20);
  k.u = 1;
  k.v = 0;
  k.w = 100;
  SYMBOL& t = add(TIMESIG, 30);
  t.ach = "3";
  t.v = 4;
  note(50, {20});
  rest(70);
  bar(90);
  add(INVISIBLE, 100);
  EXPECT_EQ(pass(), "5.0 tclef\n30.0 (3) (4) tsig\n50.0 6 hd 20.0 su\n70.00 12 r4\n90.0 bar\n\n\n" +
                        font(cfmt.achordfont) + "\n");

  nsym = 0;
  add(42, 10);
  testing::internal::CaptureStderr();
  pass();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), ">>> cannot draw symbol type 42\n");
}

TEST_F(PassTest, ClefsInNormalAndSmallForm) {
  struct Case {
    int code;
    const char* normal;
    const char* small;
  };
  const Case cases[] = {
      {TREBLE, "tclef", "stclef"},      {TREBLE_M8, "td8clef", "std8clef"},
      {TENOR, "td8clef", "std8clef"},   {TREBLE_P8, "tu8clef", "stu8clef"},
      {ALTO, "cclef", "scclef"},        {ALTO_M8, "cd8clef", "scd8clef"},
      {ALTO_P8, "cu8clef", "scu8clef"}, {BASS, "bclef", "sbclef"},
      {BASS_M8, "bd8clef", "sbd8clef"}, {BASS_P8, "bu8clef", "sbu8clef"},
      {NOCLEF, "nclef", "nclef"},       {NOCLEF_M8, "nclef", "nclef"},
      {NOCLEF_P8, "nclef", "nclef"},    {77, "tclef", "stclef"},
  };
  voice[0].do_ach = 0;
  ivc0 = 1;  // bar numbers are another voice's
  for (const Case& c : cases) {
    for (int small = 0; small <= 1; small++) {
      nsym = 0;
      SYMBOL& s = add(CLEF, 12);
      s.u = c.code;
      s.v = small;
      EXPECT_EQ(pass(), std::string("12.0 ") + (small ? c.small : c.normal) + "\n") << c.code;
      EXPECT_EQ(key.data.clef, c.code) << "the voice's key takes the clef";
    }
  }
}

TEST_F(PassTest, KeyChangeBecomesTheVoiceKeyWithItsSign) {
  voice[0].do_ach = 0;
  ivc0 = 1;
  SYMBOL& k = add(KEYSIG, 20);
  k.v = -1;
  k.ksig = newKsig("test");
  parseKey("Eb", k.ksig, 1);
  k.ksig->data.clef = TREBLE;
  k.acc1 = 3;
  EXPECT_EQ(pass(), "20.0 12 ft0 26.0 21 ft0 32.0 9 ft0 ");
  EXPECT_EQ(key.data.sf, -3);
  EXPECT_EQ(key.data.accs, 3);

  // a later signature without its own key is placed with the voice key's clef
  nsym = 0;
  SYMBOL& clef = add(CLEF, 5);
  clef.u = BASS;
  clef.v = 1;
  SYMBOL& opening = add(KEYSIG, 20);
  opening.v = 3;
  EXPECT_EQ(pass(), "5.0 sbclef\n20.0 6 ft0 26.0 15 ft0 32.0 3 ft0 ");
  EXPECT_EQ(key.data.sf, -3);
}

TEST_F(PassTest, ChordSymbolsAndAnnotationsAboveTheStaff) {
  const std::string f = font(cfmt.achordfont);
  SYMBOL& wide = note(50, {20});
  wide.ach = "Wm";  // 21.3 points wide in Helvetica 12: starts 4 left of the note
  SYMBOL& narrow = note(100, {20});
  narrow.ach = "i";  // 2.7 points wide: starts 1.1 left
  narrow.ys = 40;    // a stem reaching 40: the chord symbol goes to 44, and the line's others
  SYMBOL& r = rest(150);
  r.ach = "C(b5)";
  annotate(r, "x");  // on the line of the chord symbols: one line higher
  SYMBOL& below = rest(200);
  annotate(below, "y", ANN_BELOW, -20);
  const std::string ps = pass();
  EXPECT_NE(ps.find(f + "46.0 44.0 (Wm) ach 98.9 44.0 (i) ach 146.0 44.0 (C\\(b5\\)) ach "
                        "147.6 56.0 (x) ann 197.6 38.0 (y) ann \n"),
            std::string::npos)
      << ps;
  EXPECT_FLOAT_EQ(wide.achy, 38.01f);
  EXPECT_FLOAT_EQ(below.ann->y, 38.0f);  // a rest's annotation stands at 38 whatever its placement

  // a voice that does not show them still has their heights
  voice[0].do_ach = 0;
  narrow.achy = 0;
  EXPECT_EQ(pass().find(" ach "), std::string::npos);
  EXPECT_FLOAT_EQ(narrow.achy, 44.0f);
}

// A chord symbol over a decorated note keeps about 2 points over the ink of the marks, as
// Ghostscript measures the note drawn without its chord symbol.
TEST_F(PassTest, ChordSymbolsStandClearOfTheMarksUnderThem) {
  const struct {
    const char* what;
    std::vector<int> codes;
  } cases[] = {
      {"trill", {D_TRILL}},       {"up-bow", {D_UPBOW}},     {"down-bow", {D_DOWNBOW}},
      {"fermata", {D_HOLD}},      {"marcato", {D_HAT}},      {"accent", {D_ATT}},
      {"roll", {D_ROLL}},         {"emphasis", {D_EMBAR}},   {"gracing", {D_GRACE}},
      {"staccato", {D_STACC}},    {"accent and trill", {D_ATT, D_TRILL}},
  };
  std::string doc = prologue();
  std::vector<double> baselines;
  std::vector<std::string> whats;
  for (const auto& c : cases) {
    for (const int pitch : {20, 32}) {  // G on the second line, stem up; e' on a ledger line
      fresh_line();
      clear_reach();
      SYMBOL& s = note(50, {pitch});
      s.ach = "Gm";
      s.dc.n = static_cast<int>(c.codes.size());
      std::copy(c.codes.begin(), c.codes.end(), s.dc.t.begin());
      std::string ps = pass();
      std::smatch m;
      ASSERT_TRUE(std::regex_search(ps, m, std::regex("[-0-9.]+ ([-0-9.]+) \\(Gm\\) ach ")));
      baselines.push_back(std::stod(m[1]));
      whats.push_back(strfmt("%s on pitch %d: %s", c.what, pitch, ps.c_str()));
      ps.replace(static_cast<size_t>(m.position()), static_cast<size_t>(m.length()), "");
      doc += "gsave 100 100 T " + ps + "\ngrestore showpage\n";
    }
  }
  ScratchDir dir;
  write_file(dir.file("marks.ps"), doc);
  const std::vector<std::vector<double>> boxes = gs_bbox(dir.file("marks.ps"));
  ASSERT_EQ(boxes.size(), baselines.size());
  for (size_t k = 0; k < boxes.size(); k++)
    EXPECT_GE(baselines[k] - (boxes[k][3] - 100), 2) << whats[k];
}

TEST_F(PassTest, DecorationTopIsStoredForTheSlurs) {
  SYMBOL& s = note(50, {20});
  s.dc.n = 1;
  s.dc.t[0] = D_STACC;
  pass();
  EXPECT_FLOAT_EQ(s.dc.top, -3.0f);
}

TEST_F(PassTest, BarNumbersAndEndingsOnlyForTheCarryingVoice) {
  cfmt.barnums = 1;
  voice[0].do_ach = 0;
  SYMBOL& b = bar(10);
  b.v = 1;
  b.t = 3;
  note(20, {20});
  bar(60, BAR_RREP);
  EXPECT_NE(pass().find(" 10.0 32.0 M (3) cshow \n10.0 57.0 (1) end1\n"), std::string::npos);

  ivc0 = 1;  // another voice carries them: its endings and numbers are not drawn here
  const std::string ps = pass();
  EXPECT_EQ(ps.find("cshow"), std::string::npos);
  EXPECT_EQ(ps.find("end1"), std::string::npos);
  EXPECT_EQ(num_ending, 0);
}

TEST_F(PassTest, LowestPointReached) {
  voice[0].do_ach = 0;
  note(20, {20});
  float bpos = 0;
  pass(10, &bpos);
  EXPECT_FLOAT_EQ(bpos, -10);  // the reserved space below the staff
  note(40, {14});             // a head at -12 reaches 5 lower
  pass(10, &bpos);
  EXPECT_FLOAT_EQ(bpos, -17);
}

// Everything drawn under the staff counts, not only the heads; with no space reserved the
// lowest point is that of the ink.
TEST_F(PassTest, LowestPointCoversAllThatIsDrawnBelowTheStaff) {
  struct Case {
    const char* what;
    std::function<void()> line;
    float lowest;
  };
  const Case cases[] = {
      {"heads in the staff: the bottom line", [this] { note(20, {20}); }, 0},
      {"a stem down to -5", [this] { note(20, {23}); }, -5},
      {"a staccato under a head on the bottom line",
       [this] { note(20, {18}).dc = DECO{1, 0, {D_STACC}}; }, -6 - 1.5f},
      {"a roll under a note with its stem up",
       [this] { note(20, {20}).dc = DECO{1, 0, {D_ROLL}}; }, -2 - 5.5f},
      {"a grace note far below", [this] {
         SYMBOL& s = note(40, {20});
         s.gr.n = 1;
         s.gr.p[0] = 11;  // at -21
       }, -21 - 2.3f},
      {"an annotation below", [this] { annotate(note(20, {20}), "p", ANN_BELOW); },
       -12.01f - 0.22f * 12},
      {"a verse, with its descenders", [this] { sing(20, "gap"); },
       -23 - 0.22f * 13},
  };
  for (const Case& c : cases) {
    fresh_line();
    c.line();
    float bpos = 0;
    pass(0, &bpos);
    EXPECT_NEAR(bpos, c.lowest, 1e-4) << c.what;
  }

  // a beam under the staff and the tuplet number under it
  fresh_line();
  for (int k = 0; k < 3; k++) {
    SYMBOL& s = note(100 + 20 * k, {24 - k}, HEAD_FILLED, 1, -1);
    s.word_st = k == 0;
    s.word_end = k == 2;
  }
  sym[0].p_plet = sym[0].r_plet = 3;
  float bpos = 0;
  const std::string ps = pass(0, &bpos);
  const size_t number = ps.find(" (3) bnum");
  ASSERT_NE(number, std::string::npos) << ps;
  const size_t y = ps.rfind(' ', number - 1);
  EXPECT_FLOAT_EQ(bpos, std::stof(ps.substr(y + 1, number - y - 1))) << ps;
  EXPECT_LT(bpos, -12);  // 12 under the beam, which hangs under the staff

  // a slur under low notes reaches lower than their heads
  fresh_line();
  note(20, {16}).slur_st = 1;
  note(60, {16});
  note(100, {16}).slur_end = 1;
  pass(0, &bpos);
  EXPECT_LT(bpos, -6 - 5 - 2);
}

TEST_F(PassTest, TextsStandClearOfTheInkUnderThem) {
  // a chord symbol that runs over a high note next to its own goes over that note, as over
  // its own (8 over the head); one on a note alone stands on the same line
  note(50, {20}).ach = "Gmaj7";
  note(62, {30});  // at 36
  note(150, {20}).ach = "C";
  // an annotation under the staff goes under the notes over it; one over the staff goes over
  // them, placed above or shown where a chord symbol stands for want of a placement, over its
  // own note and over a high neighbour under its text alike
  annotate(note(200, {18}), "cresc.", ANN_BELOW);  // E on the bottom line
  annotate(note(250, {14}), "dim.", ANN_BELOW);    // A two lines under it
  annotate(note(300, {30}), "x", ANN_DEFAULT);
  annotate(note(400, {20}), "crescendo", ANN_DEFAULT);
  note(412, {30});
  annotate(note(500, {20}), "poco", ANN_RIGHT);
  note(510, {30});
  const std::string ps = pass();
  EXPECT_NE(ps.find("46.0 44.0 (Gmaj7) ach "), std::string::npos) << ps;
  EXPECT_NE(ps.find(" 44.0 (C) ach "), std::string::npos) << ps;
  const float cap = 0.72f * cfmt.achordfont.size;
  EXPECT_NE(ps.find(strfmt(" %.1f (cresc.) ann ", -5 - 1 - cap)), std::string::npos) << ps;
  EXPECT_NE(ps.find(strfmt(" %.1f (dim.) ann ", -12 - 5 - 1 - cap)), std::string::npos) << ps;
  EXPECT_NE(ps.find(" 44.0 (x) ann "), std::string::npos) << ps;
  EXPECT_NE(ps.find(" 44.0 (crescendo) ann "), std::string::npos) << ps;
  EXPECT_NE(ps.find(" 44.0 (poco) ann "), std::string::npos) << ps;
}

TEST_F(PassTest, FullBufferStopsTheProgram) {
  note(20, {20});
  nbuf = BUFFSZ - 99;
  float bpos = 0;
  EXPECT_EXIT(drawSyms(nullptr, 10, &bpos), ::testing::ExitedWithCode(1),
              "\\+\\+\\+ PS output exceeds reserved space per staff -- increase BUFFSZ1");
  nbuf = 0;
}

// Lyrics: the vocal font is Times-Courier 13 (widths times 13 x 1.05), baseline 23 below the
// staff; each syllable is centred at 0.4 of its width.
TEST_F(PassTest, LyricsWithHyphensExtendersAndVerseNumbers) {
  const std::string vf = font(cfmt.vocalfont);
  struct Case {
    const char* what;
    std::vector<std::pair<double, const char*>> syllables;
    const char* expected;
  };
  const Case cases[] = {
      {"a hyphen centred between two syllables",
       {{20, "syl^"}, {60, "ble"}},
       "(syl) 13.6 -23.0 wd 38.7 -23.0 whf (ble) 53.3 -23.0 wd \n"},
      {"a hyphen still pending at the end of the line", {{20, "end^"}},
       "(end) 12.1 -23.0 wd 36.8 -23.0 whf \n"},
      {"a verse number stands three digits left", {{30.2, "1."}}, "(1.) 9.7 -23.0 wd \n"},
      {"an extender line after a held word",
       {{20, "la"}, {60, "_"}, {80, "_"}},
       "(la) 16.1 -23.0 wd 28.9 61.0 -23.0 wln 28.9 81.0 -23.0 wln \n"},
      {"a lone hyphen", {{40, "^"}}, "40.0 -23.0 whf \n"},
      {"a blank syllable writes nothing", {{40, " "}}, "\n"},
      {"an extender under the first note has nothing to extend", {{20, "_"}}, "\n"},
      {"an extender that would run backwards", {{20, "longword"}, {22, "_"}},
       "(longword) -0.9 -23.0 wd \n"},
      {"parentheses stay inside the string", {{40, "(ah)"}}, "(\\(ah\\)) 31.2 -23.0 wd \n"},
  };
  voice[0].do_ach = 0;
  for (const Case& c : cases) {
    nsym = 0;
    for (const auto& [x, text] : c.syllables) sing(x, text);
    const std::string ps = pass();
    EXPECT_EQ(ps.substr(ps.find(vf) + vf.size()), c.expected) << c.what;
  }
}

TEST_F(PassTest, VersesStackBelowTheStaffAndTheLowestNote) {
  voice[0].do_ach = 0;
  sing(20, "one", 0);
  sym[0].wordp[1] = "two";
  float bpos = 0;
  const std::string ps = pass(5, &bpos);
  EXPECT_NE(ps.find(" -23.0 wd \n"), std::string::npos);
  EXPECT_NE(ps.find(" -37.3 wd \n"), std::string::npos);
  EXPECT_FLOAT_EQ(bpos, -37.3f - 5);  // the last baseline, less the reserved space

  // a note below the staff lowers the first baseline to a font size below it
  nsym = 0;
  SYMBOL& low = note(20, {11});  // head at -21: its lowest point at -26
  low.wordp[0] = "low";
  EXPECT_NE(pass().find(" -39.0 wd \n"), std::string::npos);
}

TEST_F(PassTest, GhostscriptDrawsALineOfEverything) {
  const std::string path = open_scratch_output();
  a2b("0 -200 T 0.80 setlinewidth 400.00 staff\n");
  SYMBOL& c = add(CLEF, 8);
  c.u = TREBLE;
  SYMBOL& k = add(KEYSIG, 22);
  k.v = -1;
  k.ksig = newKsig("test");
  parseKey("Bb", k.ksig, 1);
  k.ksig->data.clef = TREBLE;
  k.acc1 = 2;
  SYMBOL& t = add(TIMESIG, 40);
  t.ach = "2+3";
  t.v = 8;
  SYMBOL& b0 = bar(50, BAR_LREP);
  b0.v = 1;
  b0.t = 1;
  b0.ach = " A";
  SYMBOL& n1 = note(70, {23, 22}, HEAD_FILLED, 1);
  n1.shhd[0] = 6.8f;
  n1.accs[1] = A_FT;
  n1.dots = 1;
  n1.dc.n = 3;
  n1.dc.t = {D_STACC, D_HOLD, D_TRILL};
  n1.ach = "Gm(7)";
  n1.wordp[0] = "sing^";
  n1.gr.n = 3;
  n1.gr.p = {24, 23, 21};
  n1.gr.a = {A_SH, 0, A_DFT};
  SYMBOL& n2 = note(110, {30}, HEAD_WHOLE);
  n2.wordp[0] = "ing";
  annotate(n2, "rit.", ANN_BELOW);
  rest(150, HEAD_FILLED, 3, 1);
  bar(170, BAR_RREP);
  SYMBOL& s = add(CLEF, 180);
  s.u = BASS;
  s.v = 1;
  note(200, {14}, HEAD_FILLED, 4).wordp[0] = "_";
  bar(220, BAR_DREP).v = 2;
  note(240, {16}, HEAD_OPEN).dc = DECO{2, 0, {D_ROLL, D_UPBOW}};
  bar(380, BAR_THIN_THICK);
  float bpos = 0;
  drawSyms(nullptr, 10, &bpos);
  write_buffer(fout);
  close_output_file();
  expect_gs_ok(path);
}
