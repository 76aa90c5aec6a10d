// Lyrics lines: syllables attached to the notes of the last music line, and their reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/parser2.h"
#include "input/reader.h"
#include "parse/lyrics.h"
#include "parse/symbols.h"
#include "support/diag.h"

namespace {

// Gives each test fresh voices and fixed globals. The level in verbose is saved and put back
// because other tests share it, and linenum 7 is the line number that the expected reports carry.
class Lyrics : public testing::Test {
 protected:
  void SetUp() override {
    fresh_voices();
    saved_verbose = verbose;
    verbose = 1;
    linenum = 7;
  }
  void TearDown() override {
    verbose = saved_verbose;
    release_voices();
  }

  // A music line of symbols: 'N' note, 'z' rest, '|' bar.
  void music(const char* kinds) {
    // Marks where this music line begins and starts its verses again at 0. Without these two
    // resets the next lyrics would go to earlier notes or into a later verse.
    nsym0 = voice[ivc].nsym;
    nwline = 0;
    for (const char* k = kinds; *k; ++k)
      add_sym(*k == 'N' ? NOTE : *k == 'z' ? REST : BAR);
  }

  // The syllables of lyrics line `line` on the symbols of the voice, "-" where there is none.
  std::vector<std::string> words(int line) {
    // Bars and rests get an entry too, so the expected lists hold "-" at their places.
    std::vector<std::string> out;
    for (int k = 0; k < voice[ivc].nsym; ++k) {
      const char* w = symv[ivc][k].wordp[line];
      out.push_back(w ? w : "-");
    }
    return out;
  }

  int saved_verbose = 1;
};

using Words = std::vector<std::string>;

}  // namespace

TEST_F(Lyrics, OnlyLyricsLinesAreRead) {
  music("NN");
  EXPECT_EQ(parse_vocals("W:not lyrics"), 0);
  EXPECT_EQ(nwline, 0);
  EXPECT_EQ(parse_vocals("w:one two"), 1);
  EXPECT_EQ(nwline, 1);
}

TEST_F(Lyrics, SyllablesGoToNotes) {
  struct Case {
    const char* kinds;
    const char* line;
    Words words;
  };
  // A hyphen ends a syllable and is stored as ^, while \- is a plain hyphen and ~ a blank inside a
  // word. _ and * each use up a note. A bar sign moves on to the next bar: in "a | b" the second
  // note stays empty and b lands after the bar.
  const Case cases[] = {
      {"NNNN", "w:one two three four", {"one", "two", "three", "four"}},
      {"NNN", "w:syl-la-ble", {"syl^", "la^", "ble"}},
      {"NN", "w:A\\-B", {"A-B", "-"}},
      {"NNN", "w:one _ two", {"one", "_", "two"}},
      {"NNN", "w:one * two", {"one", " ", "two"}},
      {"NN", "w:to~be", {"to be", "-"}},
      {"NzN", "w:a b", {"a", "-", "b"}},
      {"NN|NN", "w:a | b", {"a", "-", "-", "b", "-"}},
      {"NNN", "w:a - b", {"a", "^", "b"}},
      {"NN", "w:one_two", {"one", "_"}},
      {"NN", "w:  spaced   out  ", {"spaced", "out"}},
  };
  for (const Case& c : cases) {
    fresh_voices();
    music(c.kinds);
    parse_vocals(c.line);
    EXPECT_EQ(words(0), c.words) << c.line;
  }
}

TEST_F(Lyrics, VersesFillFollowingLines) {
  music("NN");
  parse_vocals("w:first verse");
  parse_vocals("w:second verse");
  EXPECT_EQ(words(0), (Words{"first", "verse"}));
  EXPECT_EQ(words(1), (Words{"second", "verse"}));
}

// The second music() call moves the start forward, so the new verse begins at index 0 again
// without touching the old words.
TEST_F(Lyrics, SearchStartsAtTheLastMusicLine) {
  music("NN");
  parse_vocals("w:old words");
  music("NN");
  parse_vocals("w:new words");
  EXPECT_EQ(words(0), (Words{"old", "words", "new", "words"}));
}

