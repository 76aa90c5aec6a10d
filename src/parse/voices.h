// src/parse/voices.h
/// Voices: the V: field that names the voice receiving the following music and sets its
/// options, and the fields that may stand inside the music (meter, length, key, voice).
#pragma once

#include <string_view>

constexpr int VOICE_WORDLEN = 200;  ///< characters kept of one word or value of a voice field

/// Makes the voice named by a voice-field text current, applying its options; returns its
/// index. Also sets lastks to the voice's key and nsym0 to its fill level. Does nothing and
/// returns 0 while the tune is not typeset.
int switch_voice(std::string_view str);
/// Index of the voice whose identifier is vid (*isnew = 0), or of a new voice made from the
/// header key and meter (*isnew = 1). A full voice table stops the program.
int find_voice(std::string_view vid, int* isnew);
/// Applies a field read inside the music (type METER, DLEN, KEY or VOICE; the text is escseq)
/// to the current voice.
void handle_inside_field(int type);
