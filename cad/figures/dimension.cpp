// The dimension base and the horizontal, vertical and aligned dimensions.
#include "cad/figures/dimension.h"

#include <QAction>
#include "cad/figures/figure_menu.h"
#include "foundation/geom/map_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "foundation/codepage/codepage.h"
#include "foundation/geom/geometry.h"
#include "foundation/geom/number_text.h"
#include "foundation/records/tagged.h"

namespace orv {

namespace {

// Below this distance in drawing units the horizontal and vertical dimensions
// put their label outside while they are drawn or an end is dragged.
constexpr double kShortDimension = 10.0;

// The position of a name is the value held in FEndType: the menu ticks entry i when FEndType
// equals i, and the same number goes into the record. Reordering the names would change what
// stored figures mean.
constexpr const char* kEndTypeNames[4] = {"ClearEnd", "RowEnd", "DotEnd", "NickEnd"};
constexpr const char* kTextPositionNames[3] = {"On Line", "Above Line", "Below Line"};
// UpdateLabeling picks entries here by number, so "Right" has to stay at 2 and "Inside" at 0.
constexpr const char* kHorizontalLabeling[7] = {"Inside",  "Left",     "Right",      "LeftTop",
                                                "LeftBottom", "RightTop", "RightBottom"};
// The vertical kind's UpdateLabeling uses 1 for "Top" and 0 for "Inside", so these positions are
// fixed as well.
constexpr const char* kVerticalLabeling[7] = {"Inside",   "Top",        "Bottom",     "TopLeft",
                                              "TopRight", "BottomLeft", "BottomRight"};
constexpr const char* kAlignedLabeling[3] = {"Inside", "Left", "Right"};

// A stored 2 or 255 reads as off. The writers pass flags through ZeroOrOne first, so a flag that
// is set in memory as any nonzero value still comes back as on.
std::uint8_t OneIfExactlyOne(const TTaggedItem& Item) { return Item.AsByte() == 1 ? 1 : 0; }
std::uint8_t ZeroOrOne(std::uint8_t Value) { return Value ? 1 : 0; }

// The submenu's own action carries a tag too, so each submenu uses up one number of the figure's
// tag range besides those of its items.
TFigureMenu* AddSubMenu(TFigureMenu* Menu, const char* Caption, std::int32_t Tag) {
  TFigureMenu* Sub = Menu->addMenu(QString::fromLatin1(Caption));
  Sub->menuAction()->setData(Tag);
  return Sub;
}

// The extremes of the chosen coordinates.
void Extremes(std::initializer_list<double> Values, double& Max, double& Min) {
  // The list must hold at least one value, since the iterators are dereferenced without a check;
  // the callers pass two or three coordinates.
  Max = *std::max_element(Values.begin(), Values.end());
  Min = *std::min_element(Values.begin(), Values.end());
}

}  // namespace

// ===========================================================================
// Label and menu pieces of every dimension kind

template <class TDim>
void ResetDimensionLabel(TDim& Dim, const char* Suffix) {
  Dim.FLabel = "Label";
  Dim.FPrefix.clear();
  Dim.FSuffix = Suffix;
  Dim.FAutoLabel = 1;
  Dim.FFontName = "Courier New";
  Dim.FFontSize = 4.0;
  Dim.FBold = 0;
  Dim.FItalic = 0;
  Dim.FFontColor = 0;
}

// The font colour is left out, so a target that has just been through ResetDimensionLabel keeps
// colour 0.
template <class TDim>
void CopyDimensionLabel(const TDim& From, TDim& To) {
  To.FLabel = From.FLabel;
  To.FPrefix = From.FPrefix;
  To.FSuffix = From.FSuffix;
  To.FAutoLabel = From.FAutoLabel;
  To.FFontName = From.FFontName;
  To.FFontSize = From.FFontSize;
  To.FBold = From.FBold;
  To.FItalic = From.FItalic;
}

template <class TDim>
bool EditDimensionLabel(TDim& Dim) {
  // The label is held as code page bytes and converted only for the prompt. The prompt opens with
  // the stored FLabel, not the measured text, even while the auto label is on. Cancelling leaves
  // the label, the auto flag and the region as they were.
  QString Text = DecodeCodePage(Dim.FLabel);
  if (!Dim.Prompts().Input(TInputKind::Line, QString::fromLatin1(kDimLabelCaption),
                            QString::fromLatin1(kDimLabelPrompt), Text))
    return false;
  Dim.FLabel = EncodeCodePage(Text);
  Dim.FAutoLabel = 0;
  Dim.FBoundsStale = 1;
  Dim.FreeRegion();  // the label's rectangle changes with it
  return true;
}

template <class TDim>
bool SetDimensionTextValue(TDim& Dim, std::int32_t Code, const std::string& Text, std::int32_t Flag, double Number) {
  // A case that breaks changes the size or shape of the text and falls through to the invalidation
  // below. A case that returns at once leaves the bounds and hit region valid, as a new colour
  // does not move anything.
  switch (Code) {
    case 7: Dim.FFontName = Text; break;
    case 8: Dim.FFontSize = Number; break;
    case 10: Dim.FFontColor = SafeRound(Number); return true;
    case 12: Dim.FBold = Flag ? 1 : 0; break;
    case 13: Dim.FItalic = Flag ? 1 : 0; break;
    // A dimension answers every code, those it has no use for too: a selection
    // of dimensions alone never passes a text setting on to the drawing's font.
    default: return true;
  }
  Dim.FBoundsStale = 1;
  Dim.FreeRegion();
  return true;
}

// Greyed affects only the text colour here. Line is used as given, so the caller has to grey it
// beforehand, as PrepareDraw does.
template <class TDim>
TDimensionStyle DimensionLabelStyle(const TDim& Dim, std::string Text, TColor Line, std::uint8_t Greyed) {
  TDimensionStyle S;
  S.Text = std::move(Text);
  S.FontName = Dim.FFontName;
  S.FontStyle = static_cast<TFontStyles>((Dim.FBold ? fsBold : 0) | (Dim.FItalic ? fsItalic : 0));
  S.LineColor = Line;
  S.TextColor = Greyed ? clSilver : Dim.FFontColor;
  S.FontHeight = Dim.FFontSize;
  return S;
}

// The template bodies are in this source file, so other translation units can link only to the
// instantiations listed here. Using a helper with another dimension type needs its own line in
// this list, or the link fails.
template void ResetDimensionLabel(TDimLine&, const char*);
template void ResetDimensionLabel(TArcDimLine&, const char*);
template void CopyDimensionLabel(const TDimLine&, TDimLine&);
template void CopyDimensionLabel(const TArcDimLine&, TArcDimLine&);
template bool EditDimensionLabel(TDimLine&);
template bool EditDimensionLabel(TArcDimLine&);
template bool SetDimensionTextValue(TDimLine&, std::int32_t, const std::string&, std::int32_t, double);
template bool SetDimensionTextValue(TArcDimLine&, std::int32_t, const std::string&, std::int32_t, double);
template TDimensionStyle DimensionLabelStyle(const TDimLine&, std::string, TColor, std::uint8_t);
template TDimensionStyle DimensionLabelStyle(const TArcDimLine&, std::string, TColor, std::uint8_t);

// Only a checkable action can hold a tick, so the checkable state is set before the tick.
QAction* AddDimensionMenuItem(TFigureMenu* Menu, const char* Caption, std::int32_t Tag, bool Ticked, bool Checkable) {
  QAction* A = Menu->addAction(QString::fromLatin1(Caption));
  A->setData(Tag);
  A->setCheckable(Checkable);
  A->setChecked(Ticked);
  return A;
}

// ===========================================================================
// Class operations

std::unique_ptr<TFigure> TDimLineClass::CreateRubberBand(double X, double Y) const {
  // The zero passed as the permanent flag is what makes LabelText return nothing and PrepareDraw
  // choose XOR drawing. Only point 1 is placed here; the measuring kinds override this to place
  // all three.
  auto Band = Construct(nullptr, 0, nullptr);
  Band->InitDefaults();
  Band->SetBothPoints(1, DoublePoint(X, Y));
  return Band;
}

std::unique_ptr<TFigure> TMeasuringDimClass::CreateRubberBand(double X, double Y) const {
  auto Band = Construct(nullptr, 0, nullptr);
  auto* D = dynamic_cast<TDimLine*>(Band.get());
  // If the class object builds something that is not a TDimLine, the result is null and Band frees
  // the figure on return.
  if (!D) return nullptr;
  D->InitDefaults();
  // All three points start at the click, so the band has no extent until the pointer moves. Point
  // 3 is set even for the centre dimension, whose point count is 2.
  for (std::int32_t i = 1; i <= 3; ++i) D->SetBothPoints(i, DoublePoint(X, Y));
  D->FPenColor = clLime;
  D->FLabeling = 0;
  return Band;
}

std::unique_ptr<TFigure> TMeasuringDimClass::CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                                  TFigure& RubberBand) const {
  auto* Band = dynamic_cast<TDimLine*>(&RubberBand);
  if (!Band) return nullptr;
  // The drawing has to be given at construction, because InitDefaults reads the map scale from it.
  auto Figure = Construct(Layer, 1, Drawing);
  auto* D = dynamic_cast<TDimLine*>(Figure.get());
  if (!D) return nullptr;
  D->InitDefaults();
  const TDoublePoint P1 = Band->ReadPoint(1), P2 = Band->ReadPoint(2);
  D->SetBothPoints(1, P1);
  D->SetBothPoints(2, P2);
  // The band holds point 3 where the pointer was, so the kind's rule is applied only now. For a
  // horizontal dimension with ends (0,0) and (40,10) and the pointer at (7,25), point 3 becomes
  // (20,25).
  D->SetBothPoints(3, D->PlaceThirdPoint(P1, P2, Band->ReadPoint(3)));
  // The band has already switched its labeling for short distances, so the result is taken over
  // rather than worked out again. The lime pen colour is not taken over.
  D->FLabeling = Band->FLabeling;
  D->FEndType = Band->FEndType;
  return Figure;
}

