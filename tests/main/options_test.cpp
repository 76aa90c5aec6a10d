// The command-line parser: file lists and selector sets, option values and their limits, the
// transfer of options into a format, and the splitting of interactive commands.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "format/format.h"
#include "input/select.h"
#include "main/options.h"
#include "main/run_state.h"
#include "support/diag.h"

namespace {

// Runs parse_args on the words (position 0 is the program name) after resetting the defaults.
int parse(std::vector<std::string> words) {
  // Options such as -maxs, -v and -L write these globals, so they are put back before the words
  // are read. Without this a row of a case table would start from what the previous row left
  // behind.
  maxSyms = 2000;
  maxVc = 8;
  vb = 1;
  do_mode = 2;
  make_ps = 1;
  init_ops(1);
  words.insert(words.begin(), "notaset");
  // The pointers lead into the strings of words, so the program name is inserted first and nothing
  // is added afterwards: growing the vector could move the strings. The loop takes each word by
  // reference, because the buffer of a copy would be gone before parse_args runs.
  std::vector<char*> av;
  for (std::string& w : words) av.push_back(w.data());
  return parse_args(static_cast<int>(av.size()), av.data());
}

// The selector text of input file j.
const std::string& selectors_of(int j) { return sel_str[psel[j]]; }

}  // namespace

TEST(ParseArgs, FilesAndTheirSelectorSets) {
  // Each selector is stored with a blank after it, hence "1-3 ". A file name that comes after
  // selectors opens a new set, so "7" does not join the first one.
  ASSERT_EQ(parse({"tunes.abc", "1-3", "more.abc", "7"}), 0);
  ASSERT_EQ(ninf, 2);
  EXPECT_EQ(in_file[0], "tunes.abc");
  EXPECT_EQ(in_file[1], "more.abc");
  EXPECT_EQ(selectors_of(0), "1-3 ");
  EXPECT_EQ(selectors_of(1), "7 ");

  // Selectors before the first file belong to it.
  ASSERT_EQ(parse({"1-3", "tunes.abc"}), 0);
  ASSERT_EQ(ninf, 1);
  EXPECT_EQ(selectors_of(0), "1-3 ");

  // Files named one after the other share one set.
  ASSERT_EQ(parse({"a.abc", "b.abc", "5"}), 0);
  ASSERT_EQ(ninf, 2);
  EXPECT_EQ(psel[0], psel[1]);
  EXPECT_EQ(selectors_of(1), "5 ");

  // After selectors, a word not ending in ".abc" is a pattern.
  ASSERT_EQ(parse({"a.abc", "3", "Reel", "b"}), 0);
  EXPECT_EQ(ninf, 1);
  EXPECT_EQ(selectors_of(0), "3 Reel b ");
}

TEST(ParseArgs, FileOptionAndFields) {
  // With -f the next word is a file name whatever it looks like; a bare number would otherwise be
  // a selector.
  ASSERT_EQ(parse({"-f", "123", "5"}), 0);
  ASSERT_EQ(ninf, 1);
  EXPECT_EQ(in_file[0], "123");
  EXPECT_EQ(selectors_of(0), "5 ");

  ASSERT_EQ(parse({"-C", "Smith", "tunes.abc"}), 0);
  ASSERT_EQ(ninf, 1);
  EXPECT_EQ(selectors_of(0), "Smith ");
  EXPECT_EQ(s_field[psel[0]], S_COMPOSER);

  // The field belongs to a set and not to the whole command: "jig" joins the set of tunes.abc and
  // makes it search rhythms, while more.abc starts again from the default.
  ASSERT_EQ(parse({"tunes.abc", "-R", "jig", "more.abc", "5"}), 0);
  EXPECT_EQ(s_field[psel[0]], S_RHYTHM);
  EXPECT_EQ(selectors_of(1), "5 ");
  EXPECT_EQ(s_field[psel[1]], S_TITLE);  // a set opened by a file name searches titles

  // Two field options with no selector between them: the later one decides.
  ASSERT_EQ(parse({"x.abc", "-T", "-S", "Irl"}), 0);
  EXPECT_EQ(s_field[psel[0]], S_SOURCE);

  // Selectors before the first file keep their field when an f option opens the file's set.
  ASSERT_EQ(parse({"-R", "jig", "-f", "tunes", "-f", "more", "2"}), 0);
  ASSERT_EQ(ninf, 2);
  EXPECT_EQ(selectors_of(0), "jig ");
  EXPECT_EQ(s_field[psel[0]], S_RHYTHM);
  EXPECT_EQ(selectors_of(1), "2 ");
  EXPECT_EQ(s_field[psel[1]], S_TITLE);  // after a file, a new set has the default field

  // A format file is not an input file.
  ASSERT_EQ(parse({"mystyle.fmt", "tunes.abc"}), 0);
  EXPECT_EQ(styf, "mystyle.fmt");
  EXPECT_EQ(ninf, 1);
}

