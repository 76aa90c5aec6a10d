// Meters and default note lengths: M: and L: texts into a meter record.
#include <gtest/gtest.h>

#include <string>

#include "parse/meter.h"
#include "parse/symbols.h"
#include "support/diag.h"

namespace {

// The record starts without a default length, which leaves set_meter to choose one.
METERSTR meter_of(const char* text) {
  METERSTR m;
  set_meter(text, &m);
  return m;
}

}  // namespace

TEST(Meter, TextsGiveMeterFlagTopAndDefaultLength) {
  struct Case {
    const char* text;
    int m1, m2, mflag, lflag, dlen;
    const char* top;
  };
  // A whole note is 192 units, so 24 is an eighth and 12 a sixteenth. Meters under 3/4 get the
  // sixteenth: 2/4 gives 12, 3/4 gives 24. The suffix s doubles that length and l halves it. Plus
  // signs add up, 2+3+2 = 7, while 234 counts as 4 and "3 2" as 3. The top keeps the numerator as
  // written.
  const Case cases[] = {
      {"6/8", 6, 8, M_NUMBERS, 0, 24, "6"},
      {"2/4", 2, 4, M_NUMBERS, 0, 12, "2"},
      {"3/4", 3, 4, M_NUMBERS, 0, 24, "3"},
      {"4/4", 4, 4, M_NUMBERS, 0, 24, "4"},
      {"2+3+2/8", 7, 8, M_NUMBERS, 0, 24, "2+3+2"},
      {"234/8", 4, 8, M_NUMBERS, 0, 12, "234"},
      {"3 2/4", 3, 4, M_NUMBERS, 0, 24, "3 2"},
      {"C", 4, 4, M_COMMON, 0, 24, "C"},
      {"C|", 4, 4, M_CUT, 0, 24, "C"},
      {"", 4, 4, M_FREE, 0, 24, "-"},
      {"None", 4, 4, M_FREE, 0, 24, "-"},
      {"3/4s", 3, 4, M_NUMBERS, 1, 48, "3"},
      {"3/4l", 3, 4, M_NUMBERS, -1, 12, "3"},
  };
  for (const Case& c : cases) {
    METERSTR m = meter_of(c.text);
    EXPECT_EQ(m.meter1, c.m1) << c.text;
    EXPECT_EQ(m.meter2, c.m2) << c.text;
    EXPECT_EQ(m.mflag, c.mflag) << c.text;
    EXPECT_EQ(m.lflag, c.lflag) << c.text;
    EXPECT_EQ(m.dlen, c.dlen) << c.text;
    EXPECT_EQ(m.top, c.top) << c.text;
  }
}

// On its own 2/4 would give 12; a length already in the record is taken as chosen.
TEST(Meter, SetDefaultLengthIsKept) {
  METERSTR m;
  m.dlen = 24;
  set_meter("2/4", &m);
  EXPECT_EQ(m.meter1, 2);
  EXPECT_EQ(m.dlen, 24);
}

TEST(Meter, UnreadableTextsWarnAndChangeNothing) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"68", "+++ Cannot identify meter, missing /: 68\n"},
      {"3/0", "+++ Meter not recognized: 3/0\n"},
      {"3/", "+++ Meter not recognized: 3/\n"},
      {"0/4", "+++ Meter not recognized: 0/4\n"},
      {"/8", "+++ Meter not recognized: /8\n"},
  };
  for (const Case& c : cases) {
    // Starting from 6/8 rather than a fresh record shows that a failed text leaves the earlier
    // meter whole, its top included.
    METERSTR m = meter_of("6/8");
    testing::internal::CaptureStderr();
    set_meter(c.text, &m);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.text;
    EXPECT_EQ(m.meter1, 6) << c.text;
    EXPECT_EQ(m.meter2, 8) << c.text;
    EXPECT_EQ(m.top, "6") << c.text;
  }
}

