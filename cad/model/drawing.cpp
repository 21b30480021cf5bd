/*
 * Keeps the state of a drawing: its figures in z-order, layers, selection, grips, undo history,
 * defaults and the published GUI states. The view is optional; without one the getters fall back
 * to stored or fixed values. Layers and figures are owned by their lists, while the selection, the
 * grips and the undo actions point at figures by raw address, so a figure must be let go there
 * before it is freed. Methods that change the figure list call FiguresChanged first, and edits
 * usually end with DocumentChanged, Refresh or MarkModified. Style setters go to the selected
 * figures if there are some and to the defaults otherwise.
 */
#include "cad/model/drawing.h"
#include "cad/figures/bmp_object.h"
#include "cad/figures/wmf_object.h"
#include "cad/model/property_commands.h"

#include <algorithm>
#include <cmath>

#include "cad/figures/arc.h"
#include "cad/figures/dimension.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/freehand.h"
#include "cad/figures/group.h"
#include "cad/figures/line.h"
#include "cad/figures/math_graph.h"
#include "cad/figures/ole_object.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "cad/figures/rich_text.h"
#include "cad/figures/text.h"
#include "cad/figures/tool_figures.h"
#include "cad/figures/user_figures.h"
#include "cad/figures/vertex.h"
#include "platform/system/prompts.h"

