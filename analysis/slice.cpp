/*
 * Works out one slice: its outline, the soil at its base, its weight, and the loads and water
 * forces on it. BuildPolygon needs FBaseMid and makes the outline, which ComputeWeight then cuts
 * against the soil polygons, adding up area times unit weight. A convex outline goes through a
 * quick clip with buffers kept per thread; the harder shapes go to the general clipper. The load
 * and water steps read FWidth, FTopAngle, FBaseLength and the midpoints, so these must be set
 * before.
 */
#include "analysis/slice.h"

#include <algorithm>
#include <cmath>

#include "analysis/geometry.h"
#include "analysis/xy_point_list.h"

namespace orv {

// Takes over the values of `s` but keeps this slice's own outline, which CopyPolygon copies
// separately. The outline is moved aside first because the reset would drop it. A field not listed
// here falls back to its default, so a new field of TSlice needs a line too. `s` must be another
// slice, since the reset would clear it before it is read.
void TSlice::Assign(const TSlice& s) {
  TClipPolygon keep = std::move(FPolygon);
  *this = TSlice{};
  FNumber = s.FNumber;
  FHeight = s.FHeight;
  FWidth = s.FWidth;
  FWeight = s.FWeight;
  FLoad = s.FLoad;
  FLoadAngle = s.FLoadAngle;
  FAlpha = s.FAlpha;
  FTopAngle = s.FTopAngle;
  FNormalForce = s.FNormalForce;
  FBaseLength = s.FBaseLength;
  FResisting = s.FResisting;
  FMaterial = s.FMaterial;
  FCohesion = s.FCohesion;
  FPhi = s.FPhi;
  FSideForce = s.FSideForce;
  FSideForcePrev = s.FSideForcePrev;
  FPsi = s.FPsi;
  FPhiCoef = s.FPhiCoef;
  FPhiCoefPrev = s.FPhiCoefPrev;
  FCentroidHeight = s.FCentroidHeight;
  FPondedForce = s.FPondedForce;
  FPressureHead = s.FPressureHead;
  FPoreForce = s.FPoreForce;
  FBaseMid = s.FBaseMid;
  FTopMid = s.FTopMid;
  FCentroid = s.FCentroid;
  FPolygon = std::move(keep);
}

// Copies the vertices of the first contour only. The old outline is freed even when the source has
// no contour.
void TSlice::CopyPolygon(const TClipPolygon& source) {
  FPolygon.Free();
  AllocateContours(FPolygon, 1, "Soil Surface Creation");
  if (source.Contours.empty()) return;
  const auto& src = source.Contours[0].Vertices;
  AllocateVertices(FPolygon.Contours[0], src.size(), "Soil Surface Vertex creation");
  std::copy(src.begin(), src.end(), FPolygon.Contours[0].Vertices.begin());
}

// FBaseMid must be set before, as the centroid height is measured from it. Where fewer than three
// corners remain, ComputeWeight gives the slice no weight.
void TSlice::BuildPolygon(const TDoublePoint& topLeft, const TDoublePoint& topRight, const TDoublePoint& baseRight,
                          const TDoublePoint& baseLeft) {
  // The corners in order; the earlier of two coinciding neighbours goes, so the
  // slices at the ends of a circle become triangles.
  TDoublePoint corners[4] = {topLeft, topRight, baseRight, baseLeft};
  std::int32_t n = 4;
  std::int32_t i = 0;
  while (i + 1 < n) {
    // After a deletion i stays, so the corner moved into its place is compared with its next
    // neighbour too. With topRight on baseRight, topRight goes and n falls from 4 to 3.
    if (ageom::SamePoint(corners[i], corners[i + 1])) {
      for (std::int32_t k = i; k + 1 < n; ++k) corners[k] = corners[k + 1];
      --n;
    } else {
      ++i;
    }
  }
  // The outline is closed: at the entry of a circle the first and the last
  // corner coincide, and the slice is a triangle there too.
  if (n > 3 && ageom::SamePoint(corners[n - 1], corners[0])) --n;
  // A slice built before keeps its one contour, and only the vertices are made anew.
  if (FPolygon.Contours.size() != 1) AllocateContours(FPolygon, 1, "Soil Surface Creation");
  TClipContour& c = FPolygon.Contours[0];
  c.Hole = false;
  AllocateVertices(c, static_cast<std::size_t>(n), "Soil Surface Vertex creation");
  double sx = 0.0, sy = 0.0;
  for (std::int32_t k = 0; k < n; ++k) {
    c.Vertices[static_cast<std::size_t>(k)] = {corners[k].x, corners[k].y};
    sx += corners[k].x;
    sy += corners[k].y;
  }
  // The mean of the corners, not the centroid of the area. Corners (0,4), (2,4), (2,0) and (0,0)
  // give (1,2), the same as by area, but a trapezoid's two centres can differ.
  FCentroid = {sx / n, sy / n, 0.0};
  FCentroidHeight = static_cast<float>(FCentroid.y - FBaseMid.y);
}

// The first profile that holds the base midpoint wins, so the order of the profiles decides where
// they overlap. With none, the material stays -1, which is no valid number in the soil table.
void TSlice::FindMaterial(const std::vector<TSoilProfileData>& profiles) {
  FMaterial = -1;
  for (const TSoilProfileData& p : profiles) {
    if (ageom::PointInsidePolygon(p.Points, FBaseMid.x, FBaseMid.y)) {
      FMaterial = p.FMaterial;
      return;
    }
  }
}

namespace {

// Scratch buffers of the convex clip, reused so a slice costs no allocation.
thread_local std::vector<TClipVertex> tlBufferA;
thread_local std::vector<TClipVertex> tlBufferB;

double SignedArea(const std::vector<TClipVertex>& v) { return VerticesSignedArea(v); }

// Whether a contour is convex (collinear corners allowed) and its orientation.
bool IsConvex(const TClipContour& c, double& orientation) {
  const auto& v = c.Vertices;
  const std::size_t n = v.size();
  // Here `orientation` keeps the value the caller gave it.
  if (n < 3) return false;
  // +1 for counter-clockwise and -1 for clockwise with y upwards. Multiplying by it lets one sign
  // test serve both windings.
  orientation = SignedArea(v) >= 0.0 ? 1.0 : -1.0;
  for (std::size_t i = 0; i < n; ++i) {
    const TClipVertex& a = v[i];
    const TClipVertex& b = v[(i + 1) % n];
    const TClipVertex& d = v[(i + 2) % n];
    const double ex = b.x - a.x, ey = b.y - a.y, fx = d.x - b.x, fy = d.y - b.y;
    // The cross product is the sine of the turn times both edge lengths. The test below compares
    // squares to avoid a root: 1e-24 is 1e-12 squared, so a wrong turn with a sine up to 1e-12
    // counts as straight. A repeated vertex gives 0 and passes.
    const double cr = (ex * fy - ey * fx) * orientation;
    // A turn the wrong way beyond rounding (relative to the edge lengths).
    if (cr < 0.0 && cr * cr > 1e-24 * (ex * ex + ey * ey) * (fx * fx + fy * fy)) return false;
  }
  return true;
}

// Sutherland-Hodgman: clips `subject` against the convex `window` into `out`.
void ClipConvex(const TClipContour& window, double orientation, const std::vector<TClipVertex>& subject,
                std::vector<TClipVertex>& out) {
  // `a` holds what is left of the subject and `b` collects the result of the current window edge.
  // The window must not lie in either buffer, as it is read throughout.
  std::vector<TClipVertex>& a = tlBufferA;
  std::vector<TClipVertex>& b = tlBufferB;
  a.assign(subject.begin(), subject.end());
  const auto& w = window.Vertices;
  const std::size_t wn = w.size();
  for (std::size_t e = 0; e < wn && !a.empty(); ++e) {
    const TClipVertex& p = w[e];
    const TClipVertex& q = w[(e + 1) % wn];
    const double ex = q.x - p.x, ey = q.y - p.y;
    // A repeated window vertex makes an edge without direction. Every point would count as inside
    // it, so skipping it changes nothing.
    if (ex == 0.0 && ey == 0.0) continue;
    // Positive inside the window, negative outside, 0 on the edge's line. For a counter-clockwise
    // edge from (0,0) to (10,0), the point (5,2) gives 10 * 2 = 20.
    const auto side = [&](const TClipVertex& v) { return orientation * (ex * (v.y - p.y) - ey * (v.x - p.x)); };
    b.clear();
    const std::size_t n = a.size();
    // Starting from the last vertex makes the closing edge of the subject the first one tested. It
    // is a copy, so that it can be moved on at the end of each round.
    TClipVertex prev = a[n - 1];
    double sPrev = side(prev);
    for (std::size_t i = 0; i < n; ++i) {
      const TClipVertex& cur = a[i];
      const double sCur = side(cur);
      // A vertex on the line counts as inside, so a subject that shares an edge with the window
      // keeps that edge.
      if (sCur >= 0.0) {
        if (sPrev < 0.0) {
          // One side value is negative and the other is not, so the divisor cannot be 0. With -1
          // and 3, t is -1 / -4 = 0.25, a quarter of the way from prev to cur.
          const double t = sPrev / (sPrev - sCur);
          b.push_back({prev.x + t * (cur.x - prev.x), prev.y + t * (cur.y - prev.y)});
        }
        b.push_back(cur);
      } else if (sPrev >= 0.0) {
        const double t = sPrev / (sPrev - sCur);
        b.push_back({prev.x + t * (cur.x - prev.x), prev.y + t * (cur.y - prev.y)});
      }
      prev = cur;
      sPrev = sCur;
    }
    a.swap(b);
  }
  // A concave subject cut into several pieces comes out as one vertex list, its pieces joined
  // along the window's border. Those joints enclose no area, so the signed area still holds, but
  // the list is not a clean outline of each piece.
  out.assign(a.begin(), a.end());
}

double ClipperArea(const TClipPolygon& result) {
  double area = 0.0;
  for (const TClipContour& c : result.Contours) area += std::fabs(ContourSignedArea(c));
  return area;
}

TClipPolygon WindowPolygon(const TClipContour& window) {
  TClipPolygon p;
  p.Contours.push_back(window);
  return p;
}

// Below this (drawing units squared) an overlap is only a shared edge.
constexpr double MinOverlap = 1e-9;

}  // namespace

namespace {

// Whether segments ab and cd cross at a point inside both (touching does not count).
bool ProperCross(const TClipVertex& a, const TClipVertex& b, const TClipVertex& c, const TClipVertex& d) {
  // The sign tells on which side of pq the point r lies, 0 when on its line. The products below
  // are negative only for strictly opposite sides, so a touching end does not count.
  const auto orient = [](const TClipVertex& p, const TClipVertex& q, const TClipVertex& r) {
    const double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
  };
  const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  return o1 * o2 < 0 && o3 * o4 < 0;
}

}  // namespace

// The answer is worked out at the first call and kept in FSimple, where a negative value means not
// yet known. Polygon must therefore not change afterwards unless FSimple is reset. More than one
// contour counts as not simple, no contour as simple. The test compares edges pair by pair, so its
// cost grows with the square of the vertices, which is why it is kept.
bool TSoilPolygon::IsSimple() const {
  if (FSimple < 0) {
    bool simple = Polygon.Contours.size() <= 1;
    if (simple && !Polygon.Contours.empty()) {
      const auto& v = Polygon.Contours[0].Vertices;
      const std::size_t n = v.size();
      for (std::size_t i = 0; i < n && simple; ++i)
        for (std::size_t j = i + 2; j < n && simple; ++j) {
          if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
          if (ProperCross(v[i], v[(i + 1) % n], v[j], v[(j + 1) % n])) simple = false;
        }
    }
    FSimple = simple ? 1 : 0;
  }
  return FSimple == 1;
}

// A result of 0 can mean no overlap, but also a window that is not convex or a subject with fewer
// than three vertices. The area holds only for a subject that does not cross itself.
double ConvexClipArea(const TClipContour& window, const TClipContour& subject) {
  double orientation = 1.0;
  if (subject.Vertices.size() < 3 || !IsConvex(window, orientation)) return 0.0;
  thread_local std::vector<TClipVertex> out;
  ClipConvex(window, orientation, subject.Vertices, out);
  return std::fabs(SignedArea(out));
}

// Returns false only when an overlapped soil polygon names no record, and FWeight is then 0. A
// weight that is needed but is not a number raises EConvertError from the soil table. An outline
// with fewer than three corners weighs 0 and counts as success.
bool TSlice::ComputeWeight(const std::vector<TSoilPolygon>& soilPolygons, const TSoilTable& soils,
                           const TDoublePointArr* waterLine, double scale, const TClipPolygon& waterPolygon) {
  FWeight = 0.0f;
  if (FPolygon.Contours.empty() || FPolygon.Contours[0].Vertices.size() < 3) return true;
  const TClipContour& window = FPolygon.Contours[0];
  // Areas are in drawing units squared, so the scale enters squared: at scale 0.1, an area of 200
  // counts as 2.
  const double s2 = scale * scale;
  double weight = 0.0;
  double orientation = 1.0;
  const bool convex = IsConvex(window, orientation);

  // Area of (soil polygon k) within the outline.
  thread_local std::vector<double> soilArea;
  thread_local std::vector<TClipVertex> clipped;
  // The list outlives the call, so the areas of the previous slice must be overwritten.
  soilArea.assign(soilPolygons.size(), 0.0);
  TClipPolygon windowPoly;
  TClipPolygon tmp;
  double wx0 = window.Vertices[0].x, wx1 = wx0, wy0 = window.Vertices[0].y, wy1 = wy0;
  for (const TClipVertex& v : window.Vertices) {
    wx0 = std::min(wx0, v.x);
    wx1 = std::max(wx1, v.x);
    wy0 = std::min(wy0, v.y);
    wy1 = std::max(wy1, v.y);
  }
  for (std::size_t k = 0; k < soilPolygons.size(); ++k) {
    const TClipPolygon& sp = soilPolygons[k].Polygon;
    if (sp.Contours.empty()) continue;
    // Most soil polygons lie apart from a given slice: skip them by their box.
    bool apart = true;
    // A contour without vertices keeps its reversed box and so counts as apart. Boxes that only
    // touch do not, and MinOverlap drops such overlaps later.
    for (const TClipContour& c : sp.Contours) {
      double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
      for (const TClipVertex& v : c.Vertices) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
      }
      if (!(x1 < wx0 || x0 > wx1 || y1 < wy0 || y0 > wy1)) apart = false;
    }
    if (apart) continue;
    // The quick clip takes the signed area of one vertex list. In a contour that crosses itself,
    // loops of opposite winding would cancel out, so such polygons go to the clipper.
    if (convex && soilPolygons[k].IsSimple()) {
      double a = 0.0;
      for (const TClipContour& c : sp.Contours) {
        if (c.Vertices.size() < 3) continue;
        ClipConvex(window, orientation, c.Vertices, clipped);
        a += std::fabs(SignedArea(clipped));
      }
      soilArea[k] = a;
    } else {
      // Made only when the clipper is first needed, then reused for the other soil polygons and
      // for the water.
      if (windowPoly.Contours.empty()) windowPoly = WindowPolygon(window);
      ClipPolygon(GPC_INT, windowPoly, sp, tmp);
      soilArea[k] = ClipperArea(tmp);
    }
  }
  // An overlapped soil polygon must name a soil record.
  for (std::size_t k = 0; k < soilPolygons.size(); ++k)
    if (soilArea[k] > MinOverlap && !soils.Valid(soilPolygons[k].FMaterial)) return false;

