// Hostile input end to end. Text that tries to become PostScript code is put into every text
// that reaches an output file; Ghostscript defines a marker procedure before it reads each file,
// and the marker must never run. Then inputs that are huge, degenerate or cut short: each run
// ends without a crash, a sanitizer report or an internal error, and every file it wrote is read
// by Ghostscript (or sox) without an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/harness.h"
#include "sound_run.h"

namespace {

// Closes a string in each way an escape could miss (a parenthesis, an escaped parenthesis, a
// backslash), calls the marker, shows a page, leaves an accent without its letter, and opens a
// comment.
const std::string PAYLOAD = "(a\\' b) " + MARKER + " showpage (\\) " + MARKER + " ( \\ \\'%c";
// The same without blanks, for words that end at the first blank.
const std::string WORD_PAYLOAD = "a)" + MARKER + "(b\\)" + MARKER + "(\\'{" + MARKER + "}%c";

struct TextCase {
  const char* carrier;
  std::string abc;  ///< the tune file, with the payload in the carrier
};

// A tune around the carrier's line(s): header lines go before K:, body lines after it.
std::string tune(const std::string& header, const std::string& body = "") {
  return "X:1\nT:Hostile\n" + header + "M:4/4\nL:1/8\nK:C\n" + body + "CDEF GABc|]\n";
}

std::vector<TextCase> text_cases() {
  const std::string& P = PAYLOAD;
  const std::string M = P.substr(0, P.find('%'));  // in a music line "%" starts a comment
  return {
      {"title", "X:1\nT:" + P + "\nK:C\nCDEF|]\n"},
      {"subtitles", tune("T:" + P + "\nT:" + P + "\n")},
      {"title in the body", tune("", "CDEF|\nT:" + P + "\n")},
      {"composer", tune("C:" + P + "\nC:" + P + "\n")},
      {"origin", tune("O:" + P + "\n")},
      {"origin without composer", "X:1\nT:t\nO:" + P + "\nK:C\nC|]\n"},
      {"rhythm", tune("R:" + P + "\n")},
      {"book", tune("B:" + P + "\nB:" + P + "\n")},
      {"source", tune("S:" + P + "\n")},
      {"discography", tune("D:" + P + "\n")},
      {"notes", tune("N:" + P + "\n")},
      {"transcription", tune("Z:" + P + "\n")},
      {"parts", tune("P:" + P + "\n", "P:" + P + "\n")},
      {"tempo text", tune("Q:\"" + P + "\" 1/4=100\n", "Q:\"" + P + "\"\n")},
      {"history", tune("H:" + P + "\nH:" + P + "\n")},
      {"words", tune("", "CDEF|\nW:" + P + "\nW:2. " + P + "\n")},
      {"lyrics", tune("", "CDEF GABc|\nw:" + P + " " + P + "\n")},
      {"chord symbols", tune("", "\"" + M + "\"CDEF \"" + M + "\"|")},
      {"annotations", tune("", "\"^" + M + "\"C\"_" + M + "\"D\"<" + M + "\"E\">" + M + "\"F\"@5,5" + M +
                                   "\"G !" + M + "!A|")},
      {"voice names", tune("", "V:1 name=\"" + P + "\" sname=\"" + P + "\"\nCDEF|\nV:2 name=\"" + P +
                                   "\"\nCDEF|\nV:" + WORD_PAYLOAD + "\nCDEF|\n")},
      {"ending labels", tune("", "CD|[\"" + M + "\"EF:|[\"" + M.substr(0, 20) + "\"GA|]\n")},
      {"text blocks", "%%begintext\n" + P + "\n%%endtext\n%%text " + P + "\n%%center " + P + "\n" +
                          "%%begintext align\n" + P + " " + P + "\n%%endtext\n" +
                          tune("", "%%text " + P + "\n%%center " + P + "\n")},
      {"font names", "%%titlefont " + WORD_PAYLOAD + " 14\n%%font " + WORD_PAYLOAD + "x\n" +
                         tune("%%composerfont " + WORD_PAYLOAD + "y 11\n")},
  };
}

}  // namespace

TEST(HostileE2E, TextNeverBecomesPostScriptCode) {
  for (const TextCase& c : text_cases()) {
    // a document with the index, notes and history; EPS files named from the titles
    const std::vector<std::vector<std::string>> modes = {{"+I", "+n", "+o", "out.ps"}, {"+E", "=", "+n"}};
    for (const auto& mode : modes) {
      ScratchDir d;
      write_file(d.file("t.abc"), c.abc);
      std::vector<std::string> args{"t.abc"};
      args.insert(args.end(), mode.begin(), mode.end());
      const std::string what = std::string(c.carrier) + " " + mode[0];
      const RunResult r = run_notaset(args, "", {}, d.path());
      expect_sound_run(r, what);
      EXPECT_EQ(r.status, 0) << what << "\n" << r.err.substr(0, 2000);
      const std::string ps = expect_sound_files(d.path(), what);
      // the text did reach the output, where it must stand as text
      EXPECT_NE(ps.find(MARKER), std::string::npos) << what;
    }
  }
}