namespace orv {

// ---------------------------------------------------------------------------
// Construction and destruction

TDLDrawing::TDLDrawing(IDrawingView* View) {
  // These values must be in place before CreateGUIStates below, which copies most of them into the
  // published states.
  FDefaults.PenColor = clBlack;
  FDefaults.BrushColor = clYellow;
  FDefaults.PenWidth = 1;
  FDefaults.PenStyle = psSolid;
  FDefaults.BrushStyle = bsClear;
  FDefaults.RowStyle = TRowStyle::rsNone;
  FDefaults.TextHeight = 8.0;
  FDefaults.PLineClosed = false;
  FDefaults.ArcStyle = TArcStyle::asOpen;

  // The built-in classes, in their order; each installs what the figure base makes of it.
  RegisterFigureClass(TLine::Class());
  THellical::Install();
  TPolyline::Install();
  TFreeHand::Install();
  TEllipse::Install();
  TArc::Install();
  TElpArc::Install();
  TCircle::Install();
  TRectangle::Install();
  TVertex::Install();
  TCircleVertex::Install();
  TText::Install();
  TBMPObject::Install();
  TRichText::Install();
  TOLEObject::Install();
  TMathGraph::Install();
  TWMFObject::Install();
  TFigureGrp::Install();
  TBlock::Install();
  RegisterFigureClass(TRotate::Class());
  RegisterFigureClass(TMove::Class());
  RegisterFigureClass(TDuplicate::Class());
  RegisterFigureClass(TDuplicateAsBezier::Class());
  RegisterFigureClass(TMirror::Class());
  RegisterFigureClass(TArrayPol::Class());
  RegisterFigureClass(TArrayRect::Class());
  THDimLine::Install();
  TVDimLine::Install();
  TADimLine::Install();
  TCDimLine::Install();
  TArcDimLine::Install();
  TUserRectangle::Install();
  TUserLine::Install();
  TUserVertex::Install();
  TUserCircle::Install();
  TUserArc::Install();
  TUserEllipse::Install();
  TUserPolyline::Install();
  RegisterFigureClass(TKnife::Class());
  TTextPanel::Install();
  TPointSet::Install();
  TAngleLine::Install();
  RegisterFigureClass(TCalibrate::Class());

  // Layer 0 must exist before AttachView, which hands the engine and the axis zeros to the layers
  // already in the list. DeleteLayer refuses index 0, so this layer stays for the life of the
  // drawing.
  FLayers.push_back(std::make_unique<TLayer>(kBaseLayerName));
  FPatterns = MakeDefaultPatterns();
  CreateGUIStates();
  AttachView(View);
  // Set last, so that a new drawing starts unmodified whatever the steps above did to the flag.
  FModified = false;
}

bool TDLDrawing::EditRichText(std::string& Rtf) {
  // Without a dialog provider the answer is false, the same as an edit that was not carried out.
  return FDialogs ? FDialogs->EditRichText(Rtf, Prompts()) : false;
}

TDLDrawing::~TDLDrawing() {
  // DoFigureModify reads this flag and stops raising OnFigureModify, so the host is not called
  // about figures of a half-destroyed drawing.
  FDestroying = true;
  OnBeforeDelete = nullptr;
  FRecordUndo = false;
  if (IDrawingView* v = View()) {
    // The view outlives this object, so it must drop its client pointer here; repainting is turned
    // off first so that the change does not draw.
    v->SetRepaintEnabled(false);
    v->SetClient(nullptr);
  }
  FView = nullptr;
  FSelection.clear();
  // The history goes while the figures still exist, because ClearUndo writes FUndoRefs in the
  // figures its actions name. The layers go after the figures, which hold plain pointers to them.
  ClearUndo();
  FreeAllFigures();
  FRetired.clear();
  FLayers.clear();
  FPatterns.clear();
  FFaces.clear();
  FGrips.clear();
}

void TDLDrawing::AttachView(IDrawingView* View) {
  // A view that is being replaced stops calling this drawing. Attaching the same view again skips
  // this, so it keeps its client.
  if (IDrawingView* old = this->View(); old && old != View) old->SetClient(nullptr);
  FView = View;
  TDLDrawEngine* engine = Engine();
  // Done before the test for a null view, so that detaching also clears the layers' engine
  // pointers instead of leaving them on the old view's engine.
  for (auto& l : FLayers) l->FEngine = engine;
  if (!View) return;
  // Repainting stays off until the client, the ruler scale and the axis zeros all agree, so no
  // frame is drawn from a mix of old and new settings.
  View->SetRepaintEnabled(false);
  View->SetClient(this);
  View->SetRulerScale(FMapScale, FRulerMode == TRulerMode::rmWorld);
  AxisZeroChanged();
  View->SetRepaintEnabled(true);
}

void TDLDrawing::ViewDestroyed() {
  // The view is already going away, so nothing is called on it here; AttachView(nullptr) would
  // still call SetClient on the old one.
  FView = nullptr;
  for (auto& l : FLayers) l->FEngine = nullptr;
}

void TDLDrawing::CreateGUIStates() {
  const TFont& f = FDefaults.Font;
  auto add = [&](std::int32_t Id, std::int32_t Num, const std::string& Str = {}, double Dbl = 0.0) {
    FGUIStates.Add(Id, Num, Str, Dbl);
  };
  add(gsBrushStyle, FDefaults.BrushStyle);
  add(gsPenStyle, FDefaults.PenStyle);
  // The pen width is published one lower than it is stored: width 1 becomes 0 and width 3 becomes
  // 2. SetDefaultPenWidth applies the same shift, and the two must stay in step.
  add(gsPenWidth, FDefaults.PenWidth - 1);
  add(gsRowStyle, static_cast<std::int32_t>(FDefaults.RowStyle));
  add(gsPenColor, FDefaults.PenColor);
  add(gsBrushColor, FDefaults.BrushColor);
  add(gsFontColor, f.Color);
  add(gsFontName, 0, f.Name);
  // The height travels in the floating-point slot, with the integer left at 0. The literal repeats
  // the default set in the constructor, so change both together.
  add(gsTextHeight, 0, {}, 8.0);
  add(gsCharset, 0);
  add(gsBold, (f.Style & fsBold) ? 1 : 0);
  add(gsItalic, (f.Style & fsItalic) ? 1 : 0);
  add(gsUnderline, (f.Style & fsUnderline) ? 1 : 0);
  add(gsStrikeOut, (f.Style & fsStrikeOut) ? 1 : 0);
  add(gsToolChanged, 0);
  add(gsPolylinesClosed, 0);
  add(gsPicturesTransparent, 0);
  add(gsPicturesClipped, 0);
  add(gsArcStyle, static_cast<std::int32_t>(FDefaults.ArcStyle));
  add(gsLinesJoined, 0);
  // Registers every id from gsArcsSelected to gsAnySelected, so those constants must stay
  // consecutive; an id inserted between them gets its state here without further work.
  for (std::int32_t id = gsArcsSelected; id <= gsAnySelected; ++id) add(id, 0);
  add(gsRulerMode, static_cast<std::int32_t>(FRulerMode));
}

// ---------------------------------------------------------------------------
// Small helpers

void TDLDrawing::MarkModified() { FModified = true; }

TDLDrawEngine* TDLDrawing::Engine() const {
  IDrawingView* v = View();
  return v ? &v->Engine() : nullptr;
}

std::int32_t TDLDrawing::VerticalZero() const {
  IDrawingView* v = View();
  return static_cast<std::int32_t>(v ? v->VerticalZero() : FVerticalZeroNoView);
}

std::int32_t TDLDrawing::HorizontalZero() const {
  IDrawingView* v = View();
  return static_cast<std::int32_t>(v ? v->HorizontalZero() : FHorizontalZeroNoView);
}

double TDLDrawing::WorkWidth() const {
  IDrawingView* v = View();
  return v ? v->WorkWidth() : 100.0;
}

double TDLDrawing::WorkHeight() const {
  IDrawingView* v = View();
  return v ? v->WorkHeight() : 100.0;
}

TRulerSystem TDLDrawing::RulerSystem() const {
  IDrawingView* v = View();
  return v ? v->RulerSystem() : TRulerSystem::rsMetric;
}

std::int32_t TDLDrawing::ActiveLayerIndex() const {
  IDrawingView* v = View();
  return v ? v->ActiveLayer() : FActiveLayerNoView;
}

std::int32_t TDLDrawing::IndexOfLayer(const TLayer* Layer) const {
  // Compares addresses only and does not look inside Layer, so it can be asked about a pointer
  // that may belong to no layer of this drawing.
  for (std::size_t i = 0; i < FLayers.size(); ++i)
    if (FLayers[i].get() == Layer) return static_cast<std::int32_t>(i);
  return -1;
}

TLayer* TDLDrawing::GetLayer(std::int32_t Index) const {
  if (Index < 0 || Index >= LayerCount()) return nullptr;
  return FLayers[static_cast<std::size_t>(Index)].get();
}

TFigure* TDLDrawing::FigureAt(std::int32_t Index) const {
  if (Index < 0 || Index >= FigureCount()) return nullptr;
  return FFigures[static_cast<std::size_t>(Index)].get();
}

std::int32_t TDLDrawing::IndexOfFigure(const TFigure* Figure) const {
  for (std::size_t i = 0; i < FFigures.size(); ++i)
    if (FFigures[i].get() == Figure) return static_cast<std::int32_t>(i);
  return -1;
}

bool TDLDrawing::LayerHidden(const TFigure& Figure) const {
  // The lookup comes before FMode is read, so a layer pointer that is not in this drawing's list
  // is not followed. A figure with no layer, or with an unlisted one, counts as visible.
  return Figure.FLayer && IndexOfLayer(Figure.FLayer) >= 0 && Figure.FLayer->FMode == 1;
}

bool TDLDrawing::LayerGreyed(const TFigure& Figure) const {
  return Figure.FLayer && IndexOfLayer(Figure.FLayer) >= 0 && Figure.FLayer->FMode == 2;
}

const TPattern* TDLDrawing::GetPattern(std::int32_t Index) const {
  if (Index < 0 || Index >= GetPatternCount()) return nullptr;
  return FPatterns[static_cast<std::size_t>(Index)].get();
}

const QImage* TDLDrawing::GetBrushPattern(std::int32_t Index) const {
  if (Index < 0 || Index >= GetBrushPatternCount()) return nullptr;
  return FBrushPatterns[static_cast<std::size_t>(Index)].get();
}

std::int32_t TDLDrawing::AddBrushPattern(const QImage& Bitmap) {
  if (Bitmap.isNull()) return -1;
  // Stores its own copy of the image. The returned index is the position in the list, so patterns
  // must only be appended for earlier indexes to keep their meaning.
  FBrushPatterns.push_back(std::make_unique<const QImage>(Bitmap));
  return GetBrushPatternCount() - 1;
}

// ---------------------------------------------------------------------------
// Properties

void TDLDrawing::PublishNum(std::int32_t Id, std::int32_t Value) {
  // An id that has no registered state is passed over silently.
  if (TEventEngine* e = FGUIStates.Find(Id)) e->SetNumVal(Value);
}

void TDLDrawing::SetStateEnabled(std::int32_t Id, bool Enabled) {
  if (TEventEngine* e = FGUIStates.Find(Id)) e->SetEnabled(Enabled);
}

void TDLDrawing::ApplyStyleValue(std::uint8_t Kind, std::int32_t Value) {
  if (FSelection.empty()) return;
  // The snapshot has to come before the first SetStyleValue, while the figures still hold their
  // old values.
  SnapshotSelection(nullptr);
  // Works on a copy, because NotifyModified raises host code that may change FSelection, and that
  // would invalidate the loop's iterators.
  const std::vector<TFigure*> Selected = FSelection;
  for (TFigure* f : Selected) {
    f->SetStyleValue(Kind, Value);
    f->NotifyModified();  // raises OnFigureModify
  }
  Refresh();
}

void TDLDrawing::StyleDefault(std::uint8_t Kind, std::int32_t Value, std::int32_t& Default, std::int32_t StateId,
                              std::int32_t Published) {
  // Either the default or the selection changes, not both. With figures selected, Default keeps
  // its old value and nothing is published from here. Published is separate from Value because a
  // state may hold a shifted number, as the pen width does.
  if (FSelection.empty()) {
    Default = Value;
    PublishNum(StateId, Published);
  } else {
    ApplyStyleValue(Kind, Value);
  }
  MarkModified();
}

void TDLDrawing::SetDefaultPenColor(TColor Value) {
  StyleDefault(0, Value, FDefaults.PenColor, gsPenColor, Value);
}

void TDLDrawing::SetDefaultPenWidth(std::int32_t Value) {
  StyleDefault(1, Value, FDefaults.PenWidth, gsPenWidth, Value - 1);
}

void TDLDrawing::SetDefaultBrushColor(TColor Value) {
  StyleDefault(2, Value, FDefaults.BrushColor, gsBrushColor, Value);
}

void TDLDrawing::SetDefaultPenStyle(std::int32_t Value) {
  // The field is narrower than the reference StyleDefault takes, so the value goes through a
  // local. If figures were selected, d comes back unchanged and the cast below writes the old
  // value again.
  std::int32_t d = FDefaults.PenStyle;
  StyleDefault(3, Value, d, gsPenStyle, Value);
  FDefaults.PenStyle = static_cast<std::uint8_t>(d);
}

void TDLDrawing::SetDefaultBrushStyle(std::int32_t Value) {
  std::int32_t d = FDefaults.BrushStyle;
  StyleDefault(4, Value, d, gsBrushStyle, Value);
  FDefaults.BrushStyle = static_cast<std::uint8_t>(d);
}

void TDLDrawing::SetDefaultRowStyle(TRowStyle Value) {
  std::int32_t d = static_cast<std::int32_t>(FDefaults.RowStyle);
  StyleDefault(5, static_cast<std::int32_t>(Value), d, gsRowStyle, static_cast<std::int32_t>(Value));
  FDefaults.RowStyle = static_cast<TRowStyle>(d);
}

void TDLDrawing::SetDefaultTextHeight(double Value) {
  // Refuses NaN and infinities before they reach a text or the default.
  if (!std::isfinite(Value)) return;
  // The selected texts take the height too (one undo step).
  if (!FSelection.empty()) ApplyTextValue(*this, 8, {}, false, 0, Value);
  // Unlike the defaults handled by StyleDefault, this one changes even when texts were selected,
  // so the next text takes the same height.
  FDefaults.TextHeight = Value;
  MarkModified();
}

void TDLDrawing::SetDefaultPLineClosed(bool Value) {
  // The helper's answer decides where the value goes: true leaves the default as it was, false
  // makes Value the new default.
  if (!ApplyClosedToSelectedPolylines(*this, Value)) FDefaults.PLineClosed = Value;
  MarkModified();
}

void TDLDrawing::SetDefaultArcStyle(TArcStyle Value) {
  if (ApplyArcStyleToSelection(*this, Value)) return;
  FDefaults.ArcStyle = Value;
  PublishNum(gsArcStyle, static_cast<std::int32_t>(Value));
  MarkModified();
}

void TDLDrawing::SetRulerMode(TRulerMode Value) {
  FRulerMode = Value;
  if (IDrawingView* v = View()) v->SetRulerScale(FMapScale, Value == TRulerMode::rmWorld);
  PublishNum(gsRulerMode, static_cast<std::int32_t>(Value));
}

void TDLDrawing::SetRangeCheck(bool Value) {
  FRangeCheck = Value;
  Refresh();
}

void TDLDrawing::SetFigureGuides(bool Value) {
  FFigureGuides = Value;
  Refresh();
}

// ---------------------------------------------------------------------------
// Map scale

void TDLDrawing::SetMapScale(std::int32_t Value) {
  FiguresChanged();
  // A negative scale is refused and leaves the current scale alone. Zero is accepted and becomes 1
  // below, which also keeps the division for k defined.
  if (Value < 0) return;
  FUnusedStoredMapScale.reset();
  if (Value == 0) Value = 1;
  const std::int32_t old = FMapScale;
  FMapScale = Value;
  if (IDrawingView* v = View()) v->SetRulerScale(FMapScale, FRulerMode == TRulerMode::rmWorld);
  if (OnMapScaleChanged) OnMapScaleChanged(this);
  if (!FFigures.empty()) {
    // Going from scale 100 to 200 gives k = 100 / 200 = 0.5, so the figures shrink to half; going
    // back gives 2 and restores their size.
    const double k = static_cast<double>(old) / static_cast<double>(Value);
    bool scale = false;
    switch (FRescaleToMap) {
      case TMapRescale::rsAlways: scale = true; break;
      // The question is put only when there are figures to rescale; any reply other than Yes
      // leaves their coordinates as they are while the new scale still holds.
      case TMapRescale::rsAskUser:
        scale = Prompts().Message(QStringLiteral("Confirm"), QString::fromLatin1(kRescaleQuestion),
                                  TMsgButtons::YesNo, TMsgIcon::Question) == TMsgResult::Yes;
        break;
      case TMapRescale::rsNever: break;
    }
    if (scale) ScaleAllFigures(k, k);
  }
  // OnMapScaleChanged is raised before the figures are rescaled and this event after, so a host
  // that needs the final coordinates must use this one.
  if (OnAfterMapScale) OnAfterMapScale(this);
  DocumentChanged();
  Refresh();
  MarkModified();
}

void TDLDrawing::SetStoredMapScale(std::int32_t Value) {
  SetMapScale(Value);
  // Must follow SetMapScale, which resets the field for values from 0 up. A stored 0 sets the
  // scale to 1 and a stored -5 leaves the scale alone, and in both cases the number as read is
  // remembered here.
  if (Value < 1) FUnusedStoredMapScale = Value;
}

namespace {

// The union of the figures' bounds as (min x, max y, max x, min y), over the
// figures Take accepts; an empty rectangle when it accepts none.
template <class Pred>
TDoubleRect UnionOfBounds(const TFigureList& Figures, Pred Take) {
  // The result has y the other way round from GetBoundsRect: y1 is the top. Bounds (0, 0, 10, 5)
  // and (-2, 3, 4, 9) start as (0, 5, 10, 0) and end as (-2, 9, 10, 0). The first accepted figure
  // seeds the result, since starting from zeros would pull the origin into the union.
  TDoubleRect r;
  bool first = true;
  for (const auto& f : Figures) {
    if (!Take(*f)) continue;
    const TDoubleRect b = f->GetBoundsRect();  // min x, min y, max x, max y
    if (first) {
      r = DoubleRect(b.x1, b.y2, b.x2, b.y1);
      first = false;
    } else {
      r.x1 = std::min(r.x1, b.x1);
      r.y2 = std::min(r.y2, b.y1);
      r.x2 = std::max(r.x2, b.x2);
      r.y1 = std::max(r.y1, b.y2);
    }
  }
  return r;
}

}  // namespace

TDoubleRect TDLDrawing::GetDrawingBounds() {
  return UnionOfBounds(FFigures, [](const TFigure&) { return true; });
}

TDoubleRect TDLDrawing::GetSelectionBounds() {
  // Goes by the FSelected flag of each figure and not by the FSelection list.
  return UnionOfBounds(FFigures, [](const TFigure& f) { return f.FSelected != 0; });
}

void TDLDrawing::ScaleAllFigures(double SX, double SY) {
  FiguresChanged();
  if (!std::isfinite(SX) || !std::isfinite(SY)) return;
  // The base is the corner of smallest x and smallest y, since y2 is the minimum here. It is
  // worked out once before the loop, because the bounds move as figures are scaled and all of them
  // must share one fixed point.
  const TDoubleRect b = GetDrawingBounds();
  const TDoublePoint base = DoublePoint(b.x1, b.y2);
  for (auto& f : FFigures) f->ScaleAbout(base, SX, SY);
}

void TDLDrawing::RotateFigure(TFigure* Figure, double Angle) {
  if (!Figure) return;
  const TDoubleRect b = Figure->GetBoundsRect();
  Figure->RotateAbout(DoublePoint((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2), Angle);
}

void TDLDrawing::SetTextFontName(TText* Text, const std::string& Name) {
  if (!Text) return;
  Text->FFont.Name = Name;
  // The new font changes the extent of the text, so the bounds kept from before must not be used
  // again.
  Text->FBoundsStale = 1;
}

void TDLDrawing::SetTextHeight(TText* Text, double Height) {
  if (!Text) return;
  Text->FHeight = Height;
  Text->FBoundsStale = 1;
}

void TDLDrawing::SetTextColor(TText* Text, TColor Color) {
  if (!Text) return;
  Text->FFont.Color = Color;
  // The colour is held both in the font and in the pen, and the two are kept equal here.
  Text->FPenColor = Color;
  Text->FBoundsStale = 1;
}

bool TDLDrawing::EditorMouseDown(TDoublePoint& P) const {
  // When there is no editor, P is left untouched and only the return value tells so.
  if (!FEditorLink) return false;
  P = FEditorLink->MouseDownPoint();
  return true;
}

void TDLDrawing::SetEditorGrabOffset(double DX, double DY) {
  if (FEditorLink) FEditorLink->SetGrabOffset(DX, DY);
}

// ---------------------------------------------------------------------------
// Layers

std::int32_t TDLDrawing::AddLayer(const std::string& Name) {
  auto layer = std::make_unique<TLayer>(Name);
  // A new layer gets by hand what AttachView and AxisZeroChanged give to the layers that already
  // exist.
  layer->FEngine = Engine();
  layer->FVertZero = VerticalZero();
  layer->FHorzZero = HorizontalZero();
  TLayer* raw = layer.get();
  FLayers.push_back(std::move(layer));
  MarkModified();
  // Raised once the layer is in the list, so the host can find it by index. The raw pointer was
  // taken earlier because the move emptied the local one.
  DoLayerInitData(raw);
  return LayerCount() - 1;
}

std::unique_ptr<TFigure> TDLDrawing::DetachFigureAt(std::size_t I) {
  FiguresChanged();
  // The caller must pass an index within the list, as it is not checked. The figure leaves the
  // list and the selection, and its ownership passes to the caller.
  std::unique_ptr<TFigure> f = std::move(FFigures[I]);
  FFigures.erase(FFigures.begin() + static_cast<std::ptrdiff_t>(I));
  f->DeselectFigure();
  f->FRemoved = 1;
  std::erase(FSelection, f.get());
  return f;
}

std::vector<TDLDrawing::TTakenFigure> TDLDrawing::TakeFigures(const std::function<bool(const TFigure&)>& Which) {
  FiguresChanged();
  // The figures that stay close up in one pass: taking many figures one by
  // one would move the rest of the list once for each.
  std::vector<TTakenFigure> taken;
  // Taking B and D from A, B, C, D moves C into slot 1 and cuts the list to two. The taken entries
  // keep their old indexes, 1 and 3.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < FFigures.size(); ++i) {
    if (Which(*FFigures[i])) {
      taken.push_back({std::move(FFigures[i]), static_cast<std::int32_t>(i)});
    } else {
      if (kept != i) FFigures[kept] = std::move(FFigures[i]);
      ++kept;
    }
  }
  FFigures.resize(kept);
  if (taken.empty()) return taken;
  // Highest index first, so the example gives D (3), then B (1). Walked backwards, the list puts
  // figures in from the lowest index up, and each index is then right again.
  std::reverse(taken.begin(), taken.end());
  // The selection is looked up, not the figures taken: it is small where
  // they may be tens of thousands.
  const std::unordered_set<const TFigure*> selected(FSelection.begin(), FSelection.end());
  std::unordered_set<const TFigure*> gone;
  {
    // Deselecting may drop grips, and each single removal scans the whole grip list. The batch
    // collects them and sweeps once when this scope closes.
    const TGripBatch batch(*this);
    for (TTakenFigure& t : taken) {
      t.Figure->DeselectFigure();
      t.Figure->FRemoved = 1;
      if (selected.count(t.Figure.get()) != 0) gone.insert(t.Figure.get());
    }
  }
  if (!gone.empty()) std::erase_if(FSelection, [&](const TFigure* f) { return gone.count(f) != 0; });
  return taken;
}

void TDLDrawing::FreeTakenFigures(std::vector<TTakenFigure>& Taken) {
  // Freed in the order they were made (the bottom of the z-order first), each
  // followed by its event: a layer of tens of thousands of figures goes back
  // to the allocator next to the blocks freed just before, instead of
  // shrinking the heap's top one figure at a time.
  for (auto t = Taken.rbegin(); t != Taken.rend(); ++t) {
    // Only the pointer is emptied; the entry stays in Taken, so callers can still use
    // Taken.empty() afterwards to learn whether anything was removed.
    t->Figure.reset();
    if (OnAfterDelete) OnAfterDelete(this);
  }
}

bool TDLDrawing::DeleteLayer(std::int32_t Index) {
  // The base layer at index 0 cannot be deleted.
  if (Index <= 0 || Index >= LayerCount()) return false;
  IDrawingView* v = View();
  const std::int32_t active = ActiveLayerIndex();
  // If the layer to go is the active one, the base layer takes over before anything is removed, so
  // the active index does not point at a missing layer.
  if (Index == active) {
    if (v)
      v->SetActiveLayer(0);
    else
      FActiveLayerNoView = 0;
  }
  // The undo history refers to figures (and to layers by index in its
  // records): it cannot outlive the layer's figures.
  ClearUndo();
  TLayer* layer = FLayers[static_cast<std::size_t>(Index)].get();
  std::vector<TTakenFigure> taken = TakeFigures([layer](const TFigure& f) { return f.FLayer == layer; });
  FreeTakenFigures(taken);
  if (!taken.empty()) DocumentChanged();
  // Erased only after its figures are gone, because they refer to the layer by plain pointer.
  FLayers.erase(FLayers.begin() + Index);
  // Keep the same layer active when a layer below it went away.
  if (active > Index) {
    if (v)
      v->SetActiveLayer(active - 1);
    else
      FActiveLayerNoView = active - 1;
  }
  Refresh();
  MarkModified();
  return true;
}

void TDLDrawing::DeleteLayersButBase() {
  // Runs from the highest index down, so a deletion does not shift the layers still to be visited.
  for (std::int32_t i = LayerCount() - 1; i >= 1; --i) DeleteLayer(i);
}

void TDLDrawing::ClearLayer(std::int32_t Index, bool Record) {
  if (OnBeforeClear) OnBeforeClear(this);
  // The clearing can be undone only if the caller asks for it and the drawing records undo at all.
  const bool recording = Record && RecordUndo();
  // A bad index ends here, before any undo action is begun.
  if (Index < 0 || Index >= LayerCount()) return;
  std::unique_ptr<TUndoAction> action;
  if (recording) action = std::make_unique<TUndoAction>(TUndoKind::ukDelete);
  // Without an action to keep them the figures are freed below, so the history that may name them
  // has to go first.
  if (!recording) ClearUndo();
  TLayer* layer = FLayers[static_cast<std::size_t>(Index)].get();
  std::vector<TTakenFigure> taken =
      TakeFigures([&](const TFigure& f) { return Index == 0 || f.FLayer == layer; });
  if (recording) {
    // From the top of the z-order down, each with the index it had, which the
    // undo puts it back at.
    for (TTakenFigure& t : taken) {
      std::unique_ptr<TFigure> f = std::move(t.Figure);
      // The address is noted before KeepFigure takes ownership, and the figure then lives as long
      // as the action does.
      f->FUndoRefs += 1;
      action->Figures.push_back(f.get());
      action->Before.push_back(TUndoState::FromPosition(t.Index));
      action->KeepFigure(std::move(f));
      if (OnAfterDelete) OnAfterDelete(this);
    }
  } else {
    FreeTakenFigures(taken);
  }
  if (!taken.empty()) DocumentChanged();
  if (recording) AddUndoAction(std::move(action));
  if (IDrawingView* v = View()) v->Guides().clear();
  Refresh();
  MarkModified();
}

void TDLDrawing::AxisZeroChanged() {
  const std::int32_t vz = VerticalZero(), hz = HorizontalZero();
  for (auto& l : FLayers) {
    l->FVertZero = vz;
    l->FHorzZero = hz;
  }
}

void TDLDrawing::ActiveLayerChanged(std::int32_t Index) {
  TLayer* l = GetLayer(Index);
  IDrawingView* v = View();
  if (!l || !v) return;
  // A size of 0 means the layer has none of its own, and the view keeps its current one.
  if (l->FWorkWidth != 0) v->SetWorkWidth(l->FWorkWidth);
  if (l->FWorkHeight != 0) v->SetWorkHeight(l->FWorkHeight);
}

// ---------------------------------------------------------------------------
// Figures

TFigure* TDLDrawing::AppendFigure(std::unique_ptr<TFigure> Figure) {
  FiguresChanged();
  if (!Figure) return nullptr;
  Figure->FRemoved = 0;
  FFigures.push_back(std::move(Figure));
  // The end of the list is the top of the z-order. The pointer stays good when the list grows, as
  // only the owning pointers move.
  return FFigures.back().get();
}

void TDLDrawing::AppendFigures(TFigureList Figures) {
  FFigures.reserve(FFigures.size() + Figures.size());
  for (auto& f : Figures)
    if (f) AppendFigure(std::move(f));
}

std::size_t TDLDrawing::RemoveFigures(const std::function<bool(const TFigure&)>& Which) {
  std::vector<TTakenFigure> taken = TakeFigures(Which);
  if (taken.empty()) return 0;
  std::unordered_set<const TFigure*> gone;
  for (const TTakenFigure& t : taken) gone.insert(t.Figure.get());
  // Earlier actions may still name the figures: they let go before the figures are freed.
  ForgetInUndo(gone);
  taken.clear();
  DocumentChanged();
  MarkModified();
  // The set holds addresses of figures already freed, so only its size may be used here.
  return gone.size();
}

std::unique_ptr<TFigure> TDLDrawing::ExtractFigure(const TFigure* Figure) {
  FiguresChanged();
  const std::int32_t i = IndexOfFigure(Figure);
  if (i < 0) return nullptr;
  // The figure passes to the caller without being deselected or marked removed, unlike in
  // DetachFigureAt.
  std::unique_ptr<TFigure> f = std::move(FFigures[static_cast<std::size_t>(i)]);
  FFigures.erase(FFigures.begin() + i);
  std::erase(FSelection, f.get());
  return f;
}

TFigure* TDLDrawing::InsertFigure(std::int32_t Index, std::unique_ptr<TFigure> Figure) {
  FiguresChanged();
  if (!Figure) return nullptr;
  // An index outside the list puts the figure on top; an index equal to the count is valid and
  // does the same.
  if (Index < 0 || Index > FigureCount()) Index = FigureCount();
  Figure->FRemoved = 0;
  TFigure* raw = Figure.get();
  FFigures.insert(FFigures.begin() + Index, std::move(Figure));
  return raw;
}

bool TDLDrawing::ReplaceFigure(TFigure* Figure, std::unique_ptr<TFigure> Replacement) {
  FiguresChanged();
  const std::int32_t Index = IndexOfFigure(Figure);
  if (Index < 0 || !Replacement) return false;
  // Read before DeselectFigure, which would lose the answer.
  const bool Selected = Figure->FSelected != 0;
  Figure->DeselectFigure();
  // Lines joined to the figure let go of it now rather than when it is freed.
  for (TLine* l : Figure->FJoinedLines) {
    // Both ends are tested, since one line may start and end at the same figure.
    if (l->FStartJoin == Figure) l->FStartJoin = nullptr;
    if (l->FEndJoin == Figure) l->FEndJoin = nullptr;
  }
  Figure->FJoinedLines.clear();
  ForgetInUndo(Figure);
  Replacement->FRemoved = 0;
  TFigure* New = Replacement.get();
  std::unique_ptr<TFigure> Old = std::move(FFigures[static_cast<std::size_t>(Index)]);
  FFigures[static_cast<std::size_t>(Index)] = std::move(Replacement);
  Old->FRemoved = 1;
  // Kept instead of freed, so a pointer to the old figure still in use by a caller does not
  // dangle.
  FRetired.push_back(std::move(Old));
  // The selection list keeps its order: the replacement stands where the figure stood.
  auto InSelection = std::find(FSelection.begin(), FSelection.end(), Figure);
  if (Selected) {
    New->SelectFigure();
    if (InSelection != FSelection.end())
      *InSelection = New;
    else
      FSelection.push_back(New);
  } else if (InSelection != FSelection.end()) {
    FSelection.erase(InSelection);
  }
  MarkModified();
  return true;
}

void TDLDrawing::FreeAllFigures() {
  FiguresChanged();
  FSelection.clear();
  const TGripBatch batch(*this);
  while (!FFigures.empty()) {
    // Each figure leaves the list before it is destroyed, so the list holds no dying figure.
    // Working from the back spares moving the rest.
    std::unique_ptr<TFigure> f = std::move(FFigures.back());
    FFigures.pop_back();
    f->DeselectFigure();
    f->FRemoved = 1;
  }
}

void TDLDrawing::DeleteAllFigures() {
  // No undo action may name a freed figure: the history goes first.
  ClearUndo();
  FreeAllFigures();
  // The guide lines of the view go with the figures.
  if (IDrawingView* v = View()) v->Guides().clear();
  Refresh();
}

void TDLDrawing::DrawFigures(bool OnlyVisible) {
  TDLDrawEngine* engine = Engine();
  IDrawingView* v = View();
  if (!engine || !v) return;
  TDoubleRect vis = v->GetVisibleArea();
  // The view's corners may come in either order, so they are sorted before the comparison below.
  const double vx1 = std::min(vis.x1, vis.x2), vx2 = std::max(vis.x1, vis.x2);
  const double vy1 = std::min(vis.y1, vis.y2), vy2 = std::max(vis.y1, vis.y2);
  // The figures that may paint on the device, in figure order; all of them
  // where the device's area has no world box (an isometric view).
  const std::optional<TPaintArea> area = EnginePaintArea(*engine);
  if (area) FPaintIndex.Select(FFigures, *area, FPainted);
  // A page of labels draws its texts together and converts its points
  // without the view's callbacks (the same pixels).
  const TTextBatchScope batch(engine->Canvas());
  const TPlainPass pass(*engine);
  // The layer's state, asked once for a run of figures on one layer.
  const TLayer* lastLayer = nullptr;
  bool lastHidden = false, lastGreyed = false;
  for (std::size_t i = 0; i < FFigures.size(); ++i) {
    // (A figure that changes the list while it draws leaves the rest to be drawn.)
    if (area && i < FPainted.size() && !FPainted[i]) continue;
    TFigure* f = FFigures[i].get();
    // A thousand neighbours on one layer cost a single search of the layer list. A figure without
    // a layer asks afresh, which is cheap because LayerHidden stops at the null pointer.
    if (!f->FLayer || f->FLayer != lastLayer) {
      lastLayer = f->FLayer;
      lastHidden = LayerHidden(*f);
      lastGreyed = LayerGreyed(*f);
    }
    if (lastHidden) continue;
    const std::uint8_t greyed = lastGreyed ? 1 : 0;
    if (OnlyVisible) {
      const TDoubleRect b = f->GetBoundsRect();
      // The comparisons are strict, so a figure that just touches the edge of the visible area is
      // still drawn.
      if (b.x2 < vx1 || b.x1 > vx2 || b.y2 < vy1 || b.y1 > vy2) continue;
    }
    f->DrawFigure(*engine, greyed);
    // Drawn straight after its figure, so it lies above that figure and below the next one.
    f->DrawAttached(*engine, greyed);
  }
}

void TDLDrawing::DrawSelectedFigures(TDLDrawEngine& Engine) {
  for (auto& f : FFigures) {
    // A group is drawn whatever its layer (its members answer for their own layers).
    if (!f->FSelected || (LayerHidden(*f) && !dynamic_cast<TFigureGrp*>(f.get()))) continue;
    const std::uint8_t greyed = LayerGreyed(*f) ? 1 : 0;
    f->DrawFigure(Engine, greyed);
    f->DrawAttached(Engine, greyed);
  }
}

void TDLDrawing::FreeFigureRegions() {
  for (auto& f : FFigures) f->FreeRegion();
}

// ---------------------------------------------------------------------------
// Grips

TModPoint* TDLDrawing::AddGrip(TFigure* Figure, std::uint8_t Kind, std::uint8_t Shape, TColor Colour, double Size,
                               double X, double Y, std::int32_t Index, double Z, std::uint8_t Hidden,
                               std::uint8_t Extra) {
  auto g = std::make_unique<TModPoint>(Figure, Kind, Shape, Colour, Size, X, Y, Index, Z);
  g->FHidden = Hidden;
  g->FExtra = Extra;
  FGrips.push_back(std::move(g));
  // The list owns the grip; the caller gets a pointer that stays good as the list grows, until
  // RemoveGrip or the end of a batch frees it.
  return FGrips.back().get();
}

void TDLDrawing::RemoveGrip(TModPoint* Grip) {
  if (FGripBatch > 0) {
    // The grip stays owned until the batch ends, so its address cannot be
    // handed out again to a grip added meanwhile.
    FRemovedGrips.insert(Grip);
    return;
  }
  std::erase_if(FGrips, [Grip](const std::unique_ptr<TModPoint>& g) { return g.get() == Grip; });
}

void TDLDrawing::EndGripBatch() {
  // Batches nest: at depth 2 this only counts down to 1, and the sweep waits for the outermost
  // end.
  if (FGripBatch > 0 && --FGripBatch > 0) return;
  if (FRemovedGrips.empty()) return;
  std::erase_if(FGrips, [this](const std::unique_ptr<TModPoint>& g) { return FRemovedGrips.count(g.get()) != 0; });
  FRemovedGrips.clear();
}

// ---------------------------------------------------------------------------
// Undo history

void TDLDrawing::AddUndoAction(std::unique_ptr<TUndoAction> Action) {
  if (!Action) return;
  // Actions past the cursor have been undone and cannot be redone after a new edit. With five
  // actions and the cursor at 3, the last two are freed.
  while (static_cast<std::int32_t>(FUndoList.size()) > FUndoCursor) {
    FreeUndoAction(std::move(FUndoList.back()));
    FUndoList.pop_back();
  }
  FUndoList.push_back(std::move(Action));
  if (FUndoStepDepth > 0) ++FUndoStepAdded;
  // A limit of 0 or less means no limit; otherwise the oldest actions are freed until the list
  // fits.
  if (FUndoCount > 0)
    while (static_cast<std::int32_t>(FUndoList.size()) > FUndoCount) {
      FreeUndoAction(std::move(FUndoList.front()));
      FUndoList.erase(FUndoList.begin());
    }
  FUndoCursor = static_cast<std::int32_t>(FUndoList.size());
}

void TDLDrawing::BeginUndoStep() {
  // Steps nest, and only the outermost one starts the count again.
  if (FUndoStepDepth++ == 0) FUndoStepAdded = 0;
}

void TDLDrawing::EndUndoStep() {
  if (FUndoStepDepth <= 0 || --FUndoStepDepth > 0) return;
  const std::int32_t size = static_cast<std::int32_t>(FUndoList.size());
  // The limit in AddUndoAction may have dropped part of the step already: five actions added under
  // a limit of three leave three to link.
  const std::int32_t n = std::min(FUndoStepAdded, size);
  FUndoStepAdded = 0;
  // A lone action needs no link, and a cursor away from the end means the newest actions are no
  // longer the ones just added.
  if (n < 2 || FUndoCursor != size) return;
  // Undo runs from the newest back to the oldest of the step, redo the other way.
  for (std::int32_t i = size - n; i < size; ++i) {
    TUndoAction& a = *FUndoList[static_cast<std::size_t>(i)];
    // Bit 1 links an action to the older one and bit 2 to the newer one. A step of three gets 2, 3
    // and 1 from oldest to newest.
    if (i > size - n) a.Chain |= 1;
    if (i < size - 1) a.Chain |= 2;
  }
}

void TDLDrawing::FreeUndoAction(std::unique_ptr<TUndoAction> Action) {
  if (!Action) return;
  for (TFigure* f : Action->Figures)
    if (!Action->Keeps(f) && f->FUndoRefs > 0) --f->FUndoRefs;
  Action.reset();
}

void TDLDrawing::ClearUndo() {
  // The list is moved out first, so the drawing already shows an empty history while the kept
  // figures are being destroyed.
  TUndoList list = std::move(FUndoList);
  FUndoList.clear();
  FUndoCursor = 0;
  // Every action lets go of the figures it names before any action frees the
  // figures it keeps: a figure one action keeps may be named by another (a
  // group kept by its undone grouping, named by the ungrouping after it).
  for (auto& a : list)
    for (TFigure* f : a->Figures)
      if (f && !a->Keeps(f) && f->FUndoRefs > 0) --f->FUndoRefs;
  list.clear();
}

// ---------------------------------------------------------------------------
// Host hooks and figure events

bool TDLDrawing::DoUserDraw(const std::string& UserKey, TCanvas* DC, bool Greyed, TFigure* Figure) {
  if (!OnUserDraw) return false;
  bool drawed = false;
  OnUserDraw(this, UserKey, DC, Figure, Greyed, drawed);
  // False means that no handler drew the figure, either because none is set or because it left the
  // flag alone.
  return drawed;
}

bool TDLDrawing::DoUserHitTest(const std::string& UserKey, TFigure* Figure, bool& Answer, double X, double Y) {
  if (!OnUserHitTest) return false;
  bool tested = false;
  OnUserHitTest(this, UserKey, Figure, X, Y, Answer, tested);
  // Answer counts only when this is true; otherwise the handler has not decided the hit.
  return tested;
}

void TDLDrawing::DoFigureModify(TFigure* Figure) {
  FiguresChanged();
  // The handler runs before DocumentChanged, so changes it makes to the figure are already in
  // place when that is called.
  if (OnFigureModify && !FDestroying) OnFigureModify(this, Figure);
  DocumentChanged(Figure);
}

void TDLDrawing::DoFigureEdit(TFigure* Figure) {
  if (OnFigureEdit) OnFigureEdit(this, Figure);
}

void TDLDrawing::DoLayerInitData(TLayer* Layer) {
  if (OnLayerInitData) OnLayerInitData(this, Layer);
}

bool TDLDrawing::DoLayerSaveData(TLayer* Layer, TMemoryStream& Stream) {
  if (!OnLayerSaveData) return false;
  OnLayerSaveData(this, Layer, Stream);
  // True says that a handler was called, even if it wrote nothing to the stream.
  return true;
}

void TDLDrawing::DoLayerLoadData(TLayer* Layer, TMemoryStream& Stream) {
  if (OnLayerLoadData) OnLayerLoadData(this, Layer, Stream);
}

// ---------------------------------------------------------------------------
// Faces

void TDLDrawing::CollectFaces() {
  FFaces.clear();
  for (auto& f : FFigures) {
    if (LayerHidden(*f) && !dynamic_cast<TFigureGrp*>(f.get())) continue;  // groups always
    f->CollectFaces();
    // The host may change the list after each figure, and once more below when all faces are
    // gathered.
    if (OnCollectFigureFaces) OnCollectFigureFaces(this, f.get(), FFaces);
  }
  if (OnCollectFaces) OnCollectFaces(this, FFaces);
}

}  // namespace orv
