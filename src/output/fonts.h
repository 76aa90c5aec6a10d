// src/output/fonts.h
/// Fonts and text strings: input text with its backslash escapes for accented letters becomes
/// the body of a PostScript string (ISO Latin-1 octal escapes), with a width estimate from a
/// fixed table; font selection calls the font procedures "F0", "F1" ... of the file's setup.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

struct FONTSPEC;

/// Width of character c as a fraction of the font size.
float cwid(char c);
/// Converts text into a PostScript string body s; wid (when given) receives the estimated width
/// as a multiple of the font size. Returns the number of letters produced.
int tex_str(std::string_view text, std::string& s, float* wid);
/// Converts text and appends the string body to the page buffer (the caller writes "(" and ")").
void put_str(std::string_view text);
/// Appends the call of font's procedure to the page buffer, with "(" after it when add_bracket.
void set_font(FILE* fp, const FONTSPEC& font, int add_bracket);
/// Writes the call of font's procedure into s instead of the buffer.
void set_font_str(std::string& s, const FONTSPEC& font);
/// Moves the horizontal drawing origin to new_posx.
void check_margin(float new_posx);
