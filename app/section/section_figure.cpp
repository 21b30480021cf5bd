/*
 * Holds what the section figures share: storing values, copying, moving extra points along, and
 * helpers for the drawing tools. Numbers travel through tagged records as text, and CloneByRecord
 * copies a figure by reading its own record back. TSectionPolyline lets TPolyline transform the
 * vertices and then does the same to the points from CarriedPoints, so a vertex among those would
 * be moved twice. Helpers that look up the section host or state through the drawing accept that
 * there is none.
 */
#include "app/section/section_figure.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "analysis/support/text_fields.h"
#include "app/section/edit_modes.h"
#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "foundation/geom/geometry.h"
#include "foundation/geom/map_scale.h"
#include "foundation/geom/number_text.h"

namespace orv {

namespace {

constexpr double kToolSnap = 3.0;             // drawing units around the first vertex
constexpr const char* kDegreeSign = "\xB0";   // the same byte in code pages 1252 and 1253
constexpr double kMaxPixelHeight = 100000.0;  // a font far beyond any screen

}  // namespace

// ---------------------------------------------------------------------------
// Stored properties

void WriteSectionInt(TMemoryStream& Stream, std::uint8_t Tag, std::int32_t Value) {
  WriteTaggedString(Tag, Stream, std::to_string(Value));
}

void WriteSectionReal(TMemoryStream& Stream, std::uint8_t Tag, double Value) {
  // A value that is not finite is stored as 0, so the record holds a plain number in every case.
  WriteTaggedString(Tag, Stream, FormatGeneral(std::isfinite(Value) ? Value : 0.0));
}

// Stored as one raw byte and not as text, so the readers below, which accept only string items,
// are not meant for it.
void WriteSectionFlag(TMemoryStream& Stream, std::uint8_t Tag, std::uint8_t Value) {
  WriteTaggedData(Tag, Stream, &Value, 1);
}

// On a wrong payload kind or a text that does not parse, Value stays untouched. Callers may
// therefore ignore the result and keep the default they set before.
bool ReadSectionInt(const TTaggedItem& Item, std::int32_t& Value) {
  if (Item.Kind != TagPayload::String) return false;
  const std::optional<std::int32_t> v = ParseInt(Item.Text);
  if (!v) return false;
  Value = *v;
  return true;
}

bool ReadSectionReal(const TTaggedItem& Item, double& Value) {
  if (Item.Kind != TagPayload::String) return false;
  const std::optional<double> v = ParseFloat(Item.Text);
  if (!v) return false;
  Value = *v;
  return true;
}

bool ReadSectionReal(const TTaggedItem& Item, float& Value) {
  double v = 0.0;
  // The range is tested before the cast, because converting a double beyond the range of float is
  // undefined. A stored 1e39 is refused, as FLT_MAX is about 3.4e38.
  if (!ReadSectionReal(Item, v) || std::fabs(v) > FLT_MAX) return false;
  Value = static_cast<float>(v);
  return true;
}

// ---------------------------------------------------------------------------
// Read-out

std::string SegmentReadout(const TDoublePoint& From, const TDoublePoint& To, std::int32_t MapScale) {
  const double metres = UnitsToMetres(PointDistance(From, To, true), MapScale);
  const double degrees = PointAngle(From, To) * 180.0 / std::numbers::pi;
  // 12.5 metres at 45 degrees reads "L=12.50 <45.00" and the degree sign. That sign is a single
  // code page byte, so the text is not UTF-8. A length or angle that is not finite shows as zero.
  return "L=" + FormatFixed(std::isfinite(metres) ? metres : 0.0, 15, 2) + " <" +
         FormatFixed(std::isfinite(degrees) ? degrees : 0.0, 15, 2) + kDegreeSign;
}

// ---------------------------------------------------------------------------
// Texts

TSectionFont::TSectionFont(TDLDrawEngine& Engine, const std::string& Face, double Height, std::int32_t Escapement,
                           bool Truncate)
    : FCanvas(Engine.Canvas()), FSaved(Engine.Canvas().Font) {
  double px = Engine.LengthToDevice(Height);
  // Must come before the clamp, which would let NaN through. Together the two steps keep the
  // conversion to a 32-bit integer within range.
  if (!std::isfinite(px)) px = 0.0;
  px = std::clamp(px, -kMaxPixelHeight, kMaxPixelHeight);
  // A height of 12.7 pixels gives 12 when truncated and 13 when rounded.
  FPixelHeight = static_cast<std::int32_t>(Truncate ? std::trunc(px) : std::nearbyint(px));
  TCanvasFont font;
  font.Name = Face;
  font.Height = FPixelHeight;
  font.Width = 0;
  font.Escapement = Escapement;
  font.Style = 0;
  // The colour is carried over from the font in use, so a colour set before this object was made
  // still applies to the text.
  font.Color = FSaved.Color;
  font.Charset = GREEK_CHARSET;
  FCanvas.Font = font;
}

// Puts back the whole font found at construction. Nested objects must end in the reverse order of
// their creation, or an outdated font stays on the canvas.
TSectionFont::~TSectionFont() { FCanvas.Font = FSaved; }

// ---------------------------------------------------------------------------
// The polyline section figures

std::unique_ptr<TFigure> CloneByRecord(TFigure& Source) {
  // The copy reads the figure's own record, so whatever its class stores
  // comes along; it keeps its fresh name and figure ID.
  const ByteBuffer record = Source.RecordBytes();
  TByteReader r(ByteSpan(record.data(), record.size()));
  std::string className;
  // The name is read only to bring the reader to the start of the figure data; the class of the
  // copy comes from Source itself.
  ReadStreamString(r, className);
  std::unique_ptr<TFigure> copy = Source.FigureClass().Construct(Source.FLayer, Source.FPermanent, Source.FDrawing);
  copy->FLoading = 1;
  // Runs before the record is read, so that a property without a tag in the record ends with its
  // default.
  copy->InitDefaults();
  const std::int32_t id = copy->FFigureId;
  copy->ReadFigureBase(r);
  // Reading the record may overwrite the ID, so the one noted before is put back.
  copy->FFigureId = id;
  copy->InitName();
  copy->FPermanent = Source.FPermanent;
  for (std::int32_t i = 1; i <= Source.FPointCount && i <= copy->FPointCount; ++i)
    copy->SetRefPoint(i, Source.GetRefPoint(i));
  copy->FCenter = Source.FCenter;
  return copy;
}

void TSectionPolyline::MoveBy(double DX, double DY) {
  // A polyline held by joins at both ends keeps them: its shape moves only in
  // part, and the carried points stay where the shape does not say otherwise.
  const bool held = FStartJoin && FEndJoin;
  // The joins are looked at before this call, so the test below goes by their state before the
  // move.
  TPolyline::MoveBy(DX, DY);
  if (held) return;
  for (TDoublePoint* p : CarriedPoints()) {
    p->x += DX;
    p->y += DY;
  }
}

void TSectionPolyline::RotateAbout(const TDoublePoint& Centre, double Angle) {
  TPolyline::RotateAbout(Centre, Angle);
  for (TDoublePoint* p : CarriedPoints()) RotatePointAbout(Centre, *p, *p, Angle);
}

void TSectionPolyline::MirrorAbout(const TDoublePoint& A, const TDoublePoint& B) {
  TPolyline::MirrorAbout(A, B);
  for (TDoublePoint* p : CarriedPoints()) *p = MirrorPoint(*p, A, B);
}

void TSectionPolyline::ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor) {
  TPolyline::ScaleAbout(Base, XFactor, YFactor);
  for (TDoublePoint* p : CarriedPoints()) ScalePoint(Base, *p, *p, XFactor, YFactor);
}

