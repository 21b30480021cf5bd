// The ground surface's segments looked up by x. Every slice asks for the
// ground above its edge and every circle for the segments it crosses; on a
// ground line of many vertices a scan of all segments for each of those
// questions makes one circle cost (slices x vertices). A ground line whose
// x runs one way only (the usual section, drawn left to right) is searched by
// bisection instead; any other line is still scanned whole, in drawing order.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "analysis/section/geometry.h"
#include "analysis/section/range_tree.h"
#include "analysis/section/xy_point_list.h"

#include "foundation/geom/types.h"

namespace orv {

class TGroundIndex {
public:
  TGroundIndex() = default;
  explicit TGroundIndex(const TDoublePointArr& ground) { Assign(ground); }
  void Assign(const TDoublePointArr& ground);
  // Whether the index was built over this very vertex array as it now is.
  bool Covers(const TDoublePointArr& ground) const {
    return FGround == &ground && FCount == ground.size() && FData == ground.data();
  }

  // The 0-based segments [first, last) that may reach into [x0, x1]
  // (segment k runs from vertex k to vertex k + 1), in drawing order. For a
  // line whose x turns back that is every segment. A small margin keeps the
  // segments that end exactly at x0 or x1.
  std::pair<std::size_t, std::size_t> Segments(double x0, double x1) const;

  // Moves (x, y) up to the first crossing of the vertical from (x, y) to
  // (x, y + length) with a ground segment, in drawing order, as
  // ageom::VerticalIntersection does; unchanged when there is none. Answers
  // whether there is one. A probe that ends below the ground's highest point
  // reaches as far again above it (ReachUp).
  bool VerticalIntersection(double& x, double& y, double length = 100000.0) const;

  // The length of a probe from y up by `length` that reaches above the
  // whole ground: `length` itself where it does, to the bit.
  double ReachUp(double y, double length) const { return y + length >= FMaxY ? length : FMaxY - y + length; }
  // A probe from `low` up to `high` widened to reach across the whole
  // ground: each end as given where the ground lies within it, else as far
  // again beyond the ground's lowest or highest point.
  void ProbeRange(double& low, double& high) const {
    if (FMinY < low) low = FMinY - (high - low);
    if (FMaxY > high) high = FMaxY + (high - low);
  }

  // Where a walk along the ground stands: the segments Segments(x, x) gave
  // for the walk's last x.
  struct TWalk {
    std::size_t First = 0, Last = 0;
  };
  // VerticalIntersection for a run of x that mostly grows (or mostly falls),
  // as the slices of one surface ask: on a line whose x runs one way the
  // segments are found by stepping on from where the last x left the walk,
  // the same segments the bisection finds, so the answer is the same.
  bool VerticalIntersection(TWalk& walk, double& x, double& y, double length = 100000.0) const;
  // A walk standing on the 0-based segment `segment` (the last one where
  // there are fewer): a walk from a circle's entry segment over a line of
  // many vertices starts there rather than stepping to it from the first
  // vertex. The steps find the same segments from wherever a walk stands.
  TWalk WalkOn(std::size_t segment) const {
    if (FCount < 2) return {};
    const std::size_t s = std::min(segment, FCount - 2);
    return {s, s + 1};
  }

private:
  // KeepVertexProbes: per vertex, the probe's answer (Known 0 where the walk
  // at its x stands on more segments, or the probe found none).
  struct TVertexProbe {
    double X, Y;
    bool Known;
  };

public:
  // A walk whose probes all start at one height and reach up by one length,
  // as the slices' probes from under the whole ground do: it keeps the terms
  // of the segment it last probed that do not depend on x, for the next x
  // over the same segment. A walk probes one index, which keeps its vertex
  // probes (KeepVertexProbes) as they are while it walks.
  struct TProbeWalk : TWalk {
    TProbeWalk(double y0, double length) : Y0(y0), Length(length), Top(y0 + length) {}
    double Y0, Length, Top;
    std::size_t Segment = SIZE_MAX;  // whose terms these are
    ageom::TVerticalProbeTerms Terms{};
    // The index's probes kept at its vertices, where they were kept for
    // this walk's height and length (else nullptr): looked up at the walk's
    // first probe.
    const TVertexProbe* Kept = nullptr;
    bool KeptLookedUp = false;
  };
  // VerticalIntersection(walk, x, y, walk.Length) for y = walk.Y0. With
  // Ahead, an x on the vertex where the walk's last segment ends is tried
  // first (the slice edges of a ground of many bends, vertex after vertex);
  // without, the usual few edges between bends pay nothing for it.
  template <bool Ahead = false>
  bool VerticalIntersection(TProbeWalk& walk, double& x, double& y) const;
  // Looks up the probes kept for the walk (as its first probe does), so
  // that a loop of probes need not.
  void LookUpKept(TProbeWalk& walk) const {
    if (walk.KeptLookedUp) return;
    walk.KeptLookedUp = true;
    walk.Kept = !FVertexProbes.empty() && walk.Y0 == FProbeY0 && walk.Length == FProbeLength ? FVertexProbes.data()
                                                                                             : nullptr;
  }

