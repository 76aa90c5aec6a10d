// Tune headings, tempo texts, words, history and text blocks, as the PostScript they put into the
// page buffer.
#include "output/headings.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "input/fields.h"
#include "input/reader.h"
#include "input/tunes.h"
#include "output/fonts.h"
#include "output_fixture.h"
#include "parse/meter.h"
#include "parse/symbols.h"

namespace {

// A selected tune whose start is held back in the buffer, with empty header fields.
class HeadingsTest : public OutputTest {
 protected:
  // Runs the base first, because that sets use_buffer to 0 and restores cfmt, which would undo
  // what follows if it came later. Table-driven tests call SetUp() again for each case, so that no
  // header field, format setting or buffered text of one case reaches the next.
  void SetUp() override {
    OutputTest::SetUp();
    reset_info(info);
    info.comp.fill("");
    xrefnum = 1;
    numtitle = 1;
    ntext = 0;
    ntxt = 0;
    nvoice = 0;
    reset_default_meter();
    default_meter.dlen = 24;
    within_block = within_tune = do_this_tune = 1;
    // Most tests pass a null file and read the result with buffer_text(), so the output has to
    // stay in the buffer.
    use_buffer = 1;
  }
  // These flags are globals and outlive the fixture object, so they are cleared here before the
  // base closes what is still open.
  void TearDown() override {
    within_block = within_tune = do_this_tune = 0;
    OutputTest::TearDown();
  }
};

// The parts of text in order, each after the one before it.
void expect_in_order(const std::string& text, const std::vector<std::string>& parts) {
  // Moves past each match, so that a part listed twice must also occur twice. The skip "0 -4.80 T"
  // in the history test depends on this.
  size_t at = 0;
  for (const std::string& p : parts) {
    const size_t found = text.find(p, at);
    // A fatal failure leaves only this helper, not the test that called it. It also keeps npos
    // from being used as the next start.
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << p << "\nin:\n" << text;
    at = found + p.size();
  }
}

TEST_F(HeadingsTest, HeadingWithEveryElementAndItsSpacing) {
  info.title = "Tune";
  info.title2 = "Sub";
  info.comp[0] = "C1";
  info.comp[1] = "C2";
  info.ncomp = 2;
  info.orig = "Cork";
  info.parts = "AB";
  info.tempo = "1/4=120";
  write_heading(nullptr);
  // The whole buffer is compared, so every move counts. The title goes down 20.67, its 15 points
  // plus 5.67, and the subtitle 14.84, its 12 points plus 2.84. With a staff of 500 the centre is
  // 250.0 and the right edge 500.0. The origin gets no line of its own here but joins the last
  // composer.
  EXPECT_EQ(buffer_text(),
            "0 -20.67 T\n15.0 0 F1 (Tune) 250.0 0 M cshow\n"
            "0 -14.84 T\n12.0 0 F1 (Sub) 250.0 0 M cshow\n"
            "11.0 0 F3 0 -5.67 T\n"
            "0 -11.00 T\n500.0 0 M (C1) lshow\n"
            "0 -11.00 T\n500.0 0 M (C2 (Cork)) lshow\n"
            "0 -5.67 T\n0 -17.01 T\n"  // the music space, and room for the tempo and parts
            "0 5.67 T\n 0.00 0 T 10.0 0 F2  18 0 M\n"
            "gsave 0.55 0.55 scale 15 3 rmoveto currentpoint\n"
            "hd 16.0 su grestore 12.10 0 rmoveto (=120) rshow\n"
            " 0.00 0 T 0 10.00 T\n"
            "0 8.51 T\n11.0 0 F1 0 0 M (AB) rshow\n0 -8.51 T\n"
            "0 -18.51 T\n");
  EXPECT_EQ(ln_num, 0);  // the heading stays with the first staff system
}

TEST_F(HeadingsTest, HeadingVariants) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas can't capture anything. They work only on globals
    // such as info and cfmt, which SetUp() has just reset.
    void (*setup)();
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"titles in capitals, composer as written",
       [] {
         // Capitals must reach accented letters in both spellings: the escape \'e comes out as
         // octal 311 and the UTF-8 bytes c3 a4 as octal 304. The composer shows that the setting
         // stops at the titles.
         cfmt.titlecaps = 1;
         info.title = "caf\\'e";
         info.title3 = "b\xc3\xa4r";
         info.comp[0] = "Trad";
         info.ncomp = 1;
       },
       {"(CAF\\311) 250.0 0 M cshow", "(B\\304R) 250.0 0 M cshow", "(Trad) lshow"},
       {}},
      {"titles flush left with the reference number",
       [] {
         // The number goes into the same string as the title, shown from 0 with rshow. That no
         // cshow appears proves the title isn't centred as well.
         cfmt.titleleft = 1;
         cfmt.withxrefs = 1;
         xrefnum = 12;
         info.title = "Tune";
       },
       {"15.0 0 F1 (12. Tune) 0 0 M rshow\n"},
       {"cshow"}},
      {"an origin without composer prints none of an earlier tune",
       [] {
         // ncomp, not the content of comp, decides what is printed. The old name is left in
         // comp[0] on purpose and must not show, while the origin still gets a composer line to
         // itself.
         info.comp[0] = "Old Composer";
         info.ncomp = 0;
         info.orig = "Cork";
       },
       {"11.0 0 F3 0 -5.67 T\n0 -11.00 T\n500.0 0 M ((Cork)) lshow\n"},
       {"Old"}},
      {"neither composer nor origin", [] { info.title = "T"; },
       {"cshow\n0 -16.67 T\n0 -5.67 T\n"}, {"lshow", "F3"}},
      {"every text is a string of its own",
       [] {
         // An unescaped parenthesis would unbalance the PostScript string, and a backslash at the
         // end would escape the closing one. So the first is written as \( and the trailing
         // backslash is dropped. The brackets put around the origin balance each other and need no
         // escape.
         info.title = info.title2 = info.title3 = info.comp[0] = info.orig = info.parts =
             "a(b\\";
         info.ncomp = 1;
       },
       {"(a\\(b) 250.0 0 M cshow", "(a\\(b (a\\(b)) lshow", "0 0 M (a\\(b) rshow"},
       {"a(b"}},
  };
  for (const Case& c : cases) {
    // Needed before c.setup(), since cases change cfmt too: titlecaps from the first would
    // otherwise raise the titles of all later ones.
    SetUp();
    c.setup();
    write_heading(nullptr);
    const std::string ps = buffer_text();
    for (const std::string& p : c.present) EXPECT_NE(ps.find(p), std::string::npos) << c.what << "\n" << ps;
    for (const std::string& a : c.absent) EXPECT_EQ(ps.find(a), std::string::npos) << c.what << "\n" << ps;
  }
}

