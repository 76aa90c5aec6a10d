// Transposition: halftones asked for, shifted signatures, and chord symbols rewritten.
#include <gtest/gtest.h>

#include <string>

#include "parse/keys.h"
#include "parse_fixture.h"
#include "parse/symbols.h"
#include "parse/transpose.h"
#include "support/diag.h"

namespace {

KEYSTR key_of(const char* text) {
  KEYSTR ks;
  parseKey(text, &ks, 1);
  return ks;
}

KEYSTR prepared(const char* text, int nht) {
  KEYSTR ks = key_of(text);
  set_transtab(nht, &ks);
  return ks;
}

}  // namespace

TEST(Transpose, HalftonesFromTranspositionText) {
  struct Case {
    const char* key;
    const char* tspec;
    int nht;
  };
  const Case cases[] = {
      {"C", "", 0},     {"C", "^D", 2},   {"C", "_D", -10}, {"C", "D", 2},
      {"C", "G", -5},   {"C", "F#", 6},   {"C", "^2", 2},   {"C", "_2", -2},
      {"C", "^", 12},   {"C", "_", -12},  {"C", "^0", 12},  {"C", "5", 5},
      {"C", "^C", 12},  {"C", "_C", -12}, {"C", "C", 0},    {"G", "A", 2},
      {"Bb", "C", 2},   {"F#", "G", 1},   {"C", "Bb", -2},  {"D", "_A", -5},
      {"C", "99999999999", 120},
  };
  for (const Case& c : cases)
    EXPECT_EQ(get_halftones(key_of(c.key), c.tspec), c.nht) << c.key << " " << c.tspec;
}

TEST(Transpose, BadAccidentalInTranspositionWarns) {
  testing::internal::CaptureStderr();
  int nht = get_halftones(key_of("C"), "Dx");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "+++ expecting accidental in transpose spec: Dx\n");
  EXPECT_EQ(nht, 2);
}

TEST(Transpose, ShiftKey) {
  struct Case {
    int sf_old, nht, sfnew, addt;
  };
  const Case cases[] = {
      {0, 2, 2, 1},   {0, 1, -5, 1},  {0, -2, -2, -1}, {0, 12, 0, 7},
      {0, -12, 0, -7}, {1, 2, 3, 1},  {-2, 2, 0, 1},   {0, 7, 1, 4},
      {0, -5, 1, -3}, {7, 1, 2, 1},  {0, 24, 0, 14},  {0, -1000, -4, -583},
  };
  for (const Case& c : cases) {
    int sfnew = 99;
    int addt = 99;
    shift_key(c.sf_old, c.nht, &sfnew, &addt);
    EXPECT_EQ(sfnew, c.sfnew) << c.sf_old << " " << c.nht;
    EXPECT_EQ(addt, c.addt) << c.sf_old << " " << c.nht;
  }
}

TEST(Transpose, PreparedKey) {
  KEYSTR none = prepared("G", 0);
  EXPECT_EQ(none.data.sf, 1);
  EXPECT_EQ(none.data.add_transp, 0);
  KEYSTR up = prepared("G", 2);  // G major up a tone: A major
  EXPECT_EQ(up.data.sf, 3);
  EXPECT_EQ(up.data.add_transp, 1);
  // Natural B and E of G major become the sharp C and F of A major; the rest keep theirs.
  const int changes[7] = {0, 1, 0, 0, 1, 0, 0};  // A B C D E F G
  for (int i = 0; i < 7; ++i) EXPECT_EQ(up.data.add_acc[i], changes[i]) << i;
  KEYSTR semi = prepared("C", 1);  // C up a halftone: D flat major, five flats
  EXPECT_EQ(semi.data.sf, -5);
  EXPECT_EQ(semi.data.add_acc[2], -1);  // C -> Db
  EXPECT_EQ(semi.data.add_acc[5], -1);  // F -> Gb
  EXPECT_EQ(semi.data.add_acc[4], 0);   // E -> F
}

TEST(Transpose, ChordSymbols) {
  KEYSTR ks = prepared("C", 2);
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"G", "A"},       {"F#", "G#"},     {"Bb", "C"},       {"Am/G", "Bm/A"},
      {"C7", "D7"},     {"(Em)", "(F#m)"}, {"D G", "E A"},   {"Fine", "Fine"},
      {"D.C. al fine", "D.C. al fine"},  {"capo 2", "capo 2"}, {"", ""},
      {"Dm7b5", "Em7b5"},
  };
  for (const Case& c : cases) EXPECT_EQ(transpose_chord(c.in, &ks), c.out) << c.in;
}

TEST(Transpose, ChordSymbolsKeepTheirPitchWithDoubleAccidentals) {
  struct Case {
    const char* key;
    int nht;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"C", 11, "G#", "F##"},  // C up to B major: G sharp is F double sharp
      {"C", 11, "G", "F#"},
      {"C", 1, "Cb", "Dbb"},   // C up to D flat major: C flat is D double flat
      {"C", 1, "B", "C"},
  };
  for (const Case& c : cases) {
    KEYSTR ks = prepared(c.key, c.nht);
    EXPECT_EQ(transpose_chord(c.in, &ks), c.out) << c.in << " " << c.nht;
  }
}

