/*
 * Works on file names as plain text, splitting at dots and slashes; only get_file_size touches the
 * file system.
 */
#include "support/filenames.h"

#include <sys/stat.h>

#include <cstdio>

#include "support/printf.h"

std::string strext(std::string_view fid, std::string_view ext, int force) {
  std::string fid1(fid);
  const size_t slash = fid1.rfind('/');
  const size_t last = slash == std::string::npos ? 0 : slash + 1;
  // Searching from the last component keeps a dot in a directory name from counting.
  size_t dot = fid1.find('.', last);
  // A lone trailing dot is no extension: "tune." with "ps" gives "tune.ps" even without force.
  if (!force && dot != std::string::npos && dot + 1 < fid1.size()) return fid1;
  if (dot == std::string::npos) {
    dot = fid1.size();
    fid1 += '.';
  }
  // With an empty ext the dot goes too, including one just appended.
  fid1.erase(ext.empty() ? dot : dot + 1);
  fid1 += ext;
  return fid1;
}

std::string cutext(std::string_view fid) { return std::string(fid.substr(0, fid.find('.'))); }

std::string getext(std::string_view fid) {
  const size_t dot = fid.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(fid.substr(dot + 1));
}

std::string base_name(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

long get_file_size(const std::string& fname, std::source_location where) {
  struct stat st {};
  if (stat(fname.c_str(), &st) != 0) {
    // where defaults to the caller's position, so the report names the calling line.
    const std::string u = base_name(where.file_name());
    putfmt(stderr, "%s/%d: Unsuccessful call to stat for file \"%s\"\n", u.c_str(),
           static_cast<int>(where.line()), fname.c_str());
    return -1;
  }
  return static_cast<long>(st.st_size);
}
