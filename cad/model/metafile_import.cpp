/*
 * Plays the records of an enhanced metafile and turns the drawing ones into figures.
 * ImportMetafile gives the records in order to MetafileRecordHandler, which passes each by its
 * type to a method that changes the mapping, transform, pen, brush or font, or makes a figure from
 * them. Points become world coordinates when their record is read, so a later mapping record does
 * not touch them. The figures wait in FMade, outside the drawing, until the walk ends; then they
 * become one group that is added, moved into place and recorded as one undo step.
 */
#include "cad/model/metafile_import.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "cad/model/drawing.h"
#include "cad/model/edit_selection.h"
#include "cad/model/insertion.h"
#include "cad/model/selection.h"
#include "cad/figures/arc.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/group.h"
#include "cad/figures/layer.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "cad/figures/text.h"
#include "foundation/codepage/codepage.h"
#include "foundation/geom/geometry.h"

namespace orv {

using namespace emf;

namespace {

// Pen and brush values of a record as the figures keep them.
std::int32_t ToInt(std::uint32_t V) { return static_cast<std::int32_t>(std::min<std::uint32_t>(V, INT_MAX)); }
// A COLORREF (0x00BBGGRR) is a plain colour: its top byte only chooses
// palette lookups on a device, and in our colours it would mean a system
// colour.
TColor Colour(std::uint32_t ColorRef) { return static_cast<TColor>(ColorRef & 0x00FFFFFF); }

// A single NaN or infinity would spread to every point converted later, so a transform is taken
// whole or not at all.
bool FiniteXform(const TXform& X) {
  return std::isfinite(X.M11) && std::isfinite(X.M12) && std::isfinite(X.M21) && std::isfinite(X.M22) &&
         std::isfinite(X.Dx) && std::isfinite(X.Dy);
}

// Laid out for points as rows: (x, y, 1) times the matrix gives x * M11 + y * M21 + Dx, with the
// shift in the third row.
TMatrixRows Matrix(double M11, double M12, double M21, double M22, double Dx, double Dy) {
  TMatrixRows m{};
  m[0] = {M11, M12, 0, 0};
  m[1] = {M21, M22, 0, 0};
  m[2] = {Dx, Dy, 1, 0};
  return m;
}

}  // namespace

// ---- The import state

TMetafileImport::TMetafileImport(TDLDrawing& Drawing, std::int32_t LayerIndex, const THeader& Header)
    : FDrawing(Drawing),
      FLayerObj(Drawing.GetLayer(LayerIndex >= 0 && LayerIndex < Drawing.LayerCount() ? LayerIndex : 0)),
      FP(PixelsPerMm(Header)),
      FWorkWidth(Drawing.WorkWidth()),
      FWorkHeight(Drawing.WorkHeight()),
      FVerticalTop(Drawing.VerticalZero() == static_cast<std::int32_t>(TVertZero::vzTop)),
      FHorizontalRight(Drawing.HorizontalZero() == static_cast<std::int32_t>(THorzZero::vzRight)) {}

double TMetafileImport::PixelsPerMm(const THeader& Header) {
  // Widths of 0 (a vertical line) would divide by zero: the heights say the
  // same when the device's pixels are square.
  const auto ratio = [](double Device, double Hmm) {
    // The frame is in hundredths of a millimetre: 800 pixels over a frame of 20000 are 800 / 200 =
    // 4 pixels per mm. A zero frame gives infinity or NaN, which becomes 0 and means no answer.
    const double p = std::abs(Device) / (std::abs(Hmm) / 100.0);
    return std::isfinite(p) && p > 0 ? p : 0.0;
  };
  const emf::TRect& b = Header.Bounds;
  const emf::TRect& f = Header.Frame;
  if (double p = ratio(double(b.Right) - b.Left, double(f.Right) - f.Left); p > 0) return p;
  if (double p = ratio(double(b.Bottom) - b.Top, double(f.Bottom) - f.Top); p > 0) return p;
  // With neither axis usable, 96 pixels per inch are assumed, about 3.78 per mm.
  return 96.0 / 25.4;
}

// Takes one coordinate alone, so the scale M11 and the shift Dx are what it applies of the
// transform. The map mode then gives millimetres. With a viewport of 500 over a window of 1000 and
// 4 pixels per mm, 200 becomes 200 * 0.5 / 4 = 25.
double TMetafileImport::MetafileToWorldX(double V) const {
  V = V * FM11 + FDx;
  bool reversed = false;
  switch (FMapMode) {
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
      // The size of the scale and its sign are kept apart: a negative ratio mirrors the axis
      // within the work area below instead of giving negative coordinates.
      V = V * std::abs(FVx / FWx) / FP;
      reversed = FVx * FWx < 0;
      break;
    case MM_LOMETRIC: V /= 10; break;
    case MM_HIMETRIC: V /= 100; break;
    // The unit is a hundredth of an inch: 250 is 2.5 inches, or 63.5 mm.
    case MM_LOENGLISH: V = V / 100 * 25.4; break;
    case MM_HIENGLISH: V = V / 1000 * 25.4; break;
    case MM_TWIPS: V = V * 25.4 / 1440; break;  // a twip is 1/1440 inch on any device
    default: V /= FP; break;                   // MM_TEXT
  }
  // An exclusive or: a reversed axis and a zero at the right cancel out. With a work width of 210,
  // 25 becomes 185 when just one of them holds.
  return reversed != FHorizontalRight ? FWorkWidth - V : V;
}

double TMetafileImport::MetafileToWorldY(double V) const {
  V = V * FM22 + FDy;
  bool reversed = false;
  switch (FMapMode) {
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
      V = V * std::abs(FVy / FWy) / FP;
      // Extents of the same sign leave y growing downwards as on the device, so it has to be
      // turned over; opposite signs already make it grow upwards. The metric and English modes
      // grow upwards by definition and are not reversed.
      reversed = FVy * FWy >= 0;
      break;
    case MM_LOMETRIC: V /= 10; break;
    case MM_HIMETRIC: V /= 100; break;
    case MM_LOENGLISH: V = V / 100 * 25.4; break;
    case MM_HIENGLISH: V = V / 1000 * 25.4; break;
    case MM_TWIPS: V = V * 25.4 / 1440; break;
    default:
      V /= FP;
      reversed = true;  // device y grows downwards
      break;
  }
  // In MM_TEXT at 4 pixels per mm, 400 is 100 mm down: 297 - 100 = 197 in a work area 297 high, or
  // 100 when the zero is at the top.
  return reversed != FVerticalTop ? FWorkHeight - V : V;
}

template <class F>
F* TMetafileImport::Keep(std::unique_ptr<F> Figure) {
  // FMade takes ownership. The plain pointer stays good while FMade grows, because the figure
  // itself does not move; FLastCurve relies on this.
  F* f = Figure.get();
  FMade.push_back(std::move(Figure));
  return f;
}

TDoublePoint TMetafileImport::Convert(const emf::TPoint& P) const {
  return DoublePoint(MetafileToWorldX(P.X), MetafileToWorldY(P.Y));
}

// An empty list passes as finite, so callers check the number of points themselves.
bool TMetafileImport::Finite(const TDoublePointArr& Points) {
  return std::all_of(Points.begin(), Points.end(),
                     [](const TDoublePoint& P) { return std::isfinite(P.x) && std::isfinite(P.y); });
}

void TMetafileImport::InsertPolyline(const TDoublePointArr& Points, bool Closed, bool CurrentBrush) {
  if (!Finite(Points)) return;
  // Paths and 32-bit polygons are filled solid black; the 16-bit records
  // and the poly-polygons take the metafile's brush.
  const std::int32_t brushStyle = CurrentBrush ? FBrush.Style : 0;
  const TColor brushColour = CurrentBrush ? FBrush.Colour : 0;
  if (Points.size() < 2) return;
  Keep(TPolyline::Create(Points, FPen.Width, FPen.Style, FPen.Colour, brushStyle, brushColour, 0, Closed, FLayerObj, 1,
                         &FDrawing));
}

// MoveTo and LineTo records just collect points; the figure is made here, with the pen current at
// this moment. A lone MoveTo makes none. FPath is not emptied, so a second call without a new
// MoveTo would insert the same path again.
void TMetafileImport::FlushPath() {
  if (FPath.size() > 1) InsertPolyline(FPath, SamePoint(FPath.front(), FPath.back()), false);
}

void TMetafileImport::InsertBezier(const TDoublePointArr& Points, bool CloseWhenReturning) {
  if (Points.size() < 2 || !Finite(Points)) return;
  TDoublePointArr knots;
  // Points come as knot, control, control, knot: 7 points give the knots 0, 3 and 6 and two
  // segments. Points after the last knot are dropped, so the reads up to 3 * k + 3 below stay in
  // range.
  for (std::size_t i = 0; i < Points.size(); i += 3) knots.push_back(Points[i]);
  const std::size_t segments = knots.size() - 1;
  bool closed = false;
  // The repeated last knot goes and the closing segment takes its place. The segments were counted
  // before this, so the closing one still gets its controls.
  if (CloseWhenReturning && knots.size() > 2 && knots.back().x == knots.front().x &&
      knots.back().y == knots.front().y) {
    knots.pop_back();
    closed = true;
  }
  if (knots.size() < 2) return;
  TPolyline* curve = Keep(TPolyline::Create(knots, FPen.Width, FPen.Style, FPen.Colour, FBrush.Style, FBrush.Colour, 0,
                                            closed, FLayerObj, 1, &FDrawing));
  for (std::size_t k = 0; k < segments; ++k) {
    const TDoublePoint& start = Points[3 * k];
    const TDoublePoint& c1 = Points[3 * k + 1];
    const TDoublePoint& c2 = Points[3 * k + 2];
    const TDoublePoint& end = Points[3 * k + 3];
    // The 16-bit records mark straight pieces by handles on their knots.
    if (CloseWhenReturning && c1.x == start.x && c1.y == start.y && c2.x == end.x && c2.y == end.y) continue;
    // The curve numbers its segments from 1, while k counts from 0.
    TPlSegment* s = curve->Segment(static_cast<std::int32_t>(k) + 1);
    if (!s) continue;
    s->FKind = TPlSegment::skCurve;
    curve->SetSegmentControls(static_cast<std::int32_t>(k) + 1, c1, c2);
  }
  // Kept for a later EMR_CLOSEFIGURE, which closes the curve made last.
  FLastCurve = curve;
}

void TMetafileImport::Text(const emf::TText& T) {
  const QString text = QString::fromUtf16(T.Wide.data(), static_cast<qsizetype>(T.Wide.size()));
  // Text of blanks alone would make a figure nobody can see, so none is made.
  if (text.trimmed().isEmpty()) return;
  const TDoublePoint at = Convert(T.Reference);
  // The sign of a metafile font height chooses what is measured, not the size: -16 at 4 pixels per
  // mm gives 4.
  const double height = std::abs(double(FFontHeight)) / FP;
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(height)) return;
  // Western when every character has a place in it, else Greek; the rest
  // becomes "?" either way.
  const bool western = MissingFromCodePage(text, kCodePageWestern).isEmpty();
  const int codePage = western ? kCodePageWestern : kCodePageGreek;
  Keep(orv::TText::Create(EncodeCodePage(text, codePage), at.x, at.y, height, 1.0, FFontFace,
                          western ? kAnsiCharset : kGreekCharset, 0, FLayerObj, 1, &FDrawing));
}

