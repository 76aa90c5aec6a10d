// Voice fields: identifiers, options, clefs, and the fields that stand inside the music.
#include <gtest/gtest.h>

#include <string>

#include "common/parser2.h"
#include "input/fields.h"
#include "input/reader.h"
#include "input/tunes.h"
#include "main/run_state.h"
#include "parse/keys.h"
#include "parse/meter.h"
#include "parse/symbols.h"
#include "parse/transpose.h"
#include "parse/voices.h"

namespace {

// Feeds voice fields as text to switch_voice and checks the record each one leaves in voice[],
// then does the same for key, meter, length and voice fields standing inside the music. The inside
// fields take their text from the globals info and lvoiceid, and handle_inside_field applies it to
// the current voice, adding symbols to symv where something is to be drawn. Everything goes
// through shared globals, so each test starts from fresh_tune() and ends with release_voices().
class Voices : public testing::Test {
 protected:
  void SetUp() override { fresh_tune(); }
  void TearDown() override { release_voices(); }

  // Switches to the voice of a field and returns its record.
  VCESPEC& field(const char* text) {
    // The index is also stored in ivc, so a later handle_inside_field works on this voice. The
    // result is a reference: a test sees later changes to the same voice through it.
    ivc = switch_voice(text);
    return voice[ivc];
  }
};

}  // namespace

// Identifiers compare as text, not as numbers: "01" gets a slot of its own beside "1". Slots are
// numbered in order of first appearance, and a known identifier returns its old index.
TEST_F(Voices, IdentifiersAreMatchedExactly) {
  EXPECT_EQ(switch_voice("1"), 0);
  EXPECT_EQ(switch_voice("2"), 1);
  EXPECT_EQ(switch_voice("1"), 0);
  EXPECT_EQ(switch_voice("01"), 2);
  EXPECT_EQ(nvoice, 3);
  EXPECT_EQ(voice[2].id, "01");
}

TEST_F(Voices, NewVoiceStartsFromHeaderKeyAndMeter) {
  parseKey("Bb clef=bass", &default_key, 1);
  reset_default_meter();
  set_meter("6/8", &default_meter);
  VCESPEC& v = field("T1");
  ASSERT_NE(v.key, nullptr);
  EXPECT_EQ(v.key->data.clef, BASS);
  EXPECT_EQ(v.key->data.sf, -2);
  EXPECT_EQ(v.meter.meter1, 6);
  EXPECT_EQ(v.meter.dlen, 24);
  EXPECT_EQ(v.meter0.meter1, 6);
  ASSERT_NE(v.key0, nullptr);
  EXPECT_EQ(v.key0->data.clef, BASS);
  EXPECT_EQ(v.do_ach, 1);
  EXPECT_EQ(v.select, 1);
  EXPECT_EQ(lastks, v.key);
}

// Both references name slot 0. Resetting nvoice makes "1" a new voice again while its key record
// still exists, so the leftovers (shup 5, middle 3, the shift from middle=d,) must be cleared in
// place.
TEST_F(Voices, SlotOfAnEarlierTuneStartsAfresh) {
  VCESPEC& old = field("1 middle=d,");
  old.key->shup = 5;
  old.key->data.middle = 3;
  KEYSTR* record = old.key;
  nvoice = 0;  // the next tune
  VCESPEC& v = field("1");
  EXPECT_EQ(v.key, record);  // reused, not lost
  EXPECT_EQ(v.key->shup, 0);
  EXPECT_EQ(v.key->data.middle, 0);
  EXPECT_EQ(v.key->data.adj_pit, 0);
  EXPECT_EQ(v.key0->shup, 0);
}

TEST_F(Voices, NamesStavesAndStems) {
  VCESPEC& v = field("T1 name=\"Tenor 1\" sname=T1 clef=treble-8 stv=2 brace=3 brk=4 stems=up");
  EXPECT_EQ(v.id, "T1");
  EXPECT_EQ(v.name, "Tenor 1");
  EXPECT_EQ(v.sname, "T1");
  EXPECT_EQ(v.key->data.clef, TREBLE_M8);
  EXPECT_EQ(v.staves, 2);
  EXPECT_EQ(v.brace, 3);
  EXPECT_EQ(v.bracket, 4);
  EXPECT_EQ(v.stems, 1);
  field("T1 stm=down");
  EXPECT_EQ(v.stems, -1);
  EXPECT_EQ(v.name, "Tenor 1");  // options not named stay
  field("T1 stems=free");
  EXPECT_EQ(v.stems, 0);
}

