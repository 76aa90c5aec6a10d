// src/parse/transpose.h
/// Transposition (-t): the number of halftones asked for, the transposed signature and letter
/// shift of a key, and the rewriting of chord symbols with them.
#pragma once

#include <string>
#include <string_view>

struct KEYSTR;

extern int halftones;  ///< transposition of the current tune in halftones

/// Half tones of an accidental code from the natural letter: A_DFT -2 ... A_DSH 2; 0 for a
/// natural or none.
int acc_value(int code);
/// Halftones asked for by a transposition text ("^2", "_D", "F#", "-t" value) relative to the
/// tonic of key. An empty text gives 0.
int get_halftones(const KEYSTR& key, std::string_view tspec);
/// For signature count sf_old shifted by nht halftones: the new count and the shift of note
/// letters in diatonic steps.
void shift_key(int sf_old, int nht, int* sfnew, int* addt);
/// Prepares key for a shift of nht halftones: sf, add_transp and add_acc, and the accidentals
/// of its signature (the standard signature of the new count, or the written ones moved).
void set_transtab(int nht, KEYSTR* key);
/// Chord-symbol text transposed with the corrections of key ("Am/G" -> "Bm/A" for 2 halftones);
/// text with "capo" or "fine" (either case of the first letter) comes back unchanged.
std::string transpose_chord(std::string_view text, const KEYSTR* key);
/// Moves a written note (letter 0 A ... 6 G) by the transposition prepared in the current
/// voice's key, when halftones is not 0: the pitch by the key's letter shift, an explicit
/// accidental corrected so that the note sounds the chosen half tones away, spelled in the new
/// key. A note without accidental keeps none: the transposed signature carries the change.
void transpose_note(int letter, int* pitch, int* acc);
/// Rewrites the pending chord symbol ach with the corrections of key, when halftones is not 0.
void ach_transpose(KEYSTR* key);
