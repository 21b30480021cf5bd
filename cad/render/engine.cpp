/*
 * Draws lines, curves, polygons, circles, markers and arrowheads on a canvas. Bind supplies the
 * canvas and the conversion functions; between BeginPlainPass and EndPlainPass a fixed placement
 * can take over the world-to-screen conversion. World coordinates go through WorldToScreen, are as
 * a rule tested for NaN and infinity, and are then rounded to pixels for FCanvas, while some
 * methods take device coordinates and skip the conversion. Pen, brush and pen position live on the
 * canvas, so what one call leaves there the next one starts from. Several of the filled shapes can
 * also offer a hit region built from the same pixels that were drawn.
 */
#include "cad/render/engine.h"

#include "foundation/geom/geometry.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace orv {

namespace {

constexpr double kPi = std::numbers::pi;

// Pen style index 0..6 maps to pen style i; anything else is a caller error
// and draws solid.
constexpr TPenStyle kPenStyleTable[7] = {psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame};

// The code is cast straight to the enum, so the order of TBrushStyle decides what each code draws,
// with bsDiagCross as the highest one accepted. An unknown code gives no fill, whereas an unknown
// pen index still gives a visible solid line.
TBrushStyle BrushStyleFromCode(int Code) {
  if (Code < 0 || Code > bsDiagCross) return bsClear;
  return static_cast<TBrushStyle>(Code);
}

// Looks at x and y only; z plays no part in where a point lands on the device.
bool Finite(const TDoublePoint& P) { return std::isfinite(P.x) && std::isfinite(P.y); }

// Whether every value has a place on the device (no NaN, no infinity).
bool AllFinite(std::initializer_list<double> Values) {
  return std::all_of(Values.begin(), Values.end(), [](double V) { return std::isfinite(V); });
}

// The head tests below compare plain numbers, so the numeric values of TRowStyle must not be
// rearranged without changing them too.
int RowStyleValue(TRowStyle R) { return static_cast<int>(R); }

// Styles 1 and 4 put a head at the end, 2 and 5 at the start, 3 and 6 at both;
// 1 to 3 are solid.
bool HasEndHead(int R) { return R == 1 || R == 3 || R == 4 || R == 6; }
bool HasStartHead(int R) { return R == 2 || R == 3 || R == 5 || R == 6; }
// Styles 4 to 6 have the same ends as 1 to 3 but open heads: style 6 gives open heads at both
// ends, style 3 solid ones.
bool SolidHead(int R) { return R >= 1 && R <= 3; }

}  // namespace

// The range test comes before the table access, so an index such as -1 or 7 never reads outside
// the seven entries.
TPenStyle PenStyleFromIndex(int Index) {
  if (Index < 0 || Index > 6) return psSolid;
  return kPenStyleTable[Index];
}

// ---------------------------------------------------------------------------
// Binding and conversion

TDLDrawEngine::TDLDrawEngine()
    : FOwnCanvas(std::make_unique<TCanvas>()), FCanvas(FOwnCanvas.get()), FWorkBitmap(std::make_unique<QImage>()) {}

TDLDrawEngine::~TDLDrawEngine() = default;

// Null selects the engine's own canvas, so FCanvas always points at something and the drawing
// methods need no null test. A passed canvas is not owned and must outlive its use here. It gets
// the current decoder, if one is set, so that text reads the same on whichever canvas is bound.
void TDLDrawEngine::SetCanvas(TCanvas* Canvas) {
  FCanvas = Canvas ? Canvas : FOwnCanvas.get();
  if (FDecoder) FCanvas->SetTextDecoder(FDecoder);
}

void TDLDrawEngine::Bind(TCanvas* Canvas, bool PrintMode, TPointTransform WorldToScreen,
                         TPointTransform ScreenToWorld, TLengthTransform WorldToScreenLength,
                         TLengthTransform ScreenToWorldLength, const QImage* Background,
                         TPlacementSource Placement) {
  SetCanvas(Canvas);
  FWorldToScreen = std::move(WorldToScreen);
  FScreenToWorld = std::move(ScreenToWorld);
  FWorldToScreenLength = std::move(WorldToScreenLength);
  FScreenToWorldLength = std::move(ScreenToWorldLength);
  FPrintMode = PrintMode;
  // The background is kept for printing only; a bind for the screen drops whatever an earlier
  // print bind had left.
  FBackground = PrintMode ? Background : nullptr;
  // A placement taken from the previous source must not outlive it. The pass counter is not
  // touched, so a bind in the middle of a pass goes on with the bound functions until a new
  // outermost pass begins.
  FPlacement.reset();
  FPlacementSource = std::move(Placement);
}

// Passes nest, and only the outermost one asks the source, so the placement stays the same until
// the matching last end. The counter goes up even when there is no source, which keeps begins and
// ends balanced. If the source returns false, FPlacement stays empty and the bound functions go on
// converting.
void TDLDrawEngine::BeginPlainPass() {
  if (FPlainPasses++ > 0 || !FPlacementSource) return;
  TPlainPlacement P;
  if (FPlacementSource(P)) FPlacement = P;
}

