// src/draw/notes.h
/// Notes, rests and grace notes: the heads of a note or chord with their accidentals, dots and
/// ledger lines, the stem and flags, the decorations above and below, the grace notes that lead
/// into the note, and rests with their dots. Everything goes into the page buffer as calls of the
/// library's procedures; the heads and rests set the PostScript position x y that the stem,
/// flags, dots, ledger lines, accidentals and decorations written after them are drawn from.
#pragma once

struct SYMBOL;

constexpr int MAXGRDRAW = 20;  ///< grace notes drawn before one note: the last ones, nearest it
constexpr double NO_GRACES = -1000;  ///< the height drawGraceNotes gives a note without graces
/// The middle line: a chord symbol or annotation over it stands above the staff, one under it
/// below.
constexpr double STAFF_MIDDLE = 12;

/// Writes note s at x, with its grace notes, heads, stem, flags (when fl is 1), decorations and
/// ledger lines, on one output line. w is the room the note needs (its wl plus the previous
/// symbol's wr), d its distance from the previous symbol. *achy and *anny receive the heights of
/// its chord symbol and annotation (an annotation on the line of the chord symbol goes one line
/// higher). Returns the height reached by its staccato and slide marks.
double draw_note(double x, double w, double d, const SYMBOL& s, int fl, double* achy,
                 double* anny);
/// Writes head m of note s with the ledger line of a displaced head, its dots and accidental.
void drawBasicNote(double x, double w, double d, const SYMBOL& s, int m);
/// Distance from the x of note s to the centre of the first dot of its head at height y (the
/// dots of all heads of a chord line up).
double dot_offset(const SYMBOL& s, int y);
/// Height of the dots of a head at y over the head: a head on a line has them in the space
/// above.
int dot_rise(int y);
constexpr double DOT_STEP = 3.5;    ///< distance of one dot from the next
constexpr double DOT_RADIUS = 1.2;  ///< radius of a dot
/// Writes the decorations of s (last to first: marks at the head, then marks above). Returns
/// the height reached after the marks at the head; *tp receives the height after all of them.
double draw_decos(double x, const SYMBOL& s, double* tp);
/// Writes rest s at (x, yy) with its dots; an invisible rest writes nothing. *achy and *anny
/// are set to the height of chord symbols and annotations of rests, 38 (an annotation that
/// shares the rest with a chord symbol goes one line higher).
void drawRest(double x, double yy, const SYMBOL& s, double* achy, double* anny);
/// Raises the annotation height *anny of s one line of the chord-symbol font over achy, the
/// height of its chord symbol, when it would stand on that line, so that the two texts do not
/// print over each other.
void clear_of_chord_symbol(const SYMBOL& s, double achy, double* anny);
/// Writes the grace notes of s that lead into the note at x: heads, accidentals, every ledger
/// line between the staff and a grace note outside it, a slashed flag for a single one or a
/// fitted beam for a group, and the slur to the note when slurgraces is set. More than
/// MAXGRDRAW are cut to the last MAXGRDRAW with one report. Returns the height that the grace
/// notes reach with their stems, beams and accidentals (NO_GRACES when there are none).
double drawGraceNotes(double x, double w, double d, const SYMBOL& s);