TEST(ParseArgs, LongTextsAreCut) {
  std::vector<std::string> words = {"tunes.abc"};
  // The numbers 100 to 125 have three digits each, so with the blank each word takes exactly 4
  // characters and the limit of 100 falls between two words.
  for (int i = 0; i < 26; i++) words.push_back(std::to_string(100 + i));
  words.push_back("7");
  testing::internal::CaptureStderr();
  ASSERT_EQ(parse(words), 0);
  // 25 words of 4 characters fill the set; what does not fit whole is left out.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "+++ Too many selectors, ignored: 125\n+++ Too many selectors, ignored: 7\n");
  EXPECT_EQ(selectors_of(0).size(), 100u);
  // Offset 92 is 23 words of 4 characters, which leaves the 24th and 25th, 123 and 124, as the
  // last ones kept.
  EXPECT_EQ(selectors_of(0).substr(92), "123 124 ");

  // Overlong values are shortened without failing the parse: file and directory names to 100
  // characters, the values of -q and -t to 20.
  std::string long_name(300, 'n');
  ASSERT_EQ(parse({long_name + ".abc", "-D", long_name, "-q", long_name, "-t", long_name}), 0);
  EXPECT_EQ(in_file[0].size(), 100u);
  EXPECT_EQ(styd.size(), 100u);
  EXPECT_EQ(au_qstr.size(), 20u);
  EXPECT_EQ(transpose.size(), 20u);
}

TEST(ParseArgs, TooManySelectorSetsIsRejected) {
  std::vector<std::string> words;
  for (int i = 0; i < 120; i++) words.push_back("-f");
  testing::internal::CaptureStderr();
  // Surplus selectors are dropped with a warning and the parse goes on, but too many sets make it
  // fail with 1.
  EXPECT_EQ(parse(words), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "notaset: Too many selector sets, max is 100\n");
}

TEST(ParseArgs, ValueOptions) {
  // A plus sign before the value of -d makes it an increment: 0.5cm goes to dstaffsep, and
  // staffsep keeps -1, its mark for "not given". Lengths are converted to points, 28.35 to the
  // centimetre and 72 to the inch.
  ASSERT_EQ(parse({"-d", "+0.5cm", "-m", "2cm", "-w", "5in", "-s", "0.7", "-v", "3"}), 0);
  EXPECT_FLOAT_EQ(dstaffsep, 0.5f * 28.35f);
  EXPECT_FLOAT_EQ(staffsep, -1);
  EXPECT_FLOAT_EQ(lmargin, 2 * 28.35f);
  EXPECT_FLOAT_EQ(swidth, 5 * 72.0f);
  EXPECT_FLOAT_EQ(scalefac, 0.7f);
  EXPECT_EQ(vb, 3);

  // Without a sign, -d sets staffsep itself and leaves the increment at 0. Values may be attached,
  // as in -d1.5cm and -k0, or stand as the next word.
  ASSERT_EQ(parse({"-d1.5cm", "-Q", "3", "-k0", "-V", "1,4-5", "-Y", "2", "-O", "x"}), 0);
  EXPECT_FLOAT_EQ(staffsep, 1.5f * 28.35f);
  EXPECT_FLOAT_EQ(dstaffsep, 0);
  // A tempo of 3 is raised to 6, whereas the 90 in SetValuesOverrideTheFormat passes unchanged.
  EXPECT_FLOAT_EQ(playtempo, 6);
  EXPECT_EQ(barnums, 0);
  EXPECT_EQ(vcselstr, "1,4-5");

  struct Glue { const char* word; int mode; };
  for (const Glue& g : {Glue{"sh", 2}, Glue{"shrink", 2}, Glue{"st", 4}, Glue{"sp", 3},
                        Glue{"fill", 1}, Glue{"fi", 1}}) {
    // The first -g moves gmode away from its default of 1, so the "fill" rows can pass only if the
    // second -g really sets it.
    ASSERT_EQ(parse({"-g", "space", "-g", g.word}), 0) << g.word;
    EXPECT_EQ(gmode, g.mode) << g.word;
  }
}

