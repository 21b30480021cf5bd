// The weighing's fast paths: a slice of a dry run that lies inside one soil
// polygon alone is weighed from its corners, where a bound on the strip
// sums' error shows the weight to the last bit.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/section/soil_table.h"
#include "analysis/slices/prepared_soils.h"
#include "analysis/slices/slice.h"
#include "analysis/slices/slice_strip.h"

namespace orv {

// A run of neighbouring slices that lie inside one soil polygon alone, the
// only one whose box meets the run's: a column between two x's under a
// straight top line, where each of the polygon's edges over it lies either on
// or above the top line or under every slice's base, and those on or above it
// follow on from one another across the whole column, all the same way. The
// strip sums then make a slice's area the integral of its height, to within a
// margin, so its weight needs no edge (TSlice::ComputeWeightInColumn).
struct TSoilColumn {
  double X0 = 0, X1 = 0;
  double LineX = 0, LineY = 0, TopSlope = 0;  // the top line: through (LineX, LineY), rising by TopSlope
  bool Inside = false;      // whether the run lies in one polygon alone, as above
  std::size_t Record = 0;   // the polygon, in TPreparedSoils::Records
  std::uint32_t Tops = 0;   // its edges on or above the top line (its top edges)
  double TopGap = 0;        // how far those dip under the top line, added up
  double Magnitude = 0;     // a bound on every coordinate the strip sums of a slice read

  // The column between x0 < x1 under the line through `a` and `b` (a.x <
  // b.x), for slices whose corners lie between yLow and yHigh.
  void Build(const TPreparedSoils& prepared, double x0, double x1, const TDoublePoint& a, const TDoublePoint& b,
             double yLow, double yHigh);
  double TopAt(double x) const { return LineY + (x - LineX) * TopSlope; }
};

// The slices of a stretch (a circle's span) that lie inside one soil polygon
// alone, the only one whose box meets the stretch's, where each of the
// polygon's edges over the stretch lies either under every slice's base or
// is one of its top edges, and no two top edges share an x inside the
// stretch. A slice whose x-range lies within one top edge's then meets no
// other edge but those under its base: the strip sums make its area the
// integral of its height up to that edge alone, to within a margin, so its
// weight needs no other edge (TSlice::ComputeWeightUnderTopEdges). Made for
// a ground of many vertices, each a bend and so a slice boundary: there a
// break interval holds one slice, too few for a column of its own, and each
// slice's top is one ground edge.
struct TSoilTopEdges {
  // A top edge's x-range, Lo < Hi, and its place in TPreparedSoils::Edges.
  // Where the stretch cuts it, the x-range over the stretch is [max(Lo,
  // X0), min(Hi, X1)].
  using TTop = TTopEdge;
  double X0 = 0, X1 = 0, YLow = 0, YHigh = 0;
  bool Inside = false;     // whether the stretch is as above
  std::size_t Record = 0;  // the polygon, in TPreparedSoils::Records
  double Magnitude = 0;    // a bound on every coordinate the strip sums of a slice read

  TSoilTopEdges() = default;
  TSoilTopEdges(const TSoilTopEdges& other) { *this = other; }
  TSoilTopEdges& operator=(const TSoilTopEdges& other);
  // A move keeps the list's storage, and so where the top edges are.
  TSoilTopEdges(TSoilTopEdges&&) = default;
  TSoilTopEdges& operator=(TSoilTopEdges&&) = default;

