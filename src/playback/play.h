// src/playback/play.h
/// Playback of a laid-out block of music into the audio file: the block's position list is
/// walked in time order, every note and grace note of every drawn voice becomes a tone, repeats
/// and first and second endings are followed, and tied notes sound as one tone.
#pragma once

#include <array>
#include <vector>

#include "parse/keys.h"
#include "playback/audio.h"
#include "playback/timbres.h"

constexpr int AU_MAXV = 50;         ///< voices that playback can follow
constexpr int AU_NOPOS = -10;       ///< a repeat mark that is not set
constexpr int AU_MAXJUMPS = 20;     ///< jumps back beyond this end the playback of a block
constexpr double AU_RELEASE = 0.3;  ///< seconds a tone dies away after its note ends
constexpr int AU_SILENT = 9999;     ///< semitones of a tone that is not played

/// Accidentals met in the current bar, one accidental code per letter C to B (0 for none).
using AU_ATAB = std::array<int, 7>;

/// Repeat state of one playback pass.
struct AU_FLOWCTRL {
  int repeat = 0;       ///< 1 while a repeated section is played the second time
  int lrep = 0;         ///< position to jump back to at the next right repeat (0: the start)
  int rrep = AU_NOPOS;  ///< the right-repeat bar that was last jumped from
  int nrep = 0;         ///< jumps made
};

/// Renders the current block as sound, continuing from tsave, when the audio file is open:
/// one timbre per voice from the format's auquality, at the format's playtempo.
void output_audio();
/// Plays the current block at tempo quarter notes per minute, voice v with timbre q[v].
void au_play_notes(double tempo, const std::vector<AU_QUALITY>& q);
/// Plays symbol k of voice v: its grace notes evenly in the tgr seconds before t0, then every
/// note of the chord from t0 to tn, each dying away for tadd seconds more.
void au_play_note(int v, int k, double t0, double tn, double tadd, double tgr, const AU_ATAB& atab,
                  const KEYSTR& key, const AU_QUALITY& q, double amp, SBUF& sb);
/// One tone of hs semitones from middle C (AU_SILENT: none), sounding from t0 to tn and dying
/// away until tx.
void au_write_note(double t0, double tn, double tx, int hs, const AU_QUALITY& q, double amp,
                   SBUF& sb);
/// Sounding semitones from middle C of a note stored at pitch pit with accidental acc (as it is
/// drawn, transposed or not), under the bar's accidentals atab and the key's clef and
/// signature; a written accidental is recorded in atab.
int hs_shift(int pit, int acc, AU_ATAB& atab, const KEYSTR& key);
/// The last note of the tie chain that starts at symbol k of voice v (at position pos), or k.
int find_ties(int pos, int v, int k, const AU_ATAB& atab, const KEYSTR& key, const AU_FLOWCTRL& fc);
/// The position to continue after (its successor is played next), applying the repeat marks
/// of bar k of voice v at position pos, or the end of the block when pos is the end marker.
int au_flow_control(int pos, int v, int k, AU_FLOWCTRL& fc);

void au_clear_atab(AU_ATAB& atab);
void au_copy_atab(const AU_ATAB& src, AU_ATAB& dst);
/// Records a nonzero accidental acc for the letter of pitch pit.
void au_set_atab(int pit, int acc, AU_ATAB& atab);
/// Records the accidentals of the grace notes and then of the notes of symbol k of voice v.
void au_set_atabs(int v, int k, AU_ATAB& atab);
