#include "playback/audio.h"

#include <algorithm>
#include <cmath>

#include "playback/tones.h"
#include "support/diag.h"
#include "support/filenames.h"
#include "support/printf.h"

SBUF sb;
double tsave = 0;
FILE* aufd = nullptr;
int au_titles = 0;

namespace {

constexpr double CLOSE_TAIL = 0.5;  // seconds written after the last note, for its release
// Gain control: the level aimed at, the highest level allowed, the lowest level assumed (so
// that silence is not amplified without bound) and the weight of a new block's peak.
constexpr double AGC_TARGET = 0.7;
constexpr double AGC_CEILING = 0.9;
constexpr double AGC_FLOOR = 0.25;
constexpr double AGC_NEW_WEIGHT = 0.2;
constexpr int ULAW_CLIP = 32635;
constexpr int ULAW_BIAS = 132;

std::string au_name;  // name of the open file, for the closing report

// A buffer sample as a 16-bit linear value.
int linear(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 1.0f) return 32767;
  if (v <= -1.0f) return -32767;
  return static_cast<int>(32767 * v);
}

// Writes the first m samples (gain-controlled) to the file and moves the window on by m.
void write_block(int m, SBUF& sb) {
  au_agc_sbuf(m, sb);
  std::vector<unsigned char> bytes(static_cast<size_t>(m));
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = st_linear_to_ulaw(linear(sb.data[i]));
  if (aufd) {
    const size_t nret = std::fwrite(bytes.data(), 1, bytes.size(), aufd);
    if (nret < bytes.size())
      putfmt(stderr, "+++ Error writing audio data, nret=%d\n", static_cast<int>(nret));
  }
  std::copy(sb.data.begin() + m, sb.data.end(), sb.data.begin());
  std::fill(sb.data.end() - m, sb.data.end(), 0.0f);
  sb.first += m;
  sb.t1 = AU_TSTART + static_cast<double>(sb.first) / sb.sps;
  sb.t2 = sb.t1 + sb.n * sb.tau;
  au_resume_tones(sb);
}

}  // namespace

long long au_sample_at(double t) {
  return static_cast<long long>(std::floor((t - AU_TSTART) * AU_SPS + 1e-6));
}

void be4(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

int write_header(FILE* fd) {
  // magic ".snd", header size, data size unknown, 8-bit G.711 mu-law, rate, mono
  const std::uint32_t fields[6] = {0x2E736E64u, 24, 0xFFFFFFFFu, 1, AU_SPS, 1};
  unsigned char header[24];
  for (int i = 0; i < 6; i++) be4(header + 4 * i, fields[i]);
  return std::fwrite(header, 1, sizeof header, fd) == sizeof header ? 0 : -1;
}

void open_audio_file(const std::string& name) {
  aufd = std::fopen(name.c_str(), "wb");
  if (!aufd) rx("Cannot open audio output file: ", name.c_str());
  if (write_header(aufd) != 0) rx("Error writing audio file header", "");
  au_name = name;
  au_init_sbuf(sb);
  tsave = 0;
  au_titles = 0;
}

bool audio_file_open() { return aufd != nullptr; }

void close_audio_file() {
  if (!aufd) return;
  tsave += CLOSE_TAIL;
  au_write_sbuf(tsave, sb);
  std::fclose(aufd);
  aufd = nullptr;
  au_clear_tones();
  // the time is rounded once, so that 59.9 seconds read as 1:00
  const long long secs = std::llround(tsave);
  const long bytes = get_file_size(au_name);
  putfmt(stderr, "Audio written on %s (%lld:%02.0f minutes, %d title%s, %ld byte%s)\n",
         au_name.c_str(), secs / 60, static_cast<double>(secs % 60), au_titles,
         au_titles == 1 ? "" : "s", bytes, bytes == 1 ? "" : "s");
}

void au_init_sbuf(SBUF& sb) {
  sb = SBUF{};
  sb.data.assign(static_cast<size_t>(sb.n), 0.0f);
  sb.t2 = sb.t1 + sb.tau * sb.n;
  au_clear_tones();
}

void au_write_sbuf(double t, SBUF& sb) {
  for (long long m = au_sample_at(t) - sb.first; m > 0; m = au_sample_at(t) - sb.first)
    write_block(static_cast<int>(std::min<long long>(m, sb.n)), sb);
}

void au_agc_sbuf(int nb, SBUF& sb) {
  double level = sb.top;
  double g0 = sb.g0;
  for (int start = 0; start < nb; start += AU_AGC_BLOCK) {
    const int end = std::min(start + AU_AGC_BLOCK, nb);
    double peak = 0;
    for (int i = start; i < end; i++)
      peak = std::max(peak, std::fabs(static_cast<double>(sb.data[static_cast<size_t>(i)])));
    level = sb.new_ ? peak : AGC_NEW_WEIGHT * peak + (1 - AGC_NEW_WEIGHT) * level;
    level = std::max(level, AGC_FLOOR);
    double g1 = AGC_TARGET / level;
    if (sb.new_) {
      g0 = g1;
      sb.new_ = 0;
    }
    if (g1 * peak > AGC_CEILING) g1 = AGC_CEILING / peak;
    if (g0 * peak > AGC_CEILING) g0 = AGC_CEILING / peak;
    const double len = end - start;
    for (int i = start; i < end; i++)
      sb.data[static_cast<size_t>(i)] *= static_cast<float>(g0 + (g1 - g0) * (i - start) / len);
    g0 = g1;
  }
  sb.g0 = g0;
  sb.top = level;
}

unsigned char st_linear_to_ulaw(int sample) {
  // exponent of a biased magnitude: the position of its highest set bit above bit 7
  static const unsigned char exp_lut[256] = {
      0, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
      4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
      5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
      6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
      6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
      7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
      7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
      7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
      7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  const int sign = sample < 0 ? 0x80 : 0;
  const int mag = std::clamp(sample, -ULAW_CLIP, ULAW_CLIP) * (sign ? -1 : 1) + ULAW_BIAS;
  const int exponent = exp_lut[(mag >> 7) & 0xFF];
  const int mantissa = (mag >> (exponent + 3)) & 0x0F;
  const unsigned char byte = static_cast<unsigned char>(~(sign | (exponent << 4) | mantissa));
  return byte == 0 ? 0x02 : byte;
}
