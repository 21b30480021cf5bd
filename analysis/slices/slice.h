// One vertical slice of a trial surface: its geometry, the loads it computes
// from the section, and the working values the methods of slices write back.
// Its weight and its material are looked up in the soils prepared for the
// slices: slice_weighing.h, column_weighing.h and prepared_profiles.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

#include "analysis/section/geometry.h"
#include "analysis/section/section.h"
#include "analysis/section/soil_table.h"
#include "foundation/geom/types.h"
#include "platform/clipper/clip_polygon.h"

namespace orv {

struct TSoilPolygon;
struct TSoilEdge;
struct TPreparedSoils;
class TPreparedProfiles;
struct TSliceStrip;
struct TSoilColumn;
struct TSoilTopEdges;
struct TColumnWeighing;
struct TSliceScratch;
class TWaterIndex;

inline constexpr double DegToRad = 0.017453292519943295;
inline constexpr double RadToDeg = 57.29577951308232;
inline constexpr double WaterUnitWeight = 9.81;

// A slice outline: one closed contour of at most Capacity vertices, held in
// the slice itself, so cutting a trial surface into slices allocates nothing.
// A slice of a trial surface has at most four corners.
class TSliceOutline {
public:
  static constexpr std::int32_t Capacity = 8;

  // The vertices beyond Count() are never read, so they are left unset and a
  // copy takes only the vertices in use.
  TSliceOutline() {}
  TSliceOutline(const TSliceOutline& source) : FCount(source.FCount) {
    std::copy(source.begin(), source.end(), FVertices);
  }
  TSliceOutline& operator=(const TSliceOutline& source) {
    if (this == &source) return *this;
    FCount = source.FCount;
    std::copy(source.begin(), source.end(), FVertices);
    return *this;
  }

  std::int32_t Count() const { return FCount; }
  bool Empty() const { return FCount == 0; }
  const TClipVertex* begin() const { return FVertices; }
  const TClipVertex* end() const { return FVertices + FCount; }
  const TClipVertex& operator[](std::int32_t i) const { return FVertices[i]; }
  void Clear() { FCount = 0; }
  // Appends a vertex; one beyond Capacity raises std::length_error.
  void Add(const TClipVertex& v);
  void Assign(std::initializer_list<TClipVertex> vertices);
  // The four corners of a slice, in order (within Capacity, so unchecked).
  void SetCorners(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c, const TDoublePoint& d) {
    FVertices[0] = {a.x, a.y};
    FVertices[1] = {b.x, b.y};
    FVertices[2] = {c.x, c.y};
    FVertices[3] = {d.x, d.y};
    FCount = 4;
  }
  // The contour as the polygon clipper takes it.
  TClipContour Contour() const;

private:
  union {
    TClipVertex FVertices[Capacity];
  };
  std::int32_t FCount = 0;
};

// The cosine of the direction of each segment of a water line, as the pore
// forces read it, remembered per segment with the segment's ends: a segment
// whose ends differ from those remembered is worked out again.
class TWaterCosines {
public:
  // cos(direction of w[i] to w[i + 1]); i + 1 < w.size().
  double Cos(const TDoublePointArr& w, std::size_t i);

private:
  struct TEntry {
    double Ax = 0, Ay = 0, Bx = 0, By = 0, Cos = 0;
    bool Known = false;
  };
  std::vector<TEntry> FEntries;
};

// One side of a slice between two verticals, its top and base corner at one
// x, as the outline reads it: whether the corners lie apart (their y's at
// least the tolerance apart; the x's are the same), and whether the top lies
// over the base. A slice's left side is the right side of the one before it,
// so the circle slicer works each side out once.
struct TVerticalSide {
  bool Tall = false, Over = false;
  [[gnu::always_inline]] static TVerticalSide Of(double top, double base) {
    return {!(std::abs(top - base) < kSamePointTol), top > base};
  }
};

class TSlice {
public:
  // Provided, so that a slice made in place (emplace_back, resize) gets the
  // field values below without a zero-fill of the whole record first.
  TSlice() {}

