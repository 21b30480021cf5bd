// Commands that change properties of the selected figures in place (text
// values, arc style and direction, polyline closing and segment kinds,
// picture flips and transparency), join or release the ends of selected
// lines, and make offset copies of the selection.
//
// A class-specific command builds its modify action figure by figure and
// drops it when no figure took the change; a command that changed something
// sets the modified flag and repaints.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/geom/figure_types.h"
#include "foundation/geom/types.h"

namespace orv {

class TDLDrawing;
class TFigure;

// Text codes of SetTextValue: 7 font name (Text), 8 height (X), 9 character
// set (X), 10 colour (X), 11 style (Value), 12..15 bold, italic, underline,
// strike-out (Flag). When no selected figure takes the value the drawing's
// Font does (a height changes nothing there). Answers whether a figure took it.
bool ApplyTextValue(TDLDrawing& Drawing, std::int32_t Code, const std::string& Text, bool Flag,
                    std::int32_t Value, double X);

// The selected arcs exchange their angles.
void InvertArcs(TDLDrawing& Drawing);
// The selected arcs and elliptic arcs take Style, one undo step; false when
// none is selected (the drawing's SetDefaultArcStyle then sets the default).
bool ApplyArcStyleToSelection(TDLDrawing& Drawing, TArcStyle Style);
// The selected polylines close or open, one undo step; false when none is
// selected (the drawing's SetDefaultPLineClosed then sets the default).
bool ApplyClosedToSelectedPolylines(TDLDrawing& Drawing, bool Closed);
// Every segment of the selected polylines curved (Curve) or straight.
void SetSelectedPolylineSegments(TDLDrawing& Drawing, bool Curve);
void FlipSelectedPictures(TDLDrawing& Drawing, bool Horizontal);
void SetPicturesTransparent(TDLDrawing& Drawing, bool Value);
// Each end of every selected line joins the lowest other figure it touches.
void JoinSelectedEnds(TDLDrawing& Drawing);
void ClearSelectedJoins(TDLDrawing& Drawing);
// Selected copies of the selected figures, Distance away (negated when y
// grows upwards); the originals are deselected. One insert action.
void OffsetSelection(TDLDrawing& Drawing, double Distance);

// Joins the connected selected lines, polylines and arcs (elliptic arcs
// through their exploded form) into one polyline, closed when the chain ends
// where it began; every selected figure is deleted in the same undo step.
// Answers the polyline, none (nothing changes) when no chain of two forms.
TFigure* JoinIntoPolyline(TDLDrawing& Drawing);

// Snaps (X, Y) to the first figure of a visible layer whose bounds, widened by
// 10 units, hold the point and which has a point within 12 pixels at Scale
// pixels per unit; OnSnapToFigure may snap to a figure that did not.
bool SnapToFigure(TDLDrawing& Drawing, double& X, double& Y, double Scale);
// The selected polylines lose their nearly straight knots; one modify action.
void SimplifySelectedPolylines(TDLDrawing& Drawing);
// Raises OnCalibrateLayer for the active layer with the plan distance P1-P2.
void CalibrateLayer(TDLDrawing& Drawing, const TDoublePoint& P1, const TDoublePoint& P2, std::uint8_t Unit);
// Asks for a new name of the first selected figure ("Edit Name").
void RenameSelectedFigure(TDLDrawing& Drawing);

}  // namespace orv
