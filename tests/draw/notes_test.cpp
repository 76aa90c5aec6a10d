// Notes, rests and grace notes as PostScript: heads, stems, flags, dots, ledger lines,
// accidentals, decorations, rests of every length and grace groups.
#include "draw/notes.h"

#include <gtest/gtest.h>

#include <string>

#include "draw_fixture.h"

namespace {

class NoteTest : public DrawTest {
 protected:
  /// What draw_note writes for s at its x, with flags, and room w = 6 + 6 at distance 20.
  std::string drawn(const SYMBOL& s, int fl = 1, double* achy = nullptr) {
    clear_buffer();
    double a = 0, n = 0;
    draw_note(s.x, 12, 20, s, fl, &a, &n);
    if (achy) *achy = a;
    return buffer_text();
  }
};

}  // namespace

TEST_F(NoteTest, HeadsStemsAndFlags) {
  struct Case {
    const char* what;
    int pitch, head, flags;
    const char* expected;
  };
  const Case cases[] = {
      {"quarter G, stem up", 20, HEAD_FILLED, 0, "10.0 6 hd 20.0 su\n"},
      {"eighth G with its flag", 20, HEAD_FILLED, 1, "10.0 6 hd 20.0 su 20.0 f1u\n"},
      {"sixteenth c, stem down", 23, HEAD_FILLED, 2, "10.0 15 hd 20.0 sd 20.0 f2d\n"},
      {"half c, open head", 23, HEAD_OPEN, 0, "10.0 15 Hd 20.0 sd\n"},
      {"whole note, no stem", 23, HEAD_WHOLE, 0, "10.0 15 HD\n"},
      {"unknown head code: a filled head", 20, 7, 0, "10.0 6 hd 20.0 su\n"},
  };
  for (const Case& c : cases) {
    nsym = 0;
    const SYMBOL& s = note(10, {c.pitch}, c.head, c.flags);
    EXPECT_EQ(drawn(s), c.expected) << c.what;
  }
  // Inside a beam group the flags are left to the beam.
  nsym = 0;
  EXPECT_EQ(drawn(note(10, {20}, HEAD_FILLED, 1), 0), "10.0 6 hd 20.0 su\n");
}

TEST_F(NoteTest, ChordHasOneStemAndAUnisonASecondOne) {
  SYMBOL& chord = note(10, {23, 20, 16});  // c G C, stem up from the lowest head
  EXPECT_EQ(drawn(chord), "10.0 15 hd 10.0 6 hd 10.0 -6 hd 37.0 su -6 hl\n");

  nsym = 0;
  SYMBOL& unison = note(10, {20, 20}, HEAD_FILLED, 1);
  const std::string ps = drawn(unison, 0);
  EXPECT_EQ(ps, "10.0 6 hd 16.0 su 10.0 6 hd 20.00 sd 20.0 f1d\n");
  EXPECT_EQ(count_of(ps, " su"), 1) << "the main stem is written once";
}

TEST_F(NoteTest, LedgerLinesOnlyBetweenStaffAndHead) {
  struct Case {
    const char* what;
    int pitch, head;
    const char* expected;
  };
  const Case cases[] = {
      {"whole A, two lines below: the one at the head is wide", 14, HEAD_WHOLE,
       "10.0 -12 HD -6 hl -12 hl1\n"},
      {"quarter B, in the space below the first ledger line", 15, HEAD_FILLED,
       "10.0 -9 hd 20.0 su -6 hl\n"},
      {"quarter D just below the staff: none", 17, HEAD_FILLED, "10.0 -3 hd 20.0 su\n"},
      {"quarter g just above the staff: none", 27, HEAD_FILLED, "10.0 27 hd 20.0 sd\n"},
      {"quarter two lines above", 30, HEAD_FILLED, "10.0 36 hd 20.0 sd 30 hl 36 hl\n"},
      {"whole a above", 28, HEAD_WHOLE, "10.0 30 HD 30 hl1\n"},
  };
  for (const Case& c : cases) {
    nsym = 0;
    EXPECT_EQ(drawn(note(10, {c.pitch}, c.head)), c.expected) << c.what;
  }
}

TEST_F(NoteTest, DisplacedHeadOutsideTheStaffGetsItsOwnLedgerLine) {
  SYMBOL& s = note(10, {29, 28});  // b a above the staff, stem down, a second
  s.shhd[1] = -6.8f;
  EXPECT_EQ(drawn(s), "10.0 33 hd 19.0 sd 3.2 30 hd 30 hl 30 hl\n");
}

