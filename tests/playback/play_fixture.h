// tests/playback/play_fixture.h
/// A block of music for playback tests: voices parsed from music lines under a header key,
/// set on a common time grid, played into a fresh "Abc.au" in a scratch folder, and heard back
/// through sox note by note.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/harness.h"
#include "layout/alignment.h"
#include "listen.h"
#include "parse/parse_fixture.h"
#include "parse/transpose.h"
#include "playback/audio.h"
#include "playback/play.h"

class PlayTest : public ParseTest {
 protected:
  void SetUp() override {
    ParseTest::SetUp();
    xp.assign(maxSyms + 1, XPOS{});
    for (XPOS& x : xp) x.p.assign(maxVc, -1);
    set_standard_format(cfmt);
    cfmt.playtempo = 60;  // a quarter note lasts one second
    mline = 0;
    halftones = 0;
  }

  void TearDown() override {
    close_audio_file();
    ParseTest::TearDown();
  }

  /// A block under the header key K:key with quarter notes as the default length: voice i
  /// reads lines[i]. The voices are set on one time grid, as the layout does.
  void block(const std::string& key, const std::vector<std::string>& lines) {
    default_key = KEYSTR{};
    parseKey(key, &default_key, 1);
    set_transtab(halftones, &default_key);
    default_meter = METERSTR{};
    default_meter.meter1 = default_meter.meter2 = 4;
    default_meter.dlen = 48;
    nvoice = 0;
    init_parse_params();
    for (size_t i = 0; i < lines.size(); i++) {
      int isnew = 0;
      ivc = find_voice(std::to_string(i + 1), &isnew);
      voice[ivc].key0 = copyKsig(voice[ivc].key, voice[ivc].key0);
      testing::internal::CaptureStderr();
      parse_music_line(lines[i]);
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(err, "") << lines[i];
    }
    set_grid();
  }

  /// Plays the block into dir/Abc.au and closes the file; returns what playback and the
  /// closing wrote to standard error.
  std::string play() {
    testing::internal::CaptureStderr();
    open_audio_file(au());
    output_audio();
    close_audio_file();
    const std::string err = testing::internal::GetCapturedStderr();
    samples = sox_samples(au());
    return err;
  }

  std::string au() const { return dir.file("Abc.au"); }

  /// Seconds of music in the file: its length less the half second before the music and the
  /// half second after it.
  double music_seconds() const { return samples.size() / 8000.0 - 1; }

  /// The note heard in each of n beats of the given seconds from the start of the music:
  /// "A", "F#", ..., "z" for silence, "?" for a frequency no note is near. Each beat is
  /// measured in its middle, after the release of the note before it.
  std::vector<std::string> heard(int n, double beat = 1.0) const {
    std::vector<std::string> notes;
    for (int i = 0; i < n; i++) notes.push_back(note_at(i * beat + 0.35 * beat, 0.55 * beat));
    return notes;
  }

  /// The note heard between start and start + len seconds of music.
  std::string note_at(double start, double len) const {
    if (rms(start, len) < 0.01) return "z";
    return note_name(frequency(start, len));
  }

  double rms(double start, double len) const { return listen::rms(samples, start, len); }
  double frequency(double start, double len) const {
    return listen::frequency(samples, start, len);
  }

  /// Nearest note name of a frequency, within a quarter tone; "?" otherwise.
  static std::string note_name(double hz) {
    static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F",
                                          "F#", "G", "G#", "A", "A#", "B"};
    if (hz <= 0) return "?";
    const double semis = 12 * std::log2(hz / 261.6);
    const long n = std::lround(semis);
    if (std::fabs(semis - n) > 0.5 / 2) return "?";
    return names[((n % 12) + 12) % 12];
  }

  ScratchDir dir;
  std::vector<double> samples;  ///< the file as sox decodes it, after play()

 private:
  // The time of every symbol from the start of the block, and the position list of all voices
  // with the durations between positions.
  static void set_grid() {
    struct Pos {
      float time;
      int type;
      std::vector<int> p;
    };
    std::vector<Pos> grid;
    for (int v = 0; v < nvoice; v++) {
      voice[v].draw = voice[v].nsym > 0;
      float t = 0;
      size_t prev = 0;  // grid index after the voice's previous symbol
      for (int k = 0; k < voice[v].nsym; k++) {
        SYMBOL& s = symv[v][k];
        s.time = t;
        if (s.type == NOTE || s.type == REST) t += s.len;
        const int type = s.type == REST ? NOTE : s.type;
        size_t at = prev;
        bool match = false;
        for (size_t i = prev; i < grid.size(); i++) {
          if (grid[i].time < s.time - 0.01f) at = i + 1;
          if (std::fabs(grid[i].time - s.time) < 0.01f && grid[i].type == type) {
            at = i;
            match = true;
            break;
          }
          if (grid[i].time > s.time + 0.01f) break;
        }
        if (!match)
          grid.insert(grid.begin() + static_cast<long>(at),
                      Pos{s.time, type, std::vector<int>(maxVc, -1)});
        grid[at].p[v] = k;
        prev = at + 1;
      }
    }
    const int end = maxSyms - 1;
    int last = 0;
    for (size_t i = 0; i < grid.size(); i++) {
      XPOS& x = xp[i + 1];
      x.type = grid[i].type;
      x.time = grid[i].time;
      x.p = grid[i].p;
      x.dur = i + 1 < grid.size() ? grid[i + 1].time - grid[i].time : 0;
      xp[last].next = static_cast<int>(i + 1);
      x.prec = last;
      last = static_cast<int>(i + 1);
      for (int v = 0; v < nvoice; v++)
        if (x.p[v] >= 0) symv[v][x.p[v]].p = last;
    }
    xp[last].next = end;
    xp[end].prec = last;
    ixpfree = static_cast<int>(grid.size()) + 1;
  }
};
