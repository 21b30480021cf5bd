/*
 * Implements what figures share: point storage, selection and grips, bounds, hit testing,
 * transformations, copies and the tagged record. Points are reached by 1-based index, and the
 * shape kind picks line, box or circle handling where a class has no rule of its own. A grip drag
 * runs MoveGrip on an edit copy for the preview and on the figure itself for the drop. Reading
 * constructs the class named in the record, sets FLoading, calls InitDefaults and then
 * ReadFigureBase, which hands the items after "BaseEnd" to ReadTags.
 */
#include "cad/figures/figure.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "cad/render/engine.h"
#include "cad/render/shapes.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"
#include "foundation/geom/geometry.h"
#include "platform/system/system.h"

namespace orv {

namespace {

// Both counters are process-wide and have no lock, so figures are to be constructed and selected
// on one thread.
std::int32_t gNextHandle = 0;
std::int32_t gSelectionCounter = 0;

// Attached figures inside attached figures are read to this depth; deeper
// ones (only a damaged record holds them) are dropped.
constexpr std::int32_t kMaxAttachedDepth = 16;

// The right-angle snapping window of grip rotations: 5 degrees.
constexpr double kRotateSnap = 0.0872664626;

// Without an engine the point keeps its world coordinates. HitTest passes the pointer and the
// corners through here alike, so the two stay comparable either way.
void ToScreen(TDLDrawEngine* Engine, TDoublePoint& P) {
  if (Engine) Engine->WorldToScreen(P.x, P.y, P.z);
}

}  // namespace

// The static is built at the first call, so code that runs during static initialisation also finds
// it constructed. An empty maker makes the functions that need it answer null.
TFigureMakers& FigureMakers() {
  static TFigureMakers makers;
  return makers;
}

std::int32_t SelectionCounter() { return gSelectionCounter; }

void ResetSelectionCounter() { gSelectionCounter = 0; }

std::unique_ptr<TFigure> BuildAlignedDimension(const TDoublePoint& A, const TDoublePoint& B, const TDoublePoint& C,
                                               const TDoublePoint& D, IDrawingServices* Drawing) {
  // The dimension measures A to B, and its third point is taken on the line through the middles of
  // AB and CD. The finite check afterwards falls back to the middle of AB, so one bad coordinate
  // in C or D does not reach the maker.
  const auto& Make = FigureMakers().AlignedDimension;
  if (!Make) return nullptr;
  const TDoublePoint M1 = MidPoint(A, B);
  const TDoublePoint M2 = MidPoint(C, D);
  TDoublePoint P3 = M1;
  // Coinciding middles leave no direction: the dimension line then sits on the side.
  if (!(M1.x == M2.x && M1.y == M2.y)) PointAtDistance(M1, M2, true, P3, -6.0);
  if (!std::isfinite(P3.x) || !std::isfinite(P3.y)) P3 = M1;
  return Make(A, B, P3, Drawing);
}

// A drawing without the service keeps its figures as they are.
bool IDrawingServices::ReplaceFigure(TFigure*, std::unique_ptr<TFigure>) { return false; }

ORV_FIGURE_CLASS_OBJECT(TFigure, TFigureClassFor<TFigure, TFigureClass>)

// ---------------------------------------------------------------------------
// Construction and destruction

TFigure::TFigure(TLayer* Layer, std::uint8_t Permanent, IDrawingServices* Drawing)
    : FRefPoints(1), FPoints(1), FPermanent(Permanent), FLayer(Layer), FDrawing(Drawing) {
  // Handles are unique among the live figures of the process; they wrap only
  // after two thousand million figures.
  gNextHandle = gNextHandle == std::numeric_limits<std::int32_t>::max() ? 1 : gNextHandle + 1;
  FHandle = gNextHandle;
  // A figure without a drawing keeps the fields' own defaults. ApplyAxisZero later compares the
  // requested zeros with the ones copied here to decide whether the points must be flipped.
  if (Drawing) {
    FVertZero = Drawing->VerticalZero();
    FHorzZero = Drawing->HorizontalZero();
  }
}

// The drawing must still be alive if the figure has grips, because FreeGrips gives them back
// through FDrawing. FreeGrips is called again after DeselectFigure because that one returns early
// for a figure that is not selected and would leave its grips behind.
TFigure::~TFigure() {
  DeselectFigure();
  FreeGrips();
  FRegion.Free();
  FPoints.clear();
  FRefPoints.clear();
  // Every line joined to this figure loses that join. (A line leaves its own
  // targets' lists in its destructor.)
  const std::vector<TLine*> joined = FJoinedLines;
  // The loop walks a copy with the member already empty, so the list does not change under it.
  // Both ends are tested since one line may be joined to this figure at its start and its end.
  FJoinedLines.clear();
  for (TLine* line : joined) {
    if (line->FStartJoin == this) line->FStartJoin = nullptr;
    if (line->FEndJoin == this) line->FEndJoin = nullptr;
  }
  FCustomData.reset();
  ClearAttached();
  FFillBitmap.reset();
}

// Drops the first letter of the class name and appends the handle: TCircle with handle 12 becomes
// Circle12. The empty test is needed because substr(1) throws on an empty string; the name is then
// the number alone.
std::string TFigure::InitName() {
  FClassName = ClassName();
  const std::string cls = FClassName;
  FName = (cls.empty() ? std::string() : cls.substr(1)) + std::to_string(FHandle);
  return FName;
}

// Draws a new figure id at each call. The record readers call this before the items are read, so
// that a stored id (tag 29) replaces the new one; a clone made through the record therefore
// carries the id of its source.
void TFigure::InitDefaults() {
  FFigureId = NewFigureId();
  FFillBitmap.reset();
  FUndoRefs = 0;
  FReserved31 = 0;
}

// ---------------------------------------------------------------------------
// Points

TDoublePoint TFigure::GetRefPoint(std::int32_t I) const {
  // A missing reference point reads as the origin, whereas ReadPoint falls back to point 1.
  // RotateAbout computes from these values, so each counted point needs its reference point.
  if (I < 1 || static_cast<std::size_t>(I) > FRefPoints.size()) return TDoublePoint{};
  return FRefPoints[static_cast<std::size_t>(I) - 1];
}

void TFigure::SetRefPoint(std::int32_t I, const TDoublePoint& P) {
  if (I < 1) return;
  if (FRefPoints.size() < static_cast<std::size_t>(I)) FRefPoints.resize(static_cast<std::size_t>(I));
  FRefPoints[static_cast<std::size_t>(I) - 1] = P;
}

// An index outside the array answers point 1, and an empty array the origin. A figure with fewer
// points than its kind expects thus collapses onto its first point instead of reading past the
// array.
TDoublePoint TFigure::ReadPoint(std::int32_t I) const {
  if (FPoints.empty()) return TDoublePoint{};
  if (I < 1 || static_cast<std::size_t>(I) > FPoints.size()) return FPoints[0];
  return FPoints[static_cast<std::size_t>(I) - 1];
}

// Grows the array up to I: writing point 4 into an array of one adds three default points and then
// sets the last. FPointCount is not touched, so a caller that adds points must set the count
// itself, or the loops over the points will pass them by.
void TFigure::WritePoint(std::int32_t I, const TDoublePoint& P) {
  if (I < 1) return;
  while (FPoints.size() < static_cast<std::size_t>(I)) {
    FPoints.push_back(TDoublePoint{});
    if (FLoading) PointAddedWhileLoading();
  }
  FPoints[static_cast<std::size_t>(I) - 1] = P;
}

void TFigure::SetBothPoints(std::int32_t I, const TDoublePoint& P) {
  WritePoint(I, P);
  SetRefPoint(I, P);
}

TDoublePointArr TFigure::CopyPoints() const { return CopyFirstPoints(FPointCount); }

TDoublePointArr TFigure::CopyFirstPoints(std::int32_t N) const {
  // Limited to 0..FPointCount: N = 10 on a figure of 4 points copies 4, and a negative N gives an
  // empty array.
  const std::int32_t n = std::max(0, std::min(N, FPointCount));
  TDoublePointArr out;
  out.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 1; i <= n; ++i) out.push_back(ReadPoint(i));
  return out;
}

