// The audio file as the program writes it with +a, read back by sox: its header and exact
// length, the pitch of single long notes under keys, clefs and transposition, repeats, endings
// and ties, two voices, the closing report, and every corpus file.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "common/harness.h"

namespace {

// One run of notaset +a on a tune file in a scratch folder.
struct Played {
  ScratchDir dir;
  RunResult r;
  std::string au() const { return dir.file("Abc.au"); }
  /// sox's statistics of the stretch from start to start + len seconds of music (the file
  /// starts half a second before the music).
  SoxStat at(double start, double len) const { return sox_stat(au(), start + 0.5, len); }
  long long bytes() const { return static_cast<long long>(read_file(au()).size()); }
};

// The header lines of a tune with quarter notes as the default length.
std::string tune(const std::string& key, const std::string& music, const std::string& more = "") {
  return "X:1\nT:Audio\nM:4/4\nL:1/4\n" + more + "K:" + key + "\n" + music + "\n";
}

void play(Played& p, const std::string& abc, std::vector<std::string> args = {}) {
  write_file(p.dir.file("t.abc"), abc);
  args.insert(args.begin(), {"+a", "+o", "out.ps"});
  args.push_back("t.abc");
  p.r = run_notaset(args, "", {}, p.dir.path());
}

void expect_clean(const Played& p, const std::string& what) {
  EXPECT_EQ(p.r.status, 0) << what << "\n" << p.r.err.substr(0, 2000);
  for (const char* bad : {"runtime error", "AddressSanitizer", "+++sample outside buffer",
                          "This cannot happen!"})
    EXPECT_EQ(p.r.err.find(bad), std::string::npos) << what << ": " << bad;
  const SoxStat s = sox_stat(p.au());
  EXPECT_TRUE(s.ok) << what << "\n" << s.log;
}

}  // namespace

TEST(Audio, HeaderLengthAndClosingReport) {
  struct Case {
    std::vector<std::string> args;
    const char* music;
    long long bytes;
    const char* report;
  };
  const Case cases[] = {
      {{}, "A A A A|", 24024, "Audio written on Abc.au (0:03 minutes, 1 title, 24024 bytes)\n"},
      {{"-Q", "60"}, "A A A A|", 40024,
       "Audio written on Abc.au (0:05 minutes, 1 title, 40024 bytes)\n"},
      {{}, "A A A A", 24024, "Audio written on Abc.au (0:03 minutes, 1 title, 24024 bytes)\n"},
  };
  for (const Case& c : cases) {
    Played p;
    play(p, tune("C", c.music), c.args);
    expect_clean(p, c.music);
    EXPECT_EQ(p.bytes(), c.bytes) << c.music;
    const std::string& err = p.r.err;
    EXPECT_EQ(err.substr(err.size() - std::string(c.report).size()), c.report) << err;
    const unsigned char header[24] = {0x2E, 0x73, 0x6E, 0x64, 0, 0, 0, 0x18, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0,    0,    0,    1,    0, 0, 0x1F, 0x40, 0, 0, 0, 1};
    EXPECT_EQ(read_file(p.au()).substr(0, 24),
              std::string(reinterpret_cast<const char*>(header), 24));
  }
}

TEST(Audio, SingleLongNotesSoundAtTheirPitch) {
  struct Case { const char* key; const char* music; std::vector<std::string> args; double hz; };
  const Case cases[] = {
      {"C", "A4|", {}, 440.0},
      {"G", "F4|", {}, 370.0},                        // F sharp in G major
      {"Dmix", "c4|", {}, 523.3},                     // C natural in D mixolydian
      {"D exp ^g", "F4|", {}, 349.2},                 // only the listed accidental
      {"C clef=bass", "d4|", {}, 146.8},              // the middle line of a bass staff
      {"C clef=alto", "c4|", {}, 261.6},              // the middle line of an alto staff
      {"C clef=treble-8", "A4|", {}, 220.0},
      {"C", "C4|", {"-t", "2"}, 293.7},               // drawn and played in D
      {"F", "B4|", {"-t", "2"}, 523.3},               // B flat of F major, a tone up
  };
  for (const Case& c : cases) {
    Played p;
    play(p, tune(c.key, c.music), c.args);
    const std::string what = std::string("K:") + c.key + " " + c.music;
    expect_clean(p, what);
    const SoxStat s = p.at(0.2, 1.5);
    EXPECT_NEAR(s["Rough frequency"], c.hz, c.hz * 0.03) << what;
  }
}

TEST(Audio, RepeatsEndingsAndTiesLastAsWritten) {
  // at 120 quarter notes a minute: the music lasts seconds, and its last note is the one heard
  struct Case { const char* music; double seconds; double last_hz; };
  const Case cases[] = {
      {"|: A B :|", 2, 493.9},
      {"A B :| c", 2.5, 523.3},
      {"|: A |1 B :|2 c |]", 2, 523.3},
      {"|: A [1 B :| [2 c |]", 2, 523.3},
      {"|: A B", 2, 493.9},
      {"^F2- | F2 |", 2, 370},  // the tie keeps the sharp across the bar
      {"^F2 | F2 |", 2, 349.2},
      {"Z2 | B", 4.5, 493.9},     // two whole-bar rests, two seconds each
      {"A | X | B", 3, 493.9},    // and an unseen one
  };
  for (const Case& c : cases) {
    Played p;
    play(p, tune("C", c.music));
    expect_clean(p, c.music);
    EXPECT_EQ(p.bytes(), 24 + static_cast<long long>(8000 * (c.seconds + 1))) << c.music;
    const SoxStat s = p.at(c.seconds - 0.4, 0.3);
    EXPECT_NEAR(s["Rough frequency"], c.last_hz, c.last_hz * 0.03) << c.music;
  }
}