TEST_F(NoteTest, DotsGoIntoSpaces) {
  struct Case {
    const char* what;
    int pitch, head, flags, dots, stem;
    const char* dots_written;
  };
  const Case cases[] = {
      {"dotted quarter on a line: in the space above", 20, HEAD_FILLED, 0, 1, 1, " 8.0 3.0 dt"},
      {"dotted quarter in a space", 21, HEAD_FILLED, 0, 1, 1, " 8.0 0.0 dt"},
      {"lone dotted eighth on a line, stem up: clear of the flag", 20, HEAD_FILLED, 1, 1, 1,
       " 13.0 3.0 dt"},
      {"lone dotted eighth on a line, stem down", 24, HEAD_FILLED, 1, 1, -1, " 8.0 3.0 dt"},
      {"double-dotted half", 21, HEAD_OPEN, 0, 2, 1, " 9.0 0.0 dt 12.5 0.0 dt"},
      {"dotted whole on a line", 22, HEAD_WHOLE, 0, 1, 0, " 10.0 3.0 dt"},
  };
  for (const Case& c : cases) {
    nsym = 0;
    SYMBOL& s = note(10, {c.pitch}, c.head, c.flags, c.stem);
    s.dots = c.dots;
    EXPECT_NE(drawn(s).find(c.dots_written), std::string::npos) << c.what << ": " << drawn(s);
  }
}

TEST_F(NoteTest, AccidentalMovesLeftOnlyWithRoomToSpare) {
  SYMBOL& s = note(100, {19});
  s.accs[0] = A_SH;
  s.wl = 11;
  clear_buffer();
  drawBasicNote(s.x, 17, 20, s, 0);  // no spare room: the layout's offset
  EXPECT_EQ(buffer_text(), "100.0 3 hd 8.0 sh");
  clear_buffer();
  drawBasicNote(s.x, 17, 100, s, 0);  // much room: at most a fifth further
  EXPECT_EQ(buffer_text(), "100.0 3 hd 9.6 sh");

  const int accs[] = {A_NT, A_FT, A_DSH, A_DFT};
  const char* procs[] = {" 8.0 nt", " 8.0 ft", " 8.0 dsh", " 8.0 dft"};
  for (int k = 0; k < 4; k++) {
    s.accs[0] = accs[k];
    clear_buffer();
    drawBasicNote(s.x, 17, 20, s, 0);
    EXPECT_NE(buffer_text().find(procs[k]), std::string::npos) << buffer_text();
  }
}

TEST_F(NoteTest, DecorationsAndTheirHeights) {
  struct Case {
    const char* what;
    int pitch, stem, deco;
    const char* written;
    double top;  // height reached after all marks
  };
  // G (y 6, stem up: stem end 26) and c (y 15, stem down, ymx 15)
  const Case cases[] = {
      {"staccato below an up-stem head, off the line", 20, 1, D_STACC, " -3 stc", -3},
      {"staccato above a down-stem head", 23, -1, D_STACC, " 21 stc", 21},
      {"slide", 20, 1, D_SLIDE, " 6.0 5.0 sld", -1000},
      {"emphasis bar at the stem end", 20, 1, D_EMBAR, " 30.00 emb", 32},
      {"gracing mark", 23, -1, D_GRACE, " 30.00 grm", 32},
      {"marcato", 20, 1, D_HAT, " 31.00 hat", 33},
      {"accent", 23, -1, D_ATT, " 30.00 att", 32},
      {"roll of an up-stem note goes below the staff", 20, 1, D_ROLL, " -2.00 cpd", -1000},
      {"roll above a down-stem note", 23, -1, D_ROLL, " 26.00 cpu", 34},
      {"fermata", 20, 1, D_HOLD, " 30.0 hld", 42},
      {"trill", 23, -1, D_TRILL, " 30.0 trl", 38},
      {"up bow", 20, 1, D_UPBOW, " 30.0 upb", 40},
      {"down bow", 23, -1, D_DOWNBOW, " 23.0 dnb", 33},
  };
  for (const Case& c : cases) {
    nsym = 0;
    SYMBOL& s = note(10, {c.pitch}, HEAD_FILLED, 0, c.stem);
    s.dc.n = 1;
    s.dc.t[0] = c.deco;
    clear_buffer();
    double top = 0;
    draw_decos(s.x, s, &top);
    EXPECT_EQ(buffer_text(), c.written) << c.what;
    EXPECT_DOUBLE_EQ(top, c.top) << c.what;
  }
}

TEST_F(NoteTest, DecorationsStackInReverseOrder) {
  SYMBOL& s = note(10, {20});  // stem end at 26
  s.dc.n = 2;
  s.dc.t[0] = D_TRILL;
  s.dc.t[1] = D_HOLD;
  clear_buffer();
  double top = 0;
  draw_decos(s.x, s, &top);
  // the fermata first at 30, then the trill above its 12 points
  EXPECT_EQ(buffer_text(), " 30.0 hld 43.0 trl");
  EXPECT_DOUBLE_EQ(top, 51);
}

