// src/parse/meter.h
/// Meters and default note lengths: the M: and L: fields of the header, the same fields inside
/// the music, and the time-signature symbol of a meter change.
#pragma once

#include <string>
#include <string_view>

constexpr int METER_TOPLEN = 30;  ///< characters kept of a numerator text ("2+3+2")

/// Meter flags (mflag).
constexpr int M_NUMBERS = 0;  ///< drawn as numbers
constexpr int M_COMMON = 1;   ///< common time "C"
constexpr int M_CUT = 2;      ///< cut time "C|"
constexpr int M_FREE = 4;     ///< free meter: no signature

/// A meter and the default note length that goes with it.
struct METERSTR {
  int meter1 = 0;   ///< numerator (beats per measure)
  int meter2 = 0;   ///< denominator
  int mflag = 0;    ///< M_NUMBERS, M_COMMON, M_CUT or M_FREE
  int lflag = 0;    ///< 1 when the text ended in "s", -1 in "l", else 0
  int dlen = 0;     ///< default note length in length units (whole = 192); 0 means not set
  int insert = 0;   ///< 1 when a time signature is due at the start of the next staff line
  std::string top;  ///< numerator as written, "C" for both C forms, "-" for none
};

/// Meter and default length of the tune header; every new voice starts from a copy.
/// Cleared at every tune start (reset_default_meter), so that a tune's default length comes
/// from its own M: and L: fields and never from an earlier tune.
extern METERSTR default_meter;

/// Parses a meter text ("6/8", "C|", "2+3+2/8", "none") into meter. The default length is
/// set from the meter only while meter->dlen is 0. A text without "/" is reported and leaves
/// the meter unchanged. A measure of no length ("3/0", "0/4") is reported and rejected: the
/// meter stays and 0 is returned, so that no time signature is drawn for it; otherwise 1.
/// After either report a record without a default length takes an eighth.
int set_meter(std::string_view str, METERSTR* meter);
/// Parses a length text "n/d" into meter->dlen.
void set_dlen(std::string_view str, METERSTR* meter);
/// Adds a TIMESIG symbol for meter to the current voice.
void append_meter(const METERSTR* meter);
/// Clears default_meter for a new tune: free 4/4 meter without signature, no default length.
void reset_default_meter();
