#include "app/section/axes.h"

#include <algorithm>
#include <cmath>

#include "app/section/section_figure.h"
#include "app/section/section_host.h"
#include "app/section/section_kinds.h"
#include "app/section/section_state.h"
#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "foundation/geom/geometry.h"
#include "foundation/geom/map_scale.h"
#include "foundation/geom/number_text.h"

namespace orv {

namespace {

constexpr double kBottomTitleDrop = 16.0 / 3.0;  // drawing units below the bottom side's middle
constexpr double kLeftTitleShift = 10.0;         // drawing units left of the left side's middle
constexpr std::int32_t kUpright = 900;           // tenths of a degree: the left title reads upwards
constexpr double kMaxTitlePixels = 100000.0;     // a font far beyond any screen
constexpr std::int32_t kLowestStep = 1;
constexpr std::int32_t kHighestStep = 100;       // the dialog's steps
constexpr TColor kWindowText = clBlack;          // the desktop's text colour of the titles

std::uint8_t Flag(bool Value) { return Value ? 1 : 0; }

// Made by the figure tool only when the properties dialog ends with OK.
class TAxis1Class : public TFigureClassFor<TAxis1, TRectangleClass> {
 public:
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    TAxesProperties properties;
    ISectionHost* host = SectionHostOf(Drawing);
    if (!host || !host->EditAxes(properties)) {
      ReturnToSelectTool(Drawing);
      return nullptr;
    }
    const TDoublePoint p1 = RubberBand.ReadPoint(1);
    const TDoublePoint p3 = RubberBand.ReadPoint(3);
    TDrawingDefaults d;
    if (Drawing) d = Drawing->Defaults();
    auto axes = TRectangle::Create<TAxis1>(d.PenWidth, p1.x, p1.y, p3.x, p3.y, d.PenStyle, d.PenColor, d.BrushStyle,
                                           d.BrushColor, Layer, 1, Drawing);
    axes->SetProperties(properties);
    axes->FCaption = kKindAxes;
    return axes;
  }
};

// The class is in the registry before any drawing is read or any window made.
[[maybe_unused]] const bool kRegistered = [] {
  FigureClassList().Register(TAxis1::Class());
  return true;
}();

// Inside the quadrilateral of the four points (crossing number).
bool InsideQuad(const TDoublePoint (&C)[4], double X, double Y) {
  bool inside = false;
  for (int i = 0, j = 3; i < 4; j = i++) {
    if ((C[i].y > Y) == (C[j].y > Y)) continue;
    const double crossX = C[j].x + (Y - C[j].y) * (C[i].x - C[j].x) / (C[i].y - C[j].y);
    if (X < crossX) inside = !inside;
  }
  return inside;
}

// One painting of the axes: the engine, the figure's look and the drawing's scale.
struct TAxesPainter {
  TDLDrawEngine& Engine;
  TColor TickColor;
  std::int32_t PenWidth;
  std::int32_t PenStyle;
  std::int32_t MapScale;
  TFont LabelFont;

  void Line(TColor Color, std::int32_t Width, double X1, double Y1, double X2, double Y2) {
    Engine.DrawArrowLine(Color, Width, X1, Y1, X2, Y2, PenStyle, TRowStyle::rsNone, 0.0, 0.0);
  }
  void Label(double X, double Y, double Value) {
    int height = 0, width = 0;
    Engine.DrawRotatedText(DoublePoint(X, Y), 0.0, AxisLabel(Value, MapScale), LabelFont, TAxis1::kLabelHeight, 0.0,
                           0.0, height, width);
  }
  // Step in drawing units of a step in metres; none (0) below the lowest step.
  double StepUnits(std::int32_t Metres) const {
    return Metres < kLowestStep ? 0.0 : MetresToUnits(static_cast<double>(Metres), MapScale);
  }

  TPoint ToDevice(const TDoublePoint& P) const { return Engine.ToDevice(P); }