// A count too large for an int is held at 100, text without leading digits gives 0, and digits
// before other text count, so 7x gives 7.
TEST_F(Voices, GroupCountsAreHeldWithinTheVoices) {
  VCESPEC& v = field("T2 staves=99999999999999 brace=x bracket=7x");
  EXPECT_EQ(v.staves, 100);
  EXPECT_EQ(v.brace, 0);
  EXPECT_EQ(v.bracket, 7);
}

// The expected shift is the clef's own offset plus 7 for each comma and minus 7 for each
// apostrophe: bass is -2, "bass," is -2 + 7 = 5, "bass,," is -2 + 14 = 12, and "treble'" is 0 - 7
// = -7.
TEST_F(Voices, ClefOptions) {
  struct Case {
    const char* text;
    int clef;
    int adj_pit;
  };
  const Case cases[] = {
      {"B clef=bass", BASS, -2},       {"B clef=bass,", BASS, 5},
      {"B clef=bass-8", BASS_M8, -2},  {"B clef=alto", ALTO, -1},
      {"B cl=alto+8", ALTO_P8, -1},    {"B clef=treble'", TREBLE, -7},
      {"B clef=tenor", TENOR, 0},      {"B clef=none", NOCLEF, 0},
      {"B clef=bass+16", BASS, -2},    {"B middle=d", 0, -2},
      {"B MIDDLE=d,", 0, 5},           {"B treble,", TREBLE, 0},
      {"B alto,", ALTO, 6},            {"B bass,,", BASS, 12},
      {"B tenor", TREBLE, 0},
  };
  for (const Case& c : cases) {
    // Options that a field leaves out keep their values, so without a new tune voice B would carry
    // the clef of the previous case into this one.
    fresh_tune();
    VCESPEC& v = field(c.text);
    EXPECT_EQ(v.key->data.clef, c.clef) << c.text;
    EXPECT_EQ(v.key->data.adj_pit, c.adj_pit) << c.text;
  }
}

// The octave is set, not added: a second "bass," must leave 5, where adding would give 12.
TEST_F(Voices, RepeatedClefOptionKeepsTheOctave) {
  field("B clef=bass,");
  VCESPEC& v = field("B clef=bass,");
  EXPECT_EQ(v.key->data.adj_pit, 5);
  field("C middle=d,");
  VCESPEC& c = field("C middle=d,");
  EXPECT_EQ(c.key->data.adj_octave, 7);
  EXPECT_EQ(c.key->data.adj_pit, 5);
}

// An unsigned distance is stored as 2000 plus its value in points, so 1cm becomes 2000 + 28.35. A
// signed one is stored as it stands and capped at 999, which keeps it below the 2000 mark.
TEST_F(Voices, Spacing) {
  EXPECT_FLOAT_EQ(field("2 space=20").sep, 2020.0f);
  EXPECT_FLOAT_EQ(field("3 spc=+5").sep, 5.0f);
  EXPECT_FLOAT_EQ(field("4 space=-3").sep, -3.0f);
  EXPECT_FLOAT_EQ(field("5 space=1cm").sep, 2028.35f);
  EXPECT_FLOAT_EQ(field("6 space=+99999999").sep, 999.0f);  // never read as absolute
}

// Three spellings reach the same switch. The order matters: each line flips the value left by the
// one before, so an ignored option would show.
TEST_F(Voices, ChordSymbolSwitch) {
  EXPECT_EQ(field("1 achords=no").do_ach, 0);
  EXPECT_EQ(field("1 ann=yes").do_ach, 1);
  EXPECT_EQ(field("1 ach=0").do_ach, 0);
}

// Comparing the whole captured text also proves that each field gives just one message. A bare
// "bass" counts as an unknown option, although "bass,," is taken as a clef.
TEST_F(Voices, UnknownSettingsWarn) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"3 stems=sideways", "+++ Unknown stem setting in voice spec: sideways\n"},
      {"3 colour=red", "+++ Unknown option in voice spec: colour\n"},
      {"3 bass", "+++ Unknown option in voice spec: bass\n"},
      {"3 clef=banjo", "+++ Unknown clef in voice spec: banjo\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    field(c.text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.text;
  }
}

TEST_F(Voices, LongTextsAreCut) {
  std::string id(40, 'i');
  std::string name(100, 'n');
  testing::internal::CaptureStderr();
  VCESPEC& v = field((id + " name=" + name).c_str());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(v.id, id.substr(0, IDLEN));
  EXPECT_EQ(v.name, name.substr(0, NAMELEN));
  EXPECT_NE(err.find("+++ Text too long in voice spec, cut: "), std::string::npos);
  std::string word(300, 'w');
  testing::internal::CaptureStderr();
  VCESPEC& w = field(("2 sname=" + word).c_str());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(w.sname.size(), static_cast<size_t>(NAMELEN));
}