void TMetafileImport::SetTransform(const TXform& X) {
  // The former transform stays in force when the record's values are unusable.
  if (!FiniteXform(X)) return;
  FM11 = X.M11, FM12 = X.M12, FM21 = X.M21, FM22 = X.M22, FDx = X.Dx, FDy = X.Dy;
}

void TMetafileImport::ModifyTransform(const TModifyTransform& M) {
  // This mode ignores the matrix in the record, so it is handled before that matrix is tested.
  if (M.Mode == MWT_IDENTITY) {
    SetTransform(TXform{});
    return;
  }
  if ((M.Mode != MWT_LEFTMULTIPLY && M.Mode != MWT_RIGHTMULTIPLY) || !FiniteXform(M.Xform)) return;
  const TXform& x = M.Xform;
  // The order matters. With a record that scales by 2 and a current shift of 10, x = 5 becomes 5 *
  // 2 + 10 = 20 when the record goes first and (5 + 10) * 2 = 30 when it goes last.
  const TMatrixRows record = Matrix(x.M11, x.M12, x.M21, x.M22, x.Dx, x.Dy);
  const TMatrixRows current = Matrix(FM11, FM12, FM21, FM22, FDx, FDy);
  TMatrixRows c{};
  // MultiplyMatrices(M1, M2) gives M2 x M1: left multiplying puts the record first.
  if (M.Mode == MWT_LEFTMULTIPLY)
    MultiplyMatrices(3, current, record, c);
  else
    MultiplyMatrices(3, record, current, c);
  // Finite factors can still overflow in the product, so all six values are tested before the
  // first member changes.
  const double values[6] = {c[0][0], c[0][1], c[1][0], c[1][1], c[2][0], c[2][1]};
  if (!std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); })) return;
  FM11 = values[0], FM12 = values[1], FM21 = values[2], FM22 = values[3], FDx = values[4], FDy = values[5];
}

