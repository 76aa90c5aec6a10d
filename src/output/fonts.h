// src/output/fonts.h
/// Fonts and text strings: input text, in UTF-8 or Latin-1 and with its backslash escapes for
/// accented letters, becomes the body of a PostScript string for the ISO Latin-1 fonts (octal
/// escapes from code 128 on), with a width estimate from a fixed table; font selection calls the
/// font procedures "F0", "F1" ... of the file's setup.
///
/// A valid UTF-8 sequence prints as its character when Latin-1 has it, as its nearest Latin-1
/// form when it is a common character outside Latin-1 (curly quotes, dashes, the ellipsis, "EUR"
/// for the euro sign, "oe" and "OE", letters with accents Latin-1 lacks as their plain letter,
/// flat and sharp signs as "b" and "#"), and as "?" otherwise, reported once per tune. A byte
/// that is not part of valid UTF-8 is a Latin-1 character of its own.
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
/// Width in points of text printed in font: measured with the character widths of the
/// Helvetica fonts (regular and bold), of Courier, or of the bold, italic and bold italic Times
/// for those faces, with the table of cwid for every other font. s (when given) receives the
/// string body, as from tex_str.
float printed_width(std::string_view text, const FONTSPEC& font, std::string* s = nullptr);
/// Converts text and appends the string body to the page buffer (the caller writes "(" and ")").
void put_str(std::string_view text);
/// As put_str, with every letter printed as its capital (titles in capitals).
void put_caps_str(std::string_view text);
/// The text in plain ASCII for comments and file names: accented letters as their plain letters,
/// the common characters outside Latin-1 as their nearest form, anything else as "?".
std::string ascii_text(std::string_view text);
/// Starts a new tune for the report of characters that print as "?".
void reset_char_report();
/// Appends the call of font's procedure to the page buffer, with "(" after it when add_bracket.
void set_font(FILE* fp, const FONTSPEC& font, int add_bracket);
/// Writes the call of font's procedure into s instead of the buffer.
void set_font_str(std::string& s, const FONTSPEC& font);
/// Moves the horizontal drawing origin to new_posx.
void check_margin(float new_posx);