TEST_F(NoteTest, ChordSymbolClearsStemAndMarks) {
  double achy = 0;
  SYMBOL& s = note(10, {20});
  drawn(s, 1, &achy);
  EXPECT_DOUBLE_EQ(achy, 38.01);
  s.ys = 40;  // a stem reaching 40
  drawn(s, 1, &achy);
  EXPECT_DOUBLE_EQ(achy, 44);
  s.dc.n = 1;
  s.dc.t[0] = D_HOLD;  // fermata at 44 reaches 56
  drawn(s, 1, &achy);
  EXPECT_DOUBLE_EQ(achy, 56);
}

TEST_F(NoteTest, AnnotationHeightsByPlacement) {
  struct Case {
    int placement;
    float given;
    double height;
  };
  // a note whose stem reaches 40: an annotation over the staff, placed above or shown where a
  // chord symbol stands for want of a placement, is raised over it; one below the staff, or
  // given a height under its middle line, is not
  const Case cases[] = {{ANN_DEFAULT, 0, 44},   {ANN_ABOVE, 0, 44},    {ANN_BELOW, 0, -12.01},
                        {ANN_BELOW, -20, -20},  {ANN_ABOVE, 50, 50},   {ANN_RIGHT, 0, 44},
                        {ANN_LEFT, 0, 44},      {ANN_NEXT, 0, 44},     {ANN_DEFAULT, 30, 44},
                        {ANN_DEFAULT, 10, 10},  {ANN_DEFAULT, 60, 60}};
  for (const Case& c : cases) {
    nsym = 0;
    SYMBOL& s = note(10, {20});
    s.ys = 40;
    annotate(s, "x", c.placement, c.given);
    double achy = 0, anny = 0;
    draw_note(s.x, 12, 20, s, 1, &achy, &anny);
    EXPECT_DOUBLE_EQ(anny, c.height) << c.placement;
    zeroSym(&s, "test");
  }
  // beside a chord symbol an annotation goes one line of the chord-symbol font higher
  nsym = 0;
  SYMBOL& s = note(10, {20});
  s.ach = "G";
  annotate(s, "x");
  double achy = 0, anny = 0;
  draw_note(s.x, 12, 20, s, 1, &achy, &anny);
  EXPECT_DOUBLE_EQ(achy, 38.01);
  EXPECT_DOUBLE_EQ(anny, 50.01);
}

TEST_F(NoteTest, RestsOfEveryLength) {
  struct Case {
    int head, flags, dots;
    const char* expected;
  };
  const Case cases[] = {
      {HEAD_WHOLE, 0, 0, "20.00 12 r1\n"},
      {HEAD_OPEN, 0, 0, "20.00 12 r2\n"},
      {HEAD_FILLED, 0, 0, "20.00 12 r4\n"},
      {HEAD_FILLED, 1, 0, "20.00 12 r8\n"},
      {HEAD_FILLED, 2, 0, "20.00 12 r16\n"},
      {HEAD_FILLED, 3, 0, "20.00 12 r32\n"},
      {HEAD_FILLED, 4, 0, "20.00 12 r64\n"},
      {HEAD_WHOLE, 0, 1, "20.00 12 r1 8.0 -3.0 dt\n"},
      {HEAD_OPEN, 0, 1, "20.00 12 r2 8.0 3.0 dt\n"},
      {HEAD_FILLED, 0, 2, "20.00 12 r4 6.5 3.0 dt 10.0 3.0 dt\n"},
  };
  for (const Case& c : cases) {
    nsym = 0;
    const SYMBOL& r = rest(20, c.head, c.flags, c.dots);
    clear_buffer();
    double achy = 0, anny = 0;
    drawRest(r.x, r.y, r, &achy, &anny);
    EXPECT_EQ(buffer_text(), c.expected);
    EXPECT_EQ(achy, 38.0);
    EXPECT_EQ(anny, 38.0);
  }
  // under a beam the rest moves while its dots keep the spacing of its own height
  nsym = 0;
  SYMBOL& r = rest(20, HEAD_FILLED, 1, 1);
  clear_buffer();
  double achy = 0, anny = 0;
  drawRest(r.x, 17, r, &achy, &anny);
  EXPECT_EQ(buffer_text(), "20.00 17 r8 6.5 3.0 dt\n");
  r.invis = 1;
  clear_buffer();
  drawRest(r.x, 12, r, &achy, &anny);
  EXPECT_EQ(buffer_text(), "");
}

