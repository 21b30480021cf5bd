#include "app/section/load.h"

#include <cmath>
#include <numbers>

#include "analysis/section/geometry.h"
#include "app/section/section_kinds.h"
#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "foundation/geom/geometry.h"
#include "foundation/geom/number_text.h"

namespace orv {

namespace {

constexpr const char* kNewLoadKind = "load";  // until the drawing tool tags it
constexpr double kVerticalReach = 100000.0;   // half the vertical a point is snapped along
constexpr double kArrowHeadLength = 3.5;
constexpr double kArrowHeadHalfWidth = 1.2;
constexpr const char* kLabelFont = "Tahoma";
constexpr double kLabelHeight = 3.0;     // drawing units
constexpr double kLabelDistance = 3.5;   // beyond the arrows' tails
constexpr double kTriangularRise = 0.05;  // the top line's slope over the segment's
constexpr double kTopLineReach = 1000.0;  // how far above a point its arrow's tail is looked for

// Every vertex the same point: no segment to load.
bool AllCoincide(const TDoublePointArr& Points) {
  for (const TDoublePoint& p : Points)
    if (!SamePoint(p, Points.front())) return false;
  return true;
}

class TFortioClass : public TFigureClassFor<TFortio, TPolylineClass> {
 public:
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override {
    const TDoublePoint p = DoublePoint(X, Y);
    return TPolyline::Create<TFortio>({p, p}, 1, psDash, clBlue, bsSolid, clBlue, 0, false, nullptr, 0, nullptr);
  }

  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    const TDoublePointArr points = BandVertices(RubberBand);
    // A first click off the ground, or a drawing ended before its second
    // vertex, leaves no segment: no dialog, no load, the tool stays.
    if (points.size() < 2 || AllCoincide(points)) return nullptr;
    TLoadProperties values;
    ISectionHost* host = SectionHostOf(Drawing);
    if (!host || !host->AskLoadProperties(values)) {
      ReturnToSelectTool(Drawing);
      return nullptr;
    }
    auto load = TPolyline::Create<TFortio>(points, 1, psSolid, clBlue, bsClear, clBlue, 0, false, Layer, 1, Drawing);
    load->FCaption = kKindLoad;
    load->SetProperties(values);
    return load;
  }
};

// X moved Distance to the left of A->B (above a load whose A lies left of B).
TDoublePoint Perpendicular(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& X,
                           double Distance = TFortio::kArrowHeight) {
  TDoublePoint r;
  OffsetPerpendicular(A, B, X, r, Distance);
  return r;
}

TDoublePoint Interpolated(const TDoublePoint& A, const TDoublePoint& B, double T) {
  TDoublePoint r;
  InterpolatePoint(A, B, r, T);
  return r;
}

TDoublePoint Raised(const TDoublePoint& P) { return DoublePoint(P.x, P.y + TFortio::kArrowHeight); }

void Arrow(TDLDrawEngine& Engine, TColor Colour, const TDoublePoint& Tail, const TDoublePoint& Head) {
  Engine.DrawArrowLine(Colour, 0, Tail.x, Tail.y, Head.x, Head.y, psSolid, TRowStyle::rsRightSolid,
                       kArrowHeadLength, kArrowHeadHalfWidth);
}

void Line(TDLDrawEngine& Engine, TColor Colour, const TDoublePoint& From, const TDoublePoint& To) {
  Engine.DrawArrowLine(Colour, 0, From.x, From.y, To.x, To.y, psSolid, TRowStyle::rsNone, 0.0, 0.0);
}

// The ends of a segment ordered by x: A.x <= B.x.
void Order(const TDoublePoint& P, const TDoublePoint& Q, TDoublePoint& A, TDoublePoint& B) {
  A = P.x <= Q.x ? P : Q;
  B = P.x <= Q.x ? Q : P;
}

}  // namespace

ORV_FIGURE_CLASS_OBJECT(TFortio, TFortioClass)

