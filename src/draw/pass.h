// src/draw/pass.h
/// The drawing pass: writes every symbol of one voice on the current staff line into the page
/// buffer, then what spans several symbols, then the lyrics under the staff.
#pragma once

#include <cstdio>

/// Draws the current voice ivc on the current staff line (sym[0..nsym-1]). bspace is the room
/// reserved below the staff; *bpos receives the lowest height used (negative below the staff).
void drawSyms(FILE* fp, float bspace, float* bpos);
/// Writes nwl lyric lines under the staff; botnote is the lowest note point, bspace as for
/// drawSyms; *botpos receives the lowest height used.
void drawVocals(FILE* fp, int nwl, float botnote, float bspace, float* botpos);