TEST_F(HeadingsTest, OverlongTitleIsCutAndSetSmallerToFitTheStaff) {
  // Only 200 of the 303 characters are kept, so END must vanish. The kept letters are 200 x 0.944
  // = 188.8 em wide, and 475 points, 95% of the staff, divided by 188.8 gives 2.516, printed as
  // 2.5.
  info.title = std::string(300, 'W') + "END";
  write_heading(nullptr);
  const std::string ps = buffer_text();
  EXPECT_NE(ps.find("(" + std::string(200, 'W') + ") 250.0 0 M cshow"), std::string::npos);
  EXPECT_EQ(ps.find("END"), std::string::npos);
  // 200 letters W of 0.944 em: the size that makes them 95% of the staff
  EXPECT_NE(ps.find("2.5 0 F1 (WWW"), std::string::npos) << ps.substr(0, 40);
}

TEST_F(HeadingsTest, SubtitlesOfATitleSetSmallerKeepTheirSizeBelowIt) {
  // The title fits at 475 / 56.64 = 8.39 points. A 12-point subtitle shrinks in proportion, 12 x
  // 8.39 / 15 = 6.71, printed as 6.7. Eighty letters W are 75.52 em wide and need 475 / 75.52 =
  // 6.29, which is smaller still and therefore wins.
  const struct {
    const char* what;
    std::string title2, title3;
    const char* fonts;  // the title's font call, then the subtitles'
  } cases[] = {
      // 60 letters W at 15 points are 849.6 wide: the title goes down to 8.39 points
      {"short subtitles shrink with the title", "Sub", "Third", "8.4 0 F1 6.7 0 F1 6.7 0 F1 "},
      {"a subtitle too long by itself fits the staff", std::string(80, 'W'), "",
       "8.4 0 F1 6.3 0 F1 "},
  };
  for (const auto& c : cases) {
    SetUp();
    info.title = std::string(60, 'W');
    info.title2 = c.title2;
    info.title3 = c.title3;
    write_heading(nullptr);
    const std::string ps = buffer_text();
    std::string fonts;
    // Matches a font call only where a string follows at once. The opening parenthesis belongs to
    // the match and is cut off again when the calls are joined, so their order and number are
    // compared too.
    const std::regex title_font("[0-9.]+ 0 F1 \\(");
    for (auto m = std::sregex_iterator(ps.begin(), ps.end(), title_font); m != std::sregex_iterator();
         ++m)
      fonts += m->str().substr(0, m->length() - 1);
    EXPECT_EQ(fonts, c.fonts) << c.what << "\n" << ps;
  }
}

