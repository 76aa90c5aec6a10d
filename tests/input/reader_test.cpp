/*
 * Checks how input is read from a stream. get_line fetches one line and cuts it if it is too long;
 * read_line also returns its kind, stores header fields, and takes in the lines that continue an
 * H: field. After a final newline one more empty line is read, so the end shows as BLANK first and
 * as E_O_F at the next call. Line counter, text table and flags are program-wide, and fresh_file
 * sets them for a new input.
 */
#include "input/reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/fields.h"
#include "input/tunes.h"
#include "main/run_state.h"
#include "support/diag.h"

namespace {

// An input stream over a text, closed when the test ends.
class Input {
 public:
  // The stream reads straight from the buffer of data_, so that string must stay unchanged until
  // the stream is closed.
  explicit Input(const std::string& s) : data_(s) {
    fp_ = fmemopen(data_.data(), data_.size(), "r");
  }
  ~Input() { std::fclose(fp_); }
  // A copy would close the same stream a second time.
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  FILE* fp() { return fp_; }
 private:
  std::string data_;
  FILE* fp_;
};

// linenum goes back to 0 because reports quote it, and make_ps must be set or history text is
// dropped.
void fresh_file() {
  linenum = 0;
  ntext = 0;
  within_block = 1;
  numtitle = 0;
  make_ps = 1;
  verbose = 1;
}

}  // namespace

// A line of 301 characters passes whole, but one of 302 is cut to 300, one below the figure in the
// message.
TEST(InputReader, LongLinesAreCut) {
  fresh_file();
  const std::string l301(301, 'a'), l302(302, 'b');
  Input in(l301 + "\n" + l302 + "\n");
  std::string line;
  testing::internal::CaptureStderr();
  ASSERT_EQ(get_line(in.fp(), line), 1);
  EXPECT_EQ(line, l301);
  ASSERT_EQ(get_line(in.fp(), line), 1);
  EXPECT_EQ(line, std::string(300, 'b'));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\n+++ Line 2 too long, truncate from 302 to 301 chars\n");
  verbose = 3;  // at higher verbosity the report starts on its own line already
  // At most 4000 characters are taken in one read, so the report says 4000 and not 5000. The line
  // number is 3 because linenum runs on from the first stream.
  Input in2(std::string(5000, 'c'));
  testing::internal::CaptureStderr();
  ASSERT_EQ(get_line(in2.fp(), line), 1);
  EXPECT_EQ(line.size(), 300u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "+++ Line 3 too long, truncate from 4000 to 301 chars\n");
}

// Reading stops at a line that begins with END in capitals, so ENDING stops it too, while End and
// end are plain lines. A row that gives 4 counts a, End, b and the empty line at the end.
TEST(InputReader, EndLineStopsTheFile) {
  struct Case { const char* text; int lines; };
  const Case cases[] = {
      {"a\nEND\nb\n", 1}, {"a\nENDING\nb\n", 1}, {"a\nEnd\nb\n", 4}, {"a\nend\nb\n", 4},
      {"EN\n", 2},
  };
  for (const Case& c : cases) {
    fresh_file();
    Input in(c.text);
    std::string line;
    int n = 0;
    while (get_line(in.fp(), line)) n++;
    EXPECT_EQ(n, c.lines) << c.text;  // an end of file after a newline reads as one empty line
  }
}

// A read error has to count as the end of input, or a loop waiting for E_O_F would never finish.
TEST(InputReader, UnreadableStreamEnds) {
  fresh_file();
  FILE* dir = std::fopen(".", "r");  // opens, but every read fails
  ASSERT_NE(dir, nullptr);
  std::string line;
  EXPECT_EQ(read_line(dir, 0, line), BLANK);
  EXPECT_EQ(read_line(dir, 0, line), E_O_F);
  std::fclose(dir);
}

// The second argument is 0, so music and lyrics lines come back as COMMENT; with 1, a w: line is
// VOCALS.
TEST(InputReader, LineKindsBeforeAnyTuneIsTypeset) {
  struct Case { const char* line; int type; };
  const Case cases[] = {
      {"", BLANK},           {"  \t ", BLANK},      {"%%staffwidth 15cm", PSCOMMENT},
      {"% comment", COMMENT}, {"\\ backslash", COMMENT}, {"T:Title", TITLE},
      {"M:3/4", METER},      {"P:AB", PARTS},       {"K:G", KEY},
      {"X:1", XREF},         {"L:1/8", DLEN},       {"Q:120", TEMPO},
      {"V:1", VOICE},        {"W:words", WORDS},    {"A:area", INFO},
      {"abc|def", COMMENT},  {"|:abc:|", COMMENT},  {"w:la la", COMMENT},
      {"T:x % y", TITLE},
  };
  for (const Case& c : cases) {
    fresh_file();
    Input in(std::string(c.line) + "\n");
    std::string line;
    EXPECT_EQ(read_line(in.fp(), 0, line), c.type) << c.line;
  }
  fresh_file();
  Input empty("");
  std::string line;
  EXPECT_EQ(read_line(empty.fp(), 0, line), BLANK);
  EXPECT_EQ(read_line(empty.fp(), 0, line), E_O_F);
}

