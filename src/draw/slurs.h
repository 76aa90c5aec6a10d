// src/draw/slurs.h
/// Slurs, ties and tuplet brackets of one staff line, including the pieces that run into and
/// out of the line.
#pragma once

/// Writes the tuplet brackets of the line.
void drawNPletBkts();
/// Writes the ties and chord slurs between consecutive notes, and their pieces at the line ends.
void drawAllSlurs();
/// Writes the slurs from their start to their end, nested slurs further out.
void drawAllPhrasings();
