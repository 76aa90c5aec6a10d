// The text of the PostScript library: the procedures in their order, the bodies that the drawing
// code relies on, the font procedures, and a library that Ghostscript accepts.
#include "draw/library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/harness.h"
#include "support/printf.h"
#include "written.h"

namespace {

// Captures the PostScript that define_font writes for one font. The number n becomes the suffix of
// the procedure, so 3 gives /F3, and a document that uses the text must call the same number.
std::string font_text(const std::string& name, int n) {
  return written_by([&](FILE* fp) { define_font(fp, name, n); });
}

/// The start of a document that runs font procedures: the encoding they re-encode to.
std::string font_document() { return "%!PS-Adobe-3.0\n" + written_by(define_text_encoding); }

/// The definition of one procedure: from its "/name {" line to its "} bind def".
std::string definition(const std::string& lib, const std::string& name) {
  // The newline in front ties the match to the start of a line, and the blank and brace behind it
  // end the name, so a search for r1 does not stop at /r16.
  const std::string head = "\n/" + name + " {";
  const size_t at = lib.find(head);
  // A missing procedure gives an empty string, which callers have to test for before they search
  // the result: a check that something is absent would pass on it.
  if (at == std::string::npos) return "";
  // The search starts at the head and takes the first "} bind def" after it. Inner blocks such as
  // {box} if do not end the definition, because bind def does not follow their brace.
  const size_t end = lib.find("} bind def", at);
  // The result starts after the matched newline and includes the 10 characters of "} bind def".
  // With at = 100 and end = 150 it starts at 101 and is 150 + 10 - 100 - 1 = 59 long, so its last
  // character is at 159. Without an end the rest of the library is returned.
  return lib.substr(at + 1, end == std::string::npos ? std::string::npos : end + 10 - at - 1);
}

// Every procedure of the library, in the order of the groups that write them.
const std::vector<std::string> PROCEDURES = {
    "cshow", "lshow", "rshow", "box", "wd", "wln", "whf", "nclef", "tclef", "stclef", "td8clef",
    "std8clef", "tu8clef", "stu8clef", "bclef", "sbclef", "bd8clef", "sbd8clef", "bu8clef",
    "sbu8clef", "cchalf", "cclef", "scclef", "cd8clef", "scd8clef", "cu8clef", "scu8clef", "hd",
    "Hd", "HD", "su", "sd", "bm", "bnum", "hbr", "SL", "dt", "grm", "stc", "hat", "att", "cpu",
    "cpd", "sld", "emb", "trl", "hld", "dnb", "upb", "hl", "hl1", "f1u", "f1d", "f2u", "f2d",
    "xfu", "xfd", "f3d", "f4d", "f3u", "f4u", "ft0", "ft", "ftx", "dft0", "dft", "sh0", "sh",
    "nt0", "nt", "dsh0", "dsh", "ach", "ann", "r4", "r8", "r16", "r1", "r2", "r32", "r64", "bar",
    "dbar", "fbar1", "fbar2", "rdots", "end1", "end2", "gn1", "gnt", "gbm2", "gbm3", "ghl", "gsl",
    "gsh0", "gft0", "gnt0", "gdf0", "gds0", "csig", "ctsig", "nsig", "sep0", "tsig", "staff",
    "bracehalf", "brace", "brackhead", "bracket", "WS", "W1", "W0", "WC", "P1", "P2",
};

}  // namespace