// ===========================================================================
// TDimLine

ORV_FIGURE_CLASS_OBJECT(TDimLine, TFigureClassFor<TDimLine, TDimLineClass>)

void TDimLine::InitDefaults() {
  // The base defaults come first and the dimension's own values go on top. TCDimLine calls this in
  // turn and then changes the point count and the prefix, which ResetDimensionLabel has just
  // cleared.
  TFigure::InitDefaults();
  FPointCount = 3;
  ResetDimensionLabel(*this, "");
  FTextPosition = 1;
  FEndType = 1;
  // Without a drawing, as for rubber bands and edit copies, the scale is 1.
  FScale = FDrawing ? FDrawing->MapScale() : 1;
  FLabeling = 0;
}

TDoublePoint TDimLine::PlaceThirdPoint(const TDoublePoint&, const TDoublePoint&, const TDoublePoint& Position) const {
  return Position;
}

// With a count of zero the menu loop does not run, so the null pointer is not indexed.
const char* const* TDimLine::LabelingNames(std::int32_t& Count) const {
  Count = 0;
  return nullptr;
}

// The checks run in order of precedence: a figure that is not permanent has no text, and a label
// entered by hand is returned without prefix or suffix. Only the automatic text refreshes FScale,
// which is why the method is not const.
std::string TDimLine::LabelText() {
  if (!FPermanent) return {};
  if (!FAutoLabel) return FLabel;
  if (FDrawing) FScale = FDrawing->MapScale();
  const double D = MeasuredDistance();
  double Value = UnitsToMetres(D, FScale);
  const char* Unit = " m";
  if (FDrawing && FDrawing->RulerSystem() == TRulerSystem::rsWhitworth) {
    // The divisions go from millimetres to centimetres, inches and feet. A distance of 50 at scale
    // 100 gives 5000 / 10 / 2.54 / 12 = 16.404, shown as 16.4 after the rounding below.
    Value = D * FScale / 10.0 / 2.54 / 12.0;
    Unit = " ft";
  }
  // nearbyint follows the current rounding mode, which by default sends exact halves to the even
  // neighbour: 0.125 becomes 12.5, then 12, then 0.12.
  Value = std::nearbyint(Value * 100.0) / 100.0;
  return FPrefix + FormatGeneral(Value) + Unit + FSuffix;
}

