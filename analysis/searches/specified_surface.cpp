// The fully specified surface.
#include "analysis/searches/specified_surface.h"

#include <algorithm>

#include <fmt/format.h>

#include "analysis/support/text_fields.h"

namespace orv {

// The tests run from the most basic cause to the least, and the first that holds names the reason.
// The last line is what remains when the slices exist, some weigh something and some have
// strength.
std::string NoSurfaceValueLine(const TSliceList& slices, std::int32_t surfaces, std::int32_t firstNo) {
  const std::string named = TrialsNamed(surfaces, firstNo, "surface", "surfaces");
  // An empty list has to be caught first: all_of is true for no slices, so the next test would
  // otherwise report a weightless surface.
  if (slices.empty())
    return fmt::format("The surface could not be cut into slices: {} ({}).", ReasonOutsideSoil, named);
  if (std::all_of(slices.begin(), slices.end(), [](const TSlice& s) { return s.FWeight == 0.0f; }))
    return fmt::format("{} ({}).", ReasonWeightless, named);
  if (std::all_of(slices.begin(), slices.end(), [](const TSlice& s) { return s.FCohesion == 0.0f && s.FPhi == 0.0f; }))
    return fmt::format("{} ({}).", ReasonNoStrength, named);
  return fmt::format("{}, or m_alpha lies below 0.20 there ({}).", ReasonNoAdmissibleRoot, named);
}

TSurfaceRunSummary FullySpecifiedSurface(TCommandRun& run) {
  TSurfaceRunSummary summary;
  IAnalysisHost& host = run.Host();
  // The body fills the summary through its reference capture. A return from inside it ends only
  // the body, so the conversion and the return of the summary below still follow.
  run.RunCommand([&] {
    const TSectionData& section = run.Section();
    const TDoublePointArr& points = section.SpecificSurface;
    const bool opened = run.Open(TCommandOpening::FullySpecified, [&] {
      if (!points.empty()) return true;
      host.ErrorMessage("You must define a surface first.", "Error");
      return false;
    });
    // Leaving here keeps Completed and the critical fields as TSurfaceRunSummary starts them.
    if (!opened) {
      summary.Cancelled = run.Result().Cancelled;
      return;
    }
    host.InfoClear();
    run.AddSoilNotices();
    host.ProgressSetPosition(0);
    host.ProgressSetMax(1);
    host.InfoShow();
    // The soils prepared once for all the slices, as the searches prepare
    // them: a profile of tens of thousands of vertices is not read whole
    // again for each slice.
    const TPreparedSurfaceSection prepared(run.Inputs());
    auto s = TTrialSurface::CreateFromPoints(static_cast<std::int32_t>(points.size()), run.Params().FNumSlices,
                                             prepared.Section(), points);
    s->FWaterLine = run.WaterLinePoints();
    s->MakeSlices(section.SurfacePoints, section.Loads);
    // The factor comes from CarterFos directly; FMethod is not consulted here.
    const double fos = s->CarterFos();
    host.ProgressSetPosition(1);
    host.InfoAdd("Done calculation.....");
    // FailureFos marks the lack of a result: a factor equal to it or above is reported as no
    // value, and MinimumFos is then left at its starting value.
    if (fos < FailureFos) {
      host.InfoAdd("Calculated FOS : " + FormatFixed(fos, 10, 2));
      summary.MinimumFos = fos;
    } else {
      host.InfoAdd(NoSurfaceValueLine(s->FSlices, 1, 1));
      host.InfoAdd(MsgNoValidFs);
    }
    // Reached with or without a factor, so a surface that gave none is still handed over as the
    // critical one and the run still counts as completed.
    run.SetCriticalSurface(CriticalSurfaceOf(TSurfaceKind::Polygonal, s->FSlices));
    summary.CriticalPoints = s->Points();
    summary.CriticalSlices = static_cast<std::int32_t>(s->FSlices.size());
    summary.Surfaces = 1;
    summary.Completed = true;
  });
  run.Frame().Out(summary);
  return summary;
}

}  // namespace orv