// The composer lines and the origin follow a title set smaller to fit down in the same
// proportion, so that the title stays the largest text of the heading; a line too long by itself
// takes its own fit to the staff, and beside a title that fits they keep their size.
TEST_F(HeadingsTest, ComposerLinesOfATitleSetSmallerStayBelowIt) {
  const double composer = cfmt.composerfont.size;
  // With the composer font at 11 points this is about 6.15.
  const double shrunk = 8.39 / 15 * composer;  // 60 letters W at 15 points are 849.6 wide
  const std::string wide(60, 'W'), too_long(100, 'W');
  const struct {
    const char* what;
    std::string title;
    std::vector<std::string> composers;
    std::string origin;
    std::vector<double> sizes;  // of the font each composer line is shown in; 0: its own fit
  } cases[] = {
      {"a shrunk title", wide, {"Trad.", "arr. Ed."}, "Cork", {shrunk, shrunk}},
      {"the origin alone", wide, {}, "Cork", {shrunk}},
      {"a composer line too long by itself", wide, {"Trad.", too_long}, "", {shrunk, 0}},
      {"a title that fits", "Tune", {"Trad."}, "Cork", {composer}},
  };
  for (const auto& c : cases) {
    SetUp();
    info.title = c.title;
    info.ncomp = static_cast<int>(c.composers.size());
    for (size_t k = 0; k < c.composers.size(); k++) info.comp[k] = c.composers[k];
    info.orig = c.origin;
    write_heading(nullptr);
    const std::string ps = buffer_text();
    std::smatch title;
    // The first F1 call directly before a string is the title's. Its size is the upper limit for
    // each composer line below.
    ASSERT_TRUE(std::regex_search(ps, title, std::regex(R"((\d+\.\d) \d+ F1 \()"))) << ps;
    std::vector<double> sizes;  // the size in force at each composer line's show
    double size = 0;
    // Two alternatives in one scan: a font call, which sets group 1, or the end of a composer
    // line, which doesn't. Each show thus gets the size that was set last before it, even when
    // several lines share one font call.
    const std::regex piece(R"((?:^|\s)(\d+\.\d) \d+ F\d+ |\) lshow\n)");
    for (std::sregex_iterator m(ps.begin(), ps.end(), piece), end; m != end; ++m) {
      if ((*m)[1].matched) size = std::stod((*m)[1].str());
      else sizes.push_back(size);
    }
    // Must hold before the loop indexes c.sizes by the same k. The origin shares the last
    // composer's line, so two composers and an origin make two entries, and an origin alone makes
    // one.
    ASSERT_EQ(sizes.size(), c.sizes.size()) << c.what << "\n" << ps;
    for (size_t k = 0; k < sizes.size(); k++) {
      EXPECT_LE(sizes[k], std::stod(title[1].str())) << c.what << "\n" << ps;
      if (c.sizes[k] > 0) {
        // Sizes are printed with one decimal, which can shift them by 0.05, so the tolerance has
        // to be a little wider than that.
        EXPECT_NEAR(sizes[k], c.sizes[k], 0.06) << c.what << " " << k << "\n" << ps;
      } else {
        // Measures the line at the size read back from the output. The text has to fit the staff
        // at that size, and the size must lie clearly below the proportional one, or the line's
        // own fit never took effect.
        FONTSPEC fit = cfmt.composerfont;
        fit.size = static_cast<float>(sizes[k]);
        EXPECT_LT(sizes[k], shrunk - 0.1) << c.what << "\n" << ps;
        EXPECT_LE(printed_width(c.composers[k], fit), cfmt.staffwidth) << c.what << "\n" << ps;
      }
    }
  }
}