// Each DrawFigure calls this before the engine call, since it sets the pen mode and suppresses the
// region of temporary figures. It also builds the label through LabelText, so a changed map scale
// shows at the next draw.
TDimensionStyle TDimLine::PrepareDraw(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TColor Pen = FPenColor;
  // The by-layer colour is a marker and is replaced by the layer's pen colour when there is a
  // layer. Greying comes after it and so overrides both sources.
  if (Pen == kByLayerColor && FLayer) Pen = FLayer->FPenColor;
  if (Greyed) Pen = clSilver;
  // In XOR mode drawing the same outline a second time removes it, which suits figures that follow
  // the pointer; permanent figures are painted normally.
  Engine.Canvas().Pen.Mode = FPermanent ? pmCopy : pmXor;
  // Rubber bands and edit copies are outlines only: the renderer builds no region for them.
  if (!FPermanent) FRegion.Suppress();
  TDimensionStyle S = DimensionLabelStyle(*this, LabelText(), Pen, Greyed);
  S.Labeling = FLabeling;
  S.TextPosition = FTextPosition;
  S.EndType = FEndType;
  return S;
}

bool TDimLine::EditFigure() { return EditDimensionLabel(*this); }

bool TDimLine::SetTextValue(std::int32_t Code, const std::string& Text, std::int32_t Flag, std::int32_t,
                            double Number) {
  return SetDimensionTextValue(*this, Code, Text, Flag, Number);
}

void TDimLine::BuildGrips(TGripList& List) {
  // TCDimLine sets the point count to 2, so its helper third point gets no grip. The grip index
  // equals the point number, and MoveGrip relies on that.
  const std::int32_t N = FPointCount > 2 ? 3 : 2;
  for (std::int32_t i = 1; i <= N; ++i) AddGripTo(List, gkLineEnd, 0, clBlue, ReadPoint(i).x, ReadPoint(i).y, i);
}

// While the second end is being chosen, point 3 travels with it, so the dimension line starts from
// that end. Once both ends are fixed only point 3 moves. The raw pointer position is stored,
// without the kind's placement rule.
void TDimLine::RubberBandMove(std::int32_t Step, double X, double Y) {
  const TDoublePoint P = DoublePoint(X, Y);
  if (Step == 1) {
    WritePoint(2, P);
    WritePoint(3, P);
  } else if (Step == 2) {
    WritePoint(3, P);
  }
}

bool TDimLine::RubberBandClick(std::int32_t Step, double X, double Y) {
  // The result tells whether the band is complete. A step below 1 answers false and one above 3
  // answers true, both without writing a point.
  if (Step < 1 || Step > 3) return Step > 3;
  WritePoint(Step, DoublePoint(X, Y));
  return Step == 3;
}

// The copy has the same class but no layer or drawing and is not permanent, so it is drawn as an
// outline without a label. FCenter goes along with the points.
std::unique_ptr<TFigure> TDimLine::MakeEditCopy() {
  auto Copy = FigureClass().Construct(nullptr, 0, nullptr);
  auto* D = dynamic_cast<TDimLine*>(Copy.get());
  if (!D) return nullptr;
  D->InitDefaults();
  for (std::int32_t i = 1; i <= 3; ++i) D->SetBothPoints(i, ReadPoint(i));
  D->FPenColor = clLime;
  D->FCenter = FCenter;
  D->FEndType = FEndType;
  D->FLabeling = FLabeling;
  return Copy;
}