// False ends the walk, either at EOF or at a record that cannot be decoded. A type not handled
// here answers true and is passed over.
bool TMetafileImport::MetafileRecordHandler(const TRecord& R) {
  switch (R.Type()) {
    case EMR_EOF:
      // No MoveTo follows to finish the last path, so it is made into a figure here.
      FlushPath();
      return false;
    // Lines and curves
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIER16:
    case EMR_POLYBEZIERTO16: return PolyBezierRecord(R);
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYGON16:
    case EMR_POLYLINE16: return PolylineRecord(R);
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16: return PolyPolylineRecord(R);
    case EMR_MOVETOEX: return MoveToRecord(R);
    case EMR_LINETO: return LineToRecord(R);
    case EMR_CLOSEFIGURE:
      if (FLastCurve) FLastCurve->SetClosed(true);
      return true;
    // Mapping
    case EMR_SETWINDOWEXTEX:
    case EMR_SETVIEWPORTEXTEX: return ExtentRecord(R);
    case EMR_SETMAPMODE: return MapModeRecord(R);
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM: return TransformRecord(R);
    // The device context's objects and saved states
    case EMR_SAVEDC:
      // A saved state holds the pen and the brush, and RestoreDCRecord puts back these two.
      FSaved.push_back({FPen, FBrush});
      return true;
    case EMR_RESTOREDC: return RestoreDCRecord(R);
    case EMR_SELECTOBJECT: return SelectObjectRecord(R);
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN: return CreatePenRecord(R);
    case EMR_CREATEBRUSHINDIRECT: return CreateBrushRecord(R);
    case EMR_EXTCREATEFONTINDIRECTW: return CreateFontRecord(R);
    // Shapes and texts
    case EMR_ELLIPSE: return EllipseRecord(R);
    case EMR_RECTANGLE: return RectangleRecord(R);
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE: return ArcRecord(R);
    case EMR_EXTTEXTOUTW: return TextRecord(R);
    default: return true;  // headers, origins, clipping, paths, bitmaps and the rest
  }
}