void TFigure::ClearPoints() {
  FPoints.clear();
  FRefPoints.clear();
  FPointCount = 0;
}

// Brings both arrays to exactly FPointCount entries; surplus points are lost and new ones are
// default points. A negative count empties them.
void TFigure::FitPointArrays() {
  const std::size_t n = static_cast<std::size_t>(std::max(0, FPointCount));
  FPoints.resize(n);
  FRefPoints.resize(n);
}

// Takes the middle of the bounds from the virtual GetBounds, so it follows a class that overrides
// it. The zeros matter: a kind for which GetBounds writes nothing gets its centre at the origin.
TDoublePoint TFigure::GetCenter() const {
  double maxX = 0, maxY = 0, minX = 0, minY = 0;
  GetBounds(maxX, maxY, minX, minY);
  return DoublePoint((minX + maxX) / 2, (minY + maxY) / 2);
}

TDLDrawEngine* TFigure::DrawingEngine() const { return FDrawing ? FDrawing->Engine() : nullptr; }

void TFigure::SetPen(std::int32_t Width, std::int32_t Style, TColor Colour) {
  FPenWidth = Width;
  FPenStyle = Style;
  FPenColor = Colour;
}

void TFigure::SetPenAndBrush(std::int32_t PenWidth, std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
                             TColor BrushColor) {
  SetPen(PenWidth, PenStyle, PenColor);
  FBrushStyle = BrushStyle;
  FBrushColor = BrushColor;
}

void TFigure::BandMoveSecondPoint(std::int32_t Step, double X, double Y) {
  if (Step == 1) WritePoint(2, DoublePoint(X, Y));
}

// The pointer moves of step 1 keep point 2 under the pointer; the click with step 2 fixes it. The
// answer is true exactly when this call has set the point.
bool TFigure::BandClickSecondPoint(std::int32_t Step, double X, double Y) {
  if (Step != 2) return false;
  WritePoint(2, DoublePoint(X, Y));
  return true;
}

// Pen and brush are resolved separately, so one may come from the layer while the other is the
// figure's own. Without a layer a kByLayerColor value is handed on unchanged.
void TFigure::LayerColors(TColor& Pen, TColor& Brush) const {
  Pen = FPenColor;
  Brush = FBrushColor;
  if (FLayer) {
    if (Pen == kByLayerColor) Pen = FLayer->FPenColor;
    if (Brush == kByLayerColor) Brush = FLayer->FBrushColor;
  }
}

void TFigure::DrawColors(std::uint8_t Greyed, TColor& Pen, TColor& Brush) const {
  LayerColors(Pen, Brush);
  if (Greyed) Pen = Brush = clSilver;
}

IUserPrompts& TFigure::Prompts() const { return PromptsOf(FDrawing); }

// ---------------------------------------------------------------------------
// Attached figures and events

void TFigure::NotifyModified() {
  // The attached figures are rebuilt first so that the drawing's handler finds them in step with
  // the new geometry.
  if (!FAttached.empty()) RebuildAttached();
  if (FDrawing) FDrawing->DoFigureModify(this);
}

void TFigure::ClearAttached() { FAttached.clear(); }

void TFigure::DrawAttached(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  for (auto& f : FAttached) f->DrawFigure(Engine, Greyed);
}

// The base sets no value itself and answers false whatever the drawing's handler does. An override
// answers whether it changed the figure.
bool TFigure::EditFigure() {
  if (FDrawing) FDrawing->DoFigureEdit(this);
  return false;
}

