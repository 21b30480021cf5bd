// slopecalc's non-circular commands: irregular, blockLine and specified.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/tools/slopecalc_fixtures.h"
#include "tools/slopecalc/slopecalc.h"

namespace orv::slopecalc {
namespace {

using test::LoadFixture;

// Drops the run's elapsed time, which can differ between two equal runs, so that whole outcomes
// can be compared with EXPECT_EQ.
json RunQuiet(json doc) {
  json out = slopecalc::Run(doc);
  out.erase("elapsedMs");
  return out;
}

TEST(SlopecalcSurface, IrregularRepeatsAndReportsItsSurfaceInMetres) {
  json doc = LoadFixture("surface_weak_layer.json");
  doc["command"]["trials"] = 3;
  // Every run builds its own generator from the command's seed (1 when none is given), so neither
  // run can shift the other's trials.
  const json a = RunQuiet(doc), b = RunQuiet(doc);
  EXPECT_EQ(a, b);
  ASSERT_TRUE(a["minimumFos"].is_number()) << a["info"];
  // Seven vertices asked for: the best surface is that of some stage, from
  // four vertices up to seven.
  const json& pts = a["criticalSurface"];
  ASSERT_GE(pts.size(), 4u);
  ASSERT_LE(pts.size(), 7u);
  EXPECT_GE(pts.front()[0].get<double>(), 0.0);
  EXPECT_LE(pts.back()[0].get<double>(), 70.0);
  EXPECT_GT(a["sliceTable"].size(), 0u);
  EXPECT_EQ(a["cancelled"], false);

  // The critical surface, given back as a fully specified one, has the same FOS.
  json spec = LoadFixture("surface_weak_layer.json");
  // "specified" reads no slice count from its command, so the count is set here; it must match the
  // search's for the slice tables to agree.
  spec["params"]["slices"] = 15;
  // The vertices come out in metres and are read back as metres, so they need no conversion here.
  spec["command"] = {{"kind", "specified"}, {"points", pts}};
  const json s = RunQuiet(spec);
  ASSERT_TRUE(s["minimumFos"].is_number());
  EXPECT_NEAR(s["minimumFos"].get<double>(), a["minimumFos"].get<double>(), 1e-9);
  EXPECT_EQ(s["sliceTable"], a["sliceTable"]);
}

TEST(SlopecalcSurface, BlockLineWritesItsResultLines) {
  const json out = RunQuiet(LoadFixture("surface_block_line.json"));
  ASSERT_EQ(out["results"].size(), 20u);
  EXPECT_EQ(out["surfaces"], 20);
  ASSERT_TRUE(out["minimumFos"].is_number()) << out["info"];
  EXPECT_EQ(out["criticalSurface"].size(), 4u);
  EXPECT_EQ(out["info"][0], "Calculating slip surfaces...");
  EXPECT_EQ(out["circles"], 0);
}

TEST(SlopecalcSurface, SpecifiedAndBadInput) {
  json doc = LoadFixture("surface_block_line.json");
  // Pairs led by a string become an object, while the number pairs stay a list of [x, y] points.
  doc["command"] = {{"kind", "specified"}, {"points", {{10, 20}, {40, 10}}}};
  const json out = RunQuiet(doc);
  ASSERT_TRUE(out["minimumFos"].is_number());
  EXPECT_EQ(out["info"][0], "Done calculation.....");

  // Without "points" the section's own surface is used; having none is reported in the outcome,
  // not thrown.
  doc["command"] = {{"kind", "specified"}};
  const json none = RunQuiet(doc);
  ASSERT_EQ(none["errors"].size(), 1u);
  EXPECT_EQ(none["errors"][0]["text"], "You must define a surface first.");

  json bad = LoadFixture("surface_weak_layer.json");
  // One below the accepted range of 4 to 20.
  bad["command"]["vertices"] = 3;
  EXPECT_THROW(slopecalc::Run(bad), EInputError);
  bad = LoadFixture("surface_weak_layer.json");
  bad["command"]["entrance"] = {15};
  EXPECT_THROW(slopecalc::Run(bad), EInputError);
  bad = LoadFixture("surface_block_line.json");
  // Three angles where four are needed; they are read only when the command has its own "line".
  bad["command"]["angles"] = {95, 165, 15};
  EXPECT_THROW(slopecalc::Run(bad), EInputError);
}

}  // namespace
}  // namespace orv::slopecalc