  std::int32_t FNumber = 0;       // position in its surface's list when made, from 0
  float FHeight = 0;              // m, top midpoint to base midpoint
  float FWidth = 0;               // m
  float FWeight = 0;              // kN/m
  float FLoad = 0;                // kN/m, distributed load Q on the top
  float FLoadAngle = 0;           // degrees, 0 vertical, else the top angle
  float FAlpha = 0;               // degrees, positive where the base descends in the direction of movement
  float FTopAngle = 0;            // degrees in [0, 360), left top corner to right top corner
  float FNormalForce = 0;         // kN/m
  float FBaseLength = 0;          // m
  float FResisting = 0;           // kN/m, c*l + N*tan(phi) of the last ordinary evaluation
  std::int32_t FMaterial = 0;     // material of the soil the base lies in, -1 when none
  float FCohesion = 0;            // kPa, factored
  float FPhi = 0;                 // degrees, factored
  float FSideForce = 0;           // interslice normal force on the far side
  float FSideForcePrev = 0;       // on the near side
  float FPsi = 0;                 // transfer coefficient from the previous slice
  float FPhiCoef = 0;             // coefficient of this slice
  float FPhiCoefPrev = 0;         // coefficient of the previous slice at the shared boundary
  float FCentroidHeight = 0;      // drawing units, centroid y minus base midpoint y
  float FPondedForce = 0;         // kN/m
  float FPressureHead = 0;        // m, base midpoint up to the water line
  float FPoreForce = 0;           // kN/m, pore-water force on the base
  TDoublePoint FBaseMid;
  TDoublePoint FTopMid;
  TDoublePoint FCentroid;         // mean of the outline's vertices
  TSliceOutline FPolygon;         // the outline; may be empty
  // Sine and cosine of the base inclination as the methods read them: from the
  // base chord itself when the slicer set it, so they carry none of the
  // rounding of the stored angle.
  double FSinAlpha = 0.0;
  double FCosAlpha = 1.0;

  // FAlpha with its sine and cosine from the base chord `prevBase` to `base`
  // (see BaseInclination). Answers the chord's length, as BaseChordLength.
  double SetBaseChord(const TDoublePoint& prevBase, const TDoublePoint& base, std::int32_t direction);
  // The sine and cosine alone, FAlpha left as it is.
  double SetBaseChordSineCosine(const TDoublePoint& prevBase, const TDoublePoint& base, std::int32_t direction);
  // FAlpha, in degrees, with its sine and cosine (a slice made by hand).
  void SetAlpha(double degrees);