// Stores the value and nothing more: the drawing is not told and attached figures are not rebuilt,
// so the caller has to call NotifyModified where that is wanted. An unknown index is ignored.
void TFigure::SetStyleValue(std::uint8_t Index, std::int32_t Value) {
  switch (Index) {
    case 0: FPenColor = Value; break;
    case 1: FPenWidth = Value; break;
    case 2: FBrushColor = Value; break;
    case 3: FPenStyle = Value; break;
    case 4: FBrushStyle = Value; break;
    case 5: FRowStyle = Value; break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Grips and selection

TModPoint* TFigure::AddGripTo(TGripList& List, std::uint8_t Kind, std::uint8_t Shape, TColor Colour, double X,
                              double Y, std::int32_t Index) {
  // With a drawing the grip is requested from it and later returned through RemoveGrip; without
  // one the figure owns it in FOwnGrips. List holds plain pointers in both cases. FDrawing must
  // therefore stay the same between this call and FreeGrips, or the grip would be released on the
  // wrong side.
  TModPoint* g = nullptr;
  if (FDrawing) {
    g = FDrawing->AddGrip(this, Kind, Shape, Colour, 3.0, X, Y, Index, 0.0, 0, 0);
  } else {
    FOwnGrips.push_back(std::make_unique<TModPoint>(this, Kind, Shape, Colour, 3.0, X, Y, Index, 0.0));
    g = FOwnGrips.back().get();
  }
  if (g) List.push_back(g);
  return g;
}

// Releases just the grips listed in FGrips, the list BuildGripsByMode fills. A TModPoint pointer
// kept elsewhere must not be used after this call.
void TFigure::FreeGrips() {
  for (TModPoint* g : FGrips) {
    if (FDrawing) {
      FDrawing->RemoveGrip(g);
    } else {
      std::erase_if(FOwnGrips, [g](const std::unique_ptr<TModPoint>& p) { return p.get() == g; });
    }
  }
  FGrips.clear();
}

void TFigure::BuildGrips(TGripList& List) {
  switch (GetShapeKind()) {
    case 1:
      AddGripTo(List, gkLineEnd, 0, clBlue, ReadPoint(1).x, ReadPoint(1).y, 1);
      AddGripTo(List, gkLineEnd, 0, clBlue, ReadPoint(2).x, ReadPoint(2).y, 2);
      break;
    case 2: {
      // Corners take the odd indexes and side middles the even ones, so the numbers run round the
      // box: corner 2 is grip 3, and the middle between corners 2 and 3 is grip 4.
      for (std::int32_t i = 1; i <= 4; ++i) AddGripTo(List, gkBoxPoint, 0, clBlue, ReadPoint(i).x, ReadPoint(i).y, 2 * i - 1);
      // With the ratio kept, the side middles are left out, since dragging a single side would
      // change the ratio.
      if (!FKeepRatio) {
        for (std::int32_t i = 1; i <= 4; ++i) {
          // i % 4 + 1 is the next corner and wraps at the end: for i = 4 it gives 1, the side that
          // closes the box.
          const TDoublePoint m = MidPoint(ReadPoint(i), ReadPoint(i % 4 + 1));
          AddGripTo(List, gkBoxPoint, 0, clBlue, m.x, m.y, 2 * i);
        }
      }
      break;
    }
    case 3: {
      const TDoublePoint c = ReadPoint(1);
      const double r = FRadius;
      // The four grips share index 0 because the drop reads the new radius from the edit copy and
      // does not need to know which one was held.
      AddGripTo(List, gkRadius, 0, clBlue, c.x + r, c.y, 0);
      AddGripTo(List, gkRadius, 0, clBlue, c.x - r, c.y, 0);
      AddGripTo(List, gkRadius, 0, clBlue, c.x, c.y + r, 0);
      AddGripTo(List, gkRadius, 0, clBlue, c.x, c.y - r, 0);
      break;
    }
    default: break;
  }
}

// Indexes 1 to 4 are the corners of the bounds and 5 is the centre; the rotation methods test for
// 5 to tell moving the centre from turning the figure. FCenter must be set beforehand, as
// EnterRotateMode does.
void TFigure::BuildRotateGrips(TGripList& List) {
  double maxX = 0, maxY = 0, minX = 0, minY = 0;
  GetBounds(maxX, maxY, minX, minY);
  AddGripTo(List, gkRotateCorner, 1, clGreen, minX, minY, 1);
  AddGripTo(List, gkRotateCorner, 1, clGreen, maxX, minY, 2);
  AddGripTo(List, gkRotateCorner, 1, clGreen, maxX, maxY, 3);
  AddGripTo(List, gkRotateCorner, 1, clGreen, minX, maxY, 4);
  AddGripTo(List, gkRotateCentre, 5, clRed, FCenter.x, FCenter.y, 5);
}

void TFigure::BuildGripsByMode() {
  if (FRotateMode)
    BuildRotateGrips(FGrips);
  else
    BuildGrips(FGrips);
}

void TFigure::SelectFigure() {
  // Selecting a selected figure again does nothing, so its serial keeps telling when it was first
  // picked.
  if (FSelected) return;
  FSelected = 1;
  FreeGrips();
  // Wraps to 1 and not to 0, because 0 is the serial DeselectFigure gives to a figure that is not
  // selected.
  gSelectionCounter = gSelectionCounter == std::numeric_limits<std::int32_t>::max() ? 1 : gSelectionCounter + 1;
  FSelectSerial = gSelectionCounter;
  BuildGripsByMode();
  if (FDrawing) FDrawing->SetHasSelection();
}

void TFigure::DeselectFigure() {
  if (!FSelected) return;
  FSelected = 0;
  FSelectSerial = 0;
  FFirstSelected = 0;
  FreeGrips();
}

// Grips hold copies of coordinates and have to be made anew after the geometry changed. The serial
// is left alone, so the figure keeps its place in the selection order, which deselecting and
// selecting again would lose.
void TFigure::RefreshGrips() {
  if (!FSelected) return;
  FreeGrips();
  BuildGripsByMode();
  if (FDrawing) FDrawing->SetHasSelection();
}

void TFigure::EnterRotateMode() {
  // SelectFigure returns at once for a selected figure and would keep the ordinary grips, so the
  // figure is deselected first. The centre is then computed before SelectFigure, because the
  // centre grip is placed at FCenter.
  if (FSelected) DeselectFigure();
  FRotateMode = 1;
  double maxX = 0, maxY = 0, minX = 0, minY = 0;
  GetBounds(maxX, maxY, minX, minY);
  FCenter.x = (minX + maxX) / 2;
  FCenter.y = (minY + maxY) / 2;
  SelectFigure();
}

void TFigure::DrawGrip(TDLDrawEngine& Engine, std::uint8_t Greyed, const TModPoint& Grip) const {
  if (!Grip.FVisible) return;
  Engine.DrawMarker(Grip.FShape, Greyed ? clGray : Grip.FColor, Grip.X, Grip.Y, Grip.Z, Grip.FSize, false);
}

void TFigure::DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  for (TModPoint* g : FGrips) {
    if (g->FHidden && !FAltGripView) continue;
    DrawGrip(Engine, Greyed, *g);
    // The device position is stored while drawing, separately for the two views. A grip skipped
    // above keeps the position of its last drawing, so the stored value is only as fresh as that.
    const TPoint px = Engine.ToDevice(g->Point());
    if (FAltGripView)
      g->FAltScreenPos = px;
    else
      g->FScreenPos = px;
  }
}

void TFigure::DrawExtras(TDLDrawEngine& Engine) {
  if (!FFillBitmap) return;
  QImage image;
  // The bytes must decode as a BMP; if they do not, nothing is drawn and the figure keeps them.
  if (!image.loadFromData(FFillBitmap->data(), static_cast<int>(FFillBitmap->size()), "BMP")) return;
  DrawFillBitmap(Engine, GetBoundsRect(), 0, 0.0, 0.0, 0, image);
}

// ---------------------------------------------------------------------------
// Bounds

void TFigure::PointExtremes(std::int32_t Count, double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  // Starts from point 1 and not from zero, so that the origin does not slip into the bounds of a
  // figure that lies away from it. Points missing from the array read as point 1 and do not widen
  // the result.
  const TDoublePoint p1 = ReadPoint(1);
  MaxX = MinX = p1.x;
  MaxY = MinY = p1.y;
  for (std::int32_t i = 2; i <= Count; ++i) {
    const TDoublePoint p = ReadPoint(i);
    MaxX = std::max(MaxX, p.x);
    MaxY = std::max(MaxY, p.y);
    MinX = std::min(MinX, p.x);
    MinY = std::min(MinY, p.y);
  }
}

// Kinds other than 1 to 3 leave the four outputs untouched, which is why the callers here set them
// to 0 first. For a circle the maximum lies above the minimum only while FRadius is positive.
void TFigure::GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  switch (GetShapeKind()) {
    case 1:
    case 2: PointExtremes(GetShapeKind() == 1 ? 2 : 4, MaxX, MaxY, MinX, MinY); break;
    case 3: {
      const TDoublePoint c = ReadPoint(1);
      MaxX = c.x + FRadius;
      MinX = c.x - FRadius;
      MaxY = c.y + FRadius;
      MinY = c.y - FRadius;
      break;
    }
    default: break;
  }
}