// The walk goes from PROCEDURES to the text, so moving a procedure within the library needs the
// same move in the list.
TEST(Library, EveryProcedureOnceInGroupOrder) {
  const std::string lib = written_by(define_symbols);
  size_t last = 0;
  for (const std::string& name : PROCEDURES) {
    // Two newlines ask for an empty line above each definition, which is stricter than the single
    // newline in definition().
    const std::string head = "\n\n/" + name + " {";
    const size_t at = lib.find(head);
    // This has to stop the test. If it went on with npos, last would become the largest possible
    // value and each later name would be reported as out of order too.
    ASSERT_NE(at, std::string::npos) << name;
    // PostScript lets a later definition silently replace an earlier one, so a duplicate would
    // raise no error when the library runs.
    EXPECT_EQ(lib.find(head, at + 1), std::string::npos) << name << " defined twice";
    // Positions must strictly grow. The first name is compared with 0, so some text has to come
    // before it.
    EXPECT_GT(at, last) << name << " out of order";
    last = at;
  }
  // str is a string buffer and not a procedure in braces, so the loop's pattern cannot match it
  // and it is checked by its whole line.
  EXPECT_NE(lib.find("\n/str 50 string def\n"), std::string::npos);
  // W0 hands str to cvs as the space for the digits of the text width. The two comparisons hold
  // its place between W1 and W0. None of the three positions can be npos once the checks above
  // have passed.
  EXPECT_LT(lib.find("/W1 {"), lib.find("/str 50 string def"));
  EXPECT_LT(lib.find("/str 50 string def"), lib.find("/W0 {"));
}

// Both texts are made in the same process, so anything that one run leaves behind and that changes
// the next, such as a counter or a flag marking work as done, shows up as a difference.
TEST(Library, SameTextEveryTime) {
  EXPECT_EQ(written_by(define_symbols), written_by(define_symbols));
}

