// src/main/help.h
/// The usage text and the version.
#pragma once

#include <cstdio>

/// Writes the banner line and the usage text, to standard error unless another file is given.
void write_help(FILE* fp = stderr);
/// Writes "notaset " and the version of this build.
void write_version(FILE* fp);