void TFigure::GetRegionBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  TDLDrawEngine* engine = DrawingEngine();
  // Without a built, non-empty region and an engine the outputs keep the caller's values.
  if (!FRegion.IsBuilt() || FRegion.Region().isEmpty() || !FDrawing || !engine) return;
  const QRect box = FRegion.Region().boundingRect();
  double x1 = box.left(), y1 = box.top(), z1 = 0;
  // Left plus width is the true far edge. QRect::right() would be one less: left 10 and width 5
  // give 15 here but 14 there.
  double x2 = box.left() + box.width(), y2 = box.top() + box.height(), z2 = 0;
  engine->ScreenToWorld(x1, y1, z1);
  engine->ScreenToWorld(x2, y2, z2);
  // The two corners may change order on the way to world units, for instance when y runs the other
  // way, so the larger and smaller values are picked after the conversion.
  MaxX = std::max(x1, x2);
  MaxY = std::max(y1, y2);
  MinX = std::min(x1, x2);
  MinY = std::min(y1, y2);
}

TDoubleRect TFigure::GetBoundsRect() const {
  double maxX = 0, maxY = 0, minX = 0, minY = 0;
  GetBounds(maxX, maxY, minX, minY);
  return DoubleRect(minX, minY, maxX, maxY);
}

// Compares bounding boxes only: a small rectangle in the empty corner of a slanted line's box
// counts as a hit. Distance is written on a hit and otherwise left as it was.
bool TFigure::IntersectsRect(const TDoubleRect& Rect, double& Distance) const {
  if (!RectsIntersect(GetBoundsRect(), Rect)) return false;
  Distance = 0.0;
  return true;
}

// ---------------------------------------------------------------------------
// Transformations

void TFigure::MovePointBy(std::int32_t I, double DX, double DY) {
  TDoublePoint p = ReadPoint(I);
  p.x += DX;
  p.y += DY;
  WritePoint(I, p);
  // The reference point moves by the same amount, since a later rotation is computed from it and
  // would otherwise throw the figure back to its old place.
  TDoublePoint r = GetRefPoint(I);
  r.x += DX;
  r.y += DY;
  SetRefPoint(I, r);
}

void TFigure::MoveBy(double DX, double DY) {
  for (std::int32_t i = 1; i <= FPointCount; ++i) MovePointBy(i, DX, DY);
  // The rotation centre travels with the points. Centre, reference points and FAngle thus still
  // belong together, and RotateAbout about the moved centre can go on from the angle reached.
  FCenter.x += DX;
  FCenter.y += DY;
  FreeRegion();
  // A line is in the list once per joined end; it follows once, and then
  // moves each of its ends joined to this figure exactly once.
  std::vector<TLine*> lines;
  for (TLine* l : FJoinedLines)
    if (std::find(lines.begin(), lines.end(), l) == lines.end()) lines.push_back(l);
  for (TLine* l : lines) l->FollowJoin(this, DX, DY);
  if (!FAttached.empty()) RebuildAttached();
}

void TFigure::RotateAbout(const TDoublePoint& Centre, double Angle) {
  // Turns add up in FAngle and are applied to the reference points, not to the points of the last
  // turn, so rounding errors do not pile up: two turns of 0.1 about one centre are computed as a
  // single turn of 0.2. A different centre, compared exactly, or a set FBoundsStale starts over
  // with the present points as reference and the angle at 0.
  if (FBoundsStale || Centre.x != FCenter.x || Centre.y != FCenter.y) {
    FAngle = 0.0;
    for (std::int32_t i = 1; i <= FPointCount; ++i) SetRefPoint(i, ReadPoint(i));
    FCenter.x = Centre.x;
    FCenter.y = Centre.y;
  }
  FAngle += Angle;
  for (std::int32_t i = 1; i <= FPointCount; ++i) {
    TDoublePoint r;
    RotatePoint(Centre, GetRefPoint(i), r, FAngle);
    WritePoint(i, r);
  }
  if (!FAttached.empty()) RebuildAttached();
  FreeRegion();
}

void TFigure::MirrorAbout(const TDoublePoint& A, const TDoublePoint& B) {
  for (std::int32_t i = 1; i <= FPointCount; ++i) {
    WritePoint(i, MirrorPoint(ReadPoint(i), A, B));
    SetRefPoint(i, MirrorPoint(GetRefPoint(i), A, B));
  }
  if (!FAttached.empty()) RebuildAttached();
  FreeRegion();
}

void TFigure::ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor) {
  for (std::int32_t i = 1; i <= FPointCount; ++i) {
    TDoublePoint p;
    ScalePoint(Base, ReadPoint(i), p, XFactor, YFactor);
    WritePoint(i, p);
    ScalePoint(Base, GetRefPoint(i), p, XFactor, YFactor);
    SetRefPoint(i, p);
  }
  // The radius follows XFactor alone: radius 5 scaled by 2 and 2 becomes 10. A class with a radius
  // that must handle different factors needs its own override, as TCircle has.
  FRadius *= XFactor;
  if (!FAttached.empty()) RebuildAttached();
  FreeRegion();
}

void TFigure::ApplyAxisZero(std::int32_t VertZero, std::int32_t HorzZero) {
  if (!FDrawing) return;
  if (VertZero != FVertZero) {
    // Mirrors within the work area: at a height of 200, y = 30 becomes 170. The zero fields are
    // not updated here, so a second call with the same arguments flips the points back unless the
    // caller has stored the new zeros meanwhile.
    const double h = FDrawing->WorkHeight();
    for (std::int32_t i = 1; i <= FPointCount; ++i) {
      TDoublePoint p = ReadPoint(i);
      p.y = h - p.y;
      WritePoint(i, p);
      SetRefPoint(i, p);
    }
  }
  if (HorzZero != FHorzZero) {
    const double w = FDrawing->WorkWidth();
    for (std::int32_t i = 1; i <= FPointCount; ++i) {
      TDoublePoint p = ReadPoint(i);
      p.x = w - p.x;
      WritePoint(i, p);
      SetRefPoint(i, p);
    }
  }
}

// ---------------------------------------------------------------------------
// Hit testing and snapping

bool TFigure::PointInRegion(double X, double Y) const {
  // The region is kept in device pixels, so the world point is converted before it is looked up.
  // Without a drawing and its engine no point counts as inside.
  TDLDrawEngine* engine = DrawingEngine();
  if (!FDrawing || !engine) return false;
  double x = X, y = Y, z = 0;
  engine->WorldToScreen(x, y, z);
  return FRegion.Contains(SafeRound(x), SafeRound(y));
}

