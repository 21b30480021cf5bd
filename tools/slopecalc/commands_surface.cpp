// The non-circular commands:
//   {"kind": "irregular", "trials": 20, "slices": 15, "vertices": 7, "concaveOnly": true,
//    "entrance": [15, 45] or null, "exit": [45, 75] or null, "seed": 1}
//   {"kind": "blockLine", "line": [[x, y], [x, y]], "angles": [95, 165, 15, 85], "surfaces": 100, "seed": 1}
//   {"kind": "specified", "points": [[x, y], ...]}
// Points in metres. Without "line" the block line comes from the section's
// "blockLines", without "points" the surface from its "specificSurface".
// Output adds "criticalSurface" (the critical surface's vertices in metres),
// "surfaces" (trial surfaces solved) and "cancelled"; the block line's result
// lines are written as "results".
#include <fmt/format.h>

#include "analysis/commands/surface_commands.h"
#include "analysis/searches/irregular_search.h"
#include "foundation/geom/map_scale.h"
#include "tools/slopecalc/slopecalc.h"

namespace orv::slopecalc {

namespace {

std::int32_t IntInRange(const json& command, const char* key, std::int32_t value, std::int32_t lo, std::int32_t hi) {
  if (!command.contains(key)) return value;
  const std::string path = std::string("command.") + key;
  const std::int32_t v = ReadInt(command[key], path);
  if (v < lo || v > hi) throw EInputError(fmt::format("{}: must lie between {} and {}", path, lo, hi));
  return v;
}

std::uint64_t ReadSeed(const json& command) {
  if (!command.contains("seed")) return 1;
  const std::int32_t seed = ReadInt(command["seed"], "command.seed");
  if (seed < 0) throw EInputError("command.seed: must not be negative");
  return static_cast<std::uint64_t>(seed);
}

// An optional [min, max] pair of angles; null switches the limits off.
void ReadLimits(const json& command, const char* key, bool& on, float& lo, float& hi) {
  if (!command.contains(key)) return;
  const json& v = command[key];
  const std::string path = std::string("command.") + key;
  if (v.is_null()) {
    on = false;
    return;
  }
  if (!v.is_array() || v.size() != 2) throw EInputError(path + ": expected [min, max] or null");
  on = true;
  lo = static_cast<float>(ReadNumber(v[0], path + "[0]"));
  hi = static_cast<float>(ReadNumber(v[1], path + "[1]"));
}

void WriteSummary(const TSurfaceRunSummary& s, const TAnalysis& analysis, json& out) {
  out["minimumFos"] = s.MinimumFos ? json(*s.MinimumFos) : json(nullptr);
  json pts = json::array();
  const double k = MetresPerUnit(analysis.Section.MapScale);
  for (const TDoublePoint& p : s.CriticalPoints) pts.push_back({p.x * k, p.y * k});
  out["criticalSurface"] = pts;
  out["surfaces"] = s.Surfaces;
  out["cancelled"] = s.Cancelled;
}

void RunIrregular(const json& command, TAnalysis& analysis, TRecordingHost&, json& out) {
  TIrregularSearchParams p;
  p.Trials = IntInRange(command, "trials", p.Trials, 0, MaxIrregularTrials);
  p.Slices = IntInRange(command, "slices", p.Slices, 1, MaxIrregularSlices);
  p.Vertices = IntInRange(command, "vertices", p.Vertices, 4, 20);
  if (command.contains("concaveOnly")) p.ConcaveOnly = ReadBool(command["concaveOnly"], "command.concaveOnly");
  ReadLimits(command, "entrance", p.EntranceLimits, p.EntranceMin, p.EntranceMax);
  ReadLimits(command, "exit", p.ExitLimits, p.ExitMin, p.ExitMax);
  TFixedSeedRandom random(ReadSeed(command));
  WriteSummary(RunIrregularSearch(analysis, random, p), analysis, out);
}

void RunBlockLine(const json& command, TAnalysis& analysis, TRecordingHost&, json& out) {
  if (command.contains("line")) {
    TBlockLineData line;
    line.Points = ReadPoints(command["line"], "command.line", analysis.Section.MapScale);
    if (line.Points.size() != 2) throw EInputError("command.line: expected two points");
    if (command.contains("angles")) {
      const json& angles = command["angles"];
      if (!angles.is_array() || angles.size() != 4) throw EInputError("command.angles: expected four angles");
      std::int32_t* fields[] = {&line.FLeftMinAngle, &line.FLeftMaxAngle, &line.FRightMinAngle, &line.FRightMaxAngle};
      for (std::size_t i = 0; i < 4; ++i) *fields[i] = ReadInt(angles[i], fmt::format("command.angles[{}]", i));
    }
    // The count and the angles are checked by the command itself, as the figure's are.
    if (command.contains("surfaces")) line.FNumSurfaces = ReadInt(command["surfaces"], "command.surfaces");
    analysis.Section.BlockLines.push_back(std::move(line));
  }
  TFixedSeedRandom random(ReadSeed(command));
  const TSurfaceRunSummary s = calc_block_lineExecute(analysis, random);
  WriteSummary(s, analysis, out);
  out["results"] = s.Results;
}

void RunSpecified(const json& command, TAnalysis& analysis, TRecordingHost&, json& out) {
  if (command.contains("points"))
    analysis.Section.SpecificSurface = ReadPoints(command["points"], "command.points", analysis.Section.MapScale);
  WriteSummary(Fullyspecified1Click(analysis), analysis, out);
}

const bool registered = RegisterCommand("irregular", RunIrregular) && RegisterCommand("blockLine", RunBlockLine) &&
                        RegisterCommand("specified", RunSpecified);

}  // namespace

}  // namespace orv::slopecalc
