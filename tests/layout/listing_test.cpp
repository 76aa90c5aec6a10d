/*
 * Pins the text of the two debugging listings on stderr: the symbols of each voice, compared in
 * full, and the table of shared positions, checked by a few rows. Both tests parse music first,
 * since the listings print the global voice and position tables.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../parse/parse_fixture.h"
#include "input/fields.h"
#include "layout/listing.h"
#include "layout/alignment.h"

using Listing = ParseTest;

TEST_F(Listing, EveryVoiceWithItsSymbols) {
  // With a default length of 24, A>B moves half a note's length from B to A, giving 36 and 12. The
  // chord shows both pitches, 16 and 18.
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

TEST_F(Listing, PositionListTable) {
  parse("A2 | B2");
  maxSyms = 400;
  // The parser fixture is used without the layout setup, so the position list is built by hand. An
  // entry of -1 in p means that the voice has no symbol at that position.
  xp.assign(maxSyms + 1, XPOS{});
  for (XPOS& x : xp) x.p.assign(maxVc, -1);
  // The grid takes in drawn voices, so the voice must be marked before set_poslist runs.
  voice[0].draw = 1;
  ivc0 = 0;
  set_poslist();
  testing::internal::CaptureStderr();
  print_poslist();
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.rfind("\n----------- xpos list -----------\n", 0), 0u) << out;
  EXPECT_NE(out.find("   1   1  NOTE "), std::string::npos) << out;
  EXPECT_NE(out.find("   2   2  BAR  "), std::string::npos) << out;
  EXPECT_NE(out.find("   3   3  NOTE "), std::string::npos) << out;
  EXPECT_NE(out.find("       2\n"), std::string::npos) << out;  // the symbol of voice 1 there
}