// ---- Lines and curves

bool TMetafileImport::PolyBezierRecord(const TRecord& R) {
  const std::uint32_t type = R.Type();
  auto poly = DecodePoly(R);
  if (!poly) return false;
  TDoublePointArr points;
  // This record leaves out its first knot, which is the current point: 6 points in the record make
  // the 7 that two segments need.
  if (type == EMR_POLYBEZIERTO16) points.push_back(FCurrent);
  for (const emf::TPoint& p : poly->Points) points.push_back(Convert(p));
  InsertBezier(points, type != EMR_POLYBEZIER);
  return true;
}

bool TMetafileImport::PolylineRecord(const TRecord& R) {
  const std::uint32_t type = R.Type();
  auto poly = DecodePoly(R);
  if (!poly) return false;
  TDoublePointArr points;
  for (const emf::TPoint& p : poly->Points) points.push_back(Convert(p));
  // Two separate choices: the polygon types are closed, and the 16-bit types take the current
  // brush. EMR_POLYGON is thus closed and black, EMR_POLYLINE16 open with the brush.
  InsertPolyline(points, type == EMR_POLYGON || type == EMR_POLYGON16, type == EMR_POLYGON16 || type == EMR_POLYLINE16);
  return true;
}

bool TMetafileImport::PolyPolylineRecord(const TRecord& R) {
  auto pp = DecodePolyPoly(R);
  if (!pp) return false;
  // The points of all parts stand in one list, and next runs on from part to part: counts of 3 and
  // 4 take points 0 to 2 and 3 to 6. The list must hold as many points as the counts add up to.
  std::size_t next = 0;
  for (std::uint32_t count : pp->Counts) {
    TDoublePointArr points;
    for (std::uint32_t i = 0; i < count; ++i) points.push_back(Convert(pp->Points[next++]));
    InsertPolyline(points, R.Type() == EMR_POLYPOLYGON16, true);
  }
  return true;
}

