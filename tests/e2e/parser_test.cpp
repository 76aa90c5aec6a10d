// The messages of the music parser, seen from outside: each report names the input line and
// column and shows the place under an excerpt of the line; parsing goes on after every one.
#include <gtest/gtest.h>

#include <string>

#include "common/harness.h"

namespace {

// The same helper as in the output tests; the unnamed namespace keeps it local to this file.
std::string fixture(const std::string& name) { return source_path("tests/e2e/fixtures/" + name); }

}  // namespace

// Music that cannot be parsed is reported but does not fail the run, so the status stays 0. The
// ten reports come in the order of the input, which shows that parsing went on after each one.
TEST(ParserMessages, ScannerNotesAndLengths) {
  ScratchDir dir;
  const RunResult r = run_notaset({fixture("parse_scanner_errors.abc")}, "", {}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
      "\n"
      "+++ No note before > sign in line 6.2 \n"
      "   6 >A B$C&D|\n"
      "      ^\n"
      "\n"
      "+++ Unexpected symbol '$' in line 6.5 \n"
      "   6 >A B$C&D|\n"
      "         ^\n"
      "\n"
      "+++ Escape sequence [..] not closed in line 7.11 \n"
      "   7 A)B (3ABC [K:D\n"
      "               ^\n"
      "\n"
      "+++ Chord not closed in line 8.1 \n"
      "   8 [CE\n"
      "     ^\n"
      "\n"
      "+++ Unbalanced grace note sequence in line 9.6 \n"
      "   9 A>>B {gab\n"
      "          ^\n"
      "\n"
      "+++ Unexpected end of line in line 9.10 \n"
      "   9 A>>B {gab\n"
      "              ^\n"
      "\n"
      "+++ Bad length divisor in line 10.3 \n"
      "  10 E/0 F5 G/3 [C\n"
      "       ^\n"
      "\n"
      "+++ Cannot handle note length for note in line 10.5 \n"
      "  10 E/0 F5 G/3 [C\n"
      "         ^\n"
      "\n"
      "+++ Cannot handle note length for note in line 10.8 \n"
      "  10 E/0 F5 G/3 [C\n"
      "            ^\n"
      "\n"
      "+++ Chord not closed in line 10.12 \n"
      "  10 E/0 F5 G/3 [C\n"
      "                ^\n");
}

// A chord symbol or annotation waits for the next note, and only one of each can wait: in "G""D7"A
// the second symbol replaces the first, which is reported. Texts that are too long are cut, and
// the excerpt of a long input line is itself shortened with "...".
TEST(ParserMessages, ChordSymbolsAnnotationsAndCutTexts) {
  ScratchDir dir;
  const RunResult r = run_notaset({fixture("parse_mark_errors.abc")}, "", {}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
      "\n"
      "+++ Overwrite unused accomp chord in line 5.4 \n"
      "   5 \"G\"\"D7\"A !a!!b!B \"Am\n"
      "        ^\n"
      "\n"
      "+++ Overwrite earlier annotation in line 5.13 \n"
      "   5 \"G\"\"D7\"A !a!!b!B \"Am\n"
      "                 ^\n"
      "\n"
      "+++ EOL reached while parsing accomp chord in line 5.18 \n"
      "   5 \"G\"\"D7\"A !a!!b!B \"Am\n"
      "                      ^\n"
      "\n"
      "+++ Chord symbol cut to 40 characters in line 7.1 \n"
      "   7 \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"f \"C\"[111111111111...\n"
      "     ^\n"
      "\n"
      "+++ Ending label cut to 39 characters in line 7.54 \n"
      "   7 \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"f \"C\"[111111111111...\n"
      "                                                          ^\n");
}

