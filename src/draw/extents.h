// src/draw/extents.h
/// How far the drawing of one staff reaches. While the drawing pass writes a staff, every writer
/// records the room its ink takes, column by column along the staff: the lowest and the highest
/// height reached over each stretch of x. The staff system keeps staves apart by it, the ending
/// brackets stand clear of the music under them by it, and an EPS file's box holds what it
/// measures. Heights and x are the staff's own (the bottom line at 0, the top line at 24).
#pragma once

#include <vector>

constexpr float REACH_COLUMN = 2;     ///< width of one column, in points of the staff
constexpr float HEAD_REACH = 5;       ///< a note head reaches this far above and below its centre
constexpr float TEXT_ASCENT = 0.72f;  ///< capitals and ascenders of a text, times its size
constexpr float TEXT_DESCENT = 0.22f; ///< descenders of a text, times its size

/// What one staff's drawing reaches.
struct STAFF_REACH {
  std::vector<float> lo, hi;  ///< per column from x = 0: lowest and highest height (hi < lo: none)
  std::vector<float> text;    ///< per column: the top of the texts over the top line (or less)
  float lowest = 0, highest = 0;  ///< over the whole staff, the bottom line (0) counted in
  float left = 0, right = 0;      ///< leftmost and rightmost x; both 0 while nothing is recorded
  bool empty = true;              ///< nothing recorded yet
};

/// The staff being drawn.
extern STAFF_REACH staff_reach;

/// Starts the record of a new staff.
void clear_reach();
/// Ink in the box from x0 to x1 and from y0 to y1 (either order).
void reach_box(double x0, double x1, double y0, double y1);
/// Ink along the straight line from (x0, y0) to (x1, y1), taking dy0 below and dy1 above it.
void reach_line(double x0, double y0, double x1, double y1, double dy0, double dy1);
/// Ink along the Bezier curve from (x0, y0) with the control points (x1, y1) and (x2, y2) to
/// (x3, y3), taking thick on either side of it.
void reach_curve(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                 double y3, double thick);
/// Ink that widens the staff but takes no height of its own (labels, braces, brackets).
void reach_x(double x0, double x1);
/// Ink of a text in the box from x0 to x1 and from y0 to y1. Where it rises over the top line
/// (a chord symbol, an annotation, a bar number, an ending) it is also recorded as text, which
/// the staff above keeps further from.
void reach_text_box(double x0, double x1, double y0, double y1);
/// A text of the given width and font size written from (x, y) on its baseline.
void reach_text(double x, double y, double width, double size);
/// A tuplet number (the library's bnum, digits of 12 points) centred at x on the baseline y.
void reach_number(double x, double y);
/// The highest height recorded over x0 to x1; -1000 when nothing stands there.
float reach_top(double x0, double x1);
/// The lowest height recorded over x0 to x1; 1000 when nothing stands there.
float reach_bottom(double x0, double x1);
/// How much further apart two staves must stand so that the ink of `lower` keeps `clear`
/// from the ink of `upper`, and its texts over its top line keep `text_clear`, when the bottom
/// line of upper is gap above the top line of lower and the x of lower lies shift to the right
/// of the same x of upper. Sideways both look `clear` to either side. 0 when they clear.
float reach_overlap(const STAFF_REACH& upper, const STAFF_REACH& lower, float gap, float shift,
                    float clear, float text_clear);