// With two nested begins the first end only lowers the count from 2 to 1; the second reaches 0 and
// drops the placement. An end without a begin does nothing, so the count cannot go negative.
void TDLDrawEngine::EndPlainPass() {
  if (FPlainPasses > 0 && --FPlainPasses == 0) FPlacement.reset();
}

// The own canvas is given the decoder as well as the current one, so a later SetCanvas(nullptr)
// falls back to a canvas that already has it.
void TDLDrawEngine::SetTextDecoder(TTextDecoder Decoder) {
  FDecoder = std::move(Decoder);
  FCanvas->SetTextDecoder(FDecoder);
  FOwnCanvas->SetTextDecoder(FDecoder);
}

// With a placement active the bound function is bypassed and Z is left alone. Without a placement
// and without a bound function the coordinates come back unchanged, so world units are then
// pixels.
void TDLDrawEngine::WorldToScreen(double& X, double& Y, double& Z) const {
  if (FPlacement) {
    // The operations in the order the placement states them.
    const TPlainPlacement& P = *FPlacement;
    const TRenderContext& R = FRenderContext;
    // Mirroring turns the scaled distance about the origin, and the render offset is added
    // afterwards, so it is never mirrored. With X 10, zoom 2, render scale 1.5, origin 100 and
    // offset 5, Px is 30; X becomes 135, or 75 when mirrored.
    const double Px = X * P.Zoom * R.RenderScale;
    const double Py = Y * P.Zoom * R.RenderScale;
    const double Sx = P.MirrorX ? P.OriginX - Px : P.OriginX + Px;
    const double Sy = P.MirrorY ? P.OriginY - Py : P.OriginY + Py;
    X = Sx + R.RenderOffsetX;
    Y = Sy + R.RenderOffsetY;
    return;
  }
  if (FWorldToScreen) FWorldToScreen(X, Y, Z);
}

// A length is only scaled: origin, offset and mirroring do not apply, so under a placement a
// mirrored axis does not turn a radius negative.
void TDLDrawEngine::WorldToScreenLength(double& Value) const {
  if (FPlacement) {
    Value = Value * FPlacement->Zoom * FRenderContext.RenderScale;
    return;
  }
  if (FWorldToScreenLength) FWorldToScreenLength(Value);
}

// The placement is used in the forward direction only; this way back goes through the bound
// function even during a plain pass, and changes nothing when none is bound.
void TDLDrawEngine::ScreenToWorld(double& X, double& Y, double& Z) const {
  if (FScreenToWorld) FScreenToWorld(X, Y, Z);
}

void TDLDrawEngine::ScreenToWorldLength(double& Value) const {
  if (FScreenToWorldLength) FScreenToWorldLength(Value);
}

// Rounds without testing the result; where a coordinate may be NaN or infinite, DevicePixel is the
// one that reports it.
TPoint TDLDrawEngine::ToDevice(const TDoublePoint& P) const {
  double X = P.x, Y = P.y, Z = P.z;
  WorldToScreen(X, Y, Z);
  return RoundXY(X, Y);
}

// The test comes after the conversion, so it also catches a finite world point that overflows on
// its way to the screen. On false, Out keeps its old value.
bool TDLDrawEngine::DevicePixel(const TDoublePoint& P, TPoint& Out) const {
  double X = P.x, Y = P.y, Z = P.z;
  WorldToScreen(X, Y, Z);
  if (!AllFinite({X, Y})) return false;
  Out = RoundXY(X, Y);
  return true;
}

double TDLDrawEngine::LengthToDevice(double Value) const {
  WorldToScreenLength(Value);
  return Value;
}

// Out has one entry for each point even on failure, but the entries of points without a place mean
// nothing, so the pixels may be used only when this returns true. An empty array counts as placed.
bool TDLDrawEngine::ConvertArray(const TDoublePointArr& Points, std::vector<TPoint>& Out) const {
  Out.resize(Points.size());
  bool Placed = true;
  for (std::size_t i = 0; i < Points.size(); ++i)
    if (!DevicePixel(Points[i], Out[i])) Placed = false;
  return Placed;
}

// ---------------------------------------------------------------------------
// Pen moves and primitive lines

// A move or line to a point without a place leaves the pen's place unknown:
// the canvas then only moves the pen on the next line.
void TDLDrawEngine::MoveToPoint(const TDoublePoint& P) {
  TPoint D;
  if (DevicePixel(P, D))
    FCanvas->MoveTo(D.x, D.y);
  else
    FCanvas->LosePenPos();
}

// Given A, a point without a place, C and D in turn, only C to D is drawn: the line to the bad
// point loses the pen, and the line to C merely puts it down again.
void TDLDrawEngine::LineToPoint(const TDoublePoint& P) {
  TPoint D;
  if (DevicePixel(P, D))
    FCanvas->LineTo(D.x, D.y);
  else
    FCanvas->LosePenPos();
}