bool GroundPointBelow(const TDoublePointArr& Surface, double X, double Y, TDoublePoint& Point) {
  const TDoublePoint top = DoublePoint(X, Y + kVerticalReach);
  const TDoublePoint bottom = DoublePoint(X, Y - kVerticalReach);
  for (std::size_t i = 0; i + 1 < Surface.size(); ++i) {
    TDoublePoint cross[2];
    if (ageom::SegmentIntersection(top, bottom, Surface[i], Surface[i + 1], cross) == 1) {
      Point = DoublePoint(cross[0].x, cross[0].y);
      return true;
    }
  }
  return false;
}

std::int32_t LoadArrowCount(double Length) {
  if (!std::isfinite(Length) || Length < 0.0) return 0;
  const double n = std::floor(std::nearbyint(Length) / 10.0);
  return n >= TFortio::kMaxArrows ? TFortio::kMaxArrows : static_cast<std::int32_t>(n);
}

std::vector<TLoadStroke> DistinctOnDevice(const std::vector<TLoadStroke>& Strokes,
                                          const std::function<TPoint(const TDoublePoint&)>& ToDevice) {
  std::vector<TLoadStroke> out;
  TPoint lastFrom, lastTo;
  bool lastArrow = false;
  for (const TLoadStroke& s : Strokes) {
    const TPoint from = ToDevice(s.From), to = ToDevice(s.To);
    if (!out.empty() && from == lastFrom && to == lastTo && s.Arrow == lastArrow) continue;
    out.push_back(s);
    lastFrom = from;
    lastTo = to;
    lastArrow = s.Arrow;
  }
  return out;
}

void TFortio::SetProperties(const TLoadProperties& Values) {
  FMagnitude1 = Values.FMagnitude1;
  FMagnitude2 = Values.FMagnitude2;
  FOrientation = Values.FOrientation;
  FLoadType = Values.FLoadType;
}

void TFortio::InitDefaults() {
  TSectionPolyline::InitDefaults();
  FCaption = kNewLoadKind;
  SetProperties(TLoadProperties{});
}

bool TFortio::EditFigure() {
  ISectionHost* host = Host();
  TLoadProperties values = Properties();
  if (!host || !host->AskLoadProperties(values)) return false;
  host->BeforeFigureEdit(*this);
  SetProperties(values);
  return true;
}

bool TFortio::HitTest(double X, double Y) {
  if (TSectionPolyline::HitTest(X, Y)) return true;
  if (FPointCount < 2) return false;
  TDoublePointArr band = CopyPoints();
  for (std::int32_t i = FPointCount; i >= 1; --i) band.push_back(Raised(ReadPoint(i)));
  return ageom::PointInsidePolygon(band, X, Y);
}

std::string TFortio::LabelText() const {
  return FormatFixed(std::isfinite(FMagnitude1) ? FMagnitude1 : 0.0, 15, 2) + " kN/m";
}

void TFortio::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TSectionPolyline::DrawFigure(Engine, Greyed);
  TColor pen = 0, arrows = 0;
  DrawColors(Greyed, pen, arrows);
  const auto toDevice = [&Engine](const TDoublePoint& P) {
    double x = P.x, y = P.y, z = 0.0;
    Engine.WorldToScreen(x, y, z);
    return RoundXY(x, y);
  };
  for (const TLoadStroke& s : DistinctOnDevice(Strokes(), toDevice)) {
    if (s.Arrow)
      Arrow(Engine, arrows, s.From, s.To);
    else
      Line(Engine, arrows, s.From, s.To);
  }
  // Labels belong to loads in the drawing, not to the one being drawn.
  if (!FPermanent) return;
  for (const auto& [a, b] : LabelledSegments()) DrawLabel(Engine, a, b, Greyed);
}

std::vector<TLoadStroke> TFortio::Strokes() const {
  std::vector<TLoadStroke> out;
  if (FLoadType != 1)
    AddConstantStrokes(out);
  else if (FOrientation != 1)
    AddTriangularStrokes(out);
  return out;
}

std::vector<std::pair<TDoublePoint, TDoublePoint>> TFortio::LabelledSegments() const {
  std::vector<std::pair<TDoublePoint, TDoublePoint>> out;
  if (FLoadType == 1) return out;
  for (std::int32_t i = 1; i < FPointCount; ++i) {
    const TDoublePoint p = ReadPoint(i), q = ReadPoint(i + 1);
    if (SamePoint(p, q)) continue;
    TDoublePoint a, b;
    Order(p, q, a, b);
    out.emplace_back(a, b);
  }
  return out;
}

