/*
 * Implements a figure that owns other figures and passes most operations down to them, plus a
 * named variant with record tags of its own. The group's four points are derived data: a change
 * clears FCornersValid or calls UpdateCorners, and a bounds query recomputes them when needed. The
 * hit region is a second cache, dropped through FreeRegion and offered again by DrawCombined.
 * Records nest: WriteMembers embeds each member's record as a tagged blob, and ApplyTag builds
 * members from such blobs or refills existing ones. Grip numbers, menu tags and record tags set in
 * one method are decoded in another, so each pair must change together.
 */
#include "cad/figures/group.h"

#include <algorithm>

#include <QAction>
#include "cad/figures/figure_menu.h"

#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/layer.h"
#include "foundation/records/tagged.h"

namespace orv {

namespace {

constexpr std::uint8_t kGroupGripKind = 6;

// A member without a layer is neither hidden nor greyed. Mode 1 leaves a member out of the
// drawing; mode 2 still draws it, with the greyed flag set.
bool MemberHidden(const TFigure& F) { return F.FLayer && F.FLayer->FMode == 1; }
bool MemberGreyed(const TFigure& F) { return F.FLayer && F.FLayer->FMode == 2; }

// An index outside 0 .. bsDiagCross gives bsClear, so no value without an enumerator is ever cast.
TBrushStyle BrushOf(std::int32_t Style) {
  return Style >= 0 && Style <= bsDiagCross ? static_cast<TBrushStyle>(Style) : bsClear;
}

// A member polyline may carry an older-form pattern of its own, whose drawing
// is again a group: such drawings are read at most this deep.
constexpr std::int32_t kMaxPatternGroupDepth = 4;
// Counted per thread, so reads running on different threads do not use up each other's depth.
thread_local std::int32_t gPatternGroupDepth = 0;

// The drawing of an older-form line pattern: every member of the group record
// adds itself relative to the group's reference corner (the right edge when
// the group's horizontal zero is on the right, the top edge when its vertical
// zero is at the top, else the left and bottom edges); Width is the width of
// the group's bounds. A record that is no group or is cut off is refused.
bool ReadOldPatternGroup(ByteSpan Record, TVector& Vector, double& Width) {
  // Nested reads enter with the counter at 0, 1, 2 and 3; a fifth finds 4 and is refused, which
  // ends the recursion. A refusal, here or below, leaves Vector and Width untouched.
  if (gPatternGroupDepth >= kMaxPatternGroupDepth) return false;
  // Lowers the counter on every way out, including the early return below; otherwise each refused
  // record would use up a level for good.
  struct TDepth {
    TDepth() { ++gPatternGroupDepth; }
    ~TDepth() { --gPatternGroupDepth; }
    TDepth(const TDepth&) = delete;
    TDepth& operator=(const TDepth&) = delete;
  } Depth;
  std::unique_ptr<TFigure> F = ReadFigureRecord(Record, nullptr, 0, nullptr);
  auto* G = dynamic_cast<TFigureGrp*>(F.get());
  if (!G || !G->RecordComplete()) return false;
  const TDoubleRect R = G->GetBoundsRect();
  // With bounds from x = 10 to x = 30 the reference is 10, or 30 when the zero is on the right;
  // Width is 20 either way.
  const double X = G->FHorzZero == static_cast<std::int32_t>(THorzZero::vzRight) ? R.x2 : R.x1;
  const double Y = G->FVertZero == static_cast<std::int32_t>(TVertZero::vzTop) ? R.y2 : R.y1;
  G->AddToVector(Vector.Objects, DoublePoint(X, Y));
  Width = R.x2 - R.x1;
  return true;
}

}  // namespace

void TFigureGrp::Install() {
  FigureClassList().Register(Class());
  SetOldPatternGroupReader(ReadOldPatternGroup);
}

ORV_FIGURE_CLASS_OBJECT(TFigureGrp, TFigureClassFor<TFigureGrp, TFigureClass>)

void TFigureGrp::InitDefaults() {
  TFigure::InitDefaults();
  FPointCount = 4;
  FitPointArrays();
  FMembers.clear();
  FCombined = 0;
  SetReloadInPlace(0);
  FReloadIndex = 0;
  FUngrouped = 0;
  FPenStyle = 0;
  FPenWidth = 1;
  FPenColor = clBlack;
  FBrushColor = clWhite;
  FBrushStyle = 0;
  FCornersValid = 0;
}

std::string TFigureGrp::InitName() {
  std::string n = TFigure::InitName();
  for (auto& m : FMembers) m->InitName();
  return n;
}

// Takes ownership and ignores null, so a caller can pass on a CloneFigure result that may be none.
// The qualified FreeRegion drops only the group's own region; the members keep theirs. The path
// flag is not set here: ApplyTag sets it before adding, CloneFigure afterwards through
// SetCombined.
void TFigureGrp::AddMember(std::unique_ptr<TFigure> Figure) {
  if (!Figure) return;
  FMembers.push_back(std::move(Figure));
  FCornersValid = 0;
  TFigure::FreeRegion();
}

std::vector<std::unique_ptr<TFigure>> TFigureGrp::ReleaseMembers() {
  std::vector<std::unique_ptr<TFigure>> out = std::move(FMembers);
  FMembers.clear();
  FCornersValid = 0;
  TFigure::FreeRegion();
  return out;
}

void TFigureGrp::SetCombined(std::uint8_t Value) {
  FCombined = Value ? 1 : 0;
  for (auto& m : FMembers) m->SetPathMember(FCombined);
  FreeRegion();
}

// SetCombined calls this for each member, so combining an outer group switches off Combined in the
// groups nested inside it. Passing 0 later clears the path flags but does not bring their Combined
// state back.
void TFigureGrp::SetPathMember(std::uint8_t Value) {
  TFigure::SetPathMember(Value);
  // A group drawn into another group's path cannot open a path of its own.
  if (Value && FCombined) FCombined = 0;
  for (auto& m : FMembers) m->SetPathMember(Value);
  FreeRegion();
}

void TFigureGrp::SetReloadInPlace(std::uint8_t Value) {
  FReloadInPlace = Value ? 1 : 0;
  FReloadIndex = 0;
  for (auto& m : FMembers)
    if (auto* g = dynamic_cast<TFigureGrp*>(m.get())) g->SetReloadInPlace(Value);
}

void TFigureGrp::CollectLeaves(std::vector<TFigure*>& List) {
  if (FCombined) {
    List.push_back(this);
    return;
  }
  for (auto& m : FMembers) {
    if (auto* g = dynamic_cast<TFigureGrp*>(m.get()))
      g->CollectLeaves(List);
    else
      List.push_back(m.get());
  }
}

void TFigureGrp::MembersBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  MaxX = MaxY = MinX = MinY = 0.0;
  // The first member replaces the zeros instead of being compared with them. Otherwise a lone
  // member spanning x = 50 to 80 would report a minimum of 0.
  bool first = true;
  for (const auto& m : FMembers) {
    double ax = 0, ay = 0, ix = 0, iy = 0;
    m->GetBounds(ax, ay, ix, iy);
    if (first) {
      MaxX = ax, MaxY = ay, MinX = ix, MinY = iy;
      first = false;
    } else {
      MaxX = std::max(MaxX, ax);
      MaxY = std::max(MaxY, ay);
      MinX = std::min(MinX, ix);
      MinY = std::min(MinY, iy);
    }
  }
}

