#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "tests/tools/slopecalc_fixtures.h"
#include "tools/slopecalc/slopecalc.h"

namespace orv::slopecalc {
namespace {

using test::LoadFixture;

TEST(Slopecalc, ReferenceFixtureByEveryMethod) {
  const double want[] = {2.121, 2.101, 2.296, 2.101, 2.294};
  for (int method = 0; method <= 4; ++method) {
    json doc = LoadFixture("reference_slope.json");
    doc["params"]["method"] = method;
    const json out = slopecalc::Run(doc);
    ASSERT_TRUE(out["minimumFos"].is_number()) << method;
    EXPECT_NEAR(out["minimumFos"].get<double>(), want[method], 0.003) << method;
    EXPECT_EQ(out["results"].size(), 1u);
    EXPECT_EQ(out["sliceTable"].size(), 20u);
    EXPECT_EQ(out["circles"], 1);
    EXPECT_EQ(out["labels"][0], "R=23.41 m");
    EXPECT_EQ(out["labels"][1], "C (32.000,32.000)");
    EXPECT_TRUE(out["elapsedMs"].is_number());
    if (method == 1) {
      EXPECT_NEAR(out["janbuF0"].get<double>(), 1.067, 0.003);
      EXPECT_NEAR(out["correctedFos"].get<double>(), 2.242, 0.003);
    } else {
      EXPECT_TRUE(out["janbuF0"].is_null());
    }
  }
}

TEST(Slopecalc, LayeredSectionWithWaterAndLoad) {
  for (const char* name : {"layered_wet.json", "layered_dry.json"}) {
    const json out = slopecalc::Run(LoadFixture(name));
    ASSERT_TRUE(out["minimumFos"].is_number()) << name;
    EXPECT_GT(out["minimumFos"].get<double>(), 1.0) << name;
    EXPECT_LT(out["minimumFos"].get<double>(), 3.0) << name;
  }
}

TEST(Slopecalc, ControlPointAndDefaults) {
  json doc = LoadFixture("reference_slope.json");
  doc.erase("params");  // start-up defaults: Carter's Method, 20 slices
  doc["controlPoints"] = json::array({{{"number", 4}, {"point", {32, 32 - 23.4094}}}});
  doc["command"] = {{"kind", "circle"}, {"centre", {32, 32}}, {"controlPoint", 4}};
  const json out = slopecalc::Run(doc);
  EXPECT_NEAR(out["minimumFos"].get<double>(), 2.101, 0.003);
}

TEST(Slopecalc, NoValidFsIsARunWithoutMinimum) {
  json doc = LoadFixture("reference_slope.json");
  doc["command"]["centre"] = {30, 60};
  const json out = slopecalc::Run(doc);
  EXPECT_TRUE(out["minimumFos"].is_null());
  EXPECT_EQ(out["info"].back(), "*** NO VALID SLIP CIRCLES FOUND. PLEASE MODIFY SLIP CIRCLE CENTERS GRID ***");
  doc = LoadFixture("reference_slope.json");
  doc["soils"] = {"1;18;20;x;10"};
  const json bad = slopecalc::Run(doc);
  EXPECT_TRUE(bad["minimumFos"].is_null());
  EXPECT_EQ(bad["errors"][0]["text"], "'x' is not a valid floating point value");
}

TEST(Slopecalc, BadInputNamesTheField) {
  struct Case {
    const char* patch;  // JSON merge patch applied to the reference fixture
    const char* message;
  } cases[] = {
      {R"({"surface": 5})", "surface: expected a list of points"},
      {R"({"surface": [[0, 20]]})", "surface: needs at least 2 points"},
      {R"({"surface": [[0, 20], [10, "a"]]})", "surface[1][1]: expected a number"},
      {R"({"surface": [[0, 20], [10]]})", "surface[1]: expected a point [x, y]"},
      {R"({"mapScale": 0})", "mapScale: must be positive"},
      {R"({"mapScale": 2.5})", "mapScale: expected a whole number"},
      {R"({"soils": [1]})", "soils[0]: expected a text record"},
      {R"({"profiles": [{"points": []}]})", "profiles[0].material: missing field"},
      {R"({"params": {"slices": "20"}})", "params.slices: expected a whole number"},
      {R"({"params": {"checkMalpha": 1}})", "params.checkMalpha: expected true or false"},
      {R"({"loads": [{"points": [[0, 20]]}]})", "loads[0].magnitude: missing field"},
      {R"({"command": {"kind": "spiral"}})", "command.kind: unknown command \"spiral\""},
      {R"({"command": {"radius": null}})", "command.radius: missing field"},
      {R"({"command": null})", "command.kind: missing field"},
      {R"({"surface": [[0, 1e300], [10, 0]]})", "surface[0][1]: number out of range"},
  };
  for (const Case& c : cases) {
    json doc = LoadFixture("reference_slope.json");
    doc.merge_patch(json::parse(c.patch));
    if (json::parse(c.patch).contains("command") && json::parse(c.patch)["command"].is_null())
      doc["command"] = json::object();
    try {
      slopecalc::Run(doc);
      ADD_FAILURE() << "accepted: " << c.patch;
    } catch (const EInputError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.patch;
    }
  }
  // A missing surface altogether.
  json doc = LoadFixture("reference_slope.json");
  doc.erase("surface");
  EXPECT_THROW(slopecalc::Run(doc), EInputError);
}

int RunTool(const std::string& args, std::string& out) {
  const std::string cmd = std::string(SLOPECALC_EXE) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return -1;
  char buf[4096];
  out.clear();
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Slopecalc, ExitCodes) {
  std::string out;
  const std::string fixture = std::string(ORV_FIXTURES) + "/sections/reference_slope.json";
  ASSERT_EQ(RunTool(fixture, out), 0) << out;
  const json result = json::parse(out);
  EXPECT_NEAR(result["minimumFos"].get<double>(), 2.296, 0.003);
  EXPECT_EQ(RunTool("", out), 2);
  EXPECT_EQ(RunTool("/nonexistent/section.json", out), 1);
  // Bad input: one line naming the field.
  const std::string bad = ::testing::TempDir() + "/bad_section.json";
  std::ofstream(bad) << R"({"surface": [[0, 1]], "command": {"kind": "circle"}})";
  EXPECT_EQ(RunTool(bad, out), 2);
  EXPECT_EQ(out, "surface: needs at least 2 points\n");
  std::ofstream(bad) << "{ not json";
  EXPECT_EQ(RunTool(bad, out), 2);
}

// A project saved by the program gives the same section as the reference
// section's JSON: the same FOS by every method, the same labels.
TEST(Slopecalc, ReferenceProjectGivesTheReferenceSection) {
  const std::string project = std::string(ORV_FIXTURES) + "/projects/reference_slope.orv";
  for (int method = 0; method <= 4; ++method) {
    json reference = LoadFixture("reference_slope.json");
    reference["params"]["method"] = method;
    const json command = {{"params", {{"method", method}}}, {"command", reference["command"]}};
    const json want = slopecalc::Run(reference);
    const json got = slopecalc::RunProject(project, command);
    EXPECT_EQ(got["minimumFos"], want["minimumFos"]) << method;
    EXPECT_EQ(got["results"], want["results"]) << method;
    EXPECT_EQ(got["labels"], want["labels"]) << method;
    EXPECT_EQ(got["sliceTable"].size(), want["sliceTable"].size()) << method;
  }
  // Without params the project's own stored parameters apply (Bishop's method).
  const json got = slopecalc::RunProject(project, {{"command", LoadFixture("reference_slope.json")["command"]}});
  EXPECT_NEAR(got["minimumFos"].get<double>(), 2.296, 0.0005);
}

TEST(Slopecalc, DamagedOrMissingProjects) {
  const std::string dir = ::testing::TempDir() + "/slopecalc_projects";
  std::filesystem::create_directories(dir);
  const std::string fixture = std::string(ORV_FIXTURES) + "/projects/reference_slope";
  std::filesystem::copy_file(fixture + ".orv", dir + "/p.orv", std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(fixture + "_soils.txt", dir + "/p_soils.txt",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(fixture + ".orv", dir + "/nosoils.orv", std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(dir + "/p.orv", dir + "/cut.orv", std::filesystem::copy_options::overwrite_existing);
  std::filesystem::resize_file(dir + "/cut.orv", std::filesystem::file_size(dir + "/cut.orv") - 9);
  std::filesystem::copy_file(fixture + "_soils.txt", dir + "/cut_soils.txt",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string command = dir + "/command.json";
  std::ofstream(command) << R"({"command": {"kind": "circle", "centre": [32, 32], "radius": 23.4094}})";

  std::string out;
  ASSERT_EQ(RunTool(dir + "/p.orv " + command, out), 0) << out;
  EXPECT_NEAR(json::parse(out)["minimumFos"].get<double>(), 2.296, 0.0005);
  EXPECT_EQ(RunTool(dir + "/cut.orv " + command, out), 2);
  EXPECT_NE(out.find("The drawing file is damaged"), std::string::npos) << out;
  EXPECT_NE(out.find("cut.orv"), std::string::npos) << out;
  EXPECT_EQ(RunTool(dir + "/nosoils.orv " + command, out), 2);
  EXPECT_NE(out.find("File not found"), std::string::npos) << out;
  EXPECT_EQ(RunTool(dir + "/none.orv " + command, out), 1);
  // The section is the project's: section fields beside the command are refused.
  std::ofstream(command) << R"({"surface": [[0, 1], [2, 3]], "command": {"kind": "circle"}})";
  EXPECT_EQ(RunTool(dir + "/p.orv " + command, out), 2);
  EXPECT_EQ(out, "surface: the section comes from the project; only params and command are read\n");
}

}  // namespace
}  // namespace orv::slopecalc
