/*
 * Checks how one format line changes a FORMAT record, how scan_u converts a length, and how a
 * format file is found and read. The FormatLines tests call interpret_format_line, whose status is
 * 0 for a line that was handled, 1 for end and 2 for an unknown keyword, while a bad unit or
 * logical value ends the process with code 3. Where a table pairs a line with a field, the record
 * is reset before each row. The font list, file_initialized and slurgraces are program-wide, and
 * the fixture clears the first two before each of its tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/harness.h"
#include "format/format.h"
#include "main/run_state.h"

namespace {

// A standard record with an empty font list and the output file not yet begun.
struct FormatLines : testing::Test {
  FORMAT f;
  void SetUp() override {
    set_standard_format(f);
    // The font list is program-wide, so names left by another test would shift the indexes and
    // counts checked here.
    nfontnames = 0;
    // While this is nonzero, a font line with an unlisted name ends the process, and titlefont no
    // longer extends the list.
    file_initialized = 0;
  }
  void TearDown() override { nfontnames = 0; }
};

}  // namespace

TEST_F(FormatLines, LengthsWithUnits) {
  // The pointer to member lets one loop check a different field for each row.
  struct Case { const char* line; float FORMAT::*field; float pt; };
  const Case cases[] = {
      {"staffwidth 17cm", &FORMAT::staffwidth, 481.95f},
      {"staffwidth 17 cm", &FORMAT::staffwidth, 481.95f},
      {"staffwidth 482", &FORMAT::staffwidth, 482},
      {"staffwidth 170mm", &FORMAT::staffwidth, 481.95f},
      {"pageheight 11in", &FORMAT::pageheight, 792},
      {"  topmargin\t20pt", &FORMAT::topmargin, 20},
      {"botmargin 1.5cm", &FORMAT::botmargin, 42.525f},
      {"leftmargin 2cm", &FORMAT::leftmargin, 56.7f},
      {"topspace 3", &FORMAT::topspace, 3},
      {"wordsspace 4", &FORMAT::wordsspace, 4},
      {"titlespace 5", &FORMAT::titlespace, 5},
      {"subtitlespace 6", &FORMAT::subtitlespace, 6},
      {"composerspace 7", &FORMAT::composerspace, 7},
      {"musicspace 8", &FORMAT::musicspace, 8},
      {"partsspace 9", &FORMAT::partsspace, 9},
      {"staffsep 60", &FORMAT::staffsep, 60},
      {"sysstaffsep 41", &FORMAT::sysstaffsep, 41},
      {"systemsep 70", &FORMAT::systemsep, 70},
      {"vocalspace 25", &FORMAT::vocalspace, 25},
      {"textspace 1cm", &FORMAT::textspace, 28.35f},
      {"indent 1in", &FORMAT::indent, 72},
      {"staffwidth 1e30", &FORMAT::staffwidth, 1e5f},  // held within range
      {"staffwidth cm", &FORMAT::staffwidth, 493.29f},  // no number: unchanged
  };
  for (const Case& c : cases) {
    // The reset stops a row from passing on a value that an earlier row left, and gives the row
    // without a number its standard 493.29 to keep.
    set_standard_format(f);
    EXPECT_EQ(interpret_format_line(c.line, f), 0) << c.line;
    // The field is a float, so the comparison allows for rounding in the last places rather than
    // asking for equal bits.
    EXPECT_FLOAT_EQ(f.*c.field, c.pt) << c.line;
  }
}

// These numbers have no unit, but they are held within limits: playtempo 0 comes out as 6, and
// -1e99, far beyond the range of a float, as -1e5. A bare scale keeps the standard 0.7.
TEST_F(FormatLines, NumbersAndFactors) {
  struct Case { const char* line; float FORMAT::*field; float v; };
  const Case cases[] = {
      {"scale 0.8", &FORMAT::scale, 0.8f},         {"maxshrink 0.3", &FORMAT::maxshrink, 0.3f},
      {"lineskipfac 1.4", &FORMAT::lineskipfac, 1.4f},
      {"parskipfac 0.2", &FORMAT::parskipfac, 0.2f},
      {"strictness1 0.1", &FORMAT::strict1, 0.1f}, {"strictness2 0.9", &FORMAT::strict2, 0.9f},
      {"playtempo 90", &FORMAT::playtempo, 90},    {"scale", &FORMAT::scale, 0.7f},
      {"playtempo 0", &FORMAT::playtempo, 6},      {"maxshrink -1e99", &FORMAT::maxshrink, -1e5f},
  };
  for (const Case& c : cases) {
    set_standard_format(f);
    EXPECT_EQ(interpret_format_line(c.line, f), 0) << c.line;
    EXPECT_FLOAT_EQ(f.*c.field, c.v) << c.line;
  }
  // The keyword without a digit sets both strictness fields at once.
  EXPECT_EQ(interpret_format_line("strictness 0.6", f), 0);
  EXPECT_FLOAT_EQ(f.strict1, 0.6f);
  EXPECT_FLOAT_EQ(f.strict2, 0.6f);
}

// Zero and negative scales are refused with a message, yet the status is 0 as for a good line, and
// the standard 0.7 stays.
TEST_F(FormatLines, ScaleMustStayAboveZero) {
  for (const char* line : {"scale 0", "scale -2"}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(interpret_format_line(line, f), 0);
    // Comparing the whole captured text also shows that nothing else was written to stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("+++ Scale factor must be above 0, line ignored: ") + line + "\n");
    EXPECT_FLOAT_EQ(f.scale, 0.7f);
  }
  // a page of notes a hundred thousand times their size, or as small as a dust speck, has
  // coordinates that no PostScript device can place
  EXPECT_EQ(interpret_format_line("scale 8888888888880.5", f), 0);
  // A positive scale outside the limits is not refused as zero is: it takes the nearer limit.
  EXPECT_FLOAT_EQ(f.scale, MAXSCALE);
  EXPECT_EQ(interpret_format_line("scale 0.00001", f), 0);
  EXPECT_FLOAT_EQ(f.scale, MINSCALE);
}

// A factor of 0 is allowed here, unlike a scale of 0; values below it are refused.
TEST_F(FormatLines, SkipFactorsMustNotBeNegative) {
  for (const char* line : {"lineskipfac -1", "parskipfac -99999"}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(interpret_format_line(line, f), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("+++ Skip factor must not be below 0, line ignored: ") + line + "\n");
  }
  // The record has not been reset since SetUp, so these are the standard factors that both refused
  // lines had to leave alone.
  EXPECT_FLOAT_EQ(f.lineskipfac, 1.1f);
  EXPECT_FLOAT_EQ(f.parskipfac, 0.4f);
  EXPECT_EQ(interpret_format_line("lineskipfac 0", f), 0);
  EXPECT_EQ(interpret_format_line("parskipfac 2.5", f), 0);
  EXPECT_FLOAT_EQ(f.lineskipfac, 0);
  EXPECT_FLOAT_EQ(f.parskipfac, 2.5f);
}

// A negative length with a valid unit is refused with the same message as 0 and the program goes
// on, whereas an unknown unit ends it.
TEST_F(FormatLines, StaffWidthMustStayAboveZero) {
  for (const char* line : {"staffwidth 0", "staffwidth -2cm"}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(interpret_format_line(line, f), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("+++ Staff width must be above 0, line ignored: ") + line + "\n");
    EXPECT_FLOAT_EQ(f.staffwidth, 493.29f);
  }
  // A refused line does not block a later one: 10 * 28.35 = 283.5.
  EXPECT_EQ(interpret_format_line("staffwidth 10cm", f), 0);
  EXPECT_FLOAT_EQ(f.staffwidth, 283.5f);
}

// A whole number too large for an int goes to the nearest end of the int range instead of wrapping
// round. Text in place of a number gives -1 for barnumbers, which stays distinct from a stated 0.
TEST_F(FormatLines, IntegersAreHeldWithinRange) {
  struct Case { const char* line; int FORMAT::*field; int v; };
  // The lowest int is written as -2147483647 - 1 because 2147483648 by itself does not fit an int.
  const Case cases[] = {
      {"barsperstaff 4", &FORMAT::barsperstaff, 4},
      {"barnumbers 5", &FORMAT::barnums, 5},
      {"barnumbers 0", &FORMAT::barnums, 0},
      {"barnumbers 99999999999999", &FORMAT::barnums, 2147483647},
      {"barsperstaff -99999999999999", &FORMAT::barsperstaff, -2147483647 - 1},
      {"barnumbers x", &FORMAT::barnums, -1},
  };
  for (const Case& c : cases) {
    set_standard_format(f);
    EXPECT_EQ(interpret_format_line(c.line, f), 0) << c.line;
    EXPECT_EQ(f.*c.field, c.v) << c.line;
  }
}

// A flag keyword alone turns the flag on. The words yes, true and 1 also give 1, while no, false
// and 0 give 0.
TEST_F(FormatLines, LogicalValues) {
  struct Case { const char* line; int FORMAT::*field; int v; };
  const Case cases[] = {
      {"landscape", &FORMAT::landscape, 1},       {"landscape no", &FORMAT::landscape, 0},
      {"titleleft yes", &FORMAT::titleleft, 1},   {"titlecaps true", &FORMAT::titlecaps, 1},
      {"stretchstaff 0", &FORMAT::stretchstaff, 0},
      {"stretchstaff false", &FORMAT::stretchstaff, 0},
      {"stretchlast 1", &FORMAT::stretchlast, 1}, {"continueall", &FORMAT::continueall, 1},
      {"breakall yes", &FORMAT::breakall, 1},     {"writehistory 1", &FORMAT::writehistory, 1},
      {"withxrefs true", &FORMAT::withxrefs, 1},  {"oneperpage", &FORMAT::oneperpage, 1},
      {"slurgraces yes", &FORMAT::slurgraces, 1},
  };
  for (const Case& c : cases) {
    set_standard_format(f);
    EXPECT_EQ(interpret_format_line(c.line, f), 0) << c.line;
    EXPECT_EQ(f.*c.field, c.v) << c.line;
  }
}

// A recognised line copies slurgraces from the record to the program-wide flag, even when its
// keyword has nothing to do with slurs. A field set by hand therefore reaches the flag at the next
// recognised line: after 0 is set, the font line brings the flag to 0, and after 1 is set, the
// scale line brings it to 1.
TEST_F(FormatLines, ProgramWideSlurFlagFollowsTheRecord) {
  interpret_format_line("slurgraces yes", f);
  EXPECT_EQ(slurgraces, 1);
  f.slurgraces = 0;
  interpret_format_line("font Courier", f);
  EXPECT_EQ(slurgraces, 0);
  f.slurgraces = 1;
  interpret_format_line("nosuchkeyword 1", f);  // unknown: nothing is copied
  EXPECT_EQ(slurgraces, 0);
  interpret_format_line("scale 0.6", f);
  EXPECT_EQ(slurgraces, 1);
}

// A font line gives a name, a size and the word box, in that order. A star or a missing part keeps
// what the record holds, so the steps build on each other and their order matters.
TEST_F(FormatLines, FontSpecifications) {
  EXPECT_EQ(interpret_format_line("titlefont * 20", f), 0);
  EXPECT_EQ(f.titlefont.name, "Times-Roman");
  EXPECT_FLOAT_EQ(f.titlefont.size, 20);
  f.titlefont.box = 1;
  EXPECT_EQ(interpret_format_line("titlefont Palatino-Bold", f), 0);
  EXPECT_EQ(f.titlefont.name, "Palatino-Bold");
  EXPECT_FLOAT_EQ(f.titlefont.size, 20);
  EXPECT_EQ(f.titlefont.box, 1);  // a font line never clears the flag
  EXPECT_EQ(interpret_format_line("barnumberfont Times-Bold 9 box", f), 0);
  EXPECT_EQ(f.barnumfont.name, "Times-Bold");
  EXPECT_FLOAT_EQ(f.barnumfont.size, 9);
  EXPECT_EQ(f.barnumfont.box, 1);
  // gchordfont and achordfont write the same field, so the size 10 set here is still there after
  // the next line changes the name alone.
  EXPECT_EQ(interpret_format_line("gchordfont Courier 10", f), 0);
  EXPECT_EQ(f.achordfont.name, "Courier");
  EXPECT_EQ(interpret_format_line("achordfont Helvetica-Oblique", f), 0);
  EXPECT_EQ(f.achordfont.name, "Helvetica-Oblique");
  EXPECT_FLOAT_EQ(f.achordfont.size, 10);
  // Though the record is unchanged, the name it already holds is entered in the font list, which
  // is why Times-Courier appears there last.
  EXPECT_EQ(interpret_format_line("vocalfont", f), 0);  // no name: unchanged
  EXPECT_EQ(f.vocalfont.name, "Times-Courier");
  EXPECT_EQ(interpret_format_line("wordsfont * *", f), 0);
  EXPECT_EQ(f.wordsfont.name, "Times-Roman");
  EXPECT_FLOAT_EQ(f.wordsfont.size, 12);
  // Each new name was entered in the font list, once.
  EXPECT_EQ(nfontnames, 6);
  // The order is that of first use: titlefont * 20 enters the name that the star kept, and the
  // later Times-Roman of wordsfont adds nothing.
  EXPECT_EQ(fontnames[0], "Times-Roman");
  EXPECT_EQ(fontnames[1], "Palatino-Bold");
  EXPECT_EQ(fontnames[2], "Times-Bold");
  EXPECT_EQ(fontnames[3], "Courier");
  EXPECT_EQ(fontnames[4], "Helvetica-Oblique");
  EXPECT_EQ(fontnames[5], "Times-Courier");
}

// Bookman is not among the standard fonts, so a row passes only if its keyword reached the field
// paired with it.
TEST_F(FormatLines, EveryFontKeywordSetsItsField) {
  struct Case { const char* kw; FONTSPEC FORMAT::*field; };
  const Case cases[] = {
      {"achordfont", &FORMAT::achordfont},     {"gchordfont", &FORMAT::achordfont},
      {"annotfont", &FORMAT::annotfont},       {"barlabelfont", &FORMAT::barlabelfont},
      {"barnumberfont", &FORMAT::barnumfont},  {"composerfont", &FORMAT::composerfont},
      {"indexfont", &FORMAT::indexfont},       {"partsfont", &FORMAT::partsfont},
      {"subtitlefont", &FORMAT::subtitlefont}, {"tempofont", &FORMAT::tempofont},
      {"textfont", &FORMAT::textfont},         {"titlefont", &FORMAT::titlefont},
      {"vocalfont", &FORMAT::vocalfont},       {"voicefont", &FORMAT::voicefont},
      {"wordsfont", &FORMAT::wordsfont},
  };
  for (const Case& c : cases) {
    set_standard_format(f);
    // The joined string is a temporary that lives to the end of the full expression, so the
    // pointer stays valid during the call.
    EXPECT_EQ(interpret_format_line((std::string(c.kw) + " Bookman 7.5").c_str(), f), 0) << c.kw;
    EXPECT_EQ((f.*c.field).name, "Bookman") << c.kw;
    EXPECT_FLOAT_EQ((f.*c.field).size, 7.5f) << c.kw;
  }
}

// A size of 0 or less is dropped with a message and the field keeps its standard size, such as 15
// for titlefont.
TEST_F(FormatLines, FontSizesMustStayAboveZero) {
  const struct {
    const char* line;
    FONTSPEC FORMAT::*field;
    float size;
  } cases[] = {
      {"titlefont Bookman 0", &FORMAT::titlefont, 15},  {"textfont * -3", &FORMAT::textfont, 12},
      {"indexfont Bookman 0.0 box", &FORMAT::indexfont, 11},
      {"barnumberfont Bookman -1e9", &FORMAT::barnumfont, 12},
  };
  for (const auto& c : cases) {
    set_standard_format(f);
    testing::internal::CaptureStderr();
    EXPECT_EQ(interpret_format_line(c.line, f), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("+++ Font size must be above 0, size ignored: ") + c.line + "\n");
    EXPECT_FLOAT_EQ((f.*c.field).size, c.size) << c.line;
  }
  // The record still holds the result of the last row, because the reset comes at the top of the
  // loop.
  EXPECT_EQ(f.barnumfont.name, "Bookman");  // the rest of the line still counts
}

// An unknown third word is reported, but the name and size before it are kept and the box flag
// stays 0. The message quotes the line without its keyword.
TEST_F(FormatLines, OddFontSpecificationsAreCutOrReported) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(interpret_format_line("titlefont Times-Bold 14 frame", f), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "+++ incorrect font spec:  Times-Bold 14 frame\n");
  EXPECT_EQ(f.titlefont.name, "Times-Bold");
  EXPECT_FLOAT_EQ(f.titlefont.size, 14);
  EXPECT_EQ(f.titlefont.box, 0);
  const std::string longname(300, 'F');
  // The long name is cut at MAXFONTNAME without losing the place in the line, so the 11 after it
  // is still read as the size.
  EXPECT_EQ(interpret_format_line(("textfont " + longname + " 11").c_str(), f), 0);
  EXPECT_EQ(f.textfont.name, std::string(MAXFONTNAME, 'F'));
  EXPECT_FLOAT_EQ(f.textfont.size, 11);
}

// Just the first word is stored, cut at MAXAUQUALITY characters, and the keyword alone leaves the
// earlier value.
TEST_F(FormatLines, AudioQualityWordIsCut) {
  EXPECT_EQ(interpret_format_line("auquality 3 extra", f), 0);
  EXPECT_EQ(f.auquality, "3");
  EXPECT_EQ(interpret_format_line(("auquality " + std::string(50, 'q')).c_str(), f), 0);
  EXPECT_EQ(f.auquality, std::string(MAXAUQUALITY, 'q'));
  EXPECT_EQ(interpret_format_line("auquality", f), 0);
  EXPECT_EQ(f.auquality, std::string(MAXAUQUALITY, 'q'));
}

// Status 1 is decided by the first word alone, so text after end does not matter. Keywords match
// by case and run up to a blank, so Scale and staffwidth17cm are both unknown.
TEST_F(FormatLines, CommentsEndAndUnknownKeywords) {
  // The copy is compared with the two fields that a wrongly accepted comment or misspelt keyword
  // would have changed.
  const FORMAT before = f;
  struct Case { const char* line; int result; };
  const Case cases[] = {
      {"", 0}, {"   ", 0}, {"% staffwidth 1cm", 0}, {"%%scale 0.1", 0}, {"end", 1},
      {"  end of file", 1}, {"nosuchkeyword 3cm", 2}, {"Scale 0.5", 2}, {"staffwidth17cm", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(interpret_format_line(c.line, f), c.result) << c.line;
  EXPECT_FLOAT_EQ(f.scale, before.scale);
  EXPECT_FLOAT_EQ(f.staffwidth, before.staffwidth);
  // A first word far longer than a keyword must still come back as unknown.
  const std::string longword(500, 'k');
  EXPECT_EQ(interpret_format_line(longword.c_str(), f), 2);
}

// The font keyword enters a name in the list, once however often it is given, and adds nothing
// when no name follows.
TEST_F(FormatLines, FontPredefinition) {
  EXPECT_EQ(interpret_format_line("font Symbol 12 box", f), 0);
  EXPECT_EQ(nfontnames, 1);
  EXPECT_EQ(fontnames[0], "Symbol");
  EXPECT_EQ(interpret_format_line("font Symbol", f), 0);
  EXPECT_EQ(nfontnames, 1);
  EXPECT_EQ(interpret_format_line("font", f), 0);
  EXPECT_EQ(nfontnames, 1);
  // Once the prolog is written, a listed name is still accepted.
  file_initialized = 1;
  EXPECT_EQ(interpret_format_line("font Symbol", f), 0);
  // After that, a font line changes the record but no longer the list.
  EXPECT_EQ(interpret_format_line("titlefont Garamond 15", f), 0);
  EXPECT_EQ(f.titlefont.name, "Garamond");
  EXPECT_EQ(nfontnames, 1);
  // TearDown does not touch this flag, and the tests outside the fixture do not set it, so it is
  // put back here.
  file_initialized = 0;
}

// These errors end the process, so EXPECT_EXIT runs each line in a child process and matches its
// stderr against a pattern. The plus signs are escaped because they are operators there.
TEST_F(FormatLines, BadValuesStopWithStatusThree) {
  struct Case { const char* line; const char* message; };
  const Case cases[] = {
      {"staffwidth 17furlongs",
       "\\+\\+\\+ Unknown unit \"furlongs\" in line: staffwidth 17furlongs\n"},
      {"indent 2 ft", "\\+\\+\\+ Unknown unit \"ft\" in line: indent 2 ft\n"},
      {"landscape off", "\n\\+\\+\\+ Unknown logical value \"off\" near \"landscape off\"\n"},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(interpret_format_line(c.line, f), testing::ExitedWithCode(3), c.message) << c.line;
  // The flag is set inside the statement, so the change stays in the child and later tests are not
  // affected.
  EXPECT_EXIT(
      {
        file_initialized = 1;
        interpret_format_line("font Garamond", f);
      },
      testing::ExitedWithCode(3),
      "\\+\\+\\+ Cannot predefine when output file open: font Garamond\n");
}

// scan_u uses the same factors for cm and in and the same 1e5 limit as format lines, but differs
// at the edges: empty text gives 0, -2cm gives -56.7 without complaint, and mm is an unknown unit
// that ends the process with code 3.
TEST(CommandLineUnits, ScanU) {
  struct Case { const char* s; float pt; };
  const Case cases[] = {
      {"17cm", 481.95f}, {"17 cm", 481.95f}, {"1in", 72}, {"10", 10}, {"10pt", 10}, {"", 0},
      {"-2cm", -56.7f},  {"1e40", 1e5f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(scan_u(c.s), c.pt) << c.s;
  EXPECT_EXIT(scan_u("170mm"), testing::ExitedWithCode(3),
              "\\+\\+\\+ Unknown unit \"mm\" in: 170mm\n");
}

// The result is 1 when the file was read and 0 when it was found neither as given nor in the
// directory.
TEST(FormatFiles, LookedForAsGivenThenInTheDirectory) {
  ScratchDir dir;
  write_file(dir.file("wide.fmt"), "% a wide page\nstaffwidth 20cm\n\nlandscape yes\n");
  FORMAT f;
  set_standard_format(f);
  EXPECT_EQ(read_fmt_file(dir.file("wide.fmt"), "", f), 1);
  EXPECT_FLOAT_EQ(f.staffwidth, 567);
  EXPECT_EQ(f.landscape, 1);
  // Back to the standard values, so that the next check proves a second read and not what the
  // first one left.
  set_standard_format(f);
  EXPECT_EQ(read_fmt_file("wide.fmt", dir.path(), f), 1);
  EXPECT_FLOAT_EQ(f.staffwidth, 567);
  EXPECT_EQ(read_fmt_file("absent.fmt", dir.path(), f), 0);
  EXPECT_EQ(read_fmt_file("wide.fmt", "", f), 0);
  // A directory and file name joined beyond 200 characters are used whole: a cut path would name
  // another file.
  std::string deep = dir.path();
  // Four levels of 61 characters add 244 to the path, which takes it past 200. Each level is made
  // before the next because create_directory does not make missing parents.
  for (int i = 0; i < 4; i++) {
    deep += "/" + std::string(60, 'd');
    std::filesystem::create_directory(deep);
  }
  write_file(deep + "/deep.fmt", "staffsep 31\n");
  EXPECT_EQ(read_fmt_file("deep.fmt", deep, f), 1);
  EXPECT_FLOAT_EQ(f.staffsep, 31);
}

TEST(FormatFiles, StopAtEndOrAfterTwoHundredLines) {
  ScratchDir dir;
  std::string early;
  for (int i = 1; i < 150; i++) early += "% line\n";
  early += "end\nscale 0.9\n";
  write_file(dir.file("early.fmt"), early);
  std::string longer;
  for (int i = 1; i < 200; i++) longer += "% line\n";
  longer += "staffsep 30\nscale 0.9\n";  // lines 200 and 201
  write_file(dir.file("long.fmt"), longer);
  // One record serves both files, so a scale of 0.9 taken from either would show.
  FORMAT f;
  set_standard_format(f);
  EXPECT_EQ(read_fmt_file(dir.file("early.fmt"), "", f), 1);
  EXPECT_FLOAT_EQ(f.scale, 0.7f);
  EXPECT_EQ(read_fmt_file(dir.file("long.fmt"), "", f), 1);
  EXPECT_FLOAT_EQ(f.staffsep, 30);
  EXPECT_FLOAT_EQ(f.scale, 0.7f);
}

TEST(FormatFiles, OverlongLinesAreReadInPieces) {
  ScratchDir dir;
  // 4000 characters of comment, then the rest of the same line: the rest is read as a line.
  write_file(dir.file("wide.fmt"), "%" + std::string(3999, 'x') + "scale 0.5\nstaffsep 33\n");
  FORMAT f;
  set_standard_format(f);
  EXPECT_EQ(read_fmt_file(dir.file("wide.fmt"), "", f), 1);
  EXPECT_FLOAT_EQ(f.scale, 0.5f);
  // Splitting the long line does not disturb the line after it.
  EXPECT_FLOAT_EQ(f.staffsep, 33);
}
