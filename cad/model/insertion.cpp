/*
 * Builds figures and puts them into a drawing. The calls for one class of figure find the layer
 * through LayerFor, create the figure with it and pass it to the shared Insert, which appends it
 * and does what follows. AddFigure takes a finished figure, so PlaceOn gives it the layer and the
 * drawing first; AddFigures does this for a whole list and has its own shorter path with one
 * append and one event. Ownership goes to the drawing with the append, and the pointers given back
 * do not own.
 */
#include "cad/model/insertion.h"

#include "cad/model/drawing.h"
#include "cad/figures/arc.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/figure.h"
#include "cad/figures/group.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "cad/figures/text.h"
#include "cad/figures/vertex.h"
#include "cad/figures/wmf_object.h"

namespace orv {

namespace {

// With 3 layers, index 2 stays, while 3 and -1 become 0.
TLayer* LayerFor(TDLDrawing& D, std::int32_t LayerIndex) {
  if (LayerIndex < 0 || LayerIndex >= D.LayerCount()) LayerIndex = 0;
  return D.GetLayer(LayerIndex);
}

// Steps 3 to 7 of every insertion: append, select, tell the host, record (lines), modified.
template <class F>
F* Insert(TDLDrawing& D, std::unique_ptr<F> Figure, bool Select, bool RecordInsert) {
  // The cast holds because AppendFigure is expected to answer the figure it was given. The
  // unique_ptr is empty from here on, so the rest works with f.
  F* f = static_cast<F*>(D.AppendFigure(std::move(Figure)));
  // A refused figure ends the insertion here: no selection, no event, no undo step and no modified
  // flag.
  if (!f) return nullptr;
  if (Select) {
    f->SelectFigure();
    D.SetHasSelection();
  }
  // The host hears of the figure when it is appended and selected, but before this call records
  // undo or sets the modified flag.
  if (D.OnObjectInserted) D.OnObjectInserted(&D, TInsertReason::irInserted);
  if (RecordInsert) D.RecordInsertUndo(f, 0);
  D.SetModified(true);
  return f;
}

// The figure and a group's direct members take the layer and the drawing.
void PlaceOn(TDLDrawing& D, TLayer* Layer, TFigure& Figure) {
  Figure.FLayer = Layer;
  Figure.FDrawing = &D;
  // The walk goes one level deep: a group inside the group gets the layer and the drawing, its own
  // members are not visited.
  if (auto* Group = dynamic_cast<TFigureGrp*>(&Figure)) {
    for (const auto& m : Group->FMembers) {
      m->FLayer = Layer;
      m->FDrawing = &D;
    }
  }
}

}  // namespace

TFigure* AddFigure(TDLDrawing& Drawing, std::int32_t LayerIndex, std::unique_ptr<TFigure> Figure, bool Select) {
  if (!Figure) return nullptr;
  // This must come before the move below, which leaves Figure empty.
  PlaceOn(Drawing, LayerFor(Drawing, LayerIndex), *Figure);
  return Insert(Drawing, std::move(Figure), Select, false);
}

void AddFigures(TDLDrawing& Drawing, std::int32_t LayerIndex, TFigureList Figures) {
  // PlaceOn dereferences each figure, so nulls go first. A list of nulls alone then counts as
  // empty and raises no event.
  std::erase(Figures, nullptr);
  if (Figures.empty()) return;
  TLayer* layer = LayerFor(Drawing, LayerIndex);
  for (const auto& f : Figures) PlaceOn(Drawing, layer, *f);
  // The figures leave the list here, so the layer and the drawing have to be set before.
  Drawing.AppendFigures(std::move(Figures));
  if (Drawing.OnObjectInserted) Drawing.OnObjectInserted(&Drawing, TInsertReason::irInserted);
  Drawing.SetModified(true);
}

TLine* AddLine(TDLDrawing& Drawing, std::int32_t LayerIndex, std::int32_t PenWidth, double X1, double Y1, double X2,
               double Y2, std::int32_t PenStyle, TColor PenColor, std::int32_t RowStyle, bool Select) {
  auto f = TLine::Create(PenWidth, X1, Y1, X2, Y2, PenStyle, PenColor, RowStyle, LayerFor(Drawing, LayerIndex), 1,
                         &Drawing);
  // The last argument asks Insert for the undo step; the other calls here pass false.
  return Insert(Drawing, std::move(f), Select, true);
}

// Select stands before the coordinates, unlike in the other calls. A wrong order still compiles:
// 5.0, 7.0, true would select the vertex and put it at (7, 1).
TVertex* AddVertex(TDLDrawing& Drawing, std::int32_t LayerIndex, bool Select, double X, double Y) {
  auto f = TVertex::Create(LayerFor(Drawing, LayerIndex), X, Y, 1, &Drawing);
  return Insert(Drawing, std::move(f), Select, false);
}

TText* AddText(TDLDrawing& Drawing, std::int32_t LayerIndex, const std::string& Text, double X, double Y, double Angle,
               double Height, double CharWidth, const std::string& FontName, std::uint8_t Charset, TColor Color,
               bool Select) {
  // Create takes no angle, so it is set on the figure afterwards, and before Insert, so that the
  // event's handler already finds it.
  auto f = TText::Create(Text, X, Y, Height, CharWidth, FontName, Charset, Color, LayerFor(Drawing, LayerIndex), 1,
                         &Drawing);
  // The box is turned with the text at its next drawing.
  f->FAngle2 = Angle;
  return Insert(Drawing, std::move(f), Select, false);
}

TPolyline* AddPolyline(TDLDrawing& Drawing, std::int32_t LayerIndex, const TDoublePointArr& Points,
                       std::int32_t PenWidth, std::int32_t PenStyle, TColor PenColor, std::int32_t RowStyle,
                       std::int32_t BrushStyle, TColor BrushColor, bool Closed, bool Select) {
  // Covers AddPolygon too, which comes through here; two points are enough even for a closed
  // figure.
  if (Points.size() < 2) return nullptr;
  auto f = TPolyline::Create(Points, PenWidth, PenStyle, PenColor, BrushStyle, BrushColor, RowStyle, Closed,
                             LayerFor(Drawing, LayerIndex), 1, &Drawing);
  return Insert(Drawing, std::move(f), Select, false);
}

TPolyline* AddPolygon(TDLDrawing& Drawing, std::int32_t LayerIndex, const TDoublePointArr& Points,
                      std::int32_t PenWidth, std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
                      TColor BrushColor, bool Select) {
  // The 0 is the row style, no arrowheads, and the true closes the outline.
  return AddPolyline(Drawing, LayerIndex, Points, PenWidth, PenStyle, PenColor, 0, BrushStyle, BrushColor, true,
                     Select);
}

TRectangle* AddRectangle(TDLDrawing& Drawing, std::int32_t LayerIndex, std::int32_t PenWidth, double X1, double Y1,
                         double X2, double Y2, std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
                         TColor BrushColor, bool Select) {
  // The corners are passed on unsorted, because their order decides the order of the rectangle's
  // points.
  auto f = TRectangle::Create(PenWidth, X1, Y1, X2, Y2, PenStyle, PenColor, BrushStyle, BrushColor,
                              LayerFor(Drawing, LayerIndex), 1, &Drawing);
  return Insert(Drawing, std::move(f), Select, false);
}

TEllipse* AddEllipse(TDLDrawing& Drawing, std::int32_t LayerIndex, std::int32_t PenWidth, double CX, double CY,
                     double RX, double RY, double Angle, std::int32_t PenStyle, TColor PenColor,
                     std::int32_t BrushStyle, TColor BrushColor, bool Select) {
  auto f = TEllipse::Create(PenWidth, CX, CY, RX, RY, Angle, PenStyle, PenColor, BrushStyle, BrushColor,
                            LayerFor(Drawing, LayerIndex), 1, &Drawing);
  return Insert(Drawing, std::move(f), Select, false);
}

TCircle* AddCircle(TDLDrawing& Drawing, std::int32_t LayerIndex, std::int32_t PenWidth, double CX, double CY,
                   double Radius, std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle, TColor BrushColor,
                   bool Select) {
  auto f = TCircle::Create(PenWidth, CX, CY, Radius, PenStyle, PenColor, BrushStyle, BrushColor,
                           LayerFor(Drawing, LayerIndex), 1, &Drawing);
  return Insert(Drawing, std::move(f), Select, false);
}

TArc* AddArc(TDLDrawing& Drawing, std::int32_t LayerIndex, std::int32_t PenWidth, double CX, double CY, double Radius,
             double StartAngle, double EndAngle, std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
             TColor BrushColor, TArcStyle ArcStyle, bool Select) {
  // Both angles go on as given: they are neither swapped nor brought into one turn here.
  auto f = TArc::Create(PenWidth, CX, CY, Radius, StartAngle, EndAngle, PenStyle, PenColor, BrushStyle, BrushColor,
                        ArcStyle, LayerFor(Drawing, LayerIndex), 1, &Drawing);
  return Insert(Drawing, std::move(f), Select, false);
}

TWMFObject* AddMetafileObject(TDLDrawing& Drawing, std::int32_t LayerIndex, ByteSpan Metafile, double X, double Y,
                              bool Select, std::string* Error) {
  auto f = TWMFObject::CreateFromMetafile(Metafile, X, Y, LayerFor(Drawing, LayerIndex), 1, &Drawing, Error);
  // Bytes that make no figure leave before Insert, so the drawing is not marked modified and
  // nothing is repainted.
  if (!f) return nullptr;
  TWMFObject* Added = Insert(Drawing, std::move(f), Select, false);
  // Comes last, so that the view shows the figure appended and, when asked, selected.
  Drawing.Repaint();
  return Added;
}

}  // namespace orv
