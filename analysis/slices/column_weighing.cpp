#include "analysis/slices/column_weighing.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// The one polygon with a contour whose box meets [x0, x1] x [yLow, yHigh];
// nullptr where none or more than one does.
const TPreparedSoils::TPolygon* OnlyPolygonMeeting(const TPreparedSoils& prepared, double x0, double x1,
                                                   double yLow, double yHigh) {
  const TPreparedSoils::TPolygon* inside = nullptr;
  for (const TPreparedSoils::TPolygon& record : prepared.Records) {
    if (Apart(record.Box, x0, x1, yLow, yHigh)) continue;
    if (record.ContourBegin == record.ContourEnd) continue;
    if (inside != nullptr) return nullptr;
    inside = &record;
  }
  return inside;
}

}  // namespace

void TSoilColumn::Build(const TPreparedSoils& prepared, double x0, double x1, const TDoublePoint& a,
                        const TDoublePoint& b, double yLow, double yHigh) {
  Inside = false;
  X0 = x0;
  X1 = x1;
  LineX = a.x;
  LineY = a.y;
  TopSlope = (b.y - a.y) / (b.x - a.x);
  const double top0 = TopAt(x0), top1 = TopAt(x1);
  if (!(prepared.Polygons != nullptr && x0 < x1 && a.x < b.x && std::isfinite(prepared.Magnitude) &&
        std::isfinite(x0) && std::isfinite(x1) && std::isfinite(top0) && std::isfinite(top1) &&
        std::isfinite(yLow) && std::isfinite(yHigh) && yLow <= yHigh))
    return;
  const TPreparedSoils::TPolygon* inside = OnlyPolygonMeeting(prepared, x0, x1, yLow, yHigh);
  if (inside == nullptr || !inside->Simple) return;
  const double m = std::max({prepared.Magnitude, 2.0 * std::fabs(x0), 2.0 * std::fabs(x1), 2.0 * std::fabs(top0),
                             2.0 * std::fabs(top1), 2.0 * std::fabs(yLow), 2.0 * std::fabs(yHigh)});
  // A top edge may dip under the top line by `near`: its dip widens the
  // margin of every slice's weight, so an edge lower than that is not a top
  // edge. An edge under every base by `under` passes the strip sums' own
  // test for an edge under the base, however they round.
  const double near = 1e-10 * (1.0 + m);
  const double under = 1024.0 * 0x1p-52 * m;
  const std::size_t c = inside->ContourBegin;  // a simple polygon has one contour
  const TPreparedSoils::TContour& contour = prepared.Contours[c];
  // The top edges' parts over the column, with their directions: one ground
  // edge, or a few where the run ends a hair beyond a bend of the ground;
  // more than MaxTops are left to the strip sums.
  struct TTop {
    double Lo, Hi;
    int Direction;
  };
  constexpr std::size_t MaxTops = 8;
  TTop tops[MaxTops];
  std::size_t count = 0;
  bool ok = true;
  double gap = 0.0;
  const auto visit = [&](std::size_t i) __attribute__((always_inline)) {
    const TSoilEdge& e = prepared.Edges[contour.EdgeBegin + i];
    if (!(e.X1 > x0 && e.X0 < x1)) return;
    const double lo = std::max(x0, e.X0), hi = std::min(x1, e.X1);
    const double ylo = e.Ay + (lo - e.Ax) * e.Slope, yhi = e.Ay + (hi - e.Ax) * e.Slope;
    const double dip = std::max(TopAt(lo) - ylo, TopAt(hi) - yhi);
    if (dip <= near && count < MaxTops) {
      tops[count++] = {lo, hi, e.Rightwards ? 1 : -1};
      gap += std::max(0.0, dip);
    } else if (!(std::max(ylo, yhi) < yLow - under)) {
      ok = false;
    }
  };
  ForEachEdgeOver(&prepared.EdgeTrees[c], contour.EdgeEnd - contour.EdgeBegin, x0, x1, visit);
  if (!ok || count == 0) return;
  // The top edges follow on from one another across the column, all the same
  // way: one edge across it, or a chain of them meeting at vertices of the
  // ground. Then over every x of the column they run once more one way than
  // the other.
  // In order of where they start, by a plain insertion sort: there are at
  // most MaxTops, and on so short an array gcc warns of a read past its end
  // inside std::sort.
  for (std::size_t k = 1; k < count; ++k)
    for (std::size_t j = k; j > 0 && tops[j].Lo < tops[j - 1].Lo; --j) std::swap(tops[j], tops[j - 1]);
  if (!(tops[0].Lo == x0 && tops[count - 1].Hi == x1)) return;
  for (std::size_t k = 1; k < count; ++k)
    if (!(tops[k].Lo == tops[k - 1].Hi && tops[k].Direction == tops[0].Direction)) return;
  Record = inside->Index;
  Tops = static_cast<std::uint32_t>(count);
  TopGap = gap;
  Magnitude = m;
  Inside = true;
}