  // Used where no part of the slice is under water. Unit weights are read for overlapped soils
  // only, so a broken material elsewhere does no harm.
  const auto dryWeight = [&]() {
    double w = 0.0;
    for (std::size_t k = soilPolygons.size(); k-- > 0;)
      if (soilArea[k] > MinOverlap) w += soilArea[k] * s2 * soils.UnitWeight(soilPolygons[k].FMaterial);
    return w;
  };

  if (waterLine == nullptr || waterPolygon.Contours.empty()) {
    weight = dryWeight();
  } else {
    // The part of the outline under the water line.
    bool fast = convex;
    thread_local std::vector<TClipVertex> wet;
    thread_local TClipContour wetContour;
    // An empty `wet` also tells the loop below that no water contour has left a part in the
    // outline yet.
    wet.clear();
    double wetArea = 0.0;
    double wetOrientation = 1.0;
    if (fast) {
      for (const TClipContour& c : waterPolygon.Contours) {
        if (c.Vertices.size() < 3) continue;
        if (!wet.empty()) {
          fast = false;  // several water contours: leave it to the clipper
          break;
        }
        ClipConvex(window, orientation, c.Vertices, wet);
      }
      wetArea = std::fabs(SignedArea(wet));
      if (fast && wetArea > MinOverlap) {
        // The wet part becomes the window for the soils, and the quick clip needs a convex window.
        // A water line that sags inside the slice makes a notch in the wet part, which then goes
        // to the clipper.
        wetContour.Vertices.assign(wet.begin(), wet.end());
        fast = IsConvex(wetContour, wetOrientation);
      }
    }
    if (fast) {
      if (wetArea <= MinOverlap) {
        weight = dryWeight();
      } else {
        for (std::size_t k = soilPolygons.size(); k-- > 0;) {
          if (soilArea[k] <= MinOverlap) continue;
          double a = 0.0;
          if (soilPolygons[k].IsSimple()) {
            for (const TClipContour& c : soilPolygons[k].Polygon.Contours) {
              if (c.Vertices.size() < 3) continue;
              ClipConvex(wetContour, wetOrientation, c.Vertices, clipped);
              a += std::fabs(SignedArea(clipped));
            }
          } else {
            TClipPolygon wetPoly;
            wetPoly.Contours.push_back(wetContour);
            ClipPolygon(GPC_INT, wetPoly, soilPolygons[k].Polygon, tmp);
            a = ClipperArea(tmp);
          }
          // Rounding can make the wet area a hair larger than the whole, which would leave a
          // negative dry rest.
          a = std::min(a, soilArea[k]);
          const std::int32_t m = soilPolygons[k].FMaterial;
          // With 5 of soil, 2 of it wet, scale 1 and weights of 20 saturated and 18 dry, the sum
          // is 2 * 20 + 3 * 18 = 94. Each weight is read only where its part exists, so a fully
          // wet soil needs no dry weight.
          if (a > 0.0) weight += a * s2 * soils.SaturatedWeight(m);
          const double dry = soilArea[k] - a;
          if (dry > MinOverlap) weight += dry * s2 * soils.UnitWeight(m);
        }
      }
    } else {
      if (windowPoly.Contours.empty()) windowPoly = WindowPolygon(window);
      TClipPolygon wetPoly;
      // The slow way cuts the outline into a wet and a dry polygon, then cuts each with the soils.
      // The dry part comes from its own clip here, not from a subtraction of areas.
      ClipPolygon(GPC_INT, waterPolygon, windowPoly, wetPoly);
      if (wetPoly.Contours.empty()) {
        weight = dryWeight();
      } else {
        for (std::size_t k = soilPolygons.size(); k-- > 0;) {
          if (soilArea[k] <= MinOverlap) continue;
          ClipPolygon(GPC_INT, wetPoly, soilPolygons[k].Polygon, tmp);
          const double a = ClipperArea(tmp);
          if (a > 0.0) weight += a * s2 * soils.SaturatedWeight(soilPolygons[k].FMaterial);
        }
        TClipPolygon dryPoly;
        ClipPolygon(GPC_DIFF, windowPoly, waterPolygon, dryPoly);
        if (!dryPoly.Contours.empty()) {
          for (std::size_t k = soilPolygons.size(); k-- > 0;) {
            if (soilArea[k] <= MinOverlap) continue;
            ClipPolygon(GPC_INT, dryPoly, soilPolygons[k].Polygon, tmp);
            const double a = ClipperArea(tmp);
            if (a > 0.0) weight += a * s2 * soils.UnitWeight(soilPolygons[k].FMaterial);
          }
        }
      }
    }
  }
  // The sum is kept in double and rounded to float once.
  FWeight = static_cast<float>(weight);
  return true;
}