TEST(Audio, TiedNoteIsNotStruckAgain) {
  struct Case { const char* music; bool tied; };
  for (const Case& c : {Case{"A4- | A4 |", true}, Case{"A4 | A4 |", false}}) {
    Played p;
    play(p, tune("C", c.music));
    expect_clean(p, c.music);
    EXPECT_EQ(p.bytes(), 24 + 8000 * 5) << c.music;
    const double first = p.at(0.05, 0.3)["RMS amplitude"];
    const double second = p.at(2.05, 0.3)["RMS amplitude"];
    if (c.tied)
      EXPECT_LT(second, 0.2 * first) << c.music;
    else
      EXPECT_GT(second, 0.5 * first) << c.music;
  }
}

TEST(Audio, TwoVoicesAndARestInOne) {
  Played p;
  play(p, "X:1\nT:Two\nM:4/4\nL:1/4\nK:C\nV:1\nA2 z2 z2 A2|\nV:2\nz2 E2 z2 E2|\n");
  expect_clean(p, "two voices");
  EXPECT_NEAR(p.at(0.1, 0.8)["Rough frequency"], 440, 440 * 0.03);
  EXPECT_NEAR(p.at(1.35, 0.6)["Rough frequency"], 329.6, 329.6 * 0.03);  // only the second voice
  EXPECT_LT(p.at(2.35, 0.6)["RMS amplitude"], 0.001);                    // both rest
  EXPECT_GT(p.at(3.1, 0.8)["RMS amplitude"], 0.05);                      // both sound
  EXPECT_EQ(p.bytes(), 24 + 8000 * 5);
}

TEST(Audio, TempoAndTimbreFromAFormatFile) {
  Played p;
  // a tempo of 0 is held at the slowest, 6 quarter notes a minute
  write_file(p.dir.file("slow.fmt"), "playtempo 0\nauquality 4\n");
  play(p, tune("C", "A A|"), {"+F", "slow", "-v", "4"});
  expect_clean(p, "playtempo 0");
  EXPECT_EQ(p.bytes(), 24 + 8000 * 21);
  EXPECT_NE(p.r.err.find("\nPlayback: tempo=6\nvoice 1: select set 4 (Cem)\n"), std::string::npos)
      << p.r.err;
  Played q;
  play(q, tune("C", "A A|"), {"-q", "17"});
  EXPECT_EQ(q.r.status, 1);
  EXPECT_NE(q.r.err.find("\n+++ Undefined audio quality: 7\n"), std::string::npos) << q.r.err;
}

TEST(Audio, OnlyIntoTheFileOpenedAtStartUp) {
  const std::string abc = tune("C", "A A A A|") + "\nX:2\nT:Two\nM:4/4\nL:1/4\nK:C\nB B B B|\n";
  // -o after +a: typeset without the audio file
  Played p;
  play(p, abc, {"-o"});
  EXPECT_EQ(p.r.status, 0) << p.r.err;
  EXPECT_FALSE(file_exists(p.au()));
  // +a at the prompt without the file open: nothing is played
  Played q;
  write_file(q.dir.file("t.abc"), abc);
  q.r = run_notaset({"+i", "+o", "out.ps", "t.abc"}, "t.abc 1 +a\n", {}, q.dir.path());
  EXPECT_EQ(q.r.status, 0) << q.r.err;
  EXPECT_NE(q.r.err.find("+++ The audio file can only be requested at start-up: +a\n"),
            std::string::npos);
  EXPECT_FALSE(file_exists(q.au()));
  // opened at start-up: the commands that ask for it play into it, and the end of the run
  // closes it with its report
  Played r;
  write_file(r.dir.file("t.abc"), abc);
  r.r = run_notaset({"+i", "+a", "+o", "out.ps", "t.abc"}, "t.abc 1 +a\nt.abc 2\nt.abc 2 +a\n", {},
                    r.dir.path());
  EXPECT_EQ(r.r.status, 0) << r.r.err;
  EXPECT_NE(r.r.err.find("Audio written on Abc.au (0:05 minutes, 2 titles, 40024 bytes)\n"),
            std::string::npos) << r.r.err;
}

// Every corpus file plays through, each one in a test of its own.
class AudioCorpus : public testing::TestWithParam<std::string> {};

TEST_P(AudioCorpus, Plays) {
  Played p;
  const RunResult r = run_notaset({"+a", "+o", "out.ps", GetParam()}, "", {}, p.dir.path());
  p.r = r;
  expect_clean(p, GetParam());
  EXPECT_NE(r.err.find("Audio written on Abc.au ("), std::string::npos) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Nmd, AudioCorpus, testing::ValuesIn(corpus_files("nmd")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(info.param.rfind('/') + 1);
                           name = name.substr(0, name.rfind('.'));
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });
