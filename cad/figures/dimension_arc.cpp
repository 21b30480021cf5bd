// The arc dimension: an arc that shows its own sweep in whole degrees.
#include "cad/figures/figure_menu.h"

#include <cmath>
#include <numbers>

#include "cad/figures/dimension.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "foundation/geom/geometry.h"
#include "foundation/geom/number_text.h"
#include "foundation/records/tagged.h"

namespace orv {

namespace {

// A full turn in radians, the unit of the start and end angles throughout.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Reads a stored flag strictly: the byte 1 is on, and 0, 2 or 255 are all off.
std::uint8_t OneIfExactlyOne(const TTaggedItem& Item) { return Item.AsByte() == 1 ? 1 : 0; }
// Brings a nonzero flag down to 1 before it is written, because OneIfExactlyOne would read a
// stored 2 back as off.
std::uint8_t ZeroOrOne(std::uint8_t Value) { return Value ? 1 : 0; }

// The middle of the arc from S to E, counterclockwise (through 0 when E < S).
double MiddleAngle(double S, double E) { return E >= S ? (S + E) / 2 : S + (kTwoPi - S + E) / 2; }

}  // namespace

// ===========================================================================
// Class operations

class TArcDimLineClass : public TFigureClass {
 public:
  // A lime arc dimension of no size at (X, Y); clicks and moves are the arc's
  // (centre, start with radius, end).
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override {
    // The 0 before the last argument makes the band non-permanent, so LabelText answers an empty
    // string and DrawFigure uses xor mode.
    auto Band = TArcDimLine::Create(nullptr, X, Y, 0.0, 0.0, 0.0, 0, nullptr);
    Band->FPenColor = clLime;
    return Band;
  }
  // A permanent arc dimension of the band's arc whose guides reach the centre.
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    // A band that is not an arc gives no dimension, and the caller gets null.
    auto* Band = dynamic_cast<TArc*>(&RubberBand);
    if (!Band) return nullptr;
    const TDoublePoint C = Band->ReadPoint(1);
    auto A = TArcDimLine::Create(Layer, C.x, C.y, Band->FRadius, Band->FStartAngle, Band->FEndAngle, 1, Drawing);
    A->FGuideLength = Band->FRadius;  // the guides reach the centre
    return A;
  }
};

// ===========================================================================
// TArcDimLine

ORV_FIGURE_CLASS_OBJECT(TArcDimLine, TFigureClassFor<TArcDimLine, TArcDimLineClass>)

void TArcDimLine::Install() { FigureClassList().Register(Class()); }

// Builds the dimension with all three points on the centre. The ends, points 2 and 3, take their
// places when DrawFigure writes back what the engine laid out. InitDefaults has to run before the
// assignments, or it would overwrite them.
std::unique_ptr<TArcDimLine> TArcDimLine::Create(TLayer* Layer, double X, double Y, double Radius,
                                                 double StartAngle, double EndAngle, std::uint8_t Permanent,
                                                 IDrawingServices* Drawing) {
  auto A = NewFigure<TArcDimLine>(Layer, Permanent, Drawing);
  A->InitDefaults();
  const TDoublePoint C = DoublePoint(X, Y);
  for (std::int32_t i = 1; i <= 3; ++i) A->SetBothPoints(i, C);
  A->FRadius = Radius;
  A->FStartAngle = StartAngle;
  A->FEndAngle = EndAngle;
  A->FArcStyle = TArcStyle::asOpen;
  // Pen and brush are fixed values here and do not come from the drawing's defaults, so
  // CloneFigure has to copy the pen itself.
  A->FPenWidth = 1;
  A->FPenStyle = 0;
  A->FPenColor = clBlack;
  A->FBrushStyle = 1;
  A->FBrushColor = clWhite;
  return A;
}

// Sets the arc's defaults first and the dimension's own after them. The guide length of 10 holds
// until CreateFromRubberBand or another caller replaces it.
void TArcDimLine::InitDefaults() {
  TArc::InitDefaults();
  ResetDimensionLabel(*this, "\xB0");  // the degree sign
  FDimPosition = 0;
  FGuideLength = 10.0;
  FDrawGuides = 1;
}

