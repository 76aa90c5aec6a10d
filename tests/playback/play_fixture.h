// tests/playback/play_fixture.h
/// A block of music for playback tests: voices parsed from music lines under a header key,
/// laid out on their common time grid, played into a fresh "Abc.au" in a scratch folder, and heard back
/// through sox note by note.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/harness.h"
#include "layout/layout_fixture.h"
#include "listen.h"
#include "parse/transpose.h"
#include "playback/audio.h"
#include "playback/play.h"

class PlayTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    cfmt.playtempo = 60;  // a quarter note lasts one second
    halftones = 0;
  }

  void TearDown() override {
    close_audio_file();
    LayoutTest::TearDown();
  }

  /// A block under the header key K:key with quarter notes as the default length: voice i
  /// reads lines[i]. The voices are set on one time grid by the layout passes.
  void block(const std::string& key, const std::vector<std::string>& lines) {
    default_key = KEYSTR{};
    parseKey(key, &default_key, 1);
    set_transtab(halftones, &default_key);
    default_meter = METERSTR{};
    default_meter.meter1 = default_meter.meter2 = 4;
    default_meter.dlen = 48;
    nvoice = 0;
    init_parse_params();
    for (size_t i = 0; i < lines.size(); i++) music(std::to_string(i + 1), lines[i]);
    align();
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
};
