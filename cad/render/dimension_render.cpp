// The dimension renderers of the engine. Each converts its points to whole
// device pixels and lays the dimension out there: the outside arrow (8 world
// units), the arrowhead (3.5) and the tick or dot (1) are world lengths
// converted with the length callback, and the label is drawn in a font of the
// figure's height narrowed to 90 % of its natural character width, so that
// labels stay compact beside their lines. The hit region collects a band or a
// box around everything drawn and is offered to the figure's slot at the end;
// a slot that is not empty (a region already built, or one suppressed by a
// rubber band or edit copy) is left alone.
#include "cad/render/engine.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

#include "cad/render/shapes.h"
#include "foundation/geom/geometry.h"

namespace orv {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kOutsideArrow = 8.0;  // I: length of an outside arrow
constexpr double kHeadLength = 3.5;    // T: arrowhead length
constexpr double kHeadHalfWidth = 1.2;
constexpr double kTick = 1.0;          // E: half size of a slash, radius of a dot
constexpr double kArcGuideGap = 1.5;   // gap between an arc dimension and its guides
constexpr double kArcLabelGap = 3.0;   // from the arc to the label's centre

TRowStyle HeadsIf(bool On, TRowStyle Style) { return On ? Style : TRowStyle::rsNone; }

// How far above the line's level the label's top lies: TextPosition 1 puts
// its bottom on the line, 2 its top, anything else centres it.
double LabelRaise(std::uint8_t TextPosition, double Hf) {
  if (TextPosition == 1) return Hf;
  if (TextPosition == 2) return 0.0;
  return Hf / 2;
}

// The label's font on the canvas for the renderer's lifetime: the figure's
// face, style and colour, the height converted to pixels (Hf), the given
// escapement, and the character width set to 90 % of the face's average
// width. J is the label's width in that font; no text (or a height below one
// pixel, or not a finite number) shows nothing and measures 0. The canvas gets its font back at the end.
class TLabelFont {
 public:
  TLabelFont(TDLDrawEngine& Engine, const TDimensionStyle& Style, int Escapement)
      : FCanvas(Engine.Canvas()), FSaved(Engine.Canvas().Font) {
    const double H = Engine.LengthToDevice(Style.FontHeight);
    Hf = std::isfinite(H) ? SafeRound(H) : 0;  // an endless height shows no label
    if (Style.Text.empty() || Hf <= 0) return;
    TFont F;
    F.Name = Style.FontName;
    F.Style = Style.FontStyle;
    F.Color = Style.TextColor;
    FCanvas.Font = F;
    FCanvas.Font.Height = Hf;
    FCanvas.Font.Escapement = Escapement;
    const TTextMetric M = FCanvas.GetTextMetrics();
    FCanvas.Font.Width = SafeRound(0.9 * M.AveCharWidth);
    Text = FCanvas.Decode(Style.Text);
    J = FCanvas.TextWidth(Text);
  }
  ~TLabelFont() { FCanvas.Font = FSaved; }
  TLabelFont(const TLabelFont&) = delete;
  TLabelFont& operator=(const TLabelFont&) = delete;

  bool Shown() const { return !Text.isEmpty(); }

  QString Text;
  int Hf = 0;
  int J = 0;

 private:
  TCanvas& FCanvas;
  TCanvasFont FSaved;
};

// The hit region collected while drawing, offered to the slot at the end.
class TRegionBuilder {
 public:
  explicit TRegionBuilder(THitRegion& Slot) : FSlot(Slot), FOn(Slot.IsEmptySlot()) {}
  // The box between two corners in any order (right and bottom excluded).
  void Box(double X1, double Y1, double X2, double Y2) {
    if (!FOn) return;
    const TRect R = DoubleToRect(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2));
    FRegion += RectRgn(R.left, R.top, R.right, R.bottom);
  }
  // A band 2 pixels around the segment and beyond its ends.
  void Band(const TDoublePoint& A, const TDoublePoint& B) { Polygon(SegmentRegion(A, B)); }
  void Polygon(const TPointArray& Points) {
    if (FOn) FRegion += PolygonRgn(Points, pfWinding);
  }
  void Commit() {
    if (FOn) FSlot.Offer(FRegion);
  }

 private:
  THitRegion& FSlot;
  bool FOn;
  QRegion FRegion;
};

TDoublePoint DeviceOf(const TDLDrawEngine& Engine, const TDoublePoint& P) {
  return PointToDoublePoint(Engine.ToDevice(P));
}

