/*
 * Draws and edits the ground surface and carries the calculation parameters in its record. A
 * rubber band collects clicks that never step back in x; the finished band becomes a surface only
 * if the section state, where there is one, can be rebuilt with it, and then the host gets the new
 * direction of movement. Writing takes the parameters from the host when there is one. Reading
 * goes from ReadTags through ApplyTag into FStored and leaves the host alone; AppliedTo later lays
 * those values over a full set of parameters.
 */
#include "app/section/surface.h"

#include <cmath>
#include <numbers>

#include "app/section/section_kinds.h"
#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "foundation/geom/geometry.h"

namespace orv {

namespace {

class TSurfaceClass : public TFigureClassFor<TSurface, TPolylineClass> {
 public:
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override {
    const TDoublePoint p = DoublePoint(X, Y);
    // The band starts as the same point twice, a first segment of no length until the pointer
    // moves.
    return TPolyline::Create<TSurface>({p, p}, 1, psSolid, clLime, bsSolid, clBlack, 0, false, nullptr, 0, nullptr);
  }

  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    const TDoublePointArr points = BandVertices(RubberBand);
    // A surface needs a segment: a drawing ended before its second vertex makes
    // nothing and leaves the section as it was.
    if (points.size() < 2) return nullptr;
    auto surface = TPolyline::Create<TSurface>(points, 3, psSolid, clMaroon, bsSolid, clBlack, 0, false, Layer, 1,
                                               Drawing);
    TSectionState* state = SectionStateOf(Drawing);
    // The rebuild comes before the host's parameters are touched, so a refused surface leaves the
    // direction as it was. A drawing without a section state skips this step and still gets its
    // surface.
    if (state && !state->RebuildWithSurface(*Drawing, *surface)) return nullptr;
    if (ISectionHost* host = SectionHostOf(Drawing)) {
      // The whole set is fetched, changed in one field and set again, which keeps the other
      // parameters.
      TCalculationParameters p = host->Parameters();
      p.FDirection = TSurface::DirectionOf(points.front(), points.back());
      host->SetParameters(p);
    }
    ReturnToSelectTool(Drawing);
    return surface;
  }
};

// The flag at a surface end: a pole from 1 to 4 units above (X, Y) and a
// triangle on it pointing by Side (1 right, -1 left), its inner edge Gap from the pole.
void DrawFlag(TDLDrawEngine& Engine, double X, double Y, double Side, double Gap, TColor Colour) {
  Engine.DrawArrowLine(Colour, 2, X, Y + 1, X, Y + 4, psSolid, TRowStyle::rsNone, 0.0, 0.0);
  // With X 50, Side -1 and Gap 0.8 the inner edge stands at x 49.2 and the tip at 47.2, halfway up
  // the edge.
  const TDoublePointArr flag = {DoublePoint(X + Side * Gap, Y + 1), DoublePoint(X + Side * (Gap + 2.0), Y + 2.5),
                                DoublePoint(X + Side * Gap, Y + 4)};
  THitRegion none = THitRegion::MakeSuppressed();
  Engine.DrawPatternPolygon(flag, Colour, 1, psSolid, Colour, bsSolid, none, nullptr);
}

}  // namespace

ORV_FIGURE_CLASS_OBJECT(TSurface, TSurfaceClass)

TCalculationParameters TStoredParameters::AppliedTo(TCalculationParameters P) const {
  // An absent value leaves the field of P as the caller passed it, so P supplies the defaults.
  const auto put = [](const auto& Stored, auto& Field) {
    if (Stored) Field = *Stored;
  };
  put(FDirection, P.FDirection);
  put(FMethod, P.FMethod);
  put(FNumSlices, P.FNumSlices);
  put(FTolerance, P.FTolerance);
  put(FKh, P.FKh);
  put(FKv, P.FKv);
  put(FSuFactor, P.FSuFactor);
  put(FCFactor, P.FCFactor);
  put(FPhiFactor, P.FPhiFactor);
  put(FMinDepth, P.FMinDepth);
  // This must follow the put of FMinDepth, which would otherwise overwrite the -1. A stored depth
  // of 0.5 with the switch at 0 ends as -1; with the switch absent or on it stays 0.5.
  if (MinDepthOn && !*MinDepthOn) P.FMinDepth = -1.0f;
  put(FFunctionType, P.FFunctionType);
  put(FFunctionMu, P.FFunctionMu);
  put(FFunctionNu, P.FFunctionNu);
  put(CheckMalpha, P.CheckMalpha);
  return P;
}