// Each body is compared as a substring. Usage comments and outline points around it may change
// freely, but the blanks, line breaks and trailing spaces inside it must match exactly.
TEST(Library, QuotedBodies) {
  struct Case {
    const char* name;
    // One unbroken stretch of the definition, not necessarily all of it: for hd it is just the
    // part that stores x and y and moves there.
    const char* body;
  };
  // Some bodies hold arithmetic worth checking before an edit. The small clefs divide x by 0.85
  // because the scale shrinks it again: 17 becomes 20, and 20 * 0.85 is 17. The flags stack from
  // the stem end inwards: 33 f4u calls f2u with 33, then xfu with 33 - 9.5 = 23.5 and with 33 -
  // 14.7 = 18.3. The dup before each use keeps the stem length on the stack for the next flag.
  const Case cases[] = {
      {"cshow", "dup stringwidth pop 2 div neg 0 rmoveto\n   bx {box} if show"},
      {"lshow", "dup stringwidth pop neg 0 rmoveto bx {box} if show"},
      {"rshow", "bx {box} if show"},
      {"box", "gsave 1.5 setlinewidth dup stringwidth pop\n  -2 -2 rmoveto 4 add fh 4 add 2 copy\n"
              "  0 exch rlineto 0 rlineto neg 0 exch rlineto neg 0 rlineto\n"
              "  closepath stroke grestore"},
      {"wln", "dup 3 1 roll moveto gsave 0.6 setlinewidth lineto stroke grestore"},
      {"nclef", "0 moveto"},
      {"stclef", "0.85 div gsave 0.85 0.85 scale tclef grestore"},
      {"std8clef", "0.85 div gsave 0.85 0.85 scale td8clef grestore"},
      {"stu8clef", "0.85 div gsave 0.85 0.85 scale tu8clef grestore"},
      {"sbd8clef", "0.85 div gsave 0.85 0.85 scale bd8clef grestore"},
      {"sbu8clef", "0.85 div gsave 0.85 0.85 scale bu8clef grestore"},
      {"scd8clef", "0.85 div gsave 0.85 0.85 scale cd8clef grestore"},
      {"scu8clef", "0.85 div gsave 0.85 0.85 scale cu8clef grestore"},
      {"td8clef", "dup tclef\n  /Times-Roman findfont 12 scalefont setfont\n  -20 moveto (8) cshow"},
      {"tu8clef", "dup tclef\n  /Times-Roman findfont 12 scalefont setfont\n  +35 moveto ( 8) cshow"},
      {"bd8clef", "dup bclef\n  /Times-Roman findfont 12 scalefont setfont\n  -10 moveto (8) cshow"},
      {"bu8clef", "dup bclef\n  /Times-Roman findfont 12 scalefont setfont\n  +25 moveto (8) cshow"},
      {"cd8clef", "dup cclef\n  /Times-Roman findfont 12 scalefont setfont\n  -10 moveto (8) cshow"},
      {"cu8clef", "dup cclef\n  /Times-Roman findfont 12 scalefont setfont\n  +25 moveto (8) cshow"},
      {"sbclef", "0.85 div gsave 0.85 0.85 scale 0 4 translate bclef grestore"},
      {"scclef", "cclef"},
      {"cclef", "dup dup dup\n   cchalf gsave 0 24 translate 1 -1 scale cchalf\n"
                "   6.5 sub 0 moveto 0 24 rlineto 3 0 rlineto 0 -24 rlineto fill\n"
                "   1.8 sub 0 moveto 0 24 rlineto 0.8 setlinewidth stroke grestore"},
      {"hd", "dup /y exch def exch dup /x exch def exch moveto"},
      {"Hd", "dup /y exch def exch dup /x exch def exch moveto"},
      {"HD", "dup /y exch def exch dup /x exch def exch moveto"},
      {"su", "x y moveto 3.5 1.0 rmoveto 1.0 sub 0 exch rlineto stroke"},
      {"sd", "x y moveto -3.5 -1.0 rmoveto neg 1.0 add 0 exch rlineto stroke"},
      {"bm", "3 1 roll moveto dup 0 exch neg rlineto\n  dup 4 1 roll sub lineto 0 exch rlineto fill"},
      {"bnum", "3 1 roll moveto gsave /Times-Italic 12 selectfont\n  /bx false def cshow grestore"},
      {"hbr", "moveto lineto 0 -3 rlineto stroke"},
      {"SL", "moveto curveto rlineto curveto fill"},
      {"dt", "y add exch x add exch 1.2 0 360 arc fill"},
      {"stc", "x exch 1.2 0 360 arc fill"},
      {"hat", "x exch moveto\n  -4 -2 rmoveto 4 6 rlineto currentpoint stroke moveto\n"
              "  4 -6 rlineto -2 0 rlineto -3 4.5 rlineto fill"},
      {"att", "x exch moveto\n  -4 -3 rmoveto 8 3 rlineto -8 3 rlineto stroke"},
      {"sld", "x exch sub exch moveto"},
      {"emb", "gsave 1.4 setlinewidth 1 setlinecap x exch moveto \n -3.5 0 rmoveto 7 0 rlineto stroke grestore"},
      {"trl", "gsave /Times-Roman-Bold-Italic 14 selectfont\n  x 4 sub exch moveto (tr) show grestore"},
      {"hld", "x exch 2 copy 1.5 add 1.3 0 360 arc moveto"},
      {"hl", "gsave 1 setlinewidth x exch moveto \n   -5.5 0 rmoveto 11 0 rlineto stroke grestore"},
      {"hl1", "gsave 1 setlinewidth x exch moveto \n   -7 0 rmoveto 14 0 rlineto stroke grestore"},
      {"f1u", "y add x 3.5 add exch moveto"},
      {"f2u", "y add x 3.5 add exch moveto"},
      {"xfu", "y add x 3.5 add exch moveto"},
      {"f1d", "neg y add x 3.5 sub exch moveto"},
      {"f2d", "neg y add x 3.5 sub exch moveto"},
      {"xfd", "neg y add x 3.5 sub exch moveto"},
      {"f3d", "dup f2d 9.5 sub xfd"},
      {"f4d", "dup dup f2d 9.5 sub xfd 14.7 sub xfd"},
      {"f3u", "dup f2u 9.5 sub xfu"},
      {"f4u", "dup dup f2u 9.5 sub xfu 14.7 sub xfu"},
      {"ft", "neg x add y ft0"},
      {"sh", "neg x add y sh0"},
      {"nt", "neg x add y nt0"},
      {"dsh", "neg x add y dsh0"},
      {"dft", "neg x add y dft0"},
      {"dft0", "2 copy exch 2.5 sub exch ftx exch 1.5 add exch ftx"},
      {"ach", "3 1 roll moveto rshow"},
      {"ann", "3 1 roll moveto rshow"},
      {"r1", "-3 6 rmoveto 0 -3 rlineto 6 0 rlineto 0 3 rlineto fill"},
      {"r2", "-3 0 rmoveto 0 3 rlineto 6 0 rlineto 0 -3 rlineto fill"},
      {"r32", "2 copy r16 5.5 add exch 1.6 add exch r8"},
      {"r64", "2 copy 5.5 add exch 1.6 add exch r16\n5.5 sub exch 1.5 sub exch r16"},
      {"bar", "0 moveto  0 24 rlineto stroke"},
      {"dbar", "0 moveto 0 24 rlineto -3 -24 rmoveto\n   0 24 rlineto stroke"},
      {"fbar1", "0 moveto  0 24 rlineto 3 0 rlineto 0 -24 rlineto \n  currentpoint fill moveto\n"
                "  3 0 rmoveto 0 24 rlineto stroke"},
      {"fbar2", "0 moveto  0 24 rlineto -3 0 rlineto 0 -24 rlineto \n  currentpoint fill moveto\n"
                "  -3 0 rmoveto 0 24 rlineto stroke"},
      {"rdots", "0 moveto 0 9 rmoveto currentpoint 2 copy 1.2 0 360 arc \n"
                "  moveto 0 6 rmoveto  currentpoint 1.2 0 360 arc fill"},
      {"end1", "3 1 roll 38 moveto 0 12 rlineto dup 50 lineto 0 -12 rlineto stroke\n"
               "  1 add 42 moveto gsave /Times-Roman 10 selectfont 1.2 0.95 scale\n  show grestore"},
      {"end2", "3 1 roll 50 moveto dup 50 lineto 0 -12 rlineto stroke\n"
               "  1 add 42 moveto gsave /Times-Roman 10 selectfont 1.2 0.95 scale\n  show grestore"},
      {"gnt", "  fill moveto 2.00 0 rmoveto 0 exch rlineto stroke\n"},
      {"gn1", "3 -4 4 -5 2 -8 rcurveto -5 2 rmoveto 7 4 rlineto"},
      {"gbm2", "gsave 1.4 setlinewidth\n  4 copy 0.5 sub moveto 0.5 sub lineto stroke\n"
               "  3.4 sub moveto 3.4 sub lineto stroke grestore"},
      {"gbm3", "gsave 1.2 setlinewidth\n  4 copy 0.3 sub moveto 0.3 sub lineto stroke\n"
               "  4 copy 2.5 sub moveto 2.5 sub lineto stroke\n"
               "  4.7 sub moveto 4.7 sub lineto stroke grestore"},
      {"ghl", "gsave 0.7 setlinewidth moveto \n   -3 0 rmoveto 6 0 rlineto stroke grestore"},
      {"gsl", "moveto curveto stroke"},
      {"gsh0", "gsave translate 0.7 0.7 scale 0 0 sh0 grestore"},
      {"gft0", "gsave translate 0.7 0.7 scale 0 0 ft0 grestore"},
      {"gnt0", "gsave translate 0.7 0.7 scale 0 0 nt0 grestore"},
      {"gds0", "gsave translate 0.7 0.7 scale 0 0 dsh0 grestore"},
      {"gdf0", "gsave translate 0.7 0.6 scale 0 0 dft0 grestore"},
      {"ctsig", "dup csig 4 moveto 0 16 rlineto stroke"},
      {"nsig", "0 moveto"},
      {"tsig", "3 -1 roll 0 moveto /bx false def\n   gsave /Times-Courier 16 selectfont 1.2 1 scale\n"
               "   0 1.0 rmoveto currentpoint 3 -1 roll cshow\n   moveto 0 12 rmoveto cshow grestore"},
      {"sep0", "0 moveto 0 lineto stroke"},
      {"staff", "gsave 0.6 setlinewidth 0 0 moveto\n"
                "  dup 0 rlineto dup neg 6 rmoveto\n  dup 0 rlineto dup neg 6 rmoveto\n"
                "  dup 0 rlineto dup neg 6 rmoveto\n  dup 0 rlineto dup neg 6 rmoveto\n"
                "  dup 0 rlineto dup neg 6 rmoveto\n  pop stroke grestore"},
      {"brace", "3 copy moveto gsave 1 exch scale bracehalf grestore\n"
                "   moveto gsave neg 1 exch scale bracehalf grestore"},
      {"bracket", "3 copy moveto 0 exch rmoveto brackhead\n"
                  "   3 copy moveto pop gsave 1 -1 scale brackhead grestore \n"
                  "   moveto -3 0 rlineto 0 exch rlineto 3 0 rlineto fill"},
      {"WS", "dup stringwidth pop 4 -1 roll\n   sub neg 3 -1 roll div 0 8#040 4 -1 roll\n   widthshow"},
      {"W1", "show pop pop"},
      {"W0", "dup stringwidth pop str cvs exch show (  ) show show pop pop"},
      {"WC", "counttomark 1 sub dup 0 eq { 0 }\n  {  ( ) stringwidth pop neg 0 3 -1 roll\n"
             "  {  dup 3 add index stringwidth pop ( ) stringwidth pop add\n"
             "  dup 3 index add 4 index lt 2 index 1 lt or\n"
             "  {3 -1 roll add exch 1 add} {pop exit} ifelse\n  } repeat } ifelse"},
      {"P1", "{  WC dup 0 le {exit} if\n      exch pop gsave { exch show ( ) show } repeat grestore LF\n"
             "   } loop pop pop pop pop"},
      {"P2", "{  WC dup 0 le {exit} if\n      dup 1 sub dup 0 eq\n      { pop exch pop 0.0 }\n"
             "      { 3 2 roll 3 index exch sub exch div } ifelse\n"
             "      counttomark 3 sub 2 index eq { pop 0 } if exch gsave\n"
             "      {  3 2 roll show ( ) show dup 0 rmoveto } repeat\n"
             "      grestore LF pop\n   } loop pop pop pop pop"},
  };
  const std::string lib = written_by(define_symbols);
  for (const Case& c : cases) {
    const std::string def = definition(lib, c.name);
    // Stopping here names the missing procedure; the next check would only report an empty body.
    ASSERT_FALSE(def.empty()) << c.name;
    EXPECT_NE(def.find(c.body), std::string::npos) << c.name << " reads:\n" << def;
  }
  // the one-line definitions carry no usage comment
  EXPECT_NE(lib.find("\n/wd { moveto bx {box} if show } bind def\n"), std::string::npos);
  // The whole line is matched, newline to newline, so any added token or comment fails. whf has no
  // blank inside its braces, unlike wd above.
  EXPECT_NE(lib.find("\n/whf {moveto gsave 0.5 1.2 scale /minus glyphshow grestore} bind def\n"),
            std::string::npos);
  // A percent sign starts a PostScript comment. An absent wln would give an empty string and pass,
  // but the table above has already required it to exist.
  EXPECT_EQ(definition(lib, "wln").find('%'), std::string::npos);
}

