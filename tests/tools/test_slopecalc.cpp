#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "analysis/searches/circular_search.h"
#include "app/section/project_file.h"
#include "app/section/section_kinds.h"
#include "app/section/surface.h"
#include "cad/model/drawing.h"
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

// Parameters left out are the window's start-up ones, the same struct: no
// minimum-depth check (the dialog's "Min. depth" starts unticked) and the
// malpha check on. A grid search over the reference section then counts the
// circles a run with those values given counts.
TEST(Slopecalc, AbsentParametersAreTheWindowsStartUpValues) {
  TRecordingHost host;
  TAnalysis a(host);
  json doc = LoadFixture("reference_slope.json");
  doc.erase("params");
  slopecalc::ReadInput(doc, a);
  EXPECT_EQ(a.Params, TCalculationParameters{});
  EXPECT_EQ(a.Params.FMinDepth, -1.0f);
  EXPECT_TRUE(a.Params.CheckMalpha);

  doc["command"] = {{"kind", "gridSearch"},
                    {"decrement", 1.0},
                    {"grid", {{"p1", {44, 44}}, {"p2", {24, 44}}, {"p4", {44, 24}}, {"nx", 10}, {"ny", 10}}}};
  const json absent = slopecalc::Run(doc);
  doc["params"] = {{"minDepth", -1}, {"checkMalpha", true}};
  const json given = slopecalc::Run(doc);
  EXPECT_EQ(absent["circles"], given["circles"]);
  EXPECT_EQ(absent["results"], given["results"]);
  doc["params"] = {{"minDepth", 0}};
  EXPECT_LT(slopecalc::Run(doc)["circles"], absent["circles"]) << "a depth of 0 leaves out circles with a flat slice";
}

TEST(Slopecalc, NoValidFsIsARunWithoutMinimum) {
  json doc = LoadFixture("reference_slope.json");
  doc["command"]["centre"] = {30, 60};
  const json out = slopecalc::Run(doc);
  EXPECT_TRUE(out["minimumFos"].is_null());
  EXPECT_EQ(out["info"].back(), "*** NO VALID SLIP CIRCLES FOUND. PLEASE MODIFY SLIP CIRCLE CENTERS GRID ***");
  EXPECT_EQ(out["timedOut"], false);
}

