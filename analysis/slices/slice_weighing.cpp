#include "analysis/slices/slice_weighing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/section/geometry.h"
#include "analysis/slices/water_index.h"

namespace orv {

namespace {

double SignedArea(const TClipVertex* v, std::size_t n) { return VerticesSignedArea(v, n); }

double SignedArea(const std::vector<TClipVertex>& v) { return VerticesSignedArea(v); }

// Whether a contour is convex (collinear corners allowed) and its orientation.
bool IsConvex(const TClipVertex* v, std::size_t n, double& orientation) {
  if (n < 3) return false;
  orientation = SignedArea(v, n) >= 0.0 ? 1.0 : -1.0;
  // The four corners of a slice between two verticals, its top above its base
  // on both sides, clockwise: every turn is a right turn whatever the
  // rounding, since each cross product is a product of two differences of
  // distinct values (the full test below answers the same).
  if (n == 4 && orientation < 0.0 && v[0].x == v[3].x && v[1].x == v[2].x && v[0].x < v[1].x && v[0].y > v[3].y &&
      v[1].y > v[2].y)
    return true;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    const TClipVertex& a = v[i];
    const TClipVertex& b = v[j];
    const TClipVertex& d = v[j + 1 == n ? 0 : j + 1];
    const double ex = b.x - a.x, ey = b.y - a.y, fx = d.x - b.x, fy = d.y - b.y;
    const double cr = (ex * fy - ey * fx) * orientation;
    // A turn the wrong way beyond rounding (relative to the edge lengths).
    if (cr < 0.0 && cr * cr > 1e-24 * (ex * ex + ey * ey) * (fx * fx + fy * fy)) return false;
  }
  return true;
}

// A polygon as a run of vertices, held elsewhere.
struct TVertexRun {
  const TClipVertex* V = nullptr;
  std::size_t N = 0;
};

// Sutherland-Hodgman: clips `subject` against the convex window. The result is
// `subject` itself when no window edge cuts it, else one of the scratch
// buffers. An edge that keeps every vertex is passed over: it would give the
// same vertices in the same order. Each edge takes one pass, which works out
// every vertex's side once and writes the kept vertices as it goes.
TVertexRun ClipConvex(const TClipVertex* w, std::size_t wn, double orientation, TVertexRun subject,
                      TSliceScratch& scratch) {
  TVertexRun in = subject;
  for (std::size_t e = 0; e < wn && in.N > 0; ++e) {
    const TClipVertex& p = w[e];
    const TClipVertex& q = w[e + 1 == wn ? 0 : e + 1];
    const double ex = q.x - p.x, ey = q.y - p.y;
    if (ex == 0.0 && ey == 0.0) continue;
    const auto sideOf = [&](const TClipVertex& v) { return orientation * (ex * (v.y - p.y) - ey * (v.x - p.x)); };
    // Each vertex gives at most two: the crossing into the window and itself.
    std::vector<TClipVertex>& buffer = in.V == scratch.A.data() ? scratch.B : scratch.A;
    if (buffer.size() < 2 * in.N) buffer.resize(2 * in.N);
    TClipVertex* out = buffer.data();
    std::size_t m = 0;
    bool allInside = true;
    const std::size_t last = in.N - 1;
    TClipVertex prev = in.V[last];
    const double sLast = sideOf(prev);
    double sPrev = sLast;
    for (std::size_t i = 0; i < in.N; ++i) {
      const TClipVertex cur = in.V[i];
      const double sCur = i == last ? sLast : sideOf(cur);
      if (sCur >= 0.0) {
        if (sPrev < 0.0) {
          const double t = sPrev / (sPrev - sCur);
          out[m++] = {prev.x + t * (cur.x - prev.x), prev.y + t * (cur.y - prev.y)};
        }
        out[m++] = cur;
      } else {
        allInside = false;
        if (sPrev >= 0.0) {
          const double t = sPrev / (sPrev - sCur);
          out[m++] = {prev.x + t * (cur.x - prev.x), prev.y + t * (cur.y - prev.y)};
        }
      }
      prev = cur;
      sPrev = sCur;
    }
    if (!allInside) in = {out, m};
  }
  return in;
}

// The slopes of a strip's base and top, worked out once per slice.
struct TStripSlopes {
  double Base, Top;
  explicit TStripSlopes(const TSliceStrip& strip)
      : Base((strip.B1 - strip.B0) / (strip.X1 - strip.X0)), Top((strip.T1 - strip.T0) / (strip.X1 - strip.X0)) {}
};

// Whether |a| / |b|, rounded, is certainly at least w > 0, shown without
// the division. With p = |b| w rounded a normal number (so rounded within a
// relative 2^-53 of the product) and q = p (1 + 2^-48) rounded likewise,
// |a| >= q puts the exact quotient at or above w (1 + 2^-48) (1 - 2^-53) /
// (1 + 2^-53) > w, and rounding, monotone, keeps it at or above w, which is
// a double. Infinite products pass only an infinite |a|, whose quotient is
// infinite or no number: no cut either way. A value that is not a number
// fails every comparison, and so the test.
[[gnu::always_inline]] inline bool QuotientReachesWidth(double a, double b, double w) {
  const double p = std::fabs(b) * w;
  return p >= std::numeric_limits<double>::min() && std::fabs(a) >= p * (1.0 + 0x1p-48);
}

// Adds one edge's signed integral within the strip to `sum`; an edge beside
// the strip, or on or below its base, adds nothing. Inline: every slice of a
// search sums a few edges.
[[gnu::always_inline]] inline void AddEdgeIntegral(const TSliceStrip& strip, const TStripSlopes& slopes,
                                                   const TSoilEdge& edge, double& sum) {
  const double x0 = strip.X0, x1 = strip.X1;
  const double baseSlope = slopes.Base;
  const double topSlope = slopes.Top;
  if (!(edge.X1 > x0 && edge.X0 < x1)) return;
  // Then lo < hi: each of x0 and edge.X0 lies below each of x1 and edge.X1
  // (x0 < x1 and X0 < X1 hold for a strip and an edge, the other two by the
  // test above, which no value that is not a number passes).
  const double lo = std::max(x0, edge.X0);
  const double hi = std::min(x1, edge.X1);
  // Over [lo, hi], relative to the base: the edge f(x) = f0 + df (x - lo),
  // the slice's height h(x) = h0 + dh (x - lo) >= 0.
  const double f0 = edge.Ay + (lo - edge.Ax) * edge.Slope - (strip.B0 + (lo - x0) * baseSlope);
  const double df = edge.Slope - baseSlope;
  const double w = hi - lo;
  // An edge on or below the base over the whole overlap adds a zero: f0
  // + df t, rounded, is monotone in t, so at every t in [0, w] it is at
  // most the larger of its values at the ends, and each piece below is
  // clamped to a zero. Skipping it changes at most the sign of a zero
  // sum, which the absolute value drops. (w bounded: the midpoints of the
  // pieces then lie within [0, w].)
  if (f0 <= 0.0 && f0 + df * w <= 0.0 && w < 1e300) return;
  const double h0 = strip.T0 - strip.B0 + (lo - x0) * (topSlope - baseSlope);
  const double dh = topSlope - baseSlope;
  // Where the edge crosses the base (f = 0) and the top (f = h). A
  // quotient is positive only where its two terms have the same sign, so
  // the division is left out where they have not.
  // A quotient shown to be at least w (QuotientReachesWidth) is no cut
  // either: its division is left out too.
  double cuts[2];
  std::size_t m = 0;
  if (((f0 > 0.0 && df < 0.0) || (f0 < 0.0 && df > 0.0)) && !QuotientReachesWidth(f0, df, w)) {
    const double t = -f0 / df;
    if (t > 0.0 && t < w) cuts[m++] = t;
  }
  const double up = h0 - f0, rate = df - dh;
  if (((up > 0.0 && rate > 0.0) || (up < 0.0 && rate < 0.0)) && !QuotientReachesWidth(up, rate, w)) {
    const double t = up / rate;
    if (t > 0.0 && t < w) cuts[m++] = t;
  }
  if (m == 2 && cuts[0] > cuts[1]) std::swap(cuts[0], cuts[1]);
  double integral = 0.0;
  double from = 0.0;
  for (std::size_t k = 0; k <= m; ++k) {
    const double to = k < m ? cuts[k] : w;
    const double mid = 0.5 * (from + to);
    integral += (to - from) * std::clamp(f0 + df * mid, 0.0, std::max(0.0, h0 + dh * mid));
    from = to;
  }
  sum += edge.Rightwards ? integral : -integral;
}

// The most slabs whose lists a strip's edges are merged from; a strip over
// more is left to the tree.
constexpr std::size_t MaxMergedSlabs = 4;

// The slabs of `slabs` that the x-range (x0, x1) reaches into (first to
// last - 1), or false where the range is no ordered pair of numbers or
// reaches into more than MaxMergedSlabs of them. With `hint`, the search
// starts from there (TSlabIndex::BoundsAtOrBelow).
[[gnu::always_inline]] inline bool SlabsOver(const TSlabIndex& slabs, double x0, double x1, std::size_t& first,
                                             std::size_t& last, std::size_t* hint) {
  if (!(x0 < x1)) return false;
  const std::vector<double>& b = slabs.Bounds();
  // The slab whose inside or low bound holds x0, and the one whose inside or
  // high bound holds x1: the bounds below x1 are those at or below x0 and
  // the few after them below x1.
  const std::size_t below = hint != nullptr ? slabs.BoundsAtOrBelow(x0, *hint) : slabs.BoundsAtOrBelow(x0);
  first = std::max<std::size_t>(below, 1) - 1;
  std::size_t bounds = below;
  while (bounds < b.size() && b[bounds] < x1 && bounds - below <= MaxMergedSlabs) ++bounds;
  last = std::min(bounds, slabs.Slabs());
  return last <= first || last - first <= MaxMergedSlabs;
}

// The same by the contour's slabs by x: the edges the slabs that the range
// reaches into list, merged in order (an edge that reaches into the range
// meets the inside of such a slab, which lists it), the search for the first
// starting from `hint` and leaving its answer there; by the tree where the
// range reaches into more than MaxMergedSlabs slabs or is no ordered pair of
// numbers.
template <class Visit>
void ForEachEdgeOverSlabs(const TSlabIndex& slabs, const TRangeTree* tree, std::size_t n, double x0, double x1,
                          std::size_t& hint, Visit&& visit) {
  std::size_t first = 0, last = 0;
  if (!SlabsOver(slabs, x0, x1, first, last, &hint)) {
    ForEachEdgeOver(tree, n, x0, x1, visit);
    return;
  }
  if (last <= first) return;  // beside every edge
  if (last - first == 1) {
    for (const std::uint32_t i : slabs.Items(first)) visit(i);
    return;
  }
  std::span<const std::uint32_t> lists[MaxMergedSlabs];
  const std::size_t count = last - first;
  for (std::size_t k = 0; k < count; ++k) lists[k] = slabs.Items(first + k);
  for (;;) {
    std::uint32_t next = UINT32_MAX;
    for (std::size_t k = 0; k < count; ++k)
      if (!lists[k].empty()) next = std::min(next, lists[k].front());
    if (next == UINT32_MAX) return;
    visit(next);
    for (std::size_t k = 0; k < count; ++k)
      if (!lists[k].empty() && lists[k].front() == next) lists[k] = lists[k].subspan(1);
  }
}

// A chain of no more edges than this is visited whole.
constexpr std::size_t ShortChain = 4;

// The first edge of `chain` that `reaches` (false for the edges before it,
// true from it on), found by a few steps from `hint`, else by a bisection;
// the answer is left in `hint`.
template <class Reaches>
[[gnu::always_inline]] inline std::size_t FirstReaching(const TSoilEdge* e,
                                                        const TPreparedSoils::TChain& chain, std::size_t& hint,
                                                        Reaches&& reaches) {
  const std::size_t begin = chain.Begin, end = chain.End;
  std::size_t j = std::clamp(hint, begin, end);
  for (int step = 0; step < 8; ++step) {
    if (j < end && !reaches(e[j])) {
      ++j;
    } else if (j > begin && reaches(e[j - 1])) {
      --j;
    } else {
      return hint = j;
    }
  }
  const TSoilEdge* first =
      std::partition_point(e + begin, e + end, [&](const TSoilEdge& d) { return !reaches(d); });
  return hint = static_cast<std::size_t>(first - e);
}

// ForEachEdgeOver by the contour's chains, for an x-range (x0, x1) of
// numbers, x0 < x1, over edges whose ends are numbers. Along a rising chain
// the edges that end beyond x0 come after those that do not, and those
// that start short of x1 before those that do not: the edges reaching into
// the range are the stretch from the first of the former while the latter
// holds; a falling chain the other way round. So the stretches, chain after
// chain, hold every edge reaching into the range, in the contour's order;
// the others they hold add nothing. `hints` per chain, as FirstReaching.
template <class Visit>
[[gnu::always_inline]] inline void ForEachEdgeOverChains(const TSoilEdge* e,
                                                         const TPreparedSoils::TChain* chains, std::size_t count,
                                                         double x0, double x1, std::size_t* hints, Visit&& visit) {
  for (std::size_t c = 0; c < count; ++c) {
    const TPreparedSoils::TChain& chain = chains[c];
    if (chain.End - chain.Begin <= ShortChain) {
      for (std::size_t i = chain.Begin; i < chain.End; ++i) visit(i);
    } else if (chain.Rising) {
      std::size_t i = FirstReaching(e, chain, hints[c], [&](const TSoilEdge& d) { return d.X1 > x0; });
      for (; i < chain.End && e[i].X0 < x1; ++i) visit(i);
    } else {
      std::size_t i = FirstReaching(e, chain, hints[c], [&](const TSoilEdge& d) { return d.X0 < x1; });
      for (; i < chain.End && e[i].X1 > x0; ++i) visit(i);
    }
  }
}


// The area of a soil contour within a slice between two verticals, by one
// pass over the contour's edges. Along any vertical the contour's edges cross
// it alternately upwards and downwards, so the signed sum over the edges of
// each edge's height, clamped between the slice's base and top, is the length
// of the soil within the slice on that vertical; the sum of the edges'
// integrals over the slice's x-range is the area. Clamped height and base are
// linear but for at most two kinks where the edge crosses the base or the top,
// so each piece is integrated exactly by its midpoint value.
// With `tree`, the edges wholly beside the strip are skipped (each edge's own
// test passes over them too); the others are summed in the same order, so the
// sum is the same.
[[gnu::always_inline]] inline double StripArea(const TSliceStrip& strip, const TStripSlopes& slopes,
                                               const TSoilEdge* e, std::size_t n,
                                               const TRangeTree* tree = nullptr) {
  double sum = 0.0;
  ForEachEdgeOver(tree, n, strip.X0, strip.X1,
                  [&](std::size_t i) __attribute__((always_inline)) { AddEdgeIntegral(strip, slopes, e[i], sum); });
  return std::fabs(sum);
}


// Area of `subject` within the convex window.
double ConvexClippedArea(const TClipVertex* w, std::size_t wn, double orientation,
                         const std::vector<TClipVertex>& subject, TSliceScratch& scratch) {
  const TVertexRun r = ClipConvex(w, wn, orientation, {subject.data(), subject.size()}, scratch);
  return std::fabs(SignedArea(r.V, r.N));
}

// The area of the clipper's result: its holes (a soil polygon that lost a
// profile lying within it has one) are taken off, not added.
double ClipperArea(const TClipPolygon& result) {
  double area = 0.0;
  for (const TClipContour& c : result.Contours) {
    const double a = std::fabs(ContourSignedArea(c));
    area = c.Hole ? area - a : area + a;
  }
  return area;
}

// The outline as the general clipper takes it, one contour.
void SetWindowPolygon(const TSliceOutline& window, TClipPolygon& p) {
  p.Contours.resize(1);
  p.Contours[0].Vertices.assign(window.begin(), window.end());
  p.Contours[0].Hole = false;
}

}  // namespace