// Relative segments let a glyph be drawn at whatever point its opening moveto chose, without a
// translate around it.
TEST(Library, GlyphsAreFilledOutlinesOfRelativeSegments) {
  // every glyph procedure sets its reference point, then draws only relative path segments
  const std::string lib = written_by(define_symbols);
  for (const char* name : {"tclef", "bclef", "cchalf", "hd", "Hd", "HD", "grm", "cpu", "cpd",
                           "sld", "hld", "f1u", "f1d", "f2u", "f2d", "xfu", "xfd", "r4", "r8",
                           "r16", "csig", "bracehalf", "brackhead", "dsh0"}) {
    const std::string def = definition(lib, name);
    // One of the two operators is enough, since an outline may consist only of curves or only of
    // lines. The newline in the pattern means that the operator ends its line.
    const bool relative = def.find(" rcurveto\n") != std::string::npos ||
                          def.find(" rlineto\n") != std::string::npos;
    EXPECT_TRUE(relative) << name;
    // The leading blank matters: in " rcurveto" the letter before "curveto" is an r, so the
    // relative operator does not trigger this check.
    EXPECT_EQ(def.find(" curveto"), std::string::npos) << name;
    // The fill has to be the last step, on a line of its own. It closes an open outline by itself,
    // so a glyph needs no closepath before it.
    EXPECT_NE(def.find("  fill\n} bind def"), std::string::npos) << name;
  }
}