// Takes device coordinates: they are rounded but not converted, so a world point belongs in
// MoveToPoint instead.
void TDLDrawEngine::MoveToXY(double X, double Y) {
  if (!AllFinite({X, Y})) {
    FCanvas->LosePenPos();
    return;
  }
  const TPoint D = RoundXY(X, Y);
  FCanvas->MoveTo(D.x, D.y);
}

// The device-coordinate partner of LineToPoint, with the same handling of a lost pen.
void TDLDrawEngine::LineToXY(double X, double Y) {
  if (!AllFinite({X, Y})) {
    FCanvas->LosePenPos();
    return;
  }
  const TPoint D = RoundXY(X, Y);
  FCanvas->LineTo(D.x, D.y);
}

void TDLDrawEngine::DrawSegment(const TDoublePoint& P1, const TDoublePoint& P2) {
  MoveToPoint(P1);
  LineToPoint(P2);
}

// A piece with a control point without a place is not drawn; the pen still
// goes to its end where the end has a place.
void TDLDrawEngine::BezierTo(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  // All three points are converted before anything is decided, because the end is needed even when
  // a control point fails: the next piece starts from wherever the pen is left.
  TPoint Pts[3];
  const bool C1 = DevicePixel(DoublePoint(X1, Y1), Pts[0]), C2 = DevicePixel(DoublePoint(X2, Y2), Pts[1]);
  const bool End = DevicePixel(DoublePoint(X3, Y3), Pts[2]);
  if (C1 && C2 && End)
    FCanvas->PolyBezierTo(Pts);
  else if (End)
    FCanvas->MoveTo(Pts[2].x, Pts[2].y);
  else
    FCanvas->LosePenPos();
}

// Carries its own start point, so it does not depend on the pen's position as BezierTo does. One
// point without a place drops the whole curve.
void TDLDrawEngine::DrawBezier(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                               const TDoublePoint& P3) {
  TPoint Pts[4];
  if (!DevicePixel(P0, Pts[0]) || !DevicePixel(P1, Pts[1]) || !DevicePixel(P2, Pts[2]) || !DevicePixel(P3, Pts[3]))
    return;
  FCanvas->PolyBezier(Pts);
}

// ---------------------------------------------------------------------------
// Point arrays and regions

// A point without a place breaks the line: the segments on either side of it
// are left out, the runs of placed points between are drawn each on its own.
void TDLDrawEngine::DrawPolyline(const TDoublePointArr& Points) {
  std::vector<TPoint> Pts;
  // The usual case, with every point placed, goes to the canvas in one call, so a dash pattern or
  // a join is not interrupted. Only a failure leads to the second pass below, which converts the
  // points again one by one.
  if (ConvertArray(Points, Pts)) {
    FCanvas->Polyline(Pts);
    return;
  }
  std::vector<TPoint> Run;
  // For A, B, a bad point, C, D, E this draws A-B and C-D-E. Two bad points in a row, or one at
  // either end, hand an empty run to Polyline, and a lone point between bad ones a run of one.
  for (const TDoublePoint& P : Points) {
    TPoint D;
    if (DevicePixel(P, D)) {
      Run.push_back(D);
      continue;
    }
    FCanvas->Polyline(Run);
    Run.clear();
  }
  FCanvas->Polyline(Run);
}

// A polygon with a corner without a place has no inside to fill: nothing is
// drawn and the region slot is left as it was.
void TDLDrawEngine::FillPolygon(const TDoublePointArr& Points, THitRegion& Region) {
  std::vector<TPoint> Pts;
  if (!ConvertArray(Points, Pts)) return;
  FCanvas->Polygon(Pts);
  // The region is made from the rounded pixels just drawn, so a hit agrees with what is on the
  // canvas. pfAlternate is the even-odd rule: where an outline overlaps itself, an area enclosed
  // twice is outside the region.
  if (FRecordsHitRegions) Region.OfferWith([&] { return PolygonRgn(Pts, pfAlternate); });
}

void TDLDrawEngine::DrawPointArray(const TDoublePointArr& Points, bool Filled) {
  if (Filled) {
    // FillPolygon requires a region slot, but this method has none to hand back to its caller, so
    // a local one is passed and dropped.
    THitRegion None = THitRegion::MakeSuppressed();
    FillPolygon(Points, None);
  } else {
    DrawPolyline(Points);
  }
}

// Returns an empty region when a corner has no place. It draws nothing and does not consult
// FRecordsHitRegions.
QRegion TDLDrawEngine::PolygonRegion(const TDoublePointArr& Points) const {
  std::vector<TPoint> Pts;
  if (!ConvertArray(Points, Pts)) return QRegion();
  return PolygonRgn(Pts, pfAlternate);
}

void TDLDrawEngine::OfferPolygonRegion(std::span<const TDoublePoint> Points, THitRegion& Region) const {
  // A filled slot is left alone. This test is also what allows the Free below: anything in the
  // slot by then was put there by this call.
  if (!Region.IsEmptySlot()) return;
  bool Placed = true;
  Region.OfferPolygonOf(Points.size(), [&](std::size_t i) {
    TPoint D;
    // The callback has to return a pixel for every index and cannot break off, so a failure is
    // only noted here and the finished region is discarded afterwards.
    if (!DevicePixel(Points[i], D)) Placed = false;
    return D;
  });
  if (!Placed) Region.Free();  // the slot was empty: it is again
}

