#include "parse/meter.h"

METERSTR default_meter;

void set_meter(std::string_view, METERSTR*) {}
void set_dlen(std::string_view, METERSTR*) {}
void append_meter(const METERSTR*) {}
void reset_default_meter() { default_meter = METERSTR{}; }
