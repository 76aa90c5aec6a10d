// src/support/printf.h
/// The one formatting helper: every message and every piece of PostScript is formatted here,
/// so that the compiler checks each format against its arguments.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#define NOTASET_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))

/// Formats like printf into a new string (never truncated).
std::string strfmt(const char* fmt, ...) NOTASET_PRINTF(1, 2);
/// Formats a va_list into a new string.
std::string vstrfmt(const char* fmt, va_list ap) NOTASET_PRINTF(1, 0);
/// Formats like printf and writes the result to fp.
void putfmt(FILE* fp, const char* fmt, ...) NOTASET_PRINTF(2, 3);
/// Writes one trace or progress line to standard error and flushes it.
void trace(const char* fmt, ...) NOTASET_PRINTF(1, 2);