TEST(ParseArgs, Strictness) {
  // Despite its name, ok holds the expected return code: 0 for an accepted value, 1 for a rejected
  // one. A single number fills both strictness values; with a comma each side sets its own, and an
  // empty side stays at -1.
  struct Case { const char* value; int ok; float s1, s2; };
  const Case cases[] = {
      {"0.5", 0, 0.5f, 0.5f}, {"0.2,0.8", 0, 0.2f, 0.8f}, {",0.3", 0, -1, 0.3f},
      {"0.4,", 0, 0.4f, -1},  {"1.001", 0, 1.001f, 1.001f}, {"0.5,2", 1, -1, -1},
      {"1.1", 1, -1, -1},     {"a", 1, -1, -1},             {",", 1, -1, -1},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    int rc = parse({"-X", c.value});
    // The capture has to end before the continue below, since Google Test allows only one capture
    // of a stream at a time.
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, c.ok) << c.value;
    if (c.ok) {
      EXPECT_EQ(err, std::string("+++ Invalid parameter <") + c.value + "> for flag -X\n");
      continue;
    }
    EXPECT_FLOAT_EQ(strict1, c.s1) << c.value;
    EXPECT_FLOAT_EQ(strict2, c.s2) << c.value;
  }
}

TEST(ParseArgs, HugeNumbersAreClamped) {
  ASSERT_EQ(parse({"-v", "99999999999", "-k", "99999999999", "+B", "99999999999"}), 0);
  EXPECT_EQ(vb, INT_MAX);
  EXPECT_EQ(barnums, INT_MAX);
  EXPECT_EQ(bars_per_line, INT_MAX);
  // Fifty nines exceed the range of a float, so this value tests the limit of 1e5 and not just a
  // large number.
  const std::string huge(50, '9');
  ASSERT_EQ(parse({"-s", huge, "-Q", "1e999", "-w", "1e999cm", "-m", huge}), 0);
  EXPECT_FLOAT_EQ(scalefac, 1e5f);
  EXPECT_FLOAT_EQ(playtempo, 1e5f);
  // The bound must hold after the unit is applied too: 1e999cm may not become 1e5 times 28.35.
  EXPECT_LE(swidth, 1e5f);
  EXPECT_LE(lmargin, 1e5f);
}

