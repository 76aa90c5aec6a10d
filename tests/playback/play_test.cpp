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
