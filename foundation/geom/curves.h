// Curve geometry: cubic Bezier pieces, their sampling, hit tests, extents,
// crossings, splitting and offsets, and circular and elliptic arcs as Bezier
// pieces. Every sampled operation takes 501 samples (t = i/500) per piece.
#pragma once

#include "foundation/geom/figure_types.h"
#include "foundation/geom/types.h"

namespace orv {

inline constexpr int kBezierSteps = 500;     // samples are t = i/500, i = 0..500
inline constexpr double kBezierHitTol = 0.3;  // world units, in x and in y

// ---------------------------------------------------------------------------
// Evaluation and hit tests

// R = the point at T; the origin when T lies outside [0, 1].
void BezierPointAt(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                   const TDoublePoint& P3, TDoublePoint& R, double T);
void BezierPointAtStep(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                       const TDoublePoint& P3, TDoublePoint& R, int I, int N);
bool PointNearBezier(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                     const TDoublePoint& P3, const TDoublePoint& Pt);
// Points is a path of 3n + 1 points; an incomplete last piece is ignored.
bool PointNearBezierPath(const TDoublePointArr& Points, const TDoublePoint& Pt);
bool PointNearCircle(double X, double Y, double CX, double CY, double R);
bool PointNearEllipse(double X, double Y, double CX, double CY, double RX, double RY, double Angle);
bool PointNearArc(const TDoublePoint& Pt, const TDoublePoint& Centre, TArcStyle Style, double Radius,
                  double StartAngle, double EndAngle);

// ---------------------------------------------------------------------------
// Extents

void BezierExtents(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                   double& MaxX, double& MaxY, double& MinX, double& MinY);
// Outputs untouched for an empty path.
void BezierPathExtents(const TDoublePointArr& Points, double& MaxX, double& MaxY, double& MinX, double& MinY);
// Outputs untouched when the arc yields no points.
void EllipticArcExtents(const TDoublePoint& Centre, TArcStyle Style, double RX, double RY, double StartAngle,
                        double EndAngle, double Rotation, double& MaxX, double& MaxY, double& MinX, double& MinY);

// ---------------------------------------------------------------------------
// Arcs to Bezier points (angles counterclockwise from +x, y up)

double NormalizeAngle(double A);  // into [-pi, pi)
// Arc of the unit circle from StartAngle counterclockwise to EndAngle (equal angles:
// a full turn), at most a quarter turn per piece. Points is left as it was for a
// sweep below 1e-12 or a non-finite angle.
void UnitArcToBezier(T2DPointArray& Points, double StartAngle, double EndAngle);
void CircularArcToBezier(T2DPointArray& Points, double CX, double CY, double Radius, double StartAngle,
                         double EndAngle);
void EllipticArcToBezier(T2DPointArray& Points, double CX, double CY, double RX, double RY, double Rotation,
                         double StartAngle, double EndAngle);
// Points 0 to High (clamped to the array).
void RotatePoints2D(T2DPointArray& Points, int High, double Angle);
void ScalePoints2D(T2DPointArray& Points, int High, double SX, double SY);
void TranslatePoints2D(T2DPointArray& Points, int High, double DX, double DY);
// x and y copied, z = 0.
TDoublePointArr ToDoublePointArr(const T2DPointArray& Points);
// Appends the closing pieces of an arc path: pie L, C, C, C, F, F; chord L, F, F; open nothing.
void AppendArcClosing(TDoublePointArr& Points, TArcStyle Style, const TDoublePoint& Centre);

// ---------------------------------------------------------------------------
// Parameter searches, intersections, splitting and offsets

// Mode 0: the curve passes Target; Mode 2: the curve crosses the horizontal through Target.
// 0 none, 1 exact hit (Lo set to it), 2 bracket (Lo and Hi moved closer together).
int BracketBezierRoot(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                      const TDoublePoint& P3, double& Lo, double& Hi, int Mode, const TDoublePoint& Target);
// Parameter of the first crossing with segment AB, or -1.
double BezierLineCrossing(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                          const TDoublePoint& P3, const TDoublePoint& A, const TDoublePoint& B);
// Parameter where the curve passes Target, or -1.
double BezierPointParameter(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                            const TDoublePoint& P3, const TDoublePoint& Target);
bool SegmentBezierIntersection(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& P0,
                               const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                               TDoublePointArr& Points, int& Count, bool Unbounded);
// Halves P0, A1, A2, Split and Split, B1, B2, P3.
bool SplitBezierAtLine(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                       const TDoublePoint& P3, TDoublePoint& Split, TDoublePoint& A1, TDoublePoint& A2,
                       TDoublePoint& B1, TDoublePoint& B2, double T, const TDoublePoint& LineA,
                       const TDoublePoint& LineB);
bool SplitBezierAtPoint(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                        const TDoublePoint& P3, TDoublePoint& Split, TDoublePoint& A1, TDoublePoint& A2,
                        TDoublePoint& B1, TDoublePoint& B2, double T);
// The parallel curve at Dist (left of the direction of travel for a positive Dist) as 501 points.
void OffsetBezier(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                  TDoublePointArr& Points, double Dist);

// ---------------------------------------------------------------------------
// Stepping along lines and curves (pattern repeats, arrowheads)

double StepAlongLine(const TDoublePoint& A, const TDoublePoint& B, double& Travelled, double Step,
                     const TDoublePoint& Current, TDoublePoint& Next);
double StepAlongBezier(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                       const TDoublePoint& P3, int N, bool Flag, TDoublePoint& Found, TDoublePoint& First,
                       int& Index, double MinDist);
void BezierPointFromStart(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                          const TDoublePoint& P3, TDoublePoint& R, int N, double MinDist);
void BezierPointFromEnd(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                        const TDoublePoint& P3, TDoublePoint& R, int N, double MinDist);

}  // namespace orv