bool TMetafileImport::MoveToRecord(const TRecord& R) {
  auto p = DecodePair(R);
  if (!p) return false;
  // The path before this move is complete and must become a figure before FPath is replaced.
  FlushPath();
  FCurrent = Convert(*p);
  FPath = {FCurrent};
  return true;
}

bool TMetafileImport::LineToRecord(const TRecord& R) {
  auto p = DecodePair(R);
  if (!p) return false;
  FCurrent = Convert(*p);
  // A run of LineTo records grows one path and ends up as a single polyline, not as one line each.
  FPath.push_back(FCurrent);
  return true;
}

// ---- Mapping

bool TMetafileImport::ExtentRecord(const TRecord& R) {
  auto e = DecodePair(R);
  if (!e) return false;
  // A zero extent would divide by zero in the isotropic modes.
  if (e->X == 0 || e->Y == 0) return true;
  // The window extents are the divisors in MetafileToWorldX and MetafileToWorldY, the viewport
  // extents the dividends.
  const bool window = R.Type() == EMR_SETWINDOWEXTEX;
  (window ? FWx : FVx) = e->X;
  (window ? FWy : FVy) = e->Y;
  return true;
}

bool TMetafileImport::MapModeRecord(const TRecord& R) {
  auto v = DecodeValue(R);
  if (!v) return false;
  // A mode the conversions do not list falls into their default case and counts as pixels.
  FMapMode = *v;
  return true;
}

bool TMetafileImport::TransformRecord(const TRecord& R) {
  if (R.Type() == EMR_SETWORLDTRANSFORM) {
    auto x = DecodeSetTransform(R);
    if (!x) return false;
    SetTransform(*x);
    return true;
  }
  auto m = DecodeModifyTransform(R);
  if (!m) return false;
  ModifyTransform(*m);
  return true;
}

// ---- The device context's objects and saved states

bool TMetafileImport::RestoreDCRecord(const TRecord& R) {
  auto v = DecodeValue(R);
  if (!v) return false;
  // Only a state that was saved can come back: -depth .. -1.
  const std::int64_t r = static_cast<std::int32_t>(*v);
  const std::int64_t depth = static_cast<std::int64_t>(FSaved.size());
  if (r >= 0 || r < -depth) return true;
  // The value counts back from the newest state: with 3 saved, -1 takes index 2 and -3 takes index
  // 0.
  const std::size_t at = static_cast<std::size_t>(depth + r);
  FPen = FSaved[at].Pen;
  FBrush = FSaved[at].Brush;
  // The restored state goes together with those saved after it, so a later -1 means the one before
  // it.
  FSaved.resize(at);
  return true;
}

bool TMetafileImport::SelectObjectRecord(const TRecord& R) {
  auto v = DecodeValue(R);
  if (!v) return false;
  // Stock objects are not in the table: they change nothing.
  const auto it = FObjects.find(*v);
  if (it != FObjects.end()) {
    // The values are copied, so a later record that reuses the index does not change the current
    // pen or brush.
    if (it->second.IsPen)
      FPen = it->second.Pen;
    else
      FBrush = it->second.Brush;
  }
  return true;
}

bool TMetafileImport::CreatePenRecord(const TRecord& R) {
  auto pen = DecodePen(R);
  if (!pen) return false;
  TObjectEntry e;
  e.IsPen = true;
  e.Pen.Colour = Colour(pen->Colour);
  if (R.Type() == EMR_CREATEPEN) {
    e.Pen.Style = static_cast<std::int32_t>(pen->Style & 0x0F);  // the line style part of the style
    e.Pen.Width = ToInt(pen->Width);
    // A plain pen of width 0 becomes invisible here, while an extended pen below gets a width of
    // at least 1.
    if (e.Pen.Width == 0) e.Pen.Style = 5;  // clear
  } else {
    // An extended pen draws solid, as wide as its record says (a
    // cosmetic pen, width 0 or 1, is one pixel).
    e.Pen.Style = 0;
    e.Pen.Width = std::max(1, ToInt(pen->Width));
  }
  // Pens and brushes share this table, and a used index is overwritten. The pen draws nothing
  // until a select record names its index.
  FObjects[pen->Index] = e;
  return true;
}

