// Real tune books that nobody here wrote, and files messier still: every file is typeset and
// listed without a crash, a sanitizer report or an internal error, and the listing shows every
// tune.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/harness.h"

namespace {

// What the listing must show of one tune: its number, key, meter and first title.
struct Expected {
  std::string prefix;  ///< "  <number> <key> <meter>" as the listing pads them
  std::string title;
};

std::string strip(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t") + 1 - a);
}

// Reads the tunes of an ABC file the simple way: X:, first T:, M: of the header or of the file,
// and K: ending the header.
std::vector<Expected> tunes_of(const std::string& text) {
  enum { BETWEEN, HEADER, BODY } phase = BETWEEN;
  std::vector<Expected> tunes;
  std::istringstream in(text);
  std::string line, xref, title, meter, file_meter = "4/4";
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("%", 0) == 0) continue;
    line = line.substr(0, line.find('%'));
    if (strip(line).empty()) {
      phase = BETWEEN;
      continue;
    }
    const std::string value = line.size() > 2 ? strip(line.substr(2)) : "";
    if (line.rfind("X:", 0) == 0) {
      xref = value;
      title.clear();
      meter = file_meter;
      phase = HEADER;
    } else if (line.rfind("M:", 0) == 0 && phase != BODY) {
      (phase == HEADER ? meter : file_meter) = value;
    } else if (phase == HEADER && line.rfind("T:", 0) == 0 && title.empty()) {
      title = value;
    } else if (phase == HEADER && line.rfind("K:", 0) == 0) {
      char buf[400];
      std::snprintf(buf, sizeof buf, "  %-4d %-5s %-4s", std::stoi(xref), value.c_str(), meter.c_str());
      tunes.push_back({buf, title});
      phase = BODY;
    }
  }
  return tunes;
}

// True when a number that is not finite ("nan", "inf", "-nan", as printf writes them) stands
// among the numbers of PostScript text; words inside strings, "(Nan Fleming)", do not count.
bool has_non_finite(const std::string& ps) {
  static const std::regex word("(^|[ \n])-?(nan|inf)([ \n]|$)");
  return std::regex_search(ps, word);
}

void expect_clean(const RunResult& r, const std::string& what) {
  EXPECT_EQ(r.status, 0) << what << "\n" << r.err.substr(0, 2000);
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << what << "\n" << r.err;
  EXPECT_EQ(r.err.find("AddressSanitizer"), std::string::npos) << what << "\n" << r.err;
  EXPECT_EQ(r.err.find("This cannot happen!"), std::string::npos) << what << "\n" << r.err;
}

}  // namespace

TEST(InputCorpus, EveryFileIsTypeset) {
  const std::vector<std::string> files = corpus_files("nmd");
  ASSERT_FALSE(files.empty());
  for (const std::string& f : files) {
    ScratchDir dir;
    // with notes and history, so that every header text is set too
    const RunResult r = run_notaset({"+n", "+o", dir.file("out.ps"), f}, "", {}, dir.path());
    expect_clean(r, f);
    if (file_exists(dir.file("out.ps"))) {
      const GsResult gs = gs_check(dir.file("out.ps"));
      EXPECT_TRUE(gs.ok) << f << "\n" << gs.log.substr(0, 2000);
      EXPECT_FALSE(has_non_finite(read_file(dir.file("out.ps")))) << f;
    }
  }
}

// One EPS file per tune: every tune of the corpus has a file of its own that draws note heads.
TEST(InputCorpus, EveryTuneShowsItsNotes) {
  for (const std::string& f : corpus_files("nmd")) {
    ScratchDir dir;
    const RunResult r = run_notaset({f, "+o", "t.eps"}, "", {}, dir.path());
    expect_clean(r, f);
    const size_t tunes = tunes_of(read_file(f)).size();
    for (size_t k = 1; k <= tunes; k++) {
      char name[40];
      std::snprintf(name, sizeof name, "t%03zu.eps", k);
      ASSERT_TRUE(file_exists(dir.file(name))) << f << ": " << name;
      const std::string eps = read_file(dir.file(name));
      EXPECT_TRUE(eps.find(" hd") != std::string::npos || eps.find(" Hd") != std::string::npos ||
                  eps.find(" HD") != std::string::npos)
          << f << ": " << name << " shows no note";
      EXPECT_FALSE(has_non_finite(eps)) << f << ": " << name;
    }
  }
}

