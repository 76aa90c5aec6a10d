// The time grid shared by all voices, the symbols that open a staff line, and the copy of one
// voice's line into the line buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "layout_fixture.h"

namespace {

using Alignment = LayoutTest;

// The symbol types of the positions in order, with the voices that have a symbol there.
struct Slot {
  int type;
  std::vector<int> voices;
  bool operator==(const Slot&) const = default;
};

std::vector<Slot> slots() {
  std::vector<Slot> out;
  for (int k : positions()) {
    Slot s{xp[k].type, {}};
    for (int v = 0; v < nvoice; v++)
      if (xp[k].p[v] >= 0) s.voices.push_back(v);
    out.push_back(s);
  }
  return out;
}

TEST_F(Alignment, VoicesShareThePositionsOfTheirCommonTimes) {
  music("1", "A2 B2 | c4 |");
  music("2", "C2 D2 | E4 |");
  align();
  EXPECT_EQ(positions().size(), 5u);  // as many as one voice has symbols
  for (int k = 0; k < voice[1].nsym; k++) {
    EXPECT_EQ(symv[1][k].p, symv[0][k].p) << k;
    EXPECT_EQ(xp[symv[1][k].p].p[1], k);
  }
}

TEST_F(Alignment, NewPositionsKeepTimeOrder) {
  struct Case { const char* first; const char* second; std::vector<Slot> slots; };
  const Case cases[] = {
      // a note of the later voice at the time of a bar of the first stands before the bar
      {"A2 |", "A2 B2", {{NOTE, {0, 1}}, {NOTE, {1}}, {BAR, {0}}}},
      // ... and a bar of the later voice before a note of the first
      {"A2 B2", "A2 |", {{NOTE, {0, 1}}, {BAR, {1}}, {NOTE, {0}}}},
      // a note between two notes of the first voice gets a position between them
      {"A2 B2", "A B c2", {{NOTE, {0, 1}}, {NOTE, {1}}, {NOTE, {0, 1}}}},
      // a rest shares the position of a note
      {"A2 B2", "z2 c2", {{NOTE, {0, 1}}, {NOTE, {0, 1}}}},
  };
  for (const Case& c : cases) {
    SetUp();
    music("1", c.first);
    music("2", c.second);
    align();
    EXPECT_EQ(slots(), c.slots) << c.first << " / " << c.second;
  }
}

TEST_F(Alignment, OnlyDrawnVoicesJoinTheGrid) {
  music("1", "A2 B2");
  music("2", "A B c d");
  voice[1].select = 0;
  voice[1].nsym = 0;
  align();
  EXPECT_EQ(positions().size(), 2u);
}

TEST_F(Alignment, LineStartTakesInClefKeyAndMeter) {
  music("1", "[K:D clef=bass] [M:3/4] A2 B2 |");
  align();
  const int first = xp[0].next;
  const int start = contract_ksigs(first);
  EXPECT_EQ(xp[start].type, NOTE);
  EXPECT_EQ(voice[0].key->data.clef, BASS);
  EXPECT_EQ(voice[0].key->data.sf, 2);
  EXPECT_EQ(voice[0].meter.meter1, 3);
  EXPECT_EQ(voice[0].meter.insert, 1);
  for (int k = 0; k < 3; k++) EXPECT_EQ(S(k).type, INVISIBLE) << k;  // not drawn twice
  EXPECT_FLOAT_EQ(xp[start].shrink, 3 + xp[start].wl);
  EXPECT_FLOAT_EQ(xp[start].space, 9 + xp[start].wl);
  EXPECT_FLOAT_EQ(xp[start].stretch, 16 + xp[start].wl);

  float wid0 = 0;
  const int n = set_initsyms(0, &wid0);
  ASSERT_EQ(n, 3);
  const std::vector<SYMBOL>& st = sym_st[0];
  EXPECT_EQ(st[0].type, CLEF);
  EXPECT_EQ(st[0].u, BASS);
  EXPECT_EQ(st[1].type, KEYSIG);
  EXPECT_EQ(st[1].v, 2);  // the two sharps of D
  EXPECT_EQ(st[1].t, 1);
  EXPECT_EQ(st[2].type, TIMESIG);
  EXPECT_EQ(st[2].u, 3);
  EXPECT_EQ(voice[0].meter.insert, 0);  // shown once
  // x runs over the widths
  EXPECT_FLOAT_EQ(st[0].x, st[0].wl);
  EXPECT_FLOAT_EQ(st[1].x, st[0].x + st[0].wr + st[1].wl);
  EXPECT_FLOAT_EQ(st[2].x, st[1].x + st[1].wr + st[2].wl);
  EXPECT_FLOAT_EQ(wid0, st[2].x + st[2].wr);
  EXPECT_EQ(set_initsyms(0, &wid0), 2);  // the next line has no meter
}

// A line that opens with a bar right before a change of key and meter opens with the new
// signatures, the bar after them; the old signature is not shown.
TEST_F(Alignment, BarBeforeChangesAtTheLineStartFollowsTheNewSignatures) {
  music("1", "\"A\"[|[M:3/4][K:Bb] A2 B2 |");
  align();
  const int start = contract_ksigs(xp[0].next);
  EXPECT_EQ(xp[start].type, NOTE);
  EXPECT_EQ(voice[0].key->data.accs, 2);
  EXPECT_EQ(voice[0].meter.insert, 1);
  float wid0 = 0;
  const int n = set_initsyms(0, &wid0);
  ASSERT_EQ(n, 4);
  const std::vector<SYMBOL>& st = sym_st[0];
  EXPECT_EQ(st[1].type, KEYSIG);
  EXPECT_EQ(st[1].v, 2);
  EXPECT_EQ(st[2].type, TIMESIG);
  EXPECT_EQ(st[3].type, BAR);
  EXPECT_EQ(st[3].u, BAR_THICK_THIN);
  EXPECT_EQ(st[3].ach, " A");  // the bar keeps its label
  EXPECT_GT(st[3].x, st[2].x);

  // without a change after it the bar stays where it is, the first symbol of the line
  SetUp();
  music("1", "[| A2 B2 |");
  align();
  EXPECT_EQ(contract_ksigs(xp[0].next), symv[0][0].p);
  EXPECT_EQ(voice[0].insert_btype, 0);
}

TEST_F(Alignment, OpeningKeyWithoutAccidentalsAndFlatKeys) {
  music("1", "A2");
  align();
  float wid0 = 0;
  set_initsyms(0, &wid0);
  EXPECT_EQ(sym_st[0][1].v, 0);
  EXPECT_FLOAT_EQ(sym_st[0][1].wl, 1);
  EXPECT_FLOAT_EQ(sym_st[0][1].wr, 0);
  parseKey("Eb", voice[0].key, 1);
  set_initsyms(0, &wid0);
  EXPECT_EQ(sym_st[0][1].v, 3);
  EXPECT_EQ(sym_st[0][1].t, 3);
  EXPECT_EQ(sym_st[0][1].ksig, nullptr);  // drawn from the voice's current key
}

// The line start is decided by the voice that reaches its music first.
TEST_F(Alignment, LineStartOfSeveralVoices) {
  music("1", "A2 B2");
  music("2", "[K:G] A2 B2");
  align();
  const int start = contract_ksigs(xp[0].next);
  EXPECT_EQ(start, symv[0][0].p);
  EXPECT_EQ(symv[1][0].type, INVISIBLE);
  EXPECT_EQ(voice[1].key->data.sf, 1);
}

TEST_F(Alignment, ChangesAfterTheLastNoteStartNoLine) {
  music("1", "A2 B2 |");
  music("1", "[K:D]", 2);
  align();
  EXPECT_EQ(contract_ksigs(symv[0][3].p), xp_end());
  EXPECT_EQ(voice[0].key->data.sf, 2);
}

TEST_F(Alignment, LineBufferPlacesTheMusicAfterTheWidestOpening) {
  music("1", "A B c d e f g a |");
  align();
  draw_all();
  const int start = contract_ksigs(xp[0].next);
  float wid0 = 0;
  nsym_st[0] = set_initsyms(0, &wid0);
  set_glue(start, xp_end(), 400);
  const int n = copy_vsyms(0, start, xp_end(), wid0 + 20);
  ASSERT_EQ(n, nsym_st[0] + 9);
  EXPECT_FLOAT_EQ(sym[0].x, sym_st[0][0].x);
  const int first = nsym_st[0];
  EXPECT_FLOAT_EQ(sym[n - 1].x, xp[S(8).p].x + wid0 + 20);  // the last entry is not moved
  bool moved = false;
  for (int k = first; k < n - 1; k++) {
    const float d = sym[k].x - (xp[S(k - first).p].x + wid0 + 20);
    EXPECT_LE(std::fabs(d), 1.5f) << k;
    EXPECT_LT(sym[k - 1].x, sym[k].x) << k;
    moved = moved || d != 0;
  }
  EXPECT_TRUE(moved);
}

TEST_F(Alignment, JitterIsSmallBesideCloseNeighbours) {
  music("1", "A B c");
  align();
  draw_all();
  nsym_st[0] = 0;
  struct Case { float x1, limit; };
  // 4 points from each neighbour: at most 0.2 either way; no room at all: not moved
  for (const Case c : {Case{4, 0.2f}, Case{0, 0}, Case{-3, 0}}) {
    for (int round = 0; round < 20; round++) {
      xp[S(0).p].x = 0;
      xp[S(1).p].x = c.x1;
      xp[S(2).p].x = 8;
      ASSERT_EQ(copy_vsyms(0, xp[0].next, xp_end(), 0), 3);
      EXPECT_EQ(sym[0].x, 0);
      EXPECT_EQ(sym[2].x, 8);
      EXPECT_LE(std::fabs(sym[1].x - c.x1), c.limit) << c.x1;
    }
  }
}

using AlignmentDeathTest = LayoutTest;

TEST_F(AlignmentDeathTest, PositionListFullStopsTheRun) {
  music("1", "A B c d e f g");
  maxSyms = 6;  // head, four positions, end marker
  xp.assign(maxSyms + 1, XPOS{});
  for (XPOS& x : xp) x.p.assign(maxVc, -1);
  EXPECT_EXIT(align(), testing::ExitedWithCode(1),
              "\\+\\+\\+ Too many symbols; use -maxs to increase limit, now 6");
}

}  // namespace