TEST(Transpose, PendingChordSymbolOnlyWhenTransposing) {
  KEYSTR ks = prepared("C", 2);
  halftones = 0;
  ach = "Am/G";
  ach_transpose(&ks);
  EXPECT_EQ(ach, "Am/G");
  halftones = 2;
  ach_transpose(&ks);
  EXPECT_EQ(ach, "Bm/A");
  halftones = 0;
  ach.clear();
}

TEST(Transpose, TracesAtHighVerbosity) {
  int saved = verbose;
  verbose = 3;
  KEYSTR ks = key_of("G");
  testing::internal::CaptureStderr();
  set_transtab(2, &ks);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Transpose root from G to A (shift by 2 halftones)\n");
  ks = key_of("C");
  testing::internal::CaptureStderr();
  set_transtab(-1, &ks);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Transpose root from C to B (shift by -1 halftone)\n");
  verbose = saved;
}

namespace {

/// The accidentals of a signature as text: "^f ^c", "_B _e", "=f".
std::string signature(const KEYSTR& ks) {
  std::string s;
  for (int a = 0; a < ks.data.accs; a++) {
    if (!s.empty()) s += ' ';
    const int t = ks.data.atyp[a];
    s += t == A_SH ? "^" : t == A_FT ? "_" : t == A_NT ? "=" : t == A_DSH ? "^^" : "__";
    s += static_cast<char>(ks.data.aval[a]);
  }
  return s;
}

}  // namespace

TEST(Transpose, SignatureFollowsTheKey) {
  struct Case {
    const char* key;
    int nht;
    const char* accidentals;
  };
  const Case cases[] = {
      {"C", 2, "^f ^c"},
      {"F", 1, "_B _e _A _d _G _c"},
      {"G", -2, "_B"},
      {"Eb", 3, "_B _e _A _d _G _c"},  // E flat up a minor third: G flat major
      {"C", 0, ""},
      // written accidentals move with the notes; letters that come out sharp join them
      {"D ^g", 2, "^A ^f ^c"},
      {"C =f", 2, "=g ^f ^c"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(signature(prepared(c.key, c.nht)), c.accidentals) << c.key << " " << c.nht;
  // each accidental stands at its usual height: F sharp on the top line, C sharp in the third
  // space, B flat on the middle line
  const KEYSTR d = prepared("C", 2);
  EXPECT_EQ(d.data.apos[0], 24);
  EXPECT_EQ(d.data.apos[1], 15);
  EXPECT_EQ(prepared("F", 1).data.apos[0], 12);
}

class TransposedNotes : public ParseTest {
 protected:
  /// Prepares the voice's key for nht halftones, as a K: field does under -t.
  void key(const char* text, int nht) {
    parseKey(text, voice[ivc].key, 1);
    halftones = nht;
    set_transtab(nht, voice[ivc].key);
  }
  void TearDown() override {
    halftones = 0;
    ParseTest::TearDown();
  }
};

TEST_F(TransposedNotes, PitchesMoveAndAccidentalsAreRespelled) {
  struct Case {
    const char* key;
    int nht;
    const char* note;
    int pitch, acc;
  };
  const Case cases[] = {
      {"C", 2, "C", 17, 0},         // C becomes D; the signature carries the F and C sharps
      {"C", 2, "F", 20, 0},         // F becomes G
      {"C", 2, "^F", 20, A_SH},     // F sharp becomes G sharp
      {"C", 2, "_B,", 16, A_NT},    // B flat becomes C, natural in D major
      {"F", 1, "_B", 23, A_FT},     // B flat becomes C flat in G flat major
      {"F", 1, "=B", 23, A_NT},     // B natural becomes C natural
      {"C", 1, "^^F", 20, A_SH},    // F double sharp (G) up a half tone: G sharp
      {"C", 1, "__E", 19, A_DFT},   // E double flat (D) up: F double flat
      {"G", 1, "__F", 19, A_FT},    // beyond a triple flat: F flat, not G triple flat
      {"F", -1, "^^B", 22, A_SH},   // beyond a triple sharp: B sharp, not A triple sharp
      {"C", 12, "c", 30, 0},        // an octave up
      {"C", -14, "^c", 15, A_NT},   // down an octave and a tone: B, natural in B flat major
  };
  for (const Case& c : cases) {
    key(c.key, c.nht);
    const int k = count();
    parse_clean(c.note);
    ASSERT_EQ(count(), k + 1) << c.note;
    EXPECT_EQ(S(k).pits[0], c.pitch) << c.key << " " << c.nht << " " << c.note;
    EXPECT_EQ(S(k).accs[0], c.acc) << c.key << " " << c.nht << " " << c.note;
  }
}

TEST_F(TransposedNotes, GraceNotesAndChordNotesMoveToo) {
  key("C", 2);
  parse_clean("{^fg}[CE^G]");
  const SYMBOL& s = S(count() - 1);
  EXPECT_EQ(s.gr.p[0], 27);
  EXPECT_EQ(s.gr.a[0], A_SH);
  EXPECT_EQ(s.gr.p[1], 28);
  EXPECT_EQ(s.pits[0], 17);
  EXPECT_EQ(s.pits[1], 19);
  EXPECT_EQ(s.pits[2], 21);
  EXPECT_EQ(s.accs[2], A_SH);
}
