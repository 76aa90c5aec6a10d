#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../parse/parse_fixture.h"
#include "input/fields.h"
#include "layout/listing.h"
#include "layout/system.h"
#include "main/run_state.h"
#include "output/buffer.h"

using Listing = ParseTest;

TEST_F(Listing, EveryVoiceWithItsSymbols) {
  parse("\"G\"A>B [CE]|1 z2 :|2 !fine!{g}c-");
  ivc = switch_voice("2");
  parse("|: x4 |]", 2);
  testing::internal::CaptureStderr();
  print_vsyms();
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out,
            "\nVoice <1> (1 of 2)\n"
            "     0 NOTE      len=36 head=1 dots=1 flags=1  21 beam[ \"G\"\n"
            "     1 NOTE      len=12 head=1 dots=0 flags=2  22 beam]\n"
            "     2 NOTE      len=24 head=1 dots=0 flags=1  16 18 beam[ beam]\n"
            "     3 BAR       | ending=1\n"
            "     4 REST      len=48 head=1 dots=0\n"
            "     5 BAR       :| rep=1 ending=2\n"
            "     6 NOTE      len=24 head=1 dots=0 flags=1  23 beam[ beam] slur_st=1 grace={27}"
            " !fine! at 0,0.0 eoln\n"
            "\nVoice <2> (2 of 2)\n"
            "     0 BAR       |: rep=1\n"
            "     1 REST      len=96 head=2 dots=0 invisible\n"
            "     2 BAR       |] eoln\n");
}

// A block set onto the page writes to a scratch file, as a fresh run would: no header yet, no page.
class Block : public ParseTest {
 protected:
  void SetUp() override {
    ParseTest::SetUp();
    out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    epsf = 0;
    file_initialized = 0;
    in_page = 0;
    pagenum = 0;
  }
  void TearDown() override {
    std::fclose(out);
    file_initialized = in_page = pagenum = 0;
    ParseTest::TearDown();
  }
  // What was written to the scratch file.
  std::string written() const {
    std::string text;
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    return text;
  }
  FILE* out = nullptr;
};

// Until the layout exists, a block is only listed (verbosity above 1) and then ended: the
// voices are emptied, the parser state is reset, and the next block starts from the meter and
// key reached.
TEST_F(Block, EndingABlockEmptiesTheVoicesAndKeepsTheirState) {
  parse("A B");
  voice[0].meter.meter1 = 3;
  voice[0].key->data.sf = 2;
  testing::internal::CaptureStderr();
  outMusic(out);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(last_note, -1);
  EXPECT_EQ(voice[0].meter0.meter1, 3);
  EXPECT_EQ(voice[0].meter1.meter1, 3);
  ASSERT_NE(voice[0].key0, nullptr);
  EXPECT_EQ(voice[0].key0->data.sf, 2);
  EXPECT_EQ(parse(">c", 2), "\n+++ No note before > sign in line 2.2 \n   2 >c\n      ^\n");
}

TEST_F(Block, ListedAtVerbosityTwo) {
  parse("A");
  vb = 2;
  testing::internal::CaptureStderr();
  outMusic(out);
  const std::string out = testing::internal::GetCapturedStderr();
  vb = 1;
  EXPECT_EQ(out, "\nVoice <1> (1 of 1)\n     0 NOTE      len=24 head=1 dots=0 flags=1  21 beam[ beam] eoln\n");
}

TEST_F(Block, MusicOpensTheDocumentAndItsFirstPage) {
  parse("A B");
  outMusic(out);
  const std::string text = written();
  EXPECT_EQ(text.rfind("%!PS-Adobe-3.0\n", 0), 0u) << text;
  EXPECT_NE(text.find("%%Page: 1 1\n"), std::string::npos) << text;
  EXPECT_EQ(file_initialized, 1);
  EXPECT_EQ(in_page, 1);
  // a second block goes onto the page already open
  parse("c d", 2);
  outMusic(out);
  EXPECT_EQ(written(), text);
}

TEST_F(Block, NoMusicNoDocument) {
  outMusic(out);
  EXPECT_EQ(written(), "");
  EXPECT_EQ(file_initialized, 0);
  // in EPS mode the tune's own file gets the header when the tune ends
  parse("A B");
  epsf = 1;
  outMusic(out);
  epsf = 0;
  EXPECT_EQ(written(), "");
}
