// The document's part of the paint pipeline, the selection state and the GUI
// states it publishes.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "cad/model/drawing.h"
#include "cad/model/selection.h"
#include "cad/figures/arc.h"
#include "cad/figures/dimension.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/group.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "cad/figures/text.h"
#include "cad/figures/vertex.h"

namespace orv {

namespace {

// Index: the GUI's character-set entry; value: the font character set.
constexpr std::array<std::uint8_t, 18> kCharsets = {0, 1, 2, 128, 134, 129, 136, 255, 130,
                                                    177, 178, 161, 162, 222, 238, 204, 77, 186};

// The value all considered figures share: unset while none is considered,
// Disagree once two differ.
template <class T>
class TShared {
 public:
  // Only the first value is kept, and each later one is compared with it. Once FDisagree is set it
  // stays set: 2, 2, 3, 2 ends in disagreement although the last value matches the first.
  void Add(const T& Value) {
    if (!FValue) {
      FValue = Value;
    } else if (!(*FValue == Value)) {
      FDisagree = true;
    }
  }
  // Empty has two meanings here, no value added or values that differ, and callers cannot tell
  // them apart.
  std::optional<T> Result() const { return FDisagree ? std::nullopt : FValue; }

 private:
  std::optional<T> FValue;
  bool FDisagree = false;
};

// A figure for which Value answers nothing is skipped, so it neither sets the shared value nor
// spoils it. Widths 3, (none), 3 give 3, while 3, 5 give None, as does an empty selection.
template <class T, class Get>
T SharedOf(const std::vector<TFigure*>& Selection, T None, Get&& Value) {
  TShared<T> s;
  for (TFigure* f : Selection) {
    std::optional<T> v = Value(f);
    if (v) s.Add(*v);
  }
  return s.Result().value_or(None);
}

// 1 when every selected picture has the flag, else 0 (the pictures' common state).
template <class Pred>
std::int32_t SelectionPictureFlag(const std::vector<TFigure*>& Selection, Pred Has) {
  // Any keeps a selection without pictures from answering 1 merely because no picture failed the
  // test.
  bool Any = false;
  for (const TFigure* F : Selection) {
    if (!F->IsPicture()) continue;
    if (!Has(*F)) return 0;
    Any = true;
  }
  return Any ? 1 : 0;
}

}  // namespace

// A character set missing from the table answers 0, the same as the table's first entry. The
// entries are distinct, so running the loop to its end still finds the one match: 134 gives 4.
std::int32_t CharsetIndex(std::uint8_t Charset) {
  std::int32_t found = 0;
  for (std::size_t i = 0; i < kCharsets.size(); ++i)
    if (kCharsets[i] == Charset) found = static_cast<std::int32_t>(i);
  return found;
}

// The inverse of CharsetIndex, for indexes 0 to 17. On a bad index Charset keeps the value the
// caller put there.
bool CharsetAtIndex(std::int32_t Index, std::uint8_t& Charset) {
  if (Index < 0 || Index >= static_cast<std::int32_t>(kCharsets.size())) return false;
  Charset = kCharsets[static_cast<std::size_t>(Index)];
  return true;
}

// ---------------------------------------------------------------------------
// Values shared by the selection

std::int32_t TDLDrawing::SelectionPenStyle() const {
  // In a figure -1 marks a value that takes no part, and as the answer it means none or mixed.
  // PublishSelectionState relies on this to fall back to the defaults, and the pen, row and brush
  // getters below follow the same rule.
  return SharedOf<std::int32_t>(FSelection, -1, [](TFigure* f) -> std::optional<std::int32_t> {
    if (f->FPenStyle == -1) return std::nullopt;
    return f->FPenStyle;
  });
}

std::int32_t TDLDrawing::SelectionPenWidth() const {
  return SharedOf<std::int32_t>(FSelection, -1, [](TFigure* f) -> std::optional<std::int32_t> {
    if (f->FPenWidth == -1) return std::nullopt;
    return f->FPenWidth;
  });
}

TColor TDLDrawing::SelectionPenColor() const {
  return SharedOf<TColor>(FSelection, -1, [](TFigure* f) -> std::optional<TColor> {
    if (f->FPenColor == -1) return std::nullopt;
    return f->FPenColor;
  });
}

std::int32_t TDLDrawing::SelectionRowStyle() const {
  return SharedOf<std::int32_t>(FSelection, -1, [](TFigure* f) -> std::optional<std::int32_t> {
    if (f->FRowStyle == -1) return std::nullopt;
    return f->FRowStyle;
  });
}

std::int32_t TDLDrawing::SelectionBrushStyle() const {
  return SharedOf<std::int32_t>(FSelection, -1, [](TFigure* f) -> std::optional<std::int32_t> {
    if (f->FBrushStyle == -1) return std::nullopt;
    return f->FBrushStyle;
  });
}

TColor TDLDrawing::SelectionBrushColor() const {
  return SharedOf<TColor>(FSelection, -1, [](TFigure* f) -> std::optional<TColor> {
    if (f->FBrushColor == -1) return std::nullopt;
    return f->FBrushColor;
  });
}

std::int32_t TDLDrawing::SelectionPolylineClosed() const {
  return SharedOf<std::int32_t>(FSelection, -1, [](TFigure* f) -> std::optional<std::int32_t> {
    // Figures other than polylines take no part. The answer is 1 when all selected polylines are
    // closed, 0 when all are open, and -1 when they differ or there are none.
    auto* p = dynamic_cast<TPolyline*>(f);
    if (!p) return std::nullopt;
    return p->FClosed ? 1 : 0;
  });
}

std::int32_t TDLDrawing::SelectionJoined() const {
  return SharedOf<std::int32_t>(FSelection, -1, [](TFigure* f) -> std::optional<std::int32_t> {
    auto* l = dynamic_cast<TLine*>(f);
    if (!l) return std::nullopt;
    // One joined end is enough for a line to count as joined.
    return (l->FStartJoin || l->FEndJoin) ? 1 : 0;
  });
}

double TDLDrawing::SelectionTextHeight() const {
  // Heights are compared exactly, so two texts that differ by a rounding error count as mixed and
  // give -1.
  return SharedOf<double>(FSelection, -1.0, [](TFigure* f) -> std::optional<double> {
    if (auto* t = dynamic_cast<TText*>(f)) return t->FHeight;
    if (auto* p = dynamic_cast<TTextPanel*>(f)) return p->FHeight;
    return std::nullopt;
  });
}

// The reference leads into the selected figure or into FDefaults, so it must not be kept beyond
// the life of that figure.
const TFont& TDLDrawing::SelectionFont() const {
  // Fonts are compared as objects, and no two figures share one: only a single
  // selected text gives its own font.
  const TFont* found = nullptr;
  for (TFigure* f : FSelection) {
    const TFont* font = nullptr;
    if (auto* t = dynamic_cast<TText*>(f)) font = &t->FFont;
    if (auto* p = dynamic_cast<TTextPanel*>(f)) font = &p->FFont;
    if (!font) continue;
    // A second text ends the search with the default font, even when both fonts have equal
    // settings.
    if (found) return FDefaults.Font;
    found = font;
  }
  return found ? *found : FDefaults.Font;
}

std::int32_t TDLDrawing::SelectionArcStyle() const {
  return SharedOf<std::int32_t>(FSelection, -1, [](TFigure* f) -> std::optional<std::int32_t> {
    // Circular and elliptical arcs are compared together as plain numbers, so a selection of both
    // kinds can still share one style.
    if (auto* a = dynamic_cast<TArc*>(f)) return static_cast<std::int32_t>(a->FArcStyle);
    if (auto* e = dynamic_cast<TElpArc*>(f)) return static_cast<std::int32_t>(e->FArcStyle);
    return std::nullopt;
  });
}

// ---------------------------------------------------------------------------
// Selection

void TDLDrawing::CollectSelected(std::vector<TFigure*>& List) {
  // The counts start afresh on each call, but List is only appended to, so the caller has to empty
  // it first. The pointers are borrowed from FFigures and come in its order.
  FCounts = TSelectionCounts{};
  for (auto& f : FFigures) {
    if (!f->FSelected) continue;
    List.push_back(f.get());
    // These tests are independent and a dynamic_cast also accepts derived classes, so one figure
    // can raise several counters. The counters need not add up to the size of the selection.
    if (dynamic_cast<TLine*>(f.get())) ++FCounts.Lines;
    if (dynamic_cast<TPolyline*>(f.get())) ++FCounts.Polylines;
    if (dynamic_cast<TRectangle*>(f.get())) ++FCounts.Rectangles;
    if (dynamic_cast<TVertex*>(f.get())) ++FCounts.Vertices;
    if (dynamic_cast<TArc*>(f.get()) || dynamic_cast<TElpArc*>(f.get())) ++FCounts.Arcs;
    if (dynamic_cast<TCircle*>(f.get())) ++FCounts.Circles;
    if (dynamic_cast<TEllipse*>(f.get())) ++FCounts.Ellipses;
    if (dynamic_cast<TFigureGrp*>(f.get())) ++FCounts.Groups;
    if (dynamic_cast<TDimLine*>(f.get()) || dynamic_cast<TArcDimLine*>(f.get())) ++FCounts.DimLines;
    if (f->IsPicture()) ++FCounts.Pictures;
  }
}

void TDLDrawing::DeselectFigure(TFigure* Figure) {
  // The membership test comes before the pointer is used, so a figure that is not in this drawing
  // is ignored.
  if (!Figure || IndexOfFigure(Figure) < 0) return;
  Figure->DeselectFigure();
  RedrawSelection();
}

// Reports FSelection as it stands and does not rebuild it, so the list has to be up to date before
// the call. Exactly one selected figure puts its class and name in the status text; none or
// several clear it.
void TDLDrawing::SelectionChanged() {
  IDrawingView* v = View();
  if (FSelection.size() == 1) {
    const TFigure* f = FSelection.front();
    if (v) v->SetStatusText(std::string(f->ClassName()) + ">" + f->FName);
  } else if (v) {
    v->SetStatusText({});
  }
  if (OnSelectionChange && !FBlinkRepaint) {
    // The handler runs with repainting off, so a ViewMoved it causes does not paint the surface in
    // the middle of the event. The earlier setting is put back rather than true, which keeps
    // repainting off for a caller that had already turned it off.
    const bool saved = v ? v->RepaintEnabled() : false;
    if (v) v->SetRepaintEnabled(false);
    OnSelectionChange(this);
    if (v) v->SetRepaintEnabled(saved);
  }
}

void TDLDrawing::RedrawSelection() {
  // With a clean frame the view can redraw the selection without drawing the figures again.
  // Without a view or such a frame, the grips, the selection list and the published GUI states are
  // still brought up to date.
  if (IDrawingView* v = View(); v && v->HasCleanFrame())
    v->RedrawSelection();
  else
    RebuildSelectionState();
}

void TDLDrawing::RedrawDetail() {
  IDrawingView* v = View();
  // Restoring overwrites the back buffer, so it has to come before the overlays, and the frame is
  // presented only once both are drawn. Without a clean frame nothing is drawn, but the selection
  // is still reported.
  if (v && v->RestoreCleanFrame()) {
    DrawSelectionOverlay();
    DrawFigureExtras();
    v->PresentFrame();
  }
  SelectionChanged();
}

void TDLDrawing::DrawSelectionOverlay() {
  IDrawingView* v = View();
  if (!v) return;
  if (v->DetailWindow()) {
    // The grips' window positions are kept apart from their view positions.
    v->BindEngineToBufferDetail();
    v->ClipToDetail();
    for (auto& f : FFigures) {
      if (!f->FSelected || LayerHidden(*f)) continue;
      // The flag is raised only around this one call. Left set, it would make the main view's pass
      // below treat its grips as those of the detail window.
      f->FAltGripView = 1;
      f->DrawGrips(v->Engine(), 0);
      f->FAltGripView = 0;
    }
    v->ResetClip();
  }
  // The detail pass left the engine with the window's conversions, so it has to be bound to the
  // page again before the main view's grips are drawn. Unlike the detail pass, this one passes on
  // whether the layer is greyed.
  v->BindEngineToBuffer();
  v->ClipToDrawingArea();
  for (auto& f : FFigures)
    if (f->FSelected && !LayerHidden(*f)) f->DrawGrips(v->Engine(), LayerGreyed(*f) ? 1 : 0);
  v->ResetClip();
}

void TDLDrawing::DrawFigureExtras() {
  IDrawingView* v = View();
  // FFigureGuides switches the extras off in both views at once.
  if (!v || !FFigureGuides) return;
  if (v->DetailWindow()) {
    v->BindEngineToBufferDetail();
    v->ClipToDetail();
    for (auto& f : FFigures)
      if (!LayerHidden(*f)) f->DrawExtrasDetail(v->Engine());
    v->ResetClip();
  }
  // The extras of the main view are drawn with the plain binding, not the page's conversions, and
  // the engine is still bound that way on return. Code that draws or measures afterwards has to
  // bind it anew, as AtDrawnPixel does.
  v->BindEngineToBufferPlain();
  v->ClipToDrawingArea();
  for (auto& f : FFigures)
    if (!LayerHidden(*f)) f->DrawExtras(v->Engine());
  v->ResetClip();
}

// The order matters: grips are refreshed before they are drawn, and the list and counts are
// collected before they are published, because PublishSelectionState reads both.
void TDLDrawing::RebuildSelectionState() {
  // CollectSelected appends, so without this each rebuild would list the selected figures once
  // more.
  FSelection.clear();
  {
    // The inner block ends the batch before DrawSelectionOverlay draws the grips.
    const TGripBatch batch(*this);
    for (auto& f : FFigures)
      if (f->FSelected) f->RefreshGrips();
  }
  DrawSelectionOverlay();
  CollectSelected(FSelection);
  PublishSelectionState();
}

// Expects FSelection and FCounts as CollectSelected has just left them; a stale list could hold
// pointers to figures that no longer exist.
void TDLDrawing::PublishSelectionState() {
  auto num = [&](std::int32_t Id, std::int32_t Value) { PublishNum(Id, Value); };
  // Since -1 covers both none and mixed, two figures with different pen colours publish the
  // default colour, just as an empty selection does.
  auto orDefault = [](std::int32_t Shared, std::int32_t Default) { return Shared == -1 ? Default : Shared; };

  num(gsBrushStyle, orDefault(SelectionBrushStyle(), FDefaults.BrushStyle));
  num(gsPenStyle, orDefault(SelectionPenStyle(), FDefaults.PenStyle));
  num(gsRowStyle, orDefault(SelectionRowStyle(), static_cast<std::int32_t>(FDefaults.RowStyle)));
  num(gsPenColor, orDefault(SelectionPenColor(), FDefaults.PenColor));
  num(gsBrushColor, orDefault(SelectionBrushColor(), FDefaults.BrushColor));
  const std::int32_t width = SelectionPenWidth();
  // The published width counts from 0: a shared width of 3 is published as 2. Mixed, missing or
  // zero widths take the default width first and are then lowered by one as well.
  num(gsPenWidth, (width < 1 ? FDefaults.PenWidth : width) - 1);

  const TFont& font = SelectionFont();
  num(gsFontColor, font.Color);
  if (TEventEngine* e = FGUIStates.Find(gsFontName)) e->SetStrVal(font.Name);
  num(gsBold, (font.Style & fsBold) ? 1 : 0);
  num(gsItalic, (font.Style & fsItalic) ? 1 : 0);
  num(gsUnderline, (font.Style & fsUnderline) ? 1 : 0);
  num(gsStrikeOut, (font.Style & fsStrikeOut) ? 1 : 0);
  num(gsCharset, CharsetIndex(font.Charset));
  const double height = SelectionTextHeight();
  // With no shared height above 0 the state shows 80, a fixed value and not one from FDefaults.
  if (TEventEngine* e = FGUIStates.Find(gsTextHeight)) e->SetDblVal(height > 0.0 ? height : 80.0);

  // Open, mixed and absent polylines all publish 0; only a selection whose polylines are all
  // closed publishes 1.
  num(gsPolylinesClosed, SelectionPolylineClosed() == 1 ? 1 : 0);

  // The picture states get values only while a picture is selected. Each value is 1 only when all
  // selected pictures have the property, so one unclipped picture among three clears the clipped
  // state.
  if (FCounts.Pictures > 0) {
    SetStateEnabled(gsPicturesTransparent, true);
    SetStateEnabled(gsPicturesClipped, true);
    num(gsPicturesTransparent,
        SelectionPictureFlag(FSelection, [](const TFigure& F) { return F.PictureTransparent(); }));
    num(gsPicturesClipped,
        SelectionPictureFlag(FSelection, [](const TFigure& F) { return F.PictureClipFigure() != nullptr; }));
    SetStateEnabled(gsPicturesSelected, true);
  } else {
    SetStateEnabled(gsPicturesTransparent, false);
    SetStateEnabled(gsPicturesClipped, false);
    SetStateEnabled(gsPicturesSelected, false);
  }
  if (FCounts.Lines > 0) {
    SetStateEnabled(gsLinesJoined, true);
    // Joined and unjoined lines together give -1 from SelectionJoined, which is published as 0.
    num(gsLinesJoined, SelectionJoined() == 1 ? 1 : 0);
  } else {
    SetStateEnabled(gsLinesJoined, false);
  }
  num(gsArcStyle, orDefault(SelectionArcStyle(), static_cast<std::int32_t>(FDefaults.ArcStyle)));
  SetStateEnabled(gsArcsSelected, FCounts.Arcs > 0);
  SetStateEnabled(gsLinesSelected, FCounts.Lines > 0);
  SetStateEnabled(gsPolylinesSelected, FCounts.Polylines > 0);
  SetStateEnabled(gsGroupsSelected, FCounts.Groups > 0);
  SetStateEnabled(gsAnySelected, !FSelection.empty());
}

// ---------------------------------------------------------------------------
// Paint pipeline

void TDLDrawing::Refresh() {
  // A refresh shows what changed, wherever it changed.
  FiguresChanged();
  // ViewMoved alone assumes that no figure changed, so FiguresChanged has to run before it or the
  // repaint could rely on outdated figure places.
  ViewMoved();
}

void TDLDrawing::ViewMoved() {
  FreeRetiredFigures();
  IDrawingView* v = View();
  if (v) {
    // While repainting is off the selection state is not rebuilt here either, and SelectionChanged
    // below reports the list from the last rebuild. When the surface is painted, the rebuild
    // happens through DrawSelectionLayer.
    if (v->RepaintEnabled()) v->PaintSurface();
  } else {
    // A drawing without a view has no paint pass to rebuild the state, so it is done directly.
    RebuildSelectionState();
  }
  SelectionChanged();
}

// Paints even while repainting is disabled and, unlike ViewMoved, raises no selection event
// itself.
void TDLDrawing::RepaintNow() {
  if (IDrawingView* v = View()) v->PaintSurface();
}

void TDLDrawing::DrawPageContent() {
  IDrawingView* v = View();
  if (!v) return;
  v->BindEngineToBuffer();
  DrawFigures(FRangeCheck);
  // The detail window comes after the figures because it lies over them in the same buffer.
  if (v->DetailWindow()) {
    v->BindEngineToBufferDetail();
    v->ClipToDetail();
    DrawDetailWindow();
    v->ResetClip();
  }
}

// Needs a view, and the engine already bound and clipped to the detail window, as DrawPageContent
// arranges; the view is not tested here.
void TDLDrawing::DrawDetailWindow() {
  IDrawingView* v = View();
  TCanvas& c = v->BufferCanvas();
  const TRect r = v->DetailRect();
  auto frame = [&] {
    c.Pen.Mode = pmCopy;
    c.SetPen(clBlack, 2, psSolid);
    c.MoveTo(r.left, r.top);
    c.LineTo(r.right, r.top);
    c.LineTo(r.right, r.bottom);
    c.LineTo(r.left, r.bottom);
    c.LineTo(r.left, r.top);
  };
  c.Pen.Mode = pmCopy;
  c.SetPen(v->PageColor(), 1, psSolid);
  c.SetBrush(v->PageColor(), bsSolid);
  c.Rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
  frame();
  v->DrawGridAndGuides();
  // The world box the window shows (the projected window's pre-image at height 0).
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool first = true;
  // All four corners are converted because a projected window need not line up with the world
  // axes. Corners landing at x = 10, 40, 55 and 25 give a box from 10 to 55, where two opposite
  // corners could miss an end.
  for (const TPoint& p : {TPoint{r.left, r.top}, TPoint{r.right, r.top}, TPoint{r.right, r.bottom},
                          TPoint{r.left, r.bottom}}) {
    double x = p.x, y = p.y;
    v->DetailScreenToWorld(x, y, 0.0);
    minX = first ? x : std::min(minX, x), maxX = first ? x : std::max(maxX, x);
    minY = first ? y : std::min(minY, y), maxY = first ? y : std::max(maxY, y);
    first = false;
  }
  TDLDrawEngine& e = v->Engine();
  for (auto& f : FFigures) {
    const bool group = dynamic_cast<TFigureGrp*>(f.get()) != nullptr;
    // Groups pass both this test and the box test below, so DrawPlain is called for each group
    // wherever it lies and even when its own layer is hidden.
    if (LayerHidden(*f) && !group) continue;
    const TDoubleRect b = f->GetBoundsRect();
    // The comparisons are strict, so a figure that just touches the edge of the box is still
    // drawn.
    if (!group && (b.x2 < minX || b.x1 > maxX || b.y2 < minY || b.y1 > maxY)) continue;
    f->DrawPlain(e);
  }
  // Drawn a second time because the grid and the figures may have painted over the first frame.
  frame();
}

TModPoint* TDLDrawing::FindDetailGrip(std::int32_t X, std::int32_t Y) { return orv::FindDetailGrip(*this, X, Y); }

TModPoint* TDLDrawing::FindIsometricGrip(std::int32_t X, std::int32_t Y) {
  return orv::FindIsometricGrip(*this, X, Y);
}

namespace {

// Test (x, y) run at the world point drawn at the surface pixel, with the
// engine bound to the conversions the figures were drawn with there: the
// figures' hit tests measure in device pixels through the engine, so the test
// is made where the figure shows, at that view's scale. The engine is bound
// to the buffer again afterwards.
template <class TTest>
auto AtDrawnPixel(IDrawingView& V, std::int32_t X, std::int32_t Y, bool InDetail, TTest Test)
    -> decltype(Test(0.0, 0.0)) {
  double x = X, y = Y;
  if (InDetail) {
    V.BindEngineToBufferDetail();
    V.DetailScreenToWorld(x, y, 0.0);
  } else {
    V.BindEngineToBuffer();
    V.IsoScreenToProjectedWorld(x, y);
  }
  // A pixel that converts to no finite world point is never tested; the result is then the empty
  // value of its type, nullptr for a figure or false for a hit.
  auto Result = std::isfinite(x) && std::isfinite(y) ? Test(x, y) : decltype(Test(0.0, 0.0)){};
  V.BindEngineToBuffer();
  return Result;
}

}  // namespace

TFigure* TDLDrawing::FigureAtPixel(std::int32_t Layer, std::int32_t X, std::int32_t Y, bool InDetail) {
  IDrawingView* v = View();
  if (!v) return nullptr;
  return AtDrawnPixel(*v, X, Y, InDetail, [&](double x, double y) { return FigureAtPoint(*this, Layer, x, y); });
}

bool TDLDrawing::HitsAtPixel(TFigure& Figure, std::int32_t X, std::int32_t Y, bool InDetail) {
  IDrawingView* v = View();
  if (!v) return false;
  // Asks this one figure only. Its layer is not checked here, nor whether another figure covers
  // it.
  return AtDrawnPixel(*v, X, Y, InDetail, [&](double x, double y) { return Figure.HitTest(x, y); });
}

double TDLDrawing::GetCrossingCentre(const TDoubleRect& Rect) { return orv::GetCrossingCentre(*this, Rect); }

bool TDLDrawing::GetFigureExtents(double& MinX, double& MinY, double& MaxX, double& MaxY) {
  // NaN marks "no figure": if the values come back untouched the answer is false and the caller's
  // variables keep their contents. The called function takes the greatest x and y first, while
  // this method hands back the least first.
  double ax = std::numeric_limits<double>::quiet_NaN(), ay = ax, ix = ax, iy = ax;
  orv::GetFigureExtents(*this, ax, ay, ix, iy);
  if (std::isnan(ax)) return false;
  MinX = ix, MinY = iy, MaxX = ax, MaxY = ay;
  return true;
}

void TDLDrawing::DrawSelectionLayer() {
  // The rebuild also draws the grips, so the extras end up on top of them, in the same order as in
  // RedrawDetail.
  RebuildSelectionState();
  DrawFigureExtras();
}

void TDLDrawing::SurfacePainted() {
  if (OnSurfacePaint) OnSurfacePaint(this);
}

}  // namespace orv