void TDLDrawEngine::DrawPatternPolygon(const TDoublePointArr& Points, TColor PenColor, int PenWidth, int PenStyle,
                                       TColor BrushColor, int BrushStyle, THitRegion& Region,
                                       const QImage* PatternBitmap) {
  FCanvas->SetPen(PenColor, PenWidth, PenStyleFromIndex(PenStyle));
  FCanvas->SetBrush(BrushColor, BrushStyleFromCode(BrushStyle));
  // An image without pixels counts as no pattern, and the polygon is then filled with the plain
  // brush set above.
  const bool Pattern = PatternBitmap && !PatternBitmap->isNull();
  if (Pattern) FCanvas->SetPatternBrush(PatternBitmap);
  FillPolygon(Points, Region);
  // The canvas is shared with whatever draws next, so the pattern is taken off again;
  // PatternBitmap is borrowed from the caller and may be gone by then.
  if (Pattern) FCanvas->SetPatternBrush(nullptr);
}

// ---------------------------------------------------------------------------
// Circles, dots and markers

void TDLDrawEngine::DrawCircle(const TDoublePoint& Centre, TColor PenColor, double Radius, int PenWidth,
                               TPenStyle PenStyle, TColor BrushColor, int BrushStyle, THitRegion& Region) {
  double X = Centre.x, Y = Centre.y, Z = Centre.z;
  WorldToScreen(X, Y, Z);
  const double R = LengthToDevice(Radius);
  FCanvas->SetPen(PenColor, PenWidth, PenStyle);
  FCanvas->SetBrush(BrushColor, BrushStyleFromCode(BrushStyle));
  // Tested only after pen and brush are set, so the canvas is left in the same state whether or
  // not the circle can be shown.
  if (!AllFinite({X, Y, R})) return;
  // The box comes from the unrounded centre and radius. Rounding those first and adding afterwards
  // would add up two rounding errors at each edge.
  const TRect Box = DoubleToRect(X - R, Y - R, X + R, Y + R);
  FCanvas->Ellipse(Box.left, Box.top, Box.right, Box.bottom);
  if (FRecordsHitRegions) Region.OfferWith([&] { return EllipticRgn(Box.left, Box.top, Box.right, Box.bottom); });
}

void TDLDrawEngine::DrawCircleXY(TColor PenColor, int PenWidth, double X, double Y, double Radius,
                                 TPenStyle PenStyle, TColor BrushColor, int BrushStyle, THitRegion& Region) {
  DrawCircle(DoublePoint(X, Y), PenColor, Radius, PenWidth, PenStyle, BrushColor, BrushStyle, Region);
}

// Uses the pen and brush as the caller left them and offers no hit region; despite the name, the
// inside is filled if the current brush fills.
void TDLDrawEngine::CircleOutline(const TDoublePoint& Centre, double Radius) {
  double X = Centre.x, Y = Centre.y, Z = Centre.z;
  WorldToScreen(X, Y, Z);
  const double R = LengthToDevice(Radius);
  if (!AllFinite({X, Y, R})) return;
  const TRect Box = DoubleToRect(X - R, Y - R, X + R, Y + R);
  FCanvas->Ellipse(Box.left, Box.top, Box.right, Box.bottom);
}

// Centre and radius are already in pixels, so neither the placement nor the bound functions have
// any effect.
void TDLDrawEngine::DrawScreenCircle(int X, int Y, int Radius, TColor PenColor, int PenWidth, int PenStyle,
                                     TColor BrushColor, int BrushStyle, THitRegion& Region) {
  FCanvas->SetPen(PenColor, PenWidth, PenStyleFromIndex(PenStyle));
  FCanvas->SetBrush(BrushColor, BrushStyleFromCode(BrushStyle));
  // Wide arithmetic: a radius near the integer limits must not overflow.
  auto Clamp = [](std::int64_t V) { return static_cast<int>(std::clamp<std::int64_t>(V, INT32_MIN, INT32_MAX)); };
  // With X and Radius at 2000000000 and 1000000000, the right edge is computed as 3000000000 and
  // clamped to 2147483647 instead of wrapping round to a negative number.
  const int L = Clamp(std::int64_t(X) - Radius), T = Clamp(std::int64_t(Y) - Radius);
  const int R = Clamp(std::int64_t(X) + Radius), B = Clamp(std::int64_t(Y) + Radius);
  FCanvas->Ellipse(L, T, R, B);
  if (FRecordsHitRegions) Region.OfferWith([&] { return EllipticRgn(L, T, R, B); });
}

// The size is fixed in pixels whatever the zoom: a point at pixel (10, 20) gives the box from (9,
// 19) to (11, 21). Pen and brush are the current ones.
void TDLDrawEngine::DrawDot(const TDoublePoint& P) {
  TPoint D;
  if (!DevicePixel(P, D)) return;
  const TRect R = DoubleToRect(D.x - 1.0, D.y - 1.0, D.x + 1.0, D.y + 1.0);
  FCanvas->Ellipse(R.left, R.top, R.right, R.bottom);
}

