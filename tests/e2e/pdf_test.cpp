// PDF output: "+o name.pdf" turns the document into PDF through Ghostscript, started without a
// shell; a missing or failing Ghostscript ends the run with status 1, leaves no PDF behind and
// keeps an older file of that name; the temporary files never stay.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/harness.h"

namespace {

namespace fs = std::filesystem;

const char* const THREE = "input_three_tunes.abc";

// A scratch folder holding the three-tune fixture, and a folder for stand-in programs.
struct PdfFolder {
  ScratchDir dir;
  ScratchDir bin;
  PdfFolder() {
    write_file(dir.file(THREE), read_file(source_path(std::string("tests/e2e/fixtures/") + THREE)));
  }
  // Runs notaset in the folder, with PATH set to path when it is not empty.
  RunResult run(const std::vector<std::string>& args, const std::string& path = "",
                const std::string& in = "") const {
    std::vector<std::string> argv = {"env"};
    if (!path.empty()) argv.push_back("PATH=" + path);
    argv.push_back(NOTASET_BIN);
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, in, {}, dir.path());
  }
  // A stand-in for gs: a shell script with the given body.
  void fake_gs(const std::string& body) const {
    write_file(bin.file("gs"), "#!/bin/sh\n" + body + "\n");
    fs::permissions(bin.file("gs"), fs::perms::owner_all);
  }
  // The names of the files in the folder.
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename());
    return names;
  }
};

}  // namespace

TEST(Pdf, ThreeTunesOnePerPage) {
  PdfFolder f;
  const RunResult r = f.run({THREE, "+1", "+o", "book.pdf", "-v", "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.find("Output written to book.pdf (3 pages, 3 titles)\n") != std::string::npos)
      << r.err;
  EXPECT_EQ(pdf_pages(f.dir.file("book.pdf")), 3);
  // Each page holds the title of its tune (pdftotext ends every page with a form feed).
  const std::string text = pdf_text(f.dir.file("book.pdf"));
  const std::vector<std::string> titles = {"Tune one", "Tune two", "Tune three"};
  size_t page_start = 0;
  for (const std::string& title : titles) {
    const size_t page_end = text.find('\f', page_start);
    ASSERT_NE(page_end, std::string::npos) << text;
    EXPECT_NE(text.substr(page_start, page_end - page_start).find(title), std::string::npos)
        << title << " in:\n" << text;
    page_start = page_end + 1;
  }
  EXPECT_EQ(f.files(), (std::set<std::string>{THREE, "book.pdf"}));  // no temporary file stays
  // The PDF is a file of the user's like any other, not one readable by its owner only.
  struct stat st {};
  ASSERT_EQ(stat(f.dir.file("book.pdf").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IRGRP, 0u);
}

TEST(Pdf, NamesThatGhostscriptWouldReadAsCommandsOrFormats) {
  // Ghostscript would read "|" at the start of a name as a pipe to a command, "%d" as a page
  // number and "@" at the start of an argument as a file of arguments, and refuses names holding
  // "|"; the temporary files go into the folder of the output: each must be a plain folder.
  PdfFolder f;
  const std::vector<std::string> folders = {"|touch pwned", "p%d", "@sub"};
  for (const std::string& folder : folders) {
    fs::create_directory(f.dir.file(folder));
    const std::string name = folder + "/book %d.pdf";
    const RunResult r = f.run({THREE, "+o", name});
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    EXPECT_EQ(pdf_pages(f.dir.file(name)), 1) << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(f.dir.file(folder)), {}), 1) << folder;
  }
  std::set<std::string> expected(folders.begin(), folders.end());
  expected.insert(THREE);
  EXPECT_EQ(f.files(), expected);  // no "pwned", no "p1"
}

TEST(Pdf, WithoutGhostscriptTheRunStopsAndLeavesNoPdf) {
  PdfFolder f;
  const RunResult r = f.run({THREE, "+o", "book.pdf"}, f.bin.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "\n+++ Cannot write book.pdf: PDF output needs Ghostscript (\"gs\"), which is not "
            "installed; install the ghostscript package, or write PostScript (+o name.ps)\n");
  EXPECT_EQ(f.files(), std::set<std::string>{THREE});
}

TEST(Pdf, FailingGhostscriptLeavesTheOlderPdfAsItWas) {
  // The stand-in writes half a PDF, reports an error and fails.
  PdfFolder f;
  write_file(f.dir.file("book.pdf"), "older");
  f.fake_gs("printf half\necho 'Error: /undefined in foo' >&2\nexit 3");
  const RunResult r = f.run({THREE, "+o", "book.pdf"}, f.bin.path());
  EXPECT_EQ(r.status, 1);
  // Ghostscript's own report comes first, on standard error.
  EXPECT_EQ(r.err, "Error: /undefined in foo\n\n+++ Cannot write book.pdf: Ghostscript stopped "
                   "with status 3\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_file(f.dir.file("book.pdf")), "older");
  EXPECT_EQ(f.files(), (std::set<std::string>{THREE, "book.pdf"}));
}

TEST(Pdf, InterruptedRunRemovesItsTemporaryFiles) {
  PdfFolder f;
  f.fake_gs("kill -TERM $PPID");
  const RunResult r = f.run({THREE, "+o", "book.pdf"}, f.bin.path());
  EXPECT_EQ(r.status, 128 + 15);
  EXPECT_EQ(f.files(), std::set<std::string>{THREE});
}

TEST(Pdf, EpsModeKeepsWritingEps) {
  PdfFolder f;
  const RunResult r = f.run({THREE, "+E", "book.pdf"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(f.files(), (std::set<std::string>{THREE, "book001.eps", "book002.eps",
                                              "book003.eps"}));
  for (const char* eps : {"book001.eps", "book002.eps", "book003.eps"})
    EXPECT_TRUE(gs_check(f.dir.file(eps)).ok) << eps;
}

TEST(Pdf, EachInteractiveOutputBecomesAPdf) {
  // A new output name closes the PDF before it; Ghostscript must not read the commands that
  // follow from standard input.
  PdfFolder f;
  const RunResult r =
      f.run({"+i", THREE}, "", "! 1 +o a.pdf\n! 2-3 +1 +o b.pdf\n! 3 +o c.pdf\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(pdf_pages(f.dir.file("a.pdf")), 1);
  EXPECT_EQ(pdf_pages(f.dir.file("b.pdf")), 2);  // tunes 2 and 3, one per page
  EXPECT_EQ(pdf_pages(f.dir.file("c.pdf")), 1);
  EXPECT_EQ(f.files(), (std::set<std::string>{THREE, "a.pdf", "b.pdf", "c.pdf"}));
}