// A heading's tempo stands beside the composer block, on the baseline of its last line, unless
// it would run into a composer line: then it goes under the block, its ink (the quarter note's
// stem reaches 19 x 0.55 points over its baseline) clear of the composer's descenders.
TEST_F(HeadingsTest, TempoGoesUnderComposerLinesItWouldRunInto) {
  const std::string longline =
      "arranged for the fiddlers and the pipers of the county by the editor of this book";
  struct Case {
    std::vector<std::string> composers;
    bool under;
  } cases[] = {
      {{"Trad.", "arr. the editor"}, false},
      {{"Trad.", longline}, true},
      {{longline}, true},
  };
  // 2.42 points of descenders plus 10.45 of stem, so the baselines must be at least 12.87 points
  // apart.
  const double under = 0.22 * 11 + 19 * 0.55;  // composer descenders, and the tempo's note
  for (const Case& c : cases) {
    SetUp();
    info.title = "Tune";
    info.ncomp = static_cast<int>(c.composers.size());
    for (size_t k = 0; k < c.composers.size(); k++) info.comp[k] = c.composers[k];
    info.tempo = "\"Allegro moderato con brio\" 1/4=120";
    write_heading(nullptr);
    const std::string ps = buffer_text();
    // the heights the last composer line and the tempo stand at, from the moves before them
    double y = 0, composer = 0, tempo = 0;
    // Follows only vertical moves, those with 0 as the first operand, and adds them up as T does.
    // PostScript's y grows upwards, so a tempo further down has the smaller value. Composer is
    // overwritten at each lshow and ends up holding the last line's height.
    const std::regex piece(R"((?:^|\s)0 (-?\d+\.\d+) T|\) lshow|\(Allegro)");
    for (std::sregex_iterator m(ps.begin(), ps.end(), piece), end; m != end; ++m) {
      if ((*m)[1].matched) y += std::stod((*m)[1].str());
      else if (m->str() == ") lshow") composer = y;
      else tempo = y;
    }
    const std::string what = c.composers.back();
    if (c.under) EXPECT_GE(composer - tempo, under) << what << "\n" << ps;
    else EXPECT_NEAR(tempo, composer, 0.01) << what << "\n" << ps;
  }
}

