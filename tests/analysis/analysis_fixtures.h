// Small sections for the analysis tests, given in metres and converted to
// drawing units as the program does (x * 1000 / MapScale).
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/calculation/analysis.h"
#include "analysis/calculation/command_run.h"
#include "analysis/calculation/working_frame.h"
#include "analysis/commands/circle_commands.h"
#include "analysis/support/recording_host.h"
#include "tests/analysis/command_run_seam.h"
#include "tests/support/soil_materials.h"

namespace orv::test {

struct TM {  // a point in metres
  double x, y;
};

inline TDoublePointArr ToUnits(const std::vector<TM>& pts, std::int32_t mapScale) {
  TDoublePointArr out;
  for (const TM& p : pts) out.push_back({p.x * 1000.0 / mapScale, p.y * 1000.0 / mapScale, 0.0});
  return out;
}

inline TDoublePoint ToUnits(TM p, std::int32_t mapScale) {
  return {p.x * 1000.0 / mapScale, p.y * 1000.0 / mapScale, 0.0};
}

// The reference slope: ground (0,20) (20,20) (40,10) (70,10) m over one soil
// (unit weight 18, saturated 20, phi 30, c 10).
// A run's inputs with the soil records read from `soils` instead of the
// run's own table (a broken soil value, soils of a test's own).
inline TAnalysisInputs WithSoils(const TAnalysisInputs& in, const TSoilTable& soils) {
  return {in.Section, in.HasWater, soils, in.SoilPolygons, in.Params};
}

inline TSectionData ReferenceSection(std::int32_t mapScale = 50,
                                     const TSoilMaterial& soil = Soil("18", "20", "30", "10")) {
  TSectionData s;
  s.MapScale = mapScale;
  s.SurfacePoints = ToUnits({{0, 20}, {20, 20}, {40, 10}, {70, 10}}, mapScale);
  s.Profiles.push_back({1, ToUnits({{0, 20}, {20, 20}, {40, 10}, {70, 10}, {70, 0}, {0, 0}}, mapScale)});
  s.FSoils = {soil};
  return s;
}

inline const TM ReferenceCentre{32, 32};
inline constexpr double ReferenceRadius = 23.4094;

// A homogeneous slope 20 m high at 1.5H:1V, toe (18, 15), crest (48, 35),
// of a cohesive soil (unit weights 18.82, phi 15, c 41.65).
inline TSectionData HomogeneousSlope(std::int32_t mapScale = 50) {
  TSectionData s;
  s.MapScale = mapScale;
  s.SurfacePoints = ToUnits({{0, 15}, {18, 15}, {48, 35}, {66, 35}}, mapScale);
  s.Profiles.push_back({1, ToUnits({{0, 15}, {18, 15}, {48, 35}, {66, 35}, {66, 0}, {0, 0}}, mapScale)});
  s.FSoils = {Soil("18.82", "18.82", "15", "41.65", "Soil", "clYellow")};
  return s;
}

// The same slope in three layers: a stiff base below y = 5, a middle layer
// down to y = 12 under the crest, and a soft top layer.
inline TSectionData LayeredSection(std::int32_t mapScale = 50) {
  TSectionData s;
  s.MapScale = mapScale;
  s.SurfacePoints = ToUnits({{0, 20}, {20, 20}, {40, 10}, {70, 10}}, mapScale);
  s.Profiles.push_back({1, ToUnits({{0, 20}, {20, 20}, {36, 12}, {0, 12}}, mapScale)});
  s.Profiles.push_back({2, ToUnits({{0, 12}, {36, 12}, {40, 10}, {70, 10}, {70, 5}, {0, 5}}, mapScale)});
  s.Profiles.push_back({3, ToUnits({{0, 5}, {70, 5}, {70, 0}, {0, 0}}, mapScale)});
  s.FSoils = {Soil("17", "19", "25", "8", "Top"), Soil("18", "20", "30", "10", "Middle", "clBlue"),
              Soil("20", "21", "35", "25", "Base", "clGreen")};
  return s;
}

// A grid box in metres: corner 1, then corner 2 (same y) and corner 4 (same x).
inline TCentersData CentreGrid(TM p1, TM p2, TM p4, std::int32_t nx, std::int32_t ny, std::int32_t mapScale) {
  TCentersData g;
  g.P1 = ToUnits(p1, mapScale);
  g.P2 = ToUnits(p2, mapScale);
  g.P4 = ToUnits(p4, mapScale);
  g.FXIntervals = nx;
  g.FYIntervals = ny;
  return g;
}

// A recording host that presses "Cancel calculations" at its `n`-th message pump.
struct TCancelAtPumpHost : TRecordingHost {
  explicit TCancelAtPumpHost(std::int32_t n) : left(n) {}
  std::int32_t left;
  void ProcessMessages() override {
    TRecordingHost::ProcessMessages();
    if (--left <= 0) CancelFlag = true;
  }
};

// A change of drawing that leaves the slope itself alone: the scale, a shift (in
// the source's drawing units) and, with `Mirror`, a reflection about x = 0.
struct TSectionTransform {
  std::int32_t MapScale = 50;
  double Dx = 0, Dy = 0;
  bool Mirror = false;

