// src/parse/decorations.h
/// Marks that precede a note, chord or bar: chord symbols in double quotes, annotations between
/// exclamation marks, decoration characters, and grace notes in braces.
#pragma once

#include <array>
#include <string>

#include "parse/symbols.h"

/// Name of each decoration code (index 1 to 11: "GRACE" ... "ATT"; index 0 "").
extern const std::array<const char*, 12> annname;

/// Reads a chord symbol at p into the pending ach; 1 when one started here (also after a report).
int parse_achord();
/// Reads an annotation "!...!" at p into the pending ann; 1 when a complete one was read.
int parse_annot();
/// Reads a run of decoration characters into dtype/decos; returns how many were read.
int parse_deco();
/// Reads a grace group "{...}" at p; returns the number of grace notes (0 when none or not
/// closed). At most MAXGR are kept.
int parse_grace_sequence(std::array<int, MAXGR>& pgr, std::array<int, MAXGR>& agr);
/// Takes the pending chord symbol, emptying it; a text longer than room is cut, with a report
/// at the chord symbol when it stands on the line being read.
std::string take_pending_achord(int room);
/// Moves the pending annotation, when it has text, into symbol s, prefixed by prefix, and empties
/// the pending one. Returns 0 when no record could be allocated.
int take_pending_annot(SYMBOL* s, const char* prefix);
/// Empties the pending annotation (text, placement and offsets).
void clear_pending_annot();