bool TMetafileImport::CreateBrushRecord(const TRecord& R) {
  auto brush = DecodeBrush(R);
  if (!brush) return false;
  TObjectEntry e;
  e.Brush.Style = ToInt(brush->Style);
  e.Brush.Colour = Colour(brush->Colour);
  e.Brush.Hatch = brush->Hatch;
  FObjects[brush->Index] = e;
  return true;
}

bool TMetafileImport::CreateFontRecord(const TRecord& R) {
  auto font = DecodeFont(R);
  if (!font) return false;
  const QString face = QString::fromUtf16(font->FaceName.data(), static_cast<qsizetype>(font->FaceName.size()));
  // The font is not put into FObjects: it serves all texts from here until the next font record.
  FFontFace = EncodeCodePage(face, kCodePageWestern);
  FFontHeight = font->Height;
  return true;
}

// ---- Shapes and texts

bool TMetafileImport::EllipseRecord(const TRecord& R) {
  auto box = DecodeBox(R);
  if (!box) return false;
  // Adding in double keeps the sum of two large edges from overflowing. For edges 100 and 300 at 4
  // pixels per mm in MM_TEXT, the centre lies at 50 and rx is 25; abs is needed because a mirrored
  // axis swaps the edges.
  const double cx = MetafileToWorldX((double(box->Left) + box->Right) / 2);
  const double cy = MetafileToWorldY((double(box->Top) + box->Bottom) / 2);
  const double rx = std::abs(MetafileToWorldX(box->Right) - MetafileToWorldX(box->Left)) / 2;
  const double ry = std::abs(MetafileToWorldY(box->Bottom) - MetafileToWorldY(box->Top)) / 2;
  // The radii travel as a point just to share the test. An unusable ellipse is left out, and true
  // lets the import go on.
  if (!Finite({DoublePoint(cx, cy), DoublePoint(rx, ry)})) return true;
  Keep(TEllipse::Create(FPen.Width, cx, cy, rx, ry, 0.0, FPen.Style, FPen.Colour, FBrush.Style, FBrush.Colour,
                        FLayerObj, 1, &FDrawing));
  return true;
}

bool TMetafileImport::RectangleRecord(const TRecord& R) {
  auto box = DecodeBox(R);
  if (!box) return false;
  // Two opposite corners are enough; converting may mirror either axis, so a need not remain the
  // upper right one.
  const TDoublePoint a = Convert({box->Right, box->Top});
  const TDoublePoint b = Convert({box->Left, box->Bottom});
  if (!Finite({a, b})) return true;
  Keep(TRectangle::Create(FPen.Width, a.x, a.y, b.x, b.y, FPen.Style, FPen.Colour, FBrush.Style, FBrush.Colour,
                          FLayerObj, 1, &FDrawing));
  return true;
}

bool TMetafileImport::ArcRecord(const TRecord& R) {
  const std::uint32_t type = R.Type();
  auto arc = DecodeArc(R);
  if (!arc) return false;
  const emf::TRect& b = arc->Box;
  const TDoublePoint c = DoublePoint(MetafileToWorldX((double(b.Left) + b.Right) / 2),
                                     MetafileToWorldY((double(b.Top) + b.Bottom) / 2));
  // The figure is part of a circle, so the width alone gives the radius; the height serves to
  // place the centre.
  const double radius = std::abs(MetafileToWorldX(b.Right) - MetafileToWorldX(b.Left)) / 2;
  const TDoublePoint s = Convert(arc->Start);
  const TDoublePoint e = Convert(arc->End);
  if (!Finite({c, s, e, DoublePoint(radius, 0)})) return true;
  const TArcStyle style = type == EMR_ARC     ? TArcStyle::asOpen
                          : type == EMR_CHORD ? TArcStyle::asChord
                                              : TArcStyle::asPie;
  // In a metafile the start and end points give the directions of two radials and need not lie on
  // the arc, so angles about the centre are taken from them.
  Keep(orv::TArc::Create(FPen.Width, c.x, c.y, radius, PointAngle(c, s), PointAngle(c, e), FPen.Style, FPen.Colour,
                         FBrush.Style, FBrush.Colour, style, FLayerObj, 1, &FDrawing));
  return true;
}

bool TMetafileImport::TextRecord(const TRecord& R) {
  auto text = DecodeText(R);
  if (!text) return false;
  Text(*text);
  return true;
}

// ---- The import