TEST_F(HeadingsTest, TempoItemForms) {
  struct Case {
    const char* tempo;
    // The length of C in the tempo. At 24 units it is an eighth: C has one flag, C/2 two, and c3,
    // at 72 units, gives the same dotted quarter as 3/8. In the last case 48 / 5 isn't a whole
    // number; besides the message a dotted note with three flags is drawn, which matches 9 units.
    int dlen;
    const char* ps;   // what follows the tempo font and " 18 0 M\n"
    const char* err;
  };
  // The scaling stays between gsave and grestore, so the text after the note keeps its full size.
  // As grestore also brings back the old current point, the rmoveto behind it has to step past the
  // note.
  const std::string note = "gsave 0.55 0.55 scale 15 3 rmoveto currentpoint\n";
  // A number by itself counts quarter notes. A missing rate and one that isn't a number both give
  // an empty string, and the step shrinks from 12.10 to 7.70 because no equals sign needs room.
  // Each dot widens it again, as from 12.10 to 14.30 for 3/8.
  const Case cases[] = {
      {"1/4=120", 24, "hd 16.0 su grestore 12.10 0 rmoveto (=120) rshow\n", ""},
      {"3/8=60", 24, "hd 8.0 0.0 dt 16.0 su grestore 14.30 0 rmoveto (=60) rshow\n", ""},
      {"C=100", 24, "hd 16.0 su 16.0 f1u grestore 13.20 0 rmoveto (=100) rshow\n", ""},
      {"c3=100", 24, "hd 8.0 0.0 dt 16.0 su grestore 14.30 0 rmoveto (=100) rshow\n", ""},
      {"C/2=90", 24, "hd 19.0 su 19.0 f2u grestore 13.20 0 rmoveto (=90) rshow\n", ""},
      {"C/=90", 24, "hd 19.0 su 19.0 f2u grestore 13.20 0 rmoveto (=90) rshow\n", ""},
      {"120", 24, "hd 16.0 su grestore 12.10 0 rmoveto (=120) rshow\n", ""},
      {"1/4", 24, "hd 16.0 su grestore 7.70 0 rmoveto () rshow\n", ""},
      {"1/4=fast", 24, "hd 16.0 su grestore 7.70 0 rmoveto () rshow\n", ""},
      {"1/2=60", 24, "Hd 16.0 su grestore 12.10 0 rmoveto (=60) rshow\n", ""},
      {"3/4=40", 24, "Hd 9.0 0.0 dt 16.0 su grestore 14.85 0 rmoveto (=40) rshow\n", ""},
      {"1/1=30", 24, "HD grestore 12.10 0 rmoveto (=30) rshow\n", ""},
      {"3/2=20", 24, "HD 10.0 0.0 dt grestore 15.40 0 rmoveto (=20) rshow\n", ""},
      {"3/16=50", 24, "hd 12.0 0.0 dt 16.0 su 16.0 f1u grestore 16.50 0 rmoveto (=50) rshow\n", ""},
      {"7/32=50", 24,
       "hd 12.0 0.0 dt 15.5 0.0 dt 16.0 su 16.0 f1u grestore 18.43 0 rmoveto (=50) rshow\n", ""},
      {"C/5=60", 48, "hd 12.0 0.0 dt 22.0 su 22.0 f3u grestore 16.50 0 rmoveto (=60) rshow\n",
       "Bad length divisor in tempo: C/5=60"},
  };
  for (const Case& c : cases) {
    SetUp();
    METERSTR m;
    m.dlen = c.dlen;
    // Captured for each case, so that an empty err also proves that a valid item gives no message.
    testing::internal::CaptureStderr();
    write_tempo(nullptr, c.tempo, m);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.tempo;
    EXPECT_EQ(buffer_text(), "10.0 0 F2  18 0 M\n" + note + c.ps) << c.tempo;
  }
}

TEST_F(HeadingsTest, TempoTextsAndInvalidItems) {
  METERSTR m;
  m.dlen = 24;
  testing::internal::CaptureStderr();
  // Blanks separate the items, except inside quotes. A bad item is reported and skipped without
  // ending the scan, which is why the unclosed text at the very end is still printed. The empty
  // text draws nothing. A value must be a number to its last character (120x fails), and the
  // length must be one that a single note can show (1/3 and 5/4 fail).
  write_tempo(nullptr,
              "\"Allegro (vivace)\" 1/0=60 C/0=60 C0=60 C=  C 120x 1/3=60 5/4=60 1/256=60 ab "
              "\"\" \"open",
              m);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\n+++ invalid tempo specifier: 1/0=60\n\n+++ invalid tempo specifier: C/0=60\n"
            "\n+++ invalid tempo specifier: C0=60\n\n+++ invalid tempo specifier: C=\n"
            "\n+++ invalid tempo specifier: C\n\n+++ invalid tempo specifier: 120x\n"
            "\n+++ invalid tempo specifier: 1/3=60\n\n+++ invalid tempo specifier: 5/4=60\n"
            "\n+++ invalid tempo specifier: 1/256=60\n\n+++ invalid tempo specifier: ab\n");
  EXPECT_EQ(buffer_text(),
            "10.0 0 F2  18 0 M\n6 0 rmoveto (Allegro \\(vivace\\)) rshow 12 0 rmoveto\n"
            "6 0 rmoveto (open) rshow 12 0 rmoveto\n");
}