  // The probes from y0 up by `length` at each vertex's own x, worked out once
  // where the walk there stands on the vertex's two segments alone: every
  // circle's slice edge at that vertex asks the same probe.
  void KeepVertexProbes(double y0, double length);

  bool Monotone() const { return FSign != 0; }
  // Whether the line's x never falls (and it has a segment).
  bool Rises() const { return FRises; }

  // GroundBendsAt(ground, v) of the line the index was built over, worked
  // out once for every vertex when it was built (0 <= v < its vertex count).
  bool BendsAt(std::size_t v) const { return FBends[v] != 0; }

  // Calls visit(k) for the segments k of [first, last), in order, that may
  // hold a crossing with the circle within `tolerance` of the segment (in x
  // and in y, beyond its ends too): those wholly inside the circle or wholly
  // away from it, by more than that, are left out.
  template <class Visit>
  void ForEachSegmentNearCircle(const TDoublePoint& centre, double radius, double tolerance, std::size_t first,
                                std::size_t last, Visit&& visit) const {
    const ageom::TCircleBand band(centre, radius, tolerance);
    if (FTree.Empty() || !band.Usable()) {
      for (std::size_t k = first; k < last; ++k) visit(k);
      return;
    }
    FTree.ForEach([&](const TRangeBox& b) { return band.MayMeet(b.X0, b.X1, b.Y0, b.Y1); },
                  [&](std::size_t k) {
                    if (k >= first && k < last) visit(k);
                  });
  }

private:
  // [x0, x1] widened by the probes' margin, in the keys the vertices are
  // ordered by (x, or -x on a line drawn leftwards).
  std::pair<double, double> KeyBounds(double x0, double x1) const;
  // The first crossing of the vertical from (x, y) up by `length` with the
  // segments [first, last), in order.
  bool Probe(std::size_t first, std::size_t last, double& x, double& y, double length) const;
  // The walk moved on to the segments that may reach into [lo, hi] (in keys),
  // with key(vertex) the vertex's key; for a line whose x runs one way.
  template <class Key>
  TWalk Step(TWalk walk, double lo, double hi, Key key) const;