TDoublePoint OnCircle(const TDoublePoint& Centre, double Radius, double Angle) {
  return DoublePoint(Centre.x + Radius * std::cos(Angle), Centre.y + Radius * std::sin(Angle));
}

// Background of the label: opaque white or clear.
void SetLabelBackground(TCanvas& C, bool Opaque) {
  C.BkMode = Opaque ? bkOpaque : bkTransparent;
  if (Opaque) C.BkColor = clWhite;
}

// What the aligned and centre layouts differ in.
struct TTurnedKind {
  bool Centre = false;  // the line lies on P1-P2, no extension lines
  bool AlwaysHorizontal = false;
  bool OuterGuide = true;
  bool InnerGuide = false;
};

// The aligned and centre layouts: laid out level in a frame turned with the
// device line P1-P2 about P1, every constructed point turned back into place.
void DrawTurnedDimension(TDLDrawEngine& Engine, TDoublePoint D1, TDoublePoint D2, const TDoublePoint& D3,
                         const TDimensionStyle& S, const TTurnedKind& K, THitRegion& Region) {
  if (D1.x > D2.x) std::swap(D1, D2);
  const double A = PointAngle(D1, D2);
  auto Turn = [&](const TDoublePoint& P, double Angle) {
    TDoublePoint R;
    RotatePointAbout(D1, P, R, Angle);
    return R;
  };
  auto Back = [&](double X, double Y) { return Turn(DoublePoint(X, Y), A); };
  const TDoublePoint T2 = Turn(D2, -A);
  const double x1 = D1.x, y1 = D1.y, x2 = T2.x;
  const double y3 = K.Centre ? y1 : Turn(D3, -A).y;
  const double I = Engine.LengthToDevice(kOutsideArrow);
  const double E = Engine.LengthToDevice(kTick);
  const bool AH = K.AlwaysHorizontal;
  const TLabelFont L(Engine, S, AH ? 0 : -SafeRound(A / kPi * 1800.0));
  const double J = L.J, Hf = L.Hf;
  TCanvas& C = Engine.Canvas();
  TRegionBuilder R(Region);
  auto Line = [&](const TDoublePoint& P, const TDoublePoint& Q, TRowStyle Style) {
    Engine.DrawArrowLineXY(S.LineColor, 1, P.x, P.y, Q.x, Q.y, 0, Style);
    R.Band(P, Q);
  };

  if (K.Centre) {
    R.Band(D1, D1);
  } else {
    const double Side = y3 > y1 ? E : -E;
    Line(Back(x1, y1 + Side), Back(x1, y3 + Side), TRowStyle::rsNone);
    Line(Back(x2, T2.y + Side), Back(x2, y3 + Side), TRowStyle::rsNone);
  }
  if (S.Labeling > 2) {
    R.Commit();
    return;
  }

  const bool Heads = S.EndType == 1;
  const bool OuterHeads = Heads && !K.InnerGuide;
  const double Longer = AH ? 0.0 : J;  // the arrow that carries a turned label
  // The tail of the outside arrow a horizontal label's leader starts from.
  const TDoublePoint Tail = S.Labeling == 2 ? Back(x2 + I, y3) : Back(x1 - I, y3);
  if (x1 != x2) {
    if (K.InnerGuide) Line(Back(x1, y3), Back(x2, y3), HeadsIf(Heads, TRowStyle::rsBothSolid));
    switch (S.Labeling) {
      case 0:
        if (!K.InnerGuide) Line(Back(x1, y3), Back(x2, y3), HeadsIf(Heads, TRowStyle::rsBothSolid));
        break;
      case 1:
        if (!K.Centre || K.OuterGuide) Line(Back(x2, y3), Back(x2 + I, y3), HeadsIf(OuterHeads, TRowStyle::rsLeftSolid));
        Line(Back(x1 - I - Longer, y3), Back(x1, y3), HeadsIf(OuterHeads, TRowStyle::rsRightSolid));
        if (AH) Line(Tail, DoublePoint(Tail.x - J - I / 2, Tail.y), TRowStyle::rsNone);
        break;
      default:
        if (!K.Centre || K.OuterGuide) Line(Back(x1 - I, y3), Back(x1, y3), HeadsIf(OuterHeads, TRowStyle::rsRightSolid));
        Line(Back(x2, y3), Back(x2 + I + Longer, y3), HeadsIf(OuterHeads, TRowStyle::rsLeftSolid));
        if (AH) Line(Tail, DoublePoint(Tail.x + J + I / 2, Tail.y), TRowStyle::rsNone);
        break;
    }
    for (const double X : {x1, x2}) {
      if (S.EndType == 2) {
        const TPoint P = RoundPoint(Back(X, y3));
        THitRegion None = THitRegion::MakeSuppressed();
        Engine.DrawScreenCircle(P.x, P.y, SafeRound(E), S.LineColor, 1, 0, S.LineColor, bsSolid, None);
      } else if (S.EndType == 3) {
        const TDoublePoint P = Back(X - E, y3 + E), Q = Back(X + E, y3 - E);
        Engine.DrawArrowLineXY(S.LineColor, 1, P.x, P.y, Q.x, Q.y, 0, TRowStyle::rsNone);
      }
    }
  }

  if (L.Shown()) {
    SetLabelBackground(C, S.TextPosition == 0 || (AH && S.Labeling == 0));
    const double Top = -LabelRaise(S.TextPosition, Hf);
    TDoublePoint Q;
    switch (S.Labeling) {
      case 0:
        if (AH) {
          Q = Back((x1 + x2) / 2, y3 - Hf / 2);
          Q.x -= J / 2;
        } else {
          Q = Back((x1 + x2) / 2 - J / 2, y3 + Top);
        }
        break;
      case 1:
        Q = AH ? DoublePoint(Tail.x - J - I / 2 + 4, Tail.y + Top) : Back(x1 - J - I + 4, y3 + Top);
        break;
      default:
        Q = AH ? DoublePoint(Tail.x + 4, Tail.y + Top) : Back(x2 + I - 4, y3 + Top);
        break;
    }
    const TPoint At = RoundPoint(Q);
    C.TextOut(At.x, At.y, L.Text);
    R.Polygon(RotatedRectRegion(PointToDoublePoint(At), J, Hf, AH ? 0.0 : A));
  }
  R.Commit();
}

}  // namespace