// A run that ends without a value says why, by every command, before the
// line that says so. A minimum depth beyond the slope: the depth against the
// deepest slice (one point and the grid search said only "No valid slip
// circles due to slice problems"). A seismic force that takes the bases'
// normal forces below zero on a section without water: the seismic force,
// not the pore forces.
TEST(Slopecalc, RunsWithoutAValueSayWhy) {
  const json grid = {{"p1", {44, 44}}, {"p2", {24, 44}}, {"p4", {44, 24}}, {"nx", 8}, {"ny", 8}};
  const std::string depth = "Circles with a slice no deeper than the minimum depth of 25 m were left out (";
  const struct {
    const char* name;
    json params;
    json command;
    std::string reason;  // the start of a line before the last
  } cases[] = {
      {"circle, depth", {{"minDepth", 25}}, LoadFixture("reference_slope.json")["command"], depth},
      {"one point, depth", {{"minDepth", 25}},
       {{"kind", "onePoint"}, {"grid", grid}, {"chosen", 1}, {"controlPoints", {{{"number", 1}, {"point", {42, 10}}}}}},
       depth},
      {"tangent, depth", {{"minDepth", 25}},
       {{"kind", "tangent"}, {"grid", grid}, {"line", {{50, 4}, {60, 4}}}}, depth},
      {"grid search, depth", {{"minDepth", 25}}, {{"kind", "gridSearch"}, {"grid", grid}, {"decrement", 1.0}}, depth},
      {"circle, kh -0.999", {{"method", 3}, {"kh", -0.999}}, LoadFixture("reference_slope.json")["command"],
       "The resisting forces are negative: the seismic forces (kh -0.999, kv 0) beyond the bases' normal forces, on "
       "a section without water (circle No 1)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json doc = LoadFixture("reference_slope.json");
    doc["params"].update(c.params);
    doc["command"] = c.command;
    const json out = slopecalc::Run(doc);
    EXPECT_TRUE(out["minimumFos"].is_null());
    EXPECT_TRUE(out["errors"].empty());
    const json& info = out["info"];
    ASSERT_GE(info.size(), 2u);
    EXPECT_EQ(info.back(), "*** No valid FS was calculated ***");
    EXPECT_TRUE(std::any_of(info.begin(), info.end() - 1,
                            [&](const json& line) { return line.get<std::string>().rfind(c.reason, 0) == 0; }))
        << info.dump(1);
  }
}

// The written output is the text dump(2) gives for the whole document, also
// where a line needs escaping, a list is empty or a field further in bears the
// name of a list.
TEST(Slopecalc, WrittenOutputIsTheDocumentsText) {
  const std::vector<std::string> infos[] = {
      {},
      {"Calculating valid slip circles..."},
      {"quote \" and backslash \\", "tab\tline\nend", "Soil \xc3\xa9t\xc3\xa9", std::string("nul\0x", 5), "\x01\x1f\x7f"},
  };
  // A list long enough to be made on the threads, several rounds of blocks.
  TResultList many;
  for (std::int32_t i = 0; i < 50000; ++i) many.push_back({0.5 + i * 1e-4, i, i % 7 == 0});
  const TResultList lineSets[] = {
      {}, {{1.2345, 0, false}}, {{0.98642, 3, false}, {500.0, 7, true}, {-2.5, -1, false}}, many};
  TWorkerPool pool(3);
  for (const auto& info : infos) {
    for (const TResultList& lines : lineSets) {
      json doc;
      doc["circles"] = 3;
      doc["critical"] = {{"info", json::array()}, {"results", json::array()}, {"radius", 2.5}};
      doc["errors"] = json::array({{{"text", "a \"b\""}, {"caption", "Error"}}});
      doc["minimumFos"] = nullptr;
      doc["sliceTable"] = json::array({"1;2;3"});
      std::ostringstream written, threaded;
      WriteOutputText(written, doc, info, lines);
      WriteOutputText(threaded, doc, info, lines, &pool);
      doc["info"] = info;
      doc["results"] = ResultTexts(lines);
      EXPECT_EQ(written.str(), doc.dump(2) + "\n") << info.size() << " info, " << lines.size() << " lines";
      EXPECT_EQ(threaded.str(), written.str()) << info.size() << " info, " << lines.size() << " lines";
    }
  }
  // A line that is no UTF-8 fails the output as dump fails, before any of it
  // is written.
  const std::vector<std::string> notUtf8 = {"fine", "Soil \xe9t\xe9"};
  std::ostringstream written;
  EXPECT_THROW(WriteOutputText(written, json::object(), notUtf8, many, &pool), json::exception);
  EXPECT_EQ(written.str(), "");
  EXPECT_THROW((void)json(notUtf8).dump(), json::exception);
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
      // Values the analysis itself refuses before it runs, with its own message.
      {R"({"soils": ["1;18;20;x;10"]})", "Soil 1: friction angle 'x' is not a number."},
      {R"({"params": {"kh": 1e39}})",
       "Horizontal seismic coefficient 1e+39 is beyond the stored precision: the parameters are kept as 32-bit "
       "floats, between -3.4028235e+38 and 3.4028235e+38."},
      {R"({"command": {"radius": 0}})", "Circle radius 0 m must be greater than zero."},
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

TEST(Slopecalc, TextThatIsNoUsableJson) {
  const struct {
    const char* text;
    const char* message;  // the start of the message
  } cases[] = {
      // Beyond the range of doubles: the parser cannot hold it (it aborted the tool).
      {R"({"command": {"kind": "circle", "radius": 1e400}})", "command.radius: number out of range"},
      {R"({"surface": [[0, 20], [10, -1e999]]})", "surface[1][1]: number out of range"},
      {"1e400", "input: number out of range"},
      {"{ not json", "input: not valid JSON ("},
  };
  for (const auto& c : cases) {
    try {
      ParseInput(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const EInputError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

// The reader looks at the clock of --timeout as it reads: past the limit it
// stops; within it, or without one, it reads what the plain parser reads.
TEST(Slopecalc, ReadingStopsAtTheTimeLimit) {
  std::string text = R"({"surface": [)";
  for (int i = 0; i < 50000; ++i) text += (i > 0 ? "," : "") + fmt::format("[{}, 1]", i);
  text += "]}";
  TRunOptions options;
  options.TimeoutSeconds = 1.0;
  options.Start -= std::chrono::seconds(2);
  EXPECT_THROW(ParseInput(text, &options), ETimedOut);
  options.Start += std::chrono::seconds(3600);
  EXPECT_EQ(ParseInput(text, &options), json::parse(text));
  options.TimeoutSeconds = 0.0;
  options.Start -= std::chrono::seconds(7200);
  EXPECT_EQ(ParseInput(text, &options), json::parse(text));
}

// CTest runs the cases of this program side by side, and two test runs may
// share one machine: each process keeps its own files.
std::string OwnTempPath(const std::string& name) {
  return ::testing::TempDir() + "/" + name + "_" + std::to_string(getpid());
}

// A folder of this process's own, removed with what it holds at the end of the test.
struct TOwnTempFolder {
  explicit TOwnTempFolder(const std::string& name) : Path(OwnTempPath(name)) {
    std::filesystem::create_directories(Path);
  }
  ~TOwnTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  TOwnTempFolder(const TOwnTempFolder&) = delete;
  TOwnTempFolder& operator=(const TOwnTempFolder&) = delete;
  const std::string Path;
};

int RunTool(const std::string& args, std::string& out, std::string* err = nullptr) {
  const std::string errFile = OwnTempPath("slopecalc_stderr") + ".txt";
  const std::string cmd = std::string(SLOPECALC_EXE) + " " + args + (err ? " 2>" + errFile : " 2>&1");
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return -1;
  char buf[4096];
  out.clear();
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  const int status = pclose(p);
  if (err) {
    std::ifstream e(errFile);
    err->assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    std::error_code ignored;
    std::filesystem::remove(errFile, ignored);
  }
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
  EXPECT_EQ(out, "cannot read /nonexistent/section.json\n");
  // A folder opens but cannot be read.
  EXPECT_EQ(RunTool(std::string(ORV_FIXTURES), out), 1);
  EXPECT_EQ(out, "cannot read " + std::string(ORV_FIXTURES) + "\n");
  // The timeout, on a small grid search (which looks at the cancel flag):
  // any number of seconds above 0, however large, is a limit that holds
  // (1e10 s and more cancelled at once: the deadline overflowed the clock's
  // ticks); one beyond the doubles is no limit at all.
  const TOwnTempFolder timeouts("slopecalc_timeout");
  const std::string grid = timeouts.Path + "/grid.json";
  json gridDoc = LoadFixture("reference_slope.json");
  gridDoc["command"] = {{"kind", "gridSearch"},
                        {"decrement", 2.0},
                        {"grid", {{"p1", {44, 44}}, {"p2", {24, 44}}, {"p4", {44, 24}}, {"nx", 2}, {"ny", 2}}}};
  std::ofstream(grid) << gridDoc.dump();
  ASSERT_EQ(RunTool(grid, out), 0) << out;
  const json gridResult = json::parse(out);
  ASSERT_TRUE(gridResult["minimumFos"].is_number());
  for (const char* seconds : {"1e10", "9.3e9", "1e300", "1.7976931348623157e308", "1e400", "0.5e999999999999999999"}) {
    ASSERT_EQ(RunTool(std::string("--timeout ") + seconds + " " + grid, out), 0) << seconds << ": " << out;
    EXPECT_EQ(json::parse(out)["minimumFos"], gridResult["minimumFos"]) << seconds;
  }
  // Anything else is refused, quoted as given, with the range.
  for (const char* seconds : {"0", "-1", "abc", "-0", "0e999", "-1e400", "inf", "nan", "1s", "''"}) {
    EXPECT_EQ(RunTool(std::string("--timeout ") + seconds + " " + grid, out), 2) << seconds;
    const std::string given = std::string(seconds) == "''" ? "" : seconds;
    EXPECT_EQ(out, "--timeout: '" + given + "' is not a number of seconds above 0 (any number above 0 is taken)\n");
  }
  // One too small for a double is still above 0: the search is cancelled at once.
  EXPECT_EQ(RunTool("--timeout 1e-400 " + grid, out), 3);
  // The limit counts from the tool's start: an input too large to be read
  // within it ends while it is read, with nothing run.
  json longGround = gridDoc;
  longGround["surface"] = json::array();
  for (int i = 0; i <= 20000; ++i) longGround["surface"].push_back({70.0 * i / 20000, 10.0});
  const std::string longPath = timeouts.Path + "/long_ground.json";
  std::ofstream(longPath) << longGround.dump();
  std::string err;
  EXPECT_EQ(RunTool("--timeout 1e-400 " + longPath, out, &err), 3);
  EXPECT_EQ(json::parse(out), (json{{"cancelled", true}, {"timedOut", true}}));
  EXPECT_EQ(err, "cancelled after 1e-400 s, while reading the input\n");
  EXPECT_EQ(RunTool("--timeout", out), 2);
  // The worker threads: a whole number from 1; the outcome is that of the default.
  for (const char* threads : {"0", "-2", "1.5", "x", "1025"}) {
    EXPECT_EQ(RunTool(std::string("--threads ") + threads + " " + fixture, out), 2) << threads;
    EXPECT_EQ(out, "--threads: expected a whole number from 1 to 1024\n");
  }
  EXPECT_EQ(RunTool("--threads", out), 2);
  ASSERT_EQ(RunTool("--threads 3 " + fixture, out), 0) << out;
  EXPECT_EQ(json::parse(out)["minimumFos"], result["minimumFos"]);
  // Bad input: one line naming the field.
  const TOwnTempFolder folder("slopecalc_bad_section");
  const std::string bad = folder.Path + "/bad_section.json";
  std::ofstream(bad) << R"({"surface": [[0, 1]], "command": {"kind": "circle"}})";
  EXPECT_EQ(RunTool(bad, out), 2);
  EXPECT_EQ(out, "surface: needs at least 2 points\n");
  std::ofstream(bad) << "{ not json";
  EXPECT_EQ(RunTool(bad, out), 2);
}

// An output that ends without a factor of safety for `reason`: that line
// before the one that says so, no minimum, no result lines, no message box.
void ExpectNoFactorBecause(const std::string& out, const char* reason) {
  const json result = json::parse(out);
  const json& info = result["info"];
  ASSERT_GE(info.size(), 2u);
  EXPECT_EQ(info[info.size() - 2], reason);
  EXPECT_EQ(info[info.size() - 1], "*** No valid FS was calculated ***");
  EXPECT_TRUE(result["minimumFos"].is_null());
  EXPECT_EQ(result["results"], json::array());
  EXPECT_TRUE(result["errors"].empty());
}

// Sections that once hung, overflowed, aborted the tool or came out as
// absurd results. Each ends soundly and quickly: refused with one message
// naming the value (exit 2), bounded with a message, or cancelled by the
// timeout with the outcome so far (exit 3).
// A run that ends without a factor of safety says why in its last
// information lines, and then shows no result line.
TEST(Slopecalc, HostileSectionsEndSoundly) {
  enum class TEnd { Refused, Ran, TimedOut, NoFactorBecause };
  const struct {
    const char* file;
    TEnd end;
    const char* message;  // Refused: standard error; Ran: the first message box;
                          // NoFactorBecause: the information line before the last
  } cases[] = {
      {"grid_direction_1000.json", TEnd::Refused,
       "Direction of movement 1000 must be 0 (left to right) or 1 (right to left)."},
      // With how many circles it would make, the bound, and what would let it run.
      {"grid_low_centres_small_decrement.json", TEnd::Refused,
       "Too many trial circles. Please use a larger radii decrement. With a decrement of 0.00001 m its 121 centres "
       "would make about 298802154 trial circles; at most 100000 may be made. A decrement of 0.03 m (at most 26.07 "
       "m) would make about 99786."},
      {"phi_factor_7.json", TEnd::Refused,
       "Soil 1: the factored friction angle 210 (30 x partial factor 7) must be at least 0 and below 90 degrees."},
      {"grid_decrement_zero.json", TEnd::Refused, "Radii decrement must be greater than zero."},
      {"blockline_numsurfaces_2147483647.json", TEnd::Refused,
       "Block line: number of surfaces 2147483647 must lie between 1 and 100000."},
      {"blockline_extreme_angles.json", TEnd::Refused,
       "Block line: left minimum angle 2147483647 must lie between -360 and 360 degrees."},
      {"soil_phi_90.json", TEnd::Refused, "Soil 1: friction angle 90 must be at least 0 and below 90 degrees."},
      {"partial_factors_negative.json", TEnd::Refused, "Partial factor for cohesion -1 must be greater than zero."},
      {"circle_radius_negative.json", TEnd::Refused, "Circle radius -23 m must be greater than zero."},
      {"circle_radius_1e400.json", TEnd::Refused, "command.radius: number out of range"},
      {"irregular_100000_trials.json", TEnd::TimedOut, nullptr},
      {"profile_without_material.json", TEnd::Refused,
       "Soil profile 1 has no material: choose one from its right-click menu."},
      {"tolerance_zero.json", TEnd::Refused, "Tolerance 0 must be greater than zero."},
      {"tolerance_negative.json", TEnd::Refused, "Tolerance -1 must be greater than zero."},
      {"seismic_1e30.json", TEnd::Refused, "Horizontal seismic coefficient 1e+30 must lie between -1 and 1."},
      {"slices_1000000.json", TEnd::Refused, "Number of slices 1000000 must be at most 10000."},
      {"slices_2147483647.json", TEnd::Refused, "Number of slices 2147483647 must be at most 10000."},
      {"random_1000000_circles.json", TEnd::Refused,
       "The number of surfaces must lie between 1 and 100000 and the number of slices between 1 and 1000, with at "
       "most 2000000 slices in all. Given: No of initial critical surfaces to create 1000000, No of vertical slices "
       "15, 15000000 slices in all."},
      {"soil_unit_weights_0.json", TEnd::NoFactorBecause,
       "Every slice weighs nothing: no factor of safety (circle No 1)."},
      {"soil_cohesion_1e9.json", TEnd::NoFactorBecause,
       "Circles with a factor of safety above 1000000 were left out (circle No 1)."},
      {"grid_soil_cohesion_1e9.json", TEnd::NoFactorBecause,
       "Circles with a factor of safety above 1000000 were left out (6137 circles, the first No 1)."},
      {"mp_two_slices.json", TEnd::NoFactorBecause,
       "Morgenstern-Price needs at least 3 slices: no factor of safety (circle No 1)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(ORV_FIXTURES) + "/hostile_sections/" + c.file;
    std::string out, err;
    const auto start = std::chrono::steady_clock::now();
    // Only the search meant to be cancelled gets a short timeout; the others
    // must end on their own, however loaded the machine is.
    const char* timeout = c.end == TEnd::TimedOut ? "--timeout 2 " : "--timeout 60 ";
    const int code = RunTool(timeout + path, out, &err);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 30.0);
    switch (c.end) {
      case TEnd::Refused:
        EXPECT_EQ(code, 2);
        EXPECT_EQ(err, std::string(c.message) + "\n");
        EXPECT_TRUE(out.empty());
        break;
      case TEnd::Ran: {
        ASSERT_EQ(code, 0) << err;
        const json result = json::parse(out);
        ASSERT_FALSE(result["errors"].empty());
        EXPECT_EQ(result["errors"][0]["text"], c.message);
        EXPECT_EQ(result["errors"][0]["caption"], "Error");
        EXPECT_EQ(result["timedOut"], false);
        break;
      }
      case TEnd::NoFactorBecause: {
        ASSERT_EQ(code, 0) << err;
        ExpectNoFactorBecause(out, c.message);
        break;
      }
      case TEnd::TimedOut: {
        ASSERT_EQ(code, 3) << err;
        const json result = json::parse(out);
        EXPECT_EQ(result["timedOut"], true);
        EXPECT_EQ(result["cancelled"], true);
        // The best surface found before the cancel is still drawn.
        EXPECT_TRUE(result["minimumFos"].is_number());
        EXPECT_EQ(err.rfind("cancelled after 2 s", 0), 0u);
        break;
      }
    }
  }
}

// The reference project read, changed by Edit (on its drawing and its ground
// surface) and written to `dir`/`name`.orv with its side file.
std::string EditedProject(const std::string& dir, const std::string& name,
                          const std::function<void(TDLDrawing&, TFigure&)>& Edit) {
  std::filesystem::create_directories(dir);
  TProject project;
  QString message;
  EXPECT_TRUE(ReadProject(QString::fromStdString(std::string(ORV_FIXTURES) + "/projects/reference_slope.orv"), project,
                          message))
      << message.toStdString();
  TDLDrawing& d = *project.Drawing.Document;
  TFigure* surface = nullptr;
  for (std::int32_t i = 0; i < d.FigureCount() && !surface; ++i)
    if (d.FigureAt(i)->FCaption == kKindSurface) surface = d.FigureAt(i);
  EXPECT_NE(surface, nullptr);
  if (!surface) return {};
  Edit(d, *surface);
  TMemoryStream bytes;
  d.SaveToStream(bytes);
  const std::string file = dir + "/" + name + ".orv";
  EXPECT_TRUE(WriteProject(QString::fromStdString(file), bytes.View(), project.Soils, message)) << message.toStdString();
  return file;
}

// The reference project with these tags added to its ground surface's
// record, as the program saves the parameters after the first four.
std::string ProjectWithParameters(const std::string& dir, const std::vector<std::pair<std::uint8_t, const char*>>& tags) {
  return EditedProject(dir, "params", [&](TDLDrawing& d, TFigure& surface) {
    // Tags written later in a record win: these replace the start-up values.
    TMemoryStream record(surface.RecordBytes());
    record.SeekToEnd();
    for (const auto& [tag, text] : tags) WriteTaggedString(tag, record, text);
    d.ReplaceFigure(&surface, ReadFigureRecord(record.View(), surface.FLayer, 1, &d));
  });
}

// Every refusal exits 2 with the reason on standard error, and nothing on
// standard output: values of the section or the parameters no run can use,
// each named with its cause (a soil's with its number), before any work.
TEST(Slopecalc, RefusalsExitTwoAndNameTheirCause) {
  const TOwnTempFolder folder("slopecalc_refusals");
  const std::string& dir = folder.Path;
  const auto soil = [](const char* unit, const char* saturated, const char* cohesion) {
    return json::array({fmt::format("1;{};{};30;{};Clay;clRed;0;0", unit, saturated, cohesion)});
  };
  const json grid = {{"kind", "gridSearch"},
                     {"decrement", 1.0},
                     {"grid", {{"p1", {44, 44}}, {"p2", {24, 44}}, {"p4", {44, 24}}, {"nx", 2}, {"ny", 2}}}};
  const json zero = {{"p1", {44, 44}}, {"p2", {24, 44}}, {"p4", {44, 24}}, {"nx", 0}, {"ny", 0}};
  const struct {
    const char* name;
    std::function<void(json&)> change;
    const char* message;
  } cases[] = {
      {"method_5", [](json& d) { d["params"]["method"] = 5; },
       "Method of analysis 5 must lie between 0 (Ordinary Method) and 4 (Morgenstern-Price)."},
      {"method_-1", [](json& d) { d["params"]["method"] = -1; },
       "Method of analysis -1 must lie between 0 (Ordinary Method) and 4 (Morgenstern-Price)."},
      {"method_99_grid", [&](json& d) { d["params"]["method"] = 99; d["command"] = grid; },
       "Method of analysis 99 must lie between 0 (Ordinary Method) and 4 (Morgenstern-Price)."},
      {"direction_-1", [](json& d) { d["params"]["direction"] = -1; },
       "Direction of movement -1 must be 0 (left to right) or 1 (right to left)."},
      {"no_profile", [](json& d) { d["profiles"] = json::array(); },
       "There is no soil profile under the ground surface: draw one and choose its material."},
      {"no_profile_grid", [&](json& d) { d["profiles"] = json::array(); d["command"] = grid; },
       "There is no soil profile under the ground surface: draw one and choose its material."},
      {"profile_beside", [](json& d) { d["profiles"][0]["points"] = {{80, 0}, {90, 0}, {90, 10}}; },
       "There is no soil profile under the ground surface: draw one and choose its material."},
      {"unit_weight_1e308", [&](json& d) { d["soils"] = soil("1e308", "20", "10"); },
       "Soil 1: unit weight 1e308 is too large to compute with (at most 1e+12)."},
      {"unit_weight_1e200", [&](json& d) { d["soils"] = soil("1e200", "20", "10"); },
       "Soil 1: unit weight 1e200 is too large to compute with (at most 1e+12)."},
      {"saturated_1e308", [&](json& d) { d["soils"] = soil("18", "1e308", "10"); },
       "Soil 1: saturated unit weight 1e308 is too large to compute with (at most 1e+12)."},
      {"cohesion_1e308", [&](json& d) { d["soils"] = soil("18", "20", "1e308"); },
       "Soil 1: cohesion 1e308 is too large to compute with (at most 1e+12)."},
      // The interslice function of Morgenstern-Price is one of three: another
      // ran, and every circle ended with a balance that never met.
      {"function_type_0", [](json& d) { d["params"]["method"] = 4; d["params"]["functionType"] = 0; },
       "Interslice function type 0 must lie between 1 (constant) and 3 (clipped sine) for Morgenstern-Price."},
      {"function_type_4_grid", [&](json& d) {
         d["params"]["method"] = 4;
         d["params"]["functionType"] = 4;
         d["command"] = grid;
       },
       "Interslice function type 4 must lie between 1 (constant) and 3 (clipped sine) for Morgenstern-Price."},
      // Parameters are kept as 32-bit floats: beyond them, or below their
      // smallest, named so and quoted as given.
      {"cfactor_1e300", [](json& d) { d["params"]["cFactor"] = 1e300; },
       "Partial factor for cohesion 1e+300 is beyond the stored precision: the parameters are kept as 32-bit "
       "floats, between -3.4028235e+38 and 3.4028235e+38."},
      {"cfactor_1e-300", [](json& d) { d["params"]["cFactor"] = 1e-300; },
       "Partial factor for cohesion 1e-300 must be greater than zero (as a 32-bit float, as the parameters are "
       "kept, it is 0)."},
      // The point a circle or a search goes through, by its number.
      {"circle_control_point_5", [](json& d) {
         d["command"] = {{"kind", "circle"}, {"centre", {32, 32}}, {"controlPoint", 5}};
       },
       "There is no control point 5: the section has none."},
      {"one_point_chosen_7", [&](json& d) {
         d["command"] = {{"kind", "onePoint"}, {"grid", grid["grid"]}, {"chosen", 7},
                         {"controlPoints", {{{"number", 1}, {"point", {42, 10}}}}}};
       },
       "There is no control point 7: the control points are 1."},
      // Counts of 0 where the command needs some (they ended without a word).
      {"one_point_0x0", [&](json& d) {
         d["command"] = {{"kind", "onePoint"}, {"grid", zero}, {"chosen", 1},
                         {"controlPoints", {{{"number", 1}, {"point", {42, 10}}}}}};
       },
       "The centre grid has 0 x 0 intervals: the number of intervals in X direction or in Y direction must be at "
       "least 1 (the grid may have at most 100000 nodes)."},
      {"tangent_0x0", [&](json& d) {
         d["command"] = {{"kind", "tangent"}, {"grid", zero}, {"line", {{50, 4}, {60, 4}}}};
       },
       "The centre grid has 0 x 0 intervals: the number of intervals in X direction or in Y direction must be at "
       "least 1 (the grid may have at most 100000 nodes)."},
      {"random_count_0", [](json& d) {
         d["command"] = {{"kind", "randomCircular"}, {"count", 0}, {"slices", 15}, {"seed", 1}};
       },
       "The number of surfaces must lie between 1 and 100000 and the number of slices between 1 and 1000, with at "
       "most 2000000 slices in all. Given: No of initial critical surfaces to create 0, No of vertical slices 15."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json doc = LoadFixture("reference_slope.json");
    c.change(doc);
    const std::string file = dir + "/" + c.name + ".json";
    std::ofstream(file) << doc.dump();
    std::string out, err;
    EXPECT_EQ(RunTool(file, out, &err), 2);
    EXPECT_EQ(err, std::string(c.message) + "\n");
    EXPECT_TRUE(out.empty());
  }
  // The largest value taken still computes.
  json doc = LoadFixture("reference_slope.json");
  doc["soils"] = soil("1e12", "1e12", "10");
  EXPECT_TRUE(slopecalc::Run(doc)["minimumFos"].is_number());

  // A project whose ground surface was lost, by every command.
  const std::string project = EditedProject(dir, "no_surface", [](TDLDrawing& d, TFigure& surface) {
    d.ExtractFigure(&surface);
  });
  ASSERT_FALSE(project.empty());
  for (const json& command : {LoadFixture("reference_slope.json")["command"], grid,
                              json{{"kind", "randomCircular"}, {"count", 5}, {"slices", 10}}}) {
    SCOPED_TRACE(command.dump());
    const std::string file = dir + "/command.json";
    std::ofstream(file) << json{{"command", command}}.dump();
    std::string out, err;
    EXPECT_EQ(RunTool(project + " " + file, out, &err), 2);
    EXPECT_EQ(err, "The section has no ground surface.\n");
  }
}

// The random circular search keeps to its entrance and exit ranges in both
// directions of movement: ranges that lie wholly beyond the section leave no
// circle to draw, and the run says so rather than drawing from the whole
// ground; without ranges the same section has its critical circle.
TEST(Slopecalc, RandomSearchRangesBeyondTheSectionAreToldInBothDirections) {
  const json beyond =
      json::parse(std::ifstream(std::string(ORV_FIXTURES) + "/hostile_sections/random_ranges_beyond_section.json"));
  for (const int direction : {0, 1}) {
    json doc = beyond;
    doc["params"]["direction"] = direction;
    const json out = slopecalc::Run(doc);
    ASSERT_EQ(out["errors"].size(), 1u) << direction;
    EXPECT_EQ(out["errors"][0]["text"], MsgNoRandomCandidate) << direction;
    EXPECT_TRUE(out["critical"].is_null()) << direction;
  }
  json none = beyond;
  none["command"].erase("entrance");
  none["command"].erase("exit");
  EXPECT_TRUE(slopecalc::Run(none)["critical"].is_object());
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

// Every parameter saved with a project applies to a run on it, as the same
// values given in JSON do; "params" still replaces any of them.
TEST(Slopecalc, AProjectsStoredParametersAllApply) {
  const TOwnTempFolder folder("slopecalc_parameters");
  const std::string file = ProjectWithParameters(folder.Path,
                                                 {{TSurface::tagMethod, "4"},
                                                  {TSurface::tagKh, "0.1"},
                                                  {TSurface::tagKv, "0.05"},
                                                  {TSurface::tagCFactor, "1.25"},
                                                  {TSurface::tagPhiFactor, "1.2"},
                                                  {TSurface::tagMinDepth, "0.5"},
                                                  {TSurface::tagMinDepthOn, "1"},
                                                  {TSurface::tagFunctionType, "3"},
                                                  {TSurface::tagFunctionMu, "1.5"},
                                                  {TSurface::tagFunctionNu, "0.75"}});
  ASSERT_FALSE(file.empty());
  json reference = LoadFixture("reference_slope.json");
  reference["params"] = {{"method", 4},       {"direction", 0},   {"slices", 20},        {"tolerance", 0.005},
                         {"kh", 0.1},         {"kv", 0.05},       {"cFactor", 1.25},     {"phiFactor", 1.2},
                         {"minDepth", 0.5},   {"checkMalpha", true}, {"functionType", 3}, {"mu", 1.5},
                         {"nu", 0.75}};
  const json command = {{"command", reference["command"]}};
  const json want = slopecalc::Run(reference);
  const json got = slopecalc::RunProject(file, command);
  ASSERT_TRUE(want["minimumFos"].is_number());
  EXPECT_EQ(got["minimumFos"], want["minimumFos"]);
  EXPECT_EQ(got["sliceTable"], want["sliceTable"]);
  // Without them (the reference project as saved) the same circle gives another value.
  const json plain = slopecalc::RunProject(std::string(ORV_FIXTURES) + "/projects/reference_slope.orv", command);
  EXPECT_NE(plain["minimumFos"], want["minimumFos"]);
  // "params" names a value: it replaces the project's.
  reference["params"]["kh"] = 0.0;
  const json replaced = slopecalc::RunProject(file, {{"params", {{"kh", 0.0}}}, {"command", reference["command"]}});
  EXPECT_EQ(replaced["minimumFos"], slopecalc::Run(reference)["minimumFos"]);
}

TEST(Slopecalc, DamagedOrMissingProjects) {
  const TOwnTempFolder folder("slopecalc_projects");
  const std::string& dir = folder.Path;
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

// The reference project with its drawing scale or its soils side file
// damaged: each run says what is wrong (exit 2) or why no factor of safety
// came out, never just that none did.
TEST(Slopecalc, DamagedProjectsSayWhy) {
  const TOwnTempFolder folder("slopecalc_damaged_projects");
  const std::string& dir = folder.Path;
  const std::string fixture = std::string(ORV_FIXTURES) + "/projects/reference_slope.orv";
  std::ifstream in(fixture, std::ios::binary);
  const std::string reference((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The document's map scale: tag 28 and its 32-bit value 500.
  const std::string stored("\x1c\xf4\x01\x00\x00", 5);
  const std::size_t at = reference.find(stored);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(reference.find(stored, at + 1), std::string::npos);
  const std::string command = dir + "/command.json";
  std::ofstream(command)
      << R"({"params": {"method": 2}, "command": {"kind": "circle", "centre": [32, 32], "radius": 23.4094}})";

  const struct {
    const char* name;
    std::int32_t mapScale;
    const char* soils;
    int code;
    const char* message;  // exit 2: standard error; exit 0: the information line before the last
  } cases[] = {
      {"mapscale_max", 2147483647, "1;18;20;30;10;Clay;clRed;0;0\n", 2,
       "Drawing scale 1:2147483647 must lie between 1:1 and 1:1000000."},
      {"mapscale_0", 0, "1;18;20;30;10;Clay;clRed;0;0\n", 2,
       "Drawing scale 1:0 stored in the file must lie between 1:1 and 1:1000000: set the drawing scale."},
      {"mapscale_neg", -500, "1;18;20;30;10;Clay;clRed;0;0\n", 2,
       "Drawing scale 1:-500 stored in the file must lie between 1:1 and 1:1000000: set the drawing scale."},
      {"soils_empty", 500, "", 2, "Soil profile 1 uses material 1, which is not in the soils list."},
      {"soils_c_1e9", 500, "1;18;20;30;1e9;Clay;clRed;0;0\n", 0,
       "Circles with a factor of safety above 1000000 were left out (circle No 1)."},
      {"soils_gamma_0", 500, "1;0;0;30;10;Clay;clRed;0;0\n", 0,
       "Every slice weighs nothing: no factor of safety (circle No 1)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = reference;
    for (int k = 0; k < 4; ++k)
      bytes[at + 1 + static_cast<std::size_t>(k)] =
          static_cast<char>((static_cast<std::uint32_t>(c.mapScale) >> (8 * k)) & 0xFF);
    const std::string project = dir + "/" + c.name + ".orv";
    std::ofstream(project, std::ios::binary) << bytes;
    std::ofstream(dir + "/" + c.name + "_soils.txt", std::ios::binary) << c.soils;
    std::string out, err;
    ASSERT_EQ(RunTool(project + " " + command, out, &err), c.code) << err;
    if (c.code == 2) {
      EXPECT_EQ(err, std::string(c.message) + "\n");
      EXPECT_TRUE(out.empty());
      continue;
    }
    ExpectNoFactorBecause(out, c.message);
  }
}

// A project is held to the JSON input's limits: a point the analysis cannot
// take is refused (exit 2, the figure and the value named), as the JSON
// input refuses it. A stored parameter whose text is no usable number takes
// its start-up value, said on standard error, and the run goes on.
TEST(Slopecalc, ProjectsAreHeldToTheLimitsOfTheJsonInput) {
  const TOwnTempFolder folder("slopecalc_project_limits");
  const std::string& dir = folder.Path;
  const std::string command = dir + "/command.json";
  std::ofstream(command) << R"({"command": {"kind": "circle", "centre": [32, 32], "radius": 23.4094}})";

  const std::string far = EditedProject(dir, "far", [](TDLDrawing& d, TFigure&) {
    for (std::int32_t i = 0; i < d.FigureCount(); ++i)
      if (d.FigureAt(i)->FCaption == kKindSoilProfile) {
        d.FigureAt(i)->SetBothPoints(2, DoublePoint(1e20, 40));
        return;
      }
    ADD_FAILURE() << "no soil profile";
  });
  std::string out, err;
  EXPECT_EQ(RunTool(far + " " + command, out, &err), 2);
  EXPECT_TRUE(out.empty());
  // 1e20 units at 1 : 500.
  EXPECT_EQ(err.rfind("Cannot open ", 0), 0u) << err;
  EXPECT_NE(err.find("far.orv:\nSoil profile 1, point 2: x 5E19 m lies farther from the origin than the analysis can "
                     "take (at most 1000000000 m).\n"),
            std::string::npos)
      << err;

  // The program writes no such text: the saved one is replaced by as many bytes.
  const std::string saved = ProjectWithParameters(dir, {{TSurface::tagTolerance, "0.5"}, {TSurface::tagKh, "0.5"}});
  ASSERT_FALSE(saved.empty());
  std::string bytes;
  {
    std::ifstream in(saved, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (const auto& [from, to] : {std::pair{std::string("\xb7" "0.5\0", 5), std::string("\xb7" "nan\0", 5)},
                                 std::pair{std::string("\xb8" "0.5\0", 5), std::string("\xb8" "abc\0", 5)}}) {
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, from.size(), to);
  }
  std::ofstream(dir + "/params.orv", std::ios::binary) << bytes;
  ASSERT_EQ(RunTool(saved + " " + command, out, &err), 0) << err;
  EXPECT_EQ(err,
            "Tolerance 'nan' stored in the project is not a usable number: the start-up value 0.005 is used.\n"
            "Horizontal seismic coefficient 'abc' stored in the project is not a usable number: the start-up value 0 "
            "is used.\n");
  // The reference project as saved: the same parameters, the same factor.
  std::string plain;
  ASSERT_EQ(RunTool(std::string(ORV_FIXTURES) + "/projects/reference_slope.orv " + command, plain), 0);
  EXPECT_EQ(json::parse(out)["minimumFos"], json::parse(plain)["minimumFos"]);
}


// The command of each kind the reference outputs run (scripts/slopecalc-golden.py).
std::vector<json> CommandOfEachKind() {
  const json grid8 = {{"p1", {44, 44}}, {"p2", {24, 44}}, {"p4", {44, 24}}, {"nx", 8}, {"ny", 8}};
  const json grid10 = {{"p1", {44, 44}}, {"p2", {24, 44}}, {"p4", {44, 24}}, {"nx", 10}, {"ny", 10}};
  return {
      {{"kind", "circle"}, {"centre", {32, 32}}, {"radius", 23.4094}},
      {{"kind", "onePoint"},
       {"grid", grid8},
       {"controlPoints", json::array({{{"number", 1}, {"point", {40, 10}}}, {{"number", 2}, {"point", {36, 12}}}})},
       {"chosen", 2}},
      {{"kind", "tangent"}, {"grid", grid8}, {"line", {{0, 3}, {70, 1}}}},
      {{"kind", "gridSearch"}, {"grid", grid10}, {"decrement", 1.0}},
      {{"kind", "randomCircular"}, {"count", 60}, {"slices", 15}, {"seed", 3}},
      {{"kind", "irregular"}, {"trials", 3}, {"slices", 12}, {"vertices", 5}, {"seed", 4}},
      {{"kind", "blockLine"}, {"line", {{15, 6}, {50, 4}}}, {"surfaces", 12}, {"seed", 5}},
      {{"kind", "specified"}, {"points", {{5, 20}, {20, 9}, {35, 7}, {44, 10}}}},
  };
}

std::string OverlapNotice(int first, int second, const char* area) {
  return fmt::format("Soil profiles {} and {} overlap over {} m2; each point is weighed with the first.", first, second,
                     area);
}

// A section whose soil profiles and loads were all drawn twice gives, by
// every command, the output of the section drawn once, to the bit: each
// point of the ground weighs once, with the first profile that holds it, and
// each load acts once. The run says first, once, which profiles overlap.
TEST(Slopecalc, ASectionDrawnTwiceGivesTheSectionDrawnOnce) {
  const json base = LoadFixture("layered_wet.json");  // three layers, a water line and a load
  const json notices = {OverlapNotice(1, 4, "224.00"), OverlapNotice(2, 5, "426.00"), OverlapNotice(3, 6, "350.00")};
  for (const json& command : CommandOfEachKind()) {
    SCOPED_TRACE(command.dump());
    json once = base;
    once["command"] = command;
    json twice = once;
    for (const json& p : once["profiles"]) twice["profiles"].push_back(p);
    for (const json& l : once["loads"]) twice["loads"].push_back(l);
    json a = slopecalc::Run(once), b = slopecalc::Run(twice);
    ASSERT_FALSE(a["info"].empty());
    json info = notices;
    for (const json& line : a["info"]) info.push_back(line);
    EXPECT_EQ(b["info"], info);
    for (json* out : {&a, &b}) {
      out->erase("info");
      out->erase("elapsedMs");
    }
    EXPECT_EQ(a, b);
  }
}

// The same profile listed twice, or a lower rectangle drawn over the profile
// above it: the run ends with the factor of safety of the section drawn
// without the overlap, says so, and exits 0.
TEST(Slopecalc, OverlappingProfilesGiveTheValueOfTheSectionWithoutThem) {
  const TOwnTempFolder folder("slopecalc_overlaps");
  const json single = LoadFixture("reference_slope.json");
  json twice = single;
  twice["profiles"].push_back(single["profiles"][0]);
  json lowerRect = single;
  lowerRect["profiles"][0]["points"] = {{0, 20}, {20, 20}, {40, 10}, {70, 10}, {70, 5}, {0, 5}};
  lowerRect["profiles"].push_back({{"material", 1}, {"points", {{0, 20}, {70, 20}, {70, 0}, {0, 0}}}});
  const struct {
    const char* name;
    const json& doc;
    const char* notice;
  } cases[] = {{"single", single, nullptr},
               {"twice", twice, "1000.00"},
               {"lower_rect", lowerRect, "650.00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder.Path + "/" + c.name + ".json";
    std::ofstream(file) << c.doc.dump();
    std::string out;
    ASSERT_EQ(RunTool(file, out), 0) << out;
    const json result = json::parse(out);
    EXPECT_EQ(result["minimumFos"], 2.296);
    json info = {"Calculating valid slip circles...", "Done calculating slip circles. Found 1 valid circles.",
                 "Calculating circle slice.....", "Minimum calculated FOS : 2.296"};
    if (c.notice) info.insert(info.begin(), OverlapNotice(1, 2, c.notice));
    EXPECT_EQ(result["info"], info);
  }
}

// The shapes damaged and mutated inputs take: a soil profile whose outline
// goes round or back over itself holds the ground its outline encloses an
// odd number of times, once, and the run says so first; a ground surface or
// water line that turns back is refused before the run with its place; 2,000
// copies of one profile weigh once and are named a few pairs at a time. Each
// answers at once (it took minutes where the outline was clipped whole for
// every slab).
TEST(Slopecalc, OutlinesThatGoRoundOrBackOverThemselves) {
  const TOwnTempFolder folder("slopecalc_self_overlap");
  const json reference = LoadFixture("reference_slope.json");
  const json outline = reference["profiles"][0]["points"];
  const auto traced = [](const json& points, std::size_t count) {
    json out = json::array();
    for (std::size_t i = 0; i < count; ++i) out.push_back(points[i % points.size()]);
    return out;
  };
  const json crossing = {{0, 20}, {20, 20}, {40, 10}, {70, 10}, {-70, 0}, {0, 0}};
  const std::string holds =
      "Soil profile 1 crosses, touches or goes back over its own outline: it holds the ground its outline encloses "
      "an odd number of times, once.";
  const std::string empty =
      "Soil profile 1 goes back over its own outline and encloses no ground an odd number of times: it holds none.";
  const std::string turnsBack = " Draw it from left to right, each vertex at or right of the one before.\n";
  // The specified surface of the 2,000 copies, seismic, by Janbu.
  json specified = reference;
  specified["params"] = {{"method", 1}, {"slices", 20}, {"tolerance", 0.001}, {"kh", 0.15}};
  specified["command"] = {{"kind", "specified"}, {"points", {{4, 20}, {40, 10}}}};
  const struct {
    const char* name;
    std::function<void(json&)> change;
    int exit;
    std::vector<std::string> notices;  // the lines said before those of the profile drawn once
    const char* message;               // on standard error, for a refusal
  } cases[] = {
      {"traced_three_times", [&](json& d) { d["profiles"][0]["points"] = traced(outline, 18); }, 0, {holds}, ""},
      {"traced_twice", [&](json& d) { d["profiles"][0]["points"] = traced(outline, 12); }, 0, {empty}, ""},
      {"crossing_2000_points", [&](json& d) { d["profiles"][0]["points"] = traced(crossing, 2000); }, 0, {holds}, ""},
      {"identical_profiles_2000",
       [&](json& d) {
         d = specified;
         for (int k = 1; k < 2000; ++k) d["profiles"].push_back(reference["profiles"][0]);
       },
       0,
       {OverlapNotice(1, 2, "1000.00"), OverlapNotice(1, 3, "1000.00"), OverlapNotice(2, 3, "1000.00"),
        "1997 more soil profiles overlap profiles before them; each point is weighed with the first."},
       ""},
      {"water_back_and_forth", [&](json& d) { d["water"] = traced({{0, 15}, {70, 8}}, 400); }, 2, {},
       "The water line turns back at its vertex 2, at (70, 8) m: vertex 3, at (0, 15) m, lies left of it."},
      {"ground_overhang", [](json& d) { d["surface"] = {{0, 20}, {20, 20}, {42, 12}, {40, 10}, {70, 10}}; }, 2, {},
       "The ground surface turns back at its vertex 3, at (42, 12) m: vertex 4, at (40, 10) m, lies left of it."},
      {"ground_right_to_left", [](json& d) { d["surface"] = {{70, 10}, {40, 10}, {20, 20}, {0, 20}}; }, 2, {},
       "The ground surface turns back at its vertex 1, at (70, 10) m: vertex 2, at (40, 10) m, lies left of it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json doc = reference;
    c.change(doc);
    const std::string file = folder.Path + "/" + c.name + ".json";
    std::ofstream(file) << doc.dump();
    std::string out, err;
    ASSERT_EQ(RunTool(file, out, &err), c.exit) << err;
    if (c.exit != 0) {
      EXPECT_EQ(err, c.message + turnsBack);
      EXPECT_TRUE(out.empty());
      continue;
    }
    json result = json::parse(out);
    // The same run on the profile drawn once, but for the lines said first.
    json once = slopecalc::Run(c.name == std::string("identical_profiles_2000") ? specified : reference);
    json info = json::array();
    for (const std::string& line : c.notices) info.push_back(line);
    if (c.notices.front() == empty) {
      EXPECT_TRUE(result["minimumFos"].is_null());
      EXPECT_EQ(result["info"][0], empty);
      EXPECT_EQ(result["info"].back(), "*** No valid FS was calculated ***");
      continue;
    }
    for (const json& line : once["info"]) info.push_back(line);
    EXPECT_EQ(result["info"], info);
    EXPECT_EQ(result["minimumFos"], once["minimumFos"]);
  }
}

// A project whose figures were all drawn twice (copied in place) gives the
// project's own results: its profiles and its loads count once, its first
// ground surface and its last water line are taken as ever.
TEST(Slopecalc, AProjectWithEveryFigureDrawnTwice) {
  const TOwnTempFolder folder("slopecalc_project_twice");
  const std::string twice = EditedProject(folder.Path, "twice", [](TDLDrawing& d, TFigure&) {
    const std::int32_t count = d.FigureCount();
    for (std::int32_t i = 0; i < count; ++i) {
      TFigure& f = *d.FigureAt(i);
      TMemoryStream record(f.RecordBytes());
      d.InsertFigure(-1, ReadFigureRecord(record.View(), f.FLayer, 1, &d));
    }
  });
  ASSERT_FALSE(twice.empty());
  const std::string plain = std::string(ORV_FIXTURES) + "/projects/reference_slope.orv";
  for (const json& command : {CommandOfEachKind()[0], CommandOfEachKind()[3]}) {
    SCOPED_TRACE(command.dump());
    const std::string file = folder.Path + "/command.json";
    std::ofstream(file) << json{{"command", command}}.dump();
    std::string a, b;
    ASSERT_EQ(RunTool(plain + " " + file, a), 0) << a;
    ASSERT_EQ(RunTool(twice + " " + file, b), 0) << b;
    json once = json::parse(a), doubled = json::parse(b);
    ASSERT_TRUE(once["minimumFos"].is_number());
    json info = {OverlapNotice(1, 2, "1000.00")};
    for (const json& line : once["info"]) info.push_back(line);
    EXPECT_EQ(doubled["info"], info);
    for (json* out : {&once, &doubled}) {
      out->erase("info");
      out->erase("elapsedMs");
    }
    EXPECT_EQ(once, doubled);
  }
}

}  // namespace
}  // namespace orv::slopecalc
