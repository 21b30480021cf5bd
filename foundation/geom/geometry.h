// Geometry kit: free functions on world points (y up, angles in radians,
// counterclockwise). Result points have z = 0 unless a routine says otherwise.
// Plain C++ so the analysis can link it without any GUI library.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/geom/types.h"

namespace orv {

// Tolerances of the CAD layer, in world units.
inline constexpr double kSamePointTol = 0.02;
inline constexpr double kValuesCloseTol = 0.001;

// ---------------------------------------------------------------------------
// Construction and conversion (DoublePoint, RoundPoint, ... live in types.h).

// Coordinates cut (towards zero) to 4 decimals; z 0.
TDoublePoint TruncatePoint(const TDoublePoint& P);

// ---------------------------------------------------------------------------
// Comparison and tests

bool SamePoint(const TDoublePoint& A, const TDoublePoint& B);  // |dx| < 0.02 and |dy| < 0.02
bool ValuesClose(double a, double b);                           // |a - b| < 0.001
int ValueSign(double v);
int NonZeroSign(double v);  // like ValueSign, but 1 for 0
bool ValueBetween(double Value, double B1, double B2);
// R must be ordered.
inline bool PointInRect(const TDoublePoint& P, const TDoubleRect& R) {
  return R.x1 <= P.x && P.x <= R.x2 && R.y1 <= P.y && P.y <= R.y2;
}
// Ordered box of the two points, each side moved out by Tol.
inline void SegmentBox(TDoubleRect& R, double X1, double Y1, double X2, double Y2, double Tol) {
  R.x1 = std::min(X1, X2) - Tol;
  R.y1 = std::min(Y1, Y2) - Tol;
  R.x2 = std::max(X1, X2) + Tol;
  R.y2 = std::max(Y1, Y2) + Tol;
}
// Callers pass (0.1, 1) for "on the segment": within Margin + Tol of its
// line, and within its box widened by Tol.
bool PointNearSegment(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& P, double Tol,
                      int Margin);
// PointNearSegment's test of the distance from the line, for A and B apart
// (l2, the square of their distance as it computes it, not zero).
inline bool PointNearLine(const TDoublePoint& A, const TDoublePoint& B, double l2, const TDoublePoint& P, double Tol,
                          int Margin) {
  const double d = Margin + Tol;
  const double a2 = (P.x - A.x) * (P.x - A.x) + (P.y - A.y) * (P.y - A.y);
  const double b2 = (P.x - B.x) * (P.x - B.x) + (P.y - B.y) * (P.y - B.y);
  const double s = l2 - a2 - b2;
  const double h2 = std::abs(4 * a2 * b2 - s * s) / (4 * l2);
  return d * d >= h2;
}
// One segment vertical, the other horizontal, and they meet (ends included).
bool AxisSegmentsCross(const TDoublePoint& A1, const TDoublePoint& A2, const TDoublePoint& B1,
                       const TDoublePoint& B2);
bool RectsIntersect(const TDoubleRect& R1, const TDoubleRect& R2);

// ---------------------------------------------------------------------------
// Distances and angles

double PointDistance(const TDoublePoint& A, const TDoublePoint& B, bool Flat);
double Distance(TDoublePoint A, TDoublePoint B, bool Flat);
double PointAngle(const TDoublePoint& A, const TDoublePoint& B);  // [0, 2*pi)
double VertexAngle(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& C);
TDoublePoint NearerPoint(const TDoublePoint& P, const TDoublePoint& A, const TDoublePoint& B);
double CircleCircumference(double R);
double CircleArea(double R);
double EnclosedArea(const TDoublePointArr& Points);

// ---------------------------------------------------------------------------
// Points derived from points

TDoublePoint MidPoint(const TDoublePoint& A, const TDoublePoint& B);      // x, y, z averaged
TDoublePoint QuarterPoint(const TDoublePoint& A, const TDoublePoint& B);  // a quarter from A to B
void InterpolatePoint(const TDoublePoint& A, const TDoublePoint& B, TDoublePoint& R, double T);
void PointAtDistance(const TDoublePoint& A, const TDoublePoint& B, bool Flat, TDoublePoint& R, double Dist);
void MovePointToward(const TDoublePoint& A, const TDoublePoint& B, TDoublePoint& R, double Dist);
void OffsetPoint(const TDoublePoint& P, TDoublePoint& R, double DX, double DY);  // z kept
void OffsetToward(const TDoublePoint& P, const TDoublePoint& Q, TDoublePoint& R, double DX, double DY);
// C moved by Dist at right angles to A->B, to the left for a positive Dist.
void OffsetPerpendicular(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& C, TDoublePoint& R,
                         double Dist);
void OffsetSegment(const TDoublePoint& A, const TDoublePoint& B, TDoublePoint& A2, TDoublePoint& B2, double Dist);
// Counterclockwise about C; R.z = P.z.
void RotatePointAbout(const TDoublePoint& C, const TDoublePoint& P, TDoublePoint& R, double Angle);
void RotatePoint(TDoublePoint C, TDoublePoint P, TDoublePoint& R, double Angle);
// Screen points (y down): P turned about C by AngleTenths tenths of a degree, counterclockwise on screen.
void RotateIntPoint(int AngleTenths, const TPoint& C, const TPoint& P, TPoint& R);
void ScalePoint(const TDoublePoint& Base, const TDoublePoint& P, TDoublePoint& R, double XFactor, double YFactor);
TDoublePoint MirrorPoint(const TDoublePoint& P, const TDoublePoint& A, const TDoublePoint& B);
// Handles of a smooth curve at knot B between A and C.
void TangentControlPoints(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& C,
                          TDoublePoint& BeforeHandle, TDoublePoint& AfterHandle, bool Flag);
// Centre of the arc of central angle Angle on the chord P1 P2.
void ArcCenterFromChord(const TDoublePoint& P1, const TDoublePoint& P2, TDoublePoint& Center, double Angle);

// ---------------------------------------------------------------------------
// Lines and intersections
//
// A line is (Slope, Intercept) for y = Slope*x + Intercept. A horizontal line is
// (0, y); a vertical line is the marker (0, 0) and carries no x. Because (0, 0)
// is also the horizontal line y = 0, the routines here go by TLineKind, which
// LineEquationKind reports next to the pair.

enum class TLineKind { None, Horizontal, Vertical, Sloped };

bool LineEquation(TDoublePoint A, TDoublePoint B, double& Slope, double& Intercept);
// Same pair as LineEquation, plus what it means.
TLineKind LineEquationKind(TDoublePoint A, TDoublePoint B, double& Slope, double& Intercept);
bool PerpendicularBisector(const TDoublePoint& A, const TDoublePoint& B, double& Slope, double& Intercept);
// Same as PerpendicularBisector, plus what the pair means (None when A = B).
TLineKind PerpendicularBisectorKind(const TDoublePoint& A, const TDoublePoint& B, double& Slope,
                                    double& Intercept);
void ProjectToLine(const TDoublePoint& A, const TDoublePoint& B, double& X, double& Y);
double DistanceToSegment(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& P);
void SnapToBisector(const TDoublePoint& A, const TDoublePoint& B, double& X, double& Y);
void ProjectToBisector(const TDoublePoint& A, const TDoublePoint& B, double& X, double& Y);
bool SegmentCrossPoint(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                       const TDoublePoint& P4, TDoublePoint& R, bool Unbounded, bool Touch);
bool SegmentCircleIntersection(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& Centre,
                               double Radius, TDoublePoint& R1, TDoublePoint& R2, int& Count, bool Unbounded);
bool CircleCircleIntersection(const TDoublePoint& C1, const TDoublePoint& C2, double R1, double R2,
                              TDoublePoint& P1, TDoublePoint& P2, int& Count);
bool SegmentEllipseIntersection(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& Centre,
                                double RX, double RY, double Angle, TDoublePoint& P1, TDoublePoint& P2,
                                int& Count, bool Unbounded);

// ---------------------------------------------------------------------------
// Device-side helpers. The kit has no device: it returns the rounded polygons
// (fill with the winding rule) and the world transforms; the canvas applies them.

// Band 2 units beyond each end and 2 to each side of AB, as 4 device points.
TPointArray SegmentRegion(const TDoublePoint& A, const TDoublePoint& B);
// Rectangle Corner, +Width, +Height turned about Corner by Angle, as 4 device points.
TPointArray RotatedRectRegion(const TDoublePoint& Corner, double Width, double Height, double Angle);

// Matrices stored as rows of 4 doubles whatever N is (N is clamped to 0..4).
using TMatrixRows = std::array<std::array<double, 4>, 4>;
// C[i][j] += M2[i][k] * M1[k][j] for i, j, k < N; C is added to.
void MultiplyMatrices(int N, const TMatrixRows& M1, const TMatrixRows& M2, TMatrixRows& C);

// Isometric projection of the view's detail window.
void IsometricProject(const TDoublePoint& P, int Style, TDoublePoint& R, double Height, double Angle);
void IsometricUnproject(const TDoublePoint& P, TDoublePoint& R, double Height, double Angle);

}  // namespace orv
