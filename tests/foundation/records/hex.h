// Hex fixtures for byte-exact record tests.
#pragma once

#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/records/stream.h"

namespace orv::test {

// "14 2a 00 00 00" -> bytes; spaces are ignored.
inline ByteBuffer FromHex(std::string_view hex) {
  ByteBuffer out;
  int hi = -1;
  for (char c : hex) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    // Letters map from 'a' = 10 to 'f' = 15, and other characters land outside 0 to 15: 'g' gives
    // 16 and ':' gives -29, which the range check refuses.
    const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                               : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    if (v < 0 || v > 15) throw std::invalid_argument("bad hex digit");
    // hi holds the first digit of a pair and is -1 between pairs, so a space may even split a
    // pair.
    if (hi < 0) {
      hi = v;
    } else {
      out.push_back(static_cast<std::uint8_t>(hi * 16 + v));
      hi = -1;
    }
  }
  if (hi >= 0) throw std::invalid_argument("odd hex digits");
  return out;
}

inline std::string ToHex(ByteSpan bytes) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The space goes before each byte but the first, so the text equals literals such as "14 2a"
    // exactly.
    std::snprintf(buf, sizeof buf, i ? " %02x" : "%02x", bytes[i]);
    out += buf;
  }
  return out;
}

}  // namespace orv::test