bool TFigure::HitTest(double X, double Y) {
  TDoublePoint p = DoublePoint(X, Y);
  TDoublePoint c[4];
  GetCornerPoint1(c[0]);
  GetCornerPoint2(c[1]);
  GetCornerPoint3(c[2]);
  GetCornerPoint4(c[3]);
  // Pointer and corners are converted together, which makes the tolerance of 2.0 a screen distance
  // that does not depend on the zoom. Without an engine it is measured in world units.
  TDLDrawEngine* engine = FDrawing ? DrawingEngine() : nullptr;
  ToScreen(engine, p);
  for (TDoublePoint& q : c) ToScreen(engine, q);
  if (FRegionHitTest && PointInRegion(X, Y)) return true;
  switch (GetShapeKind()) {
    case 1: return PointNearSegment(c[0], c[1], p, 2.0, FPenWidth);
    case 2:
      for (int i = 0; i < 4; ++i)
        if (PointNearSegment(c[i], c[(i + 1) % 4], p, 2.0, FPenWidth)) return true;
      // With brush style 1 the interior does not count, only the sides tested above.
      if (FBrushStyle == 1) return false;
      return PointInRegion(X, Y);
    case 3: {
      const TDoublePoint centre = ReadPoint(1);
      const double r = FRadius;
      // Prevents the division by r * r below from dividing by zero; a circle without size cannot
      // be hit this way.
      if (r == 0) return false;
      const double dx = X - centre.x;
      const double dy = Y - centre.y;
      // Works on squared distances in world units. The band 0.9 to 1.1 means about 0.949 r to
      // 1.049 r: for r = 100 the pointer must be between 94.9 and 104.9 from the centre. The
      // tolerance therefore grows with the radius.
      const double ratio = (dx * dx + dy * dy) / (r * r);
      if (ratio > 0.9 && ratio < 1.1) return true;
      if (FBrushStyle != 1) return PointInRegion(X, Y);
      return false;
    }
    default: return false;
  }
}

