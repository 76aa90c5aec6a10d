// The command line and the interactive prompt, seen from outside: usage text, exit statuses and
// messages, which tunes the selectors choose, where the output goes, and the environment.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/harness.h"

namespace {

// Both names are relative: the tests run the program inside a scratch folder that holds copies of
// these files. The names also fix results such as cmdline_tunes.ps, and the 17 characters of TUNES
// enter the length sums of the overlong command test.
const char* const TUNES = "cmdline_tunes.abc";
const char* const MORE = "cmdline_more.abc";

// The usage text with the given table sizes, as the program prints it.
std::string usage(int maxs, int maxv) {
  // Callers compare the whole text with ==, so each blank and line break counts. The two numbers
  // near the end are the only variable parts, and they must be the sizes in force after the
  // program has limited what was asked for.
  std::ostringstream u;
  u << "notaset vqz.1.0a.exp (Nov 26 2000, std) compiled Sep  2 2012\n"
       "Usage: notaset files..  [-e nums-or-pats] [other flags] > outfile.ps\n"
       "  - show index of abc files or typeset tunes in Postscript.\n"
       "where: files   input files in abc format\n"
       "       nums    tune xref numbers, i.e. 1 3 6-7,20-\n"
       "       pats    patterns for title search\n"
       "Tunes are selected if they match a number or a pattern.\n"
       "Flags: +o      write output for selected tunes\n"
       "       -a      write audio file Abc.au\n"
       "       -E      produce EPSF output, one tune per file\n"
       "       -h      show this command summary\n"
       "       +i      run in interactive mode\n"
       "       -I      write index to Ind.ps\n"
       "       +o =    make outfile name from infile/title\n"
       "       +o aa   set outfile name to aaa\n"
       "       -Q xx   playback tempo, in beats per minute\n"
       "       -v nn   set verbosity level to nn\n"
       "  Selection:\n"
       "       -e      following arguments are selectors\n"
       "       -f      following arguments are file names\n"
       "       -T      search  Title   field (default)\n"
       "       -C      search Composer field instead of title\n"
       "       -R      search  Rhythm  field instead of title\n"
       "       -S      search  Source  field instead of title\n"
       "       -V str  select voices, eg. -V 1,4-5\n"
       "  Formatting:\n"
       "       -1      write one tune per page\n"
       "       -D bar  look for format files in directory \"bar\"\n"
       "       -d xx   set staff separation (cm/in/pt)\n"
       "       +F foo  read format from \"foo.fmt\"\n"
       "       -g xx   set glue mode to shrink|space|stretch|fill\n"
       "       -H      show the format parameters\n"
       "       -k nn   number every nn bars; 0 for first in staff\n"
       "       -l      landscape mode\n"
       "       -m xx   set left margin (cm/in/pt)\n"
       "       -n      include notes and history in output\n"
       "       -N      write page numbers\n"
       "       -p      pretty output (looks better, needs more space)\n"
       "       -P      select second predefined pretty output style\n"
       "       -s xx   set scale factor for symbol size to xx\n"
       "       -w xx   set staff width (cm/in/pt)\n"
       "       -X x    set strictness for note spacing, 0<x<1 \n"
       "       +x      include xref numbers in output\n"
       "  Line breaks:\n"
       "       +b      break at all line ends (ignore continuations)\n"
       "       +c      continue all line ends (append '\\')\n"
       "       -B bb   put line break every bb bars\n"
       "  Alloc options:\n"
       "     -maxs n   set maximal number of symbols (default "
    << maxs
    << ")\n"
       "     -maxv n   set maximal number of voices (default "
    << maxv << ")\n";
  return u.str();
}

// A scratch folder holding copies of the two tune files.
struct TuneFolder {
  ScratchDir dir;
  // Tests add folders, links and outputs next to the tunes, so they work on copies and leave the
  // fixtures in the source tree as they are.
  TuneFolder() {
    for (const char* f : {TUNES, MORE})
      write_file(dir.file(f), read_file(source_path(std::string("tests/e2e/fixtures/") + f)));
  }
  // The scratch folder is passed as the working directory, so relative names in args are looked up
  // there and outputs named without a folder land there, where dir.file() finds them.
  RunResult run(const std::vector<std::string>& args, const std::string& in = "",
                const std::vector<std::string>& env = {}) const {
    return run_notaset(args, in, env, dir.path());
  }
};

// Every title of the two tune files, for the listing checks.
const std::vector<std::string> ALL_TITLES = {"Reel One",  "Jig Two",     "Reel Three",
                                             "Hornpipe Five", "Polka Seven", "Other One",
                                             "Other Seven"};

// The titles that the listing mode shows in a standard error text.
std::set<std::string> listed_titles(const std::string& err) {
  // This is a plain substring search, which works because no title in ALL_TITLES is contained in
  // another. The set drops order and repetition: a title printed twice counts once, so tests that
  // care about the number also check the "Selected" line.
  std::set<std::string> seen;
  for (const std::string& t : ALL_TITLES)
    if (err.find(t) != std::string::npos) seen.insert(t);
  return seen;
}

// An empty part is found in every text. Case tables use this: an err_part of "" means that the
// case makes no demand on the messages.
bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

// A bare call is not an error: it ends with status 0, and the text goes to standard error so that
// standard output, where a document would go, stays empty.
TEST(CommandLine, UsageWithoutArguments) {
  RunResult r = run_notaset({});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, usage(2000, 8));
  EXPECT_EQ(r.out, "");
}

