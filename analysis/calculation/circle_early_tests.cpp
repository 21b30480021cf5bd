// The slices of a circle tested first: before the pass over all its edges,
// the slices that most often reject a circle of thousands of slices, made as
// that pass makes them (TCircleSolver::TCutter::FailsAtLikelySlices).
#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/calculation/circle_cutter.h"

namespace orv {

double TCircleSolver::TCutter::EdgeBefore(const std::vector<TXYPoint>& pts, const std::int32_t* shares,
                                          std::size_t i) const {
  // Back to an interval that follows one of no share of slices (the pass
  // puts that one's edge on its break point), or to the first; then on as
  // the pass steps, its last edge in an interval of n slices at k = n.
  std::size_t j = i;
  while (j > 0 && shares[j - 1] > 0) --j;
  double left = j == 0 ? Entry.x : pts[j].X;
  for (; j < i; ++j) {
    const double dx = pts[j + 1].X - pts[j].X;
    const std::int32_t n = shares[j];
    left = left + n * dx / n;
  }
  return left;
}

// A circle of thousands of slices that the early tests reject is mostly
// rejected at its last slice (too shallow where the circle meets the ground
// again) or where its base leaves the soils (deepest over the centre): tested
// first, these spare it the pass over all its edges. Each slice's corners are
// made as the pass makes them (its edges' x from the same steps, the same
// probe, which answers alike from wherever its walk starts), so each test
// gives what the pass's test of that slice gives.
bool TCircleSolver::TCutter::FailsAtLikelySlices(const std::vector<TXYPoint>& pts,
                                                 const std::int32_t* shares) const {
  if (pts.size() < 2) return false;
  TDoublePoint topMid, baseMid;
  if (!MidsOf(pts, shares, pts.size() - 2, LastSliceOf(pts, shares), topMid, baseMid) ||
      Shallow(topMid, baseMid))
    return true;
  std::size_t i = 0;
  std::int32_t k = 0;
  if (!CentreSlice(pts, shares, i, k)) return false;
  if (!MidsOf(pts, shares, i, k, topMid, baseMid)) return true;
  const TDoublePoint arc = ArcUnder(baseMid);
  const std::int32_t m = S.FProfiles.MaterialAt(arc.x, arc.y);
  return !(m > 0 && m <= S.FSoils.Count());
}

bool TCircleSolver::TCutter::MidsOf(const std::vector<TXYPoint>& pts, const std::int32_t* shares, std::size_t i,
                                    std::int32_t k, TDoublePoint& topMid, TDoublePoint& baseMid) const {
  const TEdgeProbe probe = EdgeProbe();
  TGroundIndex::TProbeWalk walk(probe.Start, probe.Length);
  const double left = EdgeBefore(pts, shares, i);
  const std::int32_t n = shares[i];
  const double dx = pts[i + 1].X - pts[i].X;
  const double x = n <= 0 ? pts[i + 1].X : left + k * dx / n;
  // The walk starts on the segment the x would lie on were the ground's
  // vertices spread evenly over the span: near it, on any ground.
  const auto walkNear = [&](double at) {
    const double share = std::clamp((at - Entry.x) / (Exit.x - Entry.x), 0.0, 1.0);
    const double segment = static_cast<double>(EntrySegment) +
                           share * (static_cast<double>(ExitSegment) - static_cast<double>(EntrySegment));
    static_cast<TGroundIndex::TWalk&>(walk) =
        Ground.WalkOn(std::isfinite(segment) && segment >= 0.0 ? static_cast<std::size_t>(segment) : 0);
  };
  // The first slice starts at the entry itself.
  TDoublePoint prevTop = Entry, prevBase = Entry;
  if (i > 0 || (n > 0 && k > 1)) {
    const double x0 = n <= 0 || k == 1 ? left : left + (k - 1) * dx / n;
    double top, base;
    walkNear(x0);
    if (!EdgeAt(probe, walk, x0, top, base)) return false;
    prevTop = {x0, top, 0.0};
    prevBase = {x0, base, 0.0};
  }
  double top, base;
  walkNear(x);
  if (!EdgeAt(probe, walk, x, top, base)) return false;
  topMid = {(prevTop.x + x) / 2, (prevTop.y + top) / 2, 0.0};
  baseMid = {(prevBase.x + x) / 2, (prevBase.y + base) / 2, 0.0};
  return true;
}

bool TCircleSolver::TCutter::CentreSlice(const std::vector<TXYPoint>& pts, const std::int32_t* shares,
                                         std::size_t& i, std::int32_t& k) const {
  if (pts.size() < 2 || !(Centre.x > Entry.x && Centre.x < Exit.x)) return false;
  const auto after =
      std::upper_bound(pts.begin(), pts.end(), Centre.x, [](double x, const TXYPoint& p) { return x < p.X; });
  i = std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - pts.begin() - 1, 0)), pts.size() - 2);
  const std::int32_t n = shares[i];
  k = 1;
  if (n > 1) {
    const double share = (Centre.x - pts[i].X) / (pts[i + 1].X - pts[i].X);
    if (std::isfinite(share))
      k = static_cast<std::int32_t>(std::clamp(share * n + 1.0, 1.0, static_cast<double>(n)));
  }
  return true;
}