std::int32_t TSurface::DirectionOf(const TDoublePoint& P1, const TDoublePoint& Pn) {
  // PointAngle gives radians. From (0, 0) to (10, 5) the angle is about 26.6 degrees and the
  // result 1; exactly 90 degrees gives 0. The test relies on a falling surface having an angle of
  // 90 or more, not a negative one.
  return PointAngle(P1, Pn) * 180.0 / std::numbers::pi < 90.0 ? 1 : 0;
}

void TSurface::InitDefaults() {
  TSectionPolyline::InitDefaults();
  // Set after the base's defaults, so that they cannot replace the caption.
  FCaption = kKindSurface;
}

void TSurface::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TSectionPolyline::DrawFigure(Engine, Greyed);
  if (FPointCount < 1) return;
  const TColor colour = Greyed ? clSilver : clGreen;
  TDoublePoint p;
  GetFirstPoint(p);
  // The surface runs left to right, so the first vertex's flag points right and the last one's
  // left, both inward.
  DrawFlag(Engine, p.x, p.y, 1.0, 0.6, colour);
  GetLastPoint(p);
  DrawFlag(Engine, p.x, p.y, -1.0, 0.8, colour);
}

void TSurface::DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  if (GripsHidden()) return;
  TSectionPolyline::DrawGrips(Engine, Greyed);
}

bool TSurface::RubberBandClick(std::int32_t Step, double X, double Y) {
  // Snapping comes before the limit on x, so the limit has the last word: a click snapped to a
  // first vertex at x 0 after a vertex at x 10 is placed at x 10.
  SnapToFirst(X, Y);
  // The first click adds nothing: the band was created with its point.
  if (Step <= 1) return false;
  // The surface never runs back: x is at least the last vertex's (a vertical step is allowed).
  X = std::max(X, ReadPoint(Step - 1).x);
  const TDoublePoint p = DoublePoint(X, Y);
  PlaceClick(Step, p);
  return CompletesOnFirst(Step, p);
}

void TSurface::RubberBandMove(std::int32_t Step, double X, double Y) {
  if (Step < 1) return;
  SnapToFirst(X, Y);
  // Step is here the last vertex placed, while in RubberBandClick it is the vertex being placed,
  // hence Step - 1 there.
  const TDoublePoint last = ReadPoint(Step);
  X = std::max(X, last.x);
  const TDoublePoint p = DoublePoint(X, Y);
  // The readout gets the limited point, so it agrees with the segment shown.
  ShowReadout(last, p);
  SetMovingPoint(Step, p);
}

bool TSurface::GripDragDone(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                            TShiftState Flags) {
  const bool done = TSectionPolyline::GripDragDone(Drawing, Grip, EditCopy, X, Y, Flags);
  IDrawingServices* d = Drawing ? Drawing : FDrawing;
  // The rebuild takes this figure as the new surface, so it has to wait until the base has
  // finished the drag.
  if (TSectionState* state = SectionStateOf(d)) state->RebuildWithSurface(*d, *this);
  return done;
}

TCalculationParameters TSurface::RecordParameters() const {
  if (const ISectionHost* host = Host()) return host->Parameters();
  return FStored.AppliedTo(TCalculationParameters{});
}

void TSurface::WriteRecord(TMemoryStream& Stream) {
  TSectionPolyline::WriteRecord(Stream);
  // One copy serves all the tags below, so they describe the same set of parameters.
  const TCalculationParameters p = RecordParameters();
  WriteSectionInt(Stream, tagDirection, p.FDirection);
  WriteSectionInt(Stream, tagMethod, p.FMethod);
  WriteSectionInt(Stream, tagNumSlices, p.FNumSlices);
  WriteSectionReal(Stream, tagTolerance, p.FTolerance);
  WriteSectionReal(Stream, tagKh, p.FKh);
  WriteSectionReal(Stream, tagKv, p.FKv);
  WriteSectionReal(Stream, tagSuFactor, p.FSuFactor);
  WriteSectionReal(Stream, tagCFactor, p.FCFactor);
  WriteSectionReal(Stream, tagPhiFactor, p.FPhiFactor);
  // A depth of -1 goes out with the switch at 0, and AppliedTo turns that pair into -1 again; a
  // depth of 0 still counts as on.
  WriteSectionReal(Stream, tagMinDepth, p.FMinDepth);
  // A depth below 0 rejects no slice: the check is off.
  WriteSectionInt(Stream, tagMinDepthOn, p.FMinDepth >= 0.0f ? 1 : 0);
  WriteSectionInt(Stream, tagFunctionType, p.FFunctionType);
  WriteSectionReal(Stream, tagFunctionMu, p.FFunctionMu);
  WriteSectionReal(Stream, tagFunctionNu, p.FFunctionNu);
  WriteSectionInt(Stream, tagCheckMalpha, p.CheckMalpha ? 1 : 0);
}

