// src/layout/lines.h
/// Where staff lines end, and the bars at a line end: repeats split over the line end, endings
/// and bar labels carried to the start of the next line.
#pragma once

/// Tentative end (exclusive) of the staff line starting at position ip1: after the first
/// position that ended an input line, or after cfmt.barsperstaff bars; the end marker when the
/// music ends first.
int select_piece(int ip1);
/// Room for the pieces of ties and slurs at the line's ends. A piece arriving at the line's first
/// note (at position ip1) from the line before starts ARRIVAL_GAP after the opening signatures
/// and runs PIECE_LENGTH at least: that position gets the room for it, before the line is
/// filled.
void room_for_arriving_pieces(int ip1);
/// ... and a piece leaving the last note of the line [ip1, ip2) for the bar that ends it runs
/// PIECE_LENGTH at least: that bar stands far enough from the note, as far as the line width w
/// lets the line still shrink to fit.
void room_for_leaving_pieces(int ip1, int ip2, float w);
/// Moves a left repeat that directly follows a right repeat within the line 7 points left.
void check_bars1(int ip1, int ip2);
/// Sets every drawn voice's carry-over fields from its bar at the end of the line [ip1, ip2):
/// a left repeat or the left half of a double repeat, an ending, and a bar number or label
/// move to the start of the next line. On the last line of a block only a left repeat goes on,
/// to the voice's first line of its next block (through open_block_repeats).
void check_bars2(int ip1, int ip2);
/// At the start of a block, before its symbols are measured: a voice whose previous block
/// ended on a left repeat (or a double repeat) opens with that left repeat; a plain bar that
/// opens the voice's music becomes it, any other opening bar stands as written.
void open_block_repeats();
/// The tune is done: no left repeat waits for a next block.
void clear_block_repeats();
