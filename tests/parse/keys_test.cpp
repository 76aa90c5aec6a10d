// Key fields: signatures, clefs, pitch adjustments, the signature count, and key changes in
// the music.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/parser2.h"
#include "parse/keys.h"
#include "parse/symbols.h"
#include "support/memory.h"

namespace {

// The accidentals of a key as text: "^f^c", "_B_e", "=g".
std::string accidentals(const KEYSTR& ks) {
  std::string s;
  for (int a = 0; a < ks.data.accs; ++a) {
    int t = ks.data.atyp[a];
    // An unexpected type shows as "?", so a comparison fails visibly instead of passing as one of
    // the known signs.
    s += t == A_SH ? "^" : t == A_FT ? "_" : t == A_NT ? "=" : "?";
    s += static_cast<char>(ks.data.aval[a]);
  }
  return s;
}

// The 1 marks a header key read into a fresh record. Tests of inline changes pass 0 on a record
// already filled, to see what survives.
KEYSTR header_key(const char* text) {
  KEYSTR ks;
  parseKey(text, &ks, 1);
  return ks;
}

}  // namespace

TEST(KeyField, SignatureCountAndAccidentals) {
  struct Case {
    const char* text;
    int sf;
    const char* accs;
    int root;
    int root_acc;
  };
  // Sharps count up and flats down; root runs from A = 0 to G = 6. Accidentals after a bare tonic
  // replace its signature, so "D ^g" has one sharp, while "Dmix ^g" and "Bm^g" add theirs to what
  // the mode gives. Accidentals must be written together: "D ^f^c" keeps both, "D ^f ^c" just the
  // last. A natural counts as one too, and an empty text reads as C.
  const Case cases[] = {
      {"C", 0, "", 2, A_NT},
      {"", 0, "", 2, A_NT},
      {"G", 1, "^f", 6, A_NT},
      {"Bb", -2, "_B_e", 1, A_FT},
      {"F#m", 3, "^f^c^g", 5, A_SH},
      {"Dmix", 1, "^f", 3, A_NT},
      {"Am", 0, "", 0, A_NT},
      {"A m", 0, "", 0, A_NT},
      {"Bm^g", 3, "^f^c^g", 1, A_NT},
      {"Gmix", 0, "", 6, A_NT},
      {"Dminor", -1, "_B", 3, A_NT},
      {"Ddor", 0, "", 3, A_NT},
      {"E phr", 0, "", 4, A_NT},
      {"A lydian", 4, "^f^c^g^d", 0, A_NT},
      {"Eb", -3, "_B_e_A", 4, A_FT},
      {"C#", 7, "^f^c^g^d^A^e^B", 2, A_SH},
      {"Cb", -7, "_B_e_A_d_G_c_F", 2, A_FT},
      {"g", 1, "^f", 6, A_NT},
      {"D ^g", 1, "^g", 3, A_NT},
      {"D ^f^c", 2, "^f^c", 3, A_NT},
      {"D ^f ^c", 1, "^c", 3, A_NT},
      {"D =c", 1, "=c", 3, A_NT},
      {"D *", 0, "", 3, A_NT},
      {"Dmix ^g", 2, "^f^g", 3, A_NT},
      {"G % comment", 1, "^f", 6, A_NT},
  };
  for (const Case& c : cases) {
    KEYSTR ks = header_key(c.text);
    EXPECT_EQ(ks.data.sf, c.sf) << c.text;
    EXPECT_EQ(accidentals(ks), c.accs) << c.text;
    EXPECT_EQ(ks.data.root, c.root) << c.text;
    EXPECT_EQ(ks.data.root_acc, c.root_acc) << c.text;
  }
}