TEST_F(HeadingsTest, TempoDrawingLeavesNothingOnTheStack) {
  const std::string path = open_scratch_output();
  init_page(fout);
  METERSTR m;
  m.dlen = 24;
  write_tempo(fout, "\"Lento\" 1/4=60 3/8=50 C/2=90 1/1=40 3/2 7/32=1 \"end\"", m);
  // The check is part of the PostScript itself and has to come after the tempo but before the
  // buffer is written out. If an operand is left over, the interpreter prints the marker into its
  // log.
  a2b("count 0 ne {(STACK NOT EMPTY) print} if\n");
  write_buffer(fout);
  // The file must be closed before Ghostscript reads it, or its end could still sit in the
  // stream's buffer.
  close_output_file();
  const GsResult g = gs_check(path);
  // Needed besides the search for the marker: a run that broke off before the count would leave
  // the marker out as well.
  EXPECT_TRUE(g.ok) << g.log;
  EXPECT_EQ(g.log.find("STACK NOT EMPTY"), std::string::npos) << g.log;
}

TEST_F(HeadingsTest, TitleTempoAndPartsInsideTheTune) {
  info.title = "One";
  info.title2 = "Two(2)";
  // Selects title2. Its move down is its own 12 points plus 5.67.
  numtitle = 2;
  write_inside_title(nullptr);
  EXPECT_EQ(buffer_text(), "0 -17.67 T\n12.0 0 F1  (Two\\(2\\)) 250.0 0 M cshow\n0 -11.34 T\n");

  clear_buffer();
  info.title3.clear();
  // The third title is empty, so neither this call nor the one for the parts may leave even a move
  // behind.
  numtitle = 3;
  write_inside_title(nullptr);
  write_parts(nullptr);  // no parts field
  EXPECT_EQ(nbuf, 0);

  // before the tune's first voice, the header's meter counts, not one left from an earlier tune
  voice.assign(1, VCESPEC{});
  // At 48 units C is a quarter without a flag, at the 24 of default_meter an eighth with one. The
  // flag therefore tells which meter was used.
  voice[0].meter.dlen = 48;
  info.tempo = "C=90";
  write_inside_tempo(nullptr);
  EXPECT_NE(buffer_text().find("16.0 f1u"), std::string::npos) << buffer_text();
  clear_buffer();
  // The header fields are unchanged; only the voice count differs now, and that alone has to
  // switch to the voice's meter.
  nvoice = 1;
  write_inside_tempo(nullptr);
  EXPECT_EQ(buffer_text().find("f1u"), std::string::npos) << buffer_text();
  // rfind with position 0 can match only at the very start, so this asks whether the buffer begins
  // with the move and the font call.
  EXPECT_EQ(buffer_text().rfind("0 -11.00 T\n10.0 0 F2  18 0 M\n", 0), 0u);

  clear_buffer();
  info.parts = "A(B)";
  write_parts(nullptr);
  EXPECT_EQ(buffer_text(), "0 -11.00 T\n11.0 0 F1 0 0 M (A\\(B\\)) rshow\n0 -8.51 T\n");
}

TEST_F(HeadingsTest, WordsWithVerseNumbers) {
  // A leading number, with or without its mark, is shown at 45 and its text at 50, where lines
  // without a number start as well. The empty line only moves down, and "12." has no text to show.
  // Every line takes 13.20, which is 1.1 times the 12 points.
  for (const char* w : {" 1. First verse", "second line", "", "2: Second", "3 Third", "12.",
                        "x(y)"})
    add_text(w, TEXT_W);
  // Text of another kind in the same store, which put_words() has to pass over.
  add_text("not words", TEXT_H);
  page_init = "old";
  put_words(nullptr);
  EXPECT_EQ(buffer_text(),
            "12.0 0 F1 "
            "0 -13.20 T\n45 0 M (1.) lshow\n50 0 M (First verse) rshow\n"
            "0 -13.20 T\n50 0 M (second line) rshow\n"
            "0 -13.20 T\n"
            "0 -13.20 T\n45 0 M (2:) lshow\n50 0 M (Second) rshow\n"
            "0 -13.20 T\n45 0 M (3) lshow\n50 0 M (Third) rshow\n"
            "0 -13.20 T\n45 0 M (12.) lshow\n"
            "0 -13.20 T\n50 0 M (x\\(y\\)) rshow\n");
  // a unit ends before each verse and before the empty line, so pages break between verses
  ASSERT_EQ(ln_num, 6);
  // Six ends: before the four numbered verses, before the empty line, and after the last line.
  // Verse 1 comes right after the font call, so the first end is the 10 characters of that call.
  // The last equals nbuf, so no output lies outside a unit.
  EXPECT_EQ(ln_buf[0], static_cast<int>(std::string("12.0 0 F1 ").size()));
  EXPECT_EQ(ln_buf[5], nbuf);
  EXPECT_EQ(page_init, "");
}