double SliceStripArea(const TSliceStrip& strip, const TClipContour& subject) {
  // A strip without width holds nothing (the edge sums need X0 < X1).
  if (!(strip.X0 < strip.X1)) return 0.0;
  std::vector<TSoilEdge> edges;
  AppendEdges(subject.Vertices, edges);
  return StripArea(strip, TStripSlopes(strip), edges.data(), edges.size());
}

double ConvexClipArea(const TClipContour& window, const TClipContour& subject) {
  double orientation = 1.0;
  if (subject.Vertices.size() < 3 || !IsConvex(window.Vertices.data(), window.Vertices.size(), orientation))
    return 0.0;
  TSliceScratch scratch;
  return ConvexClippedArea(window.Vertices.data(), window.Vertices.size(), orientation, subject.Vertices, scratch);
}

namespace {

// The weight of the soil parts above the water line, summed from the last.
// A part of an area above MinOverlap was kept only with a valid material.
[[gnu::always_inline]] inline double DryWeight(const std::vector<TSliceScratch::TSoilPart>& parts, const TSoilTable& soils,
                                               double s2) {
  double w = 0.0;
  for (std::size_t i = parts.size(); i-- > 0;)
    if (parts[i].Area > MinOverlap) w += parts[i].Area * s2 * soils.UnitWeightOfValid(parts[i].Material);
  return w;
}

// Where every soil of the slice weighs the same saturated as above the water
// line, the part under it cannot change the weight.
bool WaterWeighsNothing(const std::vector<TSliceScratch::TSoilPart>& parts, const TSoilTable& soils) {
  for (const TSliceScratch::TSoilPart& part : parts)
    if (part.Area > MinOverlap && !soils.WaterWeighsNothing(part.Material)) return false;
  return true;
}

// ContourStripArea for a contour with slabs by x: the scratch keeps each
// such contour's last slab, for the next slice's search. Out of line, so
// that the usual contour of a few edges pays nothing for it.
[[gnu::noinline]] double SlabStripArea(const TPreparedSoils& prepared, std::size_t c, const TSliceStrip& strip,
                                       const TStripSlopes& slopes, TSliceScratch& scratch) {
  const TPreparedSoils::TContour& contour = prepared.Contours[c];
  if (scratch.SlabHints.size() <= c) scratch.SlabHints.resize(prepared.Contours.size(), 0);
  const TSoilEdge* e = prepared.Edges.data() + contour.EdgeBegin;
  double sum = 0.0;
  ForEachEdgeOverSlabs(prepared.EdgeSlabs[c], &prepared.EdgeTrees[c], contour.EdgeEnd - contour.EdgeBegin, strip.X0,
                       strip.X1, scratch.SlabHints[c],
                       [&](std::size_t i) __attribute__((always_inline)) { AddEdgeIntegral(strip, slopes, e[i], sum); });
  return std::fabs(sum);
}

// ContourStripArea for a contour with chains: the scratch keeps each chain's
// last stretch, for the next slice's search. Out of line, as SlabStripArea.
[[gnu::noinline]] double ChainStripArea(const TPreparedSoils& prepared, std::size_t c, const TSliceStrip& strip,
                                        const TStripSlopes& slopes, TSliceScratch& scratch) {
  const TPreparedSoils::TContour& contour = prepared.Contours[c];
  const TSoilEdge* e = prepared.Edges.data() + contour.EdgeBegin;
  const std::size_t n = contour.EdgeEnd - contour.EdgeBegin;
  double sum = 0.0;
  const auto add = [&](std::size_t i) __attribute__((always_inline)) { AddEdgeIntegral(strip, slopes, e[i], sum); };
  if (!(strip.X0 < strip.X1)) {
    ForEachEdgeOver(&prepared.EdgeTrees[c], n, strip.X0, strip.X1, add);
    return std::fabs(sum);
  }
  if (scratch.ChainHints.size() < prepared.Chains.size()) scratch.ChainHints.resize(prepared.Chains.size(), 0);
  ForEachEdgeOverChains(e, prepared.Chains.data() + contour.ChainBegin, contour.ChainEnd - contour.ChainBegin,
                        strip.X0, strip.X1, scratch.ChainHints.data() + contour.ChainBegin, add);
  return std::fabs(sum);
}

// The area of prepared contour `c` within the strip, by the strip sums.
[[gnu::always_inline]] inline double ContourStripArea(const TPreparedSoils& prepared, std::size_t c,
                                                      const TSliceStrip& strip, const TStripSlopes& slopes) {
  const TPreparedSoils::TContour& contour = prepared.Contours[c];
  if (contour.EdgeEnd == contour.EdgeBegin) return 0.0;
  return StripArea(strip, slopes, prepared.Edges.data() + contour.EdgeBegin, contour.EdgeEnd - contour.EdgeBegin,
                   &prepared.EdgeTrees[c]);
}

// The same, by the contour's slabs where it has them (soils with
// TPreparedSoils::Slabbed).
[[gnu::always_inline]] inline double ContourStripAreaBySlabs(const TPreparedSoils& prepared, std::size_t c,
                                                             const TSliceStrip& strip, const TStripSlopes& slopes,
                                                             TSliceScratch& scratch) {
  const TPreparedSoils::TContour& contour = prepared.Contours[c];
  if (contour.EdgeEnd == contour.EdgeBegin) return 0.0;
  if (contour.ChainEnd > contour.ChainBegin) return ChainStripArea(prepared, c, strip, slopes, scratch);
  if (!prepared.EdgeSlabs[c].Empty()) return SlabStripArea(prepared, c, strip, slopes, scratch);
  return StripArea(strip, slopes, prepared.Edges.data() + contour.EdgeBegin, contour.EdgeEnd - contour.EdgeBegin,
                   &prepared.EdgeTrees[c]);
}

enum class TStripParts { Done, NoRecord, NotSimple };

// The soil parts of a strip outline, as the general path below finds them
// where every soil polygon it meets is simple: the same polygons in the same
// order, each area by the same strip sums. A polygon that is not simple ends
// it (NotSimple, the parts incomplete) before its area is sought, so the
// general path, started again, meets every polygon before it as here.
// With Slabs, the areas by ContourStripAreaBySlabs (from the scratch's hints).
template <bool Slabs>
TStripParts StripParts(const TPreparedSoils& prepared, const TSoilTable& soils, const TSliceStrip& strip,
                       std::vector<TSliceScratch::TSoilPart>& parts, TSliceScratch* scratch = nullptr) {
  parts.clear();
  const double wx0 = strip.X0, wx1 = strip.X1;
  const double wy0 = std::min(strip.B0, strip.B1), wy1 = std::max(strip.T0, strip.T1);
  const TStripSlopes slopes(strip);
  for (const TPreparedSoils::TPolygon& record : prepared.Records) {
    if (Apart(record.Box, wx0, wx1, wy0, wy1)) continue;
    const std::size_t c0 = record.ContourBegin, c1 = record.ContourEnd;
    if (c0 == c1) continue;
    // A simple polygon has one contour, whose box is the polygon's.
    if (!record.Simple) return TStripParts::NotSimple;
    double area;
    if constexpr (Slabs)
      area = ContourStripAreaBySlabs(prepared, c0, strip, slopes, *scratch);
    else
      area = ContourStripArea(prepared, c0, strip, slopes);
    if (area > MinOverlap && !soils.Valid(record.Material)) return TStripParts::NoRecord;
    if (!(area <= MinOverlap)) parts.push_back({record.Index, record.Material, area});
  }
  return TStripParts::Done;
}

}  // namespace

