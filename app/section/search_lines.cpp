/*
 * Builds the search-line figures from finished rubber bands, then draws, edits, stores and copies
 * them. Each figure type has a class object whose CreateFromRubberBand returns the new figure, or
 * null when an answer or a condition is lacking. The block line also carries five values that pass
 * from the dialog through SetProperties into the fields, and from there into the arrows and the
 * record. Copies of the lines are made from that record.
 */
#include "app/section/search_lines.h"

#include <cmath>
#include <numbers>

#include "app/section/section_kinds.h"
#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "foundation/geom/geometry.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

constexpr const char* kNoSurface = "There is no soil surface present.";
constexpr double kArrowHeadLength = 3.5;
constexpr double kArrowHeadHalfWidth = 1.2;
constexpr TColor kSpecificColor = RGBColor(255, 19, 19);

// The red dashed line of width 2 the search lines are drawn with.
template <class T>
std::unique_ptr<T> SearchLine(const TFigure& Band, TLayer* Layer, IDrawingServices* Drawing, const char* Kind) {
  // Figure points count from 1, so these are the start and the end of the band.
  const TDoublePoint a = Band.ReadPoint(1), b = Band.ReadPoint(2);
  auto line = TLine::Create<T>(2, a.x, a.y, b.x, b.y, psDash, clRed, 0, Layer, 1, Drawing);
  line->FCaption = Kind;
  return line;
}

// Unlike the other three classes here, this one has no condition to meet: it builds a line from
// the band it is given and does not change the tool.
class TTangentLineClass : public TFigureClassFor<TTangentLine, TLineClass> {
 public:
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    return SearchLine<TTangentLine>(RubberBand, Layer, Drawing, kKindTangentLine);
  }
};

class TBlockLineClass : public TFigureClassFor<TBlockLine, TLineClass> {
 public:
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    TBlockLineProperties values;
    ISectionHost* host = SectionHostOf(Drawing);
    // The host is tested first, so the dialog is only asked for when there is one. A cancelled
    // dialog and a missing host end alike: the band yields no line and the select tool comes back.
    if (!host || !host->AskBlockLineProperties(values)) {
      ReturnToSelectTool(Drawing);
      return nullptr;
    }
    auto line = SearchLine<TBlockLine>(RubberBand, Layer, Drawing, kKindBlockLine);
    // Done before the line is handed over, so it already carries the dialog's answers when the
    // caller gets it.
    line->SetProperties(values);
    return line;
  }
};

class TSpecificSurfaceClass : public TFigureClassFor<TSpecificSurface, TPolylineClass> {
 public:
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    const TDoublePointArr points = BandVertices(RubberBand);
    // A surface ended before its second vertex has no segment to slide on:
    // nothing is made and the tool stays.
    bool segment = false;
    // One vertex that differs from the first is enough. Vertices (1,1), (1,1) give no segment,
    // while (1,1), (1,1), (4,2) do. front() is read only inside the loop, so an empty array does
    // no harm.
    for (const TDoublePoint& p : points) segment = segment || !SamePoint(p, points.front());
    if (points.size() < 2 || !segment) return nullptr;
    TDrawingDefaults d;
    // Without a drawing the initial values of TDrawingDefaults stand. Only pen style, brush and
    // row style come from here; the width of 2 and the colour are fixed.
    if (Drawing) d = Drawing->Defaults();
    auto surface = TPolyline::Create<TSpecificSurface>(points, 2, d.PenStyle, kSpecificColor, d.BrushStyle,
                                                       d.BrushColor, static_cast<std::int32_t>(d.RowStyle), false,
                                                       Layer, 1, Drawing);
    surface->FCaption = kKindSpecific;
    // Reached only when a surface was made; the early return above leaves the tool active for
    // another try.
    ReturnToSelectTool(Drawing);
    return surface;
  }
};

class TSoilNailClass : public TFigureClassFor<TSoilNail, TLineClass> {
 public:
  // The band starts with both ends on the same point and belongs to no layer or drawing. The nail
  // itself gets both in CreateFromRubberBand.
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override {
    return TLine::Create(1, X, Y, X, Y, psDot, clWhite, 0, nullptr, 0, nullptr);
  }

  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    const TSectionState* state = SectionStateOf(Drawing);
    // A missing section state counts as a missing ground surface: the user gets the same message
    // and no nail is made.
    if (!state || state->SurfacePolygon().Empty()) {
      IUserPrompts& prompts = PromptsOf(Drawing);
      prompts.Message(QStringLiteral("Error"), QString::fromLatin1(kNoSurface), TMsgButtons::Ok, TMsgIcon::Error);
      ReturnToSelectTool(Drawing);
      return nullptr;
    }
    return SearchLine<TSoilNail>(RubberBand, Layer, Drawing, kKindSoilNail);
  }
};

}  // namespace

ORV_FIGURE_CLASS_OBJECT(TTangentLine, TTangentLineClass)

ORV_FIGURE_CLASS_OBJECT(TBlockLine, TBlockLineClass)

ORV_FIGURE_CLASS_OBJECT(TSpecificSurface, TSpecificSurfaceClass)

ORV_FIGURE_CLASS_OBJECT(TSoilNail, TSoilNailClass)

// ---------------------------------------------------------------------------
// Tangent line

void TTangentLine::DrawGrips(TDLDrawEngine& Engine, std::uint8_t /*Greyed*/) {
  // The discs are marks and not grips, hence the suppressed hit region. Greyed is not used, so
  // they look the same on a greyed figure.
  THitRegion none = THitRegion::MakeSuppressed();
  for (std::int32_t i = 1; i <= 2; ++i)
    Engine.DrawCircle(ReadPoint(i), clBlack, kEndDiscRadius, 1, psSolid, clWhite, bsSolid, none);
}