void TFortio::AddConstantStrokes(std::vector<TLoadStroke>& Out) const {
  const bool normal = FOrientation == 1;
  // A segment whose ends coincide has no length and no direction to load:
  // it gets no arrows and no label; the other segments are drawn as usual.
  for (std::int32_t i = 1; i < FPointCount; ++i) {
    const TDoublePoint p = ReadPoint(i), q = ReadPoint(i + 1);
    if (SamePoint(p, q)) continue;
    TDoublePoint a, b;
    Order(p, q, a, b);
    const std::int32_t n = LoadArrowCount(PointDistance(a, b, true));
    auto tail = [&](const TDoublePoint& Head) { return normal ? Perpendicular(a, b, Head) : Raised(Head); };
    if (n == 0) {
      const TDoublePoint m = MidPoint(a, b);
      Out.push_back({tail(m), m});
    }
    for (std::int32_t k = 1; k <= n; ++k) {
      const TDoublePoint d = Interpolated(a, b, static_cast<double>(k) / (n + 1));
      Out.push_back({tail(d), d});
    }
  }
  // The vertical arrow at a vertex between two segments comes with the first
  // of them: drawn twice over, a rubber band (drawn inverted) would wipe it out.
  bool joined = false;
  TDoublePoint lastEnd;
  for (std::int32_t i = 1; i < FPointCount; ++i) {
    const TDoublePoint p = ReadPoint(i), q = ReadPoint(i + 1);
    if (SamePoint(p, q)) continue;
    TDoublePoint a, b;
    Order(p, q, a, b);
    const TDoublePoint ta = normal ? Perpendicular(a, b, a) : Raised(a);
    const TDoublePoint tb = normal ? Perpendicular(a, b, b) : Raised(b);
    const bool drawnBefore = !normal && joined && SamePoint(lastEnd, p);
    if (!(drawnBefore && SamePoint(a, p))) Out.push_back({ta, a});
    if (!(drawnBefore && SamePoint(b, p))) Out.push_back({tb, b});
    Out.push_back({tb, ta, false});
    joined = true;
    lastEnd = q;
  }
}

void TFortio::AddTriangularStrokes(std::vector<TLoadStroke>& Out) const {
  if (FPointCount < 1) return;
  // The arrows' tails lie on a top line that starts kArrowHeight above the
  // first vertex and rises over each segment with the segment's own slope
  // plus a little, measured along the segment's own width.
  double top = ReadPoint(1).y + kArrowHeight;
  for (std::int32_t i = 1; i < FPointCount; ++i) {
    const TDoublePoint p = ReadPoint(i), q = ReadPoint(i + 1);
    if (SamePoint(p, q)) continue;
    TDoublePoint a, b;
    Order(p, q, a, b);
    double m = 0.0, c = 0.0;
    if (LineEquationKind(a, b, m, c) != TLineKind::Sloped) m = 0.0;
    const TDoublePoint t1 = DoublePoint(a.x, top);
    const TDoublePoint t2 = DoublePoint(b.x, top + (b.x - a.x) * (m + kTriangularRise));
    // The arrow to Head from where the top line crosses the vertical above it
    // (within kTopLineReach); the answer is the top line's height there. The
    // crossing is worked out along the segment itself, so it does not depend
    // on where the load lies.
    auto arrowUnder = [&](const TDoublePoint& Head) {
      const double t = (Head.x - t1.x) / (t2.x - t1.x);
      const double y = t1.y + t * (t2.y - t1.y);
      if (!std::isfinite(y) || t < 0.0 || t > 1.0 || y < Head.y || y > Head.y + kTopLineReach) return t2.y;
      Out.push_back({DoublePoint(Head.x, y), Head});
      return y;
    };
    const std::int32_t n = LoadArrowCount(PointDistance(a, b, true));
    if (n == 0) {
      const TDoublePoint mid = MidPoint(a, b);
      Out.push_back({Raised(mid), mid});
    }
    for (std::int32_t k = 1; k <= n; ++k) arrowUnder(Interpolated(a, b, static_cast<double>(k) / (n + 1)));
    top = arrowUnder(b);
  }
}