  // Copies every field but the outline.
  void Assign(const TSlice& source);
  // Outline from the four corners (coinciding neighbours dropped), the vertex
  // mean as centroid and the centroid height.
  // Inline: the slicers make every slice's outline with it.
  void BuildPolygon(const TDoublePoint& topLeft, const TDoublePoint& topRight, const TDoublePoint& baseRight,
                    const TDoublePoint& baseLeft);
  // FMaterial := material of the first profile containing the base midpoint, else -1.
  void FindMaterial(const std::vector<TSoilProfileData>& profiles);
  // The same by the prepared profiles (inline, in prepared_profiles.h).
  void FindMaterial(const TPreparedProfiles& profiles);
  // The same at the point `at` of the base: a circle's slice looks its soil
  // up on its arc (BaseArcPoint), a polyline surface's at its chord's midpoint.
  void FindMaterialAt(const TPreparedProfiles& profiles, const TDoublePoint& at);
  // The weighing: the general one in slice_weighing.cpp, the fast paths of
  // a run inside one soil polygon in column_weighing.{h,cpp}.
  // FWeight from the soil polygons the outline overlaps: saturated unit weight
  // below the water line (when `waterLine` is given), unit weight above.
  // `scale` is MapScale x 0.001. Answers false, with the weight left
  // incomplete, when the outline overlaps a soil polygon whose material names
  // no record. Raises EConvertError for a non-numeric weight it reads.
  bool ComputeWeight(const std::vector<TSoilPolygon>& soilPolygons, const TSoilTable& soils,
                     const TDoublePointArr* waterLine, double scale, const TClipPolygon& waterPolygon);
  // The same with the polygons prepared once and the scratch of the calling
  // thread; with `water` (made over this very water area), a long water
  // area is read cut down to the slice's x-range (TWaterIndex::Crop).
  bool ComputeWeight(const TPreparedSoils& soilPolygons, const TSoilTable& soils, const TDoublePointArr* waterLine,
                     double scale, const TClipPolygon& waterPolygon, TSliceScratch& scratch,
                     const TWaterIndex* water = nullptr);
  // The weight of a slice of a dry section (no water line or water polygon)
  // in a run that lies inside one polygon, from its corners alone, where that
  // decides FWeight to the last bit as ComputeWeight does: Done (FWeight
  // set), Rejected (where ComputeWeight answers false) or Unsure, where
  // ComputeWeight is to decide.
  enum class TColumnWeight : std::uint8_t { Done, Rejected, Unsure };
  TColumnWeight ComputeWeightInColumn(const TSoilColumn& column, const TPreparedSoils& soilPolygons,
                                      const TSoilTable& soils, double scale);
  // The same for a slice of the run `weighing` was prepared for, whose
  // outline is the strip `strip`. Inline (column_weighing.h): the circle
  // slicer weighs most slices of a dry one-soil section so.
  TColumnWeight WeighInColumn(const TColumnWeighing& weighing, const TSliceStrip& strip);
  // The same for a slice of a stretch, under the top edge whose x-range
  // holds its own (Unsure where none does).
  TColumnWeight ComputeWeightUnderTopEdges(const TSoilTopEdges& stretch, const TPreparedSoils& soilPolygons,
                                           const TSoilTable& soils, double scale);
  // The same for a slice of the stretch `weighing` was prepared for, whose
  // x-range lies within the x-range of top edge `top`, and whose outline is
  // the strip `strip`. Inline, as WeighInColumn.
  TColumnWeight WeighUnderTopEdge(const TColumnWeighing& weighing, const TSoilEdge& top,
                                  const TSliceStrip& strip);
  void ApplyDistributedLoads(const std::vector<TLoadData>& loads);
  // FPoreForce and FPressureHead from the water line (nullptr: none); with
  // `cosines`, the water segments' directions are read from there. With
  // `index` (made over this very line), only the segments near the slice
  // are tried, with the same answer.
  void ComputePoreForce(const TDoublePointArr* waterLine, std::int32_t mapScale, TWaterCosines* cosines = nullptr,
                        const TWaterIndex* index = nullptr);
  // FPondedForce: water standing above the slice top. `index` as above.
  void ComputeTopWaterForce(const TDoublePointArr* waterLine, std::int32_t mapScale,
                            const TWaterIndex* index = nullptr);

  // The outline as points (z = 0).
  TDoublePointArr Outline() const;

