// src/layout/staves.h
/// What joins the staves of a system: the system's left line, bar lines through joined staves,
/// braces, brackets and the voice labels left of the staves.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

/// 1 when voice jv is the topmost drawn voice of every group of joined staves (staves=) that
/// holds it.
int is_topvc(int jv);
/// Writes the system's decorations while the graphics state is that of the system's last staff:
/// staff v lies at height hsys - htab[v]. The line holds positions [ip1, ip2); its music starts
/// at wid0.
void mstave_deco(FILE* fp, int ip1, int ip2, float wid0, float hsys, const std::vector<float>& htab);
/// Writes the bar lines that run through a group of staves from height h1 up over dh points: at
/// every bar position where all drawn voices have a bar of the same kind.
void drawSysBars(FILE* fp, int ip1, int ip2, float wid0, float h1, float dh);
/// How far left of the staves the voice labels of the next system reach (the full names on an
/// indented line, else the short names when several voices are drawn): the room its staves must
/// be moved right by to keep the labels inside the margins. 0 without labels.
float label_room();
/// Keeps the labels of the next system within room left of its staves: a label line that would
/// reach further is broken into lines at its blanks (a word longer than a line is cut). Returns
/// the room the labels then take, label_room().
float fit_labels(float room);
/// Measures (job 0) or draws (job 1) a voice label at height h, centred at xc but with its right
/// edge no further right than dx0; a backslash starts a new line, and so does a blank where a
/// line is wider than fit_labels allows. Returns the widest line's width.
float voice_label(FILE* fp, const std::string& label, float h, float xc, float dx0, int job);
