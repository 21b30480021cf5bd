#include "analysis/slices/prepared_soils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace orv {

namespace {

// A soil contour of more edges keeps them in slabs by x too, or in chains
// where they make at most MaxChains of them.
constexpr std::size_t SlabContourEdges = 64;
constexpr std::size_t MaxChains = 8;

// A contour's n edges split into chains, appended to `chains`; false, with
// `chains` as it was, where they make more than MaxChains or some edge's
// x-range is no pair of finite numbers.
bool AppendChains(const TSoilEdge* e, std::size_t n, std::vector<TPreparedSoils::TChain>& chains) {
  if (n > UINT32_MAX) return false;
  const std::size_t start = chains.size();
  for (std::size_t i = 0; i < n; ++i)
    if (!(std::isfinite(e[i].X0) && std::isfinite(e[i].X1))) return false;
  std::size_t i = 0;
  while (i < n) {
    std::size_t j = i + 1;
    bool rising = true;
    if (j < n) {
      rising = e[j].X0 >= e[i].X0 && e[j].X1 >= e[i].X1;
      const auto follows = [&](std::size_t k) {
        return rising ? e[k].X0 >= e[k - 1].X0 && e[k].X1 >= e[k - 1].X1
                      : e[k].X0 <= e[k - 1].X0 && e[k].X1 <= e[k - 1].X1;
      };
      while (j < n && follows(j)) ++j;
    }
    if (chains.size() - start == MaxChains) {
      chains.resize(start);
      return false;
    }
    chains.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), rising});
    i = j;
  }
  return true;
}

// The x-ranges of a contour's edges.
std::vector<std::pair<double, double>> EdgeRanges(const TSoilEdge* edges, std::size_t n) {
  std::vector<std::pair<double, double>> ranges(n);
  for (std::size_t i = 0; i < n; ++i) ranges[i] = {edges[i].X0, edges[i].X1};
  return ranges;
}

// A contour's longest run of edges (n of them, from edges[0], which is
// TPreparedSoils::Edges[edgeBegin]), as TPreparedSoils::TTopRun keeps it;
// none where no run is of x-ranges of numbers meeting end to end.
std::vector<TTopEdge> LongestRun(const TSoilEdge* e, std::size_t n, std::size_t edgeBegin) {
  // Whether the edge after edge i, round the contour, follows on from it.
  const auto follows = [&](std::size_t i) {
    const TSoilEdge& a = e[i];
    const TSoilEdge& b = e[i + 1 == n ? 0 : i + 1];
    return a.Rightwards == b.Rightwards && (a.Rightwards ? a.X1 == b.X0 : a.X0 == b.X1);
  };
  // A run starts after an edge the next does not follow on from (a closed
  // contour of numbers has one).
  std::size_t start = n;
  for (std::size_t i = 0; i < n && start == n; ++i)
    if (!follows(i)) start = i + 1 == n ? 0 : i + 1;
  if (start == n) return {};
  std::size_t best = 0, length = 0;
  for (std::size_t k = 0; k < n;) {
    std::size_t l = 1;
    while (k + l < n && follows((start + k + l - 1) % n)) ++l;
    if (l > length) {
      best = (start + k) % n;
      length = l;
    }
    k += l;
  }
  std::vector<TTopEdge> run(length);
  const bool rightwards = e[best].Rightwards;
  for (std::size_t k = 0; k < length; ++k) {
    const std::size_t i = (best + k) % n;
    run[rightwards ? k : length - 1 - k] = {e[i].X0, e[i].X1, edgeBegin + i};
  }
  for (std::size_t k = 0; k < length; ++k)
    if (!(std::isfinite(run[k].Lo) && std::isfinite(run[k].Hi) && run[k].Lo < run[k].Hi &&
          (k == 0 || run[k].Lo == run[k - 1].Hi)))
      return {};
  return run;
}