// Adds to FLoad without clearing it, so a second call would count the loads twice. A load acts on
// the whole slice or not at all, by whether the base midpoint lies between its first and last x,
// ends included. Its points must therefore run in rising x. Of several loads, the last with
// orientation 0 or 1 sets the angle.
void TSlice::ApplyDistributedLoads(const std::vector<TLoadData>& loads) {
  for (const TLoadData& load : loads) {
    if (load.Points.empty()) continue;
    if (load.Points.front().x <= FBaseMid.x && load.Points.back().x >= FBaseMid.x) {
      FLoad = static_cast<float>(FLoad + static_cast<double>(FWidth) * load.FMagnitude1);
      // 0 "Vertical", 1 "Normal to boundary"; any other number keeps the angle.
      if (load.FOrientation == 0)
        FLoadAngle = 0.0f;
      else if (load.FOrientation == 1)
        FLoadAngle = FTopAngle;
    }
  }
}

// Uses the first water line segment whose x-range holds the base midpoint. Where a line straight
// up from there misses the segment, as with a base above the water, the force stays 0.
void TSlice::ComputePoreForce(const TDoublePointArr* waterLine, std::int32_t mapScale) {
  FPoreForce = 0.0f;
  if (waterLine == nullptr) return;
  const TDoublePointArr& w = *waterLine;
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    if (!(w[i].x <= FBaseMid.x && FBaseMid.x <= w[i + 1].x)) continue;
    TDoublePoint pts[2];
    const TDoublePoint up{FBaseMid.x, FBaseMid.y + 100000.0, 0.0};
    if (ageom::SegmentIntersection(FBaseMid, up, w[i], w[i + 1], pts) != 1) return;
    const double theta = ageom::PointAngle(w[i], w[i + 1]);
    // The vertical distance to the water line: 20 drawing units at map scale 100 give a head of 2.
    // The slope of the water line enters only the force, as the squared cosine.
    const double head = ageom::PointDistance(FBaseMid, pts[0]) * mapScale * 0.001;
    FPressureHead = static_cast<float>(head);
    // The full force u * l on the base: every method takes U as that.
    const double c = std::cos(theta);
    FPoreForce = static_cast<float>(WaterUnitWeight * static_cast<double>(FBaseLength) *
                                    static_cast<double>(FPressureHead) * c * c);
    return;
  }
}

