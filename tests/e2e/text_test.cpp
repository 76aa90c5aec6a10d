// Headings, words, history and free text as the built program writes them: hostile texts stay
// text, accents print from UTF-8 and Latin-1 files alike, page breaks, text outside typeset
// tunes, and the fatal reports of text blocks.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/harness.h"
#include "eps_box.h"

namespace {

std::string fixture(const std::string& name) { return source_path("tests/e2e/fixtures/" + name); }

// What Ghostscript shows of a document: every string it shows, one a line, the pages it ends,
// and whether the operand stack is empty at the end.
struct Shown {
  std::string texts;
  int pages = 0;
  bool clean_stack = false;
  std::string log;
};

Shown shown_by_gs(const std::string& path) {
  const RunResult r = run_program(
      {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", "-c",
       "/show { print (\\n) print } def /showpage { (=PAGE=\\n) print } def", "-f", path, "-c",
       "count 0 eq { (=CLEAN=) print } if"});
  Shown s;
  s.log = r.out + r.err;
  s.pages = count_of(r.out, "=PAGE=\n");
  s.clean_stack = r.out.find("=CLEAN=") != std::string::npos;
  s.texts = r.out;
  EXPECT_EQ(r.status, 0) << s.log;
  EXPECT_EQ(s.log.find("rror"), std::string::npos) << s.log;
  return s;
}

// The document without its header comments (title and date), for comparing two documents.
std::string body_of(const std::string& ps) {
  const size_t at = ps.find("%%EndComments");
  return at == std::string::npos ? ps : ps.substr(at);
}

void expect_clean_run(const RunResult& r) {
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
}

TEST(TextE2E, HostileTextsInEveryFieldPrintAsText) {
  ScratchDir d;
  const RunResult r = run_notaset({fixture("text_hostile.abc"), "+n", "+I", "+o", "out.ps"}, "", {},
                                  d.path());
  expect_clean_run(r);
  EXPECT_NE(r.err.find("\n+++ invalid tempo specifier: showpage(\n"), std::string::npos) << r.err;
  const std::string ps = read_file(d.file("out.ps"));
  const Shown s = shown_by_gs(d.file("out.ps"));
  EXPECT_EQ(s.pages, count_of(ps, "%%Page:"));
  EXPECT_TRUE(s.clean_stack) << s.log;
  // each field's text, as it prints: a backslash before a blank is the blank, an accent sign at
  // the end is nothing
  for (const char* t :
       {"showpage ) (   end ", ") showpage ( ", "T1 ) showpage (  ", "T2 ( showpage ) ",
        "T3 ) showpage ( ", "C1 ) showpage ( ", "C2 ( showpage )  (O ) showpage ( )",
        "Rhythm: R ) showpage ( ", "Book: B ) showpage ( ", "Source: S ) showpage ( ",
        "H ) showpage ( ", "P ) showpage ( ", "Q ) showpage ( ", "T4 ) showpage ( ",
        "P2 ( showpage ) ", "Q2 ) showpage (", "1.", "( showpage ) "})
    EXPECT_NE(s.texts.find(std::string(t) + "\n"), std::string::npos) << t << "\n" << s.texts;
  // words of the paragraphs, one by one
  for (const char* w : {"N\n", "D\n", "Z\n", "Discography:\n", "Notes:\n", "Transcription:\n"})
    EXPECT_NE(s.texts.find(w), std::string::npos) << w;
  EXPECT_GE(count_of(s.texts, "showpage\n"), 6);

  const Shown index = shown_by_gs(d.file("Ind.ps"));
  EXPECT_NE(index.texts.find("T1 ) showpage (  \n"), std::string::npos) << index.texts;
  EXPECT_TRUE(index.clean_stack);

  // the tune as an EPS file: one page, all of it inside its box
  expect_clean_run(run_notaset({fixture("text_hostile.abc"), "+n", "+E", "+o", "h.eps"}, "", {},
                               d.path()));
  const Shown eps = shown_by_gs(d.file("h001.eps"));
  EXPECT_NE(eps.texts.find("T4 ) showpage ( \n"), std::string::npos);
  EXPECT_TRUE(eps.clean_stack) << eps.log;
  const std::vector<double> box = declared_bbox(read_file(d.file("h001.eps")));
  const std::vector<std::vector<double>> ink = gs_bbox(d.file("h001.eps"));
  ASSERT_EQ(box.size(), 4u);
  ASSERT_EQ(ink.size(), 1u);
  EXPECT_GE(ink[0][0], box[0] - 0.5);
  EXPECT_GE(ink[0][1], box[1] - 0.5);
  EXPECT_LE(ink[0][2], box[2] + 0.5);
  EXPECT_LE(ink[0][3], box[3] + 0.5);
}

TEST(TextE2E, AccentsPrintFromUtf8AndLatin1Alike) {
  ScratchDir d;
  expect_clean_run(run_notaset({fixture("text_latin1.abc"), "+n", "+o", "l.ps"}, "", {}, d.path()));
  expect_clean_run(run_notaset({fixture("text_utf8.abc"), "+n", "+I", "+o", "u.ps"}, "", {}, d.path()));
  const std::string utf8 = read_file(d.file("u.ps"));
  EXPECT_EQ(body_of(utf8), body_of(read_file(d.file("l.ps"))));
  for (const char* t :
       {"(Bourr\\351e Carr\\351e de la Ch\\342tre)", "(R\\355l Mh\\363r)", "(B\\344r)",
        "(Fran\\347ois M\\374ller (\\316le-de-France))", "(Rhythm: bourr\\351e)",
        "(Book: Le\\347ons)", "(Source: \\311douard)", "(\\340)(\\351t\\351)", "(No\\353l)",
        "(\\300B)", "(Mod\\351r\\351)", "(\\307a va, \\361o\\361o)", "(\\337 \\346 \\370 \\377 )"})
    EXPECT_NE(utf8.find(t), std::string::npos) << t;
  EXPECT_NE(utf8.find("% --- tune 1 Bourree Carree de la Chatre\n"), std::string::npos);

  // Ghostscript shows the Latin-1 characters themselves
  const Shown s = shown_by_gs(d.file("u.ps"));
  EXPECT_NE(s.texts.find("Bourr\xe9" "e Carr\xe9" "e de la Ch\xe2tre\n"), std::string::npos);
  EXPECT_NE(read_file(d.file("Ind.ps")).find("(Bourr\\351e Carr\\351e"), std::string::npos);

  // EPS file names stay plain ASCII
  expect_clean_run(run_notaset({fixture("text_utf8.abc"), "+E", "+o", "="}, "", {}, d.path()));
  EXPECT_TRUE(file_exists(d.file("Bourree_Carree_de_la_Chatre.eps")));
}

// The text Ghostscript reads off the pages of a document, as UTF-8 from the glyphs' names.
std::string text_on_pages(const std::string& path) {
  const RunResult r = run_program(
      {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite", "-sOutputFile=-", path});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// A "-" in a title, a composer line, a text line or the index prints as a hyphen, not as the
// minus sign that ISO Latin-1 has at its code; the hyphens between syllables of the words are
// drawn as before, a minus sign made narrower and taller.
TEST(TextE2E, HyphensInTextsPrintAsHyphens) {
  ScratchDir d;
  write_file(d.file("h.abc"),
             "X:1\nT:Mid-Day Jig\nT:Knick-Knack\nC:Anon - trad.\nM:6/8\nL:1/8\nK:G\n"
             "GAB c2d|\nw:Mid-day a-gain\n%%text a - b\n");
  expect_clean_run(run_notaset({"h.abc", "+I", "+o", "out.ps"}, "", {}, d.path()));
  const std::string minus = "\xe2\x88\x92";
  const std::string page = text_on_pages(d.file("out.ps"));
  for (const char* t : {"Mid-Day Jig", "Knick-Knack", "Anon - trad.", "a - b"})
    EXPECT_NE(page.find(t), std::string::npos) << t << " in\n" << page;
  EXPECT_EQ(count_of(page, minus), 2) << page;  // the two drawn between syllables
  const std::string index = text_on_pages(d.file("Ind.ps"));
  EXPECT_NE(index.find("Mid-Day Jig"), std::string::npos) << index;
  EXPECT_NE(index.find("- Anon - trad."), std::string::npos) << index;
  EXPECT_EQ(index.find(minus), std::string::npos) << index;
}

TEST(TextE2E, PageBreaksLeaveNoEmptyPage) {
  ScratchDir d;
  write_file(d.file("p.abc"),
             "%%newpage\n%%newpage\n%%text first page\n%%newpage\n%%newpage\n\n"
             "X:1\nT:One\nK:C\nC|\n%%newpage\nD|\n\nX:2\nT:Two\nK:C\nC|\n");
  expect_clean_run(run_notaset({"p.abc", "+o", "out.ps"}, "", {}, d.path()));
  const std::string ps = read_file(d.file("out.ps"));
  const Shown s = shown_by_gs(d.file("out.ps"));
  EXPECT_EQ(s.pages, 3);  // the text; tune 1 up to its page break; the rest
  EXPECT_LT(ps.find("(first page "), ps.find("%%Page: 2 2"));
  EXPECT_LT(ps.find("%%Page: 2 2"), ps.find("(One)"));
  EXPECT_LT(ps.find("(One)"), ps.find("%%Page: 3 3"));
  EXPECT_LT(ps.find("%%Page: 3 3"), ps.find("(Two)"));
}

TEST(TextE2E, WordsAndTextBlocksSelectTheirFontAgainOnEveryNewPage) {
  ScratchDir d;
  std::string abc = "%%textfont Times-Italic 14\n%%begintext align\n";
  for (int k = 0; k < 60; k++) abc += "paragraph " + std::to_string(k) + "\n\n";
  abc += "%%endtext\n\nX:1\nT:Song\n%%wordsfont Helvetica 13\nK:C\nC|\n";
  for (int k = 1; k <= 30; k++) abc += "W:" + std::to_string(k) + ". a verse\nW:its second line\n";
  write_file(d.file("t.abc"), abc);
  expect_clean_run(run_notaset({"t.abc", "+o", "out.ps"}, "", {}, d.path()));
  const std::string ps = read_file(d.file("out.ps"));
  const int pages = count_of(ps, "%%Page:");
  EXPECT_GE(pages, 3);
  // every page after the first begins with the font of the text that runs onto it
  const int text_pages = count_of(ps, "%%EndPageSetup\n14.0 0 F3 \n");
  const int words_pages = count_of(ps, "%%EndPageSetup\n13.0 0 F0 \n");
  EXPECT_GE(text_pages, 1);
  EXPECT_GE(words_pages, 1);
  EXPECT_EQ(text_pages + words_pages, pages - 1) << ps.substr(ps.find("%%EndSetup"));
  EXPECT_TRUE(shown_by_gs(d.file("out.ps")).clean_stack);
}

TEST(TextE2E, ManyOneLineTextsInATune) {
  ScratchDir d;
  std::string abc = "X:1\nT:Lines\nK:C\nC|\n";
  for (int k = 0; k < 150; k++) abc += "%%text line " + std::to_string(k) + "\n";
  abc += "D|\n";
  write_file(d.file("t.abc"), abc);
  const RunResult r = run_notaset({"t.abc", "+o", "out.ps"}, "", {}, d.path());
  expect_clean_run(r);
  const Shown s = shown_by_gs(d.file("out.ps"));
  EXPECT_NE(s.texts.find("line 0 \n"), std::string::npos);
  EXPECT_NE(s.texts.find("line 149 \n"), std::string::npos);
  EXPECT_GE(s.pages, 3);
}

TEST(TextE2E, TextOfATuneThatIsNotTypesetWritesNothing) {
  ScratchDir d;
  write_file(d.file("t.abc"),
             "X:1\nT:Skipped\nK:C\n%%text skipped text\n%%center skipped\n%%sep\n%%vskip 5cm\n"
             "%%newpage\n%%begintext\nskipped block\nX:3\n%%endtext\nC|\nW:skipped words\n\n"
             "X:2\nT:Kept\nK:C\nC|\n");
  expect_clean_run(run_notaset({"t.abc", "2", "+I", "+o", "out.ps"}, "", {}, d.path()));
  const std::string ps = read_file(d.file("out.ps"));
  EXPECT_EQ(ps.find("skipped"), std::string::npos);
  EXPECT_EQ(ps.find(" sep0\n"), std::string::npos);
  EXPECT_EQ(count_of(ps, "%%Page:"), 1);
  const std::string index = read_file(d.file("Ind.ps"));
  EXPECT_EQ(count_of(index, ") S\n"), 2) << index;  // "Contents" and tune 2
  EXPECT_NE(index.find("(Kept) S"), std::string::npos);
}

TEST(TextE2E, FormatLinesBetweenTunesHoldForTheRestOfTheFile) {
  ScratchDir d;
  write_file(d.file("a.abc"),
             "X:1\nT:A1\n%%titlefont Helvetica 20\nK:C\nC|\n\nX:2\nT:A2\nK:C\nC|\n\n"
             "%%titlefont Helvetica 18\n\nX:3\nT:A3\nK:C\nC|\n");
  write_file(d.file("b.abc"), "X:1\nT:B1\nK:C\nC|\n");
  expect_clean_run(run_notaset({"a.abc", "b.abc", "+o", "out.ps"}, "", {}, d.path()));
  const std::string ps = read_file(d.file("out.ps"));
  for (const char* t : {"20.0 0 F0 (A1)", "15.0 0 F1 (A2)", "18.0 0 F0 (A3)", "15.0 0 F1 (B1)"})
    EXPECT_NE(ps.find(t), std::string::npos) << t;
}

// Titles and a composer line too long for the staff, in bold, italic and bold italic Times, are
// set just small enough to fit: Ghostscript finds no ink left or right of the staff (2 cm from
// the paper's edge, 16 cm long).
TEST(TextE2E, FittedHeadingsInBoldAndItalicTimesStayOverTheStaff) {
  ScratchDir d;
  expect_clean_run(run_notaset({fixture("text_fitted_faces.abc"), "+o", "out.ps"}, "", {}, d.path()));
  const std::vector<std::vector<double>> ink = gs_bbox(d.file("out.ps"));
  ASSERT_EQ(ink.size(), 1u);
  const double cm = 72 / 2.54;
  EXPECT_GE(ink[0][0], 2 * cm - 0.1);
  EXPECT_LE(ink[0][2], 18 * cm + 1);  // the staff's last bar line stands a little past its end
}

TEST(TextE2E, FontSizeOfZeroIsRefusedAndTheIndexStaysReadable) {
  ScratchDir d;
  write_file(d.file("zero.fmt"), "indexfont Times-Roman 0\ntitlefont Times-Roman -4\n");
  write_file(d.file("t.abc"), "X:1\nT:Tune\n%%wordsfont Times-Roman 0\nK:C\nC|\nW:words\n");
  const RunResult r = run_notaset({"t.abc", "+F", "zero", "+I", "+o", "out.ps"}, "", {}, d.path());
  expect_clean_run(r);
  EXPECT_NE(r.err.find("+++ Font size must be above 0, size ignored: indexfont Times-Roman 0\n"),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find("+++ Font size must be above 0, size ignored: wordsfont Times-Roman 0\n"),
            std::string::npos) << r.err;
  EXPECT_TRUE(gs_check(d.file("Ind.ps")).ok) << gs_check(d.file("Ind.ps")).log;
  const std::string ps = read_file(d.file("out.ps"));
  // the format file entered Times-Roman first in the font list
  EXPECT_NE(ps.find("15.0 0 F0 (Tune)"), std::string::npos);
  EXPECT_NE(ps.find("12.0 0 F0 0 -13.20 T\n50 0 M (words) rshow"), std::string::npos);
}

TEST(TextE2E, FatalTextBlockReportsEndTheRun) {
  ScratchDir d;
  struct Case {
    const char* abc;
    const char* err;
  };
  const Case cases[] = {
      {"X:1\nT:A\nK:C\nC|\n\n%%begintext bold\nx\n%%endtext\n",
       "\n+++ bad argument for begintext: bold\n"},
      {"X:1\nT:A\nK:C\nC|\n%%begintext\nno end line\n", "\n+++ EOF reached scanning text block\n"},
  };
  for (const Case& c : cases) {
    write_file(d.file("t.abc"), c.abc);
    const RunResult r = run_notaset({"t.abc", "+o", "out.ps"}, "", {}, d.path());
    EXPECT_EQ(r.status, 1) << c.abc;
    ASSERT_GE(r.err.size(), std::string(c.err).size());
    EXPECT_EQ(r.err.substr(r.err.size() - std::string(c.err).size()), c.err) << r.err;
  }
}

}  // namespace
