// src/draw/slurs.h
/// Slurs, ties and tuplet brackets of one staff line, including the pieces that run into and
/// out of the line.
#pragma once

#include <span>

/// Writes the tuplet brackets of the line.
void drawNPletBkts();
/// Writes the ties and chord slurs between consecutive notes, and their pieces at the line ends
/// and at a repeat or thick bar between two notes.
void drawAllSlurs();
/// Writes the slurs from their start to their end, nested slurs further out, and the ties
/// written after single notes and chords ("-"), close to the heads as the ties between chords.
/// A slur or tie that leaves the line keeps its direction on the voice's next line.
void drawAllPhrasings();
/// Forgets the directions of the slurs and ties that left the last staff line of each voice
/// (at the end of a tune).
void clear_slur_carry();

/// The first symbol after i where a slur or tie is cut: a second ending, a repeat or a thick
/// bar; the line's last symbol when there is none.
int next_scut(int i);
/// The nearest symbol at or before i where a slur or tie is cut: a second ending, a repeat start
/// or a thick bar; the symbol before the line's first note or rest when there is none.
int prev_scut(int i);
/// The one of a and b that lies further in direction s (the larger when s > 0).
float extreme(float s, float a, float b);
/// Direction of a slur over sym[k1..k2]: +1 arching above the notes, -1 below.
float slur_direction(int k1, int k2);
/// Writes one slur from (x1, y1) to (x2, y2) in direction s, bulging by height and moved by
/// shift as a whole. Returns the height its outer edge reaches furthest in direction s. The
/// ink it leaves is recorded for the staff: the chord symbols and annotations written after
/// the slurs go over it where it runs under them.
float outSlur(float x1, float y1, float x2, float y2, float s, float height, float shift);
/// Ties and chord slurs between notes k1 and k2 (job 0), those leaving the line's last note
/// k1 (job 2), or those arriving at its first note k1 (job 1).
void drawSlurs(int k1, int k2, int job);
/// Draws the ties and chord slurs that join the chord notes mhead1[i] of k1 and mhead2[i] of
/// k2; nh1 and nh2 are the numbers of notes of k1 and k2.
void drawChSlurs(int k1, int k2, int nh1, int nh2, int nslur, std::span<const int> mhead1,
                 std::span<const int> mhead2, int job);
/// One slur from symbol k1 to k2 at nesting level level (nothing when k1 = k2).
void drawPhrasing(int k1, int k2, int level);
/// Computes and writes one slur from k1 to k2 over nn notes and rests.
void drawSlur(int k1, int k2, int nn, int level);
/// One tuplet bracket with the number p over the symbols j1 to j2.
void draw_bracket(int p, int j1, int j2);
