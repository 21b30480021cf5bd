// Records written by hand as hex bytes under tests/fixtures/figures: one or
// more bytes per line, lines starting with '#' are comments.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "foundation/records/stream.h"

namespace orv::test {

inline ByteBuffer LoadHexFixture(const std::string& Name) {
  std::ifstream in(std::string(ORV_FIXTURES) + "/figures/" + Name);
  EXPECT_TRUE(in.good()) << Name;
  ByteBuffer out;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '#') continue;
    std::istringstream words(line);
    std::string w;
    while (words >> w) out.push_back(static_cast<std::uint8_t>(std::stoul(w, nullptr, 16)));
  }
  return out;
}

}  // namespace orv::test
