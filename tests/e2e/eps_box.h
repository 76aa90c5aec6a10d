// tests/e2e/eps_box.h
/// The bounding box an EPS file declares, for the end-to-end tests that compare it with the ink.
#pragma once

#include <sstream>
#include <string>
#include <vector>

/// The "%%BoundingBox:" numbers of an EPS text: llx lly urx ury; empty when there is no such line.
inline std::vector<double> declared_bbox(const std::string& eps) {
  std::istringstream in(eps);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("%%BoundingBox:", 0) != 0) continue;
    std::istringstream nums(line.substr(14));
    std::vector<double> b(4, 0.0);
    nums >> b[0] >> b[1] >> b[2] >> b[3];
    return b;
  }
  return {};
}
