// src/parse/keys.h
/// Key signatures and clefs: the key record that every voice and every symbol carries, the
/// parser of key fields ("K:G", "[K:bass]", "K:D clef=alto middle=c"), and the symbols that an
/// inline key change adds to the music.
#pragma once

#include <array>
#include <string_view>

constexpr int KEY_MAXACC = 8;   ///< accidentals one signature can hold
constexpr int KEY_MODELEN = 15; ///< characters kept of a mode name written after accidentals

/// One key: clef, pitch adjustment, tonic and the accidentals to draw.
struct kdata {
  int clef = 0;        ///< clef code (TREBLE 10, BASS 30, ...)
  int middle = 0;      ///< unused, stays 0
  int sf = 0;          ///< sharps (positive) or flats (negative) of the key
  int adj_octave = 0;  ///< octave adjustment in diatonic steps (multiples of 7)
  int adj_clef = 0;    ///< clef adjustment in diatonic steps
  int adj_pit = 0;     ///< adj_octave + adj_clef: added to every pitch read under this key
  int root = 0;        ///< tonic letter: 0 A, 1 B, 2 C, 3 D, 4 E, 5 F, 6 G
  int root_acc = 0;    ///< accidental of the tonic: A_SH, A_NT, A_FT, or 0 after initialisation
  int add_transp = 0;  ///< transposition shift in diatonic steps
  std::array<int, 7> add_acc{};  ///< per letter A..G, accidental change caused by transposition
  int accs = 0;                  ///< accidentals in the signature (at most KEY_MAXACC)
  std::array<int, KEY_MAXACC> atyp{};  ///< accidental code of each
  std::array<int, KEY_MAXACC> aval{};  ///< its note letter as a character ('f', 'c', 'B', ...)
  std::array<int, KEY_MAXACC> apos{};  ///< its height in points on a treble staff (note_pos)
  std::array<char, KEY_MODELEN + 1> mode{};  ///< mode name read after explicit accidentals
};

/// A key record with the octave marks counted while it was a voice's key.
struct KEYSTR {
  kdata data;
  int shdn = 0;  ///< "," marks read in notes under this key
  int shup = 0;  ///< "'" marks read in notes under this key
  /// Naturals drawn before the accidentals, one for each accidental of the key before whose
  /// letter this key leaves plain: of a change read in the music, and of a voice's key at the
  /// opening of a staff line, set anew for every line (layout).
  int ncancel = 0;
  std::array<int, KEY_MAXACC> cancel{};  ///< their heights on a treble staff (as apos)
};

extern KEYSTR default_key;  ///< key of the tune header; every new voice starts from a copy
extern KEYSTR savekey;      ///< a voice's key as it was before an inline key field
extern int bagpipe;         ///< set by a bagpipe key ("K:HP", "K:Hp")

/// False for a key text that only names a clef ("bass", "clef=alto-8 middle=c"): such a text
/// keeps the signature (and its transposition) as it is.
bool key_sets_signature(std::string_view s);
/// Parses key text s into ks (init nonzero: reset the record first, as for the header key).
/// Sets lastks to ks. Returns 1.
int parseKey(std::string_view s, KEYSTR* ks, int init);
/// Appends the explicit accidentals written in s ("^f_B") to ks; returns the new count.
int parseKsig(KEYSTR* ks, std::string_view s, int clef);
/// Replaces the accidentals of ks by the standard signature of sf; returns its length.
int fillKsig(KEYSTR* ks, int sf);
/// Appends the standard signature of sf after the accidentals of ks; returns the new length.
int addMode(KEYSTR* ks, int sf, int clef);
/// True for a note letter, "A" to "G" or "a" to "g".
bool is_note_letter(char c);
/// Index of a note letter of either case: 0 for A ... 6 for G.
int letter_index(char c);
/// Diatonic steps from a clef's middle note to the B on the middle line of a treble staff.
int clefoffset(char note);
/// Height in points of a signature accidental on a treble staff ("E" 0 ... "g" 27; else -3).
int note_pos(char note);
/// Pitch of a note letter plus the current voice's adj_pit; 'z' gives 14; others 0.
int numeric_pitch(char c);

/// A new zero-filled key record, or nullptr when memory is exhausted. label names the caller.
KEYSTR* newKsig(const char* label);
/// Copies clef, sf, adjustments, root, accidentals and mode of src into dst (allocated when
/// nullptr; transposition data, octave counts and cancelling naturals are not copied). Returns
/// dst.
KEYSTR* copyKsig(const KEYSTR* src, KEYSTR* dst);
/// copyKsig with the arguments in assignment order.
KEYSTR* asgnKsig(KEYSTR* dst, const KEYSTR* src);
/// Adds the symbols of a key change to the current voice: a CLEF when the clef changes, then
/// a KEYSIG that owns a copy of the new key, with naturals that cancel what the old key had and
/// the new one has not; nothing when the staff would show no change (the same clef and the same
/// signature). They go before time signatures written directly before them on the same line: a
/// staff shows clef, key, then time.
void append_key_change(const KEYSTR* oldks, const KEYSTR* newks);
/// Sets the naturals of ks for a staff that showed the signature of key old before: one for
/// each sharp or flat of old, in its order and at its height, whose letter ks does not alter;
/// none when ks keeps them all (the same signature, or more of the same kind).
void set_cancels(const kdata& old, KEYSTR& ks);
/// How many signs the signature of key ks draws: its cancelling naturals, then its accidentals.
int key_sign_count(const KEYSTR& ks);
/// Accidental code of sign i of that row (A_NT for a cancelling natural).
int key_sign_type(const KEYSTR& ks, int i);
/// Height of sign i of that row on a treble staff.
int key_sign_pos(const KEYSTR& ks, int i);
/// One-line description of a key record for diagnostics; the next call overwrites it.
const char* dmpKsig(const KEYSTR* ks);
/// Compares at most n characters regardless of case: 0 when they agree, positive when s1 is
/// smaller or ends first, negative when s2 is smaller or ends first.
int nocasecmpn(std::string_view s1, std::string_view s2, int n);
