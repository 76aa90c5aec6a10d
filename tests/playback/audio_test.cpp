// The audio file and its sample buffer: header, mu-law bytes, gain control, exact lengths,
// tones that outlast the buffer window, and the closing report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/harness.h"
#include "listen.h"
#include "playback/audio.h"
#include "playback/timbres.h"
#include "playback/tones.h"

namespace {

// Opens dir/Abc.au, lets body add to the buffer, closes the file; returns the closing report.
template <class Body>
std::string write_audio(const ScratchDir& dir, Body body) {
  testing::internal::CaptureStderr();
  open_audio_file(dir.file("Abc.au"));
  body();
  close_audio_file();
  return testing::internal::GetCapturedStderr();
}

}  // namespace

TEST(AudioFile, HeaderBytes) {
  ScratchDir dir;
  write_audio(dir, [] {});
  const std::string bytes = read_file(dir.file("Abc.au")).substr(0, 24);
  const unsigned char expected[24] = {0x2E, 0x73, 0x6E, 0x64, 0, 0, 0, 0x18, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0,    0,    0,    1,    0, 0, 0x1F, 0x40, 0, 0, 0, 1};
  EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(expected), 24));
  const SoxInfo info = sox_info(dir.file("Abc.au"));
  EXPECT_TRUE(info.ok) << info.log;
  EXPECT_EQ(info.rate, 8000);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.encoding, "8-bit u-law");
}

TEST(AudioFile, CannotBeOpened) {
  EXPECT_EXIT(open_audio_file("/nonexistent-folder/Abc.au"), testing::ExitedWithCode(1),
              "\\+\\+\\+ Cannot open audio output file: /nonexistent-folder/Abc.au\n");
}

TEST(AudioFile, MuLaw) {
  struct Case { int sample; int byte; };
  const Case cases[] = {{0, 0xFF},    {32767, 0x80}, {32635, 0x80}, {-32767, 0x02},
                        {-1, 0x7F},   {1000, 0xCE},  {-1000, 0x4E}, {100, 0xF2},
                        {40000, 0x80}, {-40000, 0x02}};
  for (const Case& c : cases) EXPECT_EQ(st_linear_to_ulaw(c.sample), c.byte) << c.sample;
}

