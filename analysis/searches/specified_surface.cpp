// The fully specified surface.
#include "analysis/searches/specified_surface.h"

#include <algorithm>

#include <fmt/format.h>

#include "analysis/calculation/working_frame.h"
#include "analysis/support/text_fields.h"

namespace orv {

std::string NoSurfaceValueLine(const TSliceList& slices, std::int32_t surfaces, std::int32_t firstNo) {
  const char* reason = nullptr;
  if (slices.empty()) {
    reason = "The surface could not be cut into slices: a slice lies outside the ground or every soil";
  } else if (std::all_of(slices.begin(), slices.end(), [](const TSlice& s) { return s.FWeight == 0.0f; })) {
    reason = "Every slice weighs nothing: no factor of safety";
  } else if (std::all_of(slices.begin(), slices.end(),
                         [](const TSlice& s) { return s.FCohesion == 0.0f && s.FPhi == 0.0f; })) {
    reason = "The bases have no strength: no cohesion and no friction on any slice base";
  } else {
    reason = "The method's equation has no root where every base denominator m_alpha is positive, or m_alpha lies "
             "below 0.20 there";
  }
  return fmt::format("{} ({}).", reason,
                     surfaces == 1 ? fmt::format("surface No {}", firstNo)
                                   : fmt::format("{} surfaces, the first No {}", surfaces, firstNo));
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
      const double fos = s->IterativeFos();
      host.ProgressSetPosition(1);
      host.InfoAdd("Done calculation.....");
      if (fos < FailureFos) {
        host.InfoAdd("Calculated FOS : " + FormatFixed(fos, 10, 2));
        summary.MinimumFos = fos;
      } else {
        host.InfoAdd(NoSurfaceValueLine(s->FSlices, 1, 1));
        host.InfoAdd("*** No valid FS was calculated ***");
      }
      SetTrialSurfaceResult(a.Result(), s->FSlices);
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