namespace {

// An outline of at least 3 vertices as the weighing reads it: its vertices,
// its strip where it is one, its bounds, and, each worked out only where a
// path needs it (a dry strip needs neither), whether it is convex (with its
// orientation) and its polygon for the general clipper (in the scratch).
class TWeighedOutline {
public:
  TWeighedOutline(const TSliceOutline& window, TSliceScratch& scratch)
      : V(window.begin()), N(static_cast<std::size_t>(window.Count())), IsStrip(SliceStrip(window, Strip)),
        FWindow(window), FScratch(scratch) {
    X0 = X1 = V[0].x;
    Y0 = Y1 = V[0].y;
    if (IsStrip) {  // the same bounds, from the corners' order
      X0 = Strip.X0;
      X1 = Strip.X1;
      Y0 = std::min(Strip.B0, Strip.B1);
      Y1 = std::max(Strip.T0, Strip.T1);
    } else {
      for (const TClipVertex& v : window) {
        X0 = std::min(X0, v.x);
        X1 = std::max(X1, v.x);
        Y0 = std::min(Y0, v.y);
        Y1 = std::max(Y1, v.y);
      }
    }
  }
  bool Convex() {
    if (FConvex < 0) FConvex = IsConvex(V, N, Orientation) ? 1 : 0;
    return FConvex == 1;
  }
  const TClipPolygon& Polygon() {
    if (!FPolygonMade) SetWindowPolygon(FWindow, FScratch.Window);
    FPolygonMade = true;
    return FScratch.Window;
  }
  bool Apart(const TPreparedSoils::TBox& b) const { return orv::Apart(b, X0, X1, Y0, Y1); }

