#include "playback/audio.h"

#include <cstdio>

#include "support/diag.h"

namespace {
FILE* aufp = nullptr;  // the audio file while it is open
}

void open_audio_file(const std::string& name) {
  aufp = std::fopen(name.c_str(), "wb");
  if (!aufp) rx("Cannot open audio output file: ", name.c_str());
  // Sun audio header: magic ".snd", header size 24, data size unknown, 8-bit mu-law,
  // 8000 samples per second, mono; every field 32-bit big-endian.
  static const unsigned char header[24] = {'.', 's', 'n', 'd', 0, 0, 0, 24, 0xff, 0xff, 0xff, 0xff,
                                           0,   0,   0,   1,   0, 0, 0x1f, 0x40, 0, 0, 0, 1};
  if (std::fwrite(header, 1, sizeof header, aufp) != sizeof header)
    rx("Error writing audio file header", "");
}

void close_audio_file() {
  if (!aufp) return;
  std::fclose(aufp);
  aufp = nullptr;
}
