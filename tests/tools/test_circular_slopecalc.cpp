// slopecalc's circular-search commands: onePoint, tangent, gridSearch and randomCircular.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/slopecalc_fixtures.h"
#include "tools/slopecalc/slopecalc.h"

namespace orv::slopecalc {
namespace {

using test::LoadFixture;

// p1 is the shared corner: p2 lies 20 to its left and p4 20 below it, so x and y both run from 24
// to 44. There is no decrement here; a gridSearch has to add its own.
const json SmallGrid = {{"p1", {44, 44}}, {"p2", {24, 44}}, {"p4", {44, 24}}, {"nx", 8}, {"ny", 8}};

TEST(SlopecalcCircular, GridSearchOnThreeLayers) {
  json doc = LoadFixture("circular_grid_layered.json");
  doc["command"]["grid"] = SmallGrid;
  doc["command"]["decrement"] = 2.0;
  const json out = slopecalc::Run(doc);
  // Asserted first because get<double>() throws when the value is null; the information lines then
  // tell why the search found nothing.
  ASSERT_TRUE(out["minimumFos"].is_number()) << out["info"];
  EXPECT_GT(out["minimumFos"].get<double>(), 1.0);
  EXPECT_LT(out["minimumFos"].get<double>(), 3.0);
  ASSERT_TRUE(out["critical"].is_object());
  EXPECT_EQ(out["critical"]["centre"].size(), 2u);
  EXPECT_GT(out["critical"]["radius"].get<double>(), 0.0);
  EXPECT_GE(out["circlesAnalysed"].get<int>(), out["circles"].get<int>());
  const auto& info = out["info"];
  ASSERT_EQ(info.size(), 6u);
  EXPECT_EQ(info[3], std::to_string(out["circles"].get<int>()) + " valid slip surfaces created");
  EXPECT_EQ(out["labels"][0].get<std::string>().substr(0, 2), "R=");
}

TEST(SlopecalcCircular, SeededRandomSearchRepeats) {
  json doc = LoadFixture("circular_random_layered.json");
  doc["command"]["count"] = 40;
  json a = slopecalc::Run(doc), b = slopecalc::Run(doc);
  // The elapsed time differs from run to run, so it must go before the two documents are compared
  // whole.
  a.erase("elapsedMs");
  b.erase("elapsedMs");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a["circles"], 40);
  ASSERT_TRUE(a["critical"].is_object());
  EXPECT_EQ(a["info"][0], "Calculating FOS for trial surfaces...");

  doc["command"]["seed"] = 2;
  doc["command"]["entrance"] = {5, 15};
  const json c = slopecalc::Run(doc);
  EXPECT_NE(c["critical"], a["critical"]);
}

TEST(SlopecalcCircular, OnePointAndTangent) {
  json doc = LoadFixture("reference_slope.json");
  // json::array keeps the single control point inside a list, since plain braces around one object
  // may collapse to the object. The chosen value matches that point's number.
  doc["command"] = {{"kind", "onePoint"},
                    {"grid", SmallGrid},
                    {"controlPoints", json::array({{{"number", 1}, {"point", {42, 10}}}})},
                    {"chosen", 1}};
  json out = slopecalc::Run(doc);
  ASSERT_TRUE(out["critical"].is_object()) << out["info"];
  const std::string r = out["labels"][0];
  // From the point to the end, "R=12.345 m" has 10 - 4 = 6 characters.
  EXPECT_EQ(r.size() - r.find('.'), 6u) << r;  // "R=" with 3 decimals and " m"

  doc["command"].erase("chosen");  // the selection dialog is cancelled
  out = slopecalc::Run(doc);
  // A missing choice is a quiet empty result, not an EInputError.
  EXPECT_TRUE(out["info"].empty());
  EXPECT_TRUE(out["critical"].is_null());

  doc["command"] = {{"kind", "tangent"}, {"grid", SmallGrid}, {"line", {{50, 4}, {60, 4}}}};
  out = slopecalc::Run(doc);
  ASSERT_TRUE(out["critical"].is_object()) << out["info"];
  const json& crit = out["critical"];
  // The line is level at y = 4, so a circle touching it from above has its lowest point there: a
  // centre at y = 30 needs radius 26.
  EXPECT_NEAR(crit["centre"][1].get<double>() - crit["radius"].get<double>(), 4.0, 1e-9);
}

TEST(SlopecalcCircular, BadCommands) {
  const json base = LoadFixture("reference_slope.json");
  // In order: no p1, no decrement, a negative nx, a tangent without grid or second line point, no
  // count, and an entrance range of three values.
  const std::vector<json> commands = {
      {{"kind", "gridSearch"}, {"grid", {{"p2", {0, 0}}, {"p4", {0, 0}}, {"nx", 1}, {"ny", 1}}}, {"decrement", 1}},
      {{"kind", "gridSearch"}, {"grid", SmallGrid}},
      {{"kind", "gridSearch"}, {"grid", {{"p1", {0, 0}}, {"p2", {0, 0}}, {"p4", {0, 0}}, {"nx", -1}, {"ny", 1}}},
       {"decrement", 1}},
      {{"kind", "tangent"}, {"line", {{0, 0}}}},
      {{"kind", "randomCircular"}, {"slices", 15}},
      {{"kind", "randomCircular"}, {"count", 10}, {"slices", 15}, {"entrance", {1, 2, 3}}},
  };
  for (const json& c : commands) {
    json doc = base;
    // The command is replaced whole, so the fixture's own keys cannot fill the gap under test.
    doc["command"] = c;
    EXPECT_THROW(slopecalc::Run(doc), EInputError) << c;
  }
}

}  // namespace
}  // namespace orv::slopecalc
