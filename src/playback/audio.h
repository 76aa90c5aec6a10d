// src/playback/audio.h
/// The audio file "Abc.au" of the run (Sun audio, 8-bit mu-law, 8000 samples per second, mono)
/// and the sample buffer that notes are synthesised into: a window of a few seconds that is
/// gain-controlled, encoded and appended to the file as playback moves on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr int AU_SPS = 8000;              ///< samples per second
constexpr int AU_NBUF = 6 * AU_SPS;       ///< samples in the buffer window: 6 seconds
constexpr double AU_TSTART = -0.5;        ///< time of the first sample of the file, seconds
constexpr int AU_AGC_BLOCK = AU_SPS / 2;  ///< samples per gain-control block

/// The sample buffer.
struct SBUF {
  int sps = AU_SPS;           ///< samples per second
  double t1 = AU_TSTART;      ///< time of the first sample in the buffer
  double t2 = 0;              ///< time just past the last sample
  double tau = 1.0 / AU_SPS;  ///< sample period
  double g0 = 1;              ///< gain in force at the start of the next gain-control block
  double top = 1;             ///< smoothed signal level of the gain control
  int new_ = 1;               ///< 1 until the first gain-control block has run
  int n = AU_NBUF;            ///< samples in the buffer
  long long first = 0;        ///< sample number (from the start of the file) of data[0]
  std::vector<float> data;    ///< samples; synthesis adds into them
};

extern SBUF sb;       ///< the buffer of the run
extern double tsave;  ///< time up to which music has been rendered, seconds
extern FILE* aufd;    ///< the audio file while it is open, else nullptr

/// Number of the sample at time t, counted from the start of the file (time AU_TSTART), in
/// whole samples: a time that lies within a millionth of a sample below a sample boundary
/// counts as on it, so that sums of note lengths give exact file sizes.
long long au_sample_at(double t);

/// Creates (or truncates) the audio file, writes its header and clears the buffer. Failures
/// stop the program.
void open_audio_file(const std::string& name);
/// True while the audio file is open: playback only writes then.
bool audio_file_open();
/// Writes the remaining music (and half a second more) and closes the file with the report
/// "Audio written on ...".
void close_audio_file();
/// Writes the 24 header bytes to fd; 0, or -1 when fewer were written.
int write_header(FILE* fd);
/// Stores v into p[0..3], most significant byte first.
void be4(unsigned char* p, std::uint32_t v);

/// Empties sb: 6 seconds from AU_TSTART, unit gain, all samples 0.
void au_init_sbuf(SBUF& sb);
/// Writes out every sample before time t (in steps of the window when t lies further ahead)
/// and moves the window on.
void au_write_sbuf(double t, SBUF& sb);
/// Gain control over the first nb samples of sb.
void au_agc_sbuf(int nb, SBUF& sb);
/// A 16-bit linear sample as one G.711 mu-law byte.
unsigned char st_linear_to_ulaw(int sample);
/// Number of titles played into the file; playback counts each tune once.
extern int au_titles;
