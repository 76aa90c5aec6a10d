// Text strings and fonts: the width table, the escape conversion, font calls and margins.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "draw/library.h"
#include "input/fields.h"
#include "output/fonts.h"
#include "output_fixture.h"

namespace {

using FontsTest = OutputTest;

// The rows sample each width in the table, in units of the font size. The bytes 0x01 and 0xe9 get
// 0.500; the second is negative where char is signed, so it must not be used as an index
// unconverted.
TEST(Cwid, WidthTable) {
  const struct {
    char c;
    float w;
  } cases[] = {
      {'|', 0.200f}, {' ', 0.250f}, {'i', 0.278f}, {'\\', 0.278f}, {'/', 0.278f}, {',', 0.278f},
      {'f', 0.333f}, {'(', 0.333f}, {'`', 0.333f}, {'\'', 0.333f}, {'s', 0.389f}, {'J', 0.389f},
      {'-', 0.400f}, {'"', 0.408f}, {'a', 0.444f}, {'?', 0.444f}, {'^', 0.469f}, {'{', 0.480f},
      {'b', 0.500f}, {'7', 0.500f}, {'#', 0.500f}, {'_', 0.500f}, {'\x01', 0.500f},
      {'\xe9', 0.500f}, {'~', 0.541f}, {'=', 0.550f}, {'P', 0.556f}, {'<', 0.564f},
      {'T', 0.611f}, {'R', 0.667f}, {'w', 0.722f}, {'Y', 0.722f}, {'m', 0.778f}, {'&', 0.778f},
      {'%', 0.833f}, {'M', 0.889f}, {'@', 0.921f}, {'W', 0.944f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(cwid(c.c), c.w) << c.c;
}

// The result counts printed characters, not the bytes of the body: "Caf\'e (live)" gives 11,
// although the accented letter and both parentheses take several bytes each. The body must be fit
// to stand between parentheses in PostScript, so parentheses and backslashes come out escaped and
// braces vanish.
TEST(TexStr, EscapesBecomeLatin1Codes) {
  const struct {
    const char* text;
    const char* body;
    int letters;
  } cases[] = {
      {"Caf\\'e (live)", "Caf\\351 \\(live\\)", 11},
      {"{}{}", "", 0},
      {"abc\\'", "abc", 3},  // an accent sign at the end gives nothing
      {"x\\", "x", 1},       // so does a lone backslash
      {"\\`a\\'e\\^i\\\"o\\\"u", "\\340\\351\\356\\366\\374", 5},
      {"\\\"a\\\"A\\\"O\\\"e\\\"U", "\\344\\304\\326\\353\\334", 5},
      {"\\`A\\'E\\^I\\'O\\`U", "\\300\\311\\316\\323\\331", 5},
      {"\\'x\\^y", "xy", 2},       // no accented form: the plain letter
      {"\\'(\\`)\\^\\", "\\(\\)\\\\", 3},  // and never a bare parenthesis or backslash
      {"\\O\\o", "\\330\\370", 2},
      {"\\ss\\aa\\AA\\ae\\AE", "\\337\\345\\305\\346\\306", 5},
      {"\\cC\\cc\\cx", "\\307\\347x", 3},
      {"\\~N\\~n\\~a", "\\321\\361~a", 3},
      {"a\\ b", "a b", 3},
      {"\\\\", "\\\\", 1},
      {"\\(\\)", "\\(\\)", 2},
      {"\\s\\c1\\~.", "\\s\\c1\\~.", 5},  // other characters stay PostScript escapes
      {"\xe9t\xe9", "\\351t\\351", 3},  // Latin-1 bytes are written as octal escapes
  };
  // The third argument may be null when the width is not wanted.
  for (const auto& c : cases) {
    std::string s;
    EXPECT_EQ(tex_str(c.text, s, nullptr), c.letters) << c.text;
    EXPECT_EQ(s, c.body) << c.text;
  }
}

// The escape signs themselves add no width: \'e is as wide as e. The ligatures \ae and \AE count
// as one and a half times the letter a or A, and \ss is as wide as a single s.
TEST(TexStr, WidthIsTheSumOfTheTableWidths) {
  const struct {
    const char* text;
    float w;
  } cases[] = {
      {"Caf\\'e (live)", 0.667f + 0.444f + 0.333f + 0.444f + 0.25f + 2 * 0.333f + 0.278f +
                             0.278f + 0.5f + 0.444f},
      {"{}", 0},
      {"\\ss\\aa\\AA\\ae\\AE", 0.389f + 0.444f + 0.722f + 1.5f * 0.444f + 1.5f * 0.722f},
      {"\\o\\O", 2 * 0.722f},
      {"\\cx\\~a\\q", 0.5f + 0.444f + 0.722f},
      {"\\\"u\\'I", 0.5f + 0.333f},
  };
  for (const auto& c : cases) {
    std::string s;
    // Starts at an impossible value, so that a width never stored would be noticed, even for "{}",
    // where 0 is expected.
    float w = -1;
    tex_str(c.text, s, &w);
    EXPECT_NEAR(w, c.w, 1e-5) << c.text;
  }
}

// Valid UTF-8 is decoded first, and any byte that does not fit is taken as a Latin-1 character. In
// "\xc3(" the parenthesis cannot continue the sequence, so both bytes print on their own. Literals
// are split where the next letter is a hexadecimal digit. The count is taken after replacement:
// the ellipsis and the euro sign count three each.
TEST(TexStr, Utf8AndLatin1PrintTheSameCharacters) {
  const struct {
    const char* text;
    const char* body;
    int letters;
  } cases[] = {
      {"Bourr\xc3\xa9" "e", "Bourr\\351e", 7},  // UTF-8
      {"Bourr\xe9" "e", "Bourr\\351e", 7},       // the same in Latin-1
      {"R\xc3\xadl Mh\xc3\xb3r", "R\\355l Mh\\363r", 8},
      {"\xc3\x86\xc3\x9f\xc3\xbf\xc2\xa0", "\\306\\337\\377\\240", 4},
      {"\xe2\x80\x9c" "Hi\xe2\x80\x9d" " \xe2\x80\x98" "a\xe2\x80\x99", "\"Hi\" `a'", 8},
      {"1\xe2\x80\x93" "2\xe2\x80\x94" "3", "1-2-3", 5},
      {"\xe2\x80\xa6 \xe2\x82\xac" "5", "... EUR5", 8},
      {"\xc5\x92uvre \xc5\x93", "OEuvre oe", 9},
      {"\xc5\x81\xc3\xb3" "d\xc5\xba", "L\\363dz", 4},  // accents Latin-1 lacks: the plain letter
      {"B\xe2\x99\xad F\xe2\x99\xaf", "Bb F#", 5},
      {"\xef\xbb\xbfX\xe2\x80\x8bY", "XY", 2},  // invisible characters print as nothing
      {"\\'\xc3\xa9 \\\xc3\xa9", "\\351 \\351", 3},  // an escaped character prints as itself
      // bytes that are no valid UTF-8 are Latin-1 characters of their own
      {"\xc3(", "\\303\\(", 2},
      {"\xc0\xaf", "\\300\\257", 2},                  // overlong form
      {"\xed\xa0\x80", "\\355\\240\\200", 3},        // surrogate
      {"\xf4\x90\x80\x80", "\\364\\220\\200\\200", 4},  // beyond U+10FFFF
      {"x\xe2\x80", "x\\342\\200", 3},                // cut short
  };
  for (const auto& c : cases) {
    std::string s;
    EXPECT_EQ(tex_str(c.text, s, nullptr), c.letters) << c.text;
    EXPECT_EQ(s, c.body) << c.text;
  }
}

// A character replaced by several letters is as wide as their sum: the euro sign takes the widths
// of E, U and R, 0.611 + 0.722 + 0.667 = 2.0.
TEST(TexStr, AccentedLettersAreAsWideAsTheirPlainLetter) {
  const struct {
    const char* text;
    float w;
  } cases[] = {
      {"\xc3\xa9", 0.444f}, {"\xe9", 0.444f}, {"\xc3\x96", 0.722f}, {"\xc3\xa6", 1.5f * 0.444f},
      {"\xc3\x9f", 0.389f}, {"\xe2\x82\xac", 0.611f + 0.722f + 0.667f}, {"\xc2\xa0", 0.25f},
  };
  for (const auto& c : cases) {
    std::string s;
    float w = -1;
    tex_str(c.text, s, &w);
    EXPECT_NEAR(w, c.w, 1e-5) << c.text;
  }
}

TEST(TexStr, CharactersWithoutLatin1FormAreReportedOncePerTune) {
  // The note of what has been reported is kept between calls, so it is cleared first; otherwise an
  // earlier test could silence the message expected here.
  reset_char_report();
  xrefnum = 7;
  std::string s;
  testing::internal::CaptureStderr();
  EXPECT_EQ(tex_str("a\xe4\xb8\xad\xc2\x85", s, nullptr), 3);
  // A different character in the same tune stays silent, because the report is limited per tune
  // and not per character.
  tex_str("\xf0\x9f\x8e\xb5", s, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "+++ Character U+4E2D in tune 7 has no Latin-1 form; printed as \"?\"\n");
  // Only the result of the second call is left: tex_str replaces the string instead of adding to
  // it.
  EXPECT_EQ(s, "?");
  reset_char_report();
  testing::internal::CaptureStderr();
  tex_str("\xf0\x9f\x8e\xb5", s, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "+++ Character U+1F3B5 in tune 7 has no Latin-1 form; printed as \"?\"\n");
}

TEST_F(FontsTest, CapsStrPrintsCapitals) {
  // Capitals are made from UTF-8, Latin-1 and escaped letters alike. The sharp s (337) and the y
  // with diaeresis (377) have no capital in Latin-1 and stay as they are. In an escape that is
  // kept, such as \s, the letter still becomes a capital.
  put_caps_str("Bourr\xc3\xa9" "e (\\'ecole) \\cc\\ss\\o \xc5\x93 \xe9\xff x\\s");
  EXPECT_EQ(buffer_text(), "BOURR\\311E \\(\\311COLE\\) \\307\\337\\330 OE \\311\\377 X\\S");
}

TEST(AsciiText, AccentsBecomePlainLetters) {
  const struct {
    const char* text;
    const char* ascii;
  } cases[] = {
      {"Bourr\xc3\xa9" "e Carr\xe9" "e", "Bourree Carree"},
      {"\xc3\x86" "gir \xc3\x9f \xc5\x93", "AEgir ss oe"},
      {"\xe2\x80\x9c" "A\xe2\x80\x9d \xe4\xb8\xad \xc2\xa9", "\"A\" ? ?"},
  };
  for (const auto& c : cases) EXPECT_EQ(ascii_text(c.text), c.ascii) << c.text;
}

TEST_F(FontsTest, NastyTitleIsAValidStringForGhostscript) {
  // The lone backslash at the end is the hard case: copied as it is, it would escape the closing
  // parenthesis, and the string would never end.
  const char* title = "Tom's (reel) \\ \\'e \\\"o ) ( B\xc3\xa4r \xe2\x80\x9c" "x\\";
  std::string body;
  tex_str(title, body, nullptr);
  const std::string path = dir.file("title.ps");
  // Printing the string makes Ghostscript return the bytes it has read, so the check covers the
  // real PostScript syntax and not just our idea of it.
  write_file(path, "%!PS-Adobe-3.0\n(" + body + ") print flush\n");
  const RunResult r =
      run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", path});
  EXPECT_EQ(r.status, 0) << r.err;
  // The two blanks after "(reel)" are the plain one and the one from the escaped blank.
  EXPECT_EQ(r.out, "Tom's (reel)  \xe9 \xf6 ) ( B\xe4r \"x");
}

// The widths of chord symbols and annotations must be the widths the printed fonts give them:
// Ghostscript measures each text in its font, reencoded for Latin-1 as the output files do.
TEST_F(FontsTest, PrintedWidthIsTheWidthTheFontPrints) {
  const struct {
    const char* font;
    float size;
    const char* text;
  } cases[] = {
      {"Helvetica", 12, "Cmaj7"},          {"Helvetica", 12, "F#m7b5"},
      {"Helvetica", 12, "B7sus4"},         {"Helvetica", 12, "G/b"},
      {"Helvetica", 12, "abovebelowleft"}, {"Helvetica", 9, "D.C. al Fine (x2)"},
      {"Helvetica", 12, "Caf\\'e \xc3\xa9t\xc3\xa9"}, {"Helvetica-Bold", 10, "Am7 Dsus2"},
      {"Helvetica-BoldOblique", 10, "Gmaj9"},          {"Courier", 11, "rit. poco"},
      {"Times-Bold", 18, "The Wind That Shakes the Barley"},
      {"Times-Italic", 11, "arranged for the fiddle by Somebody (Cork, 1923)"},
      {"Times-BoldItalic", 14, "WMQ amwrst \\\"Ol\\'e"},
      {"Helvetica", 12, "C-7 D-"},                      {"Helvetica-Bold", 12, "Ab-6"},
  };
  // encoded as the documents encode them, where "-" is the hyphen
  char* encoding = nullptr;
  size_t encoding_size = 0;
  // The memory stream sets the pointer and the size reliably only after a flush or the close, so
  // both are used after fclose. The buffer is then ours to free.
  FILE* mem = open_memstream(&encoding, &encoding_size);
  define_text_encoding(mem);
  std::fclose(mem);
  std::string ps = "%!PS\n" + std::string(encoding, encoding_size);
  std::free(encoding);
  for (const auto& c : cases) {
    std::string body;
    tex_str(c.text, body, nullptr);
    // Copies the font without its FID entry, which definefont supplies itself, and gives the copy
    // the Latin-1 encoding so that octal escapes select accented letters. stringwidth leaves x and
    // y; y is dropped and x is printed on a line of its own.
    ps += strfmt("/%s findfont dup length dict begin {1 index /FID ne {def} {pop pop} ifelse} "
                 "forall /Encoding ISOLatin1Text def currentdict end /M-ISO exch definefont "
                 "%.1f scalefont setfont (%s) stringwidth pop =\n",
                 c.font, c.size, body.c_str());
  }
  const std::string path = dir.file("widths.ps");
  write_file(path, ps);
  const RunResult r =
      run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dNODISPLAY", path});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream measured(r.out);
  // Ghostscript prints one number per case in the order of the table, so this loop must run
  // through the same rows in the same order.
  for (const auto& c : cases) {
    FONTSPEC f;
    f.name = c.font;
    f.size = c.size;
    double w = -1;
    measured >> w;
    // The tolerance is one per cent of the measured width, so a wrong width for a single letter is
    // most easily noticed in the short texts.
    EXPECT_NEAR(printed_width(c.text, f), w, 0.01 * w) << c.font << " " << c.text;
  }
  // Any other font is estimated with the general table, and the string body is tex_str's.
  FONTSPEC times;
  times.name = "Times-Roman";
  times.size = 10;
  std::string body, expected;
  float w = 0;
  tex_str("Caf\\'e", expected, &w);
  // The table widths are for size 1, so the estimate at 10 pt is ten times the width from tex_str.
  EXPECT_FLOAT_EQ(printed_width("Caf\\'e", times, &body), 10 * w);
  EXPECT_EQ(body, expected);
}

TEST_F(FontsTest, PutStrAppendsTheConvertedBody) {
  // put_str adds only the escaped body; the parentheses around it are the caller's task.
  a2b("0 0 M (");
  put_str("Caf\\'e (live)");
  a2b(") show\n");
  EXPECT_EQ(buffer_text(), "0 0 M (Caf\\351 \\(live\\)) show\n");
}

TEST_F(FontsTest, SetFontCallsTheProcedureOfTheLastEntryWithTheName) {
  int idx = -1;
  // A name may stand in the list more than once. The loop runs to the end without stopping, so the
  // last match wins, as it must in set_font.
  for (int i = 0; i < nfontnames; i++)
    if (fontnames[i] == cfmt.titlefont.name) idx = i;
  ASSERT_GE(idx, 0);
  // The last argument asks for the opening parenthesis of a string after the font call; with 0, as
  // in the next test, it is left out.
  set_font(nullptr, cfmt.titlefont, 1);
  EXPECT_EQ(buffer_text(), strfmt("15.0 0 F%d (", idx));
  std::string s;
  // The box flag becomes the second number of the call, 0 or 1.
  cfmt.titlefont.box = 1;
  set_font_str(s, cfmt.titlefont);
  EXPECT_EQ(s, strfmt("15.0 1 F%d ", idx));
}

TEST_F(FontsTest, UnknownFontWarnsAndUsesTheFirst) {
  FONTSPEC f = cfmt.titlefont;
  f.name = "No-Such-Font";
  f.size = 9;
  testing::internal::CaptureStderr();
  set_font(nullptr, f, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\n+++ Font \"No-Such-Font\" not predefined; using first in list\n");
  // Only the font is replaced by entry 0; the size asked for, 9, is kept.
  EXPECT_EQ(buffer_text(), "9.0 0 F0 ");
  std::string s;
  testing::internal::CaptureStderr();
  // The same fallback is made here, but without a warning.
  set_font_str(s, f);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(s, "9.0 0 F0 ");
}

TEST_F(FontsTest, CheckMarginMovesTheOriginOnlyForRealChanges) {
  posx = 40;
  // A change of 0.02 pt is dropped, and posx keeps its old value. It must go on describing the
  // origin really in force, because the next move is worked out from it.
  check_margin(40.02f);
  EXPECT_EQ(nbuf, 0);
  EXPECT_FLOAT_EQ(posx, 40);
  check_margin(50);
  EXPECT_EQ(buffer_text(), "10.00 0 T\n");
  EXPECT_FLOAT_EQ(posx, 50);
  check_margin(40);
  // Moves are relative to the current origin, so going back from 50 to 40 is written as -10.
  EXPECT_EQ(buffer_text(), "10.00 0 T\n-10.00 0 T\n");
}

}  // namespace
