// Helpers of the non-circular surface tests: a recording host that also answers
// the irregular-search dialog and can press "Cancel calculations" after a
// number of message pumps; small sections.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "analysis/calculation/analysis.h"
#include "analysis/calculation/analysis_inputs.h"
#include "analysis/calculation/trial_surface.h"
#include "analysis/commands/surface_commands.h"
#include "analysis/slices/soil_polygons.h"
#include "analysis/support/recording_host.h"
#include "tests/analysis/analysis_fixtures.h"

namespace orv::test {

class TSurfaceHost : public TRecordingHost {
public:
  std::deque<TIrregularSearchAnswer> IrregularAnswers;
  std::int32_t AskedDirection = -1;
  // The cancel flag is set by the message pump numbered CancelAfter (from 1); 0 never.
  std::int64_t CancelAfter = 0;
  std::int64_t Pumps = 0;
  // The cancel flag was polled this often after it was set.
  mutable std::int64_t PollsAfterCancel = 0;

  bool AskIrregularSearchParameters(std::int32_t direction, TIrregularSearchAnswer& answer) override {
    Calls.push_back("AskIrregularSearchParameters");
    AskedDirection = direction;
    if (IrregularAnswers.empty()) return false;
    answer = IrregularAnswers.front();
    IrregularAnswers.pop_front();
    return true;
  }
  void ProcessMessages() override {
    ++Pumps;
    if (CancelAfter > 0 && Pumps >= CancelAfter) CancelFlag = true;
  }
  bool Cancelled() const override {
    if (CancelFlag) ++PollsAfterCancel;
    return CancelFlag;
  }
  std::int32_t CountCalls(const std::string& tag) const {
    std::int32_t n = 0;
    for (const std::string& c : Calls) n += c == tag ? 1 : 0;
    return n;
  }
};

// The reference slope at scale 1000 (one drawing unit is one metre).
inline TSectionData MetreSection(const TSoilMaterial& soil = test::Soil("18", "20", "30", "10")) {
  return ReferenceSection(1000, soil);
}

// A slope like the reference one, of strong soil, with a thin weak layer
// (1 m thick) at y = 11 to 12 m that daylights in the slope face.
inline TSectionData WeakLayerSection(std::int32_t mapScale = 1000) {
  TSectionData s;
  s.MapScale = mapScale;
  s.SurfacePoints = ToUnits({{0, 20}, {20, 20}, {40, 10}, {70, 10}}, mapScale);
  s.Profiles.push_back({1, ToUnits({{0, 20}, {20, 20}, {36, 12}, {0, 12}}, mapScale)});
  s.Profiles.push_back({2, ToUnits({{0, 12}, {36, 12}, {38, 11}, {0, 11}}, mapScale)});
  s.Profiles.push_back({1, ToUnits({{0, 11}, {38, 11}, {40, 10}, {70, 10}, {70, 0}, {0, 0}}, mapScale)});
  s.FSoils = {test::Soil("19", "20", "35", "20", "Strong"), test::Soil("18", "19", "10", "2", "Weak", "clBlue")};
  return s;
}

// What a trial surface is made from, held as a command's run holds it (the
// section as drawn, the parameters, the soil polygons), for the tests of the
// trial surfaces, which change the section between the surfaces they make.
struct TSurfaceInputs {
  TSectionData Section;
  TCalculationParameters Params;
  std::vector<TSoilPolygon> SoilPolygons;

  // The soil polygons of the section's profiles, as TCommandRun::BuildSoilPolygons makes them.
  void BuildSoilPolygons() { SoilPolygonsOfProfiles(Section.Profiles, SoilPolygons); }
  // As TCommandRun::Inputs gives them, with the soil records `soils`.
  TAnalysisInputs Inputs(const TSoilTable* soils) const {
    return {Section, Section.HasWaterLine(), *soils, SoilPolygons, Params};
  }
};

// A surface of the section through `points` (drawing units).
inline std::unique_ptr<TTrialSurface> SurfaceThrough(TSurfaceInputs& a, const TSoilTable& soils,
                                                     const TDoublePointArr& points) {
  a.BuildSoilPolygons();
  auto s = TTrialSurface::CreateFromPoints(static_cast<std::int32_t>(points.size()), a.Params.FNumSlices,
                                           TSurfaceSection::From(a.Inputs(&soils)), points);
  s->FWaterLine = a.Section.HasWaterLine() ? &a.Section.WaterLine : nullptr;
  return s;
}

}  // namespace orv::test
