// src/layout/widths.h
/// The room every symbol needs left and right of its anchor (wl, wr): heads, accidentals,
/// grace notes, flags, dots, chord symbols, annotations, lyrics, bars with their labels, clefs,
/// key and time signatures.
#pragma once

#include <vector>

struct FONTSPEC;
struct KEYSTR;
struct SYMBOL;

/// From one accidental of a key signature to the next: one staff space, whatever their
/// heights, so that the signs stand evenly and the widest of them keeps clear of its neighbour.
constexpr float KEY_SIG_STEP = 6;
/// A key signature of more accidentals than this is refused and drawn as none.
constexpr int KEY_SIG_MOST = 7;
/// A tie or slur arriving at the first note of a staff line from the line before starts this far
/// after the room of the opening signatures (the x + wr of the last of them), about a staff space
/// clear of their ink, ...
constexpr float ARRIVAL_GAP = 4.5f;
/// ... and runs at least this far, as does a piece leaving the line's last note for the bar that
/// ends the line. The layout gives those notes the room for it.
constexpr float PIECE_LENGTH = 12;

/// How far the ink of a clef, key signature or time signature reaches left and right of its x.
struct SignatureInk {
  float left = 0, right = 0;
};
/// The ink of the clef, key signature or time signature s as the drawing pass writes it (none
/// for other symbols, a hidden meter or a key signature without signs). key is the key record
/// whose cancelling naturals and accidentals a key signature draws; without one the widest
/// signs are counted, and no naturals.
SignatureInk signature_ink(const SYMBOL& s, const KEYSTR* key = nullptr);

/// How far a chord symbol or annotation of the given printed width (points) starts left of its
/// note: 0.4 of its width, at most 4 points. Measuring and drawing both place it so.
float text_lead(float width);
/// Factor on the estimated width of a lyric syllable in the font f: the same for measuring and
/// for drawing, so that the room reserved is the room used.
float vocal_width_factor(const FONTSPEC& f);
/// Sets wl and wr of symb[ns1..ns2-1], symbols of voice ivc (bar labels are measured only for
/// the first drawn voice ivc0). A type without a width rule is reported on standard error and
/// takes no room.
void setSymWidths(int ns1, int ns2, std::vector<SYMBOL>& symb, int ivc);
