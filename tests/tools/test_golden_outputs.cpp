// The stored outputs of scripts/slopecalc-golden.py: every circular and
// non-circular command on every section fixture gives the output it gave when
// the case was written, field for field (information lines, result lines,
// critical surface, slice table, labels), on one worker thread and on several.
// The same inputs drawn at other scales, and moved far from the origin, give
// the same critical surface and factor of safety.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

json GoldenInput(const std::string& name) {
  std::ifstream f(GoldenFolder + "/" + name + ".json");
  EXPECT_TRUE(f.good()) << name;
  return json::parse(f).at("input");
}

// A circle that passes 1 cm under a corner of the ground at its toe.
const char* const ToeCircle = R"({"mapScale": 1000,
  "surface": [[0.0, 9.2124], [26.1197, 9.2124], [30.403, 13.531], [37.6775, 16.9463], [57.4072, 16.9463]],
  "soils": ["1;17.55;19.03;32.39;23.04;S1;clYellow;0;0"],
  "profiles": [{"material": 1, "points": [[2e-06, 0.0], [2e-06, 9.212447140508445], [0.0, 9.2124], [26.1197, 9.2124],
    [30.403, 13.531], [37.6775, 16.9463], [57.4072, 16.9463], [57.4072, 0.0]]}],
  "loads": [{"points": [[30.3332, 13.4605], [33.8552, 15.1518]], "magnitude": 15.89, "orientation": 1}],
  "params": {"method": 2, "direction": 1, "slices": 20, "tolerance": 0.001},
  "command": {"kind": "circle", "centre": [26.5095, 18.946], "radius": 9.739981572409004}})";

// The critical factor of safety and surface of an output: the circle's centre
// and radius, or the surface's vertices, in metres.
std::vector<double> CriticalNumbers(const json& out) {
  std::vector<double> v;
  if (!out.at("minimumFos").is_number()) return v;
  v.push_back(out.at("minimumFos").get<double>());
  if (out.contains("critical") && out.at("critical").is_object()) {
    const json& c = out.at("critical");
    for (const json& x : c.at("centre")) v.push_back(x.get<double>());
    v.push_back(c.at("radius").get<double>());
  } else if (out.contains("criticalSurface")) {
    for (const json& p : out.at("criticalSurface"))
      for (const json& x : p) v.push_back(x.get<double>());
  }
  return v;
}

