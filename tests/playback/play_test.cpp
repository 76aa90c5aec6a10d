// Playback of laid-out blocks: which notes sound, in which order, at which pitch and for how
// long, heard back through sox beat by beat (the fixture plays at 60 quarter notes a minute).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "play_fixture.h"

namespace {

using Notes = std::vector<std::string>;

std::string joined(const Notes& n) {
  std::string s;
  for (const std::string& x : n) s += (s.empty() ? "" : " ") + x;
  return s;
}

}  // namespace

TEST_F(PlayTest, RepeatsAndEndings) {
  struct Case { const char* music; const char* heard; };
  const Case cases[] = {
      {"A B C D", "A B C D"},
      {"|: A B :|", "A B A B"},
      {"A B :| C", "A B A B C"},            // a right repeat without a left one goes to the start
      {"|: A |1 B :|2 C |]", "A B A C"},
      {"|: A [1 B :| [2 C |]", "A B A C"},
      {"|: A B", "A B A B"},                // a section never closed is played twice
      {"C |: A :| |: B :|", "C A A B B"},
      {"A :: B ::", "A A B B"},
  };
  for (const Case& c : cases) {
    block("C", {c.music});
    play();
    const int n = static_cast<int>(std::count(c.heard, c.heard + std::strlen(c.heard), ' ')) + 1;
    EXPECT_EQ(joined(heard(n)), c.heard) << c.music;
    EXPECT_DOUBLE_EQ(music_seconds(), n) << c.music;
    release();
  }
}

TEST_F(PlayTest, PitchesFollowKeyClefAndAccidentals) {
  struct Case { const char* key; const char* music; const char* heard; };
  const Case cases[] = {
      {"C", "C D E F G A B c", "C D E F G A B C"},
      {"G", "F f G", "F# F# G"},
      {"Dmix", "F C c", "F# C C"},
      {"D ^g", "F G C", "F G# C"},             // an explicit list replaces the signature
      {"Bb", "B E A", "A# D# A"},
      {"C", "^F F | F =F ^^F _B __B", "F# F# F F G A# A"},
      {"G", "F =F | F", "F# F F#"},
      {"C", "A [K:F] B [K:G] F B", "A A# F# B"},  // a key change takes the new key's list
  };
  for (const Case& c : cases) {
    block(c.key, {c.music});
    play();
    const int n = static_cast<int>(std::count(c.heard, c.heard + std::strlen(c.heard), ' ')) + 1;
    EXPECT_EQ(joined(heard(n)), c.heard) << "K:" << c.key << " " << c.music;
    release();
  }
}

TEST_F(PlayTest, NotesSoundWhereTheDrawnClefPutsThem) {
  // a "d" on the middle line of a bass staff is the D below middle C, a "c" on the middle line
  // of an alto staff is middle C; octave clefs move the sound by an octave
  struct Case { const char* key; const char* music; double hz; };
  const Case cases[] = {
      {"C", "B", 493.9},           {"C bass", "d", 146.8},      {"C alto", "c", 261.6},
      {"C treble-8", "A", 220.0},  {"C bass-8", "d", 73.4},     {"C treble+8", "A", 880.0},
      {"C tenor", "A", 220.0},     {"C alto-8", "c", 130.8},
      {"C", "A [K:bass] d", 146.8},  // a clef change in the music
  };
  for (const Case& c : cases) {
    block(c.key, {c.music});
    play();
    const double at = std::string(c.music).find(' ') == std::string::npos ? 0.3 : 1.3;
    EXPECT_NEAR(frequency(at, 0.6), c.hz, c.hz * 0.01) << "K:" << c.key << " " << c.music;
    release();
  }
}

TEST_F(PlayTest, KeyInsideARepeatIsTheKeyDrawnThere) {
  block("C", {"|: F [K:G] F :|"});
  play();
  EXPECT_EQ(joined(heard(4)), "F F# F F#");
}

TEST_F(PlayTest, TiesMakeOneToneAndKeepTheAccidental) {
  cfmt.auquality = "5";  // the organ holds its tone
  struct Case { const char* music; const char* heard; };
  const Case cases[] = {
      {"^F|F", "F# F"},
      {"^F-|F", "F# F#"},          // one tone over the bar line
      {"^F-|F-F z", "F# F# F# z"},   // a chain
      {"(AB) z", "A B z"},         // a slur between different notes is not a tie
  };
  for (const Case& c : cases) {
    block("C", {c.music});
    play();
    const int n = static_cast<int>(std::count(c.heard, c.heard + std::strlen(c.heard), ' ')) + 1;
    EXPECT_EQ(joined(heard(n)), c.heard) << c.music;
    release();
  }
}