// Closing adds half a second; the file holds 8000 samples a second from half a second before
// the music on, whatever the number of steps the writing took; the report rounds the time once.
TEST(AudioFile, LengthAndClosingReport) {
  struct Case { double music; long long samples; const char* report; };
  const Case cases[] = {
      {0, 8000, "Audio written on %s (0:01 minutes, 0 titles, 8024 bytes)\n"},
      {2, 24000, "Audio written on %s (0:03 minutes, 0 titles, 24024 bytes)\n"},
      {73.5, 596000, "Audio written on %s (1:14 minutes, 0 titles, 596024 bytes)\n"},
      {59.4, 483200, "Audio written on %s (1:00 minutes, 0 titles, 483224 bytes)\n"},
      // a long rest is written in steps of the buffer window, up to its end
      {100.1, 808800, "Audio written on %s (1:41 minutes, 0 titles, 808824 bytes)\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string err = write_audio(dir, [&c] { tsave = c.music; });
    char report[200];
    std::snprintf(report, sizeof report, c.report, dir.file("Abc.au").c_str());
    EXPECT_EQ(err, report) << c.music;
    EXPECT_EQ(sox_info(dir.file("Abc.au")).samples, c.samples) << c.music;
  }
}

TEST(AudioFile, OneTitleAndFileSizeReadOnce) {
  ScratchDir dir;
  const std::string err = write_audio(dir, [] {
    tsave = 1;
    au_titles = 1;
  });
  EXPECT_NE(err.find("(0:02 minutes, 1 title, 16024 bytes)\n"), std::string::npos) << err;
}

TEST(SampleBuffer, GainControl) {
  au_init_sbuf(sb);
  // a quiet buffer is raised at most to 0.7 / 0.25: silence is not amplified without bound
  std::fill(sb.data.begin(), sb.data.end(), 0.01f);
  au_agc_sbuf(8000, sb);
  EXPECT_NEAR(sb.data[100], 0.028, 1e-6);
  EXPECT_NEAR(sb.data[7999], 0.028, 1e-6);
  EXPECT_DOUBLE_EQ(sb.top, 0.25);
  // a loud one is brought down to at most 0.9
  au_init_sbuf(sb);
  std::fill(sb.data.begin(), sb.data.begin() + 4000, 2.0f);
  au_agc_sbuf(4000, sb);
  EXPECT_NEAR(sb.data[0], 0.7, 1e-6);
  EXPECT_LE(sb.data[3999], 0.9f);
  au_init_sbuf(sb);
}

// A tone far longer than the buffer window sounds to its end, and what it adds is written out
// as the window moves on.
TEST(SampleBuffer, ToneLongerThanTheWindow) {
  ScratchDir dir;
  const std::string err = write_audio(dir, [] {
    const AU_QUALITY organ = au_set_quality(5);
    au_add_tsample(0, 20, 20.3, 440, organ, 1, sb);
    EXPECT_EQ(au_tones_in_progress(), 1);
    tsave = 21;
  });
  EXPECT_EQ(err.find("+++sample"), std::string::npos) << err;
  EXPECT_EQ(au_tones_in_progress(), 0);
  // the organ's tone dies away slowly, and still sounds at its end
  const std::vector<double> s = sox_samples(dir.file("Abc.au"));
  for (double at : {1.0, 8.0, 15.0, 19.0}) {
    EXPECT_GT(listen::rms(s, at, 0.5), 0.001) << at;
    EXPECT_NEAR(listen::frequency(s, at, 0.5), 440, 440 * 0.01) << at;
  }
  EXPECT_EQ(listen::rms(s, 20.35, 0.5), 0);
}

// A tone cannot start in what has been written out already: it is reported and starts where
// the buffer starts.
TEST(SampleBuffer, ToneBeforeTheWindow) {
  ScratchDir dir;
  const std::string err = write_audio(dir, [] {
    au_write_sbuf(2, sb);
    au_add_sample(1, 3, 3.3, 440, au_set_quality(1), 1, sb);
    tsave = 4;
  });
  EXPECT_EQ(err.substr(0, err.find('\n') + 1),
            "+++sample outside buffer: t=1.000 3.000 3.300  i=-8000 8000 10400\n");
}

TEST(Waveforms, EachGeneratorSoundsAtItsFrequency) {
  struct Case { int quality; double hz; };
  const Case cases[] = {{1, 440}, {1, 261.6}, {2, 440}, {4, 261.6}, {5, 349.2}, {6, 440}};
  for (const Case& c : cases) {
    ScratchDir dir;
    write_audio(dir, [&c] {
      au_add_tsample(0, 0, 0, 440, au_set_quality(1), 1, sb);  // nothing: no samples
      const AU_QUALITY q = au_set_quality(c.quality);
      if (q.type == AU_SINE) au_add_sample(0, 1, 1.3, c.hz, q, 1, sb);
      if (q.type == AU_TRIANGLE) au_add_tsample(0, 1, 1.3, c.hz, q, 1, sb);
      if (q.type == AU_SAWTOOTH) au_add_ssample(0, 1, 1.3, c.hz, q, 1, sb);
      tsave = 2;
    });
    const std::vector<double> s = sox_samples(dir.file("Abc.au"));
    EXPECT_GT(listen::rms(s, 0.05, 0.3), 0.05) << c.quality;
    EXPECT_NEAR(listen::frequency(s, 0.05, 0.9), c.hz, c.hz * 0.01) << c.quality;
    EXPECT_LT(listen::rms(s, 1.35, 0.5), 0.001) << c.quality;
  }
}

// A disk that is full: the lost samples are reported, and the run goes on.
TEST(AudioFile, ShortWriteIsReported) {
  testing::internal::CaptureStderr();
  open_audio_file("/dev/full");
  tsave = 1;
  close_audio_file();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("+++ Error writing audio data, nret=", 0), 0u) << err;
  EXPECT_NE(err.find("Audio written on /dev/full (0:02 minutes"), std::string::npos) << err;
}
