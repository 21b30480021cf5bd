// Curved and closed shapes drawn as one chain of cubic Bezier pieces: the
// chain routine with arrowheads, line-pattern strokes and path fills, the
// ellipse and arc operations built on it, and the placement of a figure's
// fill bitmap. These extend TDLDrawEngine as free functions over it.
//
// A Bezier chain is 3k + 1 world points: the start, then for each piece two
// control points and its end. A piece whose first control point equals its
// start and whose second equals its end (exactly) is a straight piece.
#pragma once

#include "cad/render/engine.h"
#include "foundation/geom/figure_types.h"
#include "foundation/geom/types.h"

#include <QImage>

#include <cstdint>

namespace orv {

// What the engine needs of a line pattern to stroke it along a chain. The
// figure model's TPattern implements it; the engine never owns one.
class TLinePattern {
 public:
  virtual ~TLinePattern() = default;
  // Length of one drawn repeat along the line and the space between repeats.
  virtual double UnitLength() const = 0;
  virtual double GapLength() const = 0;
  virtual bool HasSegments() const = 0;
  virtual bool HasObjects() const = 0;
  // Puts the engine's pen where the continuous segment path starts.
  virtual void MoveToStart(TDLDrawEngine& Engine, const TDoublePoint& P) const = 0;
  // One repeat from S towards E, stretched along the line by Factor.
  virtual void DrawSegmentsAlong(TDLDrawEngine& Engine, const TDoublePoint& S, double Factor,
                                 const TDoublePoint& E) const = 0;
  virtual void DrawObjectsAlong(TDLDrawEngine& Engine, const TDoublePoint& S, double Factor,
                                const TDoublePoint& E) const = 0;
};

// Sample steps along a curved piece for arrowheads and pattern stepping.
inline constexpr int kShapeCurveSteps = 500;
// Distance from a chain end of the sample that aims an end arrowhead.
inline constexpr double kShapeArrowReach = 5.0;

// Draws the first Count points of a Bezier chain. Fill with InGroupPath off
// strokes and fills the chain in one path (with PatternBitmap as the brush
// when given) and, when Region is still empty, builds the hit region from the
// outline. With InGroupPath the outline goes into the path the group has
// open and nothing is filled here. A chain shorter than one piece draws nothing.
void DrawPolyShape(TDLDrawEngine& Engine, const TDoublePointArr& Points, int Count, TColor PenColor, int PenWidth,
                   int PenStyle, TColor BrushColor, int BrushStyle, bool Fill, bool InGroupPath,
                   const TLinePattern* LinePattern, THitRegion& Region, TRowStyle RowStyle, double Length,
                   double HalfWidth, const QImage* PatternBitmap);

// Whole ellipse about (CX, CY), turned by Rotation (radians, counterclockwise).
void DrawEllipse(TDLDrawEngine& Engine, TColor PenColor, int PenWidth, double CX, double CY, double RX, double RY,
                 double Rotation, int PenStyle, TColor BrushColor, int BrushStyle, THitRegion& Region,
                 bool InGroupPath);

// Elliptic arc with its closure (TArcStyle) and arrowheads of length 3.5 and half width 1.2.
// StartPoint and EndPoint receive the ends of the arc itself (z = 0).
void DrawEllipticArc(TDLDrawEngine& Engine, TColor PenColor, int PenWidth, double CX, double CY, double RX,
                     double RY, double StartAngle, double EndAngle, double Rotation, int PenStyle,
                     TColor BrushColor, int BrushStyle, TArcStyle ArcStyle, THitRegion& Region,
                     TDoublePoint& StartPoint, TDoublePoint& EndPoint, bool InGroupPath, TRowStyle RowStyle);

// Circular arc with its closure and arrowheads of the given size.
void DrawArc(TDLDrawEngine& Engine, TColor PenColor, int PenWidth, double CX, double CY, double Radius,
             double StartAngle, double EndAngle, int PenStyle, TColor BrushColor, int BrushStyle,
             TArcStyle ArcStyle, THitRegion& Region, TDoublePoint& StartPoint, TDoublePoint& EndPoint,
             bool InGroupPath, TRowStyle RowStyle, double Length, double HalfWidth);

// Repeats of the pattern along the first Count points of the chain. Nothing
// is drawn when the pattern's period (unit + gap) is not positive.
void StrokePattern(TDLDrawEngine& Engine, const TDoublePointArr& Points, int Count, const TLinePattern& Pattern);

// Number of repeats and the stretched unit for a straight piece of length L
// (n units and n - 1 gaps fill L exactly; one repeat over L when L is shorter
// than a period). Answers false when the period is not positive.
bool StraightPatternFit(double L, double Unit, double Gap, int& Count, double& Stretched);

// The bitmap, unscaled, aligned inside Box: VAlign 0 top, 1 bottom, 2 middle;
// HAlign 0 left, 1 right, 2 centre; offsets in world units. Other alignment
// values draw nothing.
void DrawFillBitmap(TDLDrawEngine& Engine, const TDoubleRect& Box, std::uint8_t VAlign, double HOffset,
                    double VOffset, std::uint8_t HAlign, const QImage& Bitmap);

}  // namespace orv
