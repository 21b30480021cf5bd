// The fully specified surface.
#include "analysis/searches/specified_surface.h"

#include <algorithm>

#include <fmt/format.h>

#include "analysis/calculation/working_frame.h"
#include "analysis/support/text_fields.h"

namespace orv {

std::string NoSurfaceValueLine(const TSliceList& slices, std::int32_t surfaces, std::int32_t firstNo) {
  const std::string named = TrialsNamed(surfaces, firstNo, "surface", "surfaces");
  if (slices.empty())
    return fmt::format("The surface could not be cut into slices: {} ({}).", ReasonOutsideSoil, named);
  if (std::all_of(slices.begin(), slices.end(), [](const TSlice& s) { return s.FWeight == 0.0f; }))
    return fmt::format("{} ({}).", ReasonWeightless, named);
  if (std::all_of(slices.begin(), slices.end(), [](const TSlice& s) { return s.FCohesion == 0.0f && s.FPhi == 0.0f; }))
    return fmt::format("{} ({}).", ReasonNoStrength, named);
  return fmt::format("{}, or m_alpha lies below 0.20 there ({}).", ReasonNoAdmissibleRoot, named);
}

TSurfaceRunSummary Fullyspecified1Click(TAnalysis& a) {
  TSurfaceRunSummary summary;
  const TWorkingFrame frame(a);
  IAnalysisHost& host = a.Host();
  a.StartResult();
  a.Result().Began = true;
  a.RunCommand([&] {
    const TDoublePointArr& points = a.Section.SpecificSurface;
    if (points.empty()) {
      host.ErrorMessage("You must define a surface first.", "Error");
    } else if (a.CheckSection()) {
      a.PrepareSection();
      host.InfoClear();
      a.AddSoilNotices();
      host.ProgressSetPosition(0);
      host.ProgressSetMax(1);
      host.InfoShow();
      const TSoilTable soils(a.Section.FSoils);
      auto s = TTrialSurface::CreateFromPoints(static_cast<std::int32_t>(points.size()), a.Params.FNumSlices,
                                               TSurfaceSection::From(a.Inputs(&soils)), points);
      s->FWaterLine = a.WaterLinePoints();
      s->MakeSlices(a.Section.SurfacePoints, a.Section.Loads);
      const double fos = s->CarterFos();
      host.ProgressSetPosition(1);
      host.InfoAdd("Done calculation.....");
      if (fos < FailureFos) {
        host.InfoAdd("Calculated FOS : " + FormatFixed(fos, 10, 2));
        summary.MinimumFos = fos;
      } else {
        host.InfoAdd(NoSurfaceValueLine(s->FSlices, 1, 1));
        host.InfoAdd(MsgNoValidFs);
      }
      a.Result().Critical = CriticalSurfaceOf(TSurfaceKind::Polygonal, s->FSlices);
      summary.CriticalPoints = s->Points();
      summary.CriticalSlices = static_cast<std::int32_t>(s->FSlices.size());
      summary.Surfaces = 1;
      summary.Completed = true;
    }
  });
  frame.Out(summary);
  return summary;
}

}  // namespace orv
