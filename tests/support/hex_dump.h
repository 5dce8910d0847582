#pragma once

// Bytes as hex for failure messages: "c3 a9".

#include <cstdio>
#include <string>

inline std::string hex(const std::string &bytes) {
  std::string out;
  char cell[4];
  for (unsigned char b : bytes) {
    std::snprintf(cell, sizeof cell, "%s%02x", out.empty() ? "" : " ", b);
    out += cell;
  }
  return out;
}
