// Key, meter, length, voice and lyrics fields through the whole program: the messages on
// standard error, exactly as a user sees them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/harness.h"

namespace {

// The fixture path is appended after the options, so a pair such as {"-maxv", "9"} reaches the
// program ahead of the file name. The list is taken by value, which leaves the caller's copy as it
// was.
RunResult run_fixture(const std::string& name, std::vector<std::string> args = {}) {
  args.push_back(source_path("tests/e2e/fixtures/" + name));
  return run_notaset(args);
}

// The lengths of the notes listed at verbosity 2, one list per listed block.
std::vector<std::vector<int>> listed_lengths(const std::string& err) {
  std::vector<std::vector<int>> blocks;
  std::istringstream in(err);
  std::string line;
  while (std::getline(in, line)) {
    // A voice heading opens a new list even when no note follows it, so the number of lists equals
    // the number of headings.
    if (line.rfind("Voice <", 0) == 0) blocks.emplace_back();
    std::size_t at = line.find(" NOTE ");
    std::size_t len = line.find("len=");
    // Notes before the first heading are dropped, since back() on an empty vector is undefined.
    // The number starts 4 characters after "len=" begins, and stoi stops at the first character
    // that is not a digit.
    if (!blocks.empty() && at != std::string::npos && len != std::string::npos)
      blocks.back().push_back(std::stoi(line.substr(len + 4)));
  }
  return blocks;
}

// The chord symbols listed at verbosity 2, in order.
std::vector<std::string> listed_chords(const std::string& err) {
  std::vector<std::string> chords;
  std::istringstream in(err);
  std::string line;
  while (std::getline(in, line)) {
    std::size_t open = line.find('"');
    std::size_t close = line.rfind('"');
    // The text runs from the first quote to the last one on the line. A lone quote gives close ==
    // open and is passed over, as is a line with no quote at all.
    if (line.find(" NOTE ") != std::string::npos && open != std::string::npos && close > open)
      chords.push_back(line.substr(open + 1, close - open - 1));
  }
  return chords;
}

}  // namespace

TEST(FieldsE2E, MetersAndLengthsThatCannotBeReadAreReportedAndSkipped) {
  const RunResult r = run_fixture("fields_meter_errors.abc");
  EXPECT_EQ(r.status, 0);
  // The whole of standard error is compared, so an extra message or a changed order fails as well.
  EXPECT_EQ(r.err,
            "+++ Cannot identify meter, missing /: 68\n"
            "+++ Length incompatible with BASE, using 1/8: 1/5\n"
            "+++ Meter not recognized: 3/0\n"
            "+++ Length incompatible with BASE, using 1/8: 1/0\n"
            "+++ Meter not recognized: 7/\n");
}

TEST(FieldsE2E, EachTuneTakesItsDefaultLengthFromItsOwnMeter) {
  const RunResult r = run_fixture("fields_default_length.abc", {"-v", "2"});
  EXPECT_EQ(r.status, 0);
  const std::vector<std::vector<int>> blocks = listed_lengths(r.err);
  // Stops here on a wrong count, because the next lines index both blocks.
  ASSERT_EQ(blocks.size(), 2u) << r.err;
  // An eighth counts 24 units and a sixteenth 12. 6/8 is 0.75, which gives eighths; 2/4 is 0.5,
  // below 0.75, which gives sixteenths.
  EXPECT_EQ(blocks[0], (std::vector<int>{24, 24, 24}));  // 6/8: eighths
  EXPECT_EQ(blocks[1], (std::vector<int>{12, 12}));      // 2/4: sixteenths
}

TEST(FieldsE2E, TuneWithOnlyAnUnreadableMeterGetsEighths) {
  const RunResult r = run_fixture("fields_meter_unreadable.abc", {"-v", "2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.find("note length"), std::string::npos) << r.err;
  const std::vector<std::vector<int>> blocks = listed_lengths(r.err);
  ASSERT_EQ(blocks.size(), 2u) << r.err;
  EXPECT_EQ(blocks[0], (std::vector<int>{24, 24, 24, 24}));
  EXPECT_EQ(blocks[1], (std::vector<int>{24, 24}));
}

TEST(FieldsE2E, UnknownKeyAndVoiceSettingsWarn) {
  const RunResult r = run_fixture("fields_voice_warnings.abc");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "+++ unknown bagpipe-like key: Hx\n"
            "+++ Unknown stem setting in voice spec: sideways\n"
            "+++ Unknown option in voice spec: colour\n"
            "+++ Unknown clef in voice spec: banjo\n");
}

TEST(FieldsE2E, LyricsWithTooFewNotesOrBarsShowTheSyllable) {
  const RunResult r = run_fixture("fields_lyrics_errors.abc");
  EXPECT_EQ(r.status, 0);
  // The position is line.column, counted from 1 in the source line. In "w:a b c d e" the e is
  // character 11, hence 5.11; the caret stands under it, moved right by the 5 characters of the
  // printed line number. In "w:x | y" the bar is character 5.
  EXPECT_EQ(r.err,
            "\n+++ Too few notes for words in line 5.11 \n"
            "   5 w:a b c d e\n"
            "               ^\n"
            "\n+++ Not enough bar lines for | in line 7.5 \n"
            "   7 w:x | y\n"
            "         ^\n");
}

TEST(FieldsE2E, LyricsBeyondTheWordPoolStop) {
  const RunResult r = run_fixture("fields_lyrics_pool_full.abc");
  // Status 1 marks a run that gave up, unlike the warnings above, which leave it at 0.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\n+++ Overflow while parsing vocals; increase NWPOOL and recompile.\n");
}

TEST(FieldsE2E, TooManyVoicesStop) {
  const RunResult r = run_fixture("fields_too_many_voices.abc");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\n+++ Too many voices; use -maxv to increase limit, now 8\n");
  // The same file passes with a limit of 9 and fails with 8, so the two runs fix the limit from
  // both sides.
  const RunResult more = run_fixture("fields_too_many_voices.abc", {"-maxv", "9"});
  EXPECT_EQ(more.status, 0);
  EXPECT_EQ(more.err, "");
}

TEST(FieldsE2E, LongVoiceTextsAreCut) {
  const RunResult r = run_fixture("fields_long_texts.abc");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "+++ Text too long in voice spec, cut: " + std::string(40, 'i') + "\n" +
                "+++ Text too long in voice spec, cut: " + std::string(100, 'n') + "\n");
}

TEST(FieldsE2E, ChordSymbolsFollowTheTransposition) {
  // "^2" raises by two semitones: G becomes A, and in Am/G both root and bass move, giving Bm/A.
  // "Fine" starts with a note letter but is no chord, so it must stay as it is.
  const RunResult r = run_fixture("fields_transpose.abc", {"-v", "2", "-t", "^2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(listed_chords(r.err),
            (std::vector<std::string>{"A", "Bm/A", "E7", "Fine", "D", "E"}))
      << r.err;
  // The run without -t shows the chords as written, which proves that the shift above comes from
  // the option.
  const RunResult plain = run_fixture("fields_transpose.abc", {"-v", "2"});
  EXPECT_EQ(listed_chords(plain.err),
            (std::vector<std::string>{"G", "Am/G", "D7", "Fine", "C", "D"}))
      << plain.err;
}