// ---------------------------------------------------------------------------
// Horizontal

void TDLDrawEngine::DrawHorzDimension(const TDoublePoint& P1In, const TDoublePoint& P2In, const TDoublePoint& P3,
                                      const TDimensionStyle& S, THitRegion& Region) {
  TDoublePoint P1 = P1In, P2 = P2In;
  TPoint D1, D2, D3;
  if (!DevicePixel(P1, D1) || !DevicePixel(P2, D2) || !DevicePixel(P3, D3)) return;
  if (D1.x > D2.x) {
    std::swap(P1, P2);
    std::swap(D1, D2);
  }
  const double x1 = D1.x, x2 = D2.x, y3 = D3.y;
  const double I = LengthToDevice(kOutsideArrow), T = LengthToDevice(kHeadLength), E = LengthToDevice(kTick);
  const std::uint8_t Lab = S.Labeling;
  const TLabelFont L(*this, S, Lab >= 3 ? 900 : 0);
  const double J = L.J, Hf = L.Hf;
  const TColor Ink = S.LineColor;
  TRegionBuilder R(Region);

  // Extension lines: from 1 unit off each measured point to 1 unit past the line.
  for (const TDoublePoint& P : {P1, P2}) {
    const double Side = P3.y > P.y ? 1.0 : -1.0;
    DrawArrowLine(Ink, 1, P.x, P.y + Side, P.x, P3.y + Side, 0, TRowStyle::rsNone, 0.0, 0.0);
    const TDoublePoint A = DeviceOf(*this, DoublePoint(P.x, P.y + Side));
    const TDoublePoint B = DeviceOf(*this, DoublePoint(P.x, P3.y + Side));
    R.Box(A.x - 2, A.y, A.x + 2, B.y);
  }
  if (Lab > 6) {
    R.Commit();
    return;
  }

  const bool Heads = S.EndType == 1;
  auto Arrow = [&](double XA, double XB, TRowStyle Style) {
    DrawArrowLineXY(Ink, 1, XA, y3, XB, y3, 0, HeadsIf(Heads, Style));
    R.Box(XA - 2, y3 - 2, XB + 2, y3 + 2);
  };
  // An upright leader from the tail of an outside arrow; its box reaches over the arrow.
  auto Leader = [&](double X, double YEnd, double BoxX1, double BoxX2) {
    DrawArrowLineXY(Ink, 1, X, y3, X, YEnd, 0, TRowStyle::rsNone);
    R.Box(BoxX1, y3, BoxX2, YEnd);
  };
  if (x1 != x2) {
    switch (Lab) {
      case 0:
        DrawArrowLine(Ink, 1, P1.x, P3.y, P2.x, P3.y, 0, HeadsIf(Heads, TRowStyle::rsBothSolid), kHeadLength,
                      kHeadHalfWidth);
        R.Box(x1, y3 - 2, x2, y3 + 2);
        break;
      case 1:
      case 3:
      case 4:
        Arrow(x2, x2 + I, TRowStyle::rsLeftSolid);
        Arrow(Lab == 1 ? x1 - I - J : x1 - I, x1, TRowStyle::rsRightSolid);
        if (Lab == 3) Leader(x1 - I, y3 - J - I / 2, x1 - I - 2, x1 + 2);
        if (Lab == 4) Leader(x1 - I, y3 + J + I / 2, x1 - I - 2, x1 + 2);
        break;
      default:
        Arrow(x1 - I, x1, TRowStyle::rsRightSolid);
        Arrow(x2, Lab == 2 ? x2 + I + J : x2 + I, TRowStyle::rsLeftSolid);
        if (Lab == 5) Leader(x2 + I, y3 - J - I / 2, x2 - 2, x2 + I + 2);
        if (Lab == 6) Leader(x2 + I, y3 + J + I / 2, x2 - 2, x2 + I + 2);
        break;
    }
    if (S.EndType == 2) {
      THitRegion None = THitRegion::MakeSuppressed();
      for (const TDoublePoint& P : {P1, P2}) DrawCircleXY(Ink, 1, P.x, P3.y, kTick, psSolid, Ink, bsSolid, None);
    } else if (S.EndType == 3) {
      for (const double X : {x1, x2}) DrawArrowLineXY(Ink, 1, X + E, y3 - E, X - E, y3 + E, 0, TRowStyle::rsNone);
    }
  }

  // The label, whether or not the points coincide on the screen.
  if (L.Shown()) {
    TCanvas& C = Canvas();
    SetLabelBackground(C, S.TextPosition != 1 && S.TextPosition != 2);
    const double Top = y3 - LabelRaise(S.TextPosition, Hf), Bottom = Top + Hf;
    auto Boxed = [&](double Left, double Right, TTextFormat Align) {
      TRect Box = DoubleToRect(Left, Top, Right, Bottom);
      C.DrawText(L.Text, Box, Align | DT_SINGLELINE);
    };
    switch (Lab) {
      case 0: {
        Boxed(x1, x2, DT_CENTER);
        const double Xm = (x1 + x2) / 2;
        R.Box(Xm - J / 2, Top, Xm + J / 2, Bottom);
        break;
      }
      case 1:
        Boxed(x1 - I - J + 4, x1, DT_LEFT);
        R.Box(x1 - I - J + 4, Top, x1 - I + 4, Bottom);
        break;
      case 2:
        Boxed(x2 + T + 4, x2 + I + J, DT_LEFT);
        R.Box(x2 + T + 4, Top, x2 + T + 4 + J, Bottom);
        break;
      default: {
        // Upright text beside the leader, its foot near the dimension line.
        const double LeaderX = Lab <= 4 ? x1 - I : x2 + I;
        const double Ax = LeaderX - LabelRaise(S.TextPosition, Hf);
        const double Ay = (Lab == 3 || Lab == 5) ? y3 - I / 2 + 6 : y3 + J + I / 2 - 6;
        const TPoint At = RoundXY(Ax, Ay);
        C.TextOut(At.x, At.y, L.Text);
        R.Box(At.x, At.y - J, At.x + Hf, At.y);
        break;
      }
    }
  }
  R.Commit();
}