  // BuildPolygon for a slice between two verticals, whose left corners share
  // one x and whose right corners share another. Answers whether the outline
  // is the four corners as given.
  bool BuildPolygonBetweenVerticals(const TDoublePoint& topLeft, const TDoublePoint& topRight,
                                    const TDoublePoint& baseRight, const TDoublePoint& baseLeft);
  // Whether such a slice, its sides `width` apart (|right x - left x|), the
  // sides' corners as `left` and `right` tell, has the outline of its four
  // corners as given: where it does, BuildPolygonBetweenVerticals sets that
  // outline (SetFourCorners), else it is BuildPolygon's.
  [[gnu::always_inline]] static bool FourCornersBetweenVerticals(double width, const TVerticalSide& left,
                                                                 const TVerticalSide& right) {
    return width >= kSamePointTol && width <= std::numeric_limits<double>::max() && left.Tall && right.Tall;
  }
  // SetFourCorners but for the outline and the centroid's x, left as they
  // are: FCentroid.y and FCentroidHeight, the same numbers. For a slice that
  // is only solved (a search's): no method reads the outline or the
  // centroid's x, and a weight worked out from the outline gets the outline
  // first (SetCorners).
  void SetFourCornersHeight(const TDoublePoint& topLeft, const TDoublePoint& topRight,
                            const TDoublePoint& baseRight, const TDoublePoint& baseLeft);
  // BuildPolygon's outline of four corners, no two neighbours coinciding.
  void SetFourCorners(const TDoublePoint& topLeft, const TDoublePoint& topRight, const TDoublePoint& baseRight,
                      const TDoublePoint& baseLeft);

private:
  // WeighInColumn's weight of the strip's trapezoid of width w (x1 - x0),
  // where the strip sums are shown to differ from it by no more than `gap`
  // per unit of width, besides the rounding of the sums.
  TColumnWeight WeighTrapezoid(const TColumnWeighing& weighing, const TSliceStrip& strip, double w, double gap);
  // BuildPolygon where two neighbouring corners coincide.
  void BuildPolygonDropping(const TDoublePoint& topLeft, const TDoublePoint& topRight,
                            const TDoublePoint& baseRight, const TDoublePoint& baseLeft);
  // SetBaseChordSineCosine for a chord that does not run rightwards.
  double SetBaseChordByAngle(const TDoublePoint& prevBase, const TDoublePoint& base, std::int32_t direction);
};

[[gnu::always_inline]] inline void TSlice::BuildPolygon(const TDoublePoint& topLeft, const TDoublePoint& topRight,
                                 const TDoublePoint& baseRight, const TDoublePoint& baseLeft) {
  // The usual slice: four corners, no two neighbours coinciding (the outline
  // and sums of the general case, corner for corner).
  if (ageom::SamePoint(topLeft, topRight) || ageom::SamePoint(topRight, baseRight) ||
      ageom::SamePoint(baseRight, baseLeft) || ageom::SamePoint(baseLeft, topLeft)) {
    BuildPolygonDropping(topLeft, topRight, baseRight, baseLeft);
    return;
  }
  SetFourCorners(topLeft, topRight, baseRight, baseLeft);
}

[[gnu::always_inline]] inline bool TSlice::BuildPolygonBetweenVerticals(const TDoublePoint& topLeft,
                                                                        const TDoublePoint& topRight,
                                                                        const TDoublePoint& baseRight,
                                                                        const TDoublePoint& baseLeft) {
  // The top corners, and the base corners, lie as far apart in x as the two
  // sides: at least the tolerance apart, neither pair coincides. Sides a
  // finite distance apart have finite x's, so each side's corners coincide
  // where their y's do.
  if (!FourCornersBetweenVerticals(std::abs(topRight.x - topLeft.x), TVerticalSide::Of(topLeft.y, baseLeft.y),
                                   TVerticalSide::Of(topRight.y, baseRight.y))) {
    BuildPolygon(topLeft, topRight, baseRight, baseLeft);
    return FPolygon.Count() == 4;
  }
  SetFourCorners(topLeft, topRight, baseRight, baseLeft);
  return true;
}

[[gnu::always_inline]] inline void TSlice::SetFourCornersHeight(const TDoublePoint& topLeft,
                                                                const TDoublePoint& topRight,
                                                                const TDoublePoint& baseRight,
                                                                const TDoublePoint& baseLeft) {
  // The vertex sum from the corners as given (the outline's copies of them
  // are the same numbers), added in the outline's order from zero.
  const double sy = 0.0 + topLeft.y + topRight.y + baseRight.y + baseLeft.y;
  FCentroid.y = sy / 4;
  FCentroidHeight = static_cast<float>(FCentroid.y - FBaseMid.y);
}

[[gnu::always_inline]] inline void TSlice::SetFourCorners(const TDoublePoint& topLeft, const TDoublePoint& topRight,
                                                          const TDoublePoint& baseRight,
                                                          const TDoublePoint& baseLeft) {
  FPolygon.SetCorners(topLeft, topRight, baseRight, baseLeft);
  // The vertex sums from the corners as given, as SetFourCornersHeight has sy.
  const double sx = 0.0 + topLeft.x + topRight.x + baseRight.x + baseLeft.x;
  FCentroid.x = sx / 4;
  FCentroid.z = 0.0;
  SetFourCornersHeight(topLeft, topRight, baseRight, baseLeft);
}

[[gnu::always_inline]] inline double TSlice::SetBaseChordSineCosine(const TDoublePoint& prevBase,
                                                                     const TDoublePoint& base,
                                                                     std::int32_t direction) {
  const double dx = base.x - prevBase.x, dy = base.y - prevBase.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // Copies to the call out of line, so that a caller's points need not be
  // kept in memory for it.
  if (!(dx > 0.0) || !(length > 0.0) || !std::isfinite(length))
    return SetBaseChordByAngle(TDoublePoint(prevBase), TDoublePoint(base), direction);
  // Positive where the base descends in the direction of movement: against
  // the chord's own rise for a movement to the right, with it to the left.
  FSinAlpha = (direction == 0 ? -dy : dy) / length;
  FCosAlpha = dx / length;
  return length;
}

// The slices of one trial surface, in order.
using TSliceList = std::vector<TSlice>;

// The length of a base chord (drawing units), however short: the point
// tolerance says whether two points of the section are one, never how long a
// slice's base is (a sliver's cohesion acts along its whole base).
double BaseChordLength(const TDoublePoint& prevBase, const TDoublePoint& base);

// The y of the lower arc of the circle about `centre` whose radius squared
// is `r2`, at x (the centre's height where x lies beyond the circle): a
// slice edge's base.
[[gnu::always_inline]] inline double ArcBaseY(double x, const TDoublePoint& centre, double r2) {
  const double dx = x - centre.x;
  return centre.y - std::sqrt(std::max(0.0, r2 - dx * dx));
}

// The point of a circle's lower arc under a base chord's midpoint `chordMid`,
// where a circle's slice takes the soil its base lies in. The arc runs below
// its chord, and the slicing breaks the arc where it crosses a soil boundary,
// so the arc between a slice's two ends lies in one soil. Its chord need not:
// a chord whose ends are the circle's two crossings of a straight boundary
// runs along that boundary, and its midpoint lies on it, where rounding would
// pick either soil (and so where the section happens to lie). The arc's y is
// the slicers' base y at that x, as they work it out for an edge.
[[gnu::always_inline]] inline TDoublePoint BaseArcPoint(const TDoublePoint& chordMid, const TDoublePoint& centre,
                                                        double radius) {
  return {chordMid.x, ArcBaseY(chordMid.x, centre, radius * radius), 0.0};
}

// The slicers' angles, in degrees. The base inclination alpha of the chord from
// `prevBase` to `base`: its direction angle, 360 minus that above 270, negated
// where the base rises in the direction of movement (to the right for
// direction 0, to the left otherwise).
double BaseInclination(const TDoublePoint& prevBase, const TDoublePoint& base, std::int32_t direction);
// The top chord's direction angle read against the movement, as the polyline
// and random-circle slicers store it: 360 minus the angle for direction 0.
double TopAngleAgainstMovement(const TDoublePoint& prevTop, const TDoublePoint& top, std::int32_t direction);

// The force of ponded water normal to a slice top inclined at the angle whose
// cosine is `cosTop`. FPondedForce is the weight of the water column over the
// slice's width; the pressure acts along the whole top, so its resultant is
// P / cos t: vertically P, sideways P tan t. A top without width carries none.
inline double PondedNormalForce(double ponded, double cosTop) {
  return cosTop > 0.0 ? ponded / cosTop : 0.0;
}

// CornerStrip of the corners of a slice between two verticals, whose left
}  // namespace orv