std::vector<TCircleSolver::TLikelySlice> TCircleSolver::LikelySlices(const TSlipCircle& circle) const {
  const TCutter cut(*this, circle, false);
  TCircleScratch scratch;
  cut.FindBreakPoints(circle, scratch.Breaks, scratch.OtherBreaks);
  const std::vector<TXYPoint>& pts = scratch.Breaks.Items();
  std::vector<TLikelySlice> likely;
  if (pts.size() < 2 || !(circle.FExit.x - circle.FEntry.x > 0.0)) return likely;
  cut.PlanSlices(pts, std::clamp(FParams.FNumSlices, 0, MaxSlicesPerCircle), scratch.Shares);
  const std::int32_t* shares = scratch.Shares.data();
  // A slice's number: the slices of the intervals before its own, and its place in that.
  const auto add = [&](std::size_t i, std::int32_t k) {
    TLikelySlice s;
    for (std::size_t j = 0; j < i; ++j) s.Number += std::max(shares[j], 1);
    s.Number += k - 1;
    if (cut.MidsOf(pts, shares, i, k, s.TopMid, s.BaseMid)) likely.push_back(s);
  };
  add(pts.size() - 2, cut.LastSliceOf(pts, shares));
  std::size_t i = 0;
  std::int32_t k = 0;
  if (cut.CentreSlice(pts, shares, i, k)) add(i, k);
  return likely;
}

// The passes' slices one by one, each edge from the same steps and the same
// probe, each slice's midpoints and soil as PlaceSlice finds them.
TNotCut TCircleSolver::TCutter::WhyRefused(const std::vector<TXYPoint>& pts, const std::int32_t* shares,
                                           bool depth) const {
  const TEdgeProbe probe = EdgeProbe();
  TGroundIndex::TProbeWalk walk(probe.Start, probe.Length);
  static_cast<TGroundIndex::TWalk&>(walk) = Ground.WalkOn(EntrySegment);
  TDoublePoint prevTop = Entry, prevBase = Entry;
  bool shallow = false;
  std::optional<TNotCut> why;
  const auto slice = [&](double x) {
    double top = 0.0, base = 0.0;
    if (!EdgeAt(probe, walk, x, top, base)) {
      why = TNotCut::NoGround;
      return;
    }
    const TDoublePoint topMid{(prevTop.x + x) / 2, (prevTop.y + top) / 2, 0.0};
    const TDoublePoint baseMid{(prevBase.x + x) / 2, (prevBase.y + base) / 2, 0.0};
    const TDoublePoint arc = ArcUnder(baseMid);
    const std::int32_t m = S.FProfiles.MaterialAt(arc.x, arc.y);
    if (!(m > 0)) {
      why = arc.y > topMid.y ? TNotCut::AboveGround
            : arc.y < S.FProfilesBottom ? TNotCut::BelowBottom
                                        : TNotCut::OutsideSoil;
      return;
    }
    if (m > S.FSoils.Count()) {
      why = TNotCut::NoRecord;
      return;
    }
    if (depth && Shallow(topMid, baseMid)) shallow = true;
    prevTop = {x, top, 0.0};
    prevBase = {x, base, 0.0};
  };
  double left = Entry.x;
  for (std::size_t i = 0; i + 1 < pts.size() && !why; ++i) {
    const std::int32_t n = shares[i];
    const double dx = pts[i + 1].X - pts[i].X;
    if (n <= 0) {
      slice(pts[i + 1].X);
      left = pts[i + 1].X;
      continue;
    }
    double right = left;
    for (std::int32_t k = 1; k <= n && !why; ++k) {
      right = left + k * dx / n;
      slice(right);
    }
    left = right;
  }
  if (why) return *why;
  // No slice lies outside the soils: a slice too shallow, or else one whose
  // outline overlaps a soil without a record (the weighing refuses it).
  return shallow ? TNotCut::TooShallow : TNotCut::NoRecord;
}

}  // namespace orv