TSoilTopEdges& TSoilTopEdges::operator=(const TSoilTopEdges& other) {
  if (this == &other) return *this;
  X0 = other.X0;
  X1 = other.X1;
  YLow = other.YLow;
  YHigh = other.YHigh;
  Inside = other.Inside;
  Record = other.Record;
  Magnitude = other.Magnitude;
  Own = other.Own;
  Count = other.Count;
  First = other.First == other.Own.data() ? Own.data() : other.First;
  return *this;
}

namespace {

// Whether edge e, which reaches into the stretch [x0, x1], lies under every
// base there: under `floor` at both ends of its x-range cut to the stretch
// (into lo and hi).
[[gnu::always_inline]] inline bool UnderEveryBase(const TSoilEdge& e, double x0, double x1, double floor,
                                                  double& lo, double& hi) {
  lo = std::max(x0, e.X0);
  hi = std::min(x1, e.X1);
  return std::max(EdgeHeightAt(e, lo), EdgeHeightAt(e, hi)) < floor;
}

}  // namespace

// A coordinate beyond 2^499 is left to the strip sums: below it no product
// of two values they form overflows.
const TPreparedSoils::TPolygon* TSoilTopEdges::Begin(const TPreparedSoils& prepared, double x0, double x1,
                                                     double yLow, double yHigh, double& floor) {
  Inside = false;
  X0 = x0;
  X1 = x1;
  YLow = yLow;
  YHigh = yHigh;
  Own.clear();
  First = nullptr;
  Count = 0;
  if (!(prepared.Polygons != nullptr && x0 < x1 && std::isfinite(prepared.Magnitude) && std::isfinite(x0) &&
        std::isfinite(x1) && std::isfinite(yLow) && std::isfinite(yHigh) && yLow <= yHigh))
    return nullptr;
  const TPreparedSoils::TPolygon* inside = OnlyPolygonMeeting(prepared, x0, x1, yLow, yHigh);
  if (inside == nullptr || !inside->Simple) return nullptr;
  const double m = std::max({prepared.Magnitude, 2.0 * std::fabs(x0), 2.0 * std::fabs(x1), 2.0 * std::fabs(yLow),
                             2.0 * std::fabs(yHigh)});
  if (!(m <= 0x1p500)) return nullptr;
  // As TSoilColumn's: an edge under every base by this passes the strip
  // sums' own test for an edge under the base, however they round.
  const double under = 1024.0 * 0x1p-52 * m;
  floor = yLow - under;
  Magnitude = m;
  return inside;
}

void TSoilTopEdges::Build(const TPreparedSoils& prepared, double x0, double x1, double yLow, double yHigh) {
  double floor = 0.0;
  const TPreparedSoils::TPolygon* inside = Begin(prepared, x0, x1, yLow, yHigh, floor);
  if (inside == nullptr) return;
  const std::size_t c = inside->ContourBegin;  // a simple polygon has one contour
  if (!TopsFromRun(prepared, c, floor)) TopsByWalk(prepared, c, floor);
  if (Count == 0) return;
  Record = inside->Index;
  Inside = true;
}

void TSoilTopEdges::BuildByWalk(const TPreparedSoils& prepared, double x0, double x1, double yLow, double yHigh) {
  double floor = 0.0;
  const TPreparedSoils::TPolygon* inside = Begin(prepared, x0, x1, yLow, yHigh, floor);
  if (inside == nullptr) return;
  TopsByWalk(prepared, inside->ContourBegin, floor);
  if (Count == 0) return;
  Record = inside->Index;
  Inside = true;
}

// The stretch's edges as TSoilColumn::Build sorts them, with one test for
// an edge under every base; every other edge is a top edge, of which no two
// may share an x inside the stretch.
void TSoilTopEdges::TopsByWalk(const TPreparedSoils& prepared, std::size_t c, double floor) {
  const TPreparedSoils::TContour& contour = prepared.Contours[c];
  const double x0 = X0, x1 = X1;
  ForEachEdgeOver(&prepared.EdgeTrees[c], contour.EdgeEnd - contour.EdgeBegin, x0, x1,
                  [&](std::size_t i) __attribute__((always_inline)) {
    const TSoilEdge& e = prepared.Edges[contour.EdgeBegin + i];
    if (!(e.X1 > x0 && e.X0 < x1)) return;
    double lo, hi;
    if (!UnderEveryBase(e, x0, x1, floor, lo, hi)) Own.push_back({lo, hi, contour.EdgeBegin + i});
  });
  // In order of x: the edges come in the contour's order, which along a
  // ground runs one way or the other.
  const auto before = [](const TTop& a, const TTop& b) { return a.Lo < b.Lo; };
  if (!std::is_sorted(Own.begin(), Own.end(), before)) {
    std::reverse(Own.begin(), Own.end());
    if (!std::is_sorted(Own.begin(), Own.end(), before)) std::sort(Own.begin(), Own.end(), before);
  }
  for (std::size_t k = 1; k < Own.size(); ++k)
    if (!(Own[k].Lo >= Own[k - 1].Hi)) return;
  First = Own.data();
  Count = Own.size();
}