// A preview changes only Target, while the drop changes this figure. Without a grip the index is
// 0, which a preview refuses.
TGripMove TDimLine::MoveGrip(TFigure& Target, const TGripDrag& Drag) {
  const std::int32_t Index = Drag.Grip ? Drag.Grip->FIndex : 0;
  const TDoublePoint M = DoublePoint(Drag.X, Drag.Y);
  if (Drag.Preview) {
    if (Index < 1 || Index > 3) return TGripMove::Refused;
    Target.WritePoint(Index, M);
    return TGripMove::Moved;
  }
  if (Index == 3) {
    // On the drop point 3 goes through the kind's rule, whereas during the preview it simply
    // followed the pointer.
    WritePoint(3, PlaceThirdPoint(ReadPoint(1), ReadPoint(2), M));
  } else if (Index == 1 || Index == 2) {
    WritePoint(Index, M);
    // The dragged end must be written first, because the rule reads both ends. With horizontal
    // ends at (0,0) and (40,0) and point 3 at (20,15), moving end 2 to (60,0) puts point 3 at
    // (30,15).
    WritePoint(3, PlaceThirdPoint(ReadPoint(1), ReadPoint(2), ReadPoint(3)));
    // Any labeling switch during the drag was made on the edit copy, so it has to be fetched from
    // there. Moving point 3 leaves the labeling alone.
    if (auto* Copy = dynamic_cast<TDimLine*>(Drag.EditCopy)) FLabeling = Copy->FLabeling;
  }
  return TGripMove::Moved;
}

std::unique_ptr<TFigure> TDimLine::CloneDimension() const {
  auto Copy = FigureClass().Construct(FLayer, FPermanent, FDrawing);
  auto* D = dynamic_cast<TDimLine*>(Copy.get());
  if (!D) return nullptr;
  // The defaults have to be set before the copying, or they would overwrite the copied values.
  // CopyValuesTo is virtual, so the flags of the derived kinds come along too.
  D->InitDefaults();
  CopyValuesTo(*D);
  CopyGeometryTo(*D);
  return Copy;
}

// An override calls this first and then adds its own flags; a flag missing from the override is
// lost when the figure is cloned.
void TDimLine::CopyValuesTo(TDimLine& Target) const {
  CopyDimensionLabel(*this, Target);
  Target.FTextPosition = FTextPosition;
  Target.FEndType = FEndType;
  Target.FScale = FScale;
  Target.FLabeling = FLabeling;
}

// The tags are offsets from BaseTag: 0, 6 and 10 for the submenus, 1 to 4 for end types, 5 for the
// auto label, 7 to 9 for text positions, and from 11 the labelings and extras. Size must exceed
// the highest offset: seven labelings end at 17, hence 18 for the horizontal and vertical kinds.
void TDimLine::AddDimensionMenu(TFigureMenu* Menu, std::int32_t& BaseTag, std::int32_t Size) {
  FMenuBase = BaseTag;
  const std::int32_t B = BaseTag;
  BaseTag += Size;
  // The base is recorded and the range reserved even without a menu, so the caller's numbering
  // does not depend on whether one is given.
  if (!Menu) return;
  TFigureMenu* Ends = AddSubMenu(Menu, "EndType", B);
  for (std::int32_t i = 0; i < 4; ++i) AddDimensionMenuItem(Ends, kEndTypeNames[i], B + 1 + i, FEndType == i);
  AddDimensionMenuItem(Menu, "AutoLabel", B + 5, FAutoLabel != 0);
  TFigureMenu* Position = AddSubMenu(Menu, "Text Position", B + 6);
  for (std::int32_t i = 0; i < 3; ++i)
    AddDimensionMenuItem(Position, kTextPositionNames[i], B + 7 + i, FTextPosition == i);
  std::int32_t Count = 0;
  const char* const* Names = LabelingNames(Count);
  TFigureMenu* Labeling = AddSubMenu(Menu, "Labeling", B + 10);
  for (std::int32_t i = 0; i < Count; ++i) AddDimensionMenuItem(Labeling, Names[i], B + 11 + i, FLabeling == i);
  AddExtraMenuItems(Menu);
}

void TDimLine::MenuCommand(std::int32_t Tag) {
  // The subtraction is done in 64 bits so that a tag far from the base cannot overflow. FMenuBase
  // comes from the latest AddDimensionMenu call, so the tag must belong to that menu. For an
  // aligned dimension with base 100, tag 112 gives 12 and selects labeling 1, "Left", while tag
  // 114 gives 14 and goes to ExtraMenuCommand.
  const std::int64_t K = std::int64_t(Tag) - FMenuBase;
  std::int32_t Count = 0;
  LabelingNames(Count);
  if (K >= 1 && K <= 4) {
    FEndType = static_cast<std::uint8_t>(K - 1);
  } else if (K == 5) {
    FAutoLabel = FAutoLabel ? 0 : 1;
  } else if (K >= 7 && K <= 9) {
    FTextPosition = static_cast<std::uint8_t>(K - 7);
  } else if (K >= 11 && K < 11 + Count) {
    FLabeling = static_cast<std::uint8_t>(K - 11);
  } else {
    // Past the labeling items come the kind's own; anything else is not the figure's.
    const bool Known = K >= 11 + Count && K <= 64 && ExtraMenuCommand(static_cast<std::int32_t>(K));
    // The offsets of the submenus themselves and foreign tags end here, before the region and
    // bounds are discarded.
    if (!Known) return;
  }
  FreeRegion();
  FBoundsStale = 1;
}