void TSurface::ReadTags(TByteReader& Stream) {
  // Cleared before the tags are read, because ApplyTag fills it; otherwise a value of an earlier
  // record would survive where the new record lacks its tag.
  FStored = TStoredParameters{};
  TSectionPolyline::ReadTags(Stream);
}

namespace {

// A stored value that reads as a number of its kind is kept; any other text
// leaves it absent (the last tag of a kind decides) and answers false. A
// float must be finite: a NaN tolerance stops no iteration, and an infinite
// factor turns every strength into one.
bool ReadStored(const TTaggedItem& Item, std::optional<std::int32_t>& Value) {
  std::int32_t i = 0;
  Value.reset();
  if (!ReadSectionInt(Item, i)) return false;
  Value = i;
  return true;
}

bool ReadStored(const TTaggedItem& Item, std::optional<float>& Value) {
  float f = 0.0f;
  Value.reset();
  if (!ReadSectionReal(Item, f) || !std::isfinite(f)) return false;
  Value = f;
  return true;
}

// A switch: any whole number, on when it is not 0.
bool ReadStored(const TTaggedItem& Item, std::optional<bool>& Value) {
  std::int32_t i = 0;
  Value.reset();
  if (!ReadSectionInt(Item, i)) return false;
  Value = i != 0;
  return true;
}

}  // namespace

void TSurface::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  TSectionPolyline::ApplyTag(Tag, Item);
  // The range test needs the parameter tags to stay contiguous, with tagDirection lowest and
  // tagCheckMalpha highest.
  if (Tag < tagDirection || Tag > tagCheckMalpha) return;
  // A repeated tag replaces its earlier entry. Tag 181 as "abc" and then "2" leaves FMethod at 2
  // and no entry; in the opposite order FMethod is absent and "abc" is listed.
  std::erase_if(FStored.Unusable, [Tag](const TStoredParameters::TUnusable& U) { return U.Tag == Tag; });
  // An unusable item that is not a string is listed with empty text.
  if (!ApplyStored(Tag, Item))
    FStored.Unusable.push_back({Tag, Item.Kind == TagPayload::String ? Item.Text : std::string()});
}

bool TSurface::ApplyStored(std::uint8_t Tag, const TTaggedItem& Item) {
  // The type of each FStored member picks the ReadStored overload, so changing a member's type
  // also changes which stored texts are accepted.
  switch (Tag) {
    case tagDirection: return ReadStored(Item, FStored.FDirection);
    case tagMethod: return ReadStored(Item, FStored.FMethod);
    case tagNumSlices: return ReadStored(Item, FStored.FNumSlices);
    case tagTolerance: return ReadStored(Item, FStored.FTolerance);
    case tagKh: return ReadStored(Item, FStored.FKh);
    case tagKv: return ReadStored(Item, FStored.FKv);
    case tagSuFactor: return ReadStored(Item, FStored.FSuFactor);
    case tagCFactor: return ReadStored(Item, FStored.FCFactor);
    case tagPhiFactor: return ReadStored(Item, FStored.FPhiFactor);
    case tagMinDepth: return ReadStored(Item, FStored.FMinDepth);
    case tagMinDepthOn: return ReadStored(Item, FStored.MinDepthOn);
    case tagFunctionType: return ReadStored(Item, FStored.FFunctionType);
    case tagFunctionMu: return ReadStored(Item, FStored.FFunctionMu);
    case tagFunctionNu: return ReadStored(Item, FStored.FFunctionNu);
    case tagCheckMalpha: return ReadStored(Item, FStored.CheckMalpha);
    // True keeps an unlisted tag out of Unusable, so a parameter tag added without a case here
    // would be dropped silently.
    default: return true;
  }
}

}  // namespace orv