void TSectionPolyline::ApplyAxisZero(std::int32_t VertZero, std::int32_t HorzZero) {
  // The flags are worked out before TPolyline::ApplyAxisZero receives the new zeros; once the
  // fields held them, no change would show. Without a drawing there is no work size to mirror in,
  // and nothing flips.
  const bool flipY = FDrawing && VertZero != FVertZero;
  const bool flipX = FDrawing && HorzZero != FHorzZero;
  const double h = FDrawing ? FDrawing->WorkHeight() : 0.0;
  const double w = FDrawing ? FDrawing->WorkWidth() : 0.0;
  TPolyline::ApplyAxisZero(VertZero, HorzZero);
  for (TDoublePoint* p : CarriedPoints()) {
    // In a work height of 200, y = 30 becomes 170, and a second flip brings it back to 30.
    if (flipY) p->y = h - p->y;
    if (flipX) p->x = w - p->x;
  }
}

std::unique_ptr<TFigure> TSectionPolyline::CloneFigure() { return CloneByRecord(*this); }

void TSectionPolyline::SnapToFirst(double& X, double& Y) const {
  const TDoublePoint p1 = ReadPoint(1);
  // Both differences must be below 3. With the first vertex at (10,10), a click at (12.9,8) snaps
  // and one at (13,10) does not. The exact coordinates are copied, which CompletesOnFirst relies
  // on.
  if (std::fabs(X - p1.x) < kToolSnap && std::fabs(Y - p1.y) < kToolSnap) {
    X = p1.x;
    Y = p1.y;
  }
}