bool TFigure::FindSnapPoint(double& X, double& Y, double Scale) {
  for (std::int32_t i = 1; i <= FPointCount; ++i) {
    const TDoublePoint p = ReadPoint(i);
    // The window is a square, not a circle: at Scale 4 a point may be up to 3 units away on each
    // axis. The first point in index order that fits is taken, even if a later one is nearer.
    if (Scale * std::abs(p.x - X) <= 12 && Scale * std::abs(p.y - Y) <= 12) {
      X = p.x;
      Y = p.y;
      return true;
    }
  }
  if (FSelected) {
    for (std::size_t i = 1; i < FGrips.size(); ++i) {
      const TModPoint* g = FGrips[i];
      if (Scale * std::abs(g->X - X) <= 12 && Scale * std::abs(g->Y - Y) <= 12) {
        X = g->X;
        Y = g->Y;
        return true;
      }
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Splitting

bool TFigure::CutAtSegment(const TDoublePoint& A, const TDoublePoint& B, TFigureList& List) {
  TDoublePointArr points;
  if (!IntersectSegment(A, B, points)) return false;
  return SplitAtPoints(points, List);
}

bool TFigure::SplitAtPoints(const TDoublePointArr& Points, TFigureList& List) {
  // The working list starts with the figure itself; pieces made at one point
  // are split again at the next. Pieces that are split again are freed here:
  // nobody else can reach them.
  std::vector<TFigure*> work{this};
  TFigureList owned;
  bool answer = false;
  for (const TDoublePoint& p : Points) {
    // The length is fixed before the walk because pieces are appended to work during it. A new
    // piece is therefore first tried at the next point, not at the one that made it.
    const std::size_t n = work.size();
    std::vector<TFigure*> split;
    for (std::size_t k = 0; k < n; ++k) {
      TFigure* f = work[k];
      TFigureList pieces;
      if (f->SplitAt(p, pieces)) {
        split.push_back(f);
        answer = true;
      }
      for (auto& piece : pieces) {
        work.push_back(piece.get());
        owned.push_back(std::move(piece));
      }
    }
    // Removal waits until the walk is over, since erasing inside it would shift the indexes. A
    // line cut at two points gives A and B at the first; if the second cuts B into C and D, B is
    // freed here and A, C and D remain. The figure itself is not in owned and so is not freed.
    for (TFigure* f : split) {
      std::erase(work, f);
      std::erase_if(owned, [f](const std::unique_ptr<TFigure>& o) { return o.get() == f; });
    }
  }
  // When nothing was split, work holds just this figure and List gets nothing. Otherwise ownership
  // of the remaining pieces passes to List, and taking the original out of its drawing is left to
  // the caller.
  for (TFigure* f : work) {
    if (f == this) continue;
    for (auto& o : owned)
      if (o.get() == f) List.push_back(std::move(o));
  }
  return answer;
}

// ---------------------------------------------------------------------------
// Copies

void TFigure::CopyGeometryTo(TFigure& Target) const {
  // Brush, radius and texts are not copied. Points that Target already has beyond the new count
  // stay in its array but no longer count.
  Target.FLayer = FLayer;
  Target.FAngle = FAngle;
  Target.FAngle2 = FAngle2;
  Target.FPointCount = FPointCount;
  Target.FPenWidth = FPenWidth;
  Target.FPenColor = FPenColor;
  Target.FPenStyle = FPenStyle;
  for (std::int32_t i = 1; i <= FPointCount; ++i) {
    Target.WritePoint(i, ReadPoint(i));
    Target.SetRefPoint(i, GetRefPoint(i));
  }
}

ByteBuffer TFigure::RecordBytes() {
  TMemoryStream s;
  WriteRecord(s);
  return s.TakeBytes();
}

std::unique_ptr<TFigure> TFigure::CloneFigure() {
  // The copy goes through the record, so a field is copied only if its class writes and reads it;
  // a new field missing there gets its default in the clone. The answer is null when the class
  // name is not registered.
  const ByteBuffer record = RecordBytes();
  return ReadFigureRecord(ByteSpan(record.data(), record.size()), FLayer, 1, FDrawing);
}

namespace {
// The plain look of edit copies and rubber bands: dashed lime, no layer, no drawing.
void SetTraceLook(TFigure& F, bool Filled) {
  F.FPenWidth = 1;
  F.FPenStyle = 1;
  F.FPenColor = clLime;
  F.FRowStyle = 0;
  if (Filled) {
    F.FBrushStyle = 1;
    F.FBrushColor = clWhite;
  }
}
}  // namespace

// The copy is cut off from drawing and layer, so changes to it do not notify the drawing. It is
// null for a kind outside 1 to 4 or when the maker is not installed, and callers have to test for
// that.
std::unique_ptr<TFigure> TFigure::MakeEditCopy() {
  std::unique_ptr<TFigure> copy;
  bool filled = true;
  const TFigureMakers& makers = FigureMakers();
  switch (EditCopyKind()) {
    case 1:
      copy = TLine::Create(1, ReadPoint(1).x, ReadPoint(1).y, ReadPoint(2).x, ReadPoint(2).y, 1, clLime, 0, nullptr,
                           0, nullptr);
      filled = false;
      break;
    case 2:
      if (makers.Box) {
        copy = makers.Box(ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4));
        if (copy) copy->FKeepRatio = FKeepRatio;
      }
      break;
    case 3:
      if (makers.Circle) copy = makers.Circle(ReadPoint(1), FRadius);
      break;
    case 4:
      if (makers.ClosedPolyline) copy = makers.ClosedPolyline(CopyPoints());
      break;
    default: break;
  }
  if (!copy) return nullptr;
  SetTraceLook(*copy, filled);
  copy->FPermanent = 0;
  copy->FLayer = nullptr;
  copy->FDrawing = nullptr;
  // RotateByGripPreview turns the copy about the copy's own FCenter, so the centre must come
  // along.
  copy->FCenter = FCenter;
  return copy;
}

std::unique_ptr<TFigure> TFigureClass::CreateRubberBand(double X, double Y) const {
  // The band starts without size, with its points all at the first click or a radius of 0; the
  // pointer moves give it its extent.
  const TDoublePoint p = DoublePoint(X, Y);
  std::unique_ptr<TFigure> band;
  bool filled = true;
  switch (GetShapeKind()) {
    case 1:
      band = TLine::Create(1, X, Y, X, Y, 1, clLime, 0, nullptr, 0, nullptr);
      filled = false;
      break;
    case 2:
      if (FigureMakers().Box) band = FigureMakers().Box(p, p, p, p);
      break;
    case 3:
      if (FigureMakers().Circle) band = FigureMakers().Circle(p, 0.0);
      break;
    default: break;
  }
  if (!band) return nullptr;
  SetTraceLook(*band, filled);
  band->FPermanent = 0;
  band->FLayer = nullptr;
  band->FDrawing = nullptr;
  return band;
}

std::unique_ptr<TFigure> TFigureClass::CreateFromRubberBand(IDrawingServices*, TLayer*, TFigure&) const {
  return nullptr;
}

// ---------------------------------------------------------------------------
// Grip dragging and rotation

bool TFigure::GripDragPreview(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                              TShiftState Flags) {
  if (!EditCopy) return false;
  const TGripMove Move = MoveGrip(*EditCopy, TGripDrag{Drawing, Grip, EditCopy, X, Y, Flags, true});
  if (Move != TGripMove::ByShape) return Move == TGripMove::Moved;
  // The edit copy of a shape kind (a box, circle or polyline) previews the drag itself.
  if (EditCopy != this) return EditCopy->GripDragPreview(Drawing, Grip, EditCopy, X, Y, Flags);
  return false;
}

bool TFigure::GripDragDone(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                           TShiftState Flags) {
  // A class with its own MoveGrip has finished the drop when this returns; otherwise the shape
  // decides. A line or polyline needs the grip's index to be a point number, while box and circle
  // take the result the preview left in the edit copy and stay unchanged without one.
  if (MoveGrip(*this, TGripDrag{Drawing, Grip, EditCopy, X, Y, Flags, false}) == TGripMove::ByShape) {
    switch (EditCopyKind()) {
      case 1:
      case 4:
        if (Grip) WritePoint(Grip->FIndex, DoublePoint(X, Y));
        break;
      case 2:
        if (EditCopy)
          for (std::int32_t i = 1; i <= FPointCount; ++i) WritePoint(i, EditCopy->ReadPoint(i));
        break;
      case 3:
        if (EditCopy) FRadius = EditCopy->FRadius;
        break;
      default: break;
    }
  }
  FreeRegion();
  // The drag by shape writes the points but not their reference points. The flag makes RotateAbout
  // take the present points as the new reference instead of turning the old form.
  FBoundsStale = 1;
  return true;
}

double TFigure::SnappedSweep(const TDoublePoint& Centre, const TModPoint& Grip, double X, double Y) {
  const double a0 = PointAngle(Centre, Grip.Point());
  const double a1 = PointAngle(Centre, DoublePoint(X, Y));
  const double d = a1 - a0;
  const double s = d > 0 ? 1.0 : (d < 0 ? -1.0 : 0.0);
  double g = std::abs(d);
  constexpr double pi = std::numbers::pi;
  // Snaps to quarter turns when less than 5 degrees away: 87 degrees becomes 90, while 84 stays
  // 84. The size is snapped without its sign, which is put back at the end, so -87 becomes -90. A
  // drag of less than 5 degrees gives no turn at all.
  for (double target : {0.0, pi / 2, pi, 3 * pi / 2, 2 * pi}) {
    if (std::abs(g - target) < kRotateSnap) {
      g = target;
      break;
    }
  }
  return s * g;
}

bool TFigure::RotateByGripPreview(IDrawingServices*, TModPoint* Grip, std::unique_ptr<TFigure>& EditCopy, double X,
                                  double Y, TShiftState) {
  if (!Grip) return false;
  // Dragging the centre changes only the copy during the preview; RotateByGrip takes it over on
  // the drop.
  if (Grip->FIndex == 5) {
    if (EditCopy) {
      EditCopy->FCenter.x = X;
      EditCopy->FCenter.y = Y;
    }
    return true;
  }
  // Read before the copy is replaced, since it may hold a centre dragged in the preview.
  const TDoublePoint centre = EditCopy ? EditCopy->FCenter : FCenter;
  const double sweep = SnappedSweep(centre, *Grip, X, Y);
  // Each pointer move starts from a fresh copy because the sweep is measured from the grip's
  // starting place. Turning the previous copy again would add the sweeps up. The old copy is
  // destroyed here, so callers must go on with the new pointer.
  EditCopy = MakeEditCopy();
  if (EditCopy) EditCopy->RotateAbout(EditCopy->FCenter, sweep);
  return true;
}

void TFigure::RotateByGrip(IDrawingServices*, TModPoint* Grip, TFigure* EditCopy, double X, double Y, TShiftState) {
  if (!Grip) return;
  if (Grip->FIndex == 5) {
    if (EditCopy) FCenter = EditCopy->FCenter;
    return;
  }
  // The figure itself turns once, by the whole sweep from grip to pointer, with the same snapping
  // as the preview.
  RotateAbout(FCenter, SnappedSweep(FCenter, *Grip, X, Y));
}

// ---------------------------------------------------------------------------
// Record

void TFigure::WriteRecord(TMemoryStream& Stream) {
  // The class name comes first and untagged because the reader needs it to construct the object;
  // the figure's name follows as the first thing ReadFigureBase reads. This order must not change.
  // A class's own items belong after "BaseEnd", where ReadTags picks them up.
  WriteStreamString(Stream, ClassName());
  WriteStreamString(Stream, FName);
  WriteTaggedByte(90, Stream, FKeepRatio ? 1 : 0);
  if (FRowStyle < 0) FRowStyle = 0;
  WriteTaggedByte(91, Stream, static_cast<std::uint8_t>(FRowStyle & 0xFF));
  // The reader takes this byte merely as a flag for FHasAttached; the full number of figures
  // stands at the start of item 155.
  WriteTaggedByte(92, Stream, static_cast<std::uint8_t>(FAttached.size() % 256));
  std::int32_t layerIndex = 0;
  // A figure in a drawing but on no layer writes -1, which the reader does not look up. Without a
  // drawing the index is 0.
  if (FDrawing) layerIndex = FLayer ? FDrawing->IndexOfLayer(FLayer) : -1;
  WriteTaggedInt32(21, Stream, layerIndex);
  WriteTaggedDouble(220, Stream, FiniteOrZero(FAngle));
  WriteTaggedDouble(221, Stream, FiniteOrZero(FAngle2));
  WriteTaggedDouble(222, Stream, FiniteOrZero(FRadius));
  WriteTaggedInt32(24, Stream, FPointCount);
  WriteTaggedInt32(26, Stream, FPenWidth);
  WriteTaggedInt32(27, Stream, FPenColor);
  WriteTaggedInt32(28, Stream, FPenStyle);
  WriteTaggedInt32(29, Stream, FFigureId);
  WriteTaggedInt32(30, Stream, FReserved30);
  WriteTaggedInt32(31, Stream, FReserved31);
  {
    // Each point takes 16 bytes, x then y; z is not stored. The reader derives the point count
    // from the length of this item, so the entry size must match there.
    TMemoryStream pts;
    for (std::int32_t i = 1; i <= FPointCount; ++i) {
      const TDoublePoint p = ReadPoint(i);
      pts.WriteF64(FiniteOrZero(p.x));
      pts.WriteF64(FiniteOrZero(p.y));
    }
    WriteTaggedStream(152, Stream, pts);
  }
  if (FCustomData) {
    // The stream's position is put back after writing, so saving does not disturb whoever is
    // reading the custom data.
    const std::size_t pos = FCustomData->Position();
    WriteTaggedStream(153, Stream, *FCustomData);
    FCustomData->SetPosition(pos);
  }
  if (FFillBitmap) WriteTaggedBlob(154, Stream, ByteSpan(FFillBitmap->data(), FFillBitmap->size()));
  {
    TMemoryStream att;
    att.WriteU32(static_cast<std::uint32_t>(FAttached.size()));
    for (auto& f : FAttached) {
      // The record is built apart because its length has to stand before it. With that length
      // ReadAttached can step over a figure whose class it does not know.
      TMemoryStream scratch;
      f->WriteRecord(scratch);
      att.WriteU32(static_cast<std::uint32_t>(scratch.Size()));
      att.Write(scratch.View());
    }
    WriteTaggedStream(155, Stream, att);
  }
  WriteTaggedString(181, Stream, FCaption);
  WriteTaggedString(182, Stream, FUserKey);
  WriteTaggedString(180, Stream, "BaseEnd");
}

void TFigure::ApplyBaseItem(const TTaggedItem& Item, std::int32_t& LayerIndex, std::int32_t& IntCount, bool& Ended) {
  const std::uint8_t tag = Item.Tag;
  switch (Item.Kind) {
    case TagPayload::Int32: {
      const std::int32_t v = Item.AsInt32();
      switch (tag) {
        case 21: LayerIndex = v; break;
        // Tags 22 and 23 hold tenths of a degree: 900 / 10 / 180 * pi is pi / 2. Tags 220 and 221
        // carry the same fields as doubles, already in radians.
        case 22: FAngle = v / 10.0 / 180.0 * std::numbers::pi; break;
        case 23: FAngle2 = v / 10.0 / 180.0 * std::numbers::pi; break;
        case 24: FPointCount = v; break;
        case 25: IntCount = v; break;
        case 26: FPenWidth = v; break;
        case 27: FPenColor = v; break;
        case 28: FPenStyle = v; break;
        case 29: FFigureId = v; break;
        case 30: FReserved30 = v; break;
        case 31: FReserved31 = v; break;
        default: break;
      }
      break;
    }
    case TagPayload::Byte:
      if (tag == 90) FKeepRatio = Item.AsByte() == 1 ? 1 : 0;
      else if (tag == 91) FRowStyle = Item.AsByte();
      else if (tag == 92) FHasAttached = Item.AsByte() > 0 ? 1 : 0;
      break;
    case TagPayload::Blob: {
      const ByteSpan b = Item.Blob;
      switch (tag) {
        case 150: {
          // Older tenth-unit points: as many pairs as counted and as the item holds.
          FTenthUnitPoints = 1;
          // Relies on the count of tag 24 having been read before. A count of 5 with 32 bytes
          // gives min(5, 4) = 4 pairs, and a stored 125 becomes 12.5.
          const std::size_t pairs = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, FPointCount)),
                                                          b.size() / 8);
          for (std::size_t i = 0; i < pairs; ++i) {
            const auto a = static_cast<std::int32_t>(LoadU32(b.data() + 8 * i));
            const auto c = static_cast<std::int32_t>(LoadU32(b.data() + 8 * i + 4));
            WritePoint(static_cast<std::int32_t>(i) + 1, DoublePoint(a / 10.0, c / 10.0));
          }
          break;
        }
        case 151:
          if (IsPolyline()) {
            // Bounded in the same way by the count of tag 25, which therefore has to precede this
            // item.
            const std::size_t pairs = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, IntCount)),
                                                            b.size() / 8);
            FIntPoints.assign(pairs, TIntPoint{});
            for (std::size_t i = 0; i < pairs; ++i) {
              FIntPoints[i].x = static_cast<std::int32_t>(LoadU32(b.data() + 8 * i));
              FIntPoints[i].y = static_cast<std::int32_t>(LoadU32(b.data() + 8 * i + 4));
            }
          }
          break;
        case 152: {
          // Sets the count from the length and overrides tag 24: 64 bytes are 4 points. A rest of
          // fewer than 16 bytes is ignored.
          const std::size_t n = b.size() / 16;
          FPointCount = static_cast<std::int32_t>(n);
          for (std::size_t i = 0; i < n; ++i)
            WritePoint(static_cast<std::int32_t>(i) + 1,
                       DoublePoint(LoadF64(b.data() + 16 * i), LoadF64(b.data() + 16 * i + 8)));
          break;
        }
        case 153: FCustomData = std::make_unique<TMemoryStream>(b); break;
        case 154: FFillBitmap = ByteBuffer(b.begin(), b.end()); break;
        // The attached figures start without a layer and get the one their own record names, if
        // the drawing has it.
        case 155: ReadAttached(b, nullptr, FDrawing); break;
        default: break;
      }
      break;
    }
    case TagPayload::String:
      if (tag == 181) FCaption = Item.Text;
      else if (tag == 182) FUserKey = Item.Text;
      if (Item.Text == "BaseEnd") Ended = true;
      break;
    case TagPayload::Double:
      if (tag == 220) FAngle = Item.AsDouble();
      else if (tag == 221) FAngle2 = Item.AsDouble();
      else if (tag == 222) FRadius = Item.AsDouble();
      break;
    default: break;
  }
}

