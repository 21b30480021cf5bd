#include "cad/figures/group.h"

#include <algorithm>

#include "cad/base/records/tagged.h"
#include "cad/figures/layer.h"

namespace orv {

namespace {

constexpr std::uint8_t kGroupGripKind = 6;

bool MemberHidden(const TFigure& F) { return F.FLayer && F.FLayer->FMode == 1; }
bool MemberGreyed(const TFigure& F) { return F.FLayer && F.FLayer->FMode == 2; }

// A member polyline may carry an older-form pattern of its own, whose drawing
// is again a group: such drawings are read at most this deep.
constexpr std::int32_t kMaxPatternGroupDepth = 4;
thread_local std::int32_t gPatternGroupDepth = 0;

// The drawing of an older-form line pattern: every member of the group record
// adds itself relative to the group's reference corner (the right edge when
// the group's horizontal zero is on the right, the top edge when its vertical
// zero is at the top, else the left and bottom edges); Width is the width of
// the group's bounds. A record that is no group or is cut off is refused.
bool ReadOldPatternGroup(ByteSpan Record, TVector& Vector, double& Width) {
  if (gPatternGroupDepth >= kMaxPatternGroupDepth) return false;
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

const TFigureClass& TFigureGrp::Class() {
  static const TFigureClassFor<TFigureGrp, TFigureClass> c;
  return c;
}

std::unique_ptr<TFigureGrp> TFigureGrp::Create(TLayer* Layer, IDrawingServices* Drawing) {
  std::unique_ptr<TFigureGrp> g = NewFigure<TFigureGrp>(Layer, 1, Drawing);
  g->InitDefaults();
  return g;
}

void TFigureGrp::InitDefaults() {
  TFigure::InitDefaults();
  FPointCount = 4;
  FitPointArrays();
  FMembers.clear();
  FCombined = 0;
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

void TFigureGrp::MembersBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  MaxX = MaxY = MinX = MinY = 0.0;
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

void TFigureGrp::UpdateCorners() {
  double ax = 0, ay = 0, ix = 0, iy = 0;
  MembersBounds(ax, ay, ix, iy);
  FPointCount = 4;
  FitPointArrays();
  SetBothPoints(1, DoublePoint(ix, iy));
  SetBothPoints(2, DoublePoint(ax, iy));
  SetBothPoints(3, DoublePoint(ax, ay));
  SetBothPoints(4, DoublePoint(ix, ay));
  FCornersValid = 1;
}

void TFigureGrp::GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  MembersBounds(MaxX, MaxY, MinX, MinY);
}

void TFigureGrp::ApplyAxisZero(std::int32_t VertZero, std::int32_t HorzZero) {
  for (auto& m : FMembers) m->ApplyAxisZero(VertZero, HorzZero);
}

void TFigureGrp::BuildGrips(TGripList& List) {
  UpdateCorners();
  TDoublePoint c[4] = {ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4)};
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
  for (auto& m : FMembers) m->ScaleAbout(Base, XFactor, YFactor);
  UpdateCorners();
  FreeRegion();
}

void TFigureGrp::SetStyleValue(std::uint8_t Index, std::int32_t Value) {
  TFigure::SetStyleValue(Index, Value);
  for (auto& m : FMembers) m->SetStyleValue(Index, Value);
  FreeRegion();
}

bool TFigureGrp::HitTest(double X, double Y) {
  for (auto& m : FMembers)
    if (m->HitTest(X, Y)) return true;
  return false;
}

std::unique_ptr<TFigure> TFigureGrp::CloneFigure() {
  std::unique_ptr<TFigureGrp> g = Create(FLayer, FDrawing);
  for (auto& m : FMembers) g->AddMember(m->CloneFigure());
  g->FAngle = FAngle;
  g->FCombined = FCombined;
  g->UpdateCorners();
  return g;
}

void TFigureGrp::DrawFigure(TDLDrawEngine& Engine, std::uint8_t /*Greyed*/) {
  UpdateCorners();
  for (auto& m : FMembers) {
    if (MemberHidden(*m)) continue;
    m->DrawFigure(Engine, MemberGreyed(*m) ? 1 : 0);
  }
}

void TFigureGrp::DrawAttached(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  for (auto& m : FMembers) m->DrawAttached(Engine, Greyed);
}

void TFigureGrp::DrawExtras(TDLDrawEngine& Engine) {
  TFigure::DrawExtras(Engine);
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

bool TFigureGrp::GripDragPreview(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                                 TShiftState Flags) {
  if (!EditCopy || EditCopy == this) return false;
  return EditCopy->GripDragPreview(Drawing, Grip, EditCopy, X, Y, Flags);
}

bool TFigureGrp::GripDragDone(IDrawingServices*, TModPoint* Grip, TFigure* EditCopy, double, double, TShiftState) {
  if (!Grip || !EditCopy) return false;
  const TDoubleRect R = GetBoundsRect();  // min x, min y, max x, max y
  TDoublePoint B = Grip->Point();
  double dx = 0.0, dy = 0.0;
  const std::int32_t k = Grip->FIndex;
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

// ---------------------------------------------------------------------------
// Record

void TFigureGrp::WriteRecord(TMemoryStream& Stream) {
  TFigure::WriteRecord(Stream);
  WriteTaggedInt32(20, Stream, static_cast<std::int32_t>(FMembers.size()));
  if (FCombined) WriteTaggedByte(90, Stream, 1);
  for (auto& m : FMembers) {
    TMemoryStream member;
    m->WriteRecord(member);
    WriteTaggedStream(150, Stream, member);
  }
}

void TFigureGrp::ReadTags(TByteReader& Stream) {
  FReloadInPlace = FMembers.empty() ? 0 : 1;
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
    case 90: FCombined = Item.AsByte() == 1 ? 1 : 0; break;
    case 150: {
      ++FRecordMembers;
      if (FReadDepth >= kMaxNesting) break;
      TByteReader sub(Item.Blob);
      std::string name;
      ReadStreamString(sub, name);
      if (FReloadInPlace) {
        if (FReloadIndex >= 0 && static_cast<std::size_t>(FReloadIndex) < FMembers.size()) {
          TFigure& m = *FMembers[static_cast<std::size_t>(FReloadIndex)];
          m.FReadDepth = FReadDepth + 1;
          m.ReadFigureBase(sub);
        }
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
      AddMember(std::move(f));
      break;
    }
    default: break;
  }
}

void TFigureGrp::AddToVector(TVectorObjectList& List, const TDoublePoint& Origin) {
  for (auto& m : FMembers) m->AddToVector(List, Origin);
}

}  // namespace orv