// Colour and style of the pen are set one by one, so its width and mode stay as the caller had
// them.
void TDLDrawEngine::DrawColorDot(const TDoublePoint& P, TColor Color) {
  FCanvas->Pen.Color = Color;
  FCanvas->Pen.Style = psSolid;
  FCanvas->SetBrush(Color, bsSolid);
  DrawDot(P);
}

// Takes device coordinates, as RectangleXY does; both draw with the current pen and brush.
void TDLDrawEngine::EllipseXY(double X1, double Y1, double X2, double Y2) {
  if (!AllFinite({X1, Y1, X2, Y2})) return;
  const TRect R = DoubleToRect(X1, Y1, X2, Y2);
  FCanvas->Ellipse(R.left, R.top, R.right, R.bottom);
}

void TDLDrawEngine::RectangleXY(double X1, double Y1, double X2, double Y2) {
  if (!AllFinite({X1, Y1, X2, Y2})) return;
  const TRect R = DoubleToRect(X1, Y1, X2, Y2);
  FCanvas->Rectangle(R.left, R.top, R.right, R.bottom);
}

// Only the centre is a world point. Size is used as pixels, so a marker looks the same at every
// zoom, unlike DrawCrossMarker, whose arms are world lengths. The pen, its mode and the brush stay
// on the canvas as set here.
void TDLDrawEngine::DrawMarker(std::uint8_t Kind, TColor Color, double X, double Y, double Z, double Size,
                               bool XorMode) {
  FCanvas->SetPen(Color, 1, psSolid);
  FCanvas->Pen.Mode = XorMode ? pmXor : pmCopy;
  FCanvas->SetBrush(Color, bsSolid);
  WorldToScreen(X, Y, Z);
  if (!AllFinite({X, Y, Size})) return;
  const double S = Size;
  switch (Kind) {
    case 0:
      RectangleXY(X - S, Y - S, X + S, Y + S);
      break;
    case 1:
      EllipseXY(X - S - 1, Y - S - 1, X + S + 1, Y + S + 1);
      break;
    case 2:
    case 8:
      MoveToXY(X, Y - S);
      LineToXY(X, Y + S);
      MoveToXY(X - S, Y);
      LineToXY(X + S, Y);
      // The ring is half as wide as the cross, plus one pixel: with Size 6 the arms reach 6 pixels
      // and the ring 4. The brush is cleared first so that the ellipse does not cover the middle
      // of the cross.
      if (Kind == 8) {
        const double H = S / 2;
        FCanvas->SetBrush(clNone, bsClear);
        EllipseXY(X - H - 1, Y - H - 1, X + H + 1, Y + H + 1);
      }
      break;
    case 3:
      MoveToXY(X - S, Y + S);
      LineToXY(X + S, Y - S);
      MoveToXY(X + S, Y + S);
      LineToXY(X - S, Y - S);
      break;
    case 4:
      // An outline triangle pointing right, moved 3 pixels to the right of the point: with X 100
      // and Size 5 it runs from 98 to 108. The last line returns to the start to close it.
      MoveToXY(X - S + 3, Y + S);
      LineToXY(X - S + 3, Y - S);
      LineToXY(X + S + 3, Y);
      LineToXY(X - S + 3, Y + S);
      break;
    case 5:
      // A ring around a filled disc, 3 pixels apart: Size 5 gives radii 8 and 5. The ring needs
      // the clear brush, and the solid one must be back before the disc.
      FCanvas->SetBrush(clNone, bsClear);
      EllipseXY(X - S - 3, Y - S - 3, X + S + 3, Y + S + 3);
      FCanvas->SetBrush(Color, bsSolid);
      EllipseXY(X - S, Y - S, X + S, Y + S);
      break;
    case 6:
      FCanvas->SetBrush(clNone, bsClear);
      EllipseXY(X - S - 1, Y - S - 1, X + S + 1, Y + S + 1);
      break;
    default:
      break;  // 7, 9 and above draw nothing
  }
}

void TDLDrawEngine::DrawCrossMarker(const TDoublePoint& Centre, TColor Color, int Width, int PenStyle,
                                    double HalfSize, bool Rotated) {
  TDoublePoint A = DoublePoint(Centre.x - HalfSize, Centre.y), B = DoublePoint(Centre.x + HalfSize, Centre.y);
  TDoublePoint C = DoublePoint(Centre.x, Centre.y - HalfSize), D = DoublePoint(Centre.x, Centre.y + HalfSize);
  if (Rotated) {
    const TDoublePoint M = DoublePoint(Centre.x, Centre.y);
    // Each arm end is turned in place, so RotatePoint must have read its input before it writes
    // the result. A half size of 10 leaves each end about 7.07 from the centre along both axes.
    RotatePoint(M, A, A, kPi / 4);
    RotatePoint(M, B, B, kPi / 4);
    RotatePoint(M, C, C, kPi / 4);
    RotatePoint(M, D, D, kPi / 4);
  }
  DrawArrowSegment(A, B, Color, Width, PenStyle, TRowStyle::rsNone, 0.0, 0.0);
  DrawArrowSegment(C, D, Color, Width, PenStyle, TRowStyle::rsNone, 0.0, 0.0);
}

