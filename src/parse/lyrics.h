// src/parse/lyrics.h
/// Lyrics: a "w:" line under a music line gives one syllable to each note of it; the syllable
/// texts live in a word pool that holds the lyrics of one block of music.
#pragma once

#include <array>
#include <string_view>

constexpr int NWPOOL = 4000;   ///< characters of syllable text held per block of music

extern int nwline;                      ///< lyrics line number after the current music line
extern std::array<char, NWPOOL> wpool;  ///< syllable texts, each ended by a zero
extern int nwpool;                      ///< characters of wpool in use

/// Attaches the syllables of a lyrics line to the notes of the last music line. Returns 0 when
/// the line does not start with "w:", else 1. Too few notes or bar lines and a sixteenth lyrics
/// line are reported where they occur; the rest of that line is dropped.
int parse_vocals(std::string_view line);
/// Copies a non-empty syllable into the word pool and returns the copy; nullptr for "". A pool
/// with no room for it stops the program.
const char* add_wd(std::string_view str);
