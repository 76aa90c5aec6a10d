// tests/common/parser2.h
/// Voice tables for the parser tests of keys, voices and lyrics.
#pragma once

/// Releases the symbols and key records of every voice and empties the voice table.
void release_voices();
/// Fresh tables of maxVc voices with maxSyms symbols each, no voice defined yet, and a tune
/// that is being typeset (do_this_tune 1) with a C major header key and 4/4 meter.
void fresh_tune();
/// fresh_tune with one voice, index 0, current, owning a key record.
void fresh_voices();