TEST(CommandLine, UsageShowsTableSizesInForce) {
  struct Case { std::vector<std::string> args; int maxs, maxv; };
  // The size options must come before +h here, since the help prints the sizes as they stand. In
  // the last row 99999999999 is beyond a 32-bit int (about 2.1 billion) and must end at the limit
  // of 100, while maxs, not given, keeps its default of 2000.
  const Case cases[] = {
      {{"+h"}, 2000, 8},
      {{"-maxs", "5000", "-maxv", "200", "+h"}, 5000, 100},  // at most 100 voices
      {{"-maxs", "0", "-maxv", "0", "+h"}, 1, 1},            // never empty tables
      {{"-maxv", "99999999999", "+h"}, 2000, 100},           // clamped, not overflowed
  };
  for (const Case& c : cases) {
    RunResult r = run_notaset(c.args);
    EXPECT_EQ(r.status, 0) << c.args[0];
    EXPECT_EQ(r.err, usage(c.maxs, c.maxv)) << c.args[0];
  }
}

TEST(CommandLine, HelpAndVersion) {
  // --help and --version answer on standard output; -h and -H show the help as +h and +H do.
  TuneFolder f;
  // NOTASET_VERSION comes from outside this file. The version line is a different text from the
  // first line of the usage text, which is spelled out in usage().
  const std::string version = std::string("notaset ") + NOTASET_VERSION + "\n";
  RunResult r = f.run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, usage(2000, 8));
  EXPECT_EQ(r.err, "");
  // The tune file is named as well, to show that --version ends the run: standard output holds the
  // version line and nothing typeset.
  r = f.run({"--version", TUNES});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, version);
  EXPECT_EQ(r.err, "");
  r = f.run({"-h", TUNES});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, usage(2000, 8));
  EXPECT_EQ(r.out, "");
  const RunResult plus_H = f.run({"+H"}), minus_H = f.run({"-H", TUNES});
  EXPECT_EQ(minus_H.status, 0);
  // This check gives the next one its meaning: two runs that both printed nothing would also be
  // equal.
  EXPECT_TRUE(contains(minus_H.err, "Format \"standard\":")) << minus_H.err;
  EXPECT_EQ(minus_H.err, plus_H.err);

  // At the prompt standard output may be the document: the answers go to standard error.
  r = f.run({"+i"}, "--version\n-h\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  // A prompt begins with a line break and ends without one, so each answer follows "Select tunes:
  // " on the same line. The version line's own break plus the next prompt's makes the empty line
  // between them.
  EXPECT_TRUE(contains(r.err, "\nSelect tunes: " + version + "\nSelect tunes: notaset vqz"))
      << r.err;
}