void TFortio::DrawLabel(TDLDrawEngine& Engine, const TDoublePoint& A, const TDoublePoint& B, std::uint8_t Greyed) {
  const double degrees = PointAngle(A, B) * 180.0 / std::numbers::pi;
  const std::int32_t escapement = std::isfinite(degrees) ? static_cast<std::int32_t>(std::trunc(degrees * 10.0)) : 0;
  TSectionFont font(Engine, kLabelFont, kLabelHeight, escapement);
  if (font.PixelHeight() <= 0) return;
  TCanvas& canvas = Engine.Canvas();
  const std::string text = LabelText();
  double w = canvas.TextExtent(std::string_view(text)).cx / 2.0;
  Engine.ScreenToWorldLength(w);
  const TDoublePoint p = Perpendicular(A, B, A), q = Perpendicular(A, B, B);
  const TDoublePoint n = MidPoint(p, q);
  const double v = PointDistance(p, q, true) / 2.0;
  // A text shorter than the segment is centred on it.
  const double t = w < v ? 1.0 - w / v : v / w;
  if (!std::isfinite(t)) return;
  const TDoublePoint s = Perpendicular(p, q, Interpolated(p, n, t), kLabelDistance);
  const TBkMode mode = canvas.BkMode;
  canvas.BkMode = bkTransparent;
  canvas.Font.Color = Greyed ? clSilver : clBlack;
  const TPoint at = Engine.ToDevice(s);
  canvas.TextOut(at.x, at.y, std::string_view(text));
  canvas.BkMode = mode;
}

void TFortio::DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  if (GripsHidden()) return;
  const std::int32_t style = FBrushStyle;
  const TColor colour = FBrushColor;
  FBrushStyle = bsSolid;
  FBrushColor = clRed;
  DrawFigure(Engine, Greyed);
  FBrushStyle = style;
  FBrushColor = colour;
}

bool TFortio::RubberBandClick(std::int32_t Step, double X, double Y) {
  SnapToFirst(X, Y);
  const TSectionState* state = Section();
  const bool ground = state && state->SurfacePoints().size() >= 2;
  TDoublePoint onGround = DoublePoint(X, Y);
  const bool below = ground && GroundPointBelow(state->SurfacePoints(), X, Y, onGround);
  if (Step <= 1) {
    // Off the ground's extent the drawing ends at once (and makes nothing).
    if (ground && !below) return true;
    WritePoint(1, onGround);
    WritePoint(2, onGround);
    return false;
  }
  const TDoublePoint click = DoublePoint(X, Y);
  PlaceClick(Step, click);
  // The vertex this click leaves lies on the ground under it, as the last
  // move of the pointer put it.
  WritePoint(Step, onGround);
  return CompletesOnFirst(Step, click);
}

void TFortio::RubberBandMove(std::int32_t Step, double X, double Y) {
  if (Step < 1) return;
  SnapToFirst(X, Y);
  TDoublePoint p = DoublePoint(X, Y);
  if (const TSectionState* state = Section(); state && state->SurfacePoints().size() >= 2)
    GroundPointBelow(state->SurfacePoints(), X, Y, p);
  SetMovingPoint(Step, p);
}

void TFortio::WriteRecord(TMemoryStream& Stream) {
  TSectionPolyline::WriteRecord(Stream);
  WriteSectionReal(Stream, tagMagnitude1, FMagnitude1);
  WriteSectionInt(Stream, tagOrientation, FOrientation);
  WriteSectionInt(Stream, tagLoadType, FLoadType);
  WriteSectionReal(Stream, tagMagnitude2, FMagnitude2);
}

void TFortio::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  TSectionPolyline::ApplyTag(Tag, Item);
  switch (Tag) {
    case tagMagnitude1: ReadSectionReal(Item, FMagnitude1); break;
    case tagOrientation: ReadSectionInt(Item, FOrientation); break;
    case tagLoadType: ReadSectionInt(Item, FLoadType); break;
    case tagMagnitude2: ReadSectionReal(Item, FMagnitude2); break;
    default: break;
  }
}

}  // namespace orv
