// src/parse/bars.h
/// Bar lines, repeats and endings: "|", "||", "|:", ":|", "::", "[|", "|]", "[|]", endings
/// "|1", ":|2", "|1,3", "[2", "[\"Coda\"".
#pragma once

/// Reads a bar line at p into a BAR symbol of the current voice; 1 when one was stored.
int parse_bar();
/// Reads an optional ending after bar symbol k of the current voice.
void parse_ending(int k);
/// 1 for a character of a numbered ending label: a digit, "," or "-".
int isrepstr(int c);
/// Copies the ending label run (digits, ",", "-") at q into vtxt of symbol k; returns the
/// position after it.
const char* repstr(int k, const char* q);
/// Copies the quoted ending label at q (up to the closing quote) into vtxt of symbol k; returns
/// the position after the quote.
const char* repquot(int k, const char* q);