// File names reach the DSC comments of the document and the index; a line end in a name would
// start a line of code there. A format file's font names reach the document set-up.
TEST(HostileE2E, FileAndFontNamesNeverBecomePostScriptCode) {
  ScratchDir d;
  const std::string name = "a" + PAYLOAD + "\n" + MARKER + "\r%x.abc";
  write_file(d.file(name), tune(""));
  write_file(d.file("style.fmt"), "titlefont " + WORD_PAYLOAD + " 14\nfont " + WORD_PAYLOAD + "z\n");
  const RunResult r = run_notaset({"+F", "style.fmt", name, "+I", "+o", "out.ps"}, "", {}, d.path());
  expect_sound_run(r, "file name");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string ps = expect_sound_files(d.path(), "file name");
  EXPECT_NE(ps.find(MARKER), std::string::npos);
}

namespace {

struct RunCase {
  std::string what;
  std::string abc;
  std::vector<std::string> args;  ///< besides the input file
};

std::string repeat(const std::string& s, int n) {
  std::string r;
  r.reserve(s.size() * static_cast<size_t>(n));
  for (int k = 0; k < n; k++) r += s;
  return r;
}

// A tune with much in it, cut at the end of each construct's opening: the file ends there.
std::vector<RunCase> cut_short_cases() {
  const char* const ends[] = {
      "[CE",         "[CE]2",     "\"Am",        "\"^annot",   "!tri",       "{ga",
      "{",           "[K:",       "[K:G",        "[M:3/",      "[L:1/",      "[V:",
      "(3",          "(3:2:",     "(C",          "C-",         "C>",         "C2/",
      "[1",          "|[\"lab",   ":|[2",        "|:",         "\\",         "C\\",
      "^",           "__",        "c'",          "C,",         "z",          "x3",
      "\nw:ab-",     "\nw:",      "\nW:",        "\nV:1 name=\"ab", "\nV:",  "\nK:",
      "\nQ:\"fast",  "\nQ:1/",    "\nT:",        "\nP:",       "\n%%begintext\nsome text",
      "\n%%text",    "\n%%center", "\n%%vskip",  "\n%%sep",    "\n%%newpage", "\n%%titlefont",
      "\n%%scale",   "\n%%font",  "\n%",         "\nX:2\nT:next",
  };
  std::vector<RunCase> cases;
  const std::string head = "X:1\nT:Cut\nC:c\nM:6/8\nL:1/8\nQ:3/8=100\nK:D\n\"D\"d2f ~a2f|";
  for (const char* e : ends) cases.push_back({std::string("ends inside ") + e, head + e, {}});
  const char* const headers[] = {"X:", "X:1", "X:1\nT:", "X:1\nT:t\nM:", "X:1\nT:t\nL:1/", "X:1\nT:t\nK:"};
  for (const char* h : headers) cases.push_back({std::string("ends in the header: ") + h, h, {}});
  return cases;
}

// Numbers of 30 digits wherever the input or the options hold a number.
std::vector<RunCase> long_number_cases() {
  const std::string N(30, '9');
  const std::string body = "C" + N + " D/" + N + " E" + N + "/" + N + " (" + N + "FGA [" + N + "B|" + N +
                           " c|[K:C transpose=" + N + "][M:" + N + "/" + N + "][L:1/" + N + "]d|";
  std::vector<RunCase> cases = {
      {"in the fields", "X:" + N + "\nT:t\nM:" + N + "/" + N + "\nL:" + N + "/" + N + "\nQ:" + N + "/" + N +
                            "=" + N + "\nK:C middle=" + N + "\n" + body + "\nV:" + N + " staves=" + N +
                            " brace=" + N + " bracket=" + N + " space=" + N + "\nCD|\n",
       {}},
      {"in the format lines",
       "%%scale " + N + "\n%%staffwidth " + N + "cm\n%%barsperstaff " + N + "\n%%barnumbers " + N +
           "\n%%vskip " + N + "\n%%playtempo " + N + "\n%%titlefont Times-Roman " + N + "\nX:1\nT:t\nK:C\n" +
           body + "\n",
       {}},
  };
  const std::vector<std::vector<std::string>> options = {
      {"-s", N}, {"-w", N}, {"-m", N}, {"-d", N}, {"-k", N}, {"+B", N}, {"-t", N}, {"-t", "-" + N},
      {"-Q", N}, {"-X", N + "," + N}, {"-V", N + "-" + N}, {"-maxs", N}, {"-maxv", N},
  };
  const std::string tunes = "X:1\nT:t\nK:C\n" + body + "\n\n" + read_file(source_path("fuzz/tunes.abc"));
  for (const auto& o : options) cases.push_back({"in the option " + o[0], tunes, o});
  return cases;
}

// Every format keyword with one value, over tunes that use every font and space.
std::vector<RunCase> format_value_cases(const char* value) {
  const char* const lengths[] = {
      "pageheight", "staffwidth", "topmargin",   "botmargin",     "leftmargin",   "topspace",
      "wordsspace", "titlespace", "subtitlespace", "composerspace", "musicspace", "partsspace",
      "staffsep",   "sysstaffsep", "systemsep",   "vocalspace",    "textspace",    "indent",
      "maxshrink",  "lineskipfac", "parskipfac",  "strictness1",   "strictness2",  "strictness",
      "barsperstaff", "barnumbers", "scale",      "playtempo",     "auquality",
  };
  const char* const fonts[] = {
      "achordfont", "gchordfont", "annotfont", "barlabelfont", "barnumberfont", "composerfont",
      "indexfont",  "partsfont",  "subtitlefont", "tempofont",  "textfont",      "titlefont",
      "vocalfont",  "voicefont",  "wordsfont",
  };
  const std::string music = read_file(source_path("fuzz/tunes.abc"));
  std::vector<RunCase> cases;
  std::string all;
  for (const char* k : lengths) {
    const std::string line = std::string("%%") + k + " " + value + "\n";
    cases.push_back({line, line + music, {"+n", "+I", "+a"}});
    all += line;
  }
  for (const char* k : fonts) {
    const std::string line = std::string("%%") + k + " Times-Roman " + value + "\n";
    cases.push_back({line, line + music, {"+n", "+I", "+a"}});
    all += line;
  }
  cases.push_back({std::string("every keyword at ") + value, all + music, {"+n", "+I", "+a"}});
  return cases;
}

// Big and degenerate files.
std::vector<RunCase> big_cases() {
  std::string many_lines;
  for (int t = 1; t <= 1000; t++)
    many_lines += "X:" + std::to_string(t) + "\nT:Tune " + std::to_string(t) + "\nM:4/4\nK:D\n" +
                  repeat("\"D\"d2fd \"G\"Bdgb|\n", 95) + "\n";
  std::string many_tunes;
  for (int t = 1; t <= 10000; t++) many_tunes += "X:" + std::to_string(t) + "\nT:t\nK:C\nC|\n\n";
  std::string junk;
  unsigned seed = 2463534242u;
  for (int k = 0; k < 50000; k++) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    junk += static_cast<char>(seed & 0xff);
  }
  const std::string voices = "X:1\nT:v\nK:C\n" + [] {
    std::string s;
    for (int v = 1; v <= 12; v++) s += "V:" + std::to_string(v) + "\nCDEF GABc|cBAG FEDC|]\n";
    return s;
  }();
  return {
      {"100 000 lines", many_lines, {}},
      {"10 000 tunes of one note", many_tunes, {}},
      {"a line of 300 opening parentheses", "X:1\nT:t\nK:C\n" + std::string(300, '(') + "C|]\n", {}},
      {"a line of 300 closing parentheses", "X:1\nT:t\nK:C\nC" + std::string(300, ')') + "|]\n", {}},
      {"binary junk", junk, {}},
      {"binary junk in a tune", "X:1\nT:t\nK:C\n" + junk, {}},
      {"-maxs 1", voices, {"-maxs", "1"}},
      {"-maxs 2", voices, {"-maxs", "2"}},
      {"-maxs 10", voices, {"-maxs", "10"}},
      {"-maxv 1", voices, {"-maxv", "1"}},
      {"-maxv 2", voices, {"-maxv", "2"}},
      {"-maxv 12", voices, {"-maxv", "12"}},
      {"-maxv 100", voices, {"-maxv", "100"}},
      {"-maxv 101", voices, {"-maxv", "101"}},
      {"-maxs 1 -maxv 100", voices, {"-maxs", "1", "-maxv", "100"}},
  };
}

void run_cases(const std::vector<RunCase>& cases) {
  for (const RunCase& c : cases) {
    ScratchDir d;
    write_file(d.file("t.abc"), c.abc);
    std::vector<std::string> args{"t.abc", "+o", "out.ps"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = run_notaset(args, "", {}, d.path());
    expect_sound_run(r, c.what);
    expect_sound_files(d.path(), c.what);
  }
}

}  // namespace

TEST(HostileE2E, FilesThatEndInsideEveryConstruct) { run_cases(cut_short_cases()); }
TEST(HostileE2E, NumbersOfThirtyDigits) { run_cases(long_number_cases()); }
TEST(HostileE2E, ZeroSizesInEveryFormatKeyword) { run_cases(format_value_cases("0")); }
TEST(HostileE2E, NegativeSizesInEveryFormatKeyword) { run_cases(format_value_cases("-1")); }
// the largest values a format line keeps, either way
TEST(HostileE2E, HugeSizesInEveryFormatKeyword) { run_cases(format_value_cases("99999")); }
TEST(HostileE2E, HugeNegativeSizesInEveryFormatKeyword) { run_cases(format_value_cases("-99999")); }
TEST(HostileE2E, BigAndDegenerateFiles) { run_cases(big_cases()); }
