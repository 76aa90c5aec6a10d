// Inputs that fuzzing found faults with, kept once the faults were mended (tests/e2e/fixtures/
// fuzz/): each is run the way the fuzzing target that found it runs the program (fuzz/targets.sh),
// and must end without a crash, a sanitizer report or an internal error, with every file it
// wrote read by Ghostscript or sox (sound_run.h). A tune file (.abc) is typeset into a document, into EPS files
// and with the index and audio; a format file (.fmt) is read as a style over fuzz/tunes.abc; a
// command file (.cmd) is given to interactive mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/harness.h"
#include "sound_run.h"

namespace fs = std::filesystem;

namespace {

// Audio of a few notes takes a few hundred kilobytes; a found input that asked for hours of it
// once took a gigabyte.
constexpr std::uintmax_t MAX_AUDIO_BYTES = 20'000'000;

struct Mode {
  std::string input_file;         ///< where the input goes in the run folder; "" for stdin
  std::vector<std::string> args;  ///< as the fuzzing target gives them
};

std::vector<Mode> modes_for(const std::string& ext) {
  const std::string tunes = source_path("fuzz/tunes.abc");
  if (ext == ".fmt") return {{"style.fmt", {"+F", "style.fmt", tunes, "+I", "+a", "+n", "+o", "out.ps"}}};
  if (ext == ".cmd") return {{"", {"+i", "+I", "+a", tunes, "+o", "out.ps"}}};
  return {{"in.abc", {"in.abc", "+o", "out.ps"}},
          {"in.abc", {"in.abc", "+E", "=", "+p"}},
          {"in.abc", {"in.abc", "+I", "+a", "+n", "+x", "+N", "+P", "+o", "out.ps"}}};
}

}  // namespace

TEST(FuzzInputs, EveryFoundInputRunsClean) {
  std::vector<fs::path> inputs;
  for (const auto& e : fs::directory_iterator(source_path("tests/e2e/fixtures/fuzz"))) inputs.push_back(e.path());
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty());
  for (const fs::path& in : inputs) {
    const std::string text = read_file(in.string());
    for (const Mode& m : modes_for(in.extension().string())) {
      ScratchDir d;
      if (!m.input_file.empty()) write_file(d.file(m.input_file), text);
      const RunResult r = run_notaset(m.args, m.input_file.empty() ? text : "", {}, d.path());
      const std::string what = in.filename().string() + " " + m.args[1];
      expect_sound_run(r, what);
      expect_sound_files(d.path(), what, MAX_AUDIO_BYTES);
    }
  }
}