  // The stretch between x0 < x1, for slices whose corners lie between yLow
  // and yHigh. Its top edges are a part of its polygon's top run
  // (TPreparedSoils::TTopRun) where that shows them to be the ones the
  // walk over its contour's edges (BuildByWalk) finds; else that walk.
  void Build(const TPreparedSoils& prepared, double x0, double x1, double yLow, double yHigh);
  // The same stretch by the walk alone. Exposed for tests.
  void BuildByWalk(const TPreparedSoils& prepared, double x0, double x1, double yLow, double yHigh);
  // Whether the last Build took the top edges from the top run. For tests.
  bool FromRun() const { return Count > 0 && First != Own.data(); }
  // The top edges, in order of x.
  std::span<const TTop> Tops() const { return {First, Count}; }
  // The top edge whose x-range over the stretch holds [x0, x1], else
  // nullptr; `cursor` (0 at first) is where the search starts, and is left
  // where it ended, for slices asked in order of x. Inline by force: every
  // slice under the top edges asks it, and steps on by one edge or none.
  [[gnu::always_inline]] const TTop* Over(double x0, double x1, std::size_t& cursor) const {
    const std::size_t n = Count;
    while (cursor < n && std::min(First[cursor].Hi, X1) <= x0) ++cursor;
    if (cursor == n) return nullptr;
    const TTop& t = First[cursor];
    return std::max(t.Lo, X0) <= x0 && x1 <= std::min(t.Hi, X1) ? &t : nullptr;
  }

private:
  // The stretch's polygon's contour `c`, where its top run shows which its
  // top edges are: false where it does not.
  bool TopsFromRun(const TPreparedSoils& prepared, std::size_t c, double floor);
  // The walk over contour c's edges.
  void TopsByWalk(const TPreparedSoils& prepared, std::size_t c, double floor);
  // What Build and BuildByWalk share: the stretch's bounds, and its polygon's
  // record where one alone meets it and the stretch is one they take;
  // `floor`, how high an edge may lie and count as under every base.
  const TPreparedSoils::TPolygon* Begin(const TPreparedSoils& prepared, double x0, double x1, double yLow,
                                        double yHigh, double& floor);
  // The top edges: Count of them from First, which points into Own or into
  // a top run of the prepared soils.
  std::vector<TTop> Own;
  const TTop* First = nullptr;
  std::size_t Count = 0;
};

// What TSlice::ComputeWeightInColumn reads of a column (or of a stretch's
// top edges), of its polygon's material and of the scale, worked out once
// for all the slices of a run.
struct TColumnWeighing {
  const TSoilColumn* Column = nullptr;
  const TSoilTable* Soils = nullptr;
  std::int32_t Material = 0;
  bool Valid = false;    // the material names a record
  bool Numeric = false;  // and its unit weight is a number
  // The margin's terms that stay the same along the run.
  double Tops = 0, LineTerm = 0, AreaTerm = 0;
  double S2 = 0, Unit = 0, AbsUnit = 0;
  // Under a stretch's top edges, the least width whose strip sums are shown
  // to keep their values finite.
  double MinWidth = 0;

