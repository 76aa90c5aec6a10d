// Beams and slurs through the drawing pass: the notes after a group that closes on a rest keep
// their flags, and chord symbols stand over the number of a beamed tuplet and over slurs.
#include <gtest/gtest.h>

#include <string>

#include "draw/pass.h"
#include "draw_fixture.h"

namespace {

class CurvesPassTest : public DrawTest {
 protected:
  std::string draw() {
    float bpos = 0;
    drawSyms(nullptr, 0, &bpos);
    return buffer_text();
  }
};

// The number in "x y (n) bnum" and the height in "x y (text) ach", as written.
float height_before(const std::string& ps, const std::string& tail) {
  const size_t at = ps.find(tail);
  if (at == std::string::npos) return -1000;
  const size_t y = ps.rfind(' ', at - 1);
  return std::stof(ps.substr(y + 1, at - y - 1));
}

}  // namespace

TEST_F(CurvesPassTest, NotesAfterAGroupClosedByARestKeepTheirFlags) {
  // G A z closes its group on the rest at the line end: G and A are beamed, c keeps its flag.
  note(100, {20}, HEAD_FILLED, 1, 1).word_end = 0;
  note(120, {21}, HEAD_FILLED, 1, 1).word_end = 0;
  rest(140, HEAD_FILLED, 1).word_end = 1;
  note(160, {23}, HEAD_FILLED, 1, -1);
  const std::string ps = draw();
  EXPECT_EQ(count_of(ps, " bm\n"), 1) << ps;
  EXPECT_NE(ps.find("103.5 "), std::string::npos) << "the beam starts at G's stem";
  EXPECT_EQ(count_of(ps, " f1u"), 0) << "the beamed notes have no flags";
  EXPECT_EQ(count_of(ps, " f1d"), 1) << "the note after the group has its own flag";
}

TEST_F(CurvesPassTest, ChordSymbolsOfABeamedTupletStandOverItsNumber) {
  const std::string path = open_scratch_output();
  for (int k = 0; k < 3; k++) {
    SYMBOL& s = note(100 + 20 * k, {20 + k}, HEAD_FILLED, 1, 1);
    s.word_st = k == 0;
    s.word_end = k == 2;
  }
  sym[0].p_plet = sym[0].r_plet = 3;
  sym[2].ach = "D7";  // on the group's last note, whose chord symbol is stored as it is drawn
  const std::string ps = draw();
  const float number = height_before(ps, " (3) bnum");
  const float chord = height_before(ps, " (D7) ach");
  ASSERT_GT(number, 20) << ps;
  EXPECT_GE(chord, number + 10) << ps;
  write_buffer(fout);
  close_output_file();
  expect_gs_ok(path);
}

TEST_F(CurvesPassTest, ChordSymbolsStandOverASlurAboveTheNotes) {
  // A slur over high notes with stems down arches above them; the chord symbols are written
  // after it, and the one in its middle goes over the curve. The line's other symbols, the one
  // at the slur's end and one over a slur below the notes, stand on the same line.
  const std::string path = open_scratch_output();
  for (int k = 0; k < 4; k++) note(100 + 30 * k, {k == 1 || k == 2 ? 30 : 28}, HEAD_FILLED, 0, -1);
  sym[0].slur_st = sym[3].slur_end = 1;
  sym[1].ach = "Am";
  sym[3].ach = "E7";
  note(250, {18}, HEAD_FILLED, 0, 1).slur_st = 1;
  note(280, {19}, HEAD_FILLED, 0, 1).slur_end = 1;
  sym[5].ach = "C";
  const std::string ps = draw();
  const size_t sl = ps.find(" SL\n");
  ASSERT_NE(sl, std::string::npos) << ps;
  EXPECT_LT(sl, ps.find(" ach ")) << "slurs first";
  const float line = height_before(ps, " (Am) ach");
  EXPECT_GE(line, 45) << ps;
  EXPECT_FLOAT_EQ(height_before(ps, " (E7) ach"), line) << ps;
  EXPECT_FLOAT_EQ(height_before(ps, " (C) ach"), line) << ps;
  write_buffer(fout);

  // a line with only the slur below the notes leaves its symbol at the usual height
  sym.assign(60, SYMBOL{});
  nsym = 0;
  clear_buffer();
  note(250, {18}, HEAD_FILLED, 0, 1).slur_st = 1;
  note(280, {19}, HEAD_FILLED, 0, 1).slur_end = 1;
  sym[0].ach = "C";
  const std::string below = draw();
  EXPECT_FLOAT_EQ(height_before(below, " (C) ach"), 38) << below;
  write_buffer(fout);
  close_output_file();
  expect_gs_ok(path);
}