// The order, starting at the minimum corner and going along MinY first, is relied on by BuildGrips
// for its numbering and by GripDragDone when it reads the edit box.
void TFigureGrp::SetCorners(double MaxX, double MaxY, double MinX, double MinY) {
  FPointCount = 4;
  FitPointArrays();
  SetBothPoints(1, DoublePoint(MinX, MinY));
  SetBothPoints(2, DoublePoint(MaxX, MinY));
  SetBothPoints(3, DoublePoint(MaxX, MaxY));
  SetBothPoints(4, DoublePoint(MinX, MaxY));
  FCornersValid = 1;
}

void TFigureGrp::UpdateCorners() {
  double ax = 0, ay = 0, ix = 0, iy = 0;
  MembersBounds(ax, ay, ix, iy);
  SetCorners(ax, ay, ix, iy);
}

// With kCornerCacheMembers at 4, a group of five or more members may answer from its points, while
// a smaller one walks its members each time. A method that changes member extents must therefore
// clear FCornersValid or call UpdateCorners, or large groups report old bounds.
void TFigureGrp::GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  // A large group answers from its corners until a change invalidates them.
  if (FCornersValid && FMembers.size() > kCornerCacheMembers && FPointCount >= 4) {
    PointExtremes(4, MaxX, MaxY, MinX, MinY);
    return;
  }
  MembersBounds(MaxX, MaxY, MinX, MinY);
  // The corners are the cache itself: a bounds query refreshes them.
  const_cast<TFigureGrp*>(this)->SetCorners(MaxX, MaxY, MinX, MinY);
}