// The flags are folded to 0 or 1 because ApplyDimensionHead accepts only 1 as on.
void TDimLine::WriteDimensionHead(TMemoryStream& Stream) const {
  WriteTaggedString(180, Stream, FLabel);
  WriteTaggedString(181, Stream, FPrefix);
  WriteTaggedString(182, Stream, FSuffix);
  WriteTaggedString(183, Stream, FFontName);
  WriteTaggedDouble(220, Stream, FFontSize);
  WriteTaggedByte(90, Stream, ZeroOrOne(FBold));
  WriteTaggedByte(91, Stream, ZeroOrOne(FItalic));
  WriteTaggedByte(92, Stream, ZeroOrOne(FAutoLabel));
}

// The answer tells the caller whether the tag was used up, so that it can try its layout tags
// next. Each tag is handled by itself: their order does not matter, and a tag absent from the
// record leaves its field unchanged.
bool TDimLine::ApplyDimensionHead(std::uint8_t Tag, const TTaggedItem& Item) {
  switch (Tag) {
    case 180: FLabel = Item.Text; return true;
    case 181: FPrefix = Item.Text; return true;
    case 182: FSuffix = Item.Text; return true;
    case 183: FFontName = Item.Text; return true;
    case 220: FFontSize = Item.AsDouble(); return true;
    case 90: FBold = OneIfExactlyOne(Item); return true;
    case 91: FItalic = OneIfExactlyOne(Item); return true;
    case 92: FAutoLabel = OneIfExactlyOne(Item); return true;
    default: return false;
  }
}

// First is 93 for the horizontal and vertical kinds and 94 for the aligned and centre kinds, which
// use 93 for their level-label flag. The same tag number therefore means different things by kind:
// 94 is the end type in the former and the text position in the latter.
void TDimLine::WriteLayoutTags(TMemoryStream& Stream, std::uint8_t First) const {
  WriteTaggedByte(First, Stream, FTextPosition);
  WriteTaggedByte(First + 1, Stream, FEndType);
  WriteTaggedByte(First + 2, Stream, FLabeling);
}

// First must be the value the kind's WriteRecord passes to WriteLayoutTags, or the three fields
// would be read shifted.
bool TDimLine::ApplyLayoutTag(std::uint8_t Tag, const TTaggedItem& Item, std::uint8_t First) {
  if (Tag == First) {
    FTextPosition = Item.AsByte();
  } else if (Tag == First + 1) {
    FEndType = Item.AsByte();
  } else if (Tag == First + 2) {
    FLabeling = Item.AsByte();
  } else {
    return false;
  }
  return true;
}

// ===========================================================================
// THDimLine

ORV_FIGURE_CLASS_OBJECT(THDimLine, TFigureClassFor<THDimLine, TMeasuringDimClass>)

void THDimLine::Install() { FigureClassList().Register(Class()); }

// The height difference is ignored and the order of the ends does not matter: (50,35) and (10,5)
// measure 40.
double THDimLine::MeasuredDistance() const { return std::fabs(ReadPoint(1).x - ReadPoint(2).x); }

TDoublePoint THDimLine::PlaceThirdPoint(const TDoublePoint& P1, const TDoublePoint& P2,
                                        const TDoublePoint& Position) const {
  return DoublePoint((P1.x + P2.x) / 2, Position.y);
}

const char* const* THDimLine::LabelingNames(std::int32_t& Count) const {
  Count = 7;
  return kHorizontalLabeling;
}

void THDimLine::UpdateLabeling() {
  // The comparison is strict, so a distance of exactly 10 stays inside. Ends at x = 12 and 19 are
  // 7 apart and give 2, "Right". Whatever labeling was set before is replaced.
  FLabeling = std::fabs(ReadPoint(1).x - ReadPoint(2).x) < kShortDimension ? 2 : 0;
}

void THDimLine::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  const TDimensionStyle S = PrepareDraw(Engine, Greyed);
  const TDoublePoint P1 = ReadPoint(1), P2 = ReadPoint(2), P3 = ReadPoint(3);
  // The middle is worked out again for the drawing because a rubber band or edit copy holds the
  // raw pointer position in point 3; only its y counts.
  Engine.DrawHorzDimension(P1, P2, DoublePoint((P1.x + P2.x) / 2, P3.y), S, FRegion);
}

