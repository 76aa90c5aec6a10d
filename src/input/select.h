// src/input/select.h
/// Which tunes of a file are typeset: reference numbers, ranges and title patterns; and the
/// listing of a file's tunes.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

/// Fields searched by the patterns of a selector set.
constexpr int S_TITLE = 1;
constexpr int S_RHYTHM = 2;
constexpr int S_COMPOSER = 3;
constexpr int S_SOURCE = 4;

constexpr int MAXPAT = 30;   ///< patterns kept per file
constexpr int PATLEN = 100;  ///< characters kept of one pattern, and of the number list

/// 1 when every character of s is a digit, "-", "," or a blank.
int is_xrefstr(std::string_view s);
/// Splits a selector text into the number list xref_str and the patterns pat; returns their count.
int rehash_selectors(std::string_view sel_str, std::string& xref_str, std::vector<std::string>& pat);
/// 1 when the tune whose header is in info is selected.
int is_selected(std::string_view xref_str, int npat, const std::vector<std::string>& pat,
                int select_all, int search_field);
/// 1 when the whole text matches the pattern ("*" any run, "+" one character).
int match(std::string_view str, std::string_view pat);
/// Reference number of an X: value; 0 with a warning when it is empty or not all digits.
int get_xref(std::string_view str);
/// Lists the selected tunes of a file on standard error without typesetting.
void do_index(FILE* fp, std::string_view xref_str, int npat, const std::vector<std::string>& pat,
              int select_all, int search_field);
