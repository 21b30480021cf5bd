// Trial surfaces: construction, break points, slicing and the two factors of safety.
#include "analysis/calculation/trial_surface.h"

#include <algorithm>
#include <cmath>

#include "analysis/result/analysis_result.h"
#include "analysis/section/geometry.h"
#include "analysis/section/xy_point_list.h"
#include "foundation/geom/map_scale.h"

namespace orv {

namespace {

// No surface gets more slices than this, whatever the parameters say.
constexpr std::int32_t MaxSurfaceSlices = 10000;

TDoublePoint Pt(double x, double y) { return TDoublePoint{x, y, 0.0}; }
bool CrossLocal(const TDoublePoint& p1, const TDoublePoint& p2, const TDoublePoint& p3, const TDoublePoint& p4,
                TDoublePoint& r) {
  const auto rel = [&](const TDoublePoint& p) { return Pt(p.x - p1.x, p.y - p1.y); };
  if (!ageom::SegmentCrossPoint(rel(p1), rel(p2), rel(p3), rel(p4), r, false, false)) return false;
  r = Pt(r.x + p1.x, r.y + p1.y);
  return true;
}

}  // namespace

bool VerticalProbeMisses(const TDoublePoint& top, const TDoublePoint& bottom, const TDoublePoint& a,
                         const TDoublePoint& b) {
  // Within these bounds no square or product of the intersection's test
  // overflows or underflows: elsewhere no answer.
  constexpr double limit = 1e60, least = 1e-6;
  const double x = top.x;
  if (!(bottom.x == x && top.y - bottom.y >= least && std::fabs(x) < limit && std::fabs(top.y) < limit &&
        std::fabs(bottom.y) < limit && std::fabs(a.x) < limit && std::fabs(a.y) < limit && std::fabs(b.x) < limit &&
        std::fabs(b.y) < limit))
    return false;
  // A segment whose run is at least a tenth of its rise meets the vertical at
  // an angle the intersection takes as a crossing, never as an overlap;
  // then it answers nothing where the crossing's place along ab, the
  // quotient of x's distance from a and of ab's run, each rounded, lies
  // beyond [0, 1]. x beyond the ends by a billionth of the values in play
  // puts the quotient beyond 1 + 1e-9 or below 0, far beyond rounding.
  const double run = b.x - a.x, rise = b.y - a.y;
  if (!(std::fabs(run) >= 0.1 * std::fabs(rise) && std::fabs(run) >= least)) return false;
  const double lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
  const double margin = 1e-9 * (std::fabs(x) + std::fabs(lo) + std::fabs(hi)) + 1e-6;
  return x < lo - margin || x > hi + margin;
}

bool CrossBoxesApart(const TDoublePoint& p1, const TDoublePoint& p2, const TDoublePoint& p3,
                     const TDoublePoint& p4) {
  // The boxes as the crossing's test builds them (tolerance 0.1).
  constexpr double tol = 0.1;
  const double ax0 = std::min(p1.x, p2.x) - tol, ax1 = std::max(p1.x, p2.x) + tol;
  const double ay0 = std::min(p1.y, p2.y) - tol, ay1 = std::max(p1.y, p2.y) + tol;
  const double bx0 = std::min(p3.x, p4.x) - tol, bx1 = std::max(p3.x, p4.x) + tol;
  const double by0 = std::min(p3.y, p4.y) - tol, by1 = std::max(p3.y, p4.y) + tol;
  return ax1 < bx0 || bx1 < ax0 || ay1 < by0 || by1 < ay0;
}

double SurfaceYAt(const TDoublePointArr& ground, double x) {
  const double px = x;
  for (std::size_t i = 0; i + 1 < ground.size(); ++i) {
    const TDoublePoint top = Pt(px, ageom::ProbeEnd(0.0, 10000.0, ground[i], ground[i + 1])),
                       bottom = Pt(px, ageom::ProbeEnd(0.0, -10000.0, ground[i], ground[i + 1]));
    if (ageom::SegmentsIntersect(top, bottom, ground[i], ground[i + 1]))
      return ageom::SegmentIntersectionPoint(top, bottom, ground[i], ground[i + 1]).y;
  }
  return NoGroundY;
}

std::int32_t SoilIndexAtPoint(const std::vector<TSoilProfileData>& profiles, const TDoublePoint& p) {
  for (const TSoilProfileData& profile : profiles)
    if (ageom::PointInsidePolygon(profile.Points, p.x, p.y)) return profile.FMaterial;
  return -1;
}

void TSurfacePointList::SortByX() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const TSurfacePoint& a, const TSurfacePoint& b) { return a.FPos.x < b.FPos.x; });
}