TFigure* ImportMetafile(TDLDrawing& Drawing, std::int32_t LayerIndex, const TEnhMetafile& Metafile, double X,
                        double Y, const TMetafileProgress& Progress) {
  // Nothing to import: the drawing, its selection and the progress are left alone.
  if (Metafile.IsEmpty()) return nullptr;
  TFigure* group = nullptr;
  {
    // The group and its move are one insertion for undo.
    TUndoRecordingOff noUndo(Drawing);
    // Both guards last until the closing brace. The undo step and the refresh come after it, when
    // recording and repainting are back.
    TRepaintOff off(Drawing);
    TMetafileImport import(Drawing, LayerIndex, Metafile.Header());
    const std::size_t count = Metafile.Records().size();
    bool sawEof = false;
    for (std::size_t i = 0; i < count; ++i) {
      // Asks at record 0 and every 256 records after it. A false answer cancels the rest, but the
      // figures made so far are still grouped and inserted.
      if (Progress && i % 256 == 0 && !Progress(static_cast<std::int64_t>(i), static_cast<std::int64_t>(count)))
        break;
      const TRecord record = Metafile.Record(i);
      if (!import.MetafileRecordHandler(record)) {
        // Tells EOF, which has already flushed the path, from a damaged record, which has not;
        // flushing twice would double the last path.
        sawEof = record.Type() == EMR_EOF;
        break;
      }
    }
    // A walk that ended early (a damaged record, no EOF, Cancel) keeps the
    // path drawn so far, as EOF would.
    if (!sawEof) import.FlushPath();
    // Reports the end; the answer is ignored, as there is nothing left to cancel.
    if (Progress) Progress(static_cast<std::int64_t>(count), static_cast<std::int64_t>(count));

    // The figures go into their group before the group goes into the
    // drawing: one insertion instead of taking every figure out of the
    // drawing's list again, which grows with the square of their number.
    TFigureList made = import.TakeFigures();
    // Leaves before the deselection, so an import without figures keeps the user's selection and
    // adds no undo step.
    if (made.empty()) return nullptr;
    // MoveSelection below moves whatever is selected. The group has to be the one selected figure,
    // or others would move with it.
    DeselectAll(Drawing, 0);
    Drawing.RegisterFigureClass(TFigureGrp::Class());
    std::unique_ptr<TFigureGrp> g = TFigureGrp::Create(made.front()->FLayer, &Drawing);
    for (auto& f : made) g->AddMember(std::move(f));
    g->UpdateCorners();
    g->FKeepRatio = 1;
    group = AddFigure(Drawing, LayerIndex, std::move(g), true);
    if (!group) return nullptr;
    const TDoubleRect b = group->GetBoundsRect();
    const double x1 = std::min(b.x1, b.x2), x2 = std::max(b.x1, b.x2);
    const double y1 = std::min(b.y1, b.y2), y2 = std::max(b.y1, b.y2);
    double dx, dy;
    // The pair (-1, -1) asks for the middle of the work area: in a width of 210, a group from 20
    // to 60 moves by 105 - 40 = 65. Any other pair is where the corner with the smallest x and y
    // goes.
    if (X == -1 && Y == -1) {
      dx = Drawing.WorkWidth() / 2 - (x1 + x2) / 2;
      dy = Drawing.WorkHeight() / 2 - (y1 + y2) / 2;
    } else {
      dx = X - x1;
      dy = Y - y1;
    }
    // A move that is not finite is skipped, and the group stays where its records put it.
    if (std::isfinite(dx) && std::isfinite(dy)) MoveSelection(Drawing, dx, dy);
  }
  Drawing.SetHasSelection();
  // Recorded after the move, so the one step covers the group in its final place.
  Drawing.RecordInsertUndo(group, 0);
  Drawing.SetModified(true);
  Drawing.Refresh();
  return group;
}

// The orv:: in the call is needed: inside the class the plain name finds this member and hides the
// free function. Without dialogs an empty progress is passed, which the import tests before each
// call.
TFigure* TDLDrawing::ImportMetafile(std::int32_t LayerIndex, const TEnhMetafile& Metafile, double X, double Y) {
  // Run from an editor the import shows its progress there; headless it runs plain.
  return orv::ImportMetafile(*this, LayerIndex, Metafile, X, Y,
                             FDialogs ? FDialogs->MetafileProgress() : TMetafileProgress());
}

}  // namespace orv