// Heights go in steps of 3 from E = 0. From E up to f is 8 steps, hence 24, and C lies two steps
// below E, hence -6.
TEST(KeyField, AccidentalPositionsOnTrebleStaff) {
  KEYSTR g = header_key("G");
  EXPECT_EQ(g.data.aval[0], 'f');
  EXPECT_EQ(g.data.apos[0], 24);
  KEYSTR bb = header_key("Bb");
  EXPECT_EQ(bb.data.apos[0], 12);
  EXPECT_EQ(bb.data.apos[1], 21);
  // Letters outside the table's range sit where they are written, never at another's height.
  KEYSTR low = header_key("C ^a_b^C^D");
  ASSERT_EQ(low.data.accs, 4);
  EXPECT_EQ(low.data.apos[0], 30);
  EXPECT_EQ(low.data.apos[1], 33);
  EXPECT_EQ(low.data.apos[2], -6);
  EXPECT_EQ(low.data.apos[3], -3);
}

TEST(KeyField, ClefsAndAdjustments) {
  struct Case {
    const char* text;
    int clef;
    int adj_clef;
    int adj_octave;
    int adj_pit;
    const char* accs;
  };
  // The pitch adjustment is the sum of the clef and octave parts: "middle=d," gives -2 + 7 = 5 and
  // "middle=c'" gives -1 - 7 = -8. An octave sign on the clef, as in bass+8, changes the clef
  // value but none of the adjustments.
  const Case cases[] = {
      {"C clef=bass", BASS, -2, 0, -2, ""},
      {"G clef=bass", BASS, -2, 0, -2, "^f"},
      {"bass", BASS, -2, 0, -2, ""},
      {"alto", ALTO, -1, 0, -1, ""},
      {"tenor", TENOR, 0, 0, 0, ""},
      {"treble-8", TREBLE_M8, 0, 0, 0, ""},
      {"G clef=bass+8", BASS_P8, -2, 0, -2, "^f"},
      {"clef=none", NOCLEF, 0, 0, 0, ""},
      {"clef=F", BASS, -2, 0, -2, ""},
      {"G middle=d", 0, -2, 0, -2, "^f"},
      {"G middle=d,", 0, -2, 7, 5, "^f"},
      {"G middle=c'", 0, -1, -7, -8, "^f"},
      {"Am clef=alto", ALTO, -1, 0, -1, ""},
  };
  for (const Case& c : cases) {
    KEYSTR ks = header_key(c.text);
    EXPECT_EQ(ks.data.clef, c.clef) << c.text;
    EXPECT_EQ(ks.data.adj_clef, c.adj_clef) << c.text;
    EXPECT_EQ(ks.data.adj_octave, c.adj_octave) << c.text;
    EXPECT_EQ(ks.data.adj_pit, c.adj_pit) << c.text;
    EXPECT_EQ(accidentals(ks), c.accs) << c.text;
  }
}

// The record is changed in place, so the order of the calls matters: D, then bass, then A. The
// clef stays BASS at the end while its adjustment goes from -2 back to 0, so the two fields must
// not be assumed to move together.
TEST(KeyField, InlineChangesKeepWhatTheyDoNotName) {
  KEYSTR ks = header_key("D");
  parseKey("bass", &ks, 0);  // a clef alone keeps the signature
  EXPECT_EQ(ks.data.clef, BASS);
  EXPECT_EQ(ks.data.adj_clef, -2);
  EXPECT_EQ(accidentals(ks), "^f^c");
  EXPECT_EQ(ks.data.sf, 2);
  parseKey("A", &ks, 0);  // a tonic keeps the clef, the clef adjustment is recomputed
  EXPECT_EQ(ks.data.clef, BASS);
  EXPECT_EQ(ks.data.adj_clef, 0);
  EXPECT_EQ(accidentals(ks), "^f^c^g");

  KEYSTR ex = header_key("D ^g");
  parseKey("clef=alto", &ex, 0);  // explicit accidentals survive a clef change
  EXPECT_EQ(accidentals(ex), "^g");
  EXPECT_EQ(ex.data.sf, 1);

  // A minor has no accidentals, and neither has a lone clef. The two must be told apart, since one
  // clears the old signature and the other keeps it.
  KEYSTR am = header_key("G");
  parseKey("Am", &am, 0);  // a new tonic of count 0 loses the old sharps
  EXPECT_EQ(accidentals(am), "");
  EXPECT_EQ(am.data.sf, 0);
}

