// Helpers of the slopecalc tests: the section fixtures read as JSON.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tools/slopecalc/slopecalc.h"

namespace orv::slopecalc::test {

// The fixture `name` of the shared sections folder.
inline json LoadFixture(const std::string& name) {
  std::ifstream f(std::string(ORV_FIXTURES) + "/sections/" + name);
  EXPECT_TRUE(f.good()) << name;
  return json::parse(f);
}

}  // namespace orv::slopecalc::test