  const TDoublePointArr* FGround = nullptr;
  const TDoublePoint* FData = nullptr;
  std::size_t FCount = 0;
  int FSign = 0;  // +1 x never falls, -1 x never rises, 0 neither
  bool FRises = false;  // FSign is +1 and there is a segment
  TRangeTree FTree;  // the segments by their boxes; empty for coordinates beyond 1e100
  std::vector<std::uint8_t> FBends;  // per vertex, as BendsAt
  std::vector<TVertexProbe> FVertexProbes;
  double FProbeY0 = 0.0, FProbeLength = 0.0;
  // The lowest and highest finite y of the vertices (+inf and -inf when none).
  double FMinY = std::numeric_limits<double>::infinity(), FMaxY = -std::numeric_limits<double>::infinity();
};

// Inline, the probe and the walk forced so: every slice of every circle asks
// for the ground above its edge, and the slicers' code is large enough for
// the compiler to call them otherwise.
inline std::pair<double, double> TGroundIndex::KeyBounds(double x0, double x1) const {
  // The probes compute their crossings in floating point: a segment that ends
  // a hair short of x may still be the one that answers.
  const double margin = 1e-9 * (1.0 + std::max(std::fabs(x0), std::fabs(x1)));
  const double lo = std::min(x0, x1) - margin, hi = std::max(x0, x1) + margin;
  if (FSign < 0) return {-hi, -lo};
  return {lo, hi};
}

[[gnu::always_inline]] inline bool TGroundIndex::Probe(std::size_t first, std::size_t last, double& x, double& y,
                                                       double length) const {
  const double top = y + length;
  // Left unset: a probe that answers one crossing writes it.
  union TCrossings {
    TCrossings() {}
    TDoublePoint P[2];
  } hits;
  for (std::size_t i = first; i < last; ++i) {
    if (ageom::VerticalSegmentIntersection(x, y, top, FData[i], FData[i + 1], hits.P) == 1) {
      x = hits.P[0].x;
      y = hits.P[0].y;
      return true;
    }
  }
  return false;
}

[[gnu::always_inline]] inline bool TGroundIndex::VerticalIntersection(TWalk& walk, double& x, double& y,
                                                                           double length) const {
  // The usual case first, with one test of the line: its x runs rightwards.
  // The key of a vertex is its x times the sign, and times 1 or -1 is exact:
  // the key written out for each sign is the same number, without the
  // multiply at every step of the walk.
  if (FRises && std::isfinite(x)) {
    // KeyBounds(x, x) of a rising line, written out (the max and min of x
    // and x are x).
    const double margin = 1e-9 * (1.0 + std::fabs(x));
    walk = Step(walk, x - margin, x + margin, [](const TDoublePoint& p) { return p.x; });
  } else {
    if (FGround == nullptr) return false;
    if (FSign == 0 || FCount < 2 || !std::isfinite(x)) return VerticalIntersection(x, y, length);
    const auto [lo, hi] = KeyBounds(x, x);
    walk = Step(walk, lo, hi, [](const TDoublePoint& p) { return -p.x; });
  }
  return Probe(walk.First, std::max(walk.First, walk.Last), x, y, ReachUp(y, length));
}

template <bool Ahead>
[[gnu::always_inline]] inline bool TGroundIndex::VerticalIntersection(TProbeWalk& walk, double& x,
                                                                           double& y) const {
  // An x on the vertex ahead of the walk (where its last segment ends), as
  // the slice edges on a ground of many bends ask, vertex after vertex:
  // where that vertex's probe is kept, the step from there (from anywhere)
  // stands the walk on the vertex's two segments alone, where the probe is
  // the one kept. (Kept probes are known for a rising line alone, at
  // vertices of a finite x.)
  if constexpr (Ahead) LookUpKept(walk);
  if (Ahead && walk.Kept != nullptr) {
    const std::size_t v = walk.Last;
    if (v < FCount && x == FData[v].x && walk.Kept[v].Known) {
      walk.First = v - 1;
      walk.Last = v + 1;
      x = walk.Kept[v].X;
      y = walk.Kept[v].Y;
      return true;
    }
  }
  // A rising line whose one segment at x is the one probed last, the usual
  // case; anything else as any walk.
  if (FRises && std::isfinite(x)) {
    const double margin = 1e-9 * (1.0 + std::fabs(x));
    const double lo = x - margin, hi = x + margin;
    // Within the one segment the walk stands on, by more than the margin,
    // the step would leave the walk where it is: the segment's last vertex
    // lies beyond hi and its first before lo (the line's first vertex, at or
    // before hi).
    const std::size_t f = walk.First;
    const bool stays =
        walk.Last == f + 1 && FData[f + 1].x > hi && (FData[f].x < lo || (f == 0 && FData[0].x <= hi));
    if (!stays) static_cast<TWalk&>(walk) = Step(walk, lo, hi, [](const TDoublePoint& p) { return p.x; });
    if (walk.Last == walk.First + 1) {
      const std::size_t i = walk.First;
      if (walk.Segment != i) {
        walk.Segment = i;
        walk.Terms = ageom::VerticalProbeTerms(walk.Y0, walk.Top, FData[i], FData[i + 1]);
      }
      TDoublePoint hit[2];
      if (ageom::VerticalProbeAt(walk.Terms, x, walk.Y0, walk.Top, FData[i], FData[i + 1], hit) != 1) return false;
      x = hit[0].x;
      y = hit[0].y;
      return true;
    }
    if (walk.Last == walk.First + 2) LookUpKept(walk);
    if (walk.Last == walk.First + 2 && walk.Kept != nullptr) {
      const TVertexProbe& v = walk.Kept[walk.First + 1];
      if (v.Known && x == FData[walk.First + 1].x) {
        x = v.X;
        y = v.Y;
        return true;
      }
    }
    return Probe(walk.First, std::max(walk.First, walk.Last), x, y, walk.Length);
  }
  return VerticalIntersection(static_cast<TWalk&>(walk), x, y, walk.Length);
}

template <class Key>
[[gnu::always_inline]] inline TGroundIndex::TWalk TGroundIndex::Step(TWalk walk, double lo, double hi,
                                                                     Key key) const {
  const std::size_t segments = FCount - 1;
  const TDoublePoint* v = FData;
  // The keys never fall, so "key < lo" holds for a leading run of vertices
  // and "key <= hi" too: stepping to the end of each run finds the same
  // place as the bisection, from wherever the walk stood.
  std::size_t first = std::min(walk.First, segments);  // vertices 1.. with key < lo
  while (first > 0 && !(key(v[first]) < lo)) --first;
  while (first < segments && key(v[first + 1]) < lo) ++first;
  std::size_t last = std::min(walk.Last, segments);  // vertices 0.. with key <= hi
  while (last > 0 && !(key(v[last - 1]) <= hi)) --last;
  while (last < segments && key(v[last]) <= hi) ++last;
  return {first, last};
}

// The bends of a ground line whose x never falls, listed once per command as
// break points: a circle's bends are then one run of the list, found from its
// entry and exit, and merged with its few other break points without a test
// per bend. What does not depend on the circle is worked out here for each
// pair of neighbouring bends: whether they follow each other in the one
// order of break points (FollowsInTheOneOrder), and whether the slicer takes
// them for one (SameBreakPoint); the bends that are not, listed apart, are
// copied into a circle's list a run at a time.
class TGroundBends {
public:
  // Over `ground` as `index` (built over it) knows its bends; empty unless
  // the line's x never falls (TGroundIndex::Rises).
  void Assign(const TDoublePointArr& ground, const TGroundIndex& index);
  bool Empty() const { return FPoints.empty(); }