  void Marks(const TDoublePoint& E1, const TDoublePoint& E2, bool Vertical, double D, std::int32_t Metres) {
    const auto toDevice = [this](const TDoublePoint& P) { return ToDevice(P); };
    for (const TAxisMark& m : AxisMarks(E1, E2, Vertical, D, StepUnits(Metres), toDevice)) {
      Line(TickColor, PenWidth, m.From.x, m.From.y, m.To.x, m.To.y);
      if (m.Major) Label(m.LabelAt.x, m.LabelAt.y, m.Value);
    }
  }

  void Horizontal(TDoublePoint E1, TDoublePoint E2, double D, std::int32_t Metres) {
    const TDoublePoint& l = E1.x <= E2.x ? E1 : E2;
    const TDoublePoint& r = E1.x <= E2.x ? E2 : E1;
    Line(clBlack, 1, l.x, l.y, r.x, r.y);
    Marks(E1, E2, false, D, Metres);
  }

  void Vertical(TDoublePoint E1, TDoublePoint E2, double D, std::int32_t Metres) {
    const TDoublePoint& b = E1.y <= E2.y ? E1 : E2;
    const TDoublePoint& a = E1.y <= E2.y ? E2 : E1;
    Line(TickColor, PenWidth, b.x, b.y, a.x, a.y);
    Marks(E1, E2, true, D, Metres);
  }
};

// The last tick of one kind drawn, on the device.
class TLastOnDevice {
 public:
  // Whether a tick from From to To shows anything the last one drawn did not;
  // if so it becomes the last one drawn.
  bool Differs(const TPoint& From, const TPoint& To) {
    if (FAny && From == FFrom && To == FTo) return false;
    FAny = true;
    FFrom = From;
    FTo = To;
    return true;
  }

 private:
  bool FAny = false;
  TPoint FFrom, FTo;
};

}  // namespace

std::vector<double> AxisMajorTicks(double Low, double High, double Step) {
  std::vector<double> ticks;
  if (!(Step > 0.0) || !std::isfinite(Step) || !std::isfinite(Low) || !std::isfinite(High)) return ticks;
  // The first positive multiple beyond Low; the walk is bounded by the number
  // of ticks whatever the precision of very large multiples.
  const double first = std::max(1.0, std::floor(Low / Step) + 1.0);
  for (std::int32_t j = 0; j < TAxis1::kMaxTicks; ++j) {
    const double at = (first + j) * Step;
    if (!(at <= High)) break;
    if (at > Low && at < High) ticks.push_back(at);
  }
  return ticks;
}

std::vector<TAxisMark> AxisMarks(const TDoublePoint& E1, const TDoublePoint& E2, bool Vertical, double D,
                                 double Step, const std::function<TPoint(const TDoublePoint&)>& ToDevice) {
  // The side from its low end (smaller x, or smaller y for a vertical one)
  // to its high end; the ticks stand on the low end's line.
  const bool firstLow = Vertical ? E1.y <= E2.y : E1.x <= E2.x;
  const TDoublePoint& low = firstLow ? E1 : E2;
  const TDoublePoint& high = firstLow ? E2 : E1;
  // A point at distance Along on the side's axis, Across from its line.
  const auto at = [&](double Along, double Across) {
    return Vertical ? DoublePoint(low.x + Across, Along) : DoublePoint(Along, low.y - Across);
  };
  // A label lies on the other side of the line from its tick.
  const double labelAcross = Vertical ? (D > 0 ? -D / 2.2 : -D / 4.4) : (D >= 0 ? -D / 2 : -D / 6);
  const double end = Vertical ? high.y : high.x;
  std::vector<TAxisMark> marks;
  TLastOnDevice lastMajor, lastMinor;
  for (const double t : AxisMajorTicks(Vertical ? low.y : low.x, end, Step)) {
    const TAxisMark major{at(t, 0.0), at(t, D / 2), true, at(t, labelAcross), t};
    if (lastMajor.Differs(ToDevice(major.From), ToDevice(major.To))) marks.push_back(major);
    const double minor = t + Step / 2;
    if (!(minor < end)) continue;
    TAxisMark m;
    m.From = at(minor, 0.0);
    m.To = at(minor, D / 4);
    if (lastMinor.Differs(ToDevice(m.From), ToDevice(m.To))) marks.push_back(m);
  }
  return marks;
}