void THDimLine::GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  const TDoublePoint P1 = ReadPoint(1), P2 = ReadPoint(2), P3 = ReadPoint(3);
  // Point 3 is left out of x since it is drawn midway between the ends and cannot widen the range.
  // GetRegionBounds runs last so that an existing hit region can take the place of these extremes.
  Extremes({P1.x, P2.x}, MaxX, MinX);
  Extremes({P1.y, P2.y, P3.y}, MaxY, MinY);
  GetRegionBounds(MaxX, MaxY, MinX, MinY);
}

void THDimLine::RubberBandMove(std::int32_t Step, double X, double Y) {
  TDimLine::RubberBandMove(Step, X, Y);
  // The base has to move point 2 before the distance is tested. From step 2 on the measured ends
  // are fixed, so the labeling cannot change.
  if (Step == 1) UpdateLabeling();
}

TGripMove THDimLine::MoveGrip(TFigure& Target, const TGripDrag& Drag) {
  const TGripMove Move = TDimLine::MoveGrip(Target, Drag);
  if (Move != TGripMove::Moved || !Drag.Preview) return Move;
  auto* Copy = dynamic_cast<THDimLine*>(&Target);
  // Drag.Grip is not null here: the base refuses a preview without a grip, and that result has
  // already been returned above. The switch is made on the copy, and the base takes it over at the
  // drop.
  if (Copy && (Drag.Grip->FIndex == 1 || Drag.Grip->FIndex == 2)) Copy->UpdateLabeling();
  return Move;
}

void THDimLine::WriteRecord(TMemoryStream& Stream) {
  TFigure::WriteRecord(Stream);
  WriteDimensionHead(Stream);
  WriteLayoutTags(Stream, 93);
}

void THDimLine::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  // A tag that neither group knows is ignored.
  if (!ApplyDimensionHead(Tag, Item)) ApplyLayoutTag(Tag, Item, 93);
}

// ===========================================================================
// TVDimLine

ORV_FIGURE_CLASS_OBJECT(TVDimLine, TFigureClassFor<TVDimLine, TMeasuringDimClass>)

void TVDimLine::Install() { FigureClassList().Register(Class()); }

double TVDimLine::MeasuredDistance() const { return std::fabs(ReadPoint(1).y - ReadPoint(2).y); }

TDoublePoint TVDimLine::PlaceThirdPoint(const TDoublePoint& P1, const TDoublePoint& P2,
                                        const TDoublePoint& Position) const {
  // This is the horizontal rule with the axes exchanged: the pointer decides x, and y is the
  // middle height. Ends at heights 10 and 30 put point 3 at y = 20.
  return DoublePoint(Position.x, (P1.y + P2.y) / 2);
}

const char* const* TVDimLine::LabelingNames(std::int32_t& Count) const {
  Count = 7;
  return kVerticalLabeling;
}

void TVDimLine::UpdateLabeling() {
  // Here 1 stands for "Top". Heights of 5 and 12 are 7 apart and select it, while a difference of
  // 10 or more gives 0.
  FLabeling = std::fabs(ReadPoint(1).y - ReadPoint(2).y) < kShortDimension ? 1 : 0;
}

void TVDimLine::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  const TDimensionStyle S = PrepareDraw(Engine, Greyed);
  const TDoublePoint P1 = ReadPoint(1), P2 = ReadPoint(2), P3 = ReadPoint(3);
  // As in the horizontal kind, the middle is recomputed so that an unplaced point 3 still draws
  // centred.
  Engine.DrawVertDimension(P1, P2, DoublePoint(P3.x, (P1.y + P2.y) / 2), S, FRegion);
}

void TVDimLine::GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  const TDoublePoint P1 = ReadPoint(1), P2 = ReadPoint(2), P3 = ReadPoint(3);
  Extremes({P1.x, P2.x, P3.x}, MaxX, MinX);
  Extremes({P1.y, P2.y}, MaxY, MinY);
  GetRegionBounds(MaxX, MaxY, MinX, MinY);
}

void TVDimLine::RubberBandMove(std::int32_t Step, double X, double Y) {
  TDimLine::RubberBandMove(Step, X, Y);
  // During step 2 the ends no longer move, so the repeated test gives the same answer as before.
  UpdateLabeling();
}

void TVDimLine::WriteRecord(TMemoryStream& Stream) {
  TFigure::WriteRecord(Stream);
  WriteDimensionHead(Stream);
  WriteLayoutTags(Stream, 93);
}

void TVDimLine::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  if (!ApplyDimensionHead(Tag, Item)) ApplyLayoutTag(Tag, Item, 93);
}

// ===========================================================================
// TADimLine

ORV_FIGURE_CLASS_OBJECT(TADimLine, TFigureClassFor<TADimLine, TMeasuringDimClass>)

void TADimLine::Install() {
  FigureClassList().Register(Class());
  // The lambda turns the TADimLine pointer from Create into the base figure pointer the maker
  // returns, and ownership passes to the caller.
  FigureMakers().AlignedDimension = [](const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                                       IDrawingServices* Drawing) -> std::unique_ptr<TFigure> {
    return Create(P1, P2, P3, Drawing);
  };
}

std::unique_ptr<TADimLine> TADimLine::Create(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                                             IDrawingServices* Drawing) {
  auto D = NewFigure<TADimLine>(nullptr, 1, Drawing);
  D->InitDefaults();
  D->SetBothPoints(1, P1);
  D->SetBothPoints(2, P2);
  // Point 3 is stored as passed, without PlaceThirdPoint, so the caller has to supply a position
  // that already lies on the bisector.
  D->SetBothPoints(3, P3);
  return D;
}