TEST(ParseArgs, TableSizes) {
  // Each row also checks the size it does not set, which must keep the 2000 or 8 given by parse().
  // The voice count is held between 1 and 100, the symbol count between 1 and INT_MAX.
  struct Case { std::vector<std::string> words; int maxs, maxv; };
  const Case cases[] = {
      {{"-maxs", "5000"}, 5000, 8}, {{"-maxv", "200"}, 2000, 100},
      {{"-maxv", "0"}, 2000, 1},    {{"-maxs", "0"}, 1, 8},
      {{"-maxs", "99999999999"}, INT_MAX, 8},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(parse(c.words), 0) << c.words[0] << " " << c.words[1];
    EXPECT_EQ(maxSyms, c.maxs) << c.words[1];
    EXPECT_EQ(maxVc, c.maxv) << c.words[1];
  }
  // A word starting with a sign is not taken as the value, so -maxs counts as having none. This
  // ends the process instead of returning 1, and EXPECT_EXIT therefore runs it in a child.
  EXPECT_EXIT(parse({"-maxs", "-0"}), testing::ExitedWithCode(1),
              "\n\\+\\+\\+ missing parameter for -maxs\n");
  // "+maxs" is the left-margin option with the value "axs".
  ASSERT_EQ(parse({"+maxs"}), 0);
  EXPECT_EQ(maxSyms, 2000);
}

TEST(ParseArgs, SwitchOptions) {
  // Here +P gives pretty level 2, while +p gives 1. The options +c and +b exclude each other: each
  // sets its own flag and clears the other's.
  ASSERT_EQ(parse({"+1", "+l", "+n", "+N", "+x", "+I", "+a", "+P", "+i", "+c"}), 0);
  EXPECT_EQ(one_per_page, 1);
  EXPECT_EQ(landscape, 1);
  EXPECT_EQ(write_history, 1);
  EXPECT_EQ(pagenumbers, 1);
  EXPECT_EQ(include_xrefs, 1);
  EXPECT_EQ(make_index, 1);
  EXPECT_EQ(make_audio, 1);
  EXPECT_EQ(pretty, 2);
  EXPECT_EQ(interactive, 1);
  EXPECT_EQ(continue_lines, 1);
  EXPECT_EQ(break_continues, 0);

  // A sign standing alone is accepted too, and the parse still returns 0.
  ASSERT_EQ(parse({"-1", "-l", "-n", "+b", "+B4", "-p", "-", "+"}), 0);
  EXPECT_EQ(one_per_page, 0);
  EXPECT_EQ(landscape, 0);
  EXPECT_EQ(write_history, 0);
  EXPECT_EQ(break_continues, 1);
  EXPECT_EQ(continue_lines, 0);
  EXPECT_EQ(bars_per_line, 4);
  EXPECT_EQ(pretty, 0);

  ASSERT_EQ(parse({"+B", "6", "tunes.abc"}), 0);
  EXPECT_EQ(bars_per_line, 6);
  EXPECT_EQ(ninf, 1);

  ASSERT_EQ(parse({"-L", "t.abc"}), 0);
  EXPECT_EQ(do_mode, 1);
  // parse() would reset this itself, but a test that calls init_ops directly would inherit the
  // value.
  do_mode = 2;
}

