// Timbres: the table, its triples and interpolation, their description, and the report for a
// digit that names none.
#include <gtest/gtest.h>

#include <string>

#include "playback/timbres.h"

// A component of 2000 or 5000 stands for "same as the one before": {1, 2000, 3} becomes 1 1 3. In
// {5000, 2, 5000} the low part has nothing before it and becomes 0, while hi takes the 2 of mid.
TEST(Timbres, TriplesRepeatTheComponentBefore) {
  struct Case { float a, b, c, low, mid, hi; };
  const Case cases[] = {{1, 2000, 3, 1, 1, 3}, {5000, 2, 5000, 0, 2, 2}, {1, 2, 3, 1, 2, 3}};
  for (const Case& c : cases) {
    const TRIPLE t = au_sp(c.a, c.b, c.c);
    EXPECT_FLOAT_EQ(t.low, c.low);
    EXPECT_FLOAT_EQ(t.mid, c.mid);
    EXPECT_FLOAT_EQ(t.hi, c.hi);
  }
}

// p holds the values at the three frequencies of f. Between two of them the value runs linearly,
// so 300, halfway from 200 to 400, gives 2.5. At 50 and 1000, outside the range, the end values 1
// and 3 hold.
TEST(Timbres, ParameterInterpolatesByFrequency) {
  const TRIPLE p = au_sp(1, 2, 3), f = au_sp(100, 200, 400);
  struct Case { double freq, value; };
  const Case cases[] = {{50, 1}, {100, 1}, {150, 1.5}, {200, 2}, {300, 2.5}, {1000, 3}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(au_getpar(p, f, c.freq), c.value) << c.freq;
}

TEST(Timbres, TableOfSix) {
  struct Case { int digit; const char* name; int type; float att_mid, dec1_hi, sm_low; };
  const Case cases[] = {
      {1, "P1", AU_SINE, 0.003f, 0.4f, 0},         {2, "Acc", AU_TRIANGLE, 0.01f, 1.0f, 0.1f},
      {3, "Fl", AU_TRIANGLE, 0.02f, 2.2f, 0.1f},   {4, "Cem", AU_SAWTOOTH, 0.002f, 0.5f, 0.03f},
      {5, "Org", AU_TRIANGLE, 0.005f, 3.0f, 0.15f}, {6, "Git", AU_TRIANGLE, 0.00002f, 0.1f, 0.2f},
  };
  for (const Case& c : cases) {
    const AU_QUALITY q = au_set_quality(c.digit);
    EXPECT_EQ(q.num, c.digit);
    EXPECT_EQ(q.name, c.name);
    EXPECT_EQ(q.type, c.type) << c.name;
    EXPECT_FLOAT_EQ(q.att.mid, c.att_mid) << c.name;
    EXPECT_FLOAT_EQ(q.dec1.hi, c.dec1_hi) << c.name;
    EXPECT_FLOAT_EQ(q.sm.low, c.sm_low) << c.name;
    EXPECT_FLOAT_EQ(q.freq.low, 130.8f);
    EXPECT_FLOAT_EQ(q.freq.mid, 261.6f);
    EXPECT_FLOAT_EQ(q.freq.hi, 523.2f);
  }
}

// Equal components print once. Unequal ones share one number of decimals, which the smallest does
// not set: 0.04 0.02 0.01 prints with three, but the final decay 0.10 0.08 0.04 in the next test
// with two.
TEST(Timbres, TripleAsText) {
  struct Case { TRIPLE t; const char* text; };
  const Case cases[] = {
      {au_sp(0.3f, 0.3f, 0.3f), "0.30"},
      {au_sp(0.005f, 0.003f, 0.001f), "0.00500 0.00300 0.00100"},
      {au_sp(0.04f, 0.02f, 0.01f), "0.040 0.020 0.010"},
      {au_sp(0.002f, 2000, 2000), "0.00200"},
      {au_sp(0.8f, 0.6f, 0.4f), "0.80 0.60 0.40"},
  };
  for (const Case& c : cases) {
    // The old content proves that prtr replaces the text instead of appending to it.
    std::string s = "old";
    EXPECT_EQ(&prtr(c.t, s), &s);
    EXPECT_EQ(s, c.text);
  }
}

TEST(Timbres, Description) {
  testing::internal::CaptureStderr();
  au_print_quality(au_set_quality(1));
  au_print_quality(au_set_quality(4));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "  sine wave\n"
            "  attack:      0.00500 0.00300 0.00100\n"
            "  1st decay:   0.80 0.60 0.40  with amplitude  0.30\n"
            "  2nd decay:   0.040 0.020 0.010  with amplitude  0.50 0.30 0.30\n"
            "  final decay: 0.10 0.08 0.04\n"
            "  sawtooth, smooth 0.030 0.035 0.080\n"
            "  attack:      0.00200\n"
            "  1st decay:   0.60 0.50 0.50  with amplitude  0.30\n"
            "  2nd decay:   0.020 0.010 0.010  with amplitude  0.40\n"
            "  final decay: 0.10\n");
}

// The digits lie on both sides of the range 1 to 6. The call ends the process, so EXPECT_EXIT runs
// it in a child; the pluses are escaped because the message is matched as a regular expression.
TEST(Timbres, UndefinedDigitStops) {
  for (int d : {0, 7, -1})
    EXPECT_EXIT(au_set_quality(d), testing::ExitedWithCode(1),
                "\n\\+\\+\\+ Undefined audio quality: " + std::to_string(d) + "\n");
}