  const TClipVertex* const V;
  const std::size_t N;
  TSliceStrip Strip;
  const bool IsStrip;
  double X0, X1, Y0, Y1;
  double Orientation = 1.0;  // once Convex() has been asked

private:
  const TSliceOutline& FWindow;
  TSliceScratch& FScratch;
  std::int8_t FConvex = -1;
  bool FPolygonMade = false;
};

// A soil polygon of at most this many vertices is read whole by the general
// clipper. A longer one (a crossing outline of a finely surveyed ground, of
// thousands of vertices) is cut down to the slice first: the clipper's time
// grows with the edges each of its scan lines crosses, which for a thin band
// of such a ground are all of them. As with the water area, the cut keeps
// the region the slice meets but not the clipper's intermediate points, so
// the short polygons keep their weights to the bit.
constexpr std::size_t WholeSoilVertices = TWaterIndex::WholeVertices;

// The contour `in` cut to x from x0 to x1 (x0 < x1) into `out`: the
// contour's runs outside the band replaced by runs along its sides, so that
// each point within the band is enclosed as often as before.
void CropContourToBand(const std::vector<TClipVertex>& in, double x0, double x1, std::vector<TClipVertex>& tmp,
                       std::vector<TClipVertex>& out) {
  // One side at a time: the points on the kept side of x = c (inside(p)).
  const auto cut = [](const std::vector<TClipVertex>& from, std::vector<TClipVertex>& to, double c, bool keepRight) {
    to.clear();
    const std::size_t n = from.size();
    const auto inside = [&](const TClipVertex& p) { return keepRight ? p.x >= c : p.x <= c; };
    for (std::size_t i = 0; i < n; ++i) {
      const TClipVertex& p = from[i];
      const TClipVertex& q = from[(i + 1) % n];
      const bool pin = inside(p), qin = inside(q);
      if (pin) to.push_back(p);
      if (pin != qin) to.push_back({c, p.y + (c - p.x) * (q.y - p.y) / (q.x - p.x)});
    }
  };
  cut(in, tmp, x0, true);
  cut(tmp, out, x1, false);
}

// Whether an outline whose box is X0 to X1 by Y0 to Y1 lies wholly outside
// the soil polygon `soil`, told without the clipper: no edge of the polygon
// comes within a gap of the box, so the box lies in one face of the
// polygon's edges, and a ray from the box's corner (X0, Y0) to the right
// crosses them an even number of times. Each edge the ray may cross lies
// wholly left or right of the box, so the count is exact. The gap, 1e-3, is
// ten times what the clipper's rounding to its grid (1 / ClipScale) moves a
// point: the clipper, too, finds nothing in common, so a polygon left out
// here adds nothing it would have added. The clipper's contours of fewer
// than 3 vertices are left out as it leaves them out; false where a
// coordinate is one the clipper refuses (not a number, or beyond its grid),
// so that its error stays. (Many overlapping profiles resolve into rings
// that each hold the whole section in their box and none of its slices.)
bool OutlineOutsidePolygon(double X0, double X1, double Y0, double Y1, const TClipPolygon& soil) {
  constexpr double gap = 1e-3, largest = 1e12;
  const double left = X0 - gap, right = X1 + gap, low = Y0 - gap, high = Y1 + gap;
  std::size_t crossings = 0;
  for (const TClipContour& c : soil.Contours) {
    const std::size_t n = c.Vertices.size();
    if (n < 3) continue;
    for (std::size_t i = 0; i < n; ++i) {
      const TClipVertex& a = c.Vertices[i];
      const TClipVertex& b = c.Vertices[i + 1 < n ? i + 1 : 0];
      if (!(std::fabs(a.x) <= largest && std::fabs(a.y) <= largest)) return false;
      const bool rightOf = a.x > right && b.x > right;
      const bool apart = (a.x < left && b.x < left) || rightOf || (a.y < low && b.y < low) || (a.y > high && b.y > high);
      if (!apart) return false;
      if (rightOf && (a.y > Y0) != (b.y > Y0)) ++crossings;
    }
  }
  return crossings % 2 == 0;
}

// The soil polygon the general clipper reads for an outline from x X0 to X1:
// the whole polygon, or one longer than WholeSoilVertices cut to a band
// around that range (in the scratch).
const TClipPolygon& SoilNearOutline(double X0, double X1, const TClipPolygon& soil, TSliceScratch& scratch) {
  std::size_t vertices = 0;
  for (const TClipContour& c : soil.Contours) vertices += c.Vertices.size();
  const double margin = 0.5 * (X1 - X0) + 1e-9 * (std::fabs(X0) + std::fabs(X1)) + 1e-9;
  const double x0 = X0 - margin, x1 = X1 + margin;
  if (vertices <= WholeSoilVertices || !std::isfinite(x0) || !std::isfinite(x1) || !(x0 < X0) || !(x1 > X1))
    return soil;
  for (const TClipContour& c : soil.Contours)
    for (const TClipVertex& v : c.Vertices)
      if (!std::isfinite(v.x) || !std::isfinite(v.y)) return soil;
  TClipPolygon& cropped = scratch.CroppedSoil;
  std::size_t kept = 0;
  for (const TClipContour& c : soil.Contours) {
    if (kept == cropped.Contours.size()) cropped.Contours.emplace_back();
    TClipContour& out = cropped.Contours[kept];
    CropContourToBand(c.Vertices, x0, x1, scratch.CropBuffer, out.Vertices);
    out.Hole = c.Hole;
    if (out.Vertices.size() >= 3) ++kept;
  }
  cropped.Contours.resize(kept);
  return cropped;
}

// The soil polygons within the outline, with their areas, into the scratch's
// parts; the polygons that only touch it (an area up to MinOverlap) weigh
// nothing and are left out, so every sum over the parts runs over the same
// polygons in the same order as one over all of them that skips those. (An
// area that is not a number is kept, and each sum skips it or not by its own
// test.) An overlapped soil polygon must name a soil record: false, as soon
// as one without is met, and where the thread's work is being stopped.
bool OutlineParts(TWeighedOutline& w, const TPreparedSoils& prepared, const TSoilTable& soils,
                  TSliceScratch& scratch) {
  const std::vector<TSoilPolygon>& soilPolygons = *prepared.Polygons;
  std::vector<TSliceScratch::TSoilPart>& parts = scratch.Parts;
  const TStripSlopes slopes = w.IsStrip ? TStripSlopes(w.Strip) : TStripSlopes(TSliceStrip{0, 1, 0, 0, 0, 0});
  const TPreparedSoils::TPolygon* records = prepared.Records.data();
  const TPreparedSoils::TContour* contours = prepared.Contours.data();
  const std::size_t count = prepared.Records.size();
  parts.clear();
  for (std::size_t k = 0; k < count; ++k) {
    const TPreparedSoils::TPolygon& record = records[k];
    // Most soil polygons lie apart from a given slice: skip them by their box.
    if (w.Apart(record.Box)) continue;
    const std::size_t c0 = record.ContourBegin, c1 = record.ContourEnd;
    if (c0 == c1) continue;
    // The box of a polygon of one contour is that contour's (the box of the
    // contour never takes a side that is not a number, and the polygon's
    // starts from the same sides), so only a polygon of several contours has
    // more boxes to try.
    if (c1 - c0 > 1 &&
        std::all_of(contours + c0, contours + c1, [&](const TPreparedSoils::TContour& c) { return w.Apart(c.Box); }))
      continue;
    double area = 0.0;
    if (w.IsStrip && record.Simple) {
      for (std::size_t c = c0; c < c1; ++c) area += ContourStripAreaBySlabs(prepared, c, w.Strip, slopes, scratch);
    } else if (record.Simple && w.Convex()) {
      const TClipPolygon& sp = soilPolygons[k].Polygon;
      for (const TClipContour& c : sp.Contours) {
        if (c.Vertices.size() < 3) continue;
        area += ConvexClippedArea(w.V, w.N, w.Orientation, c.Vertices, scratch);
      }
    } else {
      if (scratch.Stopped()) return false;
      if (OutlineOutsidePolygon(w.X0, w.X1, w.Y0, w.Y1, soilPolygons[k].Polygon)) continue;
      ClipPolygon(GPC_INT, w.Polygon(), SoilNearOutline(w.X0, w.X1, soilPolygons[k].Polygon, scratch), scratch.Clipped);
      area = ClipperArea(scratch.Clipped);
    }
    if (area > MinOverlap && !soils.Valid(record.Material)) return false;
    if (!(area <= MinOverlap)) parts.push_back({k, record.Material, area});
  }
  return true;
}

// The weight of the parts of a convex outline with one water contour, by
// convex clips: the part of the outline under the water line, and each
// soil part's share of it. False, with `weight` untouched, where the outline
// is not convex, the water area has several contours or the wet part is not
// convex: the general clipper weighs it then.
bool ConvexWetWeight(TWeighedOutline& w, const TPreparedSoils& prepared, const TSoilTable& soils,
                     const TClipPolygon& waterPolygon, TSliceScratch& scratch, double s2, double& weight) {
  if (!w.Convex()) return false;
  const std::vector<TSoilPolygon>& soilPolygons = *prepared.Polygons;
  const std::vector<TSliceScratch::TSoilPart>& parts = scratch.Parts;
  TClipContour& wetContour = scratch.WetContour;
  std::vector<TClipVertex>& wet = wetContour.Vertices;
  wet.clear();
  for (const TClipContour& c : waterPolygon.Contours) {
    if (c.Vertices.size() < 3) continue;
    if (!wet.empty()) return false;  // several water contours
    const TVertexRun r = ClipConvex(w.V, w.N, w.Orientation, {c.Vertices.data(), c.Vertices.size()}, scratch);
    wet.assign(r.V, r.V + r.N);
  }
  const double wetArea = std::fabs(SignedArea(wet));
  double wetOrientation = 1.0;
  if (wetArea > MinOverlap && !IsConvex(wet.data(), wet.size(), wetOrientation)) return false;
  if (wetArea <= MinOverlap) {
    weight = DryWeight(parts, soils, s2);
    return true;
  }
  for (std::size_t i = parts.size(); i-- > 0;) {
    const std::size_t k = parts[i].Polygon;
    double a = 0.0;
    if (prepared.Records[k].Simple) {
      for (const TClipContour& c : soilPolygons[k].Polygon.Contours) {
        if (c.Vertices.size() < 3) continue;
        a += ConvexClippedArea(wetContour.Vertices.data(), wetContour.Vertices.size(), wetOrientation, c.Vertices,
                               scratch);
      }
    } else {
      TClipPolygon wetPoly;
      wetPoly.Contours.push_back(wetContour);
      ClipPolygon(GPC_INT, wetPoly, SoilNearOutline(w.X0, w.X1, soilPolygons[k].Polygon, scratch), scratch.Clipped);
      a = ClipperArea(scratch.Clipped);
    }
    a = std::min(a, parts[i].Area);
    const std::int32_t m = parts[i].Material;
    if (a > 0.0) weight += a * s2 * soils.SaturatedWeight(m);
    const double dry = parts[i].Area - a;
    if (dry > MinOverlap) weight += dry * s2 * soils.UnitWeight(m);
  }
  return true;
}

// The weight of the parts, wet and dry, by the general clipper.
double ClippedWetWeight(TWeighedOutline& w, const TPreparedSoils& prepared, const TSoilTable& soils,
                        const TClipPolygon& waterPolygon, TSliceScratch& scratch, double s2) {
  const std::vector<TSoilPolygon>& soilPolygons = *prepared.Polygons;
  const std::vector<TSliceScratch::TSoilPart>& parts = scratch.Parts;
  TClipPolygon& tmp = scratch.Clipped;
  TClipPolygon wetPoly;
  ClipPolygon(GPC_INT, waterPolygon, w.Polygon(), wetPoly);
  if (wetPoly.Contours.empty()) return DryWeight(parts, soils, s2);
  double weight = 0.0;
  // Each soil's part of `region`, at the unit weight `unitWeight` gives its material.
  const auto addParts = [&](const TClipPolygon& region, const auto& unitWeight) {
    for (std::size_t i = parts.size(); i-- > 0;) {
      const std::size_t k = parts[i].Polygon;
      ClipPolygon(GPC_INT, region, SoilNearOutline(w.X0, w.X1, soilPolygons[k].Polygon, scratch), tmp);
      const double a = ClipperArea(tmp);
      if (a > 0.0) weight += a * s2 * unitWeight(parts[i].Material);
    }
  };
  addParts(wetPoly, [&](std::int32_t m) { return soils.SaturatedWeight(m); });
  TClipPolygon dryPoly;
  ClipPolygon(GPC_DIFF, w.Polygon(), waterPolygon, dryPoly);
  if (!dryPoly.Contours.empty()) addParts(dryPoly, [&](std::int32_t m) { return soils.UnitWeight(m); });
  return weight;
}

// The weight of an outline of at least 3 vertices by every path: strip sums,
// convex clips or the general clipper. With `partsKnown`, the scratch's parts
// are those StripParts found (the outline a strip, and every soil polygon
// that it meets simple), as OutlineParts would find them. Answers false
// where a soil polygon the outline overlaps names no record.
// Out of line, so that the usual slice's path keeps its values in registers.
// With `water`, a long water area is read cut down to the outline's x-range.
// False at once where the thread's work is being stopped.
[[gnu::noinline]] bool WeighOutline(const TSliceOutline& window, const TPreparedSoils& prepared,
                                    const TSoilTable& soils, const TDoublePointArr* waterLine, double scale,
                                    const TClipPolygon& waterPolygon, TSliceScratch& scratch, bool partsKnown,
                                    float& result, const TWaterIndex* water) {
  if (scratch.Stopped()) return false;
  TWeighedOutline w(window, scratch);
  if (!partsKnown && !OutlineParts(w, prepared, soils, scratch)) return false;
  const double s2 = scale * scale;
  double weight = 0.0;
  if (waterLine == nullptr || waterPolygon.Contours.empty() || WaterWeighsNothing(scratch.Parts, soils)) {
    weight = DryWeight(scratch.Parts, soils, s2);
  } else {
    const TClipPolygon& wet = water != nullptr && water->Covers(waterPolygon) &&
                                      water->Crop(w.X0, w.X1, scratch.CroppedWater)
                                  ? scratch.CroppedWater
                                  : waterPolygon;
    if (!ConvexWetWeight(w, prepared, soils, wet, scratch, s2, weight))
      weight = ClippedWetWeight(w, prepared, soils, wet, scratch, s2);
  }
  result = static_cast<float>(weight);
  return true;
}

}  // namespace