// The water standing on the slice, as a column of its width from the top midpoint up to the water
// line. The first segment met by the upward line decides.
void TSlice::ComputeTopWaterForce(const TDoublePointArr* waterLine, std::int32_t mapScale) {
  FPondedForce = 0.0f;
  if (waterLine == nullptr) return;
  const TDoublePointArr& w = *waterLine;
  const TDoublePoint up{FTopMid.x, FTopMid.y + 100000.0, 0.0};
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    TDoublePoint pts[2];
    if (ageom::SegmentIntersection(FTopMid, up, w[i], w[i + 1], pts) != 1) continue;
    double p = (pts[0].y - FTopMid.y) * mapScale * 0.001 * static_cast<double>(FWidth) * WaterUnitWeight;
    // A water line lying on the ground can leave a tiny rounding rest, which must not count as a
    // load.
    if (p < 1e-8) p = 0.0;
    FPondedForce = static_cast<float>(p);
    return;
  }
}

double BaseInclination(const TDoublePoint& prevBase, const TDoublePoint& base, std::int32_t direction) {
  double a = ageom::PointAngle(prevBase, base) * RadToDeg;
  // A raw angle of 330 degrees becomes 30; the heights of the two points then give the sign. For
  // direction 0 a base that rises from prevBase is negative, for any other direction one that
  // falls.
  if (a > 270.0) a = 360.0 - a;
  if (direction == 0) {
    if (prevBase.y < base.y) a = -a;
  } else if (prevBase.y > base.y) {
    a = -a;
  }
  return a;
}

double TopAngleAgainstMovement(const TDoublePoint& prevTop, const TDoublePoint& top, std::int32_t direction) {
  const double a = ageom::PointAngle(prevTop, top) * RadToDeg;
  // Direction 0 mirrors the angle: 10 degrees becomes 350.
  return direction == 0 ? 360.0 - a : a;
}

TDoublePointArr TSlice::Outline() const {
  TDoublePointArr pts;
  if (FPolygon.Contours.empty()) return pts;
  for (const TClipVertex& v : FPolygon.Contours[0].Vertices) pts.push_back({v.x, v.y, 0.0});
  return pts;
}

}  // namespace orv