TEST(Library, FontProcedures) {
  // Symbol keeps its built-in encoding and is selected directly. The procedure takes a size and a
  // box flag: 12 1 F3 sets bx to true and fh to 12 * 0.72 = 8.64, the text height that box uses,
  // and then selects the font at 12.
  EXPECT_EQ(font_text("Symbol", 3),
            "/F3 { 1 eq {/bx true def} { /bx false def} ifelse\n  dup 0.72 mul  /fh exch def\n"
            "  /Symbol exch selectfont } bind def\n");
  // Other fonts are copied under a name ending in -ISO with a new Encoding, and F0 selects the
  // copy. FID is left out of the copy because definefont supplies its own. The copying code runs
  // when the document is loaded, not when F0 is called.
  EXPECT_EQ(font_text("Times-Roman", 0),
            "\n/Times-Roman findfont\ndup length dict begin\n"
            "   {1 index /FID ne {def} {pop pop} ifelse} forall\n"
            "   /Encoding ISOLatin1Text def\n   currentdict\nend\n"
            "/Times-Roman-ISO exch definefont pop\n"
            "/F0 { 1 eq {/bx true def} { /bx false def} ifelse\n  dup 0.72 mul  /fh exch def\n"
            "  /Times-Roman-ISO exch selectfont } bind def\n");
}