// The % inside belongs to the text and is not cut off as it is in a lyrics line.
TEST(InputReader, PseudoCommentIsLeftIntact) {
  fresh_file();
  Input in("%%text 50% rise\n");
  std::string line;
  EXPECT_EQ(read_line(in.fp(), 0, line), PSCOMMENT);
  EXPECT_EQ(line, "%%text 50% rise");
}

// After H:, lines are taken as history text, even ones that start with %, until a header field, a
// blank line or the end of input. read_line returns the type of what ended the text, here KEY for
// K:D.
TEST(InputReader, HistoryContinuationLines) {
  fresh_file();
  Input in("H:first\nsecond line\nthird 50% of it\n%also text\nH:again\n%:more\nK:D\nabc\n");
  std::string line;
  EXPECT_EQ(read_line(in.fp(), 0, line), KEY);
  ASSERT_EQ(ntext, 6);
  EXPECT_EQ(text[0], "first");
  EXPECT_EQ(text[1], "second line");
  EXPECT_EQ(text[2], "third 50% of it");
  EXPECT_EQ(text[3], "%also text");
  EXPECT_EQ(text[4], "again");
  EXPECT_EQ(text[5], "%:more");
  for (int k = 0; k < 6; k++) EXPECT_EQ(text_type[k], TEXT_H);
  EXPECT_EQ(info.key, "D");
  // Seven lines up to K:D have been read, and abc is still in the stream.
  EXPECT_EQ(linenum, 7);

  fresh_file();
  Input in2("H:a\nb\n\nc\n");
  EXPECT_EQ(read_line(in2.fp(), 0, line), BLANK);
  EXPECT_EQ(ntext, 2);
  fresh_file();
  // Without a final newline there is no extra empty line, so E_O_F comes at once.
  Input in3("H:a\nb");
  EXPECT_EQ(read_line(in3.fp(), 0, line), E_O_F);

  // a lyrics line ends the history text and is read as lyrics, not lost
  fresh_file();
  Input in4("H:a\nb\nw:la la % sung\n");
  EXPECT_EQ(read_line(in4.fp(), 1, line), VOCALS);
  EXPECT_EQ(line, "w:la la ");
  EXPECT_EQ(ntext, 2);
  fresh_file();
  Input in5("H:a\nE:x\n");
  EXPECT_EQ(read_line(in5.fp(), 0, line), COMMENT);
}

// A full table refuses the line with a message and keeps its count. A long line is cut to TEXTLEN,
// and nothing is added while make_ps is 0.
TEST(InputReader, TextTableIsBounded) {
  fresh_file();
  for (int k = 0; k < NTEXT; k++) add_text("line", TEXT_N);
  testing::internal::CaptureStderr();
  add_text("one too many", TEXT_N);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "+++ No more room for text line <one too many>\n");
  EXPECT_EQ(ntext, NTEXT);
  ntext = 0;
  add_text(std::string(400, 'x'), TEXT_W);
  EXPECT_EQ(text[0].size(), static_cast<size_t>(TEXTLEN));
  make_ps = 0;
  add_text("not kept", TEXT_W);
  EXPECT_EQ(ntext, 1);
  make_ps = 1;
}

TEST(InputReader, Predicates) {
  EXPECT_TRUE(is_info_field("T:"));
  EXPECT_FALSE(is_info_field("|:"));
  EXPECT_FALSE(is_info_field("T"));
  EXPECT_TRUE(is_pseudocomment("%%"));
  EXPECT_FALSE(is_pseudocomment("%"));
  EXPECT_TRUE(is_comment("%x"));
  EXPECT_TRUE(is_comment("\\"));
  EXPECT_FALSE(is_comment(""));
  std::string l = "abc % def";
  // The cut is made at the %, so the blank before it stays.
  decomment_line(l);
  EXPECT_EQ(l, "abc ");
}

// Some valid codes, such as WORDS and VOCALS, have no name to print and give the same text as 0
// and 99.
TEST(InputReader, LineTypeNames) {
  struct Case { int type; const char* name; };
  const Case cases[] = {{COMMENT, "COMMENT\n"}, {MUSIC, "MUSIC\n"},
                        {TO_BE_CONTINUED, "TO_BE_CONTINUED\n"}, {E_O_F, "E_O_F\n"},
                        {XREF, "XREF\n"}, {BLANK, "BLANK\n"}, {TEMPO, "TEMPO\n"},
                        {VOICE, "VOICE\n"}, {WORDS, "UNKNOWN LINE TYPE\n"},
                        {VOCALS, "UNKNOWN LINE TYPE\n"}, {PSCOMMENT, "UNKNOWN LINE TYPE\n"},
                        {0, "UNKNOWN LINE TYPE\n"}, {99, "UNKNOWN LINE TYPE\n"}};
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    print_linetype(c.type);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.name);
  }
}