double TADimLine::MeasuredDistance() const { return PointDistance(ReadPoint(1), ReadPoint(2), true); }

TDoublePoint TADimLine::PlaceThirdPoint(const TDoublePoint& P1, const TDoublePoint& P2,
                                        const TDoublePoint& Position) const {
  double X = Position.x, Y = Position.y;
  // The projection changes its arguments in place, hence the local copies. For ends (0,0) and
  // (10,0) the result lies on x = 5 wherever the pointer was.
  ProjectToBisector(P1, P2, X, Y);
  return DoublePoint(X, Y);
}

const char* const* TADimLine::LabelingNames(std::int32_t& Count) const {
  Count = 3;
  return kAlignedLabeling;
}

void TADimLine::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  const TDimensionStyle S = PrepareDraw(Engine, Greyed);
  Engine.DrawAlignedDimension(ReadPoint(1), ReadPoint(2), ReadPoint(3), S, FAlwaysHorizontal != 0, FRegion);
}

void TADimLine::GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  const TDoublePoint P1 = ReadPoint(1), P2 = ReadPoint(2), P3 = ReadPoint(3);
  Extremes({P1.x, P2.x, P3.x}, MaxX, MinX);
  Extremes({P1.y, P2.y, P3.y}, MaxY, MinY);
  GetRegionBounds(MaxX, MaxY, MinX, MinY);
}

void TADimLine::CopyValuesTo(TDimLine& Target) const {
  TDimLine::CopyValuesTo(Target);
  // The target arrives as the base type, so the flag is copied only when it really is an aligned
  // dimension.
  if (auto* A = dynamic_cast<TADimLine*>(&Target)) A->FAlwaysHorizontal = FAlwaysHorizontal;
}

void TADimLine::AddExtraMenuItems(TFigureMenu* Menu) {
  // Offset 14 is the first after three labelings at 11 to 13. It must agree with ExtraMenuCommand,
  // and a further labeling name would collide with it.
  AddDimensionMenuItem(Menu, "Always Horizontal", FMenuBase + 14, FAlwaysHorizontal != 0);
}

bool TADimLine::ExtraMenuCommand(std::int32_t Offset) {
  // Answering false makes MenuCommand return without discarding the region and bounds.
  if (Offset != 14) return false;
  FAlwaysHorizontal = FAlwaysHorizontal ? 0 : 1;
  return true;
}

void TADimLine::WriteRecord(TMemoryStream& Stream) {
  TFigure::WriteRecord(Stream);
  WriteDimensionHead(Stream);
  WriteTaggedByte(93, Stream, ZeroOrOne(FAlwaysHorizontal));
  WriteLayoutTags(Stream, 94);
}

void TADimLine::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  // With 94 as the first layout tag, 93 passes both helpers unused and reaches the flag below.
  if (ApplyDimensionHead(Tag, Item) || ApplyLayoutTag(Tag, Item, 94)) return;
  if (Tag == 93) FAlwaysHorizontal = OneIfExactlyOne(Item);
}

// ===========================================================================
// TCDimLine

// The class operations of the centre dimension: two clicks.
class TCDimLineClass : public TMeasuringDimClass {
 public:
  // A TCDimLine with points 1 to 3 at (X, Y), lime, labeling "Inside", label level off.
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override {
    auto Band = TMeasuringDimClass::CreateRubberBand(X, Y);
    // InitDefaults has just switched the flag on, so it is cleared for the band only. The finished
    // figure takes just the points, labeling and end type from the band and starts with the flag
    // on.
    if (auto* C = dynamic_cast<TCDimLine*>(Band.get())) C->FAlwaysHorizontal = 0;
    return Band;
  }
};

ORV_FIGURE_CLASS_OBJECT(TCDimLine, TFigureClassFor<TCDimLine, TCDimLineClass>)

void TCDimLine::Install() { FigureClassList().Register(Class()); }

std::unique_ptr<TCDimLine> TCDimLine::Create(const TDoublePoint& P1, const TDoublePoint& P2, TLayer* Layer,
                                             std::uint8_t Permanent, IDrawingServices* Drawing) {
  auto D = NewFigure<TCDimLine>(Layer, Permanent, Drawing);
  D->InitDefaults();
  D->SetBothPoints(1, P1);
  D->SetBothPoints(2, P2);
  return D;
}

void TCDimLine::InitDefaults() {
  TDimLine::InitDefaults();
  // This and the prefix must follow the base call, which sets three points and an empty prefix.
  FPointCount = 2;
  FPrefix.assign(1, '\xD8');  // the diameter sign (one char: assigning the literal makes gcc -O3 warn wrongly)
  FOuterGuide = 1;
  FInnerGuide = 0;
  FAlwaysHorizontal = 1;
}

double TCDimLine::MeasuredDistance() const { return PointDistance(ReadPoint(1), ReadPoint(2), true); }