TEST_F(PlayTest, TupletsTakeTheTimeOfTheirNotes) {
  block("C", {"(3ABc d | (3A/B/c/ d3"});  // three in the time of two
  play();
  EXPECT_DOUBLE_EQ(music_seconds(), 7);
  EXPECT_EQ(note_at(2.35, 0.55), "D");
  EXPECT_EQ(note_at(4.35, 2.5), "D");
}

TEST_F(PlayTest, GraceNotesComeBeforeTheBeat) {
  // a grace note takes 9 length units (3/16 s at 60 quarter notes a minute) from what comes
  // before its note, but at most half of it
  block("C", {"z2 {ggg}B2"});
  play();
  EXPECT_EQ(note_at(0.1, 1.3), "z");
  EXPECT_EQ(note_at(1.45, 0.5), "G");  // three grace notes from 2 - 3 x 3/16 seconds on
  EXPECT_EQ(note_at(2.35, 1.5), "B");
  release();
  block("C", {"z {gggggg}B"});
  play();
  EXPECT_EQ(note_at(0.05, 0.4), "z");
  EXPECT_EQ(note_at(0.55, 0.4), "G");  // six would take 1.125 s, half the rest is 0.5 s
}

TEST_F(PlayTest, TwoVoices) {
  block("C", {"A2 A2", "E2 z2"});
  play();
  EXPECT_GT(rms(0.3, 1.5), 0.05);
  EXPECT_EQ(note_at(2.35, 1.5), "A");  // the rest in the second voice is silent
  release();
  block("C", {"A2 z2", "z2 E2"});
  play();
  EXPECT_EQ(note_at(0.35, 1.5), "A");
  EXPECT_EQ(note_at(2.35, 1.5), "E");
  EXPECT_DOUBLE_EQ(music_seconds(), 4);
  release();
  // both voices follow the same repeats
  block("C", {"|: A2 z2 :| c2", "|: z2 E2 :| z2"});
  play();
  EXPECT_EQ(joined(heard(5, 2.0)), "A E A E C");
}

TEST_F(PlayTest, VoiceThatEndsEarlyEndsItsLastNoteAsWritten) {
  block("C", {"A", "E E E E"});
  play();
  EXPECT_EQ(joined(heard(4)), "? E E E");  // A and E together, then E alone
  EXPECT_DOUBLE_EQ(music_seconds(), 4);
}

TEST_F(PlayTest, TransposedMusicSoundsTransposed) {
  halftones = 2;
  block("C", {"C F _B"});
  play();
  EXPECT_EQ(joined(heard(3)), "D G C");
  release();
  halftones = -3;
  block("G", {"F A"});
  play();
  EXPECT_EQ(joined(heard(2)), "D# F#");
}

// Long rests and long tones do not lose what other voices play meanwhile.
TEST_F(PlayTest, LongRestsAndTiesAcrossTheBufferWindow) {
  cfmt.auquality = "5";
  std::string many;
  for (int i = 0; i < 16; i++) many += "A ";
  block("C", {"z4 z4 z4 z4", many, "E4-E4-E4-E4"});
  const std::string err = play();
  EXPECT_EQ(err.find("+++sample"), std::string::npos) << err;
  EXPECT_DOUBLE_EQ(music_seconds(), 16);
  for (double at : {1.35, 9.35, 15.35}) EXPECT_GT(rms(at, 0.5), 0.01) << at;
  EXPECT_LT(rms(16.31, 0.15), 0.001);  // after the last release
}

TEST_F(PlayTest, ImplausiblyManyRepeats) {
  std::string music = "A";
  for (int i = 0; i < 21; i++) music += " :|";
  block("C", {music + " B"});
  const std::string err = play();
  const std::string report = "\n+++ Implausibly many repeats... terminate audio output\n";
  EXPECT_NE(err.find(report), std::string::npos) << err;
  // every right repeat after the first goes back to the one before it: A is played twice,
  // and B never, as the jumps run out
  EXPECT_DOUBLE_EQ(music_seconds(), 2);
  EXPECT_EQ(joined(heard(2)), "A A");
}

