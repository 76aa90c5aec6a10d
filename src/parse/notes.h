// src/parse/notes.h
/// Notes, rests and chords: one note item with its prefixes into a NOTE or REST symbol, the
/// pitch and length of one note, head, dots and flags of a length, and broken rhythm.
#pragma once

struct SYMBOL;

/// Reads a note, chord or rest at p (with grace notes, annotation, chord symbol, decorations)
/// into a new symbol of the current voice; a whole-bar rest of n bars ("Z4") makes n rests with
/// bars between them. Returns NOTE, REST, or 0 when none starts here.
int parse_note();
/// Reads one pitch with accidental, octave marks and length. 1 on success, 0 after a report.
int parse_basic_note(int* pitch, int* length, int* accidental);
/// Bars of rest that one whole-bar rest ("Z100") makes at most.
constexpr int MOST_REST_BARS = 100;
/// Reads a length ("2", "3/2", "/", "//") from the current voice's default length.
int parse_length();
/// What note_shape could not find for a length.
constexpr int NO_HEAD = 1;  ///< the length is below 3: no head (a whole note's is given)
constexpr int NO_DOTS = 2;  ///< no number of dots makes up the length (0 dots are given)

/// Head (HEAD_FILLED, HEAD_OPEN, HEAD_WHOLE), dots and flags of a note of length len. Returns 0,
/// or NO_HEAD and NO_DOTS as far as no glyph shows the length.
int note_shape(int len, int& head, int& dots, int& flags);
/// Sets len (when 0), fullmes, head, dots and flags of s from its length; q is the place for
/// reports.
void identify_note(SYMBOL* s, const char* q);
/// Broken rhythm: lengthens (sign +1, ">") or shortens (sign -1, "<") symbol i of the current
/// voice for a run of num signs and leaves the opposite change in carryover.
void double_note(int i, int num, int sign, const char* q);