TEST_F(NoteTest, GraceNotes) {
  // one grace note: a flag and a slash, stem 10; its top is the stem's end
  SYMBOL& s = note(50, {20});
  s.gr.n = 1;
  s.gr.p[0] = 22;  // B, above the note
  clear_buffer();
  EXPECT_DOUBLE_EQ(drawGraceNotes(s.x, 12, 12, s), 22);
  EXPECT_EQ(buffer_text(), "41.0 12.0 10.0 gn1 ");

  // a group: stems reach one fitted beam, accidentals before the heads, a ledger line below
  s.gr.n = 2;
  s.gr.p[0] = 15;  // B, below the staff
  s.gr.a[0] = A_SH;
  s.gr.p[1] = 17;  // D
  clear_buffer();
  drawGraceNotes(s.x, 12, 12, s);
  EXPECT_EQ(buffer_text(),
            "33.0 -9.0 12.5 gnt 28.5 -9.0 gsh0 33.0 -6 ghl 40.0 -3.0 10.0 gnt "
            "35.0 3.5 42.0 7.0 gbm2 ");

  // the top of a group is its beam's end
  EXPECT_DOUBLE_EQ(drawGraceNotes(s.x, 12, 12, s), 7);
  s.gr.n = 0;
  EXPECT_EQ(drawGraceNotes(s.x, 12, 12, s), NO_GRACES);
  s.gr.n = 2;

  // the slur to the note, from the lowest grace note
  slurgraces = 1;
  clear_buffer();
  drawGraceNotes(s.x, 12, 12, s);
  EXPECT_NE(buffer_text().find(" 37.8 -15.4 46.2 -13.6 49.0 -10.0 35.0 -13.0 gsl\n"),
            std::string::npos)
      << buffer_text();
}

TEST_F(NoteTest, GraceNotesGetEveryLedgerLineOutToThem) {
  struct Case {
    const char* what;
    int pitch;
    const char* lines;
  };
  // a grace note alone before G, at x 48 below the note and 51 above it
  const Case cases[] = {
      {"B below: one", 15, "48.0 -9.0 10.0 gn1 48.0 -6 ghl "},
      {"G on the second line below", 13, "48.0 -15.0 10.0 gn1 48.0 -6 ghl 48.0 -12 ghl "},
      {"F below it", 12, "48.0 -18.0 10.0 gn1 48.0 -6 ghl 48.0 -12 ghl 48.0 -18 ghl "},
      {"C far below", 9, "48.0 -27.0 10.0 gn1 48.0 -6 ghl 48.0 -12 ghl 48.0 -18 ghl 48.0 -24 ghl "},
      {"a above: one", 28, "51.0 30.0 10.0 gn1 51.0 30 ghl "},
      {"d in the space over the second line", 31, "51.0 39.0 10.0 gn1 51.0 30 ghl 51.0 36 ghl "},
      {"g in the staff: none", 27, "51.0 27.0 10.0 gn1 "},
  };
  for (const Case& c : cases) {
    nsym = 0;
    SYMBOL& s = note(60, {20});
    s.gr.n = 1;
    s.gr.p[0] = c.pitch;
    clear_buffer();
    drawGraceNotes(s.x, 12, 12, s);
    EXPECT_EQ(buffer_text(), c.lines) << c.what;
  }
}

TEST_F(NoteTest, ChordSymbolClearsTheGraceNotesOverTheNote) {
  // "{a}g": a grace note a line above the note, its stem reaching 40
  SYMBOL& s = note(60, {27});
  s.ach = "G";
  s.gr.n = 1;
  s.gr.p[0] = 28;
  double achy = 0;
  drawn(s, 1, &achy);
  EXPECT_DOUBLE_EQ(achy, 30 + 10 + 4);  // 4 over the grace note's stem, as over a stem
  annotate(s, "x", ANN_ABOVE);
  double anny = 0;
  draw_note(s.x, 12, 20, s, 1, &achy, &anny);
  EXPECT_DOUBLE_EQ(anny, 44 + cfmt.achordfont.size);  // over it and a line over the chord symbol
  // grace notes under the staff leave the chord symbol where it was
  s.gr.p[0] = 15;
  drawn(s, 1, &achy);
  EXPECT_DOUBLE_EQ(achy, 38.01);
}

TEST_F(NoteTest, LongGraceGroupKeepsTheLastTwenty) {
  SYMBOL& s = note(300, {20});
  s.gr.n = 25;
  for (int i = 0; i < 25; i++) s.gr.p[i] = i < 5 ? 30 : 22;  // the first five stand high
  clear_buffer();
  testing::internal::CaptureStderr();
  drawGraceNotes(s.x, 12, 12, s);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, ">>> 25 grace notes before one note, drawing the last 20\n");
  EXPECT_EQ(count_of(buffer_text(), " gnt "), 20);
  EXPECT_EQ(buffer_text().find(" 36.0 "), std::string::npos) << "the first five are dropped";
}