bool TSlice::ComputeWeight(const std::vector<TSoilPolygon>& soilPolygons, const TSoilTable& soils,
                           const TDoublePointArr* waterLine, double scale, const TClipPolygon& waterPolygon) {
  const TPreparedSoils prepared(soilPolygons);
  TSliceScratch scratch;
  return ComputeWeight(prepared, soils, waterLine, scale, waterPolygon, scratch);
}

namespace {

// A slice's weight from its outline: a strip among the soil polygons weighs
// by the strip sums alone where it is dry (or the water weighs nothing
// there), any other by the clipped outline (WeighOutline). With `Slabs` the
// strip sums read the soils' slabs by x.
template <bool Slabs>
[[gnu::always_inline]] inline bool WeighSlice(const TSliceOutline& outline, float& weight,
                                              const TPreparedSoils& prepared, const TSoilTable& soils,
                                              const TDoublePointArr* waterLine, double scale,
                                              const TClipPolygon& waterPolygon, TSliceScratch& scratch,
                                              const TWaterIndex* water) {
  bool partsKnown = false;
  TSliceStrip strip;
  if (SliceStrip(outline, strip)) {
    const TStripParts found = StripParts<Slabs>(prepared, soils, strip, scratch.Parts, Slabs ? &scratch : nullptr);
    if (found == TStripParts::NoRecord) return false;
    partsKnown = found == TStripParts::Done;
    if (partsKnown &&
        (waterLine == nullptr || waterPolygon.Contours.empty() || WaterWeighsNothing(scratch.Parts, soils))) {
      weight = static_cast<float>(DryWeight(scratch.Parts, soils, scale * scale));
      return true;
    }
  }
  return WeighOutline(outline, prepared, soils, waterLine, scale, waterPolygon, scratch, partsKnown, weight, water);
}

// The weight of a slice among soils with slabs by x. Out of line, so that the
// usual soils, of a few edges per contour, pay nothing for the slabs.
[[gnu::noinline]] bool WeighBySlabs(const TSliceOutline& outline, float& weight, const TPreparedSoils& prepared,
                                    const TSoilTable& soils, const TDoublePointArr* waterLine, double scale,
                                    const TClipPolygon& waterPolygon, TSliceScratch& scratch,
                                    const TWaterIndex* water) {
  return WeighSlice<true>(outline, weight, prepared, soils, waterLine, scale, waterPolygon, scratch, water);
}

}  // namespace

bool TSlice::ComputeWeight(const TPreparedSoils& prepared, const TSoilTable& soils, const TDoublePointArr* waterLine,
                           double scale, const TClipPolygon& waterPolygon, TSliceScratch& scratch,
                           const TWaterIndex* water) {
  FWeight = 0.0f;
  if (FPolygon.Count() < 3 || prepared.Polygons == nullptr) return true;
  if (prepared.Slabbed)
    return WeighBySlabs(FPolygon, FWeight, prepared, soils, waterLine, scale, waterPolygon, scratch, water);
  // The usual slice, a strip among simple soil polygons.
  return WeighSlice<false>(FPolygon, FWeight, prepared, soils, waterLine, scale, waterPolygon, scratch, water);
}

}  // namespace orv