// The greatest height of the contour's edges outside the run (n edges from
// edges[0], TPreparedSoils::Edges[edgeBegin]) that reach each run edge's
// x-range, ends included: -infinity where none does, infinity where one's
// height is not a number or its slope not one (its heights may then leave
// those at its ends). False where an edge outside the run has an end that is
// not a number.
bool HighestOthers(const TSoilEdge* e, std::size_t n, std::size_t edgeBegin,
                   const std::vector<TTopEdge>& run, std::vector<double>& highest) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const std::size_t m = run.size();
  std::vector<bool> inRun(n, false);
  for (const TTopEdge& t : run) inRun[t.Edge - edgeBegin] = true;
  // Each edge outside the run as the run edges it reaches, first to end - 1,
  // with its height; then along the run, the highest of those that reach
  // each edge: a heap of the edges reached so far, the highest on top, those
  // that end before the edge taken off the top as they come up. Time
  // O((n + m) log n), room O(n + m).
  struct TReach {
    std::size_t First, End;
    double Height;
  };
  std::vector<TReach> reaches;
  for (std::size_t i = 0; i < n; ++i) {
    if (inRun[i]) continue;
    const TSoilEdge& o = e[i];
    if (!(std::isfinite(o.X0) && std::isfinite(o.X1))) return false;
    const double a = EdgeHeightAt(o, o.X0), b = EdgeHeightAt(o, o.X1);
    const double h = std::isfinite(o.Slope) && std::isfinite(a) && std::isfinite(b) ? std::max(a, b) : inf;
    const auto first = std::partition_point(run.begin(), run.end(), [&](const TTopEdge& t) { return t.Hi < o.X0; });
    const auto end = std::partition_point(first, run.end(), [&](const TTopEdge& t) { return t.Lo <= o.X1; });
    if (first == end) continue;
    reaches.push_back({static_cast<std::size_t>(first - run.begin()), static_cast<std::size_t>(end - run.begin()), h});
  }
  std::sort(reaches.begin(), reaches.end(), [](const TReach& u, const TReach& v) { return u.First < v.First; });
  const auto lower = [](const TReach& u, const TReach& v) { return u.Height < v.Height; };
  std::vector<TReach> open;
  highest.assign(m, -inf);
  auto next = reaches.begin();
  for (std::size_t k = 0; k < m; ++k) {
    for (; next != reaches.end() && next->First == k; ++next) {
      open.push_back(*next);
      std::push_heap(open.begin(), open.end(), lower);
    }
    while (!open.empty() && open.front().End <= k) {
      std::pop_heap(open.begin(), open.end(), lower);
      open.pop_back();
    }
    if (!open.empty()) highest[k] = open.front().Height;
  }
  return true;
}

// The top run of a contour of n edges from edges[0], which is
// TPreparedSoils::Edges[edgeBegin].
void PrepareTopRun(const TSoilEdge* e, std::size_t n, std::size_t edgeBegin,
                   TPreparedSoils::TTopRun& run) {
  run.Tops = LongestRun(e, n, edgeBegin);
  const std::size_t m = run.Tops.size();
  std::vector<double> highest;
  if (m == 0 || !HighestOthers(e, n, edgeBegin, run.Tops, highest)) {
    run.Tops.clear();
    return;
  }
  // Each run edge's height as the stretch's walk tests it, over its whole
  // x-range; one that is not a number is no edge under the bases, as
  // infinity is not.
  std::vector<double> lowest(m);
  for (std::size_t k = 0; k < m; ++k) {
    const TSoilEdge& t = e[run.Tops[k].Edge - edgeBegin];
    const double h = std::max(EdgeHeightAt(t, t.X0), EdgeHeightAt(t, t.X1));
    lowest[k] = std::isnan(h) ? std::numeric_limits<double>::infinity() : h;
  }
  run.LowestTop = TRunExtremes(std::move(lowest), false);
  run.HighestOther = TRunExtremes(std::move(highest), true);
}

}  // namespace

