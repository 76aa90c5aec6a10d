// tests/e2e/sound_run.h
/// The checks of the end-to-end tests that throw hostile and fuzzed input at the program: the
/// run ended on its own, and every file it wrote is one Ghostscript or sox reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/harness.h"

/// Input text tries to run this procedure, which Ghostscript defines before reading each file.
inline const std::string MARKER = "nsMark";

/// The run ended on its own, without a sanitizer report or an internal error.
inline void expect_sound_run(const RunResult& r, const std::string& what) {
  EXPECT_LT(r.status, 2) << what << "\n" << r.err.substr(0, 3000);
  for (const char* bad : {"runtime error", "Sanitizer", "This cannot happen!"})
    EXPECT_EQ(r.err.find(bad), std::string::npos) << what << "\n" << r.err.substr(0, 3000);
}

/// Every PostScript and EPS file in dir is read by Ghostscript without an error and without
/// running the marker, and an audio file, smaller than max_audio bytes, is read by sox. Returns
/// the text of the PostScript files.
inline std::string expect_sound_files(const std::string& dir, const std::string& what,
                                      std::uintmax_t max_audio = UINTMAX_MAX) {
  std::string all;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string ext = e.path().extension().string(), path = e.path().string();
    if (ext == ".ps" || ext == ".eps") {
      const RunResult gs = run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage",
                                        "-c", "/" + MARKER + " {(MARKER RAN) print flush} def", "-f", path});
      const std::string log = gs.out + gs.err;
      EXPECT_EQ(gs.status, 0) << what << ": " << path << "\n" << log.substr(0, 2000);
      EXPECT_EQ(log.find("Error"), std::string::npos) << what << ": " << path << "\n" << log.substr(0, 2000);
      EXPECT_EQ(log.find("MARKER RAN"), std::string::npos) << what << ": " << path;
      all += read_file(path);
    } else if (ext == ".au") {
      EXPECT_LT(e.file_size(), max_audio) << what;
      const SoxInfo s = sox_info(path);
      EXPECT_TRUE(s.ok) << what << ": " << s.log;
    }
  }
  return all;
}
