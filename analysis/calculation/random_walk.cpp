// The random side of a trial surface: random four-vertex surfaces, the search
// steps of its vertices, one random move of a vertex and the shape rules a
// moved surface must keep.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/calculation/trial_surface.h"
#include "analysis/section/geometry.h"

namespace orv {

namespace {

constexpr double Pi = std::numbers::pi;

TDoublePoint Pt(double x, double y) { return TDoublePoint{x, y, 0.0}; }

// Both limits are inclusive, and a NaN value is refused because both comparisons fail.
bool InRange(double v, float lo, float hi) { return v >= lo && v <= hi; }

}  // namespace

// Only a random request with four vertices and at least two ground points places the vertices; any
// other request returns them at their default position. The water line is kept as a pointer, so it
// must outlive the surface.
std::unique_ptr<TTrialSurface> TTrialSurface::CreateRandom(
    std::int32_t count, std::int32_t numSlices, const TDoublePointArr& ground, bool makeRandom,
    const TSurfaceSection& section, float entranceMin, float entranceMax, float exitMin, float exitMax,
    bool entranceLimits, bool exitLimits, const TDoublePointArr* waterLine, IRandomSource& random) {
  std::unique_ptr<TTrialSurface> s = CreateEmpty(numSlices, section);
  const std::int32_t direction = section.Params.Direction;
  // PerturbVertex takes only a factor below FMinFos, so starting at the failure value lets the
  // first usable trial below it count as an improvement.
  s->FMinFos = static_cast<float>(FailureFos);
  s->FEntranceMin = entranceMin;
  s->FEntranceMax = entranceMax;
  s->FExitMin = exitMin;
  s->FExitMax = exitMax;
  s->FEntranceLimits = entranceLimits;
  s->FExitLimits = exitLimits;
  s->FWaterLine = waterLine;
  const std::int32_t n = std::max(count, 0);
  for (std::int32_t i = 0; i < n; ++i) s->FVertices.Add(TSurfacePoint{});
  s->FVertexCount = n;

  if (makeRandom && n == 4 && ground.size() >= 2) {
    // Drawn in separate declarators, so the order is fixed and a repeatable source repeats the
    // surface.
    const double r1 = random.Next(), r2 = random.Next(), r3 = random.Next(), r4 = random.Next();
    const TDoublePoint first = ground.front(), last = ground.back();
    const double L = last.x - first.x;
    TSurfacePoint& v1 = s->FVertices.Get(1);
    TSurfacePoint& v2 = s->FVertices.Get(2);
    TSurfacePoint& v3 = s->FVertices.Get(3);
    TSurfacePoint& v4 = s->FVertices.Get(4);
    // With numbers between 0 and 1 the first vertex falls in the left half of the ground and the
    // last in the right half: for L = 100 and r1 = r4 = 0.5 they lie 25 units in from either end.
    const double x1 = first.x + L * r1 / 2;
    v1.FPos = Pt(x1, SurfaceYAt(ground, x1));
    const double x4 = last.x - L * r4 / 2;
    v4.FPos = Pt(x4, SurfaceYAt(ground, x4));

    if (entranceLimits) {
      // Squaring r2 favours angles near the minimum: for limits 20 and 60, r2 = 0.5 gives 30
      // degrees, not 40.
      const double e = entranceMin + (entranceMax - entranceMin) * r2 * r2;
      s->FEntranceAngle = static_cast<float>(direction == 0 ? e * Pi / 180 + Pi : 2 * Pi - e * Pi / 180);
    } else {
      // r2 from 0 to 1 gives -45 to -30 degrees.
      s->FEntranceAngle = static_cast<float>((r2 - 3) * Pi / 12);
    }
    if (exitLimits)
      s->FExitAngle = static_cast<float>((exitMin + (exitMax - exitMin) * r2 * r2) * Pi / 180);
    else
      s->FExitAngle = static_cast<float>(r3 * s->FEntranceAngle + Pi / 2);

    const TDoublePoint p1 = v1.FPos, p4 = v4.FPos;
    const double tanEntrance = std::tan(static_cast<double>(s->FEntranceAngle));
    const double tanExit = std::tan(static_cast<double>(s->FExitAngle));
    TDoublePoint q1, q4;
    // q1 and q4 lie 50 units inwards and only give the end segments their slopes. In direction 0
    // the exit is at the first vertex and the entrance at the last; in direction 1 they change
    // places.
    if (direction == 0) {
      q1 = Pt(p1.x + 50, p1.y - 50 * tanExit);
      q4 = Pt(p4.x - 50, p4.y - 50 * tanEntrance);
    } else {
      q1 = Pt(p1.x + 50, p1.y + 50 * tanEntrance);
      q4 = Pt(p4.x - 50, p4.y - 50 * tanExit);
    }
    TDoublePoint X;
    {
      const auto rel = [&](const TDoublePoint& p) { return Pt(p.x - p1.x, p.y - p1.y); };
      // Where there is no crossing, X = p1 puts vertex 2 on vertex 1, which IsAdmissible refuses
      // because x must strictly increase.
      if (!ageom::SegmentCrossPoint(rel(p1), rel(q1), rel(p4), rel(q4), X, true, false))
        X = p1;  // parallel: a surface that fails
      else
        X = Pt(X.x + p1.x, X.y + p1.y);
    }
    const double slope1 = (q1.y - p1.y) / 50.0;
    const double slope4 = (q4.y - p4.y) / -50.0;
    // Vertices 2 and 3 slide along their own end lines towards the crossing X, so with X between
    // the ends they keep their order: p1.x = 0, X.x = 40 and r2 = 0.25 give x2 = 10.
    const double x2 = p1.x + (X.x - p1.x) * r2;
    v2.FPos = Pt(x2, p1.y + (x2 - p1.x) * slope1);
    const double x3 = p4.x - (p4.x - X.x) * r3;
    v3.FPos = Pt(x3, p4.y + (x3 - p4.x) * slope4);
    s->InitSteps();
    // PerturbVertex widens a step by the distance from FPrevPos, so it must start at the vertex
    // itself.
    for (std::int32_t i = 1; i <= n; ++i) s->FVertices.Get(i).FPrevPos = s->FVertices.Get(i).FPos;
  } else {
    // All vertices still coincide here, so both steps and the limit come out 0; InitSteps must run
    // again once they are placed.
    s->InitSteps();
  }
  return s;
}

// The horizontal step is half the mean vertex spacing, the vertical one the height range over the
// number of vertices: four vertices spanning 60 by 20 units get steps of 10 and 5.
void TTrialSurface::InitSteps() {
  const std::int32_t n = FVertices.Count();
  FVertexCount = n;
  if (n < 2) return;
  const double stepX = (FVertices.Get(n).FPos.x - FVertices.Get(1).FPos.x) / (2.0 * n - 2.0);
  double yMin = FVertices.Get(1).FPos.y, yMax = yMin;
  for (std::int32_t i = 1; i <= n; ++i) {
    yMin = std::min(yMin, FVertices.Get(i).FPos.y);
    yMax = std::max(yMax, FVertices.Get(i).FPos.y);
  }
  const double stepY = (yMax - yMin) / n;
  FStepLimit = stepX;
  for (std::int32_t i = 1; i <= n; ++i) {
    FVertices.Get(i).FStepX = stepX;
    FVertices.Get(i).FStepY = stepY;
  }
}

// Tries up to eight moves, each from the starting position, and keeps the first that lowers
// FMinFos. After a failure the vertex is put back, but FSlices may still hold a refused trial's
// slices.
void TTrialSurface::PerturbVertex(const TDoublePointArr& ground, const std::vector<TLoadData>& loads,
                                  std::int32_t a, IRandomSource& random) {
  const std::int32_t n = FVertices.Count();
  if (a < 1 || a > n) return;
  TSurfacePoint& v = FVertices.Get(a);
  const TDoublePoint p0 = v.FPos;
  const bool inner = a > 1 && a < n;
  bool success = false;
  double F = FailureFos;
  for (std::size_t i = 0; i < 8 && !success; ++i) {
    const double u = random.Next() - 0.5;
    const double w = random.Next() - 0.5;
    const double dx = v.FStepX * FMoveX[i] * u;
    const double dy = v.FStepY * FMoveY[i] * w;
    // Inner vertices move freely; an end vertex moves only in x and takes its height from the
    // ground.
    if (inner) {
      v.FPos = Pt(p0.x + dx, p0.y + dy);
    } else {
      const double x = p0.x + dx;
      v.FPos = Pt(x, SurfaceYAt(ground, x));
    }
    // SurfaceYAt answers NoGroundY beyond the ground, which IsAdmissible does not test for.
    if (IsAdmissible() && v.FPos.y > NoGroundY) {
      MakeSlices(ground, loads);
      F = CarterFos();
    } else {
      F = FailureFos;
    }
    success = F < FMinFos;
  }
  if (success) {
    // FPrevPos must be read before it is overwritten: it holds the position before the last
    // successful move, so moves that keep one heading lengthen the step. A step of 10 with x going
    // from 30 to 34 becomes 14.
    v.FStepX += std::fabs(v.FPos.x - v.FPrevPos.x);
    v.FStepY += std::fabs(v.FPos.y - v.FPrevPos.y);
    v.FPrevPos = p0;
    FMinFos = static_cast<float>(F);
  } else {
    v.FPos = p0;
    // Halving after a failure is what brings the steps below the limit IsConverged tests.
    v.FStepX /= 2;
    v.FStepY /= 2;
  }
}

bool TTrialSurface::IsAdmissible() const {
  const std::int32_t n = FVertices.Count();
  if (n < 2) return false;
  const auto pos = [&](std::int32_t i) -> const TDoublePoint& { return FVertices.Get(i).FPos; };
  for (std::int32_t i = 1; i <= n; ++i)
    if (!std::isfinite(pos(i).x) || !std::isfinite(pos(i).y)) return false;

  // 1. The surface turns one way only: each segment is no steeper downwards
  //    than the one before (angle from the upward vertical never grows). A
  //    vertex added in the middle of a segment leaves both halves at the same
  //    angle, which the arccosine may give a hair apart: such a hair is no turn.
  if (!FAnyShape) {
    constexpr double straight = 1e-9;  // degrees
    double last = 0.0;
    for (std::int32_t i = 1; i < n; ++i) {
      const TDoublePoint up = Pt(pos(i).x, pos(i).y + 1.0);
      const double angle = ageom::AngleAtVertex(up, pos(i), pos(i + 1));
      // Descending at 135 degrees, then level at 90, then rising at 45 passes; level followed by
      // descending is refused.
      if (i > 1 && angle > last + straight) return false;
      last = angle;
    }
  }

  // 2. Inclination of the first segment (positive when it descends).
  {
    const TDoublePoint& v1 = pos(1);
    const TDoublePoint& v2 = pos(2);
    double angle = ageom::AngleAtVertex(Pt(v1.x + 1.0, v1.y), v1, v2);
    // The angle itself has no sign, so a rising first segment is made negative here. The first
    // segment is the entrance in direction 1 and the exit in direction 0.
    if (v2.y > v1.y) angle = -angle;
    if (FSection.Params.Direction == 1 && FEntranceLimits && !InRange(angle, FEntranceMin, FEntranceMax)) return false;
    if (FSection.Params.Direction == 0 && FExitLimits && !InRange(angle, FExitMin, FExitMax)) return false;
  }

  // 3. Inclination of the last segment (positive when it rises to the last vertex).
  {
    const TDoublePoint& vn = pos(n);
    const TDoublePoint& vp = pos(n - 1);
    double angle = ageom::AngleAtVertex(Pt(vn.x - 1.0, vn.y), vn, vp);
    if (vn.y < vp.y) angle = -angle;
    if (FSection.Params.Direction == 0 && FEntranceLimits && !InRange(angle, FEntranceMin, FEntranceMax)) return false;
    if (FSection.Params.Direction == 1 && FExitLimits && !InRange(angle, FExitMin, FExitMax)) return false;
  }

  // 4. x strictly increasing.
  for (std::int32_t i = 1; i < n; ++i)
    if (!(pos(i + 1).x > pos(i).x)) return false;

  // 5. Every inner vertex inside some soil.
  if (FSection.Profiles == nullptr) return n == 2;
  // The end vertices are not tested; one profile containing the vertex is enough.
  for (std::int32_t i = 2; i < n; ++i) {
    bool inside = false;
    if (FSection.PreparedProfiles != nullptr) {
      inside = FSection.PreparedProfiles->Contains(pos(i).x, pos(i).y);
    } else {
      for (const TSoilProfileData& p : *FSection.Profiles) {
        if (ageom::PointInsidePolygon(p.Points, pos(i).x, pos(i).y)) {
          inside = true;
          break;
        }
      }
    }
    if (!inside) return false;
  }
  return true;
}

// The limit is the initial horizontal step, for both directions, and the test is strict, so a
// surface with inner vertices is not converged straight after InitSteps. End vertices do not
// count.
bool TTrialSurface::IsConverged() const {
  const std::int32_t n = FVertices.Count();
  for (std::int32_t i = 2; i < n; ++i) {
    const TSurfacePoint& v = FVertices.Get(i);
    if (!(v.FStepX < FStepLimit) || !(v.FStepY < FStepLimit)) return false;
  }
  return true;
}

}  // namespace orv