TEST_F(HeadingsTest, NoWordsWriteNothing) {
  add_text("history", TEXT_H);
  // With no words stored, page_init must survive, unlike in the test above, where printing empties
  // it.
  page_init = "old";
  put_words(nullptr);
  EXPECT_EQ(nbuf, 0);
  EXPECT_EQ(ln_num, 0);
  EXPECT_EQ(page_init, "old");
}

TEST_F(HeadingsTest, HistoryWithItsLabelsAndSkips) {
  info.rhyth = "reel";
  info.book[0] = "First (1)";
  info.book[1] = "";
  info.book[2] = "Second";
  info.nbook = 3;
  info.src = "Cork";
  // The kinds are added mixed up, with a note between the two history lines and Z before D. The
  // output is ordered by kind instead: discography, notes, transcription, then both history lines
  // together.
  add_text("history one", TEXT_H);
  add_text("a note", TEXT_N);
  add_text("history two", TEXT_H);
  add_text("trans", TEXT_Z);
  add_text("disc", TEXT_D);
  put_history(nullptr);
  const std::string ps = buffer_text();
  // In the paragraphs the words appear in reverse with the label last, so that the label and then
  // the first word are on top of the stack when P1 runs.
  expect_in_order(ps, {"12.0 0 F1 0 -14.18 T\n",
                       "0 -13.20 T\n0 0 M (Rhythm: reel) show\n0 -4.80 T\n",
                       "0 -14.18 T\n0 0 M (Book: First \\(1\\)) show\n0 -4.80 T\n",
                       "0 -4.80 T\n",  // the empty book line prints nothing
                       "0 -8.51 T\n0 0 M (Book: Second) show\n0 -4.80 T\n",
                       "0 -14.18 T\n0 0 M (Source: Cork) show\n0 -4.80 T\n",
                       "(disc)(Discography:) 500.0 P1\n", "(note)(a)(Notes:) 500.0 P1\n",
                       "(trans)(Transcription:) 500.0 P1\n",
                       "0 -14.18 T\n0 0 M (history one) show\n",
                       "0 -14.18 T\n0 0 M (history two) show\n0 -4.80 T\n"});
  EXPECT_EQ(ps.find("Book: \n"), std::string::npos);
  EXPECT_EQ(page_init, "");
}

TEST_F(HeadingsTest, TextBlockWordsAndLineEnds) {
  // The text holds two backslashes where the literal shows four, and each pair becomes a line-end
  // word of its own, even without blanks around it. The argument 1 adds one more at the end, hence
  // two after "four".
  add_to_text_block(nullptr, "  one two\\\\three  four\\\\", 1, TB_RAGGED);
  const std::vector<std::string> words(txt.begin(), txt.begin() + ntxt);
  EXPECT_EQ(words, (std::vector<std::string>{"one", "two", "$$NL$$", "three", "four", "$$NL$$",
                                             "$$NL$$"}));
  ntxt = 0;
  // Byte 50 is the first half of the two-byte letter, so a cut at exactly 50 would split it. The
  // word is cut back to 49 instead.
  const std::string longword = std::string(49, 'x') + "\xc3\xa9" + "yyy";
  testing::internal::CaptureStderr();
  add_to_text_block(nullptr, longword, 0, TB_RAGGED);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "+++ Insanely long word truncated to 50 chars: " + std::string(49, 'x') + "\n");
  EXPECT_EQ(txt[0], std::string(49, 'x'));  // never inside a UTF-8 sequence
}