// Index 0 is also what the first voice would return, so only nvoice shows that none was created.
TEST_F(Voices, NothingHappensWhileTuneIsNotTypeset) {
  do_this_tune = 0;
  EXPECT_EQ(switch_voice("7"), 0);
  EXPECT_EQ(nvoice, 0);
}

TEST_F(Voices, InsideFieldsCreateVoiceOne) {
  info.key = "G";
  handle_inside_field(KEY);
  ASSERT_EQ(nvoice, 1);
  EXPECT_EQ(voice[0].id, "1");
  ASSERT_EQ(voice[0].nsym, 1);  // treble to treble: only the key signature
  EXPECT_EQ(symv[0][0].type, KEYSIG);
  EXPECT_EQ(symv[0][0].q, 1);
  EXPECT_EQ(voice[0].key->data.sf, 1);

  // A clef alone keeps the key of one sharp, yet the signature is drawn again after the new clef:
  // two more symbols, 1 + 2 = 3.
  info.key = "bass";
  handle_inside_field(KEY);
  ASSERT_EQ(voice[0].nsym, 3);
  EXPECT_EQ(symv[0][1].type, CLEF);
  EXPECT_EQ(symv[0][1].u, BASS);
  EXPECT_EQ(symv[0][2].type, KEYSIG);
  EXPECT_EQ(symv[0][2].acc1, 1);
}

TEST_F(Voices, InsideMeterAndLength) {
  info.meter = "3/4";
  handle_inside_field(METER);
  ASSERT_EQ(nvoice, 1);
  ASSERT_EQ(voice[0].nsym, 1);
  const SYMBOL& ts = symv[0][0];
  EXPECT_EQ(ts.type, TIMESIG);
  EXPECT_EQ(ts.u, 3);
  EXPECT_EQ(ts.v, 4);
  EXPECT_EQ(ts.w, M_NUMBERS);
  EXPECT_EQ(ts.ach, "3");
  EXPECT_EQ(voice[0].meter.dlen, 24);  // the voice's length stays

  info.meter = "3/0";  // reported and skipped: no time signature
  testing::internal::CaptureStderr();
  handle_inside_field(METER);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "+++ Meter not recognized: 3/0\n");
  EXPECT_EQ(voice[0].nsym, 1);
  EXPECT_EQ(voice[0].meter.meter1, 3);

  info.meter = "68";  // reported; the unchanged meter is drawn again
  testing::internal::CaptureStderr();
  handle_inside_field(METER);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "+++ Cannot identify meter, missing /: 68\n");
  ASSERT_EQ(voice[0].nsym, 2);
  EXPECT_EQ(symv[0][1].type, TIMESIG);
  EXPECT_EQ(symv[0][1].u, 3);

  // Lengths count 192 units to a whole note, so 1/16 is 192 / 16 = 12.
  info.len = "1/16";
  handle_inside_field(DLEN);
  EXPECT_EQ(voice[0].meter.dlen, 12);
}

// Naming S again returns to its slot, and a field without options leaves the stored name alone.
TEST_F(Voices, InsideVoiceField) {
  lvoiceid = "S name=Soprano";
  handle_inside_field(VOICE);
  lvoiceid = "A";
  handle_inside_field(VOICE);
  EXPECT_EQ(ivc, 1);
  lvoiceid = "S";
  handle_inside_field(VOICE);
  EXPECT_EQ(ivc, 0);
  EXPECT_EQ(voice[0].name, "Soprano");
}

// The table must be set before the voice is created, since the voice starts from the header key. C
// up two halftones is D with two sharps; the clef change must leave 2, not transpose again to 4.
TEST_F(Voices, VoicesFollowTheHeaderTransposition) {
  parseKey("C", &default_key, 1);
  halftones = 2;
  set_transtab(halftones, &default_key);
  VCESPEC& v = field("1");
  EXPECT_EQ(v.key->data.add_transp, 1);
  ach = "G";
  ach_transpose(v.key);
  EXPECT_EQ(ach, "A");
  // A clef change keeps the transposition; a new key is prepared afresh.
  info.key = "bass";
  handle_inside_field(KEY);
  EXPECT_EQ(v.key->data.sf, 2);
  info.key = "F";
  handle_inside_field(KEY);
  EXPECT_EQ(v.key->data.sf, 1);  // F up a tone: G major
  // These globals outlive the test and would transpose or label the music of the next one.
  halftones = 0;
  ach.clear();
}
