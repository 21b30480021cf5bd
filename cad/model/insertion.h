// The insertion interface of the drawing: code (the host, the importers, the
// command line) puts figures into the drawing with one call each. Every call
// builds a permanent figure of its class on the layer given by index (an
// index outside the drawing's layers means layer 0), appends it on top of the
// z-order, selects it when asked, raises OnObjectInserted with reason 0 and
// sets the modified flag. Only AddLine records an undo step. Repainting is
// left to the caller.
//
// Pictures from files and images have their calls in picture_insert.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cad/render/color.h"
#include "cad/figures/figure.h"
#include "foundation/geom/figure_types.h"
#include "foundation/geom/types.h"
#include "foundation/records/stream.h"

namespace orv {

class TArc;
class TCircle;
class TDLDrawing;
class TEllipse;
class TFigure;
class TLine;
class TPolyline;
class TRectangle;
class TText;
class TVertex;
class TWMFObject;

// A figure the caller has built: it takes the layer and the drawing, and so
// do the direct members of a group. Answers it (none for none).
TFigure* AddFigure(TDLDrawing& Drawing, std::int32_t LayerIndex, std::unique_ptr<TFigure> Figure, bool Select);

// Figures the caller has built, many at a time: each takes the layer and
// the drawing as AddFigure gives them, and all go on top of the z-order in
// their order in one step. OnObjectInserted is raised once, after the last,
// and the modified flag set; nothing is selected or recorded for undo.
// Nothing happens for an empty list.
void AddFigures(TDLDrawing& Drawing, std::int32_t LayerIndex, TFigureList Figures);

// A line from (X1, Y1) to (X2, Y2); recorded for undo while the drawing records.
TLine* AddLine(TDLDrawing& Drawing, std::int32_t LayerIndex, std::int32_t PenWidth, double X1, double Y1, double X2,
               double Y2, std::int32_t PenStyle, TColor PenColor, std::int32_t RowStyle, bool Select);

// A vertex at (X, Y).
TVertex* AddVertex(TDLDrawing& Drawing, std::int32_t LayerIndex, bool Select, double X, double Y);

// One line of Text (code-page bytes of Charset) anchored at (X, Y), turned by
// Angle (radians), Height drawing units high and CharWidth wide (0: the
// font's own proportions), in FontName and Color.
TText* AddText(TDLDrawing& Drawing, std::int32_t LayerIndex, const std::string& Text, double X, double Y, double Angle,
               double Height, double CharWidth, const std::string& FontName, std::uint8_t Charset, TColor Color,
               bool Select);

// A polyline through the points; none (and nothing else happens: no figure,
// no event, the modified flag unchanged) with fewer than 2 points.
TPolyline* AddPolyline(TDLDrawing& Drawing, std::int32_t LayerIndex, const TDoublePointArr& Points,
                       std::int32_t PenWidth, std::int32_t PenStyle, TColor PenColor, std::int32_t RowStyle,
                       std::int32_t BrushStyle, TColor BrushColor, bool Closed, bool Select);

// AddPolyline with no arrowheads, closed.
TPolyline* AddPolygon(TDLDrawing& Drawing, std::int32_t LayerIndex, const TDoublePointArr& Points,
                      std::int32_t PenWidth, std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
                      TColor BrushColor, bool Select);

// A rectangle with the corners (X1, Y1), (X2, Y1), (X2, Y2), (X1, Y2) in this order.
TRectangle* AddRectangle(TDLDrawing& Drawing, std::int32_t LayerIndex, std::int32_t PenWidth, double X1, double Y1,
                         double X2, double Y2, std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
                         TColor BrushColor, bool Select);

// An ellipse about (CX, CY) with the radius RX along its own x axis and RY
// along its own y axis, turned by Angle (radians).
TEllipse* AddEllipse(TDLDrawing& Drawing, std::int32_t LayerIndex, std::int32_t PenWidth, double CX, double CY,
                     double RX, double RY, double Angle, std::int32_t PenStyle, TColor PenColor,
                     std::int32_t BrushStyle, TColor BrushColor, bool Select);

TCircle* AddCircle(TDLDrawing& Drawing, std::int32_t LayerIndex, std::int32_t PenWidth, double CX, double CY,
                   double Radius, std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle, TColor BrushColor,
                   bool Select);

// An arc of the circle (CX, CY, Radius) from StartAngle to EndAngle (radians).
TArc* AddArc(TDLDrawing& Drawing, std::int32_t LayerIndex, std::int32_t PenWidth, double CX, double CY, double Radius,
             double StartAngle, double EndAngle, std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
             TColor BrushColor, TArcStyle ArcStyle, bool Select);

// A metafile figure holding a copy of the metafile bytes, its point 1 at
// (X, Y) and its size from the metafile's physical size; the view is
// repainted. None, with Error set, when the bytes are no metafile.
TWMFObject* AddMetafileObject(TDLDrawing& Drawing, std::int32_t LayerIndex, ByteSpan Metafile, double X, double Y,
                              bool Select, std::string* Error = nullptr);

}  // namespace orv