void TFigureGrp::ApplyAxisZero(std::int32_t VertZero, std::int32_t HorzZero) {
  for (auto& m : FMembers) m->ApplyAxisZero(VertZero, HorzZero);
  // The members moved under the cached corners.
  FCornersValid = 0;
  TFigure::FreeRegion();
}

void TFigureGrp::BuildGrips(TGripList& List) {
  UpdateCorners();
  TDoublePoint c[4] = {ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4)};
  // Corners get the odd numbers and side midpoints the even ones: 1 is (MinX, MinY), 2 the middle
  // of the MinY side, 3 (MaxX, MinY), and so on round to 8 in the middle of the MinX side.
  // GripDragDone picks the moved sides from these numbers.
  for (std::int32_t i = 0; i < 4; ++i) {
    const TDoublePoint& a = c[i];
    const TDoublePoint& b = c[(i + 1) % 4];
    if (TModPoint* g = AddGripTo(List, kGroupGripKind, 0, clRed, a.x, a.y, 2 * i + 1)) g->FSize = 3.0;
    if (TModPoint* g = AddGripTo(List, kGroupGripKind, 0, clRed, (a.x + b.x) / 2, (a.y + b.y) / 2, 2 * i + 2))
      g->FSize = 3.0;
  }
}

bool TFigureGrp::EditFigure() {
  EnterRotateMode();
  return true;
}

void TFigureGrp::MoveBy(double DX, double DY) {
  TFigure::MoveBy(DX, DY);
  for (auto& m : FMembers) m->MoveBy(DX, DY);
  FreeRegion();
}

void TFigureGrp::RotateAbout(const TDoublePoint& Centre, double Angle) {
  TFigure::RotateAbout(Centre, Angle);
  for (auto& m : FMembers) m->RotateAbout(Centre, Angle);
  // Turned corners are no longer the corners of the axis-aligned bounds: a 10 by 2 box after a
  // quarter turn spans 2 by 10. They are taken afresh from the members.
  UpdateCorners();
  FreeRegion();
}

void TFigureGrp::MirrorAbout(const TDoublePoint& A, const TDoublePoint& B) {
  TFigure::MirrorAbout(A, B);
  for (auto& m : FMembers) m->MirrorAbout(A, B);
  UpdateCorners();
  FreeRegion();
}

void TFigureGrp::ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor) {
  TFigure::ScaleAbout(Base, XFactor, YFactor);
  bool undoCleared = false;
  for (auto& m : FMembers) {
    auto* circle = dynamic_cast<TCircle*>(m.get());
    // Only uneven factors need the swap, and only a group with a drawing makes it. The ellipse
    // starts with both radii equal to the circle's and the same style, layer and path flag; its
    // own ScaleAbout then applies the two factors.
    if (circle && XFactor != YFactor && FDrawing) {
      // Undo actions may name the circle, which is freed here.
      if (!undoCleared) {
        FDrawing->ClearUndo();
        undoCleared = true;
      }
      const TDoublePoint c = circle->ReadPoint(1);
      std::unique_ptr<TEllipse> e =
          TEllipse::Create(circle->FPenWidth, c.x, c.y, circle->FRadius, circle->FRadius, 0.0, circle->FPenStyle,
                           circle->FPenColor, circle->FBrushStyle, circle->FBrushColor, circle->FLayer,
                           circle->FPermanent, circle->FDrawing);
      e->SetPathMember(circle->FPathMember);
      e->ScaleAbout(Base, XFactor, YFactor);
      // This frees the circle, so everything needed from it has to be read before this point.
      m = std::move(e);
      continue;
    }
    m->ScaleAbout(Base, XFactor, YFactor);
  }
  UpdateCorners();
  FreeRegion();
}

void TFigureGrp::SetStyleValue(std::uint8_t Index, std::int32_t Value) {
  TFigure::SetStyleValue(Index, Value);
  for (auto& m : FMembers) m->SetStyleValue(Index, Value);
  FreeRegion();
}

