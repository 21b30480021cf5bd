/*
 * Draws a framed box with two axes and the plot of a function given as text. Points 1 to 4 are the
 * box's corners and point 5 is the origin where the axes cross. FOriginCentered ties the two
 * together: while it is set, dragging a corner puts the origin back in the middle; dragging the
 * origin grip clears it, and the menu's centring command sets it again. The expression and scale
 * shape the curve only, and are stored in the record with the colours and pens.
 */
#include "cad/figures/math_graph.h"

#include <QAction>
#include "cad/figures/figure_menu.h"

#include "cad/render/engine.h"
#include "cad/figures/layer.h"
#include "foundation/codepage/codepage.h"
#include "foundation/geom/geometry.h"

namespace orv {

ORV_FIGURE_CLASS_OBJECT(TMathGraph, TEmbeddedBoxClass<TMathGraph>)

void TMathGraph::Install() { FigureClassList().Register(Class()); }

std::unique_ptr<TMathGraph> TMathGraph::CreateBox(std::int32_t PenWidth, double X1, double Y1, double X2, double Y2,
                                                  std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
                                                  TColor BrushColor, TLayer* Layer, std::uint8_t Permanent,
                                                  IDrawingServices* Drawing) {
  auto G = TRectangle::Create<TMathGraph>(PenWidth, X1, Y1, X2, Y2, PenStyle, PenColor, BrushStyle, BrushColor,
                                          Layer, Permanent, Drawing);
  // The origin is placed once the corners exist, halfway between the opposite corners 1 and 3:
  // (0,0) and (10,6) give (5,3).
  G->SetBothPoints(5, MidPoint(G->ReadPoint(1), G->ReadPoint(3)));
  return G;
}

void TMathGraph::InitDefaults() {
  TRectangle::InitDefaults();
  // Set after the rectangle's defaults so that the count includes the origin.
  FPointCount = 5;
  FExpression = "Sin(x)";
  FScale = 8.0;
  // Frame, axes and labels take the pen's values of this moment; a later change of the pen affects
  // the curve but not them.
  FFrameColor = FAxisColor = FLabelColor = FPenColor;
  FFramePenStyle = FAxisPenStyle = FPenStyle;
  FFramePenWidth = FAxisPenWidth = FPenWidth;
  FOriginCentered = 1;
  FAxisMarks = 3;
  FRadians = 0;
  FTickStep = 1;
}

void TMathGraph::CenterOrigin() {
  SetBothPoints(5, MidPoint(ReadPoint(1), ReadPoint(3)));
  FOriginCentered = 1;
  FreeRegion();
  FBoundsStale = 1;
}

bool TMathGraph::EditFigure() {
  // The expression is held in code page bytes and converted to Unicode for the prompt and back.
  // Cancelling returns false and leaves it unchanged; the entered text is stored without being
  // checked as a function.
  QString Text = DecodeCodePage(FExpression);
  if (!Prompts().Input(TInputKind::Line, QStringLiteral("Math Graph Source"),
                     QStringLiteral("Enter the function to be drawn. Use x as variable"), Text))
    return false;
  FExpression = EncodeCodePage(Text);
  return true;
}

// ---------------------------------------------------------------------------
// Drawing

void TMathGraph::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  Engine.Canvas().Pen.Mode = FPermanent ? pmCopy : pmXor;
  TColor Frame = FFrameColor, Brush = FBrushColor, Axis = FAxisColor, Curve = FPenColor;
  if (FLayer) {
    if (Frame == kByLayerColor) Frame = FLayer->FPenColor;
    if (Brush == kByLayerColor) Brush = FLayer->FBrushColor;
  }
  // Comes after the layer's colours are filled in, so that greying overrides them as well.
  if (Greyed) Frame = Brush = Axis = Curve = clSilver;
  const TDoublePoint P1 = ReadPoint(1), P2 = ReadPoint(2), P3 = ReadPoint(3), P4 = ReadPoint(4), O = ReadPoint(5);
  Engine.DrawPatternPolygon(TDoublePointArr{P1, P2, P3, P4}, Frame, FFramePenWidth, FFramePenStyle, Brush,
                            FBrushStyle, FRegion, nullptr);

  TCanvas& C = Engine.Canvas();
  // The mode is saved and put back around SetPen, so the axes are drawn in the same copy or xor
  // mode as the frame.
  const TPenMode Mode = C.Pen.Mode;
  // A negative style index is drawn as style 0.
  C.SetPen(Axis, FAxisPenWidth, PenStyleFromIndex(FAxisPenStyle < 0 ? 0 : FAxisPenStyle));
  C.Pen.Mode = Mode;
  // The axes run through the origin from edge to edge, using only corner coordinates, which takes
  // the box's sides as parallel to the axes. For a box from (0,0) to (10,6) with origin (5,3),
  // they run from (0,3) to (10,3) and from (5,0) to (5,6).
  Engine.DrawSegment(DoublePoint(P1.x, O.y), DoublePoint(P2.x, O.y));
  Engine.DrawSegment(DoublePoint(O.x, P1.y), DoublePoint(O.x, P3.y));

  // The curve is left out while the figure is temporary, so dragging shows only the frame and
  // axes. FAxisMarks works as two bits: 1 turns on the first marks flag, 2 the second, and 3 both.
  if (FPermanent && !FExpression.empty())
    Engine.DrawFunctionPlot(DoubleRect(P1.x, P1.y, P3.x, P3.y), Curve, O.x, O.y, FPenWidth, FPenStyle, FLabelColor,
                            FScale, FExpression, FAxisMarks == 1 || FAxisMarks == 3,
                            FAxisMarks == 2 || FAxisMarks == 3, FRadians != 0, FTickStep);
}

