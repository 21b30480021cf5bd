/*
 * Lays out one page inside a widget, converts between world units and surface pixels, and composes
 * frames in an off-screen image that is then shown. RecalcLayout turns zoom and page size into
 * page pixels, a page origin and scroll ranges, and it resets the scroll positions. PaintSurface
 * applies those positions to the origin, draws page, client content, rulers and bars, keeps a
 * copy, then adds the selection layer and presents the result. The conversions read the same
 * FPageLeft and FPageTop, so on a scrolling axis they follow a new scroll position only once
 * PaintSurface has run. Typical setters store a value, lay out again if the page size changed,
 * repaint, and then publish the value or mark the drawing modified.
 */
#include "cad/editor/drawbox.h"
#include "cad/editor/input_routing.h"
#include "cad/editor/grid_snap.h"
#include "cad/editor/rulers.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/system/prompts.h"

namespace orv {

namespace {

// The largest page side accepted, in world units: keeps every pixel size of
// the page inside the integer range at the highest zoom.
constexpr double kMaxPageSide = 1.0e6;

constexpr TColor kBtnFace = 0xF0F0F0;
constexpr TColor kBtnDarkShadow = 0x696969;

// The limit itself passes; zero, negatives, NaN and infinities fail. At 3000 percent and a base
// scale of 4 the factor is 120, so the largest side gives 1.2e8 pixels, well inside 32 bits.
bool ValidPageSide(double V) { return std::isfinite(V) && V > 0.0 && V <= kMaxPageSide; }

// Target becomes a copy of Source, in the storage Target has when it is of
// the same size, form and resolution and no other image shares it. A new
// block for a frame's copy at every repaint comes back from the system as
// fresh pages, each taken with a fault on first write, which cost a wheel
// notch over a crowded page more than the copy itself.
void CopyImageInto(QImage& Target, const QImage& Source) {
  // isDetached matters because bits() on a shared image would first make a deep copy of it. The
  // metadata is compared too, since a raw copy of the pixels carries none of it; text entries on
  // either side therefore force the full copy.
  const bool Fits = !Target.isNull() && !Source.isNull() && Target.isDetached() && Target.size() == Source.size() &&
                    Target.format() == Source.format() && Target.bytesPerLine() == Source.bytesPerLine() &&
                    Target.devicePixelRatio() == Source.devicePixelRatio() &&
                    Target.dotsPerMeterX() == Source.dotsPerMeterX() &&
                    Target.dotsPerMeterY() == Source.dotsPerMeterY() && Target.colorSpace() == Source.colorSpace() &&
                    Target.textKeys() == Source.textKeys() && Source.textKeys().isEmpty();
  // The byte count comes from Source and fits Target because size and bytes per line were found
  // equal. The other branch makes a deep copy, so later drawing on Source leaves Target as it was.
  if (Fits)
    std::memcpy(Target.bits(), Source.constBits(), static_cast<std::size_t>(Source.sizeInBytes()));
  else
    Target = Source.copy();
}

}  // namespace

TPaperSize PaperSize(TPageLayout Layout) {
  // Sizes are portrait, width first. plCustom falls through to (0, 0), so a caller must not take
  // that as a page size; SetPageLayout tests for it first.
  switch (Layout) {
    case TPageLayout::plA0: return {841, 1189};
    case TPageLayout::plA1: return {594, 841};
    case TPageLayout::plA2: return {421, 594};
    case TPageLayout::plA3: return {297, 421};
    case TPageLayout::plA4: return {210, 297};
    case TPageLayout::plA5: return {148, 210};
    case TPageLayout::plA6: return {74, 105};
    case TPageLayout::plB4: return {250, 353};
    case TPageLayout::plB5: return {176, 250};
    case TPageLayout::plTabloid: return {279, 431};
    case TPageLayout::plLetter: return {215, 279};
    case TPageLayout::plCustom: break;
  }
  return {};
}

// ---------------------------------------------------------------------------
// Construction

TDLDrawBox::TDLDrawBox(QWidget* Parent) : TDLPanel(Parent), FEngine(std::make_unique<TDLDrawEngine>()) {
  // Guides() forwards to this object, so it has to exist before anything asks the view for its
  // guides.
  FInput = std::make_unique<TSurfaceInput>(*this);
  FSurface->OnPaint = [this](QPainter& P, const QRect& Exposed) { PaintToDevice(P, Exposed); };
  // Publish finds these entries by id and silently does nothing for an id that was not added, so a
  // new published setting needs its line here as well.
  AddGUIEngine(gsGrids, 1, {}, 0.0);
  AddGUIEngine(gsGuidesVisible, 1, {}, 0.0);
  AddGUIEngine(gsSnapToGrids, 0, {}, 0.0);
  AddGUIEngine(gsSnapToGuides, 0, {}, 0.0);
  AddGUIEngine(gsSnapToNearPoint, 0, {}, 0.0);
  AddGUIEngine(gsGridColor, FGridColor, {}, 0.0);
  AddGUIEngine(gsGuideColor, FGuideColor, {}, 0.0);
  AddGUIEngine(gsGuideTrace, 0, {}, 0.0);
  AddGUIEngine(gsRulerSystem, static_cast<std::int32_t>(FRulerSystem), {}, 0.0);
  AddGUIEngine(gsPageLayout, static_cast<std::int32_t>(FPageLayout), {}, 0.0);
  AddGUIEngine(gsPageOrient, static_cast<std::int32_t>(FPageOrient), {}, 0.0);
  AddGUIEngine(gsBackGround, FBackGround, {}, 0.0);
  AddGUIEngine(gsPageColor, FPageColor, {}, 0.0);
  AddGUIEngine(gsCenterGuide, 1, {}, 0.0);
  AddGUIEngine(gsGridType, 0, {}, 0.0);
  RecalcLayout();
}

// The engine and the canvas are let go by hand because members are destroyed in reverse order: the
// canvas goes before the image it draws on, and the engine, which points at the canvas, goes last
// of the three.
TDLDrawBox::~TDLDrawBox() {
  if (FClient) FClient->ViewDestroyed();
  FClient = nullptr;
  FEngine->SetCanvas(nullptr);
  FBufferCanvas.Release();
}

// The view keeps a plain pointer and does not own the client; null brings back the empty page. The
// new layout puts both scroll positions back to 0, and no repaint is started here.
void TDLDrawBox::SetClient(IViewClient* Client) {
  FClient = Client;
  RecalcLayout();
}

TGuideList& TDLDrawBox::Guides() { return FInput->Guides(); }

const TGuideList& TDLDrawBox::Guides() const { return FInput->Guides(); }

bool TDLDrawBox::SurfaceHasFocus() const { return FSurface && FSurface->hasFocus(); }

// ---------------------------------------------------------------------------
// Small helpers

void TDLDrawBox::RepaintIfEnabled() {
  // The frame is composed at once, inside this call; for the widget, CopyToTarget then just
  // requests an update.
  if (RepaintEnabled()) PaintSurface();
}

void TDLDrawBox::SettingChanged() {
  SetModified(true);
  Changed();
}

void TDLDrawBox::Publish(std::int32_t Id, std::int32_t Value) {
  if (TEventEngine* e = FGUIEngines.Find(Id)) e->SetNumVal(Value);
}

// With a client the repaint is left to it, and RepaintEnabled is not consulted here.
void TDLDrawBox::Refresh() {
  if (FClient)
    FClient->Refresh();
  else
    RepaintIfEnabled();
}

void TDLDrawBox::ViewMoved() {
  if (FClient)
    FClient->ViewMoved();
  else
    RepaintIfEnabled();
}

void TDLDrawBox::Changed() {
  if (FClient) FClient->Changed();
}

void TDLDrawBox::AxisZeroChanged() {
  if (FClient) FClient->AxisZeroChanged();
}

bool TDLDrawBox::Modified() const { return FClient ? FClient->Modified() : TDLPanel::Modified(); }

void TDLDrawBox::SetModified(bool Value) {
  if (FClient)
    FClient->SetModified(Value);
  else
    TDLPanel::SetModified(Value);
}

// The view's own entries win over the client's when both use the same id.
TEventEngine* TDLDrawBox::FindGUIEngine(std::int32_t Id) const {
  if (TEventEngine* e = FGUIEngines.Find(Id)) return e;
  return FClient ? FClient->FindGUIEngine(Id) : nullptr;
}

// A target window replaces the widget as the source of the size, so layout, zoom to fit and scroll
// bars all follow the target.
std::int32_t TDLDrawBox::SurfaceWidth() const { return TargetWindow() ? TargetWindow()->width() : width(); }
std::int32_t TDLDrawBox::SurfaceHeight() const { return TargetWindow() ? TargetWindow()->height() : height(); }

// ---------------------------------------------------------------------------
// Coordinates

void TDLDrawBox::WorldToScreen(double& X, double& Y) const {
  // Scales first, then measures from the page edge that holds the zero, then adds the render
  // offset. With factor 4, render scale 1, no offset and a 400 pixel page at 35, world x 10
  // becomes 35 + 40 = 75, or 35 + 400 - 40 = 395 when zero is on the right.
  const TRenderContext& R = FEngine->RenderContext();
  const double px = X * ZoomFactor() * R.RenderScale;
  const double py = Y * ZoomFactor() * R.RenderScale;
  double sx = HorizontalZero() == THorzZero::vzRight ? FPageLeft + FPageWidthPx - px : FPageLeft + px;
  double sy = VerticalZero() == TVertZero::vzTop ? FPageTop + py : FPageTop + FPageHeightPx - py;
  X = sx + R.RenderOffsetX;
  Y = sy + R.RenderOffsetY;
}

// Expresses the same flips as WorldToScreen as an origin and two mirror flags, so a change to one
// has to be made in the other. A vertical zero other than the top counts as mirrored, because
// world y then grows upwards while surface y grows downwards.
TPlainPlacement TDLDrawBox::Placement() const {
  TPlainPlacement P;
  P.Zoom = ZoomFactor();
  P.MirrorX = HorizontalZero() == THorzZero::vzRight;
  P.OriginX = P.MirrorX ? FPageLeft + FPageWidthPx : FPageLeft;
  P.MirrorY = VerticalZero() != TVertZero::vzTop;
  P.OriginY = P.MirrorY ? FPageTop + FPageHeightPx : FPageTop;
  return P;
}

void TDLDrawBox::ScreenToWorld(double& X, double& Y) const {
  const TRenderContext& R = FEngine->RenderContext();
  const double k = ZoomFactor() * R.RenderScale;
  const double x = HorizontalZero() == THorzZero::vzRight ? FPageLeft + FPageWidthPx - X : X - FPageLeft;
  const double y = VerticalZero() == TVertZero::vzTop ? Y - FPageTop : FPageTop + FPageHeightPx - Y;
  // A zero scale answers 0 instead of dividing by it. With the page at 35 and a scale of 4,
  // surface x 75 gives (75 - 35) / 4 = 10.
  X = k != 0.0 ? x / k : 0.0;
  Y = k != 0.0 ? y / k : 0.0;
}

void TDLDrawBox::WorldToScreenLength(double& D) const { D = D * ZoomFactor() * FEngine->RenderContext().RenderScale; }

void TDLDrawBox::ScreenToWorldLength(double& D) const {
  const double k = ZoomFactor() * FEngine->RenderContext().RenderScale;
  D = k != 0.0 ? D / k : 0.0;
}

// The corners are not sorted: with zero at the bottom y1 is larger than y2, and with zero on the
// right x1 is larger than x2.
TDoubleRect TDLDrawBox::GetVisibleArea() const {
  TDoubleRect r;
  r.x1 = 0.0;
  r.y1 = 0.0;
  ScreenToWorld(r.x1, r.y1);
  r.x2 = SurfaceWidth();
  r.y2 = SurfaceHeight();
  ScreenToWorld(r.x2, r.y2);
  return r;
}

// ---------------------------------------------------------------------------
// Layout

std::uint8_t TDLDrawBox::ComputeRulerLevel() const { return RulerLevelFor(ZoomFactor(), FRulerSystem); }

// Works out page pixels, page origin and scroll ranges from the zoom and the surface size. It also
// asks the client to free its figure regions and sets both scroll positions to 0, so a caller that
// wants a certain place in view must set the position afterwards, as ApplyZoom does with
// CentreScroll.
void TDLDrawBox::RecalcLayout() {
  if (FClient) FClient->FreeFigureRegions();
  const bool rulers = RulerVisible();
  const std::int32_t margin = rulers ? 35 : 5;
  const std::int32_t availW = rulers ? SurfaceWidth() - 30 : SurfaceWidth();
  const std::int32_t availH = rulers ? SurfaceHeight() - 30 : SurfaceHeight();
  // This start holds for an axis on which the page does not fit; layoutAxis replaces it when the
  // page is centred.
  FPageLeft = FPageTop = margin;
  FPageWidthPx = SafeRound(ZoomFactor() * FWorkWidth);
  FPageHeightPx = SafeRound(ZoomFactor() * FWorkHeight);

  auto layoutAxis = [&](TScrollAxis& A, std::int32_t PagePx, std::int32_t Avail, std::int32_t& Start) {
    // The test is strict: a page exactly as large as the room gets a scroll bar. Centring example
    // with rulers: a surface of 800 leaves 770, and a page of 400 starts at (770 - 400) / 2 + 30 =
    // 215.
    if (PagePx < Avail) {
      Start = (Avail - PagePx) / 2 + (rulers ? 30 : 0);
      A.Shown = false;
      A.Range = 0;
    } else if (FScrollBars) {
      A.Shown = true;
      // The extra 25 leaves a gap at the far end. For a page of 1000 on a surface of 800 with
      // rulers, the range is 1025 and the last position 1025 - 770 = 255, which puts the page's
      // right edge at 35 - 255 + 1000 = 780, 5 pixels before the vertical bar at 785.
      A.Range = PagePx + 25;
      A.Page = Avail;
    } else {
      A.Shown = false;
      A.Range = 0;
    }
    A.Pos = 0;
  };
  layoutAxis(FHorz, FPageWidthPx, availW, FPageLeft);
  layoutAxis(FVert, FPageHeightPx, availH, FPageTop);

  const std::uint8_t level = ComputeRulerLevel();
  if (level != RulerLevel()) SetRulerLevel(level);
}

// ApplyZoom centres the view again on the selection, the drawing or the page, so a resize does not
// keep the scroll position.
void TDLDrawBox::SurfaceResized() {
  RecalcLayout();
  ApplyZoom();
}

// ---------------------------------------------------------------------------
// Zoom

void TDLDrawBox::SetZoomScale(std::int32_t Value) {
  // A value out of range is dropped, not clamped: at 2995 a step of 10 asks for 3005 and the zoom
  // stays at 2995.
  if (Value < kMinZoom || Value > kMaxZoom) return;
  FZoomScale = Value;
  SetZoomFactor(Value / 100.0 * FBaseScale);
  ApplyZoom();
}

// Needs x1 <= x2 and y1 >= y2, and must run after RecalcLayout, which decides which axes scroll
// and clears their positions. An axis without a bar is left alone because the page is already
// placed there.
void TDLDrawBox::CentreScroll(const TDoubleRect& R) {
  const double zf = ZoomFactor();
  if (FHorz.Shown) {
    // e is half the surface left over beside the rectangle. With a surface of 800, factor 4 and x
    // from 100 to 150, e is (800 - 200) / 2 = 300 and the position 400 - 300 = 100.
    const std::int32_t e = SafeRound(SurfaceWidth() - std::fabs(R.x2 - R.x1) * zf) / 2;
    FHorz.Pos = HorizontalZero() == THorzZero::vzRight ? SafeRound((FWorkWidth - R.x2) * zf - e)
                                                        : SafeRound(zf * R.x1 - e);
  }
  if (FVert.Shown) {
    const std::int32_t e = SafeRound(SurfaceHeight() - std::fabs(R.y1 - R.y2) * zf) / 2;
    FVert.Pos = VerticalZero() == TVertZero::vzBottom ? SafeRound((FWorkHeight - R.y1) * zf - e)
                                                       : SafeRound(zf * R.y2 - e);
  }
}

// The point travels in members because ZoomBy reaches ApplyZoom through SetZoomScale, which passes
// no arguments on. If the step leaves the zoom range, nothing is applied and the flag is still
// cleared.
void TDLDrawBox::ZoomByAt(std::int32_t Step, double X, double Y) {
  FZoomAtPoint = true;
  FZoomPoint = DoublePoint(X, Y);
  ZoomBy(Step);
  FZoomAtPoint = false;
}

void TDLDrawBox::ApplyZoom(bool Wheel, double X, double Y) {
  auto isZero = [](const TDoubleRect& r) { return r.x1 == 0.0 && r.y1 == 0.0 && r.x2 == 0.0 && r.y2 == 0.0; };
  if (FZoomAtPoint && !Wheel) {
    Wheel = true;
    X = FZoomPoint.x;
    Y = FZoomPoint.y;
  }
  TDoubleRect r;
  if (Wheel) {
    // The size of this square cancels out in CentreScroll, so just its centre counts. y1 is the
    // larger value, as CentreScroll expects.
    r = DoubleRect(X - 10, Y + 10, X + 10, Y - 10);
  } else {
    // A rectangle of four zeros means there is nothing to centre on, so the choice falls from the
    // selection to the whole drawing and then to the page.
    if (FClient) r = FClient->GetSelectionBounds();
    if (isZero(r) && FClient) r = FClient->GetDrawingBounds();
    if (isZero(r)) r = DoubleRect(0, FWorkHeight, FWorkWidth, 0);
  }
  // Set again here because SurfaceResized calls ApplyZoom without going through SetZoomScale.
  SetZoomFactor(FZoomScale / 100.0 * FBaseScale);
  // Between RecalcLayout and CentreScroll the scroll positions are 0; with repaints off,
  // RepaintIfEnabled cannot show that state. The caller's setting is put back before the single
  // repaint, so a caller that switched repaints off gets none.
  const bool saved = RepaintEnabled();
  SetRepaintEnabled(false);
  RecalcLayout();
  CentreScroll(r);
  SetRepaintEnabled(saved);
  RepaintIfEnabled();
  Raise(OnScaleChanged);
  Changed();
}

void TDLDrawBox::ZoomIn() {
  SetZoomScale(FZoomScale + 10);
  TDLPanel::ZoomIn();
}

void TDLDrawBox::ZoomOut() {
  SetZoomScale(FZoomScale - 10);
  TDLPanel::ZoomOut();
}

void TDLDrawBox::ZoomActualSize() {
  SetZoomScale(100);
  TDLPanel::ZoomActualSize();
}

void TDLDrawBox::ZoomFitToWindow() {
  const bool rulers = RulerVisible();
  const double availW = rulers ? SurfaceWidth() - 30 : SurfaceWidth();
  const double availH = rulers ? SurfaceHeight() - 30 : SurfaceHeight();
  // One percent is taken off so that the page stays strictly smaller than the room and layoutAxis
  // shows no bars. With 800 by 600 free, base scale 4 and a 100 by 100 page, the ratios give 199
  // and 149; at 149 the page is 596 pixels high, while 150 would give exactly 600 and a bar.
  const std::int32_t zx = SafeRound(availW / (FBaseScale * FWorkWidth) * 100) - 1;
  const std::int32_t zy = SafeRound(availH / (FBaseScale * FWorkHeight) * 100) - 1;
  SetZoomScale(std::min(zx, zy));
  TDLPanel::ZoomFitToWindow();
}

void TDLDrawBox::ZoomToRect(const TDoubleRect& Rect) {
  TDoubleRect r = Rect;
  if (!std::isfinite(r.x1) || !std::isfinite(r.y1) || !std::isfinite(r.x2) || !std::isfinite(r.y2)) return;
  if (r.x1 == r.x2 || r.y1 == r.y2) return;
  // SetZoomScale ends in ApplyZoom, which centres on the selection or the drawing. Repaints stay
  // off until CentreScroll has moved the view to the rectangle, so that other place is not painted
  // first.
  SetRepaintEnabled(false);
  // Brings the corners into the order CentreScroll relies on: y1 the larger, x1 the smaller.
  if (r.y1 < r.y2) std::swap(r.y1, r.y2);
  if (r.x1 > r.x2) std::swap(r.x1, r.x2);
  const double fx = (SurfaceWidth() - 35) / (FBaseScale * std::fabs(r.x1 - r.x2));
  const double fy = (SurfaceHeight() - 35) / (FBaseScale * std::fabs(r.y1 - r.y2));
  // The smaller ratio wins so that both sides fit. A 100 by 50 rectangle on a surface of 835 by
  // 635 at base scale 4 gives 800 / 400 = 2 and 600 / 200 = 3, hence 200 percent.
  SetZoomScale(SafeRound(100 * (fx > fy ? fy : fx)));
  CentreScroll(r);
  SetRepaintEnabled(true);
  ViewMoved();
  TDLPanel::ZoomArea();
}

// ---------------------------------------------------------------------------
// Scrolling

void TDLDrawBox::SetScrollPosX(std::int32_t Pos, bool Repaint) {
  // The last position is the range minus the visible part, or 0 when all of it is visible. Just
  // the position is stored here: the page origin, and with it the coordinate conversions, follows
  // at the next PaintSurface.
  const std::int32_t hi = std::max(FHorz.Range - FHorz.Page, 0);
  FHorz.Pos = std::clamp(Pos, 0, hi);
  if (Repaint) {
    if (FClient) FClient->FreeFigureRegions();
    RepaintIfEnabled();
  }
}

void TDLDrawBox::SetScrollPosY(std::int32_t Pos, bool Repaint) {
  const std::int32_t hi = std::max(FVert.Range - FVert.Page, 0);
  FVert.Pos = std::clamp(Pos, 0, hi);
  if (Repaint) {
    if (FClient) FClient->FreeFigureRegions();
    RepaintIfEnabled();
  }
}

namespace {
// Turns a pointer move along the bar into scroll units: with a range of 1200 on a bar of 600
// pixels, 10 pixels give 20. Delta must not be 0, since a step that rounds to 0 is raised to one
// unit in Delta's direction, and 0 would count as backwards. BarLength is 0 until the bar has been
// painted once; Delta is then used as it is.
std::int32_t ThumbStep(std::int32_t Delta, const TScrollAxis& A) {
  if (A.BarLength <= 0) return Delta;
  std::int32_t step = SafeRound(static_cast<double>(Delta) * A.Range / A.BarLength);
  if (std::abs(static_cast<std::int64_t>(step)) < 1) step = Delta > 0 ? 1 : -1;
  return step;
}
}  // namespace

void TDLDrawBox::DragHorzThumb(bool Repaint, std::int32_t Delta) {
  if (Delta == 0) return;
  // Delta is the whole distance since the drag began, not since the last move, so rounding errors
  // do not add up. BeginThumbDrag has to record the start position first.
  SetScrollPosX(FHorz.DragStart + ThumbStep(Delta, FHorz), Repaint);
}

void TDLDrawBox::DragVertThumb(bool Repaint, std::int32_t Delta) {
  if (Delta == 0) return;
  SetScrollPosY(FVert.DragStart + ThumbStep(Delta, FVert), Repaint);
}

void TDLDrawBox::SetScrollBars(bool Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  RecalcLayout();
  RepaintIfEnabled();
  Changed();
}

// ---------------------------------------------------------------------------
// Page setters

bool TDLDrawBox::SetWorkWidth(double Value) {
  // A refused value leaves the page, its layout and the modified flag untouched.
  if (!ValidPageSide(Value)) return false;
  FWorkWidth = Value;
  FPageLayout = TPageLayout::plCustom;
  // A square page counts as landscape, here and in SetWorkHeight.
  FPageOrient = Value < FWorkHeight ? TPageOrient::poPortrait : TPageOrient::poLandscape;
  RecalcLayout();
  RepaintIfEnabled();
  SettingChanged();
  return true;
}

bool TDLDrawBox::SetWorkHeight(double Value) {
  if (!ValidPageSide(Value)) return false;
  FWorkHeight = Value;
  FPageLayout = TPageLayout::plCustom;
  FPageOrient = Value > FWorkWidth ? TPageOrient::poPortrait : TPageOrient::poLandscape;
  RecalcLayout();
  RepaintIfEnabled();
  SettingChanged();
  return true;
}

void TDLDrawBox::SetPageLayout(TPageLayout Value) {
  FPageLayout = Value;
  // plCustom keeps the present sides. For a named paper the portrait size is turned when the
  // orientation is landscape, so plA4 becomes 297 wide and 210 high.
  if (Value != TPageLayout::plCustom) {
    const TPaperSize s = PaperSize(Value);
    if (FPageOrient == TPageOrient::poLandscape) {
      FWorkWidth = s.Height;
      FWorkHeight = s.Width;
    } else {
      FWorkWidth = s.Width;
      FWorkHeight = s.Height;
    }
  }
  RecalcLayout();
  RepaintIfEnabled();
  Publish(gsPageLayout, static_cast<std::int32_t>(Value));
  SettingChanged();
}

void TDLDrawBox::SetPageOrient(TPageOrient Value) {
  FPageOrient = Value;
  // The sides are swapped only when they contradict the orientation, so setting the same value
  // twice does not turn the page back, and a square page stays as it is.
  if ((Value == TPageOrient::poPortrait && FWorkWidth > FWorkHeight) ||
      (Value == TPageOrient::poLandscape && FWorkWidth < FWorkHeight))
    std::swap(FWorkWidth, FWorkHeight);
  RecalcLayout();
  RepaintIfEnabled();
  Publish(gsPageOrient, static_cast<std::int32_t>(Value));
  SettingChanged();
}

// ---------------------------------------------------------------------------
// Other setters

void TDLDrawBox::SetBackGround(TColor Value) {
  // The field is stored before the repaint because painting reads it; the GUI entry and the
  // modified flag follow. The setters below keep the same order.
  FBackGround = Value;
  RepaintIfEnabled();
  Publish(gsBackGround, Value);
  SettingChanged();
}

void TDLDrawBox::SetPageColor(TColor Value) {
  FPageColor = Value;
  RepaintIfEnabled();
  Publish(gsPageColor, Value);
  SettingChanged();
}

void TDLDrawBox::SetGrids(bool Value) {
  FGrids = Value;
  RepaintIfEnabled();
  Publish(gsGrids, Value ? 1 : 0);
  SettingChanged();
}

void TDLDrawBox::SetGridType(TGridType Value) {
  FGridType = Value;
  RepaintIfEnabled();
  Publish(gsGridType, static_cast<std::int32_t>(Value));
  SettingChanged();
}

void TDLDrawBox::SetGridColor(TColor Value) {
  FGridColor = Value;
  RepaintIfEnabled();
  Publish(gsGridColor, Value);
  SettingChanged();
}

void TDLDrawBox::SetGuideColor(TColor Value) {
  FGuideColor = Value;
  RepaintIfEnabled();
  Publish(gsGuideColor, Value);
  SettingChanged();
}

void TDLDrawBox::SetGuidesVisible(bool Value) {
  FGuidesVisible = Value;
  RepaintIfEnabled();
  Publish(gsGuidesVisible, Value ? 1 : 0);
  SettingChanged();
}

void TDLDrawBox::SetGuideTrace(TGuideTraces Value) {
  FGuideTrace = Value;
  RepaintIfEnabled();
  Publish(gsGuideTrace, static_cast<std::int32_t>(Value));
  SettingChanged();
}

void TDLDrawBox::SetCenterGuide(bool Value) {
  FCenterGuide = Value;
  RepaintIfEnabled();
  Publish(gsCenterGuide, Value ? 1 : 0);
  SettingChanged();
}

void TDLDrawBox::SetGridStep(double Value) {
  // A refused step is ignored without a message and the old step stays.
  if (!std::isfinite(Value) || Value <= 0.0) return;
  FGridStep = Value;
  RepaintIfEnabled();
  SettingChanged();
}

void TDLDrawBox::SetSnapToGrids(bool Value) {
  // The snap setters start no repaint of their own; they publish the value and mark the drawing
  // modified.
  FSnapToGrids = Value;
  Publish(gsSnapToGrids, Value ? 1 : 0);
  SettingChanged();
}

void TDLDrawBox::SetSnapToGuides(bool Value) {
  FSnapToGuides = Value;
  Publish(gsSnapToGuides, Value ? 1 : 0);
  SettingChanged();
}

void TDLDrawBox::SetSnapToNearPoint(bool Value) {
  FSnapToNearPoint = Value;
  Publish(gsSnapToNearPoint, Value ? 1 : 0);
  SettingChanged();
}

void TDLDrawBox::SetDrawShadow(bool Value) {
  // Shadow and page border are settings of the view alone: they are neither published nor do they
  // mark the drawing modified.
  FDrawShadow = Value;
  RepaintIfEnabled();
}

void TDLDrawBox::SetDrawPageBorder(bool Value) {
  FDrawPageBorder = Value;
  RepaintIfEnabled();
}

void TDLDrawBox::SetPageGuide(bool Value) {
  FPageGuide = Value;
  Refresh();
}

void TDLDrawBox::SetRulerColor(TColor Value) {
  FRulerColor = Value;
  Refresh();
}

void TDLDrawBox::SetDrawInCursor(bool Value) {
  FDrawInCursor = Value;
  Refresh();
}

void TDLDrawBox::SetRulerSystem(TRulerSystem Value) {
  if (Value == FRulerSystem) return;
  // The step must be converted while FRulerSystem still holds the old system, since the conversion
  // needs both. SetGridStep also marks the drawing modified, which is why nothing does so here.
  SetGridStep(ConvertGridStep(FGridStep, FRulerSystem, Value));
  FRulerSystem = Value;
  Refresh();
  Publish(gsRulerSystem, static_cast<std::int32_t>(Value));
}

void TDLDrawBox::SetRulerScale(std::int32_t MapScale, bool World) {
  FRulerMapScale = MapScale;
  FRulerWorld = World;
  Refresh();
}

void TDLDrawBox::SetTargetWindow(QPaintDevice* Target) {
  TDLPanel::SetTargetWindow(Target);
  RecalcLayout();
}

void TDLDrawBox::SetActiveLayer(std::int32_t Index) {
  // Without a client the layer count is 0, so every index is refused with the message.
  if (Index < 0 || Index > GetLayerCount() - 1) {
    UserPrompts().Message(QStringLiteral("Error"), QStringLiteral("Invalid Layer Number"), TMsgButtons::Ok,
                          TMsgIcon::Error);
    return;
  }
  FActiveLayer = Index;
  SetModified(true);
  if (FClient) FClient->ActiveLayerChanged(Index);
}

// ---------------------------------------------------------------------------
// Engine binding and clipping

void TDLDrawBox::BindEngine(TCanvas* Canvas, bool PrintMode, TPointTransform ToScreen, TPointTransform ToWorld,
                            TLengthTransform LengthToScreen, TLengthTransform LengthToWorld,
                            const QImage* Background, TPlacementSource Placement) {
  FEngine->Bind(Canvas, PrintMode, std::move(ToScreen), std::move(ToWorld), std::move(LengthToScreen),
                std::move(LengthToWorld), Background, std::move(Placement));
}

// The conversions are lambdas that read the view when they are called, so a later change of zoom
// or page origin takes effect without binding again. They hold this, so the engine must not use
// them after the view is gone.
void TDLDrawBox::BindEngineToBufferPlain() {
  BindEngine(
      &FBufferCanvas, false, [this](double& X, double& Y, double&) { WorldToScreen(X, Y); },
      [this](double& X, double& Y, double&) { ScreenToWorld(X, Y); },
      [this](double& D) { WorldToScreenLength(D); }, [this](double& D) { ScreenToWorldLength(D); }, nullptr,
      [this](TPlainPlacement& P) {
        P = Placement();
        return true;
      });
}

void TDLDrawBox::BindEngineToBuffer() {
  if (!FIsometric) {
    BindEngineToBufferPlain();
    return;
  }
  // No placement source is given here: a projection that mixes x, y and z cannot be stated as the
  // zoom, origin and mirror flags of a plain placement.
  BindEngine(
      &FBufferCanvas, false, [this](double& X, double& Y, double& Z) { IsoWorldToScreen(X, Y, Z); },
      [this](double& X, double& Y, double&) { IsoScreenToWorld(X, Y); },
      [this](double& D) { WorldToScreenLength(D); }, [this](double& D) { ScreenToWorldLength(D); }, nullptr);
}

TRect TDLDrawBox::DrawingAreaRect() const {
  const std::int32_t o = RulerVisible() ? 30 : 0;
  return TRect{o, o, SurfaceWidth() - (FVert.Shown ? kScrollBarSize : 0),
               SurfaceHeight() - (FHorz.Shown ? kScrollBarSize : 0)};
}

void TDLDrawBox::ClipToDrawingArea() {
  const TRect r = DrawingAreaRect();
  // On a surface smaller than the rulers and bars the sides would come out negative; they are held
  // at 0, which gives an empty region.
  QRegion region(QRect(r.left, r.top, std::max(r.right - r.left, 0), std::max(r.bottom - r.top, 0)));
  if (FDetail.Shown) {
    const TRect d = DetailRect();
    // The detail window is cut out so that page content does not paint over it. The added 1 takes
    // in the right and bottom border pixels.
    region -= QRegion(QRect(d.left, d.top, d.right - d.left + 1, d.bottom - d.top + 1));
  }
  FBufferCanvas.SelectClipRegion(&region);
}

void TDLDrawBox::ResetClip() { FBufferCanvas.SelectClipRegion(nullptr); }

// ---------------------------------------------------------------------------
// Painting

void TDLDrawBox::NewBackBuffer() {
  // The engine and the canvas let go before the image is replaced, since a painter must not
  // outlive the image it is open on. The engine has no canvas until it is bound again, which
  // PaintSurface does next.
  FEngine->SetCanvas(nullptr);
  FBufferCanvas.Release();
  const qreal dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
  // At least one pixel each way, because an image without width or height is null and cannot be
  // painted on.
  const int w = std::max(SurfaceWidth(), 1);
  const int h = std::max(SurfaceHeight(), 1);
  // The image is sized in device pixels, while the ratio set on it lets drawing go on in surface
  // units: a width of 800 at a ratio of 1.5 gives 1200 pixels.
  FBackBuffer = QImage(SafeRound(w * dpr), SafeRound(h * dpr), QImage::Format_RGB32);
  FBackBuffer.setDevicePixelRatio(dpr);
  FBackBuffer.fill(ColorToQColor(FBackGround));
  ++FFrameNumber;
  FBufferCanvas.Bind(&FBackBuffer);
}

void TDLDrawBox::DrawPage() {
  TCanvas& c = FBufferCanvas;
  const double zf = ZoomFactor();
  c.Pen.Mode = pmCopy;
  c.SetBrush(FPageColor, bsSolid);
  c.SetPen(FBackGround == clBlack ? clWhite : clBlack, 1, psSolid);
  const std::int32_t L = FPageLeft, T = FPageTop, R = FPageLeft + FPageWidthPx, B = FPageTop + FPageHeightPx;
  if (FDrawPageBorder) c.Rectangle(L, T, R, B);
  // Handlers run after the page is filled and before grid and guides, so what they draw on the
  // canvas lies between the two.
  Raise(OnBeforePaint);
  c.SetBrush(FPageColor, bsClear);
  if (FDrawShadow) {
    c.SetPen(FBackGround == clBlack ? clWhite : clBlack, 2, psSolid);
    // The shadow is two lines just outside the right and bottom edges. Each starts 2 world units
    // in from its corner, 8 pixels at factor 4, which makes it look offset from the page.
    c.MoveTo(R + 1, T + SafeRound(2 * zf));
    c.LineTo(R + 1, B);
    c.MoveTo(L + SafeRound(2 * zf), B + 1);
    c.LineTo(R, B + 1);
  }
  DrawGridAndGuides();
  if (FCenterGuide || FPageGuide) c.SetPen(clGreen, 1, psDot);
  if (FCenterGuide) {
    c.MoveTo(L + FPageWidthPx / 2, T + 1);
    c.LineTo(L + FPageWidthPx / 2, B - 1);
    c.MoveTo(L + 1, T + FPageHeightPx / 2);
    c.LineTo(R - 1, T + FPageHeightPx / 2);
  }
  if (FPageGuide) {
    for (double mm : {297.0, 421.0}) {
      double d = mm;
      WorldToScreenLength(d);
      // Measured up from the bottom edge wherever the zero corner is: at factor 4 and render scale
      // 1, 297 lies 1188 pixels above it.
      const std::int32_t y = B - SafeRound(d);
      c.MoveTo(L, y);
      c.LineTo(R - 1, y);
    }
  }
}

void TDLDrawBox::DrawScrollBars() {
  TCanvas& c = FBufferCanvas;
  const std::int32_t SW = SurfaceWidth(), SH = SurfaceHeight(), S = kScrollBarSize;
  // Cleared first so that a bar that is not shown leaves an empty thumb, not the place of an
  // earlier one.
  FHorz.Thumb = TRect{};
  FVert.Thumb = TRect{};
  auto edge = [&](const TRect& r, bool Sunken) {
    c.SetPen(Sunken ? kBtnDarkShadow : clWhite, 1, psSolid);
    c.MoveTo(r.left, r.bottom - 2);
    c.LineTo(r.left, r.top);
    c.LineTo(r.right - 1, r.top);
    c.SetPen(Sunken ? clWhite : kBtnDarkShadow, 1, psSolid);
    c.MoveTo(r.left, r.bottom - 1);
    c.LineTo(r.right - 1, r.bottom - 1);
    c.LineTo(r.right - 1, r.top - 1);
  };
  auto piece = [&](const TRect& r) {
    c.SetPen(clGray, 1, psSolid);
    c.SetBrush(kBtnFace, bsSolid);
    c.Rectangle(r.left, r.top, r.right, r.bottom);
  };
  // The range is a divisor below, hence the test for more than 0.
  if (FHorz.Shown && FHorz.Range > 0) {
    // With both bars shown each stops short of the corner, which is filled at the end. The length
    // is kept for ThumbStep, so a drag uses the scale the bar was painted with.
    const std::int32_t len = FVert.Shown ? SW - S + 1 : SW;
    FHorz.BarLength = len;
    // Thumb length and place are shares of the range: a page of 600 in a range of 1200 on a bar of
    // 600 gives a length of 299, and position 300 puts it at 150.
    const std::int32_t tl = SafeRound(static_cast<double>(FHorz.Page) / FHorz.Range * len) - 1;
    const std::int32_t tp = SafeRound(static_cast<double>(FHorz.Pos) / FHorz.Range * len);
    piece(TRect{0, SH - S, len, SH});
    FHorz.Thumb = TRect{tp, SH - S, tp + tl, SH};
    piece(FHorz.Thumb);
    edge(FHorz.Thumb, FHorzPressed);
  }
  if (FVert.Shown && FVert.Range > 0) {
    const std::int32_t len = FHorz.Shown ? SH - S + 1 : SH;
    FVert.BarLength = len;
    const std::int32_t tl = SafeRound(static_cast<double>(FVert.Page) / FVert.Range * len) - 1;
    const std::int32_t tp = SafeRound(static_cast<double>(FVert.Pos) / FVert.Range * len);
    piece(TRect{SW - S, 0, SW, len});
    FVert.Thumb = TRect{SW - S, tp, SW, tp + tl};
    piece(FVert.Thumb);
    edge(FVert.Thumb, FVertPressed);
  }
  if (FHorz.Shown && FVert.Shown) piece(TRect{SW - S, SH - S, SW, SH});
}

void TDLDrawBox::SetSurfaceCursor(Qt::CursorShape Cursor) {
  if (FSurface) FSurface->setCursor(Cursor);
  if (OnCursorChange) OnCursorChange(this, Cursor);
}

void TDLDrawBox::RedrawScrollBars() {
  if (FBackBuffer.isNull()) return;
  const TPenMode mode = FBufferCanvas.Pen.Mode;
  FBufferCanvas.Pen.Mode = pmCopy;
  // The bars lie outside the drawing area, so a clip left on the canvas would cut them off.
  ResetClip();
  DrawScrollBars();
  FBufferCanvas.Pen.Mode = mode;
  // The clean copy takes the bars too, so a selection repaint during the drag keeps them.
  if (FCleanBuffer.size() == FBackBuffer.size()) {
    const qreal dpr = FBackBuffer.devicePixelRatio();
    const std::int32_t SW = SurfaceWidth(), SH = SurfaceHeight(), S = kScrollBarSize;
    QPainter p(&FCleanBuffer);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // The target rectangle is in surface units because the image carries its ratio, but the source
    // rectangle counts device pixels, hence the factor. At a ratio of 2 the 15 unit strip is read
    // as 30 pixels.
    for (const QRect& r : {QRect(0, SH - S, SW, S), QRect(SW - S, 0, S, SH)})
      p.drawImage(QRectF(r), FBackBuffer, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
  }
  PresentFrame();
}

void TDLDrawBox::PaintSurface() {
  const std::int32_t m = RulerVisible() ? 35 : 5;
  // An axis without a bar keeps the origin RecalcLayout gave it. With rulers, a position of 100
  // puts the page at 35 - 100 = -65. This must come before any drawing, as the conversions read
  // the origin.
  if (FHorz.Shown) FPageLeft = m - FHorz.Pos;
  if (FVert.Shown) FPageTop = m - FVert.Pos;
  SetOrigin(TPoint{HorizontalZero() == THorzZero::vzRight ? FPageLeft + FPageWidthPx : FPageLeft,
                   VerticalZero() == TVertZero::vzTop ? FPageTop : FPageTop + FPageHeightPx});
  NewBackBuffer();
  // The sheet itself is drawn with the plain conversions even in the isometric view; the second
  // binding below switches to the projection for the client's content.
  BindEngineToBufferPlain();
  DrawPage();
  if (FIsometric) CentreIsometric();
  BindEngineToBuffer();
  if (FClient) FClient->DrawPageContent();
  // Lifts any clip still set after the page content, since rulers and bars lie outside the drawing
  // area.
  ResetClip();
  DrawRulers();
  DrawScrollBars();
  // Taken after the bars and before the selection, so that RedrawSelection can draw the selection
  // anew without the figures.
  CopyImageInto(FCleanBuffer, FBackBuffer);
  if (FClient) FClient->DrawSelectionLayer();
  ResetClip();
  CopyToTarget();
  FBufferCanvas.Pen.Mode = pmCopy;
  ++FPaintCount;
  if (FClient) FClient->SurfacePainted();
}

void TDLDrawBox::RedrawSelection() {
  if (!RestoreCleanFrame()) return;
  if (FClient) FClient->DrawSelectionLayer();
  PresentFrame();
}

// A deep copy is taken so that drawing on the back buffer leaves the clean frame unchanged. The
// canvas is bound to the new image, but the engine is left without a canvas and needs one before
// it draws again.
bool TDLDrawBox::RestoreCleanFrame() {
  if (FCleanBuffer.isNull()) return false;
  FEngine->SetCanvas(nullptr);
  FBufferCanvas.Release();
  FBackBuffer = FCleanBuffer.copy();
  ++FFrameNumber;
  FBufferCanvas.Bind(&FBackBuffer);
  return true;
}

void TDLDrawBox::PresentFrame() {
  ResetClip();
  CopyToTarget();
}

void TDLDrawBox::CopyToTarget() {
  // A foreign target is painted at once. The widget is only asked for an update, and its paint
  // event then copies the frame through PaintToDevice.
  if (QPaintDevice* t = TargetWindow()) {
    QPainter p(t);
    p.drawImage(0, 0, FBackBuffer);
    return;
  }
  // During a paint event the frame is copied as soon as PaintSurface returns, and another update
  // would just schedule a second paint event.
  if (!FInPaintEvent) FSurface->update();
}

void TDLDrawBox::PaintToDevice(QPainter& Painter, const QRect& Exposed) {
  const QSize logical = FBackBuffer.isNull() ? QSize() : FBackBuffer.deviceIndependentSize().toSize();
  // Sizes are compared in surface units, so the device pixel ratio does not make a current frame
  // look outdated.
  if (logical != FSurface->size() && FSurface->width() > 0 && FSurface->height() > 0) {
    // First show, or a size whose frame was not composed yet: compose one now.
    FInPaintEvent = true;
    // Runs whatever RepaintEnabled says, because the widget has to show a frame of its present
    // size.
    PaintSurface();
    FInPaintEvent = false;
  }
  if (FBackBuffer.isNull()) {
    Painter.fillRect(Exposed, ColorToQColor(FBackGround));
    return;
  }
  // Copies just the exposed part. The source rectangle is in device pixels: at a ratio of 2, an
  // exposed x of 10 is read from pixel 20.
  Painter.drawImage(Exposed.topLeft(), FBackBuffer,
                    QRectF(Exposed.topLeft() * FBackBuffer.devicePixelRatio(),
                           Exposed.size() * FBackBuffer.devicePixelRatio()));
}

}  // namespace orv