std::string AxisLabel(double Value, std::int32_t MapScale) {
  const double hundredths = std::nearbyint(UnitsToMetres(Value, MapScale) * 100.0);
  return FormatGeneral(std::isfinite(hundredths) ? hundredths / 100.0 : 0.0);
}

// ---------------------------------------------------------------------------

ORV_FIGURE_CLASS_OBJECT(TAxis1, TAxis1Class)

void TAxis1::InitDefaults() {
  TRectangle::InitDefaults();
  FShowAxes = 1;
  FLeftAxis = 1;
  FTopAxis = 0;
  FBottomAxis = 1;
  FRightAxis = 0;
  FXTitle.clear();
  FYTitle.clear();
  FFontName = "Tahoma";
  FFontHeight = 0.0;
  FBold = 0;
  FItalic = 0;
  FXStep = 0;
  FYStep = 0;
  // Stored with the figure; the axes draw no arrowheads.
  FRowStyle = static_cast<std::int32_t>(TRowStyle::rsRightSolid);
}

TAxesProperties TAxis1::Properties() const {
  TAxesProperties p;
  p.LeftAxis = FLeftAxis != 0;
  p.RightAxis = FRightAxis != 0;
  p.TopAxis = FTopAxis != 0;
  p.BottomAxis = FBottomAxis != 0;
  p.XTitle = FXTitle;
  p.YTitle = FYTitle;
  p.FontName = FFontName;
  p.FontHeight = FFontHeight;
  p.Bold = FBold != 0;
  p.Italic = FItalic != 0;
  p.XStep = std::clamp(FXStep, kLowestStep, kHighestStep);
  p.YStep = std::clamp(FYStep, kLowestStep, kHighestStep);
  return p;
}

void TAxis1::SetProperties(const TAxesProperties& P) {
  FLeftAxis = Flag(P.LeftAxis);
  FRightAxis = Flag(P.RightAxis);
  FTopAxis = Flag(P.TopAxis);
  FBottomAxis = Flag(P.BottomAxis);
  FXTitle = P.XTitle;
  FYTitle = P.YTitle;
  FFontName = P.FontName;
  FFontHeight = P.FontHeight;
  FBold = Flag(P.Bold);
  FItalic = Flag(P.Italic);
  FXStep = P.XStep;
  FYStep = P.YStep;
  FBoundsStale = 1;
}

bool TAxis1::EditFigure() {
  ISectionHost* host = SectionHostOf(FDrawing);
  if (!host) return false;
  TAxesProperties p = Properties();
  if (!host->EditAxes(p)) return false;
  SetProperties(p);
  return true;
}

bool TAxis1::HitTest(double X, double Y) {
  if (TRectangle::HitTest(X, Y)) return true;
  const TDoublePoint corners[4] = {ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4)};
  return InsideQuad(corners, X, Y);
}

std::unique_ptr<TFigure> TAxis1::CloneFigure() { return TFigure::CloneFigure(); }