bool TFigureGrp::SetTextValue(std::int32_t Code, const std::string& Text, std::int32_t Flag, std::int32_t Style,
                              double Number) {
  bool took = false;
  // The call stands before "|| took" so that each member receives the text. The other way round,
  // evaluation would stop short once one member had accepted it.
  for (auto& m : FMembers) took = m->SetTextValue(Code, Text, Flag, Style, Number) || took;
  if (!took) return false;
  // A text that grew or shrank moved the members' bounds under the cached corners.
  FCornersValid = 0;
  FreeRegion();
  return true;
}

bool TFigureGrp::HitTest(double X, double Y) {
  if (TFigure::HitTest(X, Y)) return true;
  // The group is tested as one shape against the region offered by DrawCombined. Asking the
  // members instead would also report hits inside the holes that the alternate rule cuts.
  if (FCombined) return PointInRegion(X, Y);
  for (auto& m : FMembers)
    if (m->HitTest(X, Y)) return true;
  return false;
}

std::unique_ptr<TFigure> TFigureGrp::CloneFigure() {
  std::unique_ptr<TFigureGrp> g = Create(FLayer, FDrawing);
  for (auto& m : FMembers) g->AddMember(m->CloneFigure());
  g->FAngle = FAngle;
  // Comes after the members are in, because SetCombined is what marks the copies as path members.
  g->SetCombined(FCombined);
  g->UpdateCorners();
  return g;
}

std::unique_ptr<TFigure> TFigureGrp::ExplodeFigure() {
  std::unique_ptr<TFigureGrp> g = Create(FLayer, FDrawing);
  bool exploded = false;
  for (auto& m : FMembers) {
    std::unique_ptr<TFigure> part = m->ExplodeFigure();
    // A member without an exploded form (a polyline, or one whose exploded
    // form went into the drawing itself) is carried over as a copy: the group
    // holds real figures only. A form the drawing already holds (a metafile's
    // import) stays the drawing's alone.
    if (part && FDrawing && FDrawing->IndexOfFigure(part.get()) >= 0) {
      // The drawing already owns this form; letting the pointer destroy it would leave the drawing
      // with a freed figure.
      static_cast<void>(part.release());
      exploded = true;
      part = m->CloneFigure();
    } else if (part) {
      exploded = true;
    } else {
      part = m->CloneFigure();
    }
    g->AddMember(std::move(part));
  }
  // The copies gathered so far are freed along with the new group.
  if (!exploded) return nullptr;
  g->FAngle = FAngle;
  g->SetCombined(FCombined);
  g->UpdateCorners();
  return g;
}

void TFigureGrp::DrawMembers(TDLDrawEngine& Engine) {
  for (auto& m : FMembers) {
    if (MemberHidden(*m)) continue;
    m->DrawFigure(Engine, MemberGreyed(*m) ? 1 : 0);
  }
}

void TFigureGrp::DrawCombined(TDLDrawEngine& Engine) {
  TCanvas& C = Engine.Canvas();
  // Needs at least one member; DrawFigure checks for that before calling.
  const TFigure& first = *FMembers.front();
  C.BeginPath();
  DrawMembers(Engine);
  C.EndPath();
  TColor pen = first.FPenColor, brush = first.FBrushColor;
  if (first.FLayer) {
    if (pen == kByLayerColor) pen = first.FLayer->FPenColor;
    if (brush == kByLayerColor) brush = first.FLayer->FBrushColor;
  }
  C.SetPen(pen, first.FPenWidth, PenStyleFromIndex(first.FPenStyle));
  C.Pen.Mode = FPermanent ? pmCopy : pmXor;
  C.SetBrush(brush, BrushOf(first.FBrushStyle));
  const TPolyFillMode saved = C.PolyFillMode;
  C.PolyFillMode = pfAlternate;
  C.StrokeAndFillPath();
  // The members are drawn into a second path because the first has gone into StrokeAndFillPath. A
  // region already held is kept, so a changed group must pass through FreeRegion before drawing
  // can offer a new one. The alternate rule stays set until the region has been made.
  if (Engine.RecordsHitRegions() && FRegion.IsEmptySlot()) {
    C.BeginPath();
    DrawMembers(Engine);
    C.EndPath();
    FRegion.Offer(C.PathToRegion());
  }
  C.PolyFillMode = saved;
}