// The octave part is set afresh on each reading. Adding to the old value would give 14 and a pitch
// adjustment of 12 instead of 7 and 5.
TEST(KeyField, MiddleOctaveMarksAreNotCumulative) {
  KEYSTR ks = header_key("G middle=d,");
  parseKey("G middle=d,", &ks, 0);
  EXPECT_EQ(ks.data.adj_octave, 7);
  EXPECT_EQ(ks.data.adj_pit, 5);
}

// The bagpipe flag is global and outlives the record, so the closing header key G both checks the
// reset and leaves 0 behind for other tests.
TEST(KeyField, BagpipeKeys) {
  KEYSTR hp = header_key("HP");
  EXPECT_EQ(bagpipe, 1);
  EXPECT_EQ(accidentals(hp), "");
  KEYSTR lower = header_key("Hp");
  EXPECT_EQ(accidentals(lower), "^f^c");
  EXPECT_EQ(lower.data.sf, 2);
  testing::internal::CaptureStderr();
  header_key("Hx");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "+++ unknown bagpipe-like key: Hx\n");
  header_key("G");  // the next tune's own header key decides
  EXPECT_EQ(bagpipe, 0);
}

// Ten accidentals are given. The first eight are kept, and the report repeats the whole run as
// written, without the tonic.
TEST(KeyField, AtMostEightAccidentals) {
  testing::internal::CaptureStderr();
  KEYSTR ks = header_key("C ^f^c^g^d^A^e^B^F^C^D");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ks.data.accs, KEY_MAXACC);
  EXPECT_EQ(err, "+++ Too many accidentals in key signature, keeping 8: ^f^c^g^d^A^e^B^F^C^D\n");
}

// "bass" and "Bb" start with the same letter if case is ignored, so the first letter alone cannot
// decide. An empty text counts as setting a signature, in line with its being read as C.
TEST(KeyField, ClefSignsTellWhetherSignatureIsSet) {
  EXPECT_FALSE(key_sets_signature("bass"));
  EXPECT_FALSE(key_sets_signature("clef=treble-8 middle=c"));
  EXPECT_FALSE(key_sets_signature("Tenor-8"));  // a clef word, though not one of the names
  EXPECT_TRUE(key_sets_signature("Bb"));
  EXPECT_TRUE(key_sets_signature("G clef=bass"));
  EXPECT_TRUE(key_sets_signature(""));
}

TEST(KeyTables, ClefOffsetNotePosAndCompare) {
  EXPECT_EQ(clefoffset('B'), 0);
  EXPECT_EQ(clefoffset('C'), 6);
  // Lower-case letters lie an octave from their capitals, so b is 7 away from B. A letter that is
  // no note gives 0, the same value as B, and so cannot be told from it by the result.
  EXPECT_EQ(clefoffset('d'), -2);
  EXPECT_EQ(clefoffset('b'), -7);
  EXPECT_EQ(clefoffset('x'), 0);
  EXPECT_EQ(note_pos('E'), 0);
  EXPECT_EQ(note_pos('g'), 27);
  EXPECT_EQ(note_pos('#'), -3);
  EXPECT_EQ(nocasecmpn("CLEF=", "clef=", 5), 0);
  // The limit of 5 lies past the end of both texts, so the comparison has to stop at their closing
  // zero.
  EXPECT_EQ(nocasecmpn("ab", "ab", 5), 0);
  // The sign is the reverse of strncmp: positive when the first text sorts earlier, as a text does
  // that ends sooner.
  EXPECT_GT(nocasecmpn("a", "ab", 5), 0);
  EXPECT_LT(nocasecmpn("ab", "a", 5), 0);
  EXPECT_GT(nocasecmpn("abc", "abd", 5), 0);
  EXPECT_LT(nocasecmpn("abd", "ABC", 5), 0);
}