void TAxis1::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  if (!FShowAxes) return;
  TCanvas& canvas = Engine.Canvas();
  const TCanvasFont savedFont = canvas.Font;
  const TBkMode savedMode = canvas.BkMode;

  const std::int32_t verticalZero = FDrawing ? FDrawing->VerticalZero() : FVertZero;
  // With y growing upwards the ticks point into the frame and the labels lie outside it.
  const double turn = verticalZero == static_cast<std::int32_t>(TVertZero::vzBottom) ? -1.0 : 1.0;
  TColor pen = FPenColor;
  if (pen == kByLayerColor && FLayer) pen = FLayer->FPenColor;
  TAxesPainter painter{Engine,
                       Greyed ? clGray : pen,
                       std::max(FPenWidth, 0),
                       FPenStyle,
                       FDrawing ? FDrawing->MapScale() : 50,
                       FDrawing ? FDrawing->Defaults().Font : TFont{}};
  const TDoublePoint p1 = ReadPoint(1), p2 = ReadPoint(2), p3 = ReadPoint(3), p4 = ReadPoint(4);
  if (FLeftAxis) painter.Vertical(p1, p4, -kOffset * turn, FYStep);
  if (FRightAxis) painter.Vertical(p2, p3, kOffset * turn, FYStep);
  if (FTopAxis) painter.Horizontal(p1, p2, -kOffset * turn, FXStep);
  if (FBottomAxis) painter.Horizontal(p4, p3, kOffset * turn, FXStep);

  // The titles, in a font made for this painting.
  double px = Engine.LengthToDevice(FFontHeight);
  px = std::isfinite(px) ? std::clamp(px, -kMaxTitlePixels, kMaxTitlePixels) : 0.0;
  TCanvasFont font;
  font.Name = FFontName;
  font.Height = static_cast<int>(std::nearbyint(px));
  font.Style = static_cast<TFontStyles>((FBold ? fsBold : 0) | (FItalic ? fsItalic : 0));
  font.Color = kWindowText;
  // The section's texts are Greek (code page 1253), as the dialog writes the titles.
  font.Charset = GREEK_CHARSET;
  canvas.BkMode = bkTransparent;

  canvas.Font = font;
  const TDoublePoint bottom = MidPoint(p4, p3);
  TPoint at = Engine.ToDevice(DoublePoint(bottom.x, bottom.y - kBottomTitleDrop));
  canvas.TextOut(at.x - canvas.TextExtent(std::string_view(FXTitle)).cx / 2, at.y, std::string_view(FXTitle));

  font.Escapement = kUpright;
  canvas.Font = font;
  const TDoublePoint left = MidPoint(p1, p4);
  at = Engine.ToDevice(DoublePoint(left.x - kLeftTitleShift, left.y));
  canvas.TextOut(at.x, at.y + canvas.TextExtent(std::string_view(FYTitle)).cx / 2, std::string_view(FYTitle));

  canvas.Font = savedFont;
  canvas.BkMode = savedMode;
}

void TAxis1::WriteRecord(TMemoryStream& Stream) {
  TRectangle::WriteRecord(Stream);
  WriteTaggedByte(tagLeft, Stream, FLeftAxis);
  WriteTaggedByte(tagTop, Stream, FTopAxis);
  WriteTaggedByte(tagBottom, Stream, FBottomAxis);
  WriteTaggedByte(tagRight, Stream, FRightAxis);
  WriteTaggedByte(tagShow, Stream, FShowAxes);
  WriteTaggedByte(tagBold, Stream, FBold);
  WriteTaggedByte(tagItalic, Stream, FItalic);
  WriteTaggedString(tagXTitle, Stream, FXTitle);
  WriteTaggedString(tagYTitle, Stream, FYTitle);
  WriteTaggedString(tagFontName, Stream, FFontName);
  WriteSectionInt(Stream, tagXStep, FXStep);
  WriteSectionInt(Stream, tagYStep, FYStep);
  WriteTaggedDouble(tagFontHeight, Stream, FFontHeight);
}

void TAxis1::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  TRectangle::ApplyTag(Tag, Item);
  switch (Tag) {
    case tagLeft: FLeftAxis = Item.AsByte(); break;
    case tagTop: FTopAxis = Item.AsByte(); break;
    case tagBottom: FBottomAxis = Item.AsByte(); break;
    case tagRight: FRightAxis = Item.AsByte(); break;
    case tagShow: FShowAxes = Item.AsByte(); break;
    case tagBold: FBold = Item.AsByte(); break;
    case tagItalic: FItalic = Item.AsByte(); break;
    case tagXTitle: FXTitle = Item.Text; break;
    case tagYTitle: FYTitle = Item.Text; break;
    case tagFontName: FFontName = Item.Text; break;
    // A step that is no whole number keeps the value it had.
    case tagXStep: ReadSectionInt(Item, FXStep); break;
    case tagYStep: ReadSectionInt(Item, FYStep); break;
    case tagFontHeight: FFontHeight = Item.AsDouble(); break;
    default: break;
  }
}

}  // namespace orv