// The centre and both radii are converted first and the turn is made in pixels. As y runs down the
// device, a positive angle turns the ellipse counter-clockwise on the screen, and a mirrored
// placement does not reverse it.
void TDLDrawEngine::DrawRotatedEllipse(const TDoublePoint& Centre, double RadiusX, double RadiusY, double Angle) {
  double CX = Centre.x, CY = Centre.y, CZ = Centre.z;
  WorldToScreen(CX, CY, CZ);
  const double RX = LengthToDevice(RadiusX), RY = LengthToDevice(RadiusY);
  const double CosA = std::cos(Angle), SinA = std::sin(Angle);
  // 500 steps of 0.72 degrees; the 501st point falls on the first again and closes the outline.
  std::vector<TPoint> Pts(501);
  for (int i = 0; i <= 500; ++i) {
    const double T = i / 500.0 * 2.0 * kPi;
    const double CosT = std::cos(T), SinT = std::sin(T);
    const double X = CX - RX * CosT * CosA + RY * SinT * SinA, Y = CY + RX * CosT * SinA + RY * SinT * CosA;
    if (!AllFinite({X, Y})) return;  // a fill: the whole ellipse or nothing
    Pts[i] = RoundXY(X, Y);
  }
  FCanvas->Polygon(Pts);
}

// ---------------------------------------------------------------------------
// Arrowheads

// The head's corners come from four axis-parallel templates about the tip; a
// slanted head turns the template of its quadrant about the tip.
bool TDLDrawEngine::ArrowheadPoints(double BaseX, double BaseY, double TipX, double TipY, double Length,
                                    double HalfWidth, TDoublePoint& Corner1, TDoublePoint& Tip,
                                    TDoublePoint& Corner2) const {
  const double DX = TipX - BaseX, DY = TipY - BaseY;
  // Without a direction there is no head, which is why a segment of zero length, or two equal
  // points at the end of a polyline, gets none.
  if (DX == 0.0 && DY == 0.0) return false;
  // Also catches finite ends so far apart that their difference overflows.
  if (!std::isfinite(DX) || !std::isfinite(DY)) return false;
  const TDoublePoint T = DoublePoint(TipX, TipY);
  const TDoublePoint Right1 = DoublePoint(TipX - Length, TipY - HalfWidth);
  const TDoublePoint Right2 = DoublePoint(TipX - Length, TipY + HalfWidth);
  const TDoublePoint Left1 = DoublePoint(TipX + Length, TipY - HalfWidth);
  const TDoublePoint Left2 = DoublePoint(TipX + Length, TipY + HalfWidth);
  const TDoublePoint Up1 = DoublePoint(TipX - HalfWidth, TipY - Length);
  const TDoublePoint Up2 = DoublePoint(TipX + HalfWidth, TipY - Length);
  const TDoublePoint Down1 = DoublePoint(TipX - HalfWidth, TipY + Length);
  const TDoublePoint Down2 = DoublePoint(TipX + HalfWidth, TipY + Length);
  TDoublePoint C1, C2;
  // An axis-parallel arrow takes its template unturned: from (0, 0) to (10, 0) with Length 5 and
  // HalfWidth 3 the corners are (5, -3) and (5, 3).
  if (DY == 0.0) {
    C1 = DX < 0 ? Left1 : Right1;
    C2 = DX < 0 ? Left2 : Right2;
  } else if (DX == 0.0) {
    C1 = DY > 0 ? Up1 : Down1;
    C2 = DY > 0 ? Up2 : Down2;
  } else {
    // Theta is the slope against the x axis, strictly between 0 and 90 degrees. Each quadrant
    // starts from the template at its clockwise edge, with y up, so the turn always goes the same
    // way and stays below a quarter. For a direction of (-10, 5) Theta is about 26.6 degrees, and
    // the Up template is turned by the remaining 63.4.
    const double Theta = std::atan(std::fabs(DY) / std::fabs(DX));
    TDoublePoint A, B;
    double Turn;
    if (DX > 0 && DY > 0) {
      A = Right1, B = Right2, Turn = Theta;
    } else if (DX < 0 && DY > 0) {
      A = Up1, B = Up2, Turn = kPi / 2 - Theta;
    } else if (DX < 0 && DY < 0) {
      A = Left1, B = Left2, Turn = Theta;
    } else {
      A = Down1, B = Down2, Turn = kPi / 2 - Theta;
    }
    RotatePoint(T, A, C1, Turn);
    RotatePoint(T, B, C2, Turn);
  }
  if (!Finite(C1) || !Finite(C2)) return false;
  // The outputs are written only after the last test, so on false the caller's three points are
  // unchanged.
  Corner1 = DoublePoint(C1.x, C1.y);
  Corner2 = DoublePoint(C2.x, C2.y);
  Tip = T;
  return true;
}