TEST(Meter, UnreadableFirstMeterStillGivesALength) {
  for (const char* text : {"68", "3/0"}) {
    // The loop shares one global record, and a length left from the first text would hide a
    // failure in the second.
    reset_default_meter();
    testing::internal::CaptureStderr();
    set_meter(text, &default_meter);
    // The text is dropped, but the capture has to be ended before the next one can start.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(default_meter.dlen, 24) << text;
    EXPECT_EQ(default_meter.meter1, 4) << text;
    EXPECT_EQ(default_meter.meter2, 4) << text;
    EXPECT_EQ(default_meter.mflag, M_FREE) << text;
  }
}

TEST(Meter, OddDenominatorWarnsOnlyWhenVerbose) {
  // The level is global, so it is put back at the end. It affects just the warning: 5/7 is stored
  // at the quiet level too.
  int saved = vb;
  vb = 1;
  testing::internal::CaptureStderr();
  METERSTR m = meter_of("5/7");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(m.meter1, 5);
  EXPECT_EQ(m.meter2, 7);
  vb = 2;
  testing::internal::CaptureStderr();
  meter_of("5/7");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "+++ Meter not recognized: 5/7\n");
  vb = saved;
}

TEST(Meter, HugeNumbersAndLongTopsStayBounded) {
  METERSTR m = meter_of("99999999999999999999/4");
  EXPECT_GT(m.meter1, 0);
  EXPECT_LE(m.meter1, 9);  // read as a run of digits
  std::string numer(50, '1');
  // Sixty ones and a plus sign overrun the top, which is cut to METER_TOPLEN characters.
  m = meter_of((numer.substr(0, 10) + "+" + numer + "/4").c_str());
  EXPECT_GT(m.meter1, 0);
  EXPECT_EQ(m.top.size(), static_cast<size_t>(METER_TOPLEN));
}

TEST(Length, TextsSetDefaultLength) {
  struct Case {
    const char* text;
    int dlen;
    const char* message;
  };
  const Case cases[] = {
      {"1/4", 48, ""},
      {"1/16", 12, ""},
      {"1/8", 24, ""},
      {"3/8", 72, ""},
      {"1", 192, ""},
      {"1/", 192, ""},
      {"1/-3", 24, "+++ Length incompatible with BASE, using 1/8: 1/-3\n"},
      {"-1/4", 96, ""},
      {"9999/4", LONGEST_NOTE, ""},
      {"99999999999999999999/1", LONGEST_NOTE, ""},
      {"1/5", 24, "+++ Length incompatible with BASE, using 1/8: 1/5\n"},
      {"1/0", 24, "+++ Length incompatible with BASE, using 1/8: 1/0\n"},
      {"", 96, ""},
      {"0/4", 96, ""},
      {"x", 96, ""},
  };
  for (const Case& c : cases) {
    METERSTR m;
    // 96 differs from the fallback of 24, so a text that is ignored can be told from one that is
    // replaced by 1/8. A fifth falls back because 192 / 5 is not whole.
    m.dlen = 96;
    testing::internal::CaptureStderr();
    set_dlen(c.text, &m);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.text;
    EXPECT_EQ(m.dlen, c.dlen) << c.text;
  }
}

TEST(Length, ExplicitLengthWinsOverMeter) {
  METERSTR m;
  // The order is length first, meter second: 6/8 alone would give 24, but the 48 stands.
  set_dlen("1/4", &m);
  set_meter("6/8", &m);
  EXPECT_EQ(m.dlen, 48);
}

TEST(Length, EachTuneStartsWithoutDefaultLength) {
  reset_default_meter();
  set_meter("6/8", &default_meter);
  EXPECT_EQ(default_meter.dlen, 24);
  // Without this reset the 24 of the first tune would count as already set, and 2/4 could not give
  // its 12.
  reset_default_meter();
  set_meter("2/4", &default_meter);
  EXPECT_EQ(default_meter.dlen, 12);
}
