// tests/output/output_fixture.h
// A clean output state for every test: the standard format with round page dimensions, an empty
// page buffer, no page open and nothing written yet.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/harness.h"
#include "format/format.h"
#include "main/options.h"
#include "main/run_state.h"
#include "output/buffer.h"
#include "output/files.h"
#include "support/diag.h"

/// What the page buffer holds now.
inline std::string buffer_text() { return std::string(buf.data(), static_cast<size_t>(nbuf)); }

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_standard_format(cfmt);
    // round numbers, so that the expected PostScript can be written out literally
    cfmt.pageheight = 800;
    cfmt.topmargin = 30;
    cfmt.botmargin = 30;
    cfmt.leftmargin = 40;
    cfmt.staffwidth = 500;
    nfontnames = 0;
    make_font_list(cfmt);
    clear_buffer();
    use_buffer = 0;
    writenum = 0;
    in_page = 0;
    epsf = 0;
    pagenumbers = 0;
    interactive = 0;
    page_init.clear();
    infostr = "tunes.abc";
    pagenum = tunenum = 0;
    file_open = file_initialized = 0;
    fout = nullptr;
    findex = nullptr;
    vb = 1;
    verbose = 0;
    init_pdims();
  }
  void TearDown() override {
    if (file_open) close_output_file();
    if (findex != nullptr) close_index_file();
  }

  /// Opens the multi-page output on a file of the scratch folder.
  std::string open_scratch_output(const std::string& name = "out.ps") {
    const std::string path = dir.file(name);
    open_output_file(path, "tunes.abc");
    return path;
  }

  ScratchDir dir;
};

/// The text with its "%%CreationDate:" line blanked, so that headers compare byte for byte.
inline std::string without_date(const std::string& ps) {
  const std::string key = "%%CreationDate: ";
  const size_t at = ps.find(key);
  if (at == std::string::npos) return ps;
  const size_t end = ps.find('\n', at);
  return ps.substr(0, at) + key + "DATE" + (end == std::string::npos ? "" : ps.substr(end));
}

/// The creation date as written: month, day, hours:minutes and year, as in "Jun 30 21:49 1993".
inline bool is_creation_date(const std::string& d) {
  if (d.size() != 17) return false;
  const std::string shape = "Aaa ## ##:## ####";
  for (size_t i = 0; i < d.size(); i++) {
    const char c = d[i], s = shape[i];
    const bool ok = s == 'A' ? (c >= 'A' && c <= 'Z')
                    : s == 'a' ? (c >= 'a' && c <= 'z')
                    : s == '#' ? ((c >= '0' && c <= '9') || (i == 4 && c == ' '))
                               : c == s;
    if (!ok) return false;
  }
  return true;
}

/// Ghostscript runs the file to its end without an error.
inline void expect_gs_ok(const std::string& path) {
  const GsResult g = gs_check(path);
  EXPECT_TRUE(g.ok) << path << "\n" << g.log;
}
