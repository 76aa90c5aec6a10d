// src/input/tunes.h
/// The main loop over one input file: each tune from its X: line through its header and body to
/// its end, deciding what is typeset and writing each finished tune out.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

extern int within_block;  ///< inside a tune: from its X: line until it ends
extern int within_tune;   ///< inside a tune body: from its K: line until it ends
extern int do_this_tune;  ///< the current tune is selected and typeset

/// Processes one input file, typesetting its selected tunes into fout (or EPS files).
void doFile(FILE* fpin, FILE* fout, std::string_view xref_str, int npat,
            const std::vector<std::string>& pat, int sel_all, int search_field);
/// Acts on one line of the given type, already stored by read_line.
void doLine(FILE* fout, int type, std::string_view xref_str, int npat,
            const std::vector<std::string>& pat, int sel_all, int search_field);
/// Selects the current tune when it is not selected yet and the selectors accept it.
void check_selected(FILE* fout, std::string_view xref_str, int npat,
                    const std::vector<std::string>& pat, int sel_all, int search_field);