void TFigureGrp::DrawFigure(TDLDrawEngine& Engine, std::uint8_t /*Greyed*/) {
  double ax = 0, ay = 0, ix = 0, iy = 0;
  GetBounds(ax, ay, ix, iy);
  // Inside another path (a group that became Combined while it is a path
  // member) the members go into that path.
  if (FCombined && !FMembers.empty() && !Engine.Canvas().PathOpen())
    DrawCombined(Engine);
  else
    DrawMembers(Engine);
  // Members that measure themselves while drawn (texts) may have changed their bounds.
  UpdateCorners();
}

void TFigureGrp::DrawAttached(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  for (auto& m : FMembers) m->DrawAttached(Engine, Greyed);
}

void TFigureGrp::DrawExtras(TDLDrawEngine& Engine) {
  TFigure::DrawExtras(Engine);
  if (FCombined) return;
  for (auto& m : FMembers)
    if (!MemberHidden(*m)) m->DrawExtras(Engine);
}

void TFigureGrp::FreeRegion() {
  TFigure::FreeRegion();
  for (auto& m : FMembers) m->FreeRegion();
}

void TFigureGrp::MarkStale() {
  TFigure::MarkStale();
  for (auto& m : FMembers) m->MarkStale();
}

// The box stands in for the group during a grip drag. Its points follow the order of SetCorners,
// and it is detached from layer and drawing. The corners are refreshed first so that the box
// starts on the current bounds.
std::unique_ptr<TFigure> TFigureGrp::MakeEditCopy() {
  UpdateCorners();
  if (!FigureMakers().Box) return nullptr;
  std::unique_ptr<TFigure> copy = FigureMakers().Box(ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4));
  if (!copy) return nullptr;
  copy->FPenColor = clLime;
  copy->FPenWidth = 1;
  copy->FBrushStyle = bsClear;
  copy->FPermanent = 0;
  copy->FLayer = nullptr;
  copy->FDrawing = nullptr;
  copy->FKeepRatio = FKeepRatio;
  copy->FCenter = FCenter;
  return copy;
}

bool TFigureGrp::GripDragDone(IDrawingServices*, TModPoint* Grip, TFigure* EditCopy, double, double, TShiftState) {
  if (!Grip || !EditCopy) return false;
  const TDoubleRect R = GetBoundsRect();  // min x, min y, max x, max y
  TDoublePoint B = Grip->Point();
  double dx = 0.0, dy = 0.0;
  const std::int32_t k = Grip->FIndex;
  // Each test covers the three grips of one side: 3 to 5 move the MaxX side, 7, 8 and 1 the MinX
  // side, 1 to 3 the MinY side, 5 to 7 the MaxY side. A corner grip passes two tests. B lands on
  // the opposite side, which stays in place while the group scales.
  if (k >= 3 && k <= 5) {
    dx = EditCopy->ReadPoint(2).x - R.x2;
    B.x = R.x1;
  }
  if (k == 1 || k == 7 || k == 8) {
    dx = R.x1 - EditCopy->ReadPoint(1).x;
    B.x = R.x2;
  }
  if (k >= 1 && k <= 3) {
    dy = EditCopy->ReadPoint(1).y - R.y1;
    B.y = R.y2;
  }
  if (k >= 5 && k <= 7) {
    dy = R.y2 - EditCopy->ReadPoint(3).y;
    B.y = R.y1;
  }
  // A side of no length has nothing to scale: that axis keeps its size.
  const double w = R.x2 - R.x1, h = R.y1 - R.y2;
  const double fx = w != 0.0 ? 1.0 + dx / w : 1.0;
  const double fy = h != 0.0 ? 1.0 + dy / h : 1.0;
  if (dx != 0.0 && dy != 0.0)
    ScaleAbout(B, fx, fy);
  else if (dx == 0.0)
    ScaleAbout(B, 1.0, fy);
  else
    ScaleAbout(B, fx, 1.0);
  FreeRegion();
  return true;
}

void TFigureGrp::AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) {
  // Kept even without a menu, since MenuCommand decodes a tag by its distance from this base. With
  // a base of 100 the items carry 100, 101 and 102, and the next user of BaseTag starts at 104.
  FMenuBase = BaseTag;
  if (Menu) {
    QAction* combined = Menu->addAction(QStringLiteral("Combined"));
    combined->setData(BaseTag);
    combined->setCheckable(true);
    combined->setChecked(FCombined != 0);
    Menu->addAction(QStringLiteral("Ungroup"))->setData(BaseTag + 1);
    QAction* ratio = Menu->addAction(QStringLiteral("Keep Ratio"));
    ratio->setData(BaseTag + 2);
    ratio->setCheckable(true);
    ratio->setChecked(FKeepRatio != 0);
  }
  BaseTag += 4;
}