void TFigure::ReadFigureBase(TByteReader& Stream) {
  // The caller must already have read the class name, so the stream stands at the figure's name.
  ReadStreamString(Stream, FName);
  FRegion.Free();
  // A figure restored in place (undo) must not keep the older form's
  // tenth-unit handles of an earlier read.
  FTenthUnitPoints = 0;
  FIntPoints.clear();
  std::int32_t layerIndex = -1;
  std::int32_t intCount = 0;
  bool ended = false;
  TTaggedItem item;
  // The section ends at "BaseEnd", or where the record ends when that is missing.
  while (!ended && ReadTaggedItem(Stream, item, kFigureTagRanges)) ApplyBaseItem(item, layerIndex, intCount, ended);
  // A count (tag 24) beyond the points the record holds counts only those:
  // every later loop over the points, and the next write, stays bounded by the record.
  if (FPointCount < 0) FPointCount = 0;
  if (static_cast<std::size_t>(FPointCount) > FPoints.size()) FPointCount = static_cast<std::int32_t>(FPoints.size());
  // Nor does the figure keep points beyond its count (a count that follows
  // the points, the default point of a figure that counts none, an undo into
  // a figure that had more): a move, a scale and the next write pass them
  // by, yet its bounds would still read the first, so the figure would stand
  // elsewhere than its record puts it.
  const auto counted = static_cast<std::size_t>(FPointCount);
  if (FPoints.size() > counted) FPoints.resize(counted);
  if (FRefPoints.size() > counted) FRefPoints.resize(counted);
  // Resolved once the section has been read. An index outside the drawing's layers, or no drawing,
  // leaves the layer given at construction.
  if (FDrawing && layerIndex >= 0 && layerIndex < FDrawing->LayerCount()) FLayer = FDrawing->LayerAt(layerIndex);
  // Runs last so that the class's own items find the points and the count already settled.
  ReadTags(Stream);
}

