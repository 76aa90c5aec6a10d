// src/input/fields.h
/// Header fields of a tune: the record that holds them, the file's defaults between tunes, and
/// the recognition and storage of one header line.
#pragma once

#include <array>
#include <string>
#include <string_view>

constexpr int NBOOK = 15;      ///< B: lines kept per tune
constexpr int NCOMP = 5;       ///< C: lines kept per tune
constexpr int FIELDLEN = 300;  ///< characters kept of one field value
constexpr int VOICEIDLEN = 232;  ///< characters kept of a V: value

/// The header fields of one tune (or the defaults written between tunes).
struct ISTRUCT {
  std::string area;                     ///< A:
  std::array<std::string, NBOOK> book;  ///< B: lines in order
  int nbook = 0;
  std::array<std::string, NCOMP> comp;  ///< C: lines in order
  int ncomp = 0;
  std::string disc;    ///< D:
  std::string eskip;   ///< never filled
  std::string group;   ///< G:
  std::string hist;    ///< H: first line
  std::string info;    ///< I:
  std::string key;     ///< K:
  std::string len;     ///< L:
  std::string meter;   ///< M:
  std::string notes;   ///< N:
  std::string orig;    ///< O:
  std::string rhyth;   ///< R:
  std::string src;     ///< S:
  std::string title;   ///< first T:
  std::string title2;  ///< second T:
  std::string title3;  ///< third and later T:
  std::string parts;   ///< P:
  std::string xref;    ///< X: as text
  std::string trans;   ///< Z:
  std::string tempo;   ///< Q:
};

extern ISTRUCT info;          ///< fields of the tune being read
extern ISTRUCT default_info;  ///< fields written between tunes: defaults for the following tunes
extern int xrefnum;           ///< reference number of the last X: line
extern int numtitle;          ///< T: lines seen in the current header (0 to 3)
extern std::string lvoiceid;  ///< value of the last V: line

/// Stores the header field in line (into info inside a tune, else default_info) and returns its
/// line-type code, or 0 when the line is not a header field.
int info_field(std::string_view line);
/// Clears the fields of a record that each file starts without; len, xref and eskip stay.
void reset_info(ISTRUCT& rec);
/// info becomes a copy of default_info, keeping info.xref.
void get_default_info();
/// Stores a title, turning "Rose of Mooncoin, The" into "The Rose of Mooncoin".
void trim_title(std::string& dest, std::string_view title);
/// Resets the notation parser for a new tune: empty voice lists, nothing pending.
void init_parse_params();
/// Resets the notation parser after a block of music within a tune, as init_parse_params does,
/// except that what the block's last notes leave waiting for the next note (a chord symbol,
/// an annotation, a tuplet, broken rhythm, a tie) reaches the first note of the next block.
void init_block_params();