void TFigureGrp::MenuCommand(std::int32_t Tag) {
  switch (Tag - FMenuBase) {
    case 0: SetCombined(FCombined ? 0 : 1); break;
    // The drawing's own ungroup, recorded for undo: the group then lives on in
    // that action. Nothing of the group is touched after the call.
    case 1:
      if (FDrawing) FDrawing->UngroupFigure(this);
      break;
    case 2: FKeepRatio = FKeepRatio ? 0 : 1; break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Record

void TFigureGrp::WriteMembers(TMemoryStream& Stream, const std::vector<TFigure*>& Members) {
  TFigure::WriteRecord(Stream);
  // The count goes ahead of the members so that RecordComplete can tell a record that ends early:
  // a count of 5 with 3 member records read is incomplete.
  WriteTaggedInt32(20, Stream, static_cast<std::int32_t>(Members.size()));
  if (FCombined) WriteTaggedByte(90, Stream, 1);
  for (TFigure* m : Members) {
    // Each member is written to its own stream first, so its whole record, nested groups included,
    // becomes a single blob under one tag.
    TMemoryStream member;
    m->WriteRecord(member);
    WriteTaggedStream(150, Stream, member);
  }
  WriteClassTags(Stream);
}

void TFigureGrp::WriteRecord(TMemoryStream& Stream) {
  std::vector<TFigure*> members;
  members.reserve(FMembers.size());
  for (auto& m : FMembers) members.push_back(m.get());
  WriteMembers(Stream, members);
}

void TFigureGrp::WriteRecordWith(TMemoryStream& Stream, const std::vector<TFigure*>& Members) {
  double MaxX = 0.0, MaxY = 0.0, MinX = 0.0, MinY = 0.0;
  bool first = true;
  for (TFigure* m : Members) {
    double ax = 0, ay = 0, ix = 0, iy = 0;
    m->GetBounds(ax, ay, ix, iy);
    MaxX = first ? ax : std::max(MaxX, ax);
    MaxY = first ? ay : std::max(MaxY, ay);
    MinX = first ? ix : std::min(MinX, ix);
    MinY = first ? iy : std::min(MinY, iy);
    first = false;
  }
  SetCorners(MaxX, MaxY, MinX, MinY);
  // The points now describe the members passed in, not FMembers, so they must not serve as the
  // cache.
  FCornersValid = 0;
  WriteMembers(Stream, Members);
}

void TFigureGrp::ReadTags(TByteReader& Stream) {
  // Decided before any tag arrives: a group that already has members refills them, an empty one
  // builds new ones. The flag is cleared after the read, so a later read decides again.
  FReloadInPlace = (FReloadInPlace || !FMembers.empty()) ? 1 : 0;
  FReloadIndex = 0;
  FRecordCount = -1;
  FRecordMembers = 0;
  TFigure::ReadTags(Stream);
  FReloadInPlace = 0;
  FReloadIndex = 0;
  UpdateCorners();
}

void TFigureGrp::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  switch (Tag) {
    case 20: FRecordCount = Item.Truncated ? -1 : Item.AsInt32(); break;
    case 90: SetCombined(Item.AsByte() == 1 ? 1 : 0); break;
    case 150: {
      // Counted before anything can skip the member, so one dropped for its depth or unknown class
      // does not make the record look cut off.
      ++FRecordMembers;
      // A group at depth 15 still reads its members, at depth 16; a group at 16 reads none, which
      // bounds the recursion.
      if (FReadDepth >= kMaxNesting) break;
      TByteReader sub(Item.Blob);
      std::string name;
      // The class name leads the blob and has to be consumed on both paths, because ReadFigureBase
      // carries on from the reader's position.
      ReadStreamString(sub, name);
      if (FReloadInPlace) {
        if (FReloadIndex >= 0 && static_cast<std::size_t>(FReloadIndex) < FMembers.size()) {
          TFigure& m = *FMembers[static_cast<std::size_t>(FReloadIndex)];
          m.FReadDepth = FReadDepth + 1;
          m.ReadFigureBase(sub);
          m.SetPathMember(FCombined);
        }
        // Advances even when no member is left at this index, so surplus member records are passed
        // over without adding figures.
        ++FReloadIndex;
        break;
      }
      const TFigureClass* cls = FigureClassList().Find(name);
      if (!cls) break;  // an unregistered class: that member is skipped
      std::unique_ptr<TFigure> f = cls->Construct(FLayer, FPermanent, FDrawing);
      f->FReadDepth = FReadDepth + 1;
      f->FLoading = 1;
      f->InitDefaults();
      f->ReadFigureBase(sub);
      f->FLoading = 0;
      f->SetPathMember(FCombined);
      AddMember(std::move(f));
      break;
    }
    default: break;
  }
}

void TFigureGrp::AddToVector(TVectorObjectList& List, const TDoublePoint& Origin) {
  for (auto& m : FMembers) m->AddToVector(List, Origin);
}

// ---------------------------------------------------------------------------
// TBlock

void TBlock::Install() {
  TFigureGrp::Install();
  FigureClassList().Register(Class());
}

ORV_FIGURE_CLASS_OBJECT(TBlock, TFigureClassFor<TBlock, TFigureClass>)

void TBlock::InitDefaults() {
  TFigureGrp::InitDefaults();
  FMapScale = FDrawing ? FDrawing->MapScale() : 1;
  // Until a record says otherwise the block stands in this drawing's corners.
  FVerticalZero = FVertZero;
  FHorizontalZero = FHorzZero;
  FSeenTags = 0;
}

std::string TBlock::InitName() {
  FClassName = ClassName();
  // Uses the block name as it stands at the time of the call: "Door" with handle 12 gives
  // "Door12". FBlockName must be set beforehand.
  FName = FBlockName + std::to_string(FHandle);
  for (auto& m : FMembers) m->InitName();
  return FName;
}

std::unique_ptr<TFigure> TBlock::CloneFigure() {
  std::unique_ptr<TBlock> b = Create(FLayer, FDrawing);
  for (auto& m : FMembers) b->AddMember(m->CloneFigure());
  b->FAngle = FAngle;
  b->FCaption = FCaption;
  b->FVerticalZero = FVerticalZero;
  b->FHorizontalZero = FHorizontalZero;
  b->FBlockName = FBlockName;
  b->FMapScale = FMapScale;
  b->UpdateCorners();
  return b;
}

// Tags 95 and 96 are written from FVertZero and FHorzZero, yet ApplyTag reads them into
// FVerticalZero and FHorizontalZero, so the corners a block came with stay apart from its current
// ones. Only the low byte of each is stored.
void TBlock::WriteClassTags(TMemoryStream& Stream) {
  WriteTaggedString(180, Stream, FBlockName);
  WriteTaggedByte(95, Stream, static_cast<std::uint8_t>(FVertZero & 0xFF));
  WriteTaggedByte(96, Stream, static_cast<std::uint8_t>(FHorzZero & 0xFF));
  WriteTaggedInt32(25, Stream, FMapScale);
}

void TBlock::ReadTags(TByteReader& Stream) {
  // Cleared for each read, so bits from an earlier record cannot make a shortened one pass as
  // complete.
  FSeenTags = 0;
  TFigureGrp::ReadTags(Stream);
}

void TBlock::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  TFigureGrp::ApplyTag(Tag, Item);
  switch (Tag) {
    case 25:
      FMapScale = Item.AsInt32();
      if (!Item.Truncated) FSeenTags |= kSeenMapScale;
      break;
    case 95:
      FVerticalZero = Item.AsByte();
      if (!Item.Truncated) FSeenTags |= kSeenVertical;
      break;
    case 96:
      FHorizontalZero = Item.AsByte();
      if (!Item.Truncated) FSeenTags |= kSeenHorizontal;
      break;
    case 180:
      FBlockName = Item.Text;
      FSeenTags |= kSeenName;
      break;
    default: break;  // 181 .. 219: read and dropped
  }
}

// All four bits make 15. A record that ends after tag 96 has name, vertical and horizontal, 1 + 2
// + 4 = 7, and is reported incomplete even if its members were whole.
bool TBlock::BlockRecordComplete() const { return RecordComplete() && (FSeenTags & kSeenAll) == kSeenAll; }

}  // namespace orv