// Each rejected line must give exactly one message and its status: 3 where a format file cannot be
// opened, 1 for the other cases. A word that starts with a dash does not serve as a value, so "-s
// -1" and "-maxv -v 3" both count as a missing parameter.
TEST(CommandLine, RejectedCommandLines) {
  struct Case { std::vector<std::string> args; std::string err; int status; };
  // Some rows depend on how words are read: +o takes the next word as its output name, hence the
  // complaint about the tune file's extension, and a plain name ending in .fmt is opened as a
  // format file. "-v 0" shows that the missing input file is reported even at verbosity 0.
  const Case cases[] = {
      {{"-Z", TUNES}, "Unknown flag: -Z\n", 1},
      {{"+j", TUNES}, "Unknown flag: +j\n", 1},
      {{"--verbose", TUNES}, "Unknown flag: --\n", 1},
      {{"-gshrink", TUNES}, "+++ Incorrect usage of flag -g\n", 1},
      {{"-Ofoo", TUNES}, "+++ Incorrect usage of flag -O\n", 1},
      {{TUNES, "-v"}, "+++ Missing parameter after flag -v\n", 1},
      {{TUNES, "-s", "-1"}, "+++ Missing parameter after flag -s\n", 1},
      {{"-v", "x2", TUNES}, "Invalid parameter <x2> for flag -v\n", 1},
      {{"-s1,5", TUNES}, "Invalid parameter <1,5> for flag -s\n", 1},
      {{"-k", "5b", TUNES}, "Invalid parameter <5b> for flag -k\n", 1},
      {{"-Y", "a", TUNES}, "Invalid parameter <a> for flag -Y\n", 1},
      {{"-X", "0.5,2", TUNES}, "+++ Invalid parameter <0.5,2> for flag -X\n", 1},
      {{"-X", "x", TUNES}, "+++ Invalid parameter <x> for flag -X\n", 1},
      {{"-g", "s", TUNES}, "+++ Bad parameter for flag -g: s\n", 1},
      {{"-g", "shrinkage", TUNES}, "+++ Bad parameter for flag -g: shrinkage\n", 1},
      {{"+o", TUNES}, "Wrong extension for output file: cmdline_tunes.abc\n", 1},
      {{TUNES, "-maxs"}, "\n+++ missing parameter for -maxs\n", 1},
      {{"-maxv", "-v", "3", TUNES}, "\n+++ missing parameter for -maxv\n", 1},
      {{"-v", "0"}, "\n+++ No input file specified\n", 1},
      {{"-maxs", "99999999999", TUNES}, "\n+++ Out of memory\n", 1},
      {{"+F", "nosuch", TUNES}, "\n+++ Cannot open file: nosuch.fmt\n", 3},
      {{"nosuch.fmt", TUNES}, "\n+++ Cannot open file: nosuch.fmt\n", 3},
  };
  TuneFolder f;
  for (const Case& c : cases) {
    RunResult r = f.run(c.args);
    // Every row needs at least two arguments, because the failure text reads c.args[1].
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[0] << " " << c.args[1];
  }
}

TEST(CommandLine, VerboseRejectionNamesTheExitStatus) {
  TuneFolder f;
  // Verbosity 2 adds a second line to the message, which names the program by the path it was
  // started with, hence NOTASET_BIN and not the bare name.
  RunResult r = f.run({"-v", "2", "-Z", TUNES});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, std::string("Unknown flag: -Z\n") + NOTASET_BIN + ": Exit with status 1.\n");
  // At verbosity 0 the messages that depend on it are left out.
  r = f.run({"-v", "0", "-Z", TUNES});
  EXPECT_EQ(r.status, 1);
  // Silence does not change the outcome: the status is still 1, so a calling script can detect the
  // failure without any text.
  EXPECT_EQ(r.err, "");
}

TEST(CommandLine, TooManyInputFiles) {
  std::vector<std::string> args;
  // The names run from f0.abc to f100.abc, which is 101, one more than the limit. None of them
  // exists, and the exact message below shows that the count is refused before any attempt to open
  // them is reported.
  for (int i = 0; i < 101; i++) args.push_back("f" + std::to_string(i) + ".abc");
  RunResult r = run_notaset(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "notaset: Too many input files, max is 100\n");
}

TEST(CommandLine, MessagesThatDoNotStopTheRun) {
  TuneFolder f;
  // A +F at the very end has no word left to take. Unlike the missing values in
  // RejectedCommandLines, this is only reported, and the listing goes on to status 0.
  RunResult r = f.run({"-L", TUNES, "+F"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.err, "+F option has no file name.\n")) << r.err;
  r = f.run({"-v", "2", "-L", TUNES, "+B"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.err, std::string(NOTASET_BIN) + ": \"+B\" needs a numeric value.\n"))
      << r.err;
}