  // The bends [first, last) of the vertices [v0, v1) (0-based, v1 at most
  // the vertex count) whose x lies in [lo, hi]: one run, for their x never
  // falls. None for an x bound that is not a number.
  std::pair<std::size_t, std::size_t> Run(std::size_t v0, std::size_t v1, double lo, double hi) const;

  // Adds to `list` the bends [first, last) (a run as Run gives) merged with
  // `others` (sorted by BeforeXY, every coordinate a number), each of these
  // put before the first bend it comes before, as a walk along the bends
  // would put them; without each point that SameBreakPoint takes for one
  // with the next in the merged list, as RemoveSamePointsOrX leaves it.
  // False, with `list` added to in part, where the merged list is not the
  // one list every sort of its points gives: two neighbours of it fail
  // FollowsInTheOneOrder.
  bool Merge(std::size_t first, std::size_t last, const std::vector<TXYPoint>& others, TXYPointList& list) const;

private:
  std::vector<TXYPoint> FPoints;         // the bends, in the line's order
  std::vector<std::uint32_t> FBefore;    // per vertex v (and one past the last): the bends before it
  std::vector<std::uint32_t> FDisorder;  // per bend j: the pairs (i, i + 1), i < j, out of the one order
  std::vector<TXYPoint> FKept;           // the bends not one with the next bend (so never the last), in order
  std::vector<std::uint32_t> FKeptBefore;  // per bend j (and one past the last): the kept bends before it
};

// Whether the ground line changes direction at its vertex `v` (0-based): false
// for a vertex that lies on the straight line on through its two neighbours,
// which marks no change of ground and so no slice boundary. The end vertices
// and a vertex where the line turns back count as bends.
bool GroundBendsAt(const TDoublePointArr& ground, std::size_t v);

}  // namespace orv
