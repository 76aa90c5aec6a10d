#include "parse/decorations.h"

const std::array<const char*, 12> annname = {"",     "GRACE", "STACC",   "SLIDE", "EMBAR", "HOLD",
                                             "UPBOW", "DOWNBOW", "ROLL", "TRILL", "HAT",   "ATT"};

int parse_achord() { return 0; }
int parse_annot() { return 0; }
int parse_deco() { return 0; }
int parse_grace_sequence(std::array<int, MAXGR>&, std::array<int, MAXGR>&) { return 0; }
int take_pending_annot(SYMBOL*, const char*) { return 1; }
void clear_pending_annot() {}