std::unique_ptr<TFigure> TTangentLine::CloneFigure() { return CloneByRecord(*this); }

// ---------------------------------------------------------------------------
// Block line

TBlockLineProperties TBlockLine::Properties() const {
  // The braces fill the struct by position: surface count, left angles, right angles. The figure
  // declares its own fields in another order, right angles first, and since all five are integers
  // a swap would compile unnoticed.
  return {FNumSurfaces, FLeftMinAngle, FLeftMaxAngle, FRightMinAngle, FRightMaxAngle};
}

// Only copies the values and tells nobody. Code that changes a figure already in the drawing has
// to call BeforeFigureEdit first, as EditFigure does.
void TBlockLine::SetProperties(const TBlockLineProperties& Values) {
  FNumSurfaces = Values.FNumSurfaces;
  FLeftMinAngle = Values.FLeftMinAngle;
  FLeftMaxAngle = Values.FLeftMaxAngle;
  FRightMinAngle = Values.FRightMinAngle;
  FRightMaxAngle = Values.FRightMaxAngle;
}

void TBlockLine::InitDefaults() {
  TLine::InitDefaults();
  SetProperties(DefaultProperties());
}

bool TBlockLine::EditFigure() {
  ISectionHost* host = SectionHostOf(FDrawing);
  TBlockLineProperties values = Properties();
  if (!host || !host->AskBlockLineProperties(values)) return false;
  // Stands after the dialog and before the change: a cancel leaves no undo step, and the host is
  // called while the figure still has its old values.
  host->BeforeFigureEdit(*this);
  SetProperties(values);
  return true;
}

TDoublePoint TBlockLine::ArrowHead(const TDoublePoint& End, std::int32_t Degrees, bool Left) {
  // Along the slope tan(angle), to the left or the right of End whatever the
  // angle's quadrant: (1, tan) scaled by |cos|, which keeps a right angle
  // (whose cosine is a rounding error away from 0) finite.
  const double theta = Degrees * std::numbers::pi / 180.0;
  const double sign = Left ? -1.0 : 1.0;
  const double c = std::cos(theta);
  const double dx = sign * std::fabs(c);
  // For 165 degrees to the left the cosine is -0.966 and the sine 0.259, so dx is -0.966 and dy
  // 0.259, and the head lies at (-8.69, +2.33) from End. For 15 degrees to the left dy becomes
  // -0.259: the arrow follows the same slope backwards instead of crossing to the right.
  const double dy = sign * std::sin(theta) * (c < 0.0 ? -1.0 : 1.0);
  const double length = std::hypot(dx, dy);
  // (dx, dy) has length 1 but for rounding, so the division below only trims that error. If the
  // test fails, the arrow shrinks to the point End.
  if (!(length > 0.0) || !std::isfinite(length)) return End;
  return DoublePoint(End.x + kArrowLength * dx / length, End.y + kArrowLength * dy / length);
}

void TBlockLine::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TLine::DrawFigure(Engine, Greyed);
  const TDoublePoint p = ReadPoint(1), q = ReadPoint(2);
  // Left and right go by position and not by the order of drawing: a line from (20,5) to (8,3) has
  // its left end at (8,3). With equal x the first point counts as left. Both lines need the same
  // comparison, or one point could get all four arrows.
  const TDoublePoint a = p.x <= q.x ? p : q;
  const TDoublePoint b = p.x <= q.x ? q : p;
  const TColor colour = Greyed ? clSilver : clRed;
  auto arrow = [&](const TDoublePoint& End, std::int32_t Degrees, bool Left) {
    const TDoublePoint head = ArrowHead(End, Degrees, Left);
    Engine.DrawArrowLine(colour, 1, End.x, End.y, head.x, head.y, psSolid, TRowStyle::rsRightSolid,
                         kArrowHeadLength, kArrowHeadHalfWidth);
  };
  arrow(a, FLeftMinAngle, true);
  arrow(a, FLeftMaxAngle, true);
  arrow(b, FRightMinAngle, false);
  arrow(b, FRightMaxAngle, false);
}

std::unique_ptr<TFigure> TBlockLine::CloneFigure() { return CloneByRecord(*this); }

// ApplyTag finds the values by tag, so the tag numbers and not the order tie the two methods
// together. A new field needs a line in both, or a copy made by CloneByRecord loses it.
void TBlockLine::WriteRecord(TMemoryStream& Stream) {
  TLine::WriteRecord(Stream);
  WriteSectionInt(Stream, tagRightMinAngle, FRightMinAngle);
  WriteSectionInt(Stream, tagRightMaxAngle, FRightMaxAngle);
  WriteSectionInt(Stream, tagLeftMinAngle, FLeftMinAngle);
  WriteSectionInt(Stream, tagLeftMaxAngle, FLeftMaxAngle);
  WriteSectionInt(Stream, tagNumSurfaces, FNumSurfaces);
}

void TBlockLine::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  TLine::ApplyTag(Tag, Item);
  switch (Tag) {
    // The result of the read is ignored on purpose of the defaults: a text that is no integer
    // leaves the field as InitDefaults set it.
    case tagRightMinAngle: ReadSectionInt(Item, FRightMinAngle); break;
    case tagRightMaxAngle: ReadSectionInt(Item, FRightMaxAngle); break;
    case tagLeftMinAngle: ReadSectionInt(Item, FLeftMinAngle); break;
    case tagLeftMaxAngle: ReadSectionInt(Item, FLeftMaxAngle); break;
    case tagNumSurfaces: ReadSectionInt(Item, FNumSurfaces); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Soil nail

std::unique_ptr<TFigure> TSoilNail::CloneFigure() { return CloneByRecord(*this); }

}  // namespace orv
