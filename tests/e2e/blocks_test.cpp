// What a block of music hands on to the next when a field or text between music lines ends it,
// seen on the page: the chord symbols, beams and ties written just before the field.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "common/harness.h"

namespace {

std::string fixture(const std::string& name) { return source_path("tests/e2e/fixtures/" + name); }

// The pages of a document, without the header and its procedure library.
std::string pages_of(const std::string& ps) {
  const size_t p = ps.find("%%Page: 1 1");
  return p == std::string::npos ? "" : ps.substr(p);
}

// Every match of the first group of re in text, in order.
std::vector<std::string> all_of(const std::string& text, const std::regex& re) {
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

}  // namespace

// The fixture ends a block after a chord symbol ("A"\ before P:), after an open beam group
// (dc\ before T:), and after a tie (a3-\ before %%text).
TEST(BlockEnds, ChordSymbolsBeamsAndTiesReachTheNextBlock) {
  ScratchDir dir;
  const RunResult r = run_notaset({fixture("blocks_across_fields.abc"), "+o", "out.ps"}, "", {}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const GsResult gs = gs_check(dir.file("out.ps"));
  EXPECT_TRUE(gs.ok) << gs.log;
  const std::string pages = pages_of(read_file(dir.file("out.ps")));
  static const std::regex chord("\\(([^)]*)\\) ach");
  EXPECT_EQ(all_of(pages, chord), (std::vector<std::string>{"E7", "A", "D", "A"}));
  // every eighth stands in a beam group: cde | fed cBA dc | BA
  static const std::regex beam(" (bm)\\n"), flag(" (f[1-4][ud])\\b");
  EXPECT_EQ(all_of(pages, beam).size(), 5u) << pages;
  EXPECT_EQ(all_of(pages, flag).size(), 0u) << pages;
  // the tie leaves the staff before the text and arrives on the staff after it
  static const std::regex curve(" (SL)\\n");
  EXPECT_EQ(all_of(pages, curve).size(), 2u) << pages;
}

// A beam group still open at the tune's end (the last line ends in "\") is beamed too.
TEST(BlockEnds, TheLastGroupOfATuneIsBeamed) {
  ScratchDir dir;
  write_file(dir.file("t.abc"), "X:1\nT:t\nM:4/4\nL:1/8\nK:C\nB8|A4 B2 cd\\\n");
  const RunResult r = run_notaset({dir.file("t.abc"), "+o", "out.ps"}, "", {}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string pages = pages_of(read_file(dir.file("out.ps")));
  static const std::regex beam(" (bm)\\n"), flag(" (f[1-4][ud])\\b");
  EXPECT_EQ(all_of(pages, beam).size(), 1u) << pages;
  EXPECT_EQ(all_of(pages, flag).size(), 0u) << pages;
}