TSurfaceSection TSurfaceSection::From(const TAnalysisInputs& in) {
  TSurfaceSection s;
  s.Profiles = &in.Section.Profiles;
  s.SoilPolygons = &in.SoilPolygons;
  s.Soils = &in.Soils;
  s.WaterPolygon = &in.Section.WaterPolygon;
  s.Params = TMethodParams::From(in.Params, in.Section.MapScale);
  return s;
}

void TWaterGroundCrossings::Assign(const TDoublePointArr& water, const TDoublePointArr& ground) {
  Water = water.data();
  WaterCount = water.size();
  Ground = ground.data();
  GroundCount = ground.size();
  Points.assign(water.size() < 2 ? 0 : water.size() - 1, {});
  for (std::size_t j = 0; j + 1 < water.size(); ++j)
    for (std::size_t g = 0; g + 1 < ground.size(); ++g) {
      TDoublePoint c;
      if (CrossLocal(water[j], water[j + 1], ground[g], ground[g + 1], c))
        Points[j].push_back(c);
    }
}

TPreparedSurfaceSection::TPreparedSurfaceSection(const TAnalysisInputs& in)
    : FSoils(in.SoilPolygons), FProfiles(in.Section.Profiles), FGround(in.Section.SurfacePoints),
      FSection(TSurfaceSection::From(in)) {
  FSection.PreparedSoils = &FSoils;
  FSection.PreparedProfiles = &FProfiles;
  FSection.Ground = &FGround;
  if (in.Section.HasWaterLine()) {
    FWaterCrossings.Assign(in.Section.WaterLine, in.Section.SurfacePoints);
    FSection.WaterCrossings = &FWaterCrossings;
    FWaterIndex.Assign(in.Section.WaterLine, in.Section.WaterPolygon, in.Section.SurfacePoints);
    FSection.WaterIndex = &FWaterIndex;
  }
}

// --- Construction ---------------------------------------------------------------

std::unique_ptr<TTrialSurface> TTrialSurface::CreateEmpty(std::int32_t numSlices, const TSurfaceSection& section) {
  std::unique_ptr<TTrialSurface> s(new TTrialSurface());
  s->FNumSlices = numSlices;
  s->FSection = section;
  return s;
}

std::unique_ptr<TTrialSurface> TTrialSurface::CreateFromPoints(std::int32_t count, std::int32_t numSlices,
                                                               const TSurfaceSection& section,
                                                               const TDoublePointArr& points) {
  std::unique_ptr<TTrialSurface> s = CreateEmpty(numSlices, section);
  const std::int32_t n = std::clamp(count, 0, static_cast<std::int32_t>(points.size()));
  for (std::int32_t i = 0; i < n; ++i) {
    TSurfacePoint p;
    p.FPos = Pt(points[static_cast<std::size_t>(i)].x, points[static_cast<std::size_t>(i)].y);
    p.FPrevPos = p.FPos;
    s->FVertices.Add(p);
  }
  s->FVertexCount = n;
  return s;
}

std::unique_ptr<TTrialSurface> TTrialSurface::CreateBlock(std::int32_t count, std::int32_t numSlices,
                                                          const TSurfaceSection& section, const TDoublePoint& p1,
                                                          const TDoublePoint& p2, const TDoublePoint& p3,
                                                          const TDoublePoint& p4) {
  return CreateFromPoints(count, numSlices, section, TDoublePointArr{p1, p2, p3, p4});
}

TDoublePointArr TTrialSurface::Points() const {
  TDoublePointArr r;
  r.reserve(static_cast<std::size_t>(FVertices.Count()));
  for (std::int32_t i = 1; i <= FVertices.Count(); ++i) r.push_back(FVertices.Get(i).FPos);
  return r;
}

// --- Break points -----------------------------------------------------------------