// Each click adds one point and writes P twice: at Step as the placed vertex and at Step + 1 as
// the start of the next stretch. A click at step 2 sets points 2 and 3.
void TSectionPolyline::PlaceClick(std::int32_t Step, const TDoublePoint& P) {
  ++FPointCount;
  WritePoint(Step, P);
  WritePoint(Step + 1, P);
}

bool TSectionPolyline::CompletesOnFirst(std::int32_t Step, const TDoublePoint& P) {
  const TDoublePoint p1 = ReadPoint(1);
  // Compares exactly, so a click merely near the first vertex counts only after SnapToFirst has
  // moved it there. Before step 3 nothing completes.
  if (Step < 3 || P.x != p1.x || P.y != p1.y) return false;
  SetClosed(false);
  return true;
}

void TSectionPolyline::ShowReadout(const TDoublePoint& From, const TDoublePoint& To) const {
  if (ISectionHost* host = Host()) host->SetStatusPanel1(SegmentReadout(From, To, FDrawing->MapScale()));
}

bool TSectionPolyline::GripsHidden() const { return SectionGripsHidden(FDrawing); }

bool SectionGripsHidden(const IDrawingServices* Drawing) {
  const ISectionHost* host = SectionHostOf(Drawing);
  return host && host->EditMode() == emInserted;
}

const TSectionState* SurfaceSectionOf(const IDrawingServices* Drawing) {
  const TSectionState* state = SectionStateOf(Drawing);
  // No section state and no ground surface both come back as null, so callers need a single test.
  return state && state->HasSurface() ? state : nullptr;
}

double LimitToSurfaceX(const TSectionState& State, double X) {
  const double a = State.SurfaceFirstPoint().x;
  const double b = State.SurfaceLastPoint().x;
  // The surface may run from right to left, so the ends are ordered first. With ends at 50 and 10,
  // an X of 60 gives 50 and an X of 5 gives 10.
  return std::max(std::min(a, b), std::min(X, std::max(a, b)));
}

// The last two points of a band do not become vertices: a band of 5 points gives the first 3.
// Callers have to check that enough are left, as TSpecificSurfaceClass does.
TDoublePointArr BandVertices(const TFigure& Band) { return Band.CopyFirstPoints(Band.FPointCount - 2); }

void ReturnToSelectTool(const IDrawingServices* Drawing) {
  if (ISectionHost* host = SectionHostOf(Drawing)) host->SelectTool();
}

}  // namespace orv