// Each voice's broken rhythm, ties and slur ends act on its own notes: nothing to report, and
// the listing at verbosity 2 shows where each mark went.
TEST(ParserMessages, VoicesKeepTheirOwnMarks) {
  ScratchDir dir;
  // The quiet run shows that the fixture gives no messages; only then is the listing, which also
  // goes to standard error, requested and searched.
  const RunResult quiet = run_notaset({fixture("parse_voice_state.abc")}, "", {}, dir.path());
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
  const RunResult r = run_notaset({"-v", "2", fixture("parse_voice_state.abc")}, "", {}, dir.path());
  EXPECT_EQ(r.status, 0);
  // The broken rhythm crosses a line end: symbols 1 and 2 would be 24 each, and the mark makes
  // them 24 + 12 = 36 and 24 - 12 = 12, the sum staying 48. The notes of voice 2 all keep 24, so
  // the mark did not pass to the other voice. Each block is matched as a whole, so one stray mark
  // on a note fails the test.
  const std::string voice1 =
      "Voice <1> (1 of 2)\n"
      "     0 NOTE      len=24 head=1 dots=0 flags=1  21 beam[ beam]\n"
      "     1 NOTE      len=36 head=1 dots=1 flags=1  22 beam[ beam] eoln\n"
      "     2 NOTE      len=12 head=1 dots=0 flags=2  25 beam[ beam]\n"
      "     3 NOTE      len=24 head=1 dots=0 flags=1  26 beam[ beam] slur_st=1\n"
      "     4 BAR       | eoln\n"
      "     5 NOTE      len=24 head=1 dots=0 flags=1  26 beam[ beam] slur_end=1\n";
  const std::string voice2 =
      "Voice <2> (2 of 2)\n"
      "     0 NOTE      len=24 head=1 dots=0 flags=1  23 beam[ beam]\n"
      "     1 NOTE      len=24 head=1 dots=0 flags=1  24 beam[ beam] slur_end=1 eoln\n"
      "     2 NOTE      len=24 head=1 dots=0 flags=1  27 beam[ beam]\n"
      "     3 NOTE      len=24 head=1 dots=0 flags=1  28 beam[ beam]\n"
      "     4 BAR       | eoln\n";
  EXPECT_NE(r.err.find(voice1), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(voice2), std::string::npos) << r.err;
}

TEST(ParserMessages, FullSymbolListStopsTheRun) {
  ScratchDir dir;
  // Unlike the parser's messages, a full symbol list ends the run with status 1, and the message
  // quotes the limit that "-maxs" set.
  const RunResult r =
      run_notaset({"-maxs", "20", fixture("parse_many_symbols.abc")}, "", {}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\n+++ Too many symbols; increase maxSyms, now 20\n");
  // The same file without the small limit runs without a message, so the failure above comes from
  // the limit and not from the music.
  const RunResult ok = run_notaset({fixture("parse_many_symbols.abc")}, "", {}, dir.path());
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.err, "");
}

// Typeset music ends up in one complete document: its header, a page for the music of every
// tune, and the trailer, which Ghostscript runs to the end.
TEST(ParserOutput, TypesetTunesMakeACompleteDocument) {
  ScratchDir dir;
  const RunResult r =
      run_notaset({fixture("parse_typeset_tune.abc"), "+o", "out.ps"}, "", {}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // Standard error is searched for "+++", which starts the messages and warnings, and is not
  // compared with an empty text, because a run with "+o" also reports the pages it wrote.
  EXPECT_EQ(r.err.find("+++"), std::string::npos) << r.err;  // the music parses cleanly
  const std::string ps = read_file(dir.file("out.ps"));
  EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0\n", 0), 0u);
  EXPECT_NE(ps.find("%%Page: 1 1\n"), std::string::npos);
  EXPECT_NE(ps.find("% --- tune 2"), std::string::npos);
  ASSERT_GE(ps.size(), 7u);
  EXPECT_EQ(ps.substr(ps.size() - 7), "%%EOF\n\n");
  // The result is kept in a variable, so that one Ghostscript run supplies both the verdict and
  // the log shown on failure.
  const GsResult gs = gs_check(dir.file("out.ps"));
  EXPECT_TRUE(gs.ok) << gs.log;
}