void TTrialSurface::MakeSlices(const TDoublePointArr& ground, const std::vector<TLoadData>& loads) {
  FSlices.clear();
  const std::int32_t n = FVertices.Count();
  if (n < 2) return;
  TSurfaceScratch own;
  TSurfaceScratch& scratch = FScratch != nullptr ? *FScratch : own;
  ++scratch.Cuts;
  TXYPointList& list = scratch.Breaks;
  list.Reset();
  for (std::int32_t i = 1; i <= n; ++i) list.Add(FVertices.Get(i).FPos.x, FVertices.Get(i).FPos.y);
  const double xFirst = FVertices.Get(1).FPos.x;
  const double xLast = FVertices.Get(n).FPos.x;
  const auto seg = [&](std::int32_t i) { return std::pair(FVertices.Get(i).FPos, FVertices.Get(i + 1).FPos); };
  TDoublePoint out[2];

  const std::vector<TSoilProfileData>* profiles = FSection.Profiles;
  if (profiles != nullptr && !profiles->empty()) {
    // Crossings of the surface with the soil boundaries.
    for (std::int32_t i = 1; i < n; ++i) {
      const auto [a, b] = seg(i);
      for (const TSoilProfileData& p : *profiles) {
        for (std::size_t k = 0; k + 1 < p.Points.size(); ++k) {
          if (ageom::SegmentIntersection(a, b, p.Points[k], p.Points[k + 1], out) >= 1) list.Add(out[0].x, out[0].y);
        }
      }
    }
    // The ground's vertices projected down onto the surface (the segments
    // beside a vertex are passed over: they would add nothing).
    for (const TDoublePoint& g : ground) {
      if (g.x < xFirst || g.x > xLast) continue;
      for (std::int32_t i = 1; i < n; ++i) {
        const auto [a, b] = seg(i);
        const TDoublePoint down = Pt(g.x, ageom::ProbeEnd(g.y, -1000000.0, a, b));
        if (VerticalProbeMisses(g, down, a, b)) continue;
        if (ageom::SegmentIntersection(g, down, a, b, out) >= 1) list.Add(out[0].x, out[0].y);
      }
    }
  }

  // The ends of the loads.
  for (const TLoadData& load : loads) {
    for (const TDoublePoint& v : load.Points) {
      if (v.x < xFirst || v.x > xLast) continue;
      for (std::int32_t i = 1; i < n; ++i) {
        const auto [a, b] = seg(i);
        const TDoublePoint up = Pt(v.x, ageom::ProbeEnd(v.y, 10000.0, a, b)),
                           down = Pt(v.x, ageom::ProbeEnd(v.y, -10000.0, a, b));
        if (VerticalProbeMisses(up, down, a, b)) continue;
        if (ageom::SegmentIntersection(up, down, a, b, out) == 1) list.Add(out[0].x, out[0].y);
      }
    }
  }

  // Where the water line meets the surface and the ground, and under its vertices.
  if (FWaterLine != nullptr) {
    const TDoublePointArr& w = *FWaterLine;
    const TWaterGroundCrossings* known =
        FSection.WaterCrossings != nullptr && FSection.WaterCrossings->Covers(w, ground) ? FSection.WaterCrossings
                                                                                          : nullptr;
    // Projects a crossing of the water line with the ground down onto the surface.
    const auto project = [&](const TDoublePoint& c) {
      for (std::int32_t i = 1; i < n; ++i) {
        const auto [a, b] = seg(i);
        const TDoublePoint cBelow = Pt(c.x, ageom::ProbeEnd(c.y, -10000.0, a, b));
        if (VerticalProbeMisses(c, cBelow, a, b)) continue;
        if (ageom::SegmentIntersection(c, cBelow, a, b, out) >= 1) list.Add(out[0].x, out[0].y);
      }
    };
    for (std::size_t j = 0; j + 1 < w.size(); ++j) {
      const bool inside = w[j].x > xFirst && w[j].x < xLast;
      for (std::int32_t i = 1; i < n; ++i) {
        const auto [a, b] = seg(i);
        const TDoublePoint below = Pt(w[j].x, ageom::ProbeEnd(w[j].y, -10000.0, a, b));
        TDoublePoint r;
        if (!CrossBoxesApart(w[j], w[j + 1], a, b) && CrossLocal(w[j], w[j + 1], a, b, r))
          list.Add(r.x, r.y);
        if (inside && !VerticalProbeMisses(w[j], below, a, b) && ageom::SegmentIntersection(w[j], below, a, b, out) >= 1)
          list.Add(out[0].x, out[0].y);
      }
      if (!inside) continue;
      if (known != nullptr) {
        for (const TDoublePoint& c : known->Points[j]) project(c);
        continue;
      }
      for (std::size_t g = 0; g + 1 < ground.size(); ++g) {
        TDoublePoint c;
        if (!CrossBoxesApart(w[j], w[j + 1], ground[g], ground[g + 1]) &&
            CrossLocal(w[j], w[j + 1], ground[g], ground[g + 1], c))
          project(c);
      }
    }
  }

  list.SortXY();
  list.RemoveSamePoints();
  list.SortX();
  std::vector<TDoublePoint>& breaks = scratch.Points;
  breaks.clear();
  for (const TXYPoint& p : list.Items()) breaks.push_back(Pt(p.X, p.Y));
  CutSurfaceIntoSlices(ground, loads, breaks, scratch);
}