void TDLDrawEngine::DrawArrowhead(bool Solid, double BaseX, double BaseY, double TipX, double TipY, double Length,
                                  double HalfWidth) {
  TDoublePoint C1, T, C2;
  if (!ArrowheadPoints(BaseX, BaseY, TipX, TipY, Length, HalfWidth, C1, T, C2)) return;
  // With the tip in the middle, the same three points serve as a closed triangle when solid and as
  // an open V when not.
  const TDoublePointArr Pts = {C1, T, C2};
  if (Solid) {
    THitRegion None = THitRegion::MakeSuppressed();
    FillPolygon(Pts, None);
  } else {
    DrawPolyline(Pts);
  }
}

// The pixel version of DrawArrowhead. HalfWidth comes before Length here, the reverse of the order
// there; both are integers, so the compiler will not notice a swap.
void TDLDrawEngine::DrawArrowheadPx(int FromX, int FromY, int TipX, int TipY, int HalfWidth, int Length,
                                    bool Solid) {
  if ((TipX == FromX && TipY == FromY) || HalfWidth == 0 || Length == 0) return;
  // The differences are taken in 64 bits, since two ints of opposite sign can lie further apart
  // than an int can hold.
  const std::int64_t DX = std::int64_t(TipX) - FromX, DY = std::int64_t(TipY) - FromY;
  const TPoint T{TipX, TipY};
  auto P = [](std::int64_t X, std::int64_t Y) {
    return TPoint{static_cast<int>(std::clamp<std::int64_t>(X, INT32_MIN, INT32_MAX)),
                  static_cast<int>(std::clamp<std::int64_t>(Y, INT32_MIN, INT32_MAX))};
  };
  // Device y points down: "up" has dy < 0.
  const TPoint Right1 = P(std::int64_t(TipX) - Length, std::int64_t(TipY) - HalfWidth);
  const TPoint Right2 = P(std::int64_t(TipX) - Length, std::int64_t(TipY) + HalfWidth);
  const TPoint Left1 = P(std::int64_t(TipX) + Length, std::int64_t(TipY) - HalfWidth);
  const TPoint Left2 = P(std::int64_t(TipX) + Length, std::int64_t(TipY) + HalfWidth);
  // A head pointing down the device has its corners at smaller y, so these are the numbers that
  // ArrowheadPoints calls Up.
  const TPoint Down1 = P(std::int64_t(TipX) - HalfWidth, std::int64_t(TipY) - Length);
  const TPoint Down2 = P(std::int64_t(TipX) + HalfWidth, std::int64_t(TipY) - Length);
  const TPoint Up1 = P(std::int64_t(TipX) - HalfWidth, std::int64_t(TipY) + Length);
  const TPoint Up2 = P(std::int64_t(TipX) + HalfWidth, std::int64_t(TipY) + Length);
  TPoint C1, C2;
  if (DY == 0) {
    C1 = DX < 0 ? Left1 : Right1;
    C2 = DX < 0 ? Left2 : Right2;
  } else if (DX == 0) {
    C1 = DY > 0 ? Down1 : Up1;
    C2 = DY > 0 ? Down2 : Up2;
  } else {
    const double Deg = std::atan(std::fabs(double(DY)) / std::fabs(double(DX))) * 180.0 / kPi;
    // RotateIntPoint takes tenths of a degree here, so a quarter turn is 900. For a direction of
    // (-10, 20) the slope is about 63.4 degrees, M is 634 and the turn is -266. The turns are the
    // negatives of those in ArrowheadPoints.
    const int M = SafeRound(Deg * 10.0);
    TPoint A, B;
    int Turn;
    if (DX > 0 && DY > 0) {
      A = Right1, B = Right2, Turn = -M;
    } else if (DX < 0 && DY > 0) {
      A = Down1, B = Down2, Turn = -(900 - M);
    } else if (DX < 0 && DY < 0) {
      A = Left1, B = Left2, Turn = -M;
    } else {
      A = Up1, B = Up2, Turn = -(900 - M);
    }
    RotateIntPoint(Turn, T, A, C1);
    RotateIntPoint(Turn, T, B, C2);
  }
  const TPoint Pts[3] = {C1, T, C2};
  if (Solid)
    FCanvas->Polygon(Pts);
  else
    FCanvas->Polyline(Pts);
}

// Calls Head once for each end that has a head, in the order EndFirst asks for, and not at all for
// a style outside 1 to 6. The callers only translate an end into base and tip.
void TDLDrawEngine::HeadsByRowStyle(TRowStyle RowStyle, bool EndFirst,
                                    const std::function<void(bool AtEnd, bool Solid)>& Head) {
  const int R = RowStyleValue(RowStyle);
  const bool Solid = SolidHead(R);
  if (EndFirst) {
    if (HasEndHead(R)) Head(true, Solid);
    if (HasStartHead(R)) Head(false, Solid);
  } else {
    if (HasStartHead(R)) Head(false, Solid);
    if (HasEndHead(R)) Head(true, Solid);
  }
}

