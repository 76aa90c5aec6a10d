// The documentation: the manual page is clean roff and names every option of the usage text, and
// every command example of the README and the manual page runs as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/harness.h"

namespace {

namespace fs = std::filesystem;

const std::string MAN_PAGE = source_path("doc/notaset.1");

// The manual page as plain text.
std::string man_text() {
  return run_program({"groff", "-man", "-Tascii", "-P-cbou", MAN_PAGE}).out;
}

std::string trimmed(const std::string& s) {
  const size_t from = s.find_first_not_of(" \t");
  if (from == std::string::npos) return "";
  return s.substr(from, s.find_last_not_of(" \t") - from + 1);
}

// The command examples of the README: lines of code blocks that run notaset (without their
// "# comment"), and code spans that begin with "notaset ".
std::vector<std::string> readme_examples() {
  std::vector<std::string> cmds;
  std::istringstream in(read_file(source_path("README.md")));
  std::string line;
  bool in_block = false;
  const std::regex span("`(notaset( [^`]*)?)`");
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) {
      in_block = !in_block;
      continue;
    }
    if (in_block) {
      const std::string cmd = trimmed(line.substr(0, line.find(" #")));
      if (cmd == "notaset" || cmd.rfind("notaset ", 0) == 0) cmds.push_back(cmd);
      continue;
    }
    for (std::sregex_iterator m(line.begin(), line.end(), span), end; m != end; ++m)
      cmds.push_back((*m)[1]);
  }
  return cmds;
}

// The command examples of the manual page: the lines of its EXAMPLES section that run notaset.
std::vector<std::string> man_examples() {
  std::vector<std::string> cmds;
  std::istringstream in(man_text());
  std::string line;
  bool in_examples = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != ' ') in_examples = line == "EXAMPLES";
    const std::string cmd = trimmed(line);
    if (in_examples && cmd.rfind("notaset", 0) == 0) cmds.push_back(cmd);
  }
  return cmds;
}

// A command line split into words as the shell does it (blanks, quotes), with "> file" taken
// out as the file that standard output goes to.
std::vector<std::string> shell_words(const std::string& cmd, std::string& out_file) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (const char c : cmd) {
    if (quote) {
      if (c == quote) quote = 0;
      else word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      in_word = true;
    } else if (c == ' ') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  for (size_t i = 0; i + 1 < words.size(); i++)
    if (words[i] == ">") {
      out_file = words[i + 1];
      words.erase(words.begin() + static_cast<long>(i), words.begin() + static_cast<long>(i) + 2);
      break;
    }
  return words;
}

// Runs one example in a folder holding the files the examples name, and checks that it works:
// status 0, no warning or error, a listing that found tunes, and output files that Ghostscript
// and pdfinfo read.
void run_example(const std::string& cmd) {
  ScratchDir d;
  const std::string fixtures = "tests/e2e/fixtures/";
  write_file(d.file("tunes.abc"), read_file(source_path(fixtures + "cmdline_tunes.abc")));
  write_file(d.file("a.abc"), read_file(source_path(fixtures + "cmdline_tunes.abc")));
  write_file(d.file("b.abc"), read_file(source_path(fixtures + "cmdline_more.abc")));
  fs::create_directory(d.file("examples"));
  write_file(d.file("examples/demo.abc"), read_file(source_path("examples/demo.abc")));
  write_file(d.file("examples/landscape.fmt"), read_file(source_path("examples/landscape.fmt")));

  std::string out_file;
  std::vector<std::string> args = shell_words(cmd, out_file);
  ASSERT_FALSE(args.empty());
  args.erase(args.begin());
  const RunResult r = run_notaset(args, "", {}, d.path());
  if (!out_file.empty()) write_file(d.file(out_file), r.out);
  EXPECT_EQ(r.status, 0) << cmd << "\n" << r.err;
  EXPECT_EQ(r.err.find("++"), std::string::npos) << cmd << "\n" << r.err;
  EXPECT_EQ(r.err.find("Unknown flag"), std::string::npos) << cmd << "\n" << r.err;
  if (std::find(args.begin(), args.end(), "-L") != args.end()) {
    EXPECT_TRUE(std::regex_search(r.err, std::regex("Selected [1-9][0-9]* titles? of"))) << cmd;
  }
  for (const auto& e : fs::recursive_directory_iterator(d.path())) {
    const std::string ext = e.path().extension();
    if (ext == ".ps" || ext == ".eps") {
      EXPECT_TRUE(gs_check(e.path()).ok) << cmd << ": " << e.path();
    } else if (ext == ".pdf") {
      EXPECT_GE(pdf_pages(e.path()), 1) << cmd << ": " << e.path();
    }
  }
}

}  // namespace

TEST(Docs, ManPageIsCleanRoff) {
  const RunResult r = run_program({"groff", "-man", "-ww", "-z", MAN_PAGE});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out + r.err, "");
}

TEST(Docs, ManPageNamesEveryOptionOfTheUsageText) {
  const std::string usage = run_notaset({"--help"}).out;
  const std::string page = man_text();
  const std::regex option(R"((?:^|Flags:)\s+([+-][A-Za-z0-9]+)\s)");
  std::set<std::string> options;
  std::istringstream in(usage);
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_search(line, m, option)) options.insert(m[1]);
  }
  EXPECT_GE(options.size(), 35u) << usage;
  for (const std::string& o : options) {
    // Either sign: the page writes each option with the sign that switches it on.
    const std::string name = o.substr(1);
    const std::regex in_page("[+-]" + name + "([^A-Za-z0-9]|$)");
    EXPECT_TRUE(std::regex_search(page, in_page)) << o;
  }
}

TEST(Docs, EveryCommandExampleRunsAsWritten) {
  const std::vector<std::string> readme = readme_examples(), man = man_examples();
  EXPECT_GE(readme.size(), 8u);
  EXPECT_GE(man.size(), 8u);
  std::set<std::string> cmds(readme.begin(), readme.end());
  cmds.insert(man.begin(), man.end());
  for (const std::string& cmd : cmds) run_example(cmd);
}