void AppendEdges(const std::vector<TClipVertex>& v, std::vector<TSoilEdge>& out) {
  const std::size_t n = v.size();
  if (n < 3) return;
  for (std::size_t i = 0; i < n; ++i) {
    const TClipVertex& a = v[i];
    const TClipVertex& b = v[i + 1 == n ? 0 : i + 1];
    if (a.x == b.x) continue;
    const bool rightwards = a.x < b.x;
    out.push_back({rightwards ? a.x : b.x, rightwards ? b.x : a.x, a.x, a.y, (b.y - a.y) / (b.x - a.x), rightwards});
  }
}

void TPreparedSoils::Prepare(const std::vector<TSoilPolygon>& polygons) {
  Polygons = &polygons;
  Records.clear();
  Contours.clear();
  Edges.clear();
  EdgeTrees.clear();
  EdgeSlabs.clear();
  Chains.clear();
  TopRuns.clear();
  Slabbed = false;
  Magnitude = 0.0;
  Records.reserve(polygons.size());
  for (const TSoilPolygon& p : polygons) {
    TPolygon& record = Records.emplace_back();
    record.ContourBegin = Contours.size();
    record.Index = Records.size() - 1;
    record.Material = p.FMaterial;
    for (const TClipContour& c : p.Polygon.Contours) {
      TContour& contour = Contours.emplace_back();
      contour.EdgeBegin = Edges.size();
      AppendEdges(c.Vertices, Edges);
      contour.EdgeEnd = Edges.size();
      const TSoilEdge* edges = Edges.data() + contour.EdgeBegin;
      const std::size_t n = contour.EdgeEnd - contour.EdgeBegin;
      EdgeTrees.emplace_back().Build(n, [&](std::size_t i) { return TRangeBox{edges[i].X0, edges[i].X1, 0.0, 0.0}; });
      TopRuns.emplace_back();
      TSlabIndex& slabs = EdgeSlabs.emplace_back();
      contour.ChainBegin = contour.ChainEnd = Chains.size();
      if (n > SlabContourEdges && AppendChains(edges, n, Chains))
        contour.ChainEnd = Chains.size();
      else if (n > SlabContourEdges &&
               std::all_of(edges, edges + n,
                           [](const TSoilEdge& e) { return std::isfinite(e.X0) && std::isfinite(e.X1); }))
        slabs.Build(EdgeRanges(edges, n), SlabEntriesPerVertex * n + 1024);
      Slabbed = Slabbed || !slabs.Empty() || contour.ChainEnd > contour.ChainBegin;
      TBox& b = contour.Box;
      for (const TClipVertex& v : c.Vertices) {
        // A coordinate that is not a number spreads into the magnitude.
        for (const double a : {2.0 * std::fabs(v.x), 2.0 * std::fabs(v.y)})
          if (!(a <= Magnitude)) Magnitude = a;
        b.X0 = std::min(b.X0, v.x);
        b.X1 = std::max(b.X1, v.x);
        b.Y0 = std::min(b.Y0, v.y);
        b.Y1 = std::max(b.Y1, v.y);
      }
      // A side that is not a number spreads, so the polygon's box never
      // rules out what a contour's box would not.
      TBox& all = record.Box;
      const auto lower = [](double a, double c) { return a < c || a != a ? a : c; };
      const auto upper = [](double a, double c) { return a > c || a != a ? a : c; };
      all.X0 = lower(all.X0, b.X0);
      all.X1 = upper(all.X1, b.X1);
      all.Y0 = lower(all.Y0, b.Y0);
      all.Y1 = upper(all.Y1, b.Y1);
    }
    record.ContourEnd = Contours.size();
    record.Simple = p.IsSimple();
    // A stretch takes its top edges from a top run only on a simple polygon;
    // a contour of a few edges keeps none, the walk over them costing little.
    if (record.Simple)
      for (std::size_t c = record.ContourBegin; c < record.ContourEnd; ++c) {
        const TContour& contour = Contours[c];
        const std::size_t n = contour.EdgeEnd - contour.EdgeBegin;
        if (n > SlabContourEdges) PrepareTopRun(Edges.data() + contour.EdgeBegin, n, contour.EdgeBegin, TopRuns[c]);
      }
  }
}


}  // namespace orv
