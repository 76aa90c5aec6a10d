// tests/draw/draw_fixture.h
/// A staff line built by hand for the drawing tests: one voice in the treble clef, the output
/// state of the output tests (standard format, empty page buffer, nothing written), nothing
/// recorded of the staff's reach, and symbols
/// with the positions, heights and stems that the layout gives them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "draw/extents.h"
#include "output/output_fixture.h"
#include "parse/keys.h"
#include "parse/symbols.h"
#include "support/text.h"

class DrawTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    voice.assign(2, VCESPEC{});
    nvoice = 1;
    ivc = ivc0 = 0;
    key = KEYSTR{};
    parseKey("C", &key, 1);
    key.data.clef = TREBLE;
    voice[0].key = &key;
    sym.assign(60, SYMBOL{});
    nsym = 0;
    bagpipe = 0;
    slurgraces = 0;
    clear_reach();
  }
  void TearDown() override {
    for (SYMBOL& s : sym)
      if (s.ksig || s.ann) zeroSym(&s, "test");
    voice.clear();
    OutputTest::TearDown();
  }

  /// Appends a symbol of the given type at x to the line.
  SYMBOL& add(int type, double x) {
    SYMBOL& s = sym[nsym++];
    s.type = type;
    s.x = static_cast<float>(x);
    return s;
  }

  /// Appends a note or chord at x with the given pitches (16 = C on the first ledger line
  /// below, 20 = G on the second line), head, flags and stem, with the heights, stem end and
  /// widths the layout gives: stems of 20 points (16 for a chord), pointing up below the middle
  /// line. stem 2 chooses the direction from the heads.
  SYMBOL& note(double x, std::initializer_list<int> pits, int head = HEAD_FILLED, int flags = 0,
               int stem = 2) {
    SYMBOL& s = add(NOTE, x);
    int k = 0;
    for (int p : pits) s.pits[k++] = p;
    s.npitch = k;
    s.head = head;
    s.flags = flags;
    s.word_st = s.word_end = 1;
    s.ymn = 1000;
    s.ymx = -1000;
    int sum = 0;
    for (int m = 0; m < k; m++) {
      const int h = 3 * s.pits[m] - 54;
      s.ymn = std::min(s.ymn, h);
      s.ymx = std::max(s.ymx, h);
      sum += h;
      s.shac[m] = head == HEAD_WHOLE ? 11 : 8;
    }
    s.yav = sum / k;
    if (stem == 2) stem = s.yav > 11 ? -1 : 1;
    if (head == HEAD_WHOLE) stem = 0;
    s.stem = stem;
    const int len = k > 1 ? 16 : 20;
    s.y = static_cast<float>(stem == 1 ? s.ymn : s.ymx);
    s.ys = static_cast<float>(stem == 1 ? s.ymx + len : stem == -1 ? s.ymn - len : s.ymx);
    s.wl = s.wr = 6;
    return s;
  }

  /// Appends a rest at x of the given head and flags, on the middle line.
  SYMBOL& rest(double x, int head = HEAD_FILLED, int flags = 0, int dots = 0) {
    SYMBOL& s = add(REST, x);
    s.npitch = 1;
    s.pits[0] = 14;
    s.head = head;
    s.flags = flags;
    s.dots = dots;
    s.y = 12;
    return s;
  }

  /// Appends a bar of type u at x.
  SYMBOL& bar(double x, int u = BAR_SINGLE) {
    SYMBOL& s = add(BAR, x);
    s.u = u;
    return s;
  }

  /// Gives s an annotation with text and placement.
  static void annotate(SYMBOL& s, const char* text, int placement = ANN_DEFAULT, float y = 0) {
    TextInit(&s.ann);
    TextAppend(s.ann, text);
    s.ann->p = placement;
    s.ann->y = y;
  }

  KEYSTR key;
};