// The first number of `got` that differs from `want` by more than `relative`
// of its size (at least 1), or "" when they agree.
std::string NumbersDiffer(const std::vector<double>& got, const std::vector<double>& want, double relative) {
  if (want.empty()) return "no critical surface at the reference";
  if (got.size() != want.size())
    return "got " + std::to_string(got.size()) + " numbers, want " + std::to_string(want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    if (!(std::fabs(got[i] - want[i]) <= relative * std::max({1.0, std::fabs(got[i]), std::fabs(want[i])})))
      return "number " + std::to_string(i) + ": got " + std::to_string(got[i]) + ", want " + std::to_string(want[i]);
  return "";
}

json RunQuiet(const json& input) {
  TRunOptions options;
  options.Threads = 2;
  return slopecalc::Run(input, options);
}

// One reference input of every command kind and the toe circle: at 1:1 to
// 1:10,000 each finds the surface and factor of safety it finds at 1:50. The
// random searches with one seed try the same surfaces in metres at each.
TEST(DrawingScale, SameCriticalSurfaceAtEveryScale) {
  std::vector<std::pair<std::string, json>> inputs;
  for (const char* kind : {"circle", "onePoint", "tangent", "gridSearch", "randomCircular", "irregular", "blockLine",
                           "specified"}) {
    const std::string name = std::string("surface_weak_layer.") + kind;
    inputs.emplace_back(name, GoldenInput(name));
  }
  inputs.emplace_back("toe circle", json::parse(ToeCircle));
  for (auto& [name, input] : inputs) {
    input["mapScale"] = 50;
    const std::vector<double> want = CriticalNumbers(RunQuiet(input));
    for (const std::int32_t scale : {1, 10, 200, 1000, 10000}) {
      input["mapScale"] = scale;
      EXPECT_EQ(NumbersDiffer(CriticalNumbers(RunQuiet(input)), want, 1e-6), "") << name << " at 1:" << scale;
    }
  }
}

// Every [x, y] pair of a slopecalc input moved by (dx, dy) metres: the
// section's polylines and the command's points; a random search's entry and
// exit ranges move in x.
void MoveInput(json& input, double dx, double dy) {
  const auto point = [&](json& p) {
    p[0] = p[0].get<double>() + dx;
    p[1] = p[1].get<double>() + dy;
  };
  const auto points = [&](json& list) {
    for (json& p : list) point(p);
  };
  points(input.at("surface"));
  for (json& p : input.at("profiles")) points(p.at("points"));
  if (input.contains("water") && input.at("water").is_array()) points(input.at("water"));
  if (input.contains("loads"))
    for (json& l : input.at("loads")) points(l.at("points"));
  json& c = input.at("command");
  const std::string kind = c.at("kind").get<std::string>();
  if (c.contains("centre")) point(c.at("centre"));
  if (c.contains("grid"))
    for (const char* corner : {"p1", "p2", "p4"}) point(c.at("grid").at(corner));
  if (c.contains("controlPoints"))
    for (json& p : c.at("controlPoints")) point(p.at("point"));
  if (c.contains("line")) points(c.at("line"));
  if (c.contains("points")) points(c.at("points"));
  if (kind == "randomCircular")
    for (const char* range : {"entrance", "exit"})
      if (c.contains(range) && c.at(range).is_array())
        for (json& x : c.at(range)) x = x.get<double>() + dx;
}

// The same commands on the section lifted 10 km and moved 1,000 km sideways,
// or by a few metres: the same surface, moved, and the same factor of safety.
// The irregular search's walk takes each step on two factors of safety, so it
// ends on the same surface only when every ground height and crossing it
// reads is the same wherever the section lies (ground probes of a fixed
// length would refuse the reference slope lifted by 490 m).
TEST(DrawingScale, SameCriticalSurfaceFarFromTheOrigin) {
  struct TCase {
    const char* Section;
    const char* Kind;
    double Dx, Dy, Relative;
  };
  for (const TCase& k : {TCase{"surface_weak_layer", "randomCircular", 1e6, 1e4, 1e-6},
                         TCase{"surface_weak_layer", "blockLine", 1e6, 1e4, 1e-6},
                         TCase{"surface_weak_layer", "gridSearch", 1e6, 1e4, 1e-6},
                         TCase{"surface_weak_layer", "specified", 1e6, 1e4, 1e-6},
                         TCase{"reference_slope", "irregular", 0.0, 490.0, 1e-6},
                         TCase{"layered_wet_mirrored", "irregular", 1e6, 1e4, 1e-6},
                         TCase{"toe_water_grid", "irregular", 3.7, 0.0, 1e-6}}) {
    const char* const kind = k.Kind;
    const double dx = k.Dx, dy = k.Dy;
    const std::string name = std::string(k.Section) + "." + kind;
    json input = GoldenInput(name);
    input["mapScale"] = 50;
    const std::vector<double> want = CriticalNumbers(RunQuiet(input));
    MoveInput(input, dx, dy);
    std::vector<double> got = CriticalNumbers(RunQuiet(input));
    // The circle's centre, or every vertex, moved back.
    const bool circle = kind == std::string("randomCircular") || kind == std::string("gridSearch");
    for (std::size_t i = 1; i < got.size(); ++i)
      if (!circle || i < 3) got[i] -= (i % 2 == 1) ? dx : dy;
    EXPECT_EQ(NumbersDiffer(got, want, k.Relative), "") << name;
  }
}

// The reference slope made `k` times as large, with its cohesion k times as
// large too: its likeness, whose forces all grow by k squared, has the same
// factor of safety on every likewise enlarged circle.
json EnlargedInput(json input, double k) {
  const auto point = [&](json& p) {
    p[0] = p[0].get<double>() * k;
    p[1] = p[1].get<double>() * k;
  };
  const auto points = [&](json& list) {
    for (json& p : list) point(p);
  };
  points(input.at("surface"));
  for (json& p : input.at("profiles")) points(p.at("points"));
  for (json& soil : input.at("soils")) {
    std::vector<std::string> fields;
    std::stringstream in(soil.get<std::string>());
    for (std::string f; std::getline(in, f, ';');) fields.push_back(f);
    std::ostringstream c;
    c << std::stod(fields.at(4)) * k;
    fields.at(4) = c.str();
    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i) joined += (i ? ";" : "") + fields[i];
    soil = joined;
  }
  json& c = input.at("command");
  if (c.contains("centre")) point(c.at("centre"));
  if (c.contains("radius")) c["radius"] = c.at("radius").get<double>() * k;
  if (c.contains("decrement")) c["decrement"] = c.at("decrement").get<double>() * k;
  if (c.contains("grid"))
    for (const char* corner : {"p1", "p2", "p4"}) point(c.at("grid").at(corner));
  return input;
}

// A slope 800 m high at 1 : 50 (the reference slope 80 times as large), whose
// ground reaches 16,000 drawing units below its first point, farther than
// ground probes of a fixed length would reach. The circle and the grid
// search give the reference slope's value and circle, enlarged; the random
// circular search (with one seed) its value; the irregular search, whose
// walk takes steps of the ground's length, a value.
TEST(DrawingScale, SlopeOf800MetresGivesItsLikenessValue) {
  const double k = 80.0;
  for (const char* kind : {"circle", "gridSearch", "randomCircular", "irregular"}) {
    SCOPED_TRACE(kind);
    const json input = GoldenInput(std::string("reference_slope.") + kind);
    const std::vector<double> want = CriticalNumbers(RunQuiet(input));
    std::vector<double> got = CriticalNumbers(RunQuiet(EnlargedInput(input, k)));
    ASSERT_FALSE(got.empty());
    if (kind == std::string("irregular")) {
      EXPECT_EQ(NumbersDiffer({got[0]}, {want.at(0)}, 0.01), "");
      continue;
    }
    for (std::size_t i = 1; i < got.size(); ++i) got[i] /= k;
    EXPECT_EQ(NumbersDiffer(got, want, 1e-6), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenOutputs, ::testing::ValuesIn(GoldenCases()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace
}  // namespace orv::slopecalc