// ---------------------------------------------------------------------------
// Vertical

void TDLDrawEngine::DrawVertDimension(const TDoublePoint& P1In, const TDoublePoint& P2In, const TDoublePoint& P3,
                                      const TDimensionStyle& S, THitRegion& Region) {
  TDoublePoint P1 = P1In, P2 = P2In;
  TPoint D1, D2, D3;
  if (!DevicePixel(P1, D1) || !DevicePixel(P2, D2) || !DevicePixel(P3, D3)) return;
  if (D1.y > D2.y) {
    std::swap(P1, P2);
    std::swap(D1, D2);
  }
  const double y1 = D1.y, y2 = D2.y, x3 = D3.x, y3 = D3.y;
  const double I = LengthToDevice(kOutsideArrow), E = LengthToDevice(kTick);
  const std::uint8_t Lab = S.Labeling;
  const TLabelFont L(*this, S, Lab <= 2 ? 900 : 0);
  const double J = L.J, Hf = L.Hf;
  const TColor Ink = S.LineColor;
  TRegionBuilder R(Region);

  for (const TDoublePoint& P : {P1, P2}) {
    const double Side = P3.x > P.x ? 1.0 : -1.0;
    DrawArrowLine(Ink, 1, P.x + Side, P.y, P3.x + Side, P.y, 0, TRowStyle::rsNone, 0.0, 0.0);
    const TDoublePoint A = DeviceOf(*this, DoublePoint(P.x + Side, P.y));
    const TDoublePoint B = DeviceOf(*this, DoublePoint(P3.x + Side, P.y));
    R.Box(A.x, A.y - 2, B.x, A.y + 2);
  }
  if (Lab > 6 || y1 == y2) {
    R.Commit();
    return;
  }

  const bool Heads = S.EndType == 1;
  // Outside arrows run from their tail to the measured point.
  auto Arrow = [&](double YTail, double YTip) {
    DrawArrowLineXY(Ink, 1, x3, YTail, x3, YTip, 0, HeadsIf(Heads, TRowStyle::rsRightSolid));
    R.Box(x3 - 2, YTail - 2, x3 + 2, YTip + 2);
  };
  auto Leader = [&](double Y, bool Leftwards) {
    const double XEnd = Leftwards ? x3 - J - I / 2 : x3 + J + I / 2;
    DrawArrowLineXY(Ink, 1, x3, Y, XEnd, Y, 0, TRowStyle::rsNone);
    R.Box(x3 - 2, Y - 2, XEnd + (Leftwards ? -2 : 2), Y + 2);
  };
  switch (Lab) {
    case 0:
      DrawArrowLine(Ink, 1, P3.x, P1.y, P3.x, P2.y, 0, HeadsIf(Heads, TRowStyle::rsBothSolid), kHeadLength,
                    kHeadHalfWidth);
      R.Box(x3 - 2, y1, x3 + 2, y2);
      break;
    case 1:
    case 3:
    case 4:
      Arrow(y2 + I, y2);
      Arrow(Lab == 1 ? y1 - I - J : y1 - I, y1);
      if (Lab != 1) Leader(y1 - I, Lab == 3);
      break;
    default:
      Arrow(y1 - I, y1);
      Arrow(Lab == 2 ? y2 + I + J : y2 + I, y2);
      if (Lab != 2) Leader(y2 + I, Lab == 5);
      break;
  }
  if (S.EndType == 2) {
    THitRegion None = THitRegion::MakeSuppressed();
    for (const TDoublePoint& P : {P1, P2}) DrawCircleXY(Ink, 1, P3.x, P.y, kTick, psSolid, Ink, bsSolid, None);
  } else if (S.EndType == 3) {
    for (const double Y : {y1, y2}) DrawArrowLineXY(Ink, 1, x3 + E, Y - E, x3 - E, Y + E, 0, TRowStyle::rsNone);
  }

  if (!L.Shown()) {
    R.Commit();
    return;
  }
  TCanvas& C = Canvas();
  SetLabelBackground(C, S.TextPosition == 0);
  TPoint At;
  if (Lab <= 2) {
    // Upright text left of, right of or across the line; its cell runs up from the anchor.
    const double Ax = x3 - LabelRaise(S.TextPosition, Hf);
    const double Ay = Lab == 0 ? y3 + L.J / 2 : Lab == 1 ? y1 - I + 4 : y2 + I + J - 4;
    At = RoundXY(Ax, Ay);
    R.Box(At.x, At.y - J, At.x + Hf, At.y);
  } else {
    // Level text at the end of the leader.
    const double Lx = (Lab == 3 || Lab == 5) ? x3 - J - I / 2 + 4 : x3 + 4;
    const double Ly = Lab <= 4 ? y1 - I : y2 + I;
    At = RoundXY(Lx, Ly - LabelRaise(S.TextPosition, Hf));
    R.Box(At.x, At.y, At.x + J, At.y + Hf);
  }
  C.TextOut(At.x, At.y, L.Text);
  R.Commit();
}