// Staff lines of the first voice that the parser's listing shows for one run (-v 2): one for each
// symbol that ends an input line, and one more for a block whose last line runs on to its end
// with music (clef, key and meter changes alone start no line).
int listed_line_ends(const std::string& listing) {
  static const std::regex voice_head("^Voice <.*> \\((\\d+) of");
  static const std::regex symbol("^ +\\d+ (NOTE|REST|BAR|CLEF|TIMESIG|KEYSIG|INVISIBLE) ");
  static const std::regex change("^ +\\d+ (CLEF|TIMESIG|KEYSIG) ");
  std::istringstream in(listing);
  std::string line;
  int ends = 0;
  bool first_voice = false, open = false;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_search(line, m, voice_head)) {
      if (open) ends++;
      first_voice = m[1] == "1";
      open = false;
    } else if (first_voice && std::regex_search(line, symbol)) {
      const bool eoln = line.size() >= 5 && line.compare(line.size() - 5, 5, " eoln") == 0;
      if (eoln) ends++;
      open = !eoln && (open || !std::regex_search(line, change));
    }
  }
  return ends + (open ? 1 : 0);
}

// Every tune gets the staff lines its music asks for: each input line end starts a new staff
// line, and so does each line that was too long for the staff.
TEST(InputCorpus, EveryTuneGetsItsStaffLines) {
  for (const std::string& f : corpus_files("nmd")) {
    ScratchDir dir;
    const RunResult r = run_notaset({"-v", "2", "+o", dir.file("out.ps"), f}, "", {}, dir.path());
    expect_clean(r, f);
    const std::string ps = read_file(dir.file("out.ps"));
    int systems = 0;
    std::string last;
    std::istringstream in(ps);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("% --- tune", 0) == 0) last.clear();
      if (line.rfind("% --- ln ", 0) != 0) continue;
      const std::string ln = line.substr(0, line.find(" vc "));
      if (ln != last) systems++;
      last = ln;
    }
    int overfull = 0;
    for (size_t p = r.err.find("+++ Overfull"); p != std::string::npos; p = r.err.find("+++ Overfull", p + 1))
      overfull++;
    EXPECT_EQ(systems, listed_line_ends(r.err) + overfull) << f;
  }
}

TEST(InputCorpus, EveryTuneIsListed) {
  for (const std::string& f : corpus_files("nmd")) {
    const RunResult r = run_notaset({"-L", f});
    expect_clean(r, f);
    const std::vector<Expected> tunes = tunes_of(read_file(f));
    ASSERT_FALSE(tunes.empty()) << f;
    std::istringstream in(r.err);
    std::string line;
    size_t k = 0;
    while (std::getline(in, line) && k < tunes.size()) {
      if (line.rfind(tunes[k].prefix, 0) != 0) continue;
      // a title "Kesh, The" is listed as "The Kesh": look for the part before the comma
      const std::string& t = tunes[k].title;
      EXPECT_NE(line.find(t.substr(0, t.find(','))), std::string::npos) << f << ": " << line;
      k++;
    }
    EXPECT_EQ(k, tunes.size()) << f << ": tune " << (k < tunes.size() ? tunes[k].prefix : "");
    const std::string total = std::to_string(tunes.size());
    EXPECT_NE(r.err.find("titles of " + total + "\n"), std::string::npos) << f << "\n" << r.err;
  }
}

// Files as they come from other machines and from damaged disks.
TEST(InputCorpus, MessyFilesGoThrough) {
  const std::string tune = "X:1\nT:Kesh, The\nM:6/8\nK:G\nGAB|\n\nX:2\nT:Two\nK:D\nDEF|";
  std::string crlf;
  for (const char c : tune + "\n") crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string junk;
  unsigned seed = 12345;
  for (int k = 0; k < 20000; k++) {
    seed = seed * 1103515245u + 12345u;
    junk += static_cast<char>(seed >> 16);
  }
  const std::string longest = std::string(5000, 'T');
  std::string overlong = "X:99999999999999999999\nT:" + longest + "\nC:" + longest + "\nV:" +
                         std::string(700, 'v') + "\nH:history\n";
  for (int k = 0; k < 120; k++) overlong += "more history " + std::to_string(k) + "\n";
  overlong += "K:C\n" + std::string(6000, 'a') + "\n";
  const char* const listing = "  1    G     6/8   The Kesh\n  2    D     4/4   Two\nSelected 2 titles of 2\n";
  struct Case { const char* name; std::string text; const char* list; };
  const Case cases[] = {
      {"no final newline", tune, listing},
      {"CR-LF line ends", crlf, listing},
      {"empty", "", "Selected 0 titles of 0\n"},
      {"binary junk", junk, nullptr},
      {"overlong lines and fields", overlong, nullptr},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    write_file(dir.file("t.abc"), c.text);
    const RunResult typeset = run_notaset({"+o", dir.file("out.ps"), dir.file("t.abc")}, "", {}, dir.path());
    expect_clean(typeset, c.name);
    if (file_exists(dir.file("out.ps"))) {
      const GsResult gs = gs_check(dir.file("out.ps"));
      EXPECT_TRUE(gs.ok) << c.name << "\n" << gs.log.substr(0, 2000);
    }
    const RunResult list = run_notaset({"-L", dir.file("t.abc")}, "", {}, dir.path());
    expect_clean(list, c.name);
    if (c.list) {
      EXPECT_EQ(list.err, c.list) << c.name;
    }
  }
}
