// src/support/filenames.h
/// File-name helpers: extensions, base names and file sizes.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

/// fid with the extension ext: an existing extension is kept unless force is set; an empty ext
/// removes the extension and its dot. Only the last path component counts.
std::string strext(std::string_view fid, std::string_view ext, int force);
/// fid cut at its first dot (anywhere in the name).
std::string cutext(std::string_view fid);
/// The text after the last dot of fid; empty when there is no dot.
std::string getext(std::string_view fid);
/// The part of a path after its last "/": the file name proper.
std::string base_name(std::string_view path);
/// Size of the file in bytes, or -1 (with a report naming the calling source file and line).
long get_file_size(const std::string& fname,
                   std::source_location where = std::source_location::current());
