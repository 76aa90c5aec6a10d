// tests/draw/line_fixture.h
/// Hand-built staff lines for the tests of beams, slurs and brackets: symbols with the positions,
/// heights and stems that the layout would give them, an empty page buffer, and a reader of the
/// procedure calls written into it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "draw/slurs.h"
#include "output/buffer.h"
#include "parse/keys.h"
#include "parse/symbols.h"

/// Height of a pitch on the treble staff (pitch 18, E, on the bottom line).
inline int height_of(int pitch) { return 3 * pitch - 54; }

/// A note or chord at x as the layout leaves it: heights of its pitches, stem direction, a stem
/// end 20 (16 for a chord) from the outer head, no decorations.
inline SYMBOL chord(float x, std::initializer_list<int> pitches, int flags = 1, int stem = 1) {
  SYMBOL s;
  s.type = NOTE;
  s.x = x;
  s.npitch = 0;
  s.ymn = 1000;
  s.ymx = -1000;
  for (int p : pitches) {
    s.pits[s.npitch++] = p;
    s.ymn = std::min(s.ymn, height_of(p));
    s.ymx = std::max(s.ymx, height_of(p));
  }
  s.yav = (s.ymn + s.ymx) / 2;
  s.flags = flags;
  s.len = flags > 0 ? 48 >> flags : 48;
  s.head = HEAD_FILLED;
  s.stem = stem;
  const int reach = s.npitch > 1 ? 16 : 20;
  s.y = static_cast<float>(stem > 0 ? s.ymn : s.ymx);
  s.ys = static_cast<float>(stem > 0 ? s.ymx + reach : stem < 0 ? s.ymn - reach : s.ymx);
  s.wl = s.wr = 5;
  s.dc.top = -1000;  // what the note writer returns without staccato or slide marks
  return s;
}
inline SYMBOL note(float x, int pitch, int flags = 1, int stem = 1) {
  return chord(x, {pitch}, flags, stem);
}
/// A rest at x on the middle line.
inline SYMBOL rest(float x, int flags = 1) {
  SYMBOL s;
  s.type = REST;
  s.x = x;
  s.npitch = 1;
  s.flags = flags;
  s.head = HEAD_FILLED;
  s.y = 12;
  s.wl = s.wr = 5;
  return s;
}
/// A bar line of type u at x, with ending code v.
inline SYMBOL bar(float x, int u = BAR_SINGLE, int v = 0) {
  SYMBOL s;
  s.type = BAR;
  s.x = x;
  s.u = u;
  s.v = v;
  s.wl = s.wr = 3;
  return s;
}
/// A symbol of another type (clef, key, invisible) at x.
inline SYMBOL other(float x, int type) {
  SYMBOL s;
  s.type = type;
  s.x = x;
  s.wl = s.wr = 5;
  return s;
}

/// Makes symbs the next staff line of the voice, with an empty page buffer and no bagpipe mode:
/// the slurs and ties that left the line before arrive on it.
inline void next_line(const std::vector<SYMBOL>& symbs) {
  sym = symbs;
  nsym = static_cast<int>(symbs.size());
  clear_buffer();
  bagpipe = 0;
}
/// Makes symbs the current staff line, the first of a tune.
inline void set_line(const std::vector<SYMBOL>& symbs) {
  clear_slur_carry();
  next_line(symbs);
}
/// Marks sym[i] to sym[j] as one beam group.
inline void beam_group(int i, int j) {
  sym[i].word_st = 1;
  sym[j].word_end = 1;
}

/// What the page buffer holds now.
inline std::string written() { return std::string(buf.data(), static_cast<size_t>(nbuf)); }

/// One call of a procedure in the written PostScript: its name and its operands.
struct PsCall {
  std::string op;
  std::vector<double> num;  ///< the numeric operands, in order
  std::string str;          ///< a string operand, without its parentheses
};

/// The calls of the procedures ops in text, in order. Every numeric operand of these procedures
/// is written with one decimal; anything else fails the test.
inline std::vector<PsCall> ps_calls(const std::string& text,
                                    const std::vector<std::string>& ops = {"bm", "bnum", "hbr",
                                                                           "SL"}) {
  std::vector<PsCall> calls;
  PsCall cur;
  std::istringstream in(text);
  std::string tok;
  static const std::regex one_decimal(R"(-?\d+\.\d)");
  while (in >> tok) {
    if (std::find(ops.begin(), ops.end(), tok) != ops.end()) {
      cur.op = tok;
      calls.push_back(cur);
      cur = PsCall();
    } else if (tok.front() == '(') {
      cur.str = tok.substr(1, tok.size() - 2);
    } else {
      // the operands 0 of SL's relative line are integers by their format
      EXPECT_TRUE(tok == "0" || std::regex_match(tok, one_decimal)) << tok << " in\n" << text;
      cur.num.push_back(std::stod(tok));
    }
  }
  return calls;
}

/// The calls of one procedure.
inline std::vector<PsCall> calls_of(const std::string& op) {
  std::vector<PsCall> all = ps_calls(written());
  std::vector<PsCall> some;
  for (const PsCall& c : all)
    if (c.op == op) some.push_back(c);
  return some;
}

/// Operands are written with one decimal: a value matches when it is within rounding of it.
inline void expect_operands(const PsCall& c, const std::vector<double>& want) {
  ASSERT_EQ(c.num.size(), want.size()) << c.op;
  for (size_t i = 0; i < want.size(); i++) EXPECT_NEAR(c.num[i], want[i], 0.051) << c.op << " #" << i;
}

/// No number in the buffer is infinite or not a number.
inline void expect_finite_output() {
  const std::string t = written();
  EXPECT_EQ(t.find("nan"), std::string::npos) << t;
  EXPECT_EQ(t.find("inf"), std::string::npos) << t;
}
