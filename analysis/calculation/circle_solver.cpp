#include "analysis/calculation/circle_solver.h"

#include <algorithm>
#include <limits>

#include "analysis/section/geometry.h"

namespace orv {

namespace {

// The polygons with whether each is simple worked out on the analysis' own
// list, so that the snapshot copies the answer: every command makes one or
// more snapshots of the same polygons, and the test for a crossing outline
// sorts all its edges.
const std::vector<TSoilPolygon>& WithSimpleKnown(const std::vector<TSoilPolygon>& polygons) {
  for (const TSoilPolygon& p : polygons) p.IsSimple();
  return polygons;
}

}  // namespace

TCircleSolver::TCircleSolver(const TAnalysisInputs& in)
    : FSection(in.Section), FHasWater(in.HasWater), FSoils(in.Soils), FSoilPolygons(WithSimpleKnown(in.SoilPolygons)),
      FParams(in.Params), FMethod(TMethodParams::From(in.Params, in.Section.MapScale)) {
  FPrepared.Prepare(FSoilPolygons);
  FProfiles.Prepare(FSection.Profiles);
  FGround.Assign(FSection.SurfacePoints);
  FBends.Assign(FSection.SurfacePoints, FGround);
  if (!FSection.SurfacePoints.empty()) {
    FSurfaceMinY = FSection.SurfacePoints.front().y;
    for (const TDoublePoint& p : FSection.SurfacePoints) FSurfaceMinY = std::min(FSurfaceMinY, p.y);
    const double from = std::min(-1000.0, FSurfaceMinY - 1000.0);
    FGround.KeepVertexProbes(from, FGround.ReachUp(from, 100000.0));
  }
  FProfilesBottom = std::numeric_limits<double>::infinity();
  for (const TSoilProfileData& profile : FSection.Profiles)
    for (const TDoublePoint& p : profile.Points) FProfilesBottom = std::min(FProfilesBottom, p.y);
  if (FHasWater) {
    FindWaterGround();
    FWaterIndex.Assign(FSection.WaterLine, FSection.WaterPolygon, FSection.SurfacePoints);
  }
  FFactored.resize(static_cast<std::size_t>(FSoils.Count()) + 1);
  FValuesAreNumbers = true;
  for (std::int32_t m = 1; m <= FSoils.Count(); ++m) {
    TFactoredSoil& f = FFactored[static_cast<std::size_t>(m)];
    try {
      f.Phi = static_cast<float>(FSoils.Phi(m) * static_cast<double>(FParams.FPhiFactor));
      f.Cohesion = static_cast<float>(FSoils.Cohesion(m) * static_cast<double>(FParams.FCFactor));
      f.Numbers = true;
    } catch (const EConvertError&) {
      f = {};
    }
    try {
      FSoils.UnitWeight(m);
      FSoils.SaturatedWeight(m);
    } catch (const EConvertError&) {
      FValuesAreNumbers = false;
    }
    FValuesAreNumbers = FValuesAreNumbers && f.Numbers;
  }
}

void TCircleSolver::FindWaterGround() {
  const TDoublePointArr& w = FSection.WaterLine;
  const TDoublePointArr& surface = FSection.SurfacePoints;
  FWaterGround.assign(w.size() < 2 ? 0 : w.size() - 1, {});
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    const auto [first, last] = FGround.Segments(w[i].x, w[i + 1].x);
    for (std::size_t j = first; j < last; ++j) {
      TDoublePoint r;
      if (ageom::SegmentCrossPoint(w[i], w[i + 1], surface[j], surface[j + 1], r, false, false))
        FWaterGround[i].push_back({r, false});
      const TDoublePoint up{w[i].x, ageom::ProbeEnd(w[i].y, 10000.0, surface[j], surface[j + 1]), 0.0};
      if (ageom::SegmentCrossPoint(w[i], up, surface[j], surface[j + 1], r, false, false))
        FWaterGround[i].push_back({r, true});
    }
  }
  // A crossing with a circle lies in the segment's box widened by 0.1 (by
  // 1.1 where the box has no size): 1.2 holds either.
  FWaterReach.Build(FWaterGround.size(), [&](std::size_t i) {
    TRangeBox b{std::min(w[i].x, w[i + 1].x) - 1.2, std::max(w[i].x, w[i + 1].x) + 1.2, 0.0, 0.0};
    for (const TWaterGroundPoint& c : FWaterGround[i]) {
      b.X0 = std::min(b.X0, c.P.x);
      b.X1 = std::max(b.X1, c.P.x);
    }
    return b;
  });
}

TCircleOutcome TCircleSolver::Evaluate(const TSlipCircle& circle, std::int32_t randomSlices,
                                       TCircleScratch& scratch) const {
  TCircleOutcome out;
  bool tooMany = false;
  const bool cut = randomSlices > 0
                       ? CutRandom(circle, randomSlices, scratch, scratch.Slices, tooMany, &out.OverGround)
                       : Cut(circle, scratch, scratch.Slices, tooMany, false, &out.OverGround);
  if (!cut) {
    out.Cut = tooMany ? TCircleOutcome::TCut::TooManySlices : TCircleOutcome::TCut::Rejected;
    return out;
  }
  out.Cut = TCircleOutcome::TCut::Sliced;
  // Nothing reads the working values of a search's circle, so the records
  // do not get them.
  out.Result = SolveSearchCircle(FMethod, circle, scratch.Slices, scratch.Method);
  out.Weightless = std::all_of(scratch.Slices.begin(), scratch.Slices.end(),
                               [](const TSlice& s) { return s.FWeight == 0.0f; });
  // A failure value may also stand for a method that did not converge; the
  // ordinary factor tells the circles whose strength is beyond the limit.
  if (out.Result.Sentinel) {
    TMethodSlices& slices = scratch.Method.Input;
    slices.Assign(scratch.Slices);
    // In the order the method walked the slices, as it summed them.
    const bool backwards = FMethod.Method == mtMorgensternPrice && MorgensternPriceWalksBackwards(FMethod, slices);
    out.AboveLimit = OrdinaryStartFos(FMethod, circle, slices, scratch.Method, backwards) > MaxCredibleFos;
  }
  // What the slicing tells is the reason of a circle without a factor of
  // safety, rather than the method's view of such slices.
  if (!out.Result.HasValue()) {
    if (out.Weightless)
      out.Result.Why = TNoValue::Weightless;
    else if (out.AboveLimit)
      out.Result.Why = TNoValue::AboveLimit;
  }
  return out;
}

TSliceList TCircleSolver::SlicesOf(const TSlipCircle& circle) const {
  TCircleScratch scratch;
  TSliceList slices;
  bool tooMany = false;
  const bool cut = circle.FRandomSlices > 0 ? CutRandom(circle, circle.FRandomSlices, scratch, slices, tooMany)
                                            : Cut(circle, scratch, slices, tooMany);
  if (!cut) return {};
  SolveCircle(FMethod, circle, slices, scratch.Method);
  PutInMorgensternPriceOrder(FMethod, slices);
  return slices;
}

}  // namespace orv