// A band has no text, and a label with FAutoLabel off is shown as typed, without prefix or suffix.
// Otherwise the text is the counterclockwise sweep: from 3π/2 to π/2 it is 2π - 3π/2 + π/2 = π,
// shown as 180.
std::string TArcDimLine::LabelText() const {
  if (!FPermanent) return {};
  if (!FAutoLabel) return FLabel;
  // Equal start and end angles match neither branch below and keep this value, so they read as 360
  // and not as 0.
  double Sweep = kTwoPi;
  if (FEndAngle > FStartAngle)
    Sweep = FEndAngle - FStartAngle;
  else if (FEndAngle < FStartAngle)
    Sweep = kTwoPi - FStartAngle + FEndAngle;
  // In the default rounding mode a half goes to the even neighbour, so a sweep of 22.5 degrees
  // shows 22.
  double Degrees = std::nearbyint(Sweep / std::numbers::pi * 180.0);
  if (Degrees == 0.0) Degrees = 0.0;  // no "-0"
  return FPrefix + FormatGeneral(Degrees) + FSuffix;
}

bool TArcDimLine::EditFigure() { return EditDimensionLabel(*this); }

bool TArcDimLine::SetTextValue(std::int32_t Code, const std::string& Text, std::int32_t Flag, std::int32_t,
                               double Number) {
  return SetDimensionTextValue(*this, Code, Text, Flag, Number);
}

// Adds the guide grip, index 5, ahead of the arc's own grips, and leaves it out while guides are
// off. GripDragDone recognises the grip by that index.
void TArcDimLine::BuildGrips(TGripList& List) {
  if (FDrawGuides) {
    const TDoublePoint C = ReadPoint(1);
    TDoublePoint P;
    // The grip lies on the line from the centre to the middle of the arc, at radius less guide
    // length: radius 50 and guide 10 put it 40 from the centre. For an arc from 3π/2 to π/2 the
    // middle angle is 3π/2 + π/2 = 2π, along +x.
    RotatePointAbout(C, DoublePoint(C.x + FRadius - FGuideLength, C.y), P, MiddleAngle(FStartAngle, FEndAngle));
    if (TModPoint* G = AddGripTo(List, gkShapePoint, 1, clRed, P.x, P.y, 5)) G->FSize = 2.0;
  }
  TArc::BuildGrips(List);
}

// The region counts whatever the brush style is, unlike in TEllipse::HitTest.
bool TArcDimLine::HitTest(double X, double Y) { return TArc::HitTest(X, Y) || PointInRegion(X, Y); }

// Create resets the pen, label, position and guides to fixed values, so each is copied afterwards.
// A new field of this class needs its own line here, or clones lose it.
std::unique_ptr<TFigure> TArcDimLine::CloneFigure() {
  const TDoublePoint R1 = GetRefPoint(1);
  auto A = Create(FLayer, R1.x, R1.y, FRadius, FStartAngle, FEndAngle, FPermanent, FDrawing);
  CopyArcPlacement(*this, *A, 3);
  A->FPenWidth = FPenWidth;
  A->FPenColor = FPenColor;
  A->FPenStyle = FPenStyle;
  CopyDimensionLabel(*this, *A);
  A->FDimPosition = FDimPosition;
  A->FGuideLength = FGuideLength;
  A->FDrawGuides = FDrawGuides;
  return A;
}

void TArcDimLine::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  // This comes before LabelText and DrawArcDimension because both read the start and end angles.
  if (FPermanent) ResolveAngles();
  TColor Pen = clBlack, Brush = clBlack;
  DrawColors(Greyed, Pen, Brush);
  // In xor mode, drawing a band a second time in the same place restores the screen beneath it.
  Engine.Canvas().Pen.Mode = FPermanent ? pmCopy : pmXor;
  if (!FPermanent) FRegion.Suppress();
  const TDimensionStyle S = DimensionLabelStyle(*this, LabelText(), Pen, Greyed);
  // Hidden guides are passed as length 0, while FGuideLength keeps its value for when they are
  // switched on again.
  const double Guide = FDrawGuides ? FGuideLength : 0.0;
  // The ends as drawn (an arc the renderer cannot lay out keeps its points).
  TDoublePoint Start = ReadPoint(2), End = ReadPoint(3);
  Engine.DrawArcDimension(ReadPoint(1), FRadius, FStartAngle, FEndAngle, S, Guide, FDimPosition, FRegion, Start, End);
  // Storing the ends keeps points 2 and 3 in step with the arc just drawn.
  WritePoint(2, Start);
  WritePoint(3, End);
}

// The label fields are not copied, since a non-permanent figure has an empty label anyway.
std::unique_ptr<TFigure> TArcDimLine::MakeEditCopy() {
  const TDoublePoint C = ReadPoint(1);
  auto Copy = Create(nullptr, C.x, C.y, FRadius, FStartAngle, FEndAngle, 0, nullptr);
  Copy->FDimPosition = FDimPosition;
  Copy->FGuideLength = FGuideLength;
  Copy->FDrawGuides = FDrawGuides;
  Copy->FPenColor = clLime;
  Copy->FCenter = FCenter;
  return Copy;
}