// Syllables placed before the failure stay, and the line still counts as a verse. After a missing
// bar the search ends: b is not put on the second note, although that note is free.
TEST_F(Lyrics, MissingNotesAndBarsAreReported) {
  struct Case {
    const char* kinds;
    const char* line;
    std::string err;
    Words words;
  };
  // The caret stands under the item: 5 columns of line number, then the item's position.
  const Case cases[] = {
      {"NNNN", "w:one two three four five",
       "\n+++ Too few notes for words in line 7.22 \n"
       "   7 w:one two three four five\n" + std::string(5 + 21, ' ') + "^\n",
       {"one", "two", "three", "four"}},
      {"NN", "w:a | b",
       "\n+++ Not enough bar lines for | in line 7.5 \n"
       "   7 w:a | b\n" + std::string(5 + 4, ' ') + "^\n",
       {"a", "-"}},
  };
  for (const Case& c : cases) {
    fresh_voices();
    music(c.kinds);
    testing::internal::CaptureStderr();
    parse_vocals(c.line);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.line;
    EXPECT_EQ(words(0), c.words) << c.line;
    EXPECT_EQ(nwline, 1);
  }
}

TEST_F(Lyrics, SixteenthLyricsLineIsReportedAndDropped) {
  music("N");
  for (int i = 0; i < NWLINE; ++i) parse_vocals("w:la");
  testing::internal::CaptureStderr();
  parse_vocals("w:extra");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "\n+++ Too many lyrics lines under one music line; line ignored in line 7.1 \n"
            "   7 w:extra\n"
            "     ^\n");
  // The count doubles as the index into wordp, so it must not pass NWLINE; the last valid slot is
  // NWLINE - 1.
  EXPECT_EQ(nwline, NWLINE);
  EXPECT_STREQ(symv[ivc][0].wordp[NWLINE - 1], "la");
}

TEST_F(Lyrics, FullWordPoolStopsTheProgram) {
  // There are plenty of notes so that no report about missing ones gets in; the pattern below is
  // anchored at both ends and would fail on it.
  music(std::string(200, 'N').c_str());
  std::string line = "w:";
  for (int i = 0; i < 11; ++i) line += "abcdefghijklmnopqrstuvwxyz ";  // 27 bytes a syllable
  // The statement runs in a child process, so neither its exit nor the words it stores reach this
  // one, and the count below starts from an empty pool.
  EXPECT_EXIT(
      {
        for (int v = 0; v < NWLINE; ++v) parse_vocals(line);
      },
      testing::ExitedWithCode(1),
      "^\n\\+\\+\\+ Overflow while parsing vocals; increase NWPOOL and recompile\\.\n$");
  // Fourteen lines of 297 bytes fit the pool.
  for (int v = 0; v < 13; ++v) parse_vocals(line);
  EXPECT_EQ(nwpool, 13 * 11 * 27);
  EXPECT_STREQ(symv[ivc][0].wordp[12], "abcdefghijklmnopqrstuvwxyz");
}

TEST_F(Lyrics, WordPool) {
  EXPECT_EQ(add_wd(""), nullptr);
  const char* a = add_wd("la");
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a, "la");
  EXPECT_EQ(nwpool, 3);
  // "la" and its zero take 3 bytes. This text takes NWPOOL - 4 plus a zero, which makes exactly
  // NWPOOL.
  std::string big(NWPOOL - 4, 'x');
  EXPECT_NE(add_wd(big), nullptr);  // exactly fills the pool with its zero
  EXPECT_EQ(nwpool, NWPOOL);
  EXPECT_EXIT(add_wd("y"), testing::ExitedWithCode(1), "Overflow while parsing vocals");
  // Symbols hold bare pointers into the pool, so earlier words must stay in place as it fills.
  EXPECT_STREQ(a, "la");
}