TEST(Library, FontNameFromAFormatFileNeverBecomesCode) {
  // Written as it stands, this name would close the procedure early, show a string and comment out
  // what follows. With the braces, parentheses, blanks, newline and percent sign dropped, the
  // pieces left join up as Times-Romanxshow.
  const std::string text = font_text("Times-Roman} (x) show {\n%", 2);
  EXPECT_EQ(text.find("(x)"), std::string::npos) << text;
  EXPECT_NE(text.find("\n/Times-Romanxshow findfont\n"), std::string::npos) << text;
  // The cleaned name has to be the same where the copy is defined and where it is selected, or the
  // procedure would ask for a font that the document did not define.
  EXPECT_NE(text.find("  /Times-Romanxshow-ISO exch selectfont } bind def\n"), std::string::npos);
  ScratchDir dir;
  // The F2 here must agree with the number 2 passed to font_text. The encoding comes first because
  // the font text uses it as soon as it is read.
  write_file(dir.file("font.ps"), font_document() + text + "12 0 F2 100 100 moveto (a) show showpage\n");
  const GsResult r = gs_check(dir.file("font.ps"));
  EXPECT_TRUE(r.ok) << r.log;
}

TEST(Library, FontNameKeepsOnlyBytesOfAPostScriptName) {
  struct Case {
    const char* font;
    const char* name;  ///< the name the procedure selects, without "-ISO"
  };
  // A hex escape in a C++ string takes in every hex digit that follows it. \xa9 ends properly here
  // because a hyphen comes next; a letter from a to f in that place would become part of the
  // escape.
  const Case cases[] = {
      {"Helvetica Bold", "HelveticaBold"},         // blanks
      {"Times\tRoman\r\x01", "TimesRoman"},        // control bytes
      {"Caf\xc3\xa9-Roman", "Caf-Roman"},           // non-ASCII bytes
      {"a(b)c<d>e[f]g{h}i/j%k", "abcdefghijk"},   // PostScript delimiters
      {"()", ""},                                  // nothing left: the interpreter's substitute
  };
  std::string doc = font_document();
  // n is both the number of the font procedure and the row on the page, and is raised by hand at
  // the end of the body.
  for (int n = 0; const Case& c : cases) {
    const std::string text = font_text(c.font, n);
    const std::string name = c.name;
    // Position 0 is required, so nothing may be written ahead of the findfont line for a
    // re-encoded font.
    EXPECT_EQ(text.find("\n/" + name + " findfont\n"), 0u) << text;
    EXPECT_NE(text.find("\n/" + name + "-ISO exch definefont pop\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  /" + name + "-ISO exch selectfont } bind def\n"), std::string::npos)
        << text;
    // Each font gets its own baseline on one shared page: n = 0 shows at y = 100 and n = 4 at y =
    // 180.
    doc += text + strfmt("12 0 F%d 100 %d moveto (a) show\n", n, 100 + 20 * n);
    n++;
  }
  // a name that is "Symbol" once cleaned keeps its own encoding
  EXPECT_EQ(font_text("Sym bol", 7), font_text("Symbol", 7));
  ScratchDir dir;
  write_file(dir.file("fonts.ps"), doc + "showpage\n");
  const GsResult r = gs_check(dir.file("fonts.ps"));
  EXPECT_TRUE(r.ok) << r.log;
}