TEST(ParseArgs, HelpAndVersion) {
  // Either sign shows the help, as the usage text says; the long forms print on standard output.
  struct Case { std::vector<std::string> words; int help, to_stdout; };
  // The last help option decides where the text goes: +h after --help turns help_stdout off again.
  const Case cases[] = {
      {{"+h"}, 1, 0},         {{"-h"}, 1, 0},        {{"+H"}, 2, 0},
      {{"-H", "t.abc"}, 2, 0}, {{"--help"}, 1, 1},    {{"--version", "t.abc"}, 3, 1},
      {{"--help", "+h"}, 1, 0}, {{"t.abc"}, 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(parse(c.words), 0) << c.words[0];
    EXPECT_EQ(help_me, c.help) << c.words[0];
    EXPECT_EQ(help_stdout, c.to_stdout) << c.words[0];
  }
  // Any other "--" argument is an unknown flag.
  for (const char* w : {"--", "--helpme", "--Version", "--verbose"}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(parse({w, "t.abc"}), 1) << w;
    // The message names only the two dashes, not the rest of the word.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown flag: --\n") << w;
  }
}

TEST(OptO, OutputNamesAndModes) {
  struct Case {
    std::vector<std::string> words;
    int rc, epsf, choose, do_mode, make_ps;
    std::string outf;
  };
  // A separate name ending in .eps switches EPS mode on, but the same name attached to +o has its
  // extension replaced by .ps. A following word that starts with a sign is not a name, so "+o -v
  // 2" leaves outf empty.
  const Case cases[] = {
      {{"+o", "out.ps", "t.abc"}, 0, 0, 0, 2, 1, "out.ps"},
      {{"+o", "out", "t.abc"}, 0, 0, 0, 2, 1, "out.ps"},
      {{"+o", "x.eps"}, 0, 1, 0, 2, 1, "x.eps"},
      {{"+ox.eps"}, 0, 0, 0, 2, 1, "x.ps"},
      {{"+E", "book"}, 0, 1, 0, 2, 1, "book.eps"},
      {{"+o", "book.pdf"}, 0, 0, 0, 2, 1, "book.pdf"},
      {{"+E", "book.pdf"}, 0, 1, 0, 2, 1, "book.eps"},  // EPS mode keeps writing EPS
      {{"+obook.pdf"}, 0, 0, 0, 2, 1, "book.ps"},       // an attached name is always PostScript
      {{"+o", "="}, 0, 0, 1, 2, 1, ""},
      {{"+o", "t.abc"}, 1, 0, 0, 2, 1, ""},
      {{"-o"}, 0, 0, 0, 0, 0, ""},
      {{"-E"}, 0, 0, 0, 0, 0, ""},
      {{"+o", "-v", "2"}, 0, 0, 0, 2, 1, ""},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    int rc = parse(c.words);
    std::string err = testing::internal::GetCapturedStderr();
    std::string what = c.words[0] + " " + (c.words.size() > 1 ? c.words[1] : "");
    EXPECT_EQ(rc, c.rc) << what;
    if (c.rc) {
      EXPECT_EQ(err, "Wrong extension for output file: " + c.words[1] + "\n");
      continue;
    }
    EXPECT_EQ(epsf, c.epsf) << what;
    EXPECT_EQ(choose_outname, c.choose) << what;
    EXPECT_EQ(do_mode, c.do_mode) << what;
    EXPECT_EQ(make_ps, c.make_ps) << what;
    EXPECT_EQ(outf, c.outf) << what;
  }
  // "+o out.ps" names the file, consuming it: it is not an input file.
  ASSERT_EQ(parse({"+o", "out.ps"}), 0);
  EXPECT_EQ(ninf, 0);
  do_mode = 2;
  make_ps = 1;
  vb = 1;
}

TEST(InitOps, EnvironmentAndCarriedOverOptions) {
  // init_ops builds the variable name V_notaset from myname, so myname must be set before the
  // call.
  myname = "notaset";
  setenv("D_melodex", "5", 1);
  setenv("V_notaset", "4", 1);
  init_ops(1);
  EXPECT_EQ(V_name, "V_notaset");
  EXPECT_EQ(db, 5);
  EXPECT_EQ(vb, 4);
  // A value that is not a number still counts as a request and gives level 2.
  setenv("D_melodex", "x", 1);
  setenv("V_notaset", "none", 1);
  init_ops(1);
  EXPECT_EQ(db, 2);
  EXPECT_EQ(vb, 2);
  // Later calls of init_ops(1) would read these variables again if they stayed set.
  unsetenv("D_melodex");
  unsetenv("V_notaset");
  db = 1;
  vb = 1;

  // An interactive command starts from the defaults but keeps what carries over.
  ASSERT_EQ(parse({"+o", "o.ps", "+i", "+p", "-g", "sh", "-D", "dir", "+B", "3", "+l", "+I"}), 0);
  // These values differ from the defaults, so finding them after init_ops(0) proves that they were
  // carried over and not set afresh.
  epsf = choose_outname = 1;
  search_field0 = S_COMPOSER;
  vb = 3;
  do_mode = 0;
  make_ps = 0;
  init_ops(0);
  EXPECT_EQ(epsf, 1);
  EXPECT_EQ(choose_outname, 1);
  EXPECT_EQ(search_field0, S_COMPOSER);
  EXPECT_EQ(vb, 3);
  EXPECT_EQ(do_mode, 0);
  EXPECT_EQ(make_ps, 0);
  EXPECT_EQ(outf, "o.ps");
  EXPECT_EQ(interactive, 1);
  EXPECT_EQ(pretty, 1);
  EXPECT_EQ(gmode, 2);
  EXPECT_EQ(styd, "dir");
  EXPECT_EQ(bars_per_line, 3);
  EXPECT_EQ(landscape, -1);
  EXPECT_EQ(make_index, 0);
  init_ops(1);
  EXPECT_EQ(outf, "");
  EXPECT_EQ(interactive, 0);
  EXPECT_EQ(gmode, 1);
  EXPECT_EQ(epsf, 0);
  EXPECT_EQ(choose_outname, 0);
  EXPECT_EQ(search_field0, S_TITLE);
  vb = 1;
  do_mode = 2;
  make_ps = 1;
}

TEST(MakeArglist, SplitsAtBlanks) {
  myname = "notaset";
  std::string line = "  a.abc  1-3\t+o x.ps ";
  std::vector<char*> av;
  // The program name takes position 0, so four words give a count of 5. Leading blanks, double
  // blanks and the tab produce no empty words.
  ASSERT_EQ(make_arglist(line.data(), av), 5);
  EXPECT_STREQ(av[0], "notaset");
  EXPECT_STREQ(av[1], "a.abc");
  EXPECT_STREQ(av[2], "1-3");
  EXPECT_STREQ(av[3], "+o");
  EXPECT_STREQ(av[4], "x.ps");

  std::string empty = "   ";
  EXPECT_EQ(make_arglist(empty.data(), av), 1);

  std::string many;
  for (int i = 0; i < 150; i++) many += "w" + std::to_string(i) + " ";
  testing::internal::CaptureStderr();
  // The words w0 to w99 fit, and with the program name that makes MAXARGS + 1. One message, naming
  // the first word left out, covers the other 49 as well.
  EXPECT_EQ(make_arglist(many.data(), av), MAXARGS + 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "+++ Too many words in the command, ignored from: w100\n");
}

TEST(OpsIntoFmt, SetValuesOverrideTheFormat) {
  FORMAT f{};
  f.staffsep = 40;
  f.sysstaffsep = 30;
  f.scale = 0.7f;
  f.barsperstaff = 0;
  // The signed +10 is added to both separations of the format: 40 becomes 50 and 30 becomes 40.
  ASSERT_EQ(parse({"+l", "-k", "2", "-d", "+10", "+B", "4", "-q", "organ", "-Q", "90"}), 0);
  ops_into_fmt(f);
  EXPECT_EQ(f.landscape, 1);
  EXPECT_EQ(f.barnums, 2);
  EXPECT_EQ(f.barsperstaff, 4);
  EXPECT_FLOAT_EQ(f.staffsep, 50);
  EXPECT_FLOAT_EQ(f.sysstaffsep, 40);
  EXPECT_FLOAT_EQ(f.scale, 0.7f);  // not given: the format's own value stands
  EXPECT_FLOAT_EQ(f.playtempo, 90);
  EXPECT_EQ(std::string(f.auquality), "organ");
}

TEST(OpsIntoFmt, ScaleIsHeldWithinWhatAPageCanShow) {
  const std::string huge(50, '9');
  // Two limits act in turn: the parser cuts the huge number to 1e5, then ops_into_fmt brings it
  // down to MAXSCALE. A scale of 0 counts as given, so it is raised to MINSCALE and does not leave
  // the format's value in place.
  for (const auto& [arg, held] : {std::pair<std::string, float>{huge, MAXSCALE}, {"0.00001", MINSCALE},
                                  {"0", MINSCALE}, {"2.5", 2.5f}}) {
    FORMAT f{};
    ASSERT_EQ(parse({"-s", arg}), 0);
    ops_into_fmt(f);
    EXPECT_FLOAT_EQ(f.scale, held) << arg;
  }
}