TEST(KeyRecords, CopyLeavesTranspositionAndCounts) {
  KEYSTR src = header_key("Bb clef=bass");
  // These fields are given values other than 0 so that the zeros found in the copy prove they were
  // left out.
  src.data.add_transp = 3;
  src.data.middle = 9;
  src.shup = 4;
  // With a null target a new record is allocated, which the caller has to release with Free.
  // asgnKsig below fills the record it is given and returns that same pointer.
  KEYSTR* dst = copyKsig(&src, nullptr);
  ASSERT_NE(dst, nullptr);
  EXPECT_EQ(dst->data.sf, -2);
  EXPECT_EQ(dst->data.clef, BASS);
  EXPECT_EQ(dst->data.adj_pit, -2);
  EXPECT_EQ(accidentals(*dst), "_B_e");
  EXPECT_EQ(dst->data.add_transp, 0);
  EXPECT_EQ(dst->data.middle, 0);
  EXPECT_EQ(dst->shup, 0);
  KEYSTR other;
  EXPECT_EQ(asgnKsig(&other, &src), &other);
  EXPECT_EQ(other.data.root, 1);
  Free(dst, "test");
}

TEST(KeyRecords, DumpDescribesKey) {
  EXPECT_STREQ(dmpKsig(nullptr), "[[NULL]]");
  KEYSTR ks = header_key("Bb clef=bass");
  std::string d = dmpKsig(&ks);
  EXPECT_EQ(d.substr(0, 5), "Ksig ");
  // The 8 characters after "Ksig " are skipped and left unchecked. The tonic is padded to two
  // characters, and the adjustments appear for the bass key but not for plain C, where they are 0.
  EXPECT_EQ(d.substr(13), ": [Bb BASS accs=2 adj:c=-2/o=0:p=-2 _B_e]");
  KEYSTR c = header_key("C");
  EXPECT_EQ(std::string(dmpKsig(&c)).substr(13), ": [C  TREBLE accs=0 ]");
}

TEST(KeyChange, InlineChangeAddsClefAndKeySymbols) {
  fresh_voices();
  KEYSTR old = header_key("G");
  KEYSTR nw = header_key("D clef=bass");
  // The clef differs, so a clef symbol goes in ahead of the key symbol.
  append_key_change(&old, &nw);
  ASSERT_EQ(voice[0].nsym, 2);
  const SYMBOL& clef = symv[0][0];
  EXPECT_EQ(clef.type, CLEF);
  EXPECT_EQ(clef.u, BASS);
  EXPECT_EQ(clef.v, 1);
  EXPECT_EQ(clef.clef, BASS);
  const SYMBOL& key = symv[0][1];
  EXPECT_EQ(key.type, KEYSIG);
  EXPECT_EQ(key.u, 1);
  EXPECT_EQ(key.v, -1);
  EXPECT_EQ(key.w, -1);
  EXPECT_EQ(key.t, 6);
  EXPECT_EQ(key.q, 2);
  EXPECT_EQ(key.acc1, 2);
  EXPECT_EQ(key.acc2, 100);
  ASSERT_NE(key.ksig, nullptr);
  EXPECT_EQ(accidentals(*key.ksig), "^f^c");

  KEYSTR same_clef = header_key("A");
  // The comparison is again with the old G record, not with the bass clef just added. Its clef is
  // the same as that of A, so one key symbol follows and the total is 3.
  append_key_change(&old, &same_clef);
  ASSERT_EQ(voice[0].nsym, 3);
  EXPECT_EQ(symv[0][2].type, KEYSIG);
  release_voices();
}

TEST(KeyChange, NumericPitchAddsVoiceAdjustment) {
  fresh_voices();
  EXPECT_EQ(numeric_pitch('C'), 16);
  EXPECT_EQ(numeric_pitch('B'), 22);
  EXPECT_EQ(numeric_pitch('c'), 23);
  EXPECT_EQ(numeric_pitch('b'), 29);
  EXPECT_EQ(numeric_pitch('z'), 14);
  // The function reads the key of the voice, so the bass adjustment of -2 turns d from 24 into 22.
  // The value for z is no pitch and stays 14 in either clef.
  parseKey("C clef=bass", voice[0].key, 1);
  EXPECT_EQ(numeric_pitch('d'), 24 - 2);
  EXPECT_EQ(numeric_pitch('z'), 14);
  testing::internal::CaptureStderr();
  // A letter that is neither note nor z gives 0 together with a report, so the capture keeps that
  // report out of the test output.
  EXPECT_EQ(numeric_pitch('x'), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  release_voices();
}