TEST(Library, OctaveClefsShowTheirEightBeforeAnyFontProcedureRan) {
  // An EPS file may draw its first clef before any text: cshow must not find bx undefined.
  ScratchDir dir;
  // No F procedure is written or called here, and those are what set bx for ordinary text. The
  // library therefore has to give bx a value itself, since looking up an undefined name is an
  // error in PostScript. std8clef adds the path through a scaled clef that calls td8clef.
  write_file(dir.file("clefs.ps"), "%!PS-Adobe-3.0\n" + written_by(define_symbols) +
                                        "\n100 100 translate 0 td8clef 30 tu8clef 60 bd8clef"
                                        " 90 bu8clef 120 cd8clef 150 cu8clef 180 std8clef\n"
                                        "showpage\n");
  const GsResult r = gs_check(dir.file("clefs.ps"));
  EXPECT_TRUE(r.ok) << r.log;
}

TEST(Library, GhostscriptRunsTheLibraryAndTheFonts) {
  ScratchDir dir;
  // The order counts: the %! line must head the file, and the encoding has to exist when the
  // Times-Roman copy is made. In the page code a font procedure runs before the first wd, which
  // needs a current font and bx. F0 is called with flag 0 for plain text and F1 with flag 1 for
  // boxed text, so both branches of wd run. whf follows under both fonts because it picks minus by
  // glyph name, whatever the encoding.
  const std::string text = font_document() + font_text("Times-Roman", 0) + font_text("Symbol", 1) +
                           written_by(define_symbols) +
                           "\n0 setlinecap 0 setlinejoin 0.8 setlinewidth\n"
                           "100 100 translate 12 0 F0 (a-c) 0 0 wd 12 1 F1 (abc) 0 20 wd\n"
                           "12 0 F0 (ly) 0 40 wd 12 40 whf 12 1 F1 20 40 whf\n"
                           "showpage\n";
  write_file(dir.file("lib.ps"), text);
  const GsResult r = gs_check(dir.file("lib.ps"));
  EXPECT_TRUE(r.ok) << r.log;
}