TEST_F(PlayTest, TimbrePerVoice) {
  struct Case { const char* auquality; const char* trace; };
  const Case cases[] = {
      {"14",
       "voice 1: select set 1 (P1)\nvoice 2: select set 4 (Cem)\nvoice 3: select set 4 (Cem)\n"},
      {"1", "voice 1: select set 1 (P1)\nvoice 2: select set 1 (P1)\nvoice 3: select set 1 (P1)\n"},
      {"", "voice 1: select set 1 (P1)\nvoice 2: select set 1 (P1)\nvoice 3: select set 1 (P1)\n"},
      {"623",
       "voice 1: select set 6 (Git)\nvoice 2: select set 2 (Acc)\nvoice 3: select set 3 (Fl)\n"},
  };
  for (const Case& c : cases) {
    cfmt.auquality = c.auquality;
    block("C", {"A", "B", "c"});
    vb = 4;
    const std::string err = play();
    vb = 1;
    EXPECT_NE(err.find(std::string("\nPlayback: tempo=60\n") + c.trace), std::string::npos)
        << c.auquality << "\n" << err;
    release();
  }
  // each timbre in use is described once
  cfmt.auquality = "141";
  block("C", {"A", "B", "c"});
  vb = 5;
  const std::string err = play();
  vb = 1;
  EXPECT_NE(err.find("voice 3: select set 1 (P1)\n  sine wave\n  attack:"), std::string::npos)
      << err;
  EXPECT_EQ(err.find("  sawtooth, smooth"), err.rfind("  sawtooth, smooth")) << err;
  EXPECT_EQ(err.find("  sine wave"), err.rfind("  sine wave")) << err;
}

TEST_F(PlayTest, EveryCharacterOfTheTimbreSelectionIsChecked) {
  struct Case { const char* auquality; const char* report; };
  const Case cases[] = {{"7", "Undefined audio quality: 7"},
                        {"1x", "Undefined audio quality: 72"},  // also beyond the voices
                        {"0", "Undefined audio quality: 0"}};
  for (const Case& c : cases) {
    cfmt.auquality = c.auquality;
    block("C", {"A"});
    open_audio_file(au());
    EXPECT_EXIT(output_audio(), testing::ExitedWithCode(1),
                std::string("\n\\+\\+\\+ ") + c.report + "\n")
        << c.auquality;
    close_audio_file();
    release();
  }
}

TEST_F(PlayTest, TooManyVoicesStopBeforeAnyTableIsFilled) {
  maxVc = AU_MAXV + 1;
  voice.assign(maxVc, VCESPEC{});
  symv.assign(maxVc, std::vector<SYMBOL>(maxSyms));
  for (XPOS& x : xp) x.p.assign(maxVc, -1);
  std::vector<std::string> lines(AU_MAXV + 1, "A");
  block("C", lines);
  open_audio_file(au());
  EXPECT_EXIT(output_audio(), testing::ExitedWithCode(1),
              "\n\\+\\+\\+ play_notes: increase AU_MAXV\n");
}

TEST_F(PlayTest, TempoHeldAtTheSlowest) {
  for (float tempo : {0.0f, -5.0f, std::nanf("")}) {
    cfmt.playtempo = tempo;
    block("C", {"A"});
    vb = 4;
    const std::string err = play();
    vb = 1;
    EXPECT_NE(err.find("\nPlayback: tempo=6\n"), std::string::npos) << err;
    EXPECT_DOUBLE_EQ(music_seconds(), 10);  // one quarter note at 6 a minute
    release();
  }
}

TEST_F(PlayTest, NothingPlaysIntoAFileThatIsNotOpen) {
  block("C", {"A B"});
  tsave = 0;
  output_audio();
  EXPECT_EQ(tsave, 0);
  EXPECT_FALSE(file_exists(au()));
}

TEST_F(PlayTest, ProgressAndTitles) {
  // a dot for every 20 seconds of music, a blank after each block; each tune counts once
  std::string music;
  for (int i = 0; i < 45; i++) music += "A ";
  block("C", {music});
  testing::internal::CaptureStderr();
  open_audio_file(au());
  output_audio();
  mline = 3;  // a later block of the same tune
  output_audio();
  mline = 0;  // the next tune
  output_audio();
  std::string err = testing::internal::GetCapturedStderr();
  release();
  block("C", {"[M:3/4]"});  // a block of only a meter change sets no staff line
  testing::internal::CaptureStderr();
  output_audio();
  close_audio_file();
  err += testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.substr(0, err.find("Audio")), ".. .. ..  ");
  EXPECT_NE(err.find("(2:16 minutes, 2 titles, "), std::string::npos) << err;
}
