// src/support/diag.h
/// Warnings, fatal errors and internal errors, and the verbosity that gates every message.
#pragma once

extern int vb;       ///< verbosity level, set by -v and the V_ environment variable (default 1)
extern int db;       ///< debug level, from the D_melodex environment variable (default 1)
extern int verbose;  ///< verbosity in force for the tune being processed

/// Warning: "+++ msg str" on standard error; processing goes on.
void wng(const char* msg, const char* str);
/// Fatal error: "\n+++ msg str"; exits with status 1.
[[noreturn]] void rx(const char* msg, const char* str);
/// Fatal error with a character: "\n+++ msg c"; exits with status 1.
[[noreturn]] void rx1(const char* msg, char c);
/// Fatal error with a number: "\n+++ msg i"; exits with status 1.
[[noreturn]] void rxi(const char* msg, int i);
/// Internal error: a state that correct input cannot produce. Exits with status 1 when fatal.
void bug(const char* msg, int fatal);
