// The circular searches:
//   {"kind": "onePoint", "grid": {...}, "controlPoints": [{"number": 1, "point": [x, y]}], "chosen": 1}
//   {"kind": "tangent", "grid": {...}, "line": [[x, y], [x, y]]}
//   {"kind": "gridSearch", "grid": {...}, "decrement": 1.0}
//   {"kind": "randomCircular", "count": 100, "slices": 15, "entrance": [xmin, xmax] or null,
//    "exit": [xmin, xmax] or null, "seed": 1}
// with "grid": {"p1": [x, y], "p2": [x, y], "p4": [x, y], "nx": 10, "ny": 10}, all in metres.
// A grid, control points or line given in the command replace those of the
// section. Besides the common output: "critical" (centre and radius in metres,
// null without a critical circle) and "circlesAnalysed".
#include <fmt/format.h>

#include "analysis/commands/circle_commands.h"
#include "analysis/searches/circular_search.h"
#include "foundation/geom/map_scale.h"
#include "tools/slopecalc/slopecalc.h"

namespace orv::slopecalc {

namespace {

void ReadGrid(const json& command, TAnalysis& analysis) {
  if (!command.contains("grid")) return;
  const json& g = command["grid"];
  const std::int32_t ms = analysis.Section.MapScale;
  TCentersData c;
  c.P1 = ReadPoint(Member(g, "p1", "command.grid"), "command.grid.p1", ms);
  c.P2 = ReadPoint(Member(g, "p2", "command.grid"), "command.grid.p2", ms);
  c.P4 = ReadPoint(Member(g, "p4", "command.grid"), "command.grid.p4", ms);
  c.FXIntervals = ReadInt(Member(g, "nx", "command.grid"), "command.grid.nx");
  c.FYIntervals = ReadInt(Member(g, "ny", "command.grid"), "command.grid.ny");
  if (c.FXIntervals < 0 || c.FYIntervals < 0) throw EInputError("command.grid: interval counts must not be negative");
  if ((static_cast<std::int64_t>(c.FXIntervals) + 1) * (static_cast<std::int64_t>(c.FYIntervals) + 1) >
      MaxCenterGridNodes)
    throw EInputError(fmt::format("command.grid: more than {} nodes", MaxCenterGridNodes));
  analysis.Section.Centers = {c};
}

// The searches' own fields: the circles validated and the critical circle.
void AddCritical(const TAnalysisResult& result, json& out) {
  out["circlesAnalysed"] = result.ValidCircles;
  if (result.Critical.Kind != TSurfaceKind::Circle) {
    out["critical"] = nullptr;
    return;
  }
  const TCriticalCircle& c = result.Critical.Circle;
  const double m = MetresPerUnit(c.MapScale);
  out["critical"] = {{"centre", {c.Centre.x * m, c.Centre.y * m}}, {"radius", c.Radius * m}};
}

void RunOnePoint(const json& command, TAnalysis& analysis, TRecordingHost& host, json&) {
  ReadGrid(command, analysis);
  if (command.contains("controlPoints")) {
    const json& cps = command["controlPoints"];
    if (!cps.is_array()) throw EInputError("command.controlPoints: expected a list");
    analysis.Section.ControlPoints.clear();
    for (std::size_t i = 0; i < cps.size(); ++i)
      analysis.Section.ControlPoints.push_back(
          ReadControlPoint(cps[i], fmt::format("command.controlPoints[{}]", i), analysis.Section.MapScale));
  }
  // Without "chosen" the selection dialog is cancelled.
  if (command.contains("chosen")) host.ControlPointAnswers.push_back(ReadInt(command["chosen"], "command.chosen"));
  Computebyonepoint1Click(analysis);
}

void RunTangent(const json& command, TAnalysis& analysis, TRecordingHost&, json&) {
  ReadGrid(command, analysis);
  if (command.contains("line")) {
    TDoublePointArr pts = ReadPoints(command["line"], "command.line", analysis.Section.MapScale);
    if (pts.size() != 2) throw EInputError("command.line: expected two points");
    analysis.Section.TangentLines = {std::move(pts)};
  }
  Computetangenttopoint1Click(analysis);
}

void RunGridAutoSearch(const json& command, TAnalysis& analysis, TRecordingHost& host, json&) {
  ReadGrid(command, analysis);
  host.AutoGridAnswers.push_back(ReadNumber(Member(command, "decrement", "command"), "command.decrement"));
  Gridsearch1Click(analysis);
}

void RunRandomCircular(const json& command, TAnalysis& analysis, TRecordingHost& host, json&) {
  TCircularSearchAnswer answer;
  answer.Count = std::to_string(ReadInt(Member(command, "count", "command"), "command.count"));
  answer.Slices = std::to_string(ReadInt(Member(command, "slices", "command"), "command.slices"));
  const auto range = [&](const char* key, bool& between, double& lo, double& hi) {
    if (!command.contains(key) || command[key].is_null()) return;
    const json& r = command[key];
    const std::string path = std::string("command.") + key;
    if (!r.is_array() || r.size() != 2) throw EInputError(path + ": expected [xmin, xmax] or null");
    between = true;
    lo = ReadNumber(r[0], path + "[0]");
    hi = ReadNumber(r[1], path + "[1]");
  };
  range("entrance", answer.EntryBetween, answer.EntryXMin, answer.EntryXMax);
  range("exit", answer.ExitBetween, answer.ExitXMin, answer.ExitXMax);
  std::int32_t seed = 1;
  if (command.contains("seed")) seed = ReadInt(command["seed"], "command.seed");
  host.CircularSearchAnswers.push_back(answer);
  TFixedSeedRandom random(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)));
  Circularsurfaces1Click(analysis, random);
}

const bool registered = RegisterCommand("onePoint", RunOnePoint, AddCritical) &&
                        RegisterCommand("tangent", RunTangent, AddCritical) &&
                        RegisterCommand("gridSearch", RunGridAutoSearch, AddCritical) &&
                        RegisterCommand("randomCircular", RunRandomCircular, AddCritical);

}  // namespace

}  // namespace orv::slopecalc
