// The fully specified surface.
#include "analysis/specified_surface.h"

#include <exception>

#include "analysis/text_fields.h"

namespace orv {

// Runs the one drawn surface through check, slicing and iteration, and turns an exception from any
// of these into a single CommandFailed message, so the caller still gets a summary.
TSurfaceRunSummary Fullyspecified1Click(TAnalysis& a) {
  TSurfaceRunSummary summary;
  IAnalysisHost& host = a.Host();
  a.StartResult();
  // Set before the checks, so it holds even when the surface is missing or the section is refused.
  a.Result().Began = true;
  std::string error;
  try {
    const TDoublePointArr& points = a.Section.SpecificSurface;
    if (points.empty()) {
      host.ErrorMessage("You must define a surface first.", "Error");
    } else if (a.CheckSection()) {
      a.BuildSoilPolygons(a.SoilPolygons);
      host.InfoClear();
      host.ProgressSetPosition(0);
      host.ProgressSetMax(1);
      host.InfoShow();
      const TSoilTable soils(a.Section.FSoils);
      auto s = TTrialSurface::CreateFromPoints(static_cast<std::int32_t>(points.size()), a.Params.FDirection,
                                               a.Params.FNumSlices, a.Section.MapScale, TSurfaceSection::From(a, soils),
                                               points);
      s->FWaterLine = a.WaterLinePoints();
      s->MakeSlices(a.Section.SurfacePoints, a.Section.Loads);
      const double fos = s->IterativeFos();
      host.ProgressSetPosition(1);
      host.InfoAdd("Done calculation.....");
      // A factor at or above the sentinel, or one that is not a number, fails this test and leaves
      // MinimumFos untouched.
      if (fos < SurfaceFosSentinel) {
        host.InfoAdd("Calculated FOS : " + FormatFixed(fos, 10, 2));
        summary.MinimumFos = fos;
      } else {
        host.InfoAdd("*** No valid FS was calculated ***");
      }
      // Slices and points are handed over even without a valid factor, and the run still counts as
      // completed.
      SetTrialSurfaceResult(a, s->FSlices);
      summary.CriticalPoints = s->Points();
      summary.CriticalSlices = static_cast<std::int32_t>(s->FSlices.size());
      summary.Surfaces = 1;
      summary.Completed = true;
    }
  } catch (const std::exception& e) {
    error = e.what();
    // An empty text would pass for success at the test below.
    if (error.empty()) error = "Calculation error";
  }
  if (!error.empty()) host.CommandFailed(error, "Error");
  return summary;
}

}  // namespace orv