  // The point of `source` (drawn at `sourceScale`) in the new drawing.
  TDoublePoint Apply(const TDoublePoint& p, std::int32_t sourceScale) const {
    const double k = static_cast<double>(sourceScale) / MapScale;
    return {((Mirror ? -p.x : p.x) + Dx) * k, (p.y + Dy) * k, 0.0};
  }
};

// The section redrawn by `t`. A mirrored section has its lines reversed so they
// still run from left to right, and its mass moves the other way.
inline TSectionData TransformSection(const TSectionData& source, const TSectionTransform& t) {
  TSectionData s = source;
  const auto move = [&](TDoublePointArr& pts, bool reverse) {
    for (auto& p : pts) p = t.Apply(p, source.MapScale);
    if (t.Mirror && reverse) std::reverse(pts.begin(), pts.end());
  };
  s.MapScale = t.MapScale;
  move(s.SurfacePoints, true);
  for (auto& prof : s.Profiles) move(prof.Points, false);
  move(s.WaterLine, true);
  s.WaterPolygon = BuildWaterPolygon(s);
  for (auto& load : s.Loads) move(load.Points, true);
  move(s.SpecificSurface, true);
  return s;
}

// Runs "Compute by circle" on `section` with centre and radius in metres.
struct TCircleRun {
  TRecordingHost host;
  TAnalysis analysis{host};

  TCircleRun(const TSectionData& section, std::int32_t method) {
    analysis.Section = section;
    analysis.Params.FMethod = method;
  }
  void Run(TM centre, double radius) {
    const double k = 1000.0 / analysis.Section.MapScale;
    ComputeByCircle(analysis, {centre.x * k, centre.y * k, 0.0}, radius * k);
  }
  double Fos() const { return analysis.LastRun().MinimumFos.value_or(std::nan("")); }
};

// Hand-built circles: the methods read only the slices' values.
struct TSliceSpec {
  double W, alpha, c, phi, l;
  double Q = 0, omega = 0, U = 0, P = 0, top = 0, h = 0, yc = 0;
};

// The slices the specs describe, numbered from 0.
inline TSliceList SlicesOf(const std::vector<TSliceSpec>& specs) {
  TSliceList slices;
  for (const TSliceSpec& s : specs) {
    TSlice& sl = slices.emplace_back();
    sl.FNumber = static_cast<std::int32_t>(slices.size() - 1);
    sl.FWeight = static_cast<float>(s.W);
    sl.SetAlpha(s.alpha);
    sl.FCohesion = static_cast<float>(s.c);
    sl.FPhi = static_cast<float>(s.phi);
    sl.FBaseLength = static_cast<float>(s.l);
    sl.FWidth = static_cast<float>(s.l * std::cos(s.alpha * DegToRad));
    sl.FLoad = static_cast<float>(s.Q);
    sl.FLoadAngle = static_cast<float>(s.omega);
    sl.FPoreForce = static_cast<float>(s.U);
    sl.FPondedForce = static_cast<float>(s.P);
    sl.FTopAngle = static_cast<float>(s.top);
    sl.FHeight = static_cast<float>(s.h);
    sl.FCentroidHeight = static_cast<float>(s.yc);
  }
  return slices;
}

// A circle of radius R (m) with MapScale 1000, so drawing units are metres,
// carrying its slices. The analysis holds the section and the parameters;
// the method stage runs in a run of them (StageRun) with the circle adopted,
// and the circle takes back its slices as the method left them.
struct TSynthetic {
  TRecordingHost host;
  TAnalysis analysis{host};
  TSlipCircle circle;
  TSynthetic(const std::vector<TSliceSpec>& specs, double R, std::int32_t direction = 0) {
    analysis.Section.MapScale = 1000;
    analysis.Params.FDirection = direction;
    circle.FRadius = R;
    circle.FEntry = {0, 0, 0};
    circle.FExit = {10, 0, 0};
    circle.FSlices = SlicesOf(specs);
  }
  // The parameters as the methods read them.
  TMethodParams MethodParams() const { return TMethodParams::From(analysis.Params, analysis.Section.MapScale); }
  // The ordinary method's factor of safety of the circle, the start value of
  // the iterative methods; its slices get the working values.
  double OrdinaryFos() {
    TMethodScratch scratch;
    return OrdinaryStartFos(MethodParams(), circle, circle.FSlices, scratch);
  }
  // Runs `method` with the malpha check as `malpha` says (the check is on by
  // default in the parameters, off here).
  std::vector<std::string> Run(std::int32_t method, bool malpha = false) {
    analysis.Params.CheckMalpha = malpha;
    analysis.Params.FMethod = method;
    TCommandRun run = analysis.StageRun();
    TCommandRunSeam::AdoptCircle(run, circle);
    TCommandRunSeam::RunMethod(run);
    circle = run.Circles()[0];
    return ResultTexts(TCommandRunSeam::ResultLines(run));
  }
};

// The slices of the last command's critical surface as slice-table lines.
inline std::vector<std::string> SliceLines(const TAnalysis& analysis) {
  std::vector<std::string> lines;
  for (const TResultSlice& s : analysis.Result().Critical.Slices) lines.push_back(SliceTableLine(s.Slice, s.Number));
  return lines;
}

}  // namespace orv::test