// --- Slicing ------------------------------------------------------------------------

void TTrialSurface::CutSurfaceIntoSlices(const TDoublePointArr& ground, const std::vector<TLoadData>& loads,
                                         const std::vector<TDoublePoint>& breaks, TSurfaceScratch& scratch) {
  FSlices.clear();
  if (breaks.size() < 2 || FSection.Profiles == nullptr || FSection.SoilPolygons == nullptr ||
      FSection.Soils == nullptr || FSection.WaterPolygon == nullptr)
    return;
  const double span = std::fabs(breaks.front().x - breaks.back().x);
  if (!(span > 0.0) || !std::isfinite(span)) return;
  const double scale = MetresPerUnitByThousandth(FSection.Params.MapScale);
  const std::int32_t slicesWanted = std::clamp(FNumSlices, 0, MaxSurfaceSlices);
  const TSoilTable& soils = *FSection.Soils;

  TDoublePoint prevTop = breaks.front(), prevBase = breaks.front();
  bool ok = true;
  // The ground above x: the first crossing, in drawing order, of the vertical
  // from -100000 to 100000 (or from below the ground's lowest point to above
  // its highest, where the ground reaches beyond) with a ground segment. The
  // index finds the same one among the segments near x, stepping along the
  // ground as x grows.
  const TGroundIndex* index =
      FSection.Ground != nullptr && FSection.Ground->Covers(ground) ? FSection.Ground : nullptr;
  double probeLow = -100000.0, probeHigh = 100000.0;
  if (index != nullptr) {
    index->ProbeRange(probeLow, probeHigh);
  } else {
    for (const TDoublePoint& g : ground) {
      if (g.y < probeLow) probeLow = g.y - 100000.0;
      if (g.y > probeHigh) probeHigh = g.y + 100000.0;
    }
  }
  TGroundIndex::TWalk walk;
  const auto groundAt = [&](double x, TDoublePoint& top) {
    if (index == nullptr) return ageom::SegmentPolylineIntersection(Pt(x, probeLow), Pt(x, probeHigh), ground, top);
    double px = x, py = probeLow;
    if (!index->VerticalIntersection(walk, px, py, probeHigh - probeLow)) return false;
    top = Pt(px, py);
    return true;
  };
  // The top's angle is read by a load normal to the top and by ponded water.
  const bool topAngleFirst = FShownAngles || !loads.empty();
  const auto makeSlice = [&](const TDoublePoint& top, const TDoublePoint& base) {
    const std::int32_t number = static_cast<std::int32_t>(FSlices.size());
    TSlice& s = FSlices.emplace_back();
    s.FNumber = number;
    if (topAngleFirst)
      s.FTopAngle = static_cast<float>(TopAngleAgainstMovement(prevTop, top, FSection.Params.Direction));
    if (FShownAngles)
      s.SetBaseChord(prevBase, base, FSection.Params.Direction);
    else
      s.SetBaseChordSineCosine(prevBase, base, FSection.Params.Direction);
    s.FBaseMid = Pt((prevBase.x + base.x) / 2, (prevBase.y + base.y) / 2);
    s.FTopMid = Pt((prevTop.x + top.x) / 2, (prevTop.y + top.y) / 2);
    s.FBaseLength = static_cast<float>(ageom::Distance2D(prevBase, base) * scale);
    s.FMaterial = FSection.PreparedProfiles != nullptr
                      ? FSection.PreparedProfiles->MaterialAt(s.FBaseMid.x, s.FBaseMid.y)
                      : SoilIndexAtPoint(*FSection.Profiles, s.FBaseMid);
    // A base outside every soil (or in a soil without a record) rejects the surface.
    if (s.FMaterial < 1 || !soils.Valid(s.FMaterial)) return false;
    s.FPhi = static_cast<float>(soils.Phi(s.FMaterial));
    s.FCohesion = static_cast<float>(soils.Cohesion(s.FMaterial));
    s.FWidth = static_cast<float>(std::fabs(prevTop.x - top.x) * scale);
    s.FHeight = static_cast<float>(ageom::Distance2D(s.FTopMid, s.FBaseMid) * scale);
    s.BuildPolygon(prevTop, top, base, prevBase);
    // Weighed as circle slices are: saturated below the water line, whose pore
    // pressures the slice carries too.
    const bool weighed =
        FSection.PreparedSoils != nullptr
            ? s.ComputeWeight(*FSection.PreparedSoils, soils, FWaterLine, scale, *FSection.WaterPolygon, scratch.Slice,
                              FSection.WaterIndex)
            : s.ComputeWeight(*FSection.SoilPolygons, soils, FWaterLine, scale, *FSection.WaterPolygon);
    if (!weighed) return false;
    s.ApplyDistributedLoads(loads);
    s.ComputePoreForce(FWaterLine, FSection.Params.MapScale, &scratch.Slice.WaterCosines, FSection.WaterIndex);
    s.ComputeTopWaterForce(FWaterLine, FSection.Params.MapScale, FSection.WaterIndex);
    if (!topAngleFirst && s.FPondedForce != 0.0f)
      s.FTopAngle = static_cast<float>(TopAngleAgainstMovement(prevTop, top, FSection.Params.Direction));
    prevTop = top;
    prevBase = base;
    return true;
  };

  for (std::size_t i = 0; ok && i + 1 < breaks.size(); ++i) {
    const TDoublePoint& b0 = breaks[i];
    const TDoublePoint& b1 = breaks[i + 1];
    const double dx = b1.x - b0.x;
    const double share = slicesWanted * dx / span;
    // The share is truncated towards zero; every interval gives at least one slice.
    const std::int32_t n = std::isfinite(share) ? static_cast<std::int32_t>(std::clamp(share, 0.0, 1.0 * MaxSurfaceSlices)) : 0;
    if (n == 0) {
      TDoublePoint top;
      ok = groundAt(b1.x, top) && makeSlice(top, b1);
      continue;
    }
    for (std::int32_t k = 1; ok && k <= n; ++k) {
      const double x = b0.x + k * dx / n;
      TDoublePoint top;
      if (!groundAt(x, top)) {
        ok = false;
        break;
      }
      // The interval's last slice ends on its break point where the ground
      // meets it there (at the surface's ends). Only that one: a slice
      // narrower than the point tolerance ends that close to the break point
      // one slice earlier, and would take it for its own end.
      TDoublePoint base;
      if (k == n && ageom::SamePoint(top, b1)) {
        base = b1;
      } else {
        TDoublePoint out[2];
        if (ageom::SegmentIntersection(top, Pt(top.x, top.y - 1000.0), b0, b1, out) >= 1) {
          base = out[0];
        } else {
          // Deeper than 1000 units below the ground (or above it): the chord at x.
          base = Pt(x, b0.y + (x - b0.x) / dx * (b1.y - b0.y));
        }
      }
      ok = makeSlice(top, base);
    }
  }
  if (!ok) FSlices.clear();
}

// --- Factors of safety ----------------------------------------------------------------

double TTrialSurface::OrdinaryFos(const TSliceList& slices) const { return SurfaceOrdinaryFos(FSection.Params, slices); }

double TTrialSurface::CarterFos() const {
  TSurfaceFosScratch own;
  return SurfaceFos(FSection.Params, FSlices, FScratch != nullptr ? FScratch->Fos : own);
}

double TTrialSurface::Evaluate(const TDoublePointArr& ground, const std::vector<TLoadData>& loads) {
  if (!IsAdmissible()) return FailureFos;
  MakeSlices(ground, loads);
  return CarterFos();
}

// --- The result ---------------------------------------------------------------------------

}  // namespace orv