void TDLDrawEngine::DrawArrowSegment(const TDoublePoint& P1, const TDoublePoint& P2, TColor Color, int Width,
                                     int PenStyle, TRowStyle RowStyle, double Length, double HalfWidth) {
  DrawArrowLine(Color, Width, P1.x, P1.y, P2.x, P2.y, PenStyle, RowStyle, Length, HalfWidth);
}

// Ends and head sizes are in world units. The heads are drawn first with a solid pen, so that a
// dashed line style does not break up their outline.
void TDLDrawEngine::DrawArrowLine(TColor Color, int Width, double X1, double Y1, double X2, double Y2, int PenStyle,
                                  TRowStyle RowStyle, double Length, double HalfWidth) {
  FCanvas->SetPen(Color, Width, psSolid);
  FCanvas->SetBrush(Color, bsSolid);
  HeadsByRowStyle(RowStyle, false, [&](bool AtEnd, bool Solid) {
    if (AtEnd)
      DrawArrowhead(Solid, X1, Y1, X2, Y2, Length, HalfWidth);
    else
      DrawArrowhead(Solid, X2, Y2, X1, Y1, Length, HalfWidth);
  });
  FCanvas->SetBrush(clNone, bsClear);
  // Only now does the pen get the requested style. The line comes last and runs the full length up
  // to both tips, which leaves the pen at the second end, ready for a line that continues from
  // there.
  FCanvas->Pen.Style = PenStyleFromIndex(PenStyle);
  MoveToPoint(DoublePoint(X1, Y1));
  LineToPoint(DoublePoint(X2, Y2));
}

void TDLDrawEngine::DrawArrowLineXY(TColor Color, int Width, double X1, double Y1, double X2, double Y2,
                                    int PenStyle, TRowStyle RowStyle) {
  if (!AllFinite({X1, Y1, X2, Y2})) {
    // No heads and no line; the canvas as the line would leave it, the pen
    // as a move and a line to these ends do.
    FCanvas->SetPen(Color, Width, PenStyleFromIndex(PenStyle));
    FCanvas->SetBrush(clNone, bsClear);
    MoveToXY(X1, Y1);
    LineToXY(X2, Y2);
    return;
  }
  // Rounding once, before the heads are built, makes heads and line share exactly the same end
  // pixels.
  const TPoint A = RoundXY(X1, Y1), B = RoundXY(X2, Y2);
  DrawArrowLinePx(A.x, A.y, B.x, B.y, Color, Width, PenStyle, RowStyle);
}

void TDLDrawEngine::DrawArrowLinePx(int X1, int Y1, int X2, int Y2, TColor Color, int Width, int PenStyle,
                                    TRowStyle RowStyle) {
  FCanvas->SetPen(Color, Width, psSolid);
  FCanvas->SetBrush(Color, bsSolid);
  // The ends are pixels but the head is measured in world units, so it grows with the zoom. At 2
  // pixels per unit it is 7 long and 2 to each side; at 0.25 the half width rounds to 0, and
  // DrawArrowheadPx then leaves the head out.
  const int Length = SafeRound(LengthToDevice(3.5));
  const int HalfWidth = SafeRound(LengthToDevice(1.2));
  HeadsByRowStyle(RowStyle, false, [&](bool AtEnd, bool Solid) {
    if (AtEnd)
      DrawArrowheadPx(X1, Y1, X2, Y2, HalfWidth, Length, Solid);
    else
      DrawArrowheadPx(X2, Y2, X1, Y1, HalfWidth, Length, Solid);
  });
  FCanvas->SetBrush(clNone, bsClear);
  FCanvas->Pen.Style = PenStyleFromIndex(PenStyle);
  FCanvas->MoveTo(X1, Y1);
  FCanvas->LineTo(X2, Y2);
}

void TDLDrawEngine::DrawArrowPolyline(const TDoublePointArr& Points, TColor Color, int Width, int PenStyle,
                                      TRowStyle RowStyle) {
  FCanvas->SetPen(Color, Width, psSolid);
  FCanvas->SetBrush(Color, bsSolid);
  const std::size_t N = Points.size();
  // A head needs a neighbouring point for its direction, so with fewer than two points the heads
  // are skipped; the pen and brush are still left as for any other polyline.
  if (N >= 2) {
    // Each head follows the outermost segment at its end, pointing outwards, and has a fixed size
    // in world units. The end head is drawn before the start head, the reverse of the single-line
    // methods.
    HeadsByRowStyle(RowStyle, true, [&](bool AtEnd, bool Solid) {
      if (AtEnd)
        DrawArrowhead(Solid, Points[N - 2].x, Points[N - 2].y, Points[N - 1].x, Points[N - 1].y, 5.0, 3.0);
      else
        DrawArrowhead(Solid, Points[1].x, Points[1].y, Points[0].x, Points[0].y, 5.0, 3.0);
    });
  }
  FCanvas->SetBrush(clNone, bsClear);
  FCanvas->SetPen(Color, Width, PenStyleFromIndex(PenStyle));
  DrawPolyline(Points);
}

}  // namespace orv