// ---------------------------------------------------------------------------
// Aligned and centre

void TDLDrawEngine::DrawAlignedDimension(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                                         const TDimensionStyle& Style, bool AlwaysHorizontal, THitRegion& Region) {
  TPoint D1, D2, D3;
  if (!DevicePixel(P1, D1) || !DevicePixel(P2, D2) || !DevicePixel(P3, D3)) return;
  TTurnedKind K;
  K.AlwaysHorizontal = AlwaysHorizontal;
  DrawTurnedDimension(*this, PointToDoublePoint(D1), PointToDoublePoint(D2), PointToDoublePoint(D3), Style, K,
                      Region);
}

void TDLDrawEngine::DrawCDimension(const TDoublePoint& P1, const TDoublePoint& P2, const TDimensionStyle& Style,
                                   bool AlwaysHorizontal, bool OuterGuide, bool InnerGuide, THitRegion& Region) {
  TTurnedKind K;
  K.Centre = true;
  K.AlwaysHorizontal = AlwaysHorizontal;
  K.OuterGuide = OuterGuide;
  K.InnerGuide = InnerGuide;
  TPoint D1, D2;
  if (!DevicePixel(P1, D1) || !DevicePixel(P2, D2)) return;
  DrawTurnedDimension(*this, PointToDoublePoint(D1), PointToDoublePoint(D2), PointToDoublePoint(D1), Style, K,
                      Region);
}

