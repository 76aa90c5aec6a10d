// Reproducible output: with SOURCE_DATE_EPOCH the documents are dated from it, in UTC, so that
// typesetting the same files twice gives byte-identical PostScript, EPS and index files; a value
// that is not a number of seconds is ignored with one warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/harness.h"

namespace {

const std::string TUNES = source_path("tests/e2e/fixtures/output_tunes.abc");

// The files one run writes: a document with its index, and the EPS files of the same tunes.
const std::vector<std::string> WRITTEN = {"book.ps", "Ind.ps", "tune001.eps", "tune002.eps",
                                          "tune003.eps"};

// Typesets the fixture into dir: the document and index, then the EPS files.
void typeset(const ScratchDir& dir, const std::string& epoch) {
  const std::vector<std::string> env = {"SOURCE_DATE_EPOCH=" + epoch, "TZ=XYZ-14"};
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{TUNES, "+I", "+o", "book.ps"},
        std::vector<std::string>{TUNES, "+E", "tune"}}) {
    const RunResult r = run_notaset(args, "", env, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.err.find("+++"), std::string::npos) << r.err;
  }
}

// The value of the first "%%CreationDate: " line of a file.
std::string creation_date(const std::string& path) {
  const std::string text = read_file(path);
  const size_t at = text.find("%%CreationDate: ");
  if (at == std::string::npos) return "";
  return text.substr(at + 16, text.find('\n', at) - at - 16);
}

}  // namespace

TEST(Reproducible, TwoRunsGiveTheSameFiles) {
  ScratchDir first, second;
  typeset(first, "1346572800");
  typeset(second, "1346572800");
  for (const std::string& name : WRITTEN) {
    // Dated in UTC, whatever the local time zone (14 hours ahead here).
    EXPECT_EQ(creation_date(first.file(name)), "Sep  2 08:00 2012") << name;
    const RunResult cmp = run_program({"cmp", first.file(name), second.file(name)});
    EXPECT_EQ(cmp.status, 0) << name << ": " << cmp.out << cmp.err;
    EXPECT_TRUE(gs_check(first.file(name)).ok) << name;
  }
}

TEST(Reproducible, DatesFromTheVariable) {
  struct Case { std::string epoch, date; };
  const Case cases[] = {
      {"0", "Jan  1 00:00 1970"},
      {"951782400", "Feb 29 00:00 2000"},
      {"0000000000000000000000000951782400", "Feb 29 00:00 2000"},  // leading zeros
      {"253402300799", "Dec 31 23:59 9999"},                        // the last four-digit year
  };
  for (const Case& c : cases) {
    ScratchDir d;
    const RunResult r = run_notaset({TUNES, "+o", "book.ps"}, "", {"SOURCE_DATE_EPOCH=" + c.epoch},
                                    d.path());
    EXPECT_EQ(r.status, 0) << c.epoch;
    EXPECT_EQ(r.err, "") << c.epoch;
    EXPECT_EQ(creation_date(d.file("book.ps")), c.date) << c.epoch;
  }
}

TEST(Reproducible, ValueThatIsNotANumberOfSecondsIsIgnoredWithOneWarning) {
  for (const std::string bad : {"", "12abc", "-5", " 5", "1.5", "253402300800",
                                "99999999999999999999999999"}) {
    ScratchDir d;
    // Four headers are written (three EPS files and the index), with one warning.
    const RunResult r = run_notaset({TUNES, "+I", "+E", "tune"}, "", {"SOURCE_DATE_EPOCH=" + bad},
                                    d.path());
    EXPECT_EQ(r.status, 0) << bad;
    const std::string warning =
        "+++ SOURCE_DATE_EPOCH is not a number of seconds up to the year 9999, ignored: " + bad +
        "\n";
    EXPECT_EQ(r.err.rfind(warning, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("+++", 1), std::string::npos) << r.err;
    // The clock dates the files instead.
    for (const char* name : {"tune001.eps", "Ind.ps"}) {
      const std::string date = creation_date(d.file(name));
      EXPECT_EQ(date.size(), 17u) << bad << " " << name;
      EXPECT_EQ(date.find("1970"), std::string::npos) << bad << " " << name;
    }
  }
}