// The walk's top edges, where the contour's top run shows which they are.
// The run's edges reaching into the stretch, b to e - 1, cover it, their
// x-ranges meeting end to end. Where every other edge of the contour that
// reaches into the stretch (each reaches a run edge's x-range there, ends
// included) lies under `floor` over its whole x-range, the walk finds none
// of them a top edge. The run edges between the first and the last lie
// within the stretch, where the walk tests each over its whole x-range:
// where none lies under `floor` there, each is a top edge. The first and
// the last are tested as the walk tests them. Then the walk's top edges are
// the run's b to e - 1, less the first or the last where that lies under
// the floor, in order of x, meeting end to end; cut to the stretch by Over
// as the walk cuts them.
bool TSoilTopEdges::TopsFromRun(const TPreparedSoils& prepared, std::size_t c, double floor) {
  if (c >= prepared.TopRuns.size()) return false;
  const TPreparedSoils::TTopRun& run = prepared.TopRuns[c];
  const TTop* tops = run.Tops.data();
  const std::size_t n = run.Tops.size();
  if (n == 0) return false;
  // Both ends of the run edges' x-ranges rise along the run.
  const TTop* const from = std::partition_point(tops, tops + n, [&](const TTop& t) { return t.Hi <= X0; });
  const TTop* const to = std::partition_point(from, tops + n, [&](const TTop& t) { return t.Lo < X1; });
  const std::size_t b = static_cast<std::size_t>(from - tops), e = static_cast<std::size_t>(to - tops);
  if (!(b < e && tops[b].Lo <= X0 && X1 <= tops[e - 1].Hi)) return false;
  if (!(run.HighestOther.Of(b, e) < floor)) return false;
  if (e - b > 2 && !(run.LowestTop.Of(b + 1, e - 1) >= floor)) return false;
  std::size_t first = b, end = e;
  double lo, hi;
  if (UnderEveryBase(prepared.Edges[tops[b].Edge], X0, X1, floor, lo, hi)) ++first;
  if (e - b > 1 && UnderEveryBase(prepared.Edges[tops[e - 1].Edge], X0, X1, floor, lo, hi)) --end;
  First = tops + first;
  Count = end - first;
  return true;
}

void TColumnWeighing::Prepare(const TSoilColumn& column, const TPreparedSoils& prepared, const TSoilTable& soils,
                              double scale) {
  Column = &column;
  Prepare(column.Inside, column.Record, column.Tops, column.Magnitude, prepared, soils, scale);
}

// Each slice under one top edge: its margin is a column's of one top edge
// that does not dip under its own line.
void TColumnWeighing::Prepare(const TSoilTopEdges& stretch, const TPreparedSoils& prepared, const TSoilTable& soils,
                              double scale) {
  Column = nullptr;
  Prepare(stretch.Inside, stretch.Record, 1, stretch.Magnitude, prepared, soils, scale);
  MinWidth = stretch.Magnitude * 0x1p-1000;
}

void TColumnWeighing::Prepare(bool inside, std::size_t record, std::uint32_t tops, double magnitude,
                              const TPreparedSoils& prepared, const TSoilTable& soils, double scale) {
  constexpr double eps = 0x1p-52;
  Soils = &soils;
  Tops = tops;
  LineTerm = 4096.0 * eps * magnitude;
  AreaTerm = 2.0 * (Tops + 1.0) * Tops * eps;
  S2 = scale * scale;
  Unit = 0.0;
  MinWidth = 0.0;
  Material = inside ? prepared.Records[record].Material : 0;
  Valid = inside && soils.Valid(Material);
  Numeric = Valid && soils.UnitWeightIfNumber(Material, Unit);
  AbsUnit = std::fabs(Unit);
}

TSlice::TColumnWeight TSlice::ComputeWeightInColumn(const TSoilColumn& column, const TPreparedSoils& prepared,
                                                    const TSoilTable& soils, double scale) {
  TSliceStrip strip;
  if (!column.Inside || FPolygon.Count() < 3 || !SliceStrip(FPolygon, strip)) return TColumnWeight::Unsure;
  return WeighInColumn(TColumnWeighing(column, prepared, soils, scale), strip);
}

TSlice::TColumnWeight TSlice::ComputeWeightUnderTopEdges(const TSoilTopEdges& stretch, const TPreparedSoils& prepared,
                                                         const TSoilTable& soils, double scale) {
  TSliceStrip strip;
  if (!stretch.Inside || FPolygon.Count() < 3 || !SliceStrip(FPolygon, strip)) return TColumnWeight::Unsure;
  // The stretch was made for slices whose corners lie within its bounds.
  const auto within = [&](double y) { return y >= stretch.YLow && y <= stretch.YHigh; };
  if (!(within(strip.T0) && within(strip.T1) && within(strip.B0) && within(strip.B1))) return TColumnWeight::Unsure;
  std::size_t cursor = 0;
  const TSoilTopEdges::TTop* top = stretch.Over(strip.X0, strip.X1, cursor);
  if (top == nullptr) return TColumnWeight::Unsure;
  TColumnWeighing weighing;
  weighing.Prepare(stretch, prepared, soils, scale);
  return WeighUnderTopEdge(weighing, prepared.Edges[top->Edge], strip);
}

}  // namespace orv