TEST_F(HeadingsTest, FullWordTableIsSetAndCollectionGoesOn) {
  std::string line;
  for (int k = 0; k < MAXNTEXT + 10; k++) line += "w" + std::to_string(k) + " ";
  // The table fills up at 400 words. Those are set as a paragraph in the given mode, and
  // collection starts again at txt[0] with w400. write_text_block() then sets the ten that remain,
  // which makes two paragraphs closed by P2, with no word lost in between.
  add_to_text_block(nullptr, line, 0, TB_ALIGN);
  EXPECT_EQ(ntxt, 10);
  EXPECT_EQ(txt[0], "w400");
  write_text_block(nullptr, TB_ALIGN);
  const std::string ps = buffer_text();
  EXPECT_EQ(count_of(ps, " 500.0 P2\n"), 2);
  EXPECT_NE(ps.find("(w399)"), std::string::npos);
  EXPECT_NE(ps.find("(w409)"), std::string::npos);
}

TEST_F(HeadingsTest, TextBlockModes) {
  struct Case {
    int job;
    const char* ps;
  };
  // Lines kept as they are have a blank after each word, centred ones only between words. The
  // filled modes push a mark and then the words in reverse, so that "one" is on top when P1 or P2
  // takes them.
  const Case cases[] = {
      {TB_OBEYLINES, "0 -13.20 T\n0 0 M (one \\(two\\) ) rshow\n0 -13.20 T\n0 0 M (three ) rshow\n"},
      {TB_CENTER, "0 -13.20 T\n250.0 0 M (one \\(two\\)) cshow\n0 -13.20 T\n250.0 0 M (three) cshow\n"},
      {TB_RAGGED, "0 -13.20 T\n0 0 M mark\n(\\(two\\))(one) 500.0 P1\n0 -13.20 T\n0 0 M mark\n(three) 500.0 P1\n"},
      {TB_ALIGN, "0 -13.20 T\n0 0 M mark\n(\\(two\\))(one) 500.0 P2\n0 -13.20 T\n0 0 M mark\n(three) 500.0 P2\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    page_init = "old";
    // The mode goes to both calls, since a paragraph may already be set while words are being
    // added.
    add_to_text_block(nullptr, "one (two)\\\\three", 0, c.job);
    write_text_block(nullptr, c.job);
    EXPECT_EQ(buffer_text(), std::string("/LF {0 -13.2 rmoveto} bind def\n") + c.ps + "0 -4.80 T\n")
        << c.job;
    EXPECT_EQ(ln_num, 3) << c.job;  // each paragraph, and the block
    EXPECT_EQ(ntxt, 0) << c.job;
    EXPECT_EQ(page_init, "") << c.job;
  }
  SetUp();
  // Skipped text must not even produce the LF definition that the other modes begin with.
  add_to_text_block(nullptr, "dropped", 0, TB_SKIP);
  write_text_block(nullptr, TB_SKIP);
  EXPECT_EQ(nbuf, 0);
}

TEST_F(HeadingsTest, FilledParagraphsBreakTheirPostScriptAndEstimateTheirLines) {
  std::string line;
  for (int k = 0; k < 60; k++) line += "abcdefghij ";
  add_to_text_block(nullptr, line, 0, TB_RAGGED);
  write_text_block(nullptr, TB_RAGGED);
  // The move after P1 covers only the lines below the first, whose 13.20 was made before the
  // paragraph: 7 lines give 6 x 13.20 = 79.20.
  std::string ps = buffer_text();
  // 12 characters a word: a new line of PostScript before the sixth word (more than 71)
  EXPECT_NE(ps.find("0 0 M mark\n(abcdefghij)(abcdefghij)(abcdefghij)(abcdefghij)(abcdefghij)\n("),
            std::string::npos);
  // 60 words of 4.221 em and 59 blanks at 12 pt over 500 pt, one letter more a line: 7 lines
  EXPECT_NE(ps.find(" 500.0 P1\n0 -79.20 T\n0 -4.80 T\n"), std::string::npos) << ps;

  SetUp();
  // Set after SetUp(), which would restore the standard font. The wider letters raise the estimate
  // to 10 lines, so the move becomes 9 x 13.20 = 118.80.
  cfmt.textfont.name = "Courier";
  add_to_text_block(nullptr, line, 0, TB_RAGGED);
  write_text_block(nullptr, TB_RAGGED);
  ps = buffer_text();
  // a Courier letter is 0.6 em: 600 letters and 59 blanks make 10 lines
  EXPECT_NE(ps.find(" 500.0 P1\n0 -118.80 T\n"), std::string::npos) << ps;
}

}  // namespace
