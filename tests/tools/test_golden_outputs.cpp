// The stored outputs of scripts/slopecalc-golden.py: every circular and
// non-circular command on every section fixture gives the output it gave when
// the case was written, field for field (information lines, result lines,
// critical surface, slice table, labels), on one worker thread and on several.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/slopecalc/slopecalc.h"

namespace orv::slopecalc {
namespace {

const std::string GoldenFolder = std::string(ORV_FIXTURES) + "/slopecalc_golden";

std::vector<std::string> GoldenCases() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(GoldenFolder))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The first difference of two outputs, as "field[index]: got ... stored ...".
std::string FirstDifference(const json& got, const json& stored) {
  for (auto it = stored.begin(); it != stored.end(); ++it) {
    const std::string& key = it.key();
    if (!got.contains(key)) return key + ": missing";
    const json& g = got[key];
    const json& s = it.value();
    if (g == s) continue;
    if (g.is_array() && s.is_array()) {
      for (std::size_t i = 0; i < std::max(g.size(), s.size()); ++i) {
        const json gi = i < g.size() ? g[i] : json("(none)");
        const json si = i < s.size() ? s[i] : json("(none)");
        if (gi != si) return key + "[" + std::to_string(i) + "]: got " + gi.dump() + ", stored " + si.dump();
      }
    }
    return key + ": got " + g.dump() + ", stored " + s.dump();
  }
  for (auto it = got.begin(); it != got.end(); ++it)
    if (!stored.contains(it.key())) return it.key() + ": not stored";
  return "";
}

class GoldenOutputs : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenOutputs, SameAsStored) {
  std::ifstream f(GoldenFolder + "/" + GetParam() + ".json");
  ASSERT_TRUE(f.good()) << GetParam();
  const json stored = json::parse(f);
  for (const std::int32_t threads : {1, 2, 8}) {
    TRunOptions options;
    options.Threads = threads;
    json out = slopecalc::Run(stored.at("input"), options);
    out.erase("elapsedMs");
    EXPECT_EQ(FirstDifference(out, stored.at("output")), "") << GetParam() << ", " << threads << " threads";
  }
}

// The tool writes its output as it makes it, without the document of every
// line: the text is dump(2) of a document, and that document is the stored one.
TEST_P(GoldenOutputs, WrittenTextIsTheStoredOutput) {
  std::ifstream f(GoldenFolder + "/" + GetParam() + ".json");
  ASSERT_TRUE(f.good()) << GetParam();
  const json stored = json::parse(f);
  TRunOptions options;
  options.Threads = 2;
  std::ostringstream text;
  slopecalc::Run(stored.at("input"), options, &text);
  json written = json::parse(text.str());
  EXPECT_EQ(text.str(), written.dump(2) + "\n") << GetParam();
  written.erase("elapsedMs");
  EXPECT_EQ(FirstDifference(written, stored.at("output")), "") << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenOutputs, ::testing::ValuesIn(GoldenCases()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace
}  // namespace orv::slopecalc
