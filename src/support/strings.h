// src/support/strings.h
/// Line reading and the small text and number helpers of the command line, the header parser and
/// the field readers.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

/// Reads one line of at most len - 1 characters (a longer line is read in pieces, as the C
/// library's line reader does) and removes trailing white space (blank, tab, newline, vertical
/// tab, form feed, carriage return). Returns false at end of input, leaving buf as it was.
bool getline(std::string& buf, int len, FILE* fp);
/// src without leading and trailing blanks and newlines (a tab is kept).
std::string strip(std::string_view src);
/// Number of blank-separated words in str, at most 51.
int nwords(std::string_view str);
/// Word iw (from 0, at most 50) of str into str1; returns 1, or 0 and the empty text when there
/// is no such word.
int getword(int iw, std::string_view str, std::string& str1);
/// 1 when str is a prefix of ab of at least nchar characters.
int abbrev(std::string_view str, std::string_view ab, int nchar);
/// 1 when every character of str is a blank (the empty text too).
int isblankstr(std::string_view str);
/// Replaces every lower-case letter of str by its capital.
void cap_str(std::string& str);
/// The run of decimal digits at str[i] onwards as a number, held at cap (0 or more); i moves past
/// the whole run. Returns -1, leaving i as it was, when no digit stands at str[i].
int read_digits(std::string_view str, size_t& i, int cap);
/// The decimal integer at the start of s (after white space, with an optional sign), held within
/// an int; 0 when s does not start with one. end, when given, receives where the number stopped
/// (s itself when there is none).
int clamped_int(const char* s, const char** end = nullptr);