TDoublePoint TCDimLine::PlaceThirdPoint(const TDoublePoint& P1, const TDoublePoint& P2,
                                        const TDoublePoint& Position) const {
  double X = Position.x, Y = Position.y;
  ProjectToBisector(P1, P2, X, Y);
  return DoublePoint(X, Y);
}

const char* const* TCDimLine::LabelingNames(std::int32_t& Count) const {
  Count = 3;
  return kAlignedLabeling;
}

void TCDimLine::BuildRotateGrips(TGripList& List) {
  // Besides adding grips this sets FCenter to the middle of the diameter. Each end receives two
  // grips, so the two points fill the corner indices 1 to 4 and the centre takes 5.
  if (!FDrawing) return;
  const TDoublePoint P1 = ReadPoint(1), P2 = ReadPoint(2);
  FCenter = MidPoint(P1, P2);
  AddGripTo(List, gkRotateCorner, 1, clGreen, P1.x, P1.y, 1);
  AddGripTo(List, gkRotateCorner, 1, clGreen, P1.x, P1.y, 2);
  AddGripTo(List, gkRotateCorner, 1, clGreen, P2.x, P2.y, 3);
  AddGripTo(List, gkRotateCorner, 1, clGreen, P2.x, P2.y, 4);
  AddGripTo(List, gkRotateCentre, 5, clRed, FCenter.x, FCenter.y, 5);
}

void TCDimLine::GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  const TDoublePoint P1 = ReadPoint(1), P2 = ReadPoint(2);
  // The third point is left out on purpose: it is not drawn, and including it would enlarge the
  // bounds beyond the figure.
  Extremes({P1.x, P2.x}, MaxX, MinX);
  Extremes({P1.y, P2.y}, MaxY, MinY);
  GetRegionBounds(MaxX, MaxY, MinX, MinY);
}

void TCDimLine::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  const TDimensionStyle S = PrepareDraw(Engine, Greyed);
  Engine.DrawCDimension(ReadPoint(1), ReadPoint(2), S, FAlwaysHorizontal != 0, FOuterGuide != 0, FInnerGuide != 0,
                        FRegion);
}

bool TCDimLine::RubberBandClick(std::int32_t Step, double X, double Y) {
  if (Step < 1 || Step > 2) return Step > 2;
  const TDoublePoint P = DoublePoint(X, Y);
  WritePoint(Step, P);
  if (Step != 2) return false;
  // The second click completes the band, and point 3 is put there too because CreateFromRubberBand
  // reads it and passes it to PlaceThirdPoint.
  WritePoint(3, P);
  return true;
}

void TCDimLine::CopyValuesTo(TDimLine& Target) const {
  // The base copies the shared label and layout values; the three flags below exist only in this
  // kind.
  TDimLine::CopyValuesTo(Target);
  if (auto* C = dynamic_cast<TCDimLine*>(&Target)) {
    C->FAlwaysHorizontal = FAlwaysHorizontal;
    C->FInnerGuide = FInnerGuide;
    C->FOuterGuide = FOuterGuide;
  }
}

void TCDimLine::AddExtraMenuItems(TFigureMenu* Menu) {
  // Offsets 14 to 16 follow the three labelings and end the range of 17 tags reserved in
  // AddMenuItems. ExtraMenuCommand uses the same numbers.
  AddDimensionMenuItem(Menu, "Always Horizontal", FMenuBase + 14, FAlwaysHorizontal != 0);
  AddDimensionMenuItem(Menu, "Inner Guide", FMenuBase + 15, FInnerGuide != 0);
  AddDimensionMenuItem(Menu, "Outer Guide", FMenuBase + 16, FOuterGuide != 0);
}

bool TCDimLine::ExtraMenuCommand(std::int32_t Offset) {
  // The offset selects which flag to toggle: 15, for instance, points at FInnerGuide. Any other
  // offset gives null and is reported as unknown.
  std::uint8_t* Flag = Offset == 14 ? &FAlwaysHorizontal : Offset == 15 ? &FInnerGuide : Offset == 16 ? &FOuterGuide
                                                                                                      : nullptr;
  if (!Flag) return false;
  *Flag = *Flag ? 0 : 1;
  return true;
}

void TCDimLine::WriteRecord(TMemoryStream& Stream) {
  TFigure::WriteRecord(Stream);
  WriteDimensionHead(Stream);
  WriteTaggedByte(93, Stream, ZeroOrOne(FAlwaysHorizontal));
  // The layout tags take 94 to 96, so the guide flags continue at 97 and 98.
  WriteLayoutTags(Stream, 94);
  WriteTaggedByte(97, Stream, ZeroOrOne(FInnerGuide));
  WriteTaggedByte(98, Stream, ZeroOrOne(FOuterGuide));
}

void TCDimLine::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  // The shared helpers come first; the switch sees only tags they did not take, and drops those it
  // does not know.
  if (ApplyDimensionHead(Tag, Item) || ApplyLayoutTag(Tag, Item, 94)) return;
  switch (Tag) {
    case 93: FAlwaysHorizontal = OneIfExactlyOne(Item); break;
    case 97: FInnerGuide = OneIfExactlyOne(Item); break;
    case 98: FOuterGuide = OneIfExactlyOne(Item); break;
    default: break;
  }
}

}  // namespace orv