// ---------------------------------------------------------------------------
// Arc

void TDLDrawEngine::DrawArcDimension(const TDoublePoint& Centre, double Radius, double StartAngle, double EndAngle,
                                     const TDimensionStyle& S, double GuideLength, std::uint8_t DimPosition,
                                     THitRegion& Region, TDoublePoint& StartPoint, TDoublePoint& EndPoint) {
  // Nothing, and the ends untouched, for an arc without a place on the device.
  TPoint At;
  if (!DevicePixel(Centre, At) || !std::isfinite(Radius) || !std::isfinite(StartAngle) || !std::isfinite(EndAngle) ||
      !std::isfinite(GuideLength))
    return;
  const TColor Ink = S.LineColor;
  TRegionBuilder R(Region);
  THitRegion None = THitRegion::MakeSuppressed();
  auto Arc = [&](double From, double To, TRowStyle Heads, TDoublePoint& S0, TDoublePoint& S1) {
    DrawArc(*this, Ink, 1, Centre.x, Centre.y, Radius, From, To, 0, clWhite, bsClear, TArcStyle::asOpen, None, S0,
            S1, false, Heads, kHeadLength, kHeadHalfWidth);
  };
  if (Radius != 0) {
    if (DimPosition == 0 || StartAngle == EndAngle) {
      Arc(StartAngle, EndAngle, TRowStyle::rsBothSolid, StartPoint, EndPoint);
    } else if (DimPosition == 1) {
      // Two short arcs of 8 units outside the ends, pointing at them.
      const double M = kOutsideArrow / Radius;
      TDoublePoint A, B;
      Arc(StartAngle - M, StartAngle, TRowStyle::rsRightSolid, A, B);
      Arc(EndAngle, EndAngle + M, TRowStyle::rsLeftSolid, A, B);
      StartPoint = OnCircle(Centre, Radius, StartAngle);
      EndPoint = OnCircle(Centre, Radius, EndAngle);
    }
  }

  // Guides along the radii of the ends, from just beside the arc towards the centre.
  if (StartAngle != EndAngle && GuideLength != 0) {
    const double From = GuideLength > 0 ? Radius + kArcGuideGap : Radius - kArcGuideGap;
    const double To = GuideLength == Radius ? 0.0 : Radius - GuideLength;
    for (const double Angle : {StartAngle, EndAngle}) {
      const TDoublePoint A = OnCircle(Centre, From, Angle), B = OnCircle(Centre, To, Angle);
      DrawArrowLine(Ink, 1, A.x, A.y, B.x, B.y, 0, TRowStyle::rsNone, 0.0, 0.0);
      R.Band(DeviceOf(*this, A), DeviceOf(*this, B));
    }
  }

  // The label centred beyond the middle of the arc.
  double Middle = 0.0;
  if (StartAngle != EndAngle)
    Middle = EndAngle >= StartAngle ? (StartAngle + EndAngle) / 2
                                    : StartAngle + (EndAngle + 2 * kPi - StartAngle) / 2;
  const TLabelFont L(*this, S, 0);
  if (L.Shown()) {
    const TPoint D = ToDevice(OnCircle(Centre, Radius + kArcLabelGap, Middle));
    const int H = Canvas().TextExtent(L.Text).cy;
    const TPoint At = RoundXY(double(D.x) - L.J / 2, double(D.y) - H / 2);
    Canvas().TextOut(At.x, At.y, L.Text);
    R.Box(At.x, At.y, double(At.x) + L.J, double(At.y) + H);
  }
  R.Commit();
}

}  // namespace orv