  TColumnWeighing() = default;
  TColumnWeighing(const TSoilColumn& column, const TPreparedSoils& prepared, const TSoilTable& soils, double scale) {
    Prepare(column, prepared, soils, scale);
  }
  void Prepare(const TSoilColumn& column, const TPreparedSoils& prepared, const TSoilTable& soils, double scale);
  // For the slices under a stretch's top edges, each under one of them.
  void Prepare(const TSoilTopEdges& stretch, const TPreparedSoils& prepared, const TSoilTable& soils, double scale);

private:
  void Prepare(bool inside, std::size_t record, std::uint32_t tops, double magnitude, const TPreparedSoils& prepared,
               const TSoilTable& soils, double scale);
};

// A slice's area within a polygon is the absolute sum of the polygon's edge
// integrals (StripArea). Over a run inside one polygon the edges under the
// base add nothing, and each top edge adds the integral of the slice's height
// over the x's it shares with the slice; over every x they run once more in
// one direction than the other, so the sum is the slice's own area, but for
// each top edge's dip under the top and rounding. The strip sums round, per
// unit of width and edge, within a few hundred units in the last place of the
// largest coordinate they read (the values they form are at most a few times
// that); 4096 leaves ample room. No other polygon's box meets the slice's, so
// the strip sums find this one part or none. The float the weight is kept in
// is taken from here only where it is the same anywhere within the margin,
// and so the float the strip sums give.
[[gnu::always_inline]] inline TSlice::TColumnWeight TSlice::WeighInColumn(const TColumnWeighing& weighing,
                                                                          const TSliceStrip& strip) {
  const TSoilColumn& column = *weighing.Column;
  // The corners are the run's: within the column's box, and finite.
  const double x0 = strip.X0, x1 = strip.X1;
  if (!(x0 >= column.X0 && x1 <= column.X1)) return TColumnWeight::Unsure;
  const double w = x1 - x0;
  const double lineGap = std::max(std::fabs(strip.T0 - column.TopAt(x0)), std::fabs(strip.T1 - column.TopAt(x1)));
  return WeighTrapezoid(weighing, strip, w, column.TopGap + weighing.Tops * (lineGap + weighing.LineTerm));
}

// The strip sums of a slice whose x-range [x0, x1] lies within the x-range
// of top edge e of a stretch (TSoilTopEdges) visit e, with lo = x0 and hi =
// x1, and else only edges under the base, each of which adds nothing (the
// stretch's own test, as TSoilColumn's); the other top edges lie beside
// (x0, x1), where they overlap no other top edge inside the stretch. So
// the area they give is |I|, I e's integral alone. Let M bound every
// coordinate they read (TSoilTopEdges::Magnitude), u = 2^-53, and L(x) =
// Ay + (x - Ax) S e's line, exactly, on its own slope S; |(x - Ax) S| <= (1
// + 4u) |By - Ay| <= M for x within the edge's x-range. Then, the width
// w = x1 - x0 at least M 2^-1000 (MinWidth), so that no slope nor any value
// formed below overflows:
// - E(x), the line as rounded here and there (Ay + (x - Ax) S), lies
//   within 4u M of L(x); f0 = E(x0) - B0 within 6u M of L(x0) - B0, for the
//   product (x0 - x0) times the base's slope is 0; h0 = T0 - B0 within u M;
//   df and dh times any t in [0, w] within 4u M of the exact rise of the
//   edge, and of the slice's height, over t (each slope is the rounded rise
//   over the rounded width, the rises at most M).
// - The clamped height the sums integrate is linear on each piece between
//   the cuts; a cut off the true kink by its quotient's rounding, u w,
//   moves the midpoint's value by at most that times the jump of slope at
//   the kink (|df| or |df - dh|, each times w at most 4M), and a cut left
//   out where a product shows it beyond w (QuotientReachesWidth) is none.
//   With the piece widths, the products and the three additions rounded:
//   the integral lies within 40u M w of the exact integral J of min(max(L -
//   b, 0), H) over [x0, x1], b the base chord, H = t - b >= 0 the height
//   under the top chord t.
// - H - min(max(L - b, 0), H) is 0 where L >= t and at most t - L <=
//   max(T0 - L(x0), T1 - L(x1)) elsewhere, so J lies within w times the
//   exact line gap of the trapezoid's area A; the gap as rounded here
//   (against E) falls short of it by at most 5u M.
// - `area` lies within 4u of A, relative, and A <= w M.
// So |I| lies within w (gap + 60u M) of `area`: the margin's line term,
// 4096 eps M = 8192u M, leaves ample room, and the rest (the rounding of the
// weight) is WeighInColumn's.
[[gnu::always_inline]] inline TSlice::TColumnWeight TSlice::WeighUnderTopEdge(const TColumnWeighing& weighing,
                                                                              const TSoilEdge& top,
                                                                              const TSliceStrip& strip) {
  const double x0 = strip.X0, x1 = strip.X1;
  const double w = x1 - x0;
  if (!(w >= weighing.MinWidth)) return TColumnWeight::Unsure;
  // The edge's line as the strip sums form it.
  const double lineGap = std::max(std::fabs(strip.T0 - (top.Ay + (x0 - top.Ax) * top.Slope)),
                                  std::fabs(strip.T1 - (top.Ay + (x1 - top.Ax) * top.Slope)));
  return WeighTrapezoid(weighing, strip, w, lineGap + weighing.LineTerm);
}

[[gnu::always_inline]] inline TSlice::TColumnWeight TSlice::WeighTrapezoid(const TColumnWeighing& weighing,
                                                                           const TSliceStrip& strip, double w,
                                                                           double gap) {
  constexpr double eps = 0x1p-52;
  const double area = 0.5 * ((strip.T0 - strip.B0) + (strip.T1 - strip.B1)) * w;
  const double margin = w * gap * (1.0 + 1e-9) + weighing.AreaTerm * area;
  // The polygon is a part of the slice, or certainly not.
  if (!(area - margin > MinOverlap)) {
    if (!(area + margin <= MinOverlap)) return TColumnWeight::Unsure;
    FWeight = 0.0f;
    return TColumnWeight::Done;
  }
  if (!weighing.Valid) {
    FWeight = 0.0f;
    return TColumnWeight::Rejected;
  }
  // Raises the error of a unit weight that is not a number.
  if (!weighing.Numeric) weighing.Soils->UnitWeightOfValid(weighing.Material);
  // As DryWeight has it, with the margin and both products' rounding.
  const double weight = area * weighing.S2 * weighing.Unit;
  const double within = margin * weighing.S2 * weighing.AbsUnit * (1.0 + 1e-9) + 12.0 * eps * std::fabs(weight);
  const float low = static_cast<float>(weight - within), high = static_cast<float>(weight + within);
  if (!(low == high)) return TColumnWeight::Unsure;
  FWeight = low;
  return TColumnWeight::Done;
}

}  // namespace orv
