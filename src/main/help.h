// src/main/help.h
/// The usage text.
#pragma once

/// Writes the banner line and the usage text to standard error.
void write_help();