TEST(CommandLine, InputFileNames) {
  TuneFolder f;
  // A file that cannot be opened fails the run, after the files named with it are done.
  struct Case { std::vector<std::string> args; std::string err_part; bool listed; int status; };
  // The listed column tells whether the good file was still processed. In the fourth row nosuch
  // fails first, yet the tunes of the next file are listed and the status is still 1.
  const Case cases[] = {
      {{"-L", "cmdline_tunes"}, "", true, 0},  // ".abc" is added to a name without extension
      {{"-L", "nosuch"}, "++++ Cannot open input file: nosuch.abc\n", false, 1},
      {{"-L", "nosuch.txt"}, "++++ Cannot open input file: nosuch.txt\n", false, 1},
      {{"-L", "nosuch", TUNES}, "++++ Cannot open input file: nosuch.abc\n", true, 1},
      {{"-L", "sub.d/cmdline_tunes"}, "", true, 0},  // a dot in a folder is no extension
  };
  // The folder and its copy must exist before the loop, for the last row: the dot in "sub.d" must
  // not be taken for the start of an extension, or ".abc" would not be added to the name.
  ASSERT_EQ(mkdir(f.dir.file("sub.d").c_str(), 0777), 0);
  write_file(f.dir.file("sub.d/cmdline_tunes.abc"), read_file(f.dir.file(TUNES)));
  for (const Case& c : cases) {
    RunResult r = f.run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_TRUE(contains(r.err, c.err_part)) << r.err;
    EXPECT_EQ(listed_titles(r.err).count("Reel One"), c.listed ? 1u : 0u) << r.err;
  }
  // PostScript files named among the inputs are passed over without a word.
  write_file(f.dir.file("old.ps"), "%!PS\n");
  // gone.eps does not exist, and still there is no complaint: such names are dropped by their
  // extension before anything is opened. With no input left, the totals are 0 of 0.
  RunResult r = f.run({"-L", "old.ps", "gone.eps"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Selected 0 titles of 0\n");
}

TEST(CommandLine, SelectorsChooseTunes) {
  struct Case { std::vector<std::string> args; std::set<std::string> titles; std::string count; };
  // Numbers and patterns add up: "1" with "Reel" gives tunes 1 and 3. Selectors belong to the
  // files named just before them, so in "tunes 1-3 more 7" the 7 picks only Other Seven, while in
  // "tunes more 7" it picks from both files. Selectors placed first apply to the file that
  // follows. The total after "of" counts all tunes read, 5 or 5 + 2.
  const Case cases[] = {
      {{TUNES}, {"Reel One", "Jig Two", "Reel Three", "Hornpipe Five", "Polka Seven"},
       "Selected 5 titles of 5\n"},
      {{TUNES, "1", "3", "6-7"}, {"Reel One", "Reel Three", "Polka Seven"},
       "Selected 3 titles of 5\n"},
      {{TUNES, "5-"}, {"Hornpipe Five", "Polka Seven"}, "Selected 2 titles of 5\n"},
      {{TUNES, "2,5"}, {"Jig Two", "Hornpipe Five"}, "Selected 2 titles of 5\n"},
      {{TUNES, "1-3", MORE, "7"}, {"Reel One", "Jig Two", "Reel Three", "Other Seven"},
       "Selected 4 titles of 7\n"},
      {{"1-2", TUNES}, {"Reel One", "Jig Two"}, "Selected 2 titles of 5\n"},
      {{TUNES, MORE, "7"}, {"Polka Seven", "Other Seven"}, "Selected 2 titles of 7\n"},
      {{TUNES, "1", "Reel"}, {"Reel One", "Reel Three"}, "Selected 2 titles of 5\n"},
      {{TUNES, "1", "Reel*"}, {"Reel One", "Reel Three"}, "Selected 2 titles of 5\n"},
      {{TUNES, "+e", "reel"}, {}, "Selected 0 titles of 5\n"},  // case matters
      {{"+e", "Jig", TUNES}, {"Jig Two"}, "Selected 1 title of 5\n"},
      {{"-C", "Smith", TUNES}, {"Reel Three"}, "Selected 1 title of 5\n"},
      {{TUNES, "-R", "jig"}, {"Jig Two"}, "Selected 1 title of 5\n"},
      {{"-R", "jig", "-f", TUNES}, {"Jig Two"}, "Selected 1 title of 5\n"},
      {{TUNES, "-R", "hornpipe", "1"}, {"Reel One", "Hornpipe Five"}, "Selected 2 titles of 5\n"},
  };
  TuneFolder f;
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // -L goes in front so that every case only lists its tunes. This shifts the case's own words
    // by one, which is why the label starts at args[1], and the row with a lone file name has no
    // args[2].
    args.insert(args.begin(), "-L");
    RunResult r = f.run(args);
    std::string what = args[1] + " " + (args.size() > 2 ? args[2] : "");
    EXPECT_EQ(r.status, 0) << what;
    EXPECT_EQ(listed_titles(r.err), c.titles) << what << "\n" << r.err;
    EXPECT_TRUE(contains(r.err, c.count)) << what << "\n" << r.err;
  }
}

TEST(CommandLine, FileOptionMakesANumberAFileName) {
  TuneFolder f;
  // A bare 123 would be read as a tune number. After -f it is a file name, while the "2" behind it
  // still selects tune 2.
  write_file(f.dir.file("123"), read_file(f.dir.file(TUNES)));
  RunResult r = f.run({"-L", "-f", "123", "2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(listed_titles(r.err), std::set<std::string>{"Jig Two"}) << r.err;
}

TEST(CommandLine, OutputGoesToStandardOutputOrANamedFile) {
  TuneFolder f;
  // Without +o the document itself is on standard output, so only its opening line is looked for
  // there; the later runs require standard output to be empty once a file is named.
  RunResult r = f.run({TUNES, "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "%!PS-Adobe-3.0")) << r.out.substr(0, 200);

  r = f.run({"+o", "out.ps", TUNES, "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  ASSERT_TRUE(file_exists(f.dir.file("out.ps")));
  EXPECT_TRUE(gs_check(f.dir.file("out.ps")).ok);

  // A name written right after the letter is always a multi-page document.
  r = f.run({"+oattached.eps", TUNES, "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(file_exists(f.dir.file("attached.ps")));

  // "+o =" names each output after its input file; nothing goes to standard output.
  r = f.run({"+o", "=", TUNES, "1", MORE});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  for (const char* ps : {"cmdline_tunes.ps", "cmdline_more.ps"}) {
    ASSERT_TRUE(file_exists(f.dir.file(ps))) << ps;
    EXPECT_TRUE(gs_check(f.dir.file(ps)).ok) << ps;
  }

  // An ".eps" name switches to one EPS file per tune, named from its stem and a counter.
  r = f.run({"+o", "book.eps", TUNES, "3", "5"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* eps : {"book001.eps", "book002.eps"}) {
    ASSERT_TRUE(file_exists(f.dir.file(eps))) << eps << "\n" << r.err;
    EXPECT_TRUE(gs_check(f.dir.file(eps)).ok) << eps;
  }
  // The name given serves only as a pattern for the numbered files; no file of that exact name may
  // be left behind.
  EXPECT_FALSE(file_exists(f.dir.file("book.eps")));
}

TEST(CommandLine, EpsNamesKeepTheFolderOfTheOutputName) {
  // Only the file name is cut at its first dot: a dot in a folder name stays.
  struct Case { std::vector<std::string> args; std::string first; };
  // Cutting the whole path "./book.eps" at its first dot would leave an empty stem and write
  // 001.eps, which the loop checks for. In the second row everything from the first dot of the
  // file name goes, so book.v2.eps gives the stem book, and sub.d stays intact.
  const Case cases[] = {
      {{"+o", "./book.eps", TUNES, "3"}, "book001.eps"},
      {{"+E", "sub.d/book.v2.eps", TUNES, "3"}, "sub.d/book001.eps"},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps the files of one run from satisfying or spoiling the checks
    // of the next.
    TuneFolder f;
    ASSERT_EQ(mkdir(f.dir.file("sub.d").c_str(), 0777), 0);
    RunResult r = f.run(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(file_exists(f.dir.file(c.first))) << c.args[1] << "\n" << r.err;
    EXPECT_TRUE(gs_check(f.dir.file(c.first)).ok) << c.first;
    EXPECT_FALSE(file_exists(f.dir.file("001.eps"))) << c.args[1];
  }
}

TEST(CommandLine, ListingWritesNoOutput) {
  TuneFolder f;
  RunResult r = f.run({"-L", "-v", "2", TUNES, "3"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(contains(r.err, "  3    A     4/4   Reel Three\n")) << r.err;
  EXPECT_TRUE(contains(r.err, "Selected 1 title of 5\n")) << r.err;
}

TEST(CommandLine, IndexAndAudioFiles) {
  TuneFolder f;
  RunResult r = f.run({"+I", "+a", "+o", "o.ps", TUNES, "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(file_exists(f.dir.file("Ind.ps")));
  // The file must be readable by sox as well as present: one channel at 8000 samples a second.
  SoxInfo au = sox_info(f.dir.file("Abc.au"));
  EXPECT_TRUE(au.ok) << au.log;
  EXPECT_EQ(au.rate, 8000);
  EXPECT_EQ(au.channels, 1);

  // With -o tunes are typeset, but neither file is written.
  TuneFolder g;
  r = g.run({"+I", "+a", "-o", TUNES, "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(file_exists(g.dir.file("Ind.ps")));
  EXPECT_FALSE(file_exists(g.dir.file("Abc.au")));
}

TEST(Interactive, PromptAndEndingCommands) {
  TuneFolder f;
  const std::string prompt = "\nSelect tunes: ";
  struct Case { std::string in; std::string err; };
  // The text is compared as a whole, so the number of prompts tells how many lines were read: in
  // the second to fourth rows the "-L 1" after the ending line must leave no trace. "-v 1" finds
  // no input files, so a command does not inherit those of the start-up line.
  const Case cases[] = {
      {"", prompt},                                   // end of standard input
      {"\n", prompt},                                 // empty line
      {"   \n-L 1\n", prompt},                        // blanks only
      {"q\n-L 1\n", prompt},
      {"quit\n", prompt},
      {"?\n", prompt + "cmdline_tunes.abc \n" + prompt},
      {"-v 1\n", prompt + "++++ No input files\n" + prompt},
      {"-Z\nq\n", prompt + "Unknown flag: -Z\n" + prompt},
      {"+F nosuch\n", prompt + "\n+++ Cannot open file: nosuch.fmt\n" + prompt},
      {"-L nosuch\n", prompt + "++++ Cannot open input file: nosuch.abc\n" + prompt},
  };
  for (const Case& c : cases) {
    RunResult r = f.run({"+i", TUNES}, c.in);
    // Errors that end a command-line run with status 1 or 3, such as an unknown flag or a lacking
    // format file, end only the current command here. The prompt returns and the session finishes
    // with 0.
    EXPECT_EQ(r.status, 0) << c.in;
    EXPECT_EQ(r.err, c.err) << c.in;
  }
}

TEST(Interactive, RepeatAndExtendCommands) {
  TuneFolder f;
  // "!" works on the files of the start-up command line, "*" extends the previous command.
  RunResult r = f.run({"+i", "-L", TUNES}, "! 3-5\n*,1\n?\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.err, "\nSelect tunes: cmdline_tunes.abc  3-5\n")) << r.err;
  EXPECT_TRUE(contains(r.err, "\nSelect tunes: cmdline_tunes.abc  3-5,1\n")) << r.err;
  // The echo of the second command divides the text. What stands before it belongs to the first
  // command, which must not list Reel One yet; what stands after it must.
  size_t second = r.err.find("3-5,1\n");
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(listed_titles(r.err.substr(0, second)),
            (std::set<std::string>{"Reel Three", "Hornpipe Five"}));
  EXPECT_EQ(listed_titles(r.err.substr(second)),
            (std::set<std::string>{"Reel One", "Reel Three", "Hornpipe Five"}));
  // "?" shows the command just run.
  EXPECT_TRUE(contains(r.err, "\nSelect tunes: cmdline_tunes.abc  3-5,1\n\nSelect tunes: "));
  // The listing total belongs to a single run, not to the prompt.
  EXPECT_FALSE(contains(r.err, "Selected"));
}

TEST(Interactive, CommandLeavingInteractiveModeIsTheLast) {
  TuneFolder f;
  // The "?" line is there to be left unread: -i takes effect for the session, but the rest of its
  // own command is still carried out.
  RunResult r = f.run({"+i", "-L", TUNES}, "-i -L cmdline_tunes.abc 2\n?\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(listed_titles(r.err), std::set<std::string>{"Jig Two"}) << r.err;
  // The first and the last prompt are at the same place when there is only one.
  EXPECT_EQ(r.err.find("Select tunes: "), r.err.rfind("Select tunes: ")) << r.err;
}

TEST(Interactive, TableSizesCannotChangeAtThePrompt) {
  TuneFolder f;
  RunResult r = f.run({"+i", TUNES}, "-maxs 10 -maxv 2 +h\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.err, "+++ Table sizes are fixed at start-up, option ignored: -maxs\n"))
      << r.err;
  EXPECT_TRUE(contains(r.err, "+++ Table sizes are fixed at start-up, option ignored: -maxv\n"));
  // The refused options do not stop the command: +h behind them still runs and shows the start-up
  // sizes, not 10 and 2.
  EXPECT_TRUE(contains(r.err, usage(2000, 8))) << r.err;
}

TEST(Interactive, OutputStaysOpenAcrossCommands) {
  TuneFolder f;
  RunResult r = f.run({"+i", "+o", "out.ps", TUNES}, "cmdline_tunes.abc 1\n! 2\n");
  EXPECT_EQ(r.status, 0);
  size_t open = r.err.find("(open \"out.ps\")\n");
  ASSERT_NE(open, std::string::npos) << r.err;
  // The search starts one character further on, so as not to find the first message again. A
  // second "(open" would mean that the second command had reopened the file and put the first tune
  // at risk.
  EXPECT_EQ(r.err.find("(open", open + 1), std::string::npos) << r.err;
  EXPECT_TRUE(contains(r.err, "(close out.ps)\n")) << r.err;
  EXPECT_TRUE(gs_check(f.dir.file("out.ps")).ok);
}

TEST(Interactive, IndexAndAudioOnlyFromStartUp) {
  TuneFolder f;
  RunResult r = f.run({"+i", TUNES}, "+I +a -L cmdline_tunes.abc 1\n");
  EXPECT_EQ(r.status, 0);
  // Both messages must stand directly one after the other: the first refusal does not keep the
  // second flag from being examined.
  EXPECT_TRUE(contains(r.err, "+++ The index file can only be requested at start-up: +I\n"
                              "+++ The audio file can only be requested at start-up: +a\n"))
      << r.err;
  EXPECT_FALSE(file_exists(f.dir.file("Ind.ps")));
  EXPECT_FALSE(file_exists(f.dir.file("Abc.au")));
}

TEST(Interactive, OverlongCommandIsCutBetweenWords) {
  TuneFolder f;
  // 600 characters: the command keeps its first 499, and the rest is not a command of its own.
  std::string line = "-L " + std::string(TUNES) + " 2";
  // The command proper has 22 characters (3 + 17 + 2), and 477 blanks bring it to 499. The run of
  // x thus starts exactly at the limit and is dropped as a whole.
  line += std::string(499 - line.size(), ' ') + std::string(100, 'x') + "\n";
  RunResult r = f.run({"+i", TUNES}, line + "?\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(listed_titles(r.err), std::set<std::string>{"Jig Two"}) << r.err;
  const std::string too_long = "+++ Command too long, ignored from: ";
  EXPECT_TRUE(contains(r.err, too_long + std::string(100, 'x') + "\n")) << r.err;
  // The echo ends right after the 2, so the blanks used as padding are gone from the stored
  // command.
  EXPECT_TRUE(contains(r.err, "\nSelect tunes: -L cmdline_tunes.abc 2\n")) << r.err;

  // A word across the limit is left out whole: the output is not named "ou.ps".
  line = std::string(TUNES) + " 2";
  // Here 19 characters are padded to 494, "+o " takes the next three, and out.ps starts at offset
  // 497. A cut at 499 would keep "ou". With the whole word dropped, +o has no name left and the
  // document goes to standard output.
  line += std::string(494 - line.size(), ' ') + "+o out.ps\n";
  r = f.run({"+i", TUNES}, line);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.err, too_long + "out.ps\n")) << r.err;
  EXPECT_FALSE(file_exists(f.dir.file("ou.ps")));
  EXPECT_TRUE(contains(r.out, "%!PS-Adobe-3.0"));

  // "*" and "!" commands that grow too long are cut the same way before they are echoed.
  r = f.run({"+i", "-L", TUNES}, "! " + std::string(495 - 18, ' ') + "2 33\n");
  EXPECT_TRUE(contains(r.err, too_long + "33\n" + TUNES + " ")) << r.err;
  EXPECT_EQ(listed_titles(r.err), std::set<std::string>{"Jig Two"}) << r.err;
}

TEST(Interactive, HostileInputEndsCleanly) {
  std::string junk;
  // Since 37 is odd, each full block of 256 steps yields every byte value once, zero bytes and
  // line breaks included, and i / 256 shifts the order from block to block. The bytes are the same
  // in every run, so a failure can be repeated.
  for (int i = 0; i < 4000; i++) junk += static_cast<char>((i * 37 + i / 256) % 256);
  std::string sets;  // the first set and 100 more
  for (int i = 0; i < 100; i++) sets += "-f ";
  struct Case { const char* what; std::string in; std::string err_part; };
  // Input without a final line break still counts as a command, as the third row requires. The
  // last row repeats -f 100 times to go one set over the limit of 100.
  const Case cases[] = {
      {"binary junk", junk, ""},
      {"10 000 characters", "-L " + std::string(10000, 'y') + "\n", "ignored from: "},
      {"end of input mid-line", "-L cmdline_tunes.abc 2", "  2    D     6/8   Jig Two\n"},
      {"101 selector sets", sets + "\n", "notaset: Too many selector sets, max is 100\n"},
  };
  TuneFolder f;
  for (const Case& c : cases) {
    RunResult r = f.run({"+i", TUNES}, c.in);
    EXPECT_EQ(r.status, 0) << c.what;
    // These two words appear in the reports of AddressSanitizer and UndefinedBehaviorSanitizer, so
    // the checks have an effect when the program is built with them.
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << c.what << "\n" << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << c.what;
    EXPECT_TRUE(contains(r.err, c.err_part)) << c.what << "\n" << r.err;
    // The prompt text is 15 characters long with its leading line break. Finding it at the very
    // end shows that the session came back to the prompt after the input and ended there.
    EXPECT_EQ(r.err.substr(r.err.size() - 15), "\nSelect tunes: ") << c.what;
  }
}

TEST(CommandLine, HostileArgumentsEndCleanly) {
  // A hundred thousand sevens overflow every integer type and also a double, which ends near
  // 1.8e308. The length stays below the 128 KiB that Linux accepts for a single argument.
  const std::string huge(100000, '7');
  const std::string word(100000, 'w');
  struct Case { std::vector<std::string> args; int status; };
  // The statuses separate two outcomes: oversized values for -v, -k, +B, -Q, -s and the lengths
  // let the run go on to 0, while -X, unopenable files and the table sizes end it with an error.
  const Case cases[] = {
      {{"-L", TUNES, word}, 1},                    // read as a file name: no such file
      {{"-L", word}, 1},                           // an input name far over its size
      {{"-L", "-D", word, "-V", word, "-t", word, TUNES}, 0},
      {{"-L", "-v", huge, "-k", huge, "+B", huge, "-Q", huge, "-s", huge, TUNES}, 0},
      {{"-L", "-d", "+" + huge + "cm", "-w", huge + "in", "-m", huge, TUNES}, 0},
      {{"-L", "-X", huge, TUNES}, 1},
      {{"-L", "+F", word, TUNES}, 3},
      {{"-maxv", huge, "-maxs", huge, TUNES}, 1},  // out of memory, said so
  };
  TuneFolder f;
  for (const Case& c : cases) {
    RunResult r = f.run(c.args);
    // The messages can repeat an argument of 100000 characters, so only their beginning is shown
    // on failure.
    EXPECT_EQ(r.status, c.status) << c.args[1] << "\n" << r.err.substr(0, 300);
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << c.args[1];
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << c.args[1];
  }
}

TEST(Environment, VerbosityVariable) {
  TuneFolder f;
  // A verbosity above 1 announces the program before it starts typesetting.
  RunResult r = f.run({"+h"}, "", {"V_notaset=2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "This is notaset, version qz.1.0a.exp (Nov 26 2000)\n" + usage(2000, 8));
  // A word without a number: verbosity 2, standard error stays.
  r = f.run({"+h"}, "", {"V_notaset=log.txt"});
  EXPECT_EQ(r.err, "This is notaset, version qz.1.0a.exp (Nov 26 2000)\n" + usage(2000, 8));
  EXPECT_FALSE(file_exists(f.dir.file("log.txt")));
  // A file name after the number receives standard error.
  r = f.run({"+h"}, "", {"V_notaset=1 log.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The file must hold exactly what would have gone to standard error, with no announcement, since
  // the number in front of the name sets verbosity 1.
  EXPECT_EQ(read_file(f.dir.file("log.txt")), usage(2000, 8));
  // A file that cannot be created leaves standard error where it was.
  r = f.run({"+h"}, "", {"V_notaset=1 no/such/dir/log"});
  EXPECT_EQ(r.err, "init_ops: Can't open stderr to \"no/such/dir/log\"\n" + usage(2000, 8));
}

TEST(Environment, VariableNamedAfterTheProgram) {
  TuneFolder f;
  const std::string link = f.dir.file("mytool");
  // The link gives the same program a second name. Both the variable it reads and the prefix of
  // its messages must follow the name it was started by.
  ASSERT_EQ(symlink(NOTASET_BIN, link.c_str()), 0);
  // The two variables disagree on purpose: the announcement needs a verbosity above 1, so it
  // appears only if V_mytool is used and V_notaset is not.
  RunResult r = run_program({link, "+h"}, "", {"V_mytool=2", "V_notaset=0"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "This is notaset, version qz.1.0a.exp (Nov 26 2000)\n" + usage(2000, 8));
  std::vector<std::string> args = {link};
  // The same name is given 101 times, so repeated names count towards the limit as well.
  for (int i = 0; i < 101; i++) args.push_back("f.abc");
  r = run_program(args);
  EXPECT_EQ(r.err, "mytool: Too many input files, max is 100\n");
}

TEST(Environment, RedirectedStandardErrorKeepsEveryInteractiveCommand) {
  TuneFolder f;
  RunResult r = f.run({"+i", TUNES}, "-Z\n-Y\n", {"V_notaset=1 log.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The comparison covers the whole log: two commands and the third prompt, which meets the end of
  // the input. Opening the file afresh for each command would lose the earlier lines.
  EXPECT_EQ(read_file(f.dir.file("log.txt")),
            "\nSelect tunes: Unknown flag: -Z\n"
            "\nSelect tunes: +++ Missing parameter after flag -Y\n"
            "\nSelect tunes: ");
}

TEST(Environment, DebugVariableDoesNotDisturbTheRun) {
  TuneFolder f;
  // A number, a word and a number too large for 32 bits must all leave the status and the text on
  // standard error unchanged.
  for (const char* d : {"D_melodex=3", "D_melodex=x", "D_melodex=99999999999"}) {
    RunResult r = f.run({"+h"}, "", {d});
    EXPECT_EQ(r.status, 0) << d;
    EXPECT_EQ(r.err, usage(2000, 8)) << d;
  }
}
