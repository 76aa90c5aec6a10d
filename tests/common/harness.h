// tests/common/harness.h
/// What the tests share: running the built program, checking PostScript with Ghostscript,
/// reading audio back with sox, and scratch folders.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

/// What one run of a program gave.
struct RunResult {
  int status = -1;      ///< exit status, or 128 + signal number when killed by a signal
  std::string out;      ///< standard output
  std::string err;      ///< standard error
};

/// Runs the built notaset with args, feeding stdin_text; env entries ("NAME=value") are added to
/// the environment; the program runs in cwd when it is not empty.
RunResult run_notaset(const std::vector<std::string>& args, const std::string& stdin_text = "",
                      const std::vector<std::string>& env = {}, const std::string& cwd = "");
/// Runs any program (argv[0] found on PATH) the same way.
RunResult run_program(const std::vector<std::string>& argv, const std::string& stdin_text = "",
                      const std::vector<std::string>& env = {}, const std::string& cwd = "");

/// A fresh, empty folder under the build tree's Testing area, removed by the destructor.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  /// Path of a file inside the folder.
  std::string file(const std::string& name) const { return path_ + "/" + name; }
 private:
  std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
bool file_exists(const std::string& path);
/// Path of a file below the source tree, for example "tests/e2e/fixtures/x.abc".
std::string source_path(const std::string& rel);
/// Number of non-overlapping occurrences of what in text.
int count_of(const std::string& text, const std::string& what);
/// Names of the files in the corpus folder (for example "nmd"), sorted, with their full paths.
std::vector<std::string> corpus_files(const std::string& folder);

/// Ghostscript's verdict on a PostScript or EPS file: ok when gs ran it to the end without error.
struct GsResult {
  bool ok = false;
  std::string log;  ///< gs standard output and error
};
GsResult gs_check(const std::string& path);
/// The bounding box that Ghostscript's bbox device measures for each page ("llx lly urx ury").
std::vector<std::vector<double>> gs_bbox(const std::string& path);
/// Renders a PostScript or EPS file to PNG pages (png16m) at the given resolution.
GsResult gs_render_png(const std::string& path, const std::string& png_pattern, int dpi = 150);

/// The number of pages that pdfinfo reads in a PDF file, or -1 when it cannot read the file.
int pdf_pages(const std::string& path);
/// The text of a PDF file as pdftotext extracts it.
std::string pdf_text(const std::string& path);

/// What sox reads back from an audio file.
struct SoxInfo {
  bool ok = false;
  std::string log;       ///< the text of soxi
  int rate = 0;          ///< samples per second
  int channels = 0;
  long long samples = 0;
  std::string encoding;  ///< for example "u-law"
};
SoxInfo sox_info(const std::string& path);
/// What "sox FILE -n trim START LENGTH stat" reports on a stretch of an audio file (the whole
/// file when length is negative), by name with single blanks ("RMS amplitude", "Rough
/// frequency", "Length (seconds)"); ok when sox read it without complaint (it only remarks, as
/// on every such file, that the header holds no room for a note).
struct SoxStat {
  bool ok = false;
  std::string log;  ///< sox's standard error
  std::map<std::string, double> value;
  double operator[](const std::string& name) const;
};
SoxStat sox_stat(const std::string& path, double start = 0, double length = -1);
/// The samples of an audio file as sox decodes them, scaled to -1 .. 1; empty when sox fails.
std::vector<double> sox_samples(const std::string& path);