bool TMathGraph::HitTest(double X, double Y) { return TRectangle::HitTest(X, Y) || PointInRegion(X, Y); }

// ---------------------------------------------------------------------------
// Grips

void TMathGraph::BuildGrips(TGripList& List) {
  TRectangle::BuildGrips(List);
  const TDoublePoint O = ReadPoint(5);
  // AddGripTo can give null, so the smaller size is set only when a grip was made.
  if (TModPoint* G = AddGripTo(List, gkBoxPoint, 1, clRed, O.x, O.y, kOriginGrip)) G->FSize = 2.0;
}

std::unique_ptr<TFigure> TMathGraph::MakeEditCopy() {
  // The copy is temporary and has no layer, so it draws in xor mode and without the curve. Its
  // zero corners are placeholders that the loop replaces with the current five points.
  auto C = CreateBox(1, 0, 0, 0, 0, 1, clLime, 1, clWhite, nullptr, 0, nullptr);
  for (std::int32_t i = 1; i <= 5; ++i) C->SetBothPoints(i, ReadPoint(i));
  C->FCenter = FCenter;
  C->FOriginCentered = FOriginCentered;
  return C;
}

TGripMove TMathGraph::MoveGrip(TFigure& Target, const TGripDrag& Drag) {
  // The rectangle's move goes first because the centring below needs the corners in their new
  // place.
  const TGripMove Move = TRectangle::MoveGrip(Target, Drag);
  if (Move != TGripMove::Moved) return Move;
  if (Drag.Grip->FIndex == kOriginGrip) {
    Target.WritePoint(5, DoublePoint(Drag.X, Drag.Y));
    // Cleared before the centring test, which would otherwise pull the dragged origin straight
    // back to the middle. The flag belongs to this figure, while the points are written to Target.
    FOriginCentered = 0;
  }
  if (FOriginCentered) Target.WritePoint(5, MidPoint(Target.ReadPoint(1), Target.ReadPoint(3)));
  return Move;
}

// ---------------------------------------------------------------------------
// Pop-up menu

void TMathGraph::AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) {
  // MenuCommand subtracts this base to find the chosen entry, so it must be recorded before a
  // command arrives.
  FMenuBase = BaseTag;
  static const char* const kCaptions[] = {"Set Origin To Center", "Zoom In", "Zoom Out"};
  if (Menu)
    for (int I = 0; I < 3; ++I) Menu->addAction(QString::fromLatin1(kCaptions[I]))->setData(BaseTag + I);
  // The three tags are used up even without a menu, so numbering stays the same either way: a base
  // of 100 gives tags 100 to 102 and leaves 103 for the next user.
  BaseTag += 3;
}

void TMathGraph::MenuCommand(std::int32_t Tag) {
  switch (Tag - FMenuBase) {
    case 0: CenterOrigin(); break;
    case 1: FScale += 30.0; break;
    case 2:
      FScale -= 30.0;
      // The scale does not drop below 10 here: zooming in from the default 8 gives 38, and zooming
      // out again gives 8, which is raised to 10.
      if (FScale < 10.0) FScale = 10.0;
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Record

void TMathGraph::WriteRecord(TMemoryStream& Stream) {
  TRectangle::WriteRecord(Stream);
  // The styles are stored as single bytes, so only values from 0 to 255 come back unchanged.
  WriteTaggedByte(90, Stream, static_cast<std::uint8_t>(FBrushStyle & 0xFF));
  WriteTaggedByte(91, Stream, static_cast<std::uint8_t>(FAxisPenStyle & 0xFF));
  WriteTaggedByte(92, Stream, static_cast<std::uint8_t>(FFramePenStyle & 0xFF));
  WriteTaggedByte(93, Stream, FAxisMarks);
  WriteTaggedInt32(20, Stream, FBrushColor);
  WriteTaggedInt32(21, Stream, FAxisColor);
  WriteTaggedInt32(22, Stream, FFrameColor);
  WriteTaggedInt32(23, Stream, FAxisPenWidth);
  WriteTaggedInt32(24, Stream, FFramePenWidth);
  WriteTaggedDouble(220, Stream, FScale);
  WriteTaggedInt32(26, Stream, FLabelColor);
  WriteTaggedInt32(27, Stream, FTickStep);
  WriteTaggedString(180, Stream, FExpression);
}

// The rectangle's tags are not taken (its side flags stay the defaults); the
// graph's own 91 to 93 come after the rectangle's in the record and stand.
void TMathGraph::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  switch (Tag) {
    case 90: FBrushStyle = Item.AsByte(); break;
    case 91: FAxisPenStyle = Item.AsByte(); break;
    case 92: FFramePenStyle = Item.AsByte(); break;
    case 93: FAxisMarks = Item.AsByte(); break;
    case 20: FBrushColor = Item.AsInt32(); break;
    case 21: FAxisColor = Item.AsInt32(); break;
    case 22: FFrameColor = Item.AsInt32(); break;
    case 23: FAxisPenWidth = Item.AsInt32(); break;
    case 24: FFramePenWidth = Item.AsInt32(); break;
    // An integer form of the scale in tenths, 80 meaning 8.0. It is only read; WriteRecord stores
    // the scale as a double under 220.
    case 25: FScale = Item.AsInt32() / 10.0; break;
    case 220: FScale = Item.AsDouble(); break;
    case 26: FLabelColor = Item.AsInt32(); break;
    case 27: FTickStep = Item.AsInt32(); break;
    case 180: FExpression = Item.Text; break;
    default: break;
  }
}

}  // namespace orv
