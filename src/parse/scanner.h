// src/parse/scanner.h
/// The music line scanner: one line of ABC music into symbols of the current voice, with beam
/// groups, slurs and ties, tuplets, broken rhythm, line breaks, escape sequences and inline
/// fields.
#pragma once

#include <string_view>

/// Scans a whole music line (comments removed) into the current voice; returns TO_BE_CONTINUED.
int parse_music_line(std::string_view line);
/// Reads the next item at p: annotation, chord symbol, bar, blanks, line break, escape
/// sequence or inline field, note/chord/rest. Returns its code, or 0 when nothing matches.
int parse_sym();
/// Skips blanks and tabs; 1 when any were there.
int parse_space();
/// Skips two backslashes; 1 when they were there.
int parse_nl();
/// Reads an escape sequence or an inline field ("[K:G]") into escseq; returns INLINE_FIELD,
/// CONTINUATION, CONT_IGNORED or 0.
int parse_esc();
/// Reads a run of decimal digits (0 when none); the value is clamped so it never overflows.
int parse_uint();
/// Makes the scanner state (beam group, last note, broken rhythm, tuplet, ties) that of the
/// current voice ivc: the state of the voice read before is put aside and the current voice's
/// own state is taken up. Called whenever ivc may have changed.
void sync_voice_state();
/// The block of music read so far is about to be set (a field or text between music lines, or
/// the tune's end): a beam group still open closes at its last note, as at the end of a line.
void end_music_block();
/// Reports an unexpected character at q, unless one was reported on this input line already.
void report_once_per_line(const char* msg, const char* q);