bool TArcDimLine::GripDragDone(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                               TShiftState Flags) {
  // Has to be read before the base call, which can change FRadius. The exact comparison works
  // because CreateFromRubberBand assigns the radius itself to the guide length.
  const bool GuideReachedCentre = FRadius == FGuideLength;
  TArc::GripDragDone(Drawing, Grip, EditCopy, X, Y, Flags);
  const std::int32_t Index = Grip ? Grip->FIndex : 0;
  if (Index == 4) {
    // A guide that reached the centre still does after the change: radius and guide 50, dragged to
    // 80, give a guide of 80. A shorter guide keeps its length unless the new radius is smaller,
    // and is then cut to it.
    if (GuideReachedCentre) FGuideLength = FRadius;
    if (FGuideLength > FRadius) FGuideLength = FRadius;
  } else if (Index == 5) {
    // The reverse of the placement in BuildGrips: with radius 50, a drop 30 from the centre gives
    // a guide of 20.
    FGuideLength = FRadius - PointDistance(ReadPoint(1), DoublePoint(X, Y), true);
  }
  return true;
}

void TArcDimLine::AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) {
  FMenuBase = BaseTag;
  const std::int32_t B = BaseTag;
  // Five tags are reserved even without a menu, so the numbering stays the same either way. From a
  // base of 100 the items take 100 to 104 and the caller goes on at 105.
  BaseTag += 5;
  if (!Menu) return;
  AddDimensionMenuItem(Menu, "Draw Guides", B, FDrawGuides != 0);
  TFigureMenu* Position = Menu->addMenu(QStringLiteral("Dim Position"));
  AddDimensionMenuItem(Position, "Inside Arc", B + 1, FDimPosition == 0);
  AddDimensionMenuItem(Position, "Outside Arc", B + 2, FDimPosition == 1);
  AddDimensionMenuItem(Menu, "Invert Arc", B + 3, false, false);
  AddDimensionMenuItem(Menu, "AutoLabel", B + 4, FAutoLabel != 0);
}

void TArcDimLine::MenuCommand(std::int32_t Tag) {
  // The offset from FMenuBase must match the order in AddMenuItems. The 64-bit subtraction cannot
  // overflow, and a tag outside the five returns before anything is invalidated.
  switch (std::int64_t(Tag) - FMenuBase) {
    case 0: FDrawGuides = FDrawGuides ? 0 : 1; break;
    case 1: FDimPosition = 0; break;
    case 2: FDimPosition = 1; break;
    case 3: InvertArc(); break;
    case 4: FAutoLabel = FAutoLabel ? 0 : 1; break;
    default: return;
  }
  // Each command above can change what is drawn, so the old region and bounds no longer hold.
  FreeRegion();
  FBoundsStale = 1;
}

// The tag numbers are the stored format and must agree with ApplyTag; a number changed on one side
// alone loses that value on reading.
void TArcDimLine::WriteRecord(TMemoryStream& Stream) {
  TArc::WriteRecord(Stream);
  WriteTaggedString(180, Stream, FLabel);
  WriteTaggedString(181, Stream, FPrefix);
  WriteTaggedString(182, Stream, FSuffix);
  WriteTaggedString(183, Stream, FFontName);
  WriteTaggedDouble(230, Stream, FFontSize);
  WriteTaggedDouble(231, Stream, FGuideLength);
  WriteTaggedByte(100, Stream, ZeroOrOne(FBold));
  WriteTaggedByte(101, Stream, ZeroOrOne(FItalic));
  WriteTaggedByte(102, Stream, ZeroOrOne(FAutoLabel));
  WriteTaggedByte(103, Stream, ZeroOrOne(FDrawGuides));
  // Stored as it is, without ZeroOrOne, because it is a position and not a flag.
  WriteTaggedByte(104, Stream, FDimPosition);
}

// The arc sees each tag first. A tag that a record lacks leaves its field at the value it already
// had.
void TArcDimLine::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  TArc::ApplyTag(Tag, Item);
  switch (Tag) {
    case 180: FLabel = Item.Text; break;
    case 181: FPrefix = Item.Text; break;
    case 182: FSuffix = Item.Text; break;
    case 183: FFontName = Item.Text; break;
    case 230: FFontSize = Item.AsDouble(); break;
    case 231: FGuideLength = Item.AsDouble(); break;
    case 100: FBold = OneIfExactlyOne(Item); break;
    case 101: FItalic = OneIfExactlyOne(Item); break;
    case 102: FAutoLabel = OneIfExactlyOne(Item); break;
    case 103: FDrawGuides = OneIfExactlyOne(Item); break;
    case 104: FDimPosition = Item.AsByte(); break;
    default: break;
  }
}

}  // namespace orv