void TFigure::ReadTags(TByteReader& Stream) {
  TTaggedItem item;
  while (ReadTaggedItem(Stream, item, kFigureTagRanges)) {
    if (item.Kind == TagPayload::None) continue;
    ApplyTag(item.Tag, item);
  }
}

void TFigure::ReadAttached(ByteSpan Payload, TLayer* Layer, IDrawingServices* Drawing) {
  ClearAttached();
  TByteReader r(Payload);
  std::uint32_t n = 0;
  if (!r.ReadU32(n)) return;
  // The depth is tested after the old attached figures were cleared, so a record nested too deeply
  // leaves the figure with none.
  if (FReadDepth >= kMaxAttachedDepth) return;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t size = 0;
    ByteSpan rec;
    // n is only an upper limit: the loop ends at the first length or record that the payload
    // cannot supply, and the figures read so far are kept.
    if (!r.ReadU32(size) || !r.ReadBytes(size, rec)) break;
    // A reader of its own confines each figure to its record, so a faulty one cannot run into the
    // next.
    TByteReader sub(rec);
    std::unique_ptr<TFigure> f;
    const std::string name = [&] {
      std::string s;
      ReadStreamString(sub, s);
      return s;
    }();
    if (const TFigureClass* cls = FigureClassList().Find(name)) {
      f = cls->Construct(Layer, 1, Drawing);
      // Must be set before ReadFigureBase, which may come back to ReadAttached for this figure: a
      // child of a figure at depth 3 is at 4.
      f->FReadDepth = FReadDepth + 1;
      f->FLoading = 1;
      f->InitDefaults();
      f->ReadFigureBase(sub);
    }
    if (f) FAttached.push_back(std::move(f));
  }
}

std::unique_ptr<TFigure> ReadFigureRecord(TByteReader& Stream, TLayer* Layer, std::uint8_t Permanent,
                                          IDrawingServices* Drawing) {
  std::string name;
  ReadStreamString(Stream, name);
  const TFigureClass* cls = FigureClassList().Find(name);
  // An unknown class name answers null, and the stream then stands just behind that name.
  if (!cls) return nullptr;
  std::unique_ptr<TFigure> f = cls->Construct(Layer, Permanent, Drawing);
  // FLoading comes before the reading so that WritePoint reports the points it adds, and
  // InitDefaults too, so that stored values win over defaults. The base ReadTags goes on until no
  // further item can be read, so the stream should hold a single record.
  f->FLoading = 1;
  f->InitDefaults();
  f->ReadFigureBase(Stream);
  return f;
}

std::unique_ptr<TFigure> ReadFigureRecord(ByteSpan Record, TLayer* Layer, std::uint8_t Permanent,
                                          IDrawingServices* Drawing) {
  TByteReader r(Record);
  return ReadFigureRecord(r, Layer, Permanent, Drawing);
}

// ---------------------------------------------------------------------------
// Plain helpers

bool FigureLayerVisible(const TFigure& Figure) { return !Figure.FLayer || Figure.FLayer->FMode != 1; }

bool FigureInRect(TFigure& Figure, const TDoubleRect& Rect) {
  double maxX = 0, maxY = 0, minX = 0, minY = 0;
  Figure.GetBounds(maxX, maxY, minX, minY);
  // The rectangle's corners may come in either order, as when it was dragged from right to left.
  // The figure must lie wholly inside, touching edges included, unlike IntersectsRect, where an
  // overlap is enough.
  const double x1 = std::min(Rect.x1, Rect.x2), x2 = std::max(Rect.x1, Rect.x2);
  const double y1 = std::min(Rect.y1, Rect.y2), y2 = std::max(Rect.y1, Rect.y2);
  return minX >= x1 && maxX <= x2 && minY >= y1 && maxY <= y2;
}

void DrawWithRotateCenter(TFigure& Figure, TDLDrawEngine& Engine, std::uint8_t Greyed) {
  // In xor mode the same marks drawn a second time vanish again. The pen mode is not put back
  // here.
  Engine.Canvas().Pen.Mode = pmXor;
  const TPoint c = Engine.ToDevice(Figure.FCenter);
  THitRegion none = THitRegion::MakeSuppressed();
  Engine.DrawScreenCircle(c.x, c.y, 6, clLime, 1, psSolid, clLime, bsClear, none);
  Engine.DrawScreenCircle(c.x, c.y, 3, clLime, 1, psSolid, clLime, bsSolid, none);
  Figure.DrawFigure(Engine, Greyed);
}

std::vector<std::int32_t> SimplifyPolylineKnots(const TFigure& Figure) {
  std::vector<std::int32_t> marked;
  // Only even inner points are tested, each against the line between its neighbours, so two
  // adjacent knots are never marked together: with 6 points these are 2 and 4. The answer is
  // reversed to 4, 2 so that deleting by index does not shift the ones still to come.
  for (std::int32_t j = 2; j <= Figure.FPointCount - 1; j += 2)
    if (DistanceToSegment(Figure.ReadPoint(j - 1), Figure.ReadPoint(j + 1), Figure.ReadPoint(j)) <= 1.0)
      marked.push_back(j);
  std::reverse(marked.begin(), marked.end());
  return marked;
}

// Copies four points whatever FPointCount says, as a box needs; for a figure with fewer, ReadPoint
// supplies point 1 for the rest. Copy's point count, layer and brush style are not set here.
void TFigure::CopyPlacementTo(TFigure& Copy) const {
  Copy.FVertZero = FVertZero;
  Copy.FHorzZero = FHorzZero;
  Copy.FPenWidth = FPenWidth;
  Copy.FPenColor = FPenColor;
  Copy.FPenStyle = FPenStyle;
  Copy.FBrushColor = FBrushColor;
  Copy.FAngle2 = FAngle2;
  for (std::int32_t i = 1; i <= 4; ++i) {
    Copy.WritePoint(i, ReadPoint(i));
    Copy.SetRefPoint(i, GetRefPoint(i));
  }
  Copy.FCenter = FCenter;
}

}  // namespace orv
