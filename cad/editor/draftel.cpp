#include "cad/editor/draftel.h"
#include "cad/model/picture_commands.h"
#include "cad/model/picture_insert.h"

#include "foundation/geom/number_text.h"

#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QKeySequence>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "cad/editor/block_files.h"
#include "cad/editor/import_dialogs.h"
#include "cad/model/edit_selection.h"
#include "cad/editor/input_routing.h"
#include "cad/model/property_commands.h"
#include "cad/editor/rich_edit_form.h"
#include "cad/model/selection.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/group.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "cad/figures/tool_figures.h"
#include "foundation/codepage/codepage.h"
#include "foundation/geom/geometry.h"
#include "platform/system/system.h"

namespace orv {

// ---------------------------------------------------------------------------
// The view as the editor shows it: status texts of the drawing reach the editor.

namespace {

class TDraftelView : public TDLDrawBox {
 public:
  explicit TDraftelView(TDraftel* Editor) : TDLDrawBox(Editor), FEditor(Editor) {}
  void SetStatusText(const std::string& Text) override {
    if (FEditor) FEditor->SetStatusText(Text);
  }
  bool HandleShortcut(int Key, Qt::KeyboardModifiers Modifiers) override { return Input().Key(Key, Modifiers); }
  void Forget() { FEditor = nullptr; }

 protected:
  // Keys the editor takes are claimed before the host window's shortcuts see
  // them (a window's Ctrl+X must not fire while the drawing has the focus).
  bool event(QEvent* Event) override {
    if (Event->type() == QEvent::ShortcutOverride && FEditor) {
      const auto* key = static_cast<QKeyEvent*>(Event);
      if (FEditor->TakesKey(key->key(), KeyModifierMask(key->modifiers()))) {
        Event->accept();
        return true;
      }
    }
    return TDLDrawBox::event(Event);
  }

 private:
  TDraftel* FEditor;
};

constexpr double kPi = std::numbers::pi;
constexpr const char* kDegree = "\xB0";  // the degree sign of the code page

double Degrees(double Radians) { return Radians * 180.0 / kPi; }

std::string WholeNumber(double Value) {
  if (!std::isfinite(Value)) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(std::nearbyint(
                                                     std::clamp(Value, -9.0e15, 9.0e15))));
  return std::string(buf, r.ptr);
}

// A figure drawn with two or more points that all coincide: a double click or a
// right click on the first point ends a rubber band where it began, and such a
// figure cannot be seen, picked or edited. A figure whose shape comes from more
// than its points (an arc's radius before it is first drawn) is judged by its
// bounds as well.
bool PointsAllCoincide(const TFigure& F) {
  if (F.FPointCount < 2) return false;
  const TDoublePoint first = F.ReadPoint(1);
  for (std::int32_t i = 2; i <= F.FPointCount; ++i)
    if (!SamePoint(first, F.ReadPoint(i))) return false;
  double MaxX = 0, MaxY = 0, MinX = 0, MinY = 0;
  F.GetBounds(MaxX, MaxY, MinX, MinY);
  return SamePoint(DoublePoint(MinX, MinY), DoublePoint(MaxX, MaxY));
}

// Redo: the platform's keys (Ctrl+Shift+Z on Linux) and Ctrl+Y, which users of
// drawing programs press on every platform.
bool IsRedoKey(int Key, std::int32_t Mask) {
  if (Key == Qt::Key_Y && Mask == 2) return true;
  Qt::KeyboardModifiers Mods;
  if (Mask & 1) Mods |= Qt::ShiftModifier;
  if (Mask & 2) Mods |= Qt::ControlModifier;
  if (Mask & 4) Mods |= Qt::AltModifier;
  const QKeySequence Pressed(QKeyCombination(Mods, static_cast<Qt::Key>(Key)));
  for (const QKeySequence& Binding : QKeySequence::keyBindings(QKeySequence::Redo))
    if (Pressed.matches(Binding) == QKeySequence::ExactMatch) return true;
  return false;
}

std::vector<TFigure*> SelectedFigures(const TDLDrawing& Drawing) {
  std::vector<TFigure*> list;
  for (const auto& f : Drawing.Figures())
    if (f->FSelected) list.push_back(f.get());
  return list;
}

}  // namespace

// The drawing seen by the view through the editor: the editor draws its
// overlay again after every frame the drawing composes. The editor also
// lends the drawing its dialogs, modal over the view.
class TDraftelClient : public IViewClient, public IEditorLink, public IDocumentDialogs {
 public:
  explicit TDraftelClient(TDraftel& Editor) : FEditor(Editor) {}
  TDLDrawing& D() const { return *FEditor.FDrawing; }

  // IEditorLink: what the drawing's figures reach of the editor.
  TDoublePoint MouseDownPoint() const override {
    return DoublePoint(FEditor.FMouse.MouseDownX, FEditor.FMouse.MouseDownY);
  }
  void SetGrabOffset(double DX, double DY) override {
    FEditor.FMouse.GrabOffsetX = DX;
    FEditor.FMouse.GrabOffsetY = DY;
  }
  std::string ToolUserKey() const override { return FEditor.FUserFigureKey; }
  TShiftState MouseFlags() const override { return FEditor.FMouseFlags; }
  void CancelTool() override { FEditor.CancelTool(); }

  bool EditRichText(std::string& Rtf, IUserPrompts& Prompts) override {
    return RunRichTextEditor(FEditor.FView, Prompts, Rtf);
  }
  TMetafileProgress MetafileProgress() override { return MetafileProgressDialog(FEditor.FView); }

  std::int32_t GetLayerCount() const override { return D().GetLayerCount(); }
  void ActiveLayerChanged(std::int32_t Index) override { D().ActiveLayerChanged(Index); }
  TDoubleRect GetSelectionBounds() override { return D().GetSelectionBounds(); }
  TDoubleRect GetDrawingBounds() override { return D().GetDrawingBounds(); }
  void FreeFigureRegions() override { D().FreeFigureRegions(); }
  void AxisZeroChanged() override { D().AxisZeroChanged(); }
  void Changed() override { D().Changed(); }
  void Refresh() override { D().Refresh(); }
  void ViewMoved() override { D().ViewMoved(); }
  void DrawPageContent() override { D().DrawPageContent(); }
  void DrawSelectionLayer() override {
    D().DrawSelectionLayer();
    if (FEditor.FOverlayShown) FEditor.PaintOverlay();
  }
  void SurfacePainted() override { D().SurfacePainted(); }
  TEventEngine* FindGUIEngine(std::int32_t Id) const override { return D().FindGUIEngine(Id); }
  bool Modified() const override { return D().Modified(); }
  void SetModified(bool Value) override { D().SetModified(Value); }
  void ViewDestroyed() override { D().ViewDestroyed(); }
  TModPoint* FindDetailGrip(std::int32_t X, std::int32_t Y) override { return D().FindDetailGrip(X, Y); }
  TModPoint* FindIsometricGrip(std::int32_t X, std::int32_t Y) override { return D().FindIsometricGrip(X, Y); }
  TFigure* FigureAtPixel(std::int32_t Layer, std::int32_t X, std::int32_t Y, bool InDetail) override {
    return D().FigureAtPixel(Layer, X, Y, InDetail);
  }
  double GetCrossingCentre(const TDoubleRect& Rect) override { return D().GetCrossingCentre(Rect); }
  bool GetFigureExtents(double& MinX, double& MinY, double& MaxX, double& MaxY) override {
    return D().GetFigureExtents(MinX, MinY, MaxX, MaxY);
  }

 private:
  TDraftel& FEditor;
};

// ---------------------------------------------------------------------------
// Construction

TDraftel::TDraftel(QWidget* Parent) : QWidget(Parent) {
  TRectangle::Install();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FView = new TDraftelView(this);
  layout->addWidget(FView);
  FDrawing = std::make_unique<TDLDrawing>(FView);
  FDrawing->RegisterFigureClass(TFigureGrp::Class());
  FClient = std::make_unique<TDraftelClient>(*this);
  FView->SetClient(FClient.get());
  FDrawing->SetEditorLink(FClient.get());
  FDrawing->SetDialogs(FClient.get());
  FView->AddGUIEngine(gsStatus1, 0, {}, 0.0);
  FView->AddGUIEngine(gsStatus2, 0, {}, 0.0);
  FView->AddGUIEngine(gsStatus3, 0, {}, 0.0);
  TSurfaceInput& input = FView->Input();
  input.SurfaceMouseDown = [this](TMouseButton B, TShiftState S, double X, double Y) { SurfaceMouseDown(B, S, X, Y); };
  input.SurfaceMouseUp = [this](TMouseButton B, TShiftState S, double X, double Y) { SurfaceMouseUp(B, S, X, Y); };
  input.SurfaceMouseMove = [this](TShiftState S, double X, double Y) { SurfaceMouseMove(S, X, Y); };
  input.SurfaceDblClick = [this] { SurfaceDblClick(); };
  input.BeginMouseDrag = [this] { BeginMouseDrag(); };
  input.ClearToolFigure = [this] { ClearToolFigure(); };
  input.KeyCommand = [this](int Key, std::int32_t Mask) { return KeyCommand(Key, Mask); };
  input.SurfaceDragOver = [this](const QMimeData* Data) { return SurfaceDragOver(Data); };
  input.SurfaceDragDrop = [this](const QMimeData* Data, double X, double Y) { SurfaceDragDrop(Data, X, Y); };
  input.SnapToFigure = [this](double& X, double& Y) { return orv::SnapToFigure(*FDrawing, X, Y, FView->ZoomFactor()); };
  input.ToolKind = FToolKind;
  input.Attach();
  // The file services of the commands: block files, drawings inserted as one
  // group and DXF files, each on the active layer (a DXF file on a new layer).
  SaveSelectionAsBlock = [](TDLDrawing& Drawing, const QString& FileName) {
    return orv::SaveSelectionAsBlock(Drawing, FileName);
  };
  InsertBlockFile = [this](TDLDrawing& Drawing, const QString& FileName, double X, double Y) {
    return orv::InsertBlockFile(Drawing, FView->ActiveLayer(), FileName, X, Y) != nullptr;
  };
  InsertDrawingFile = [this](TDLDrawing& Drawing, const QString& FileName) {
    return orv::InsertDrawingFile(Drawing, FView->ActiveLayer(), FileName) != nullptr;
  };
  ImportDXF = [this](TDLDrawing& Drawing, const QString& FileName) {
    TDXFImportOptions options;
    options.Progress = DXFProgressDialog(this);
    return orv::ImportDXF(Drawing, FileName, Drawing.Prompts(), options);
  };
  SetCursorForTool();
  // Every state is registered now: the component hears them all, in order.
  SubscribeGUIStates();
  FFileName = NextDrawingName();
}

TDraftel::~TDraftel() {
  // Nothing may call the component back while its parts are torn down.
  UnsubscribeGUIStates();
  FOnGUIEvent = nullptr;
  FToolFigure.reset();
  FOverlayShown = false;
  if (FView) {
    static_cast<TDraftelView*>(FView)->Forget();
    TSurfaceInput& input = FView->Input();
    input.SurfaceMouseDown = nullptr;
    input.SurfaceMouseUp = nullptr;
    input.SurfaceMouseMove = nullptr;
    input.SurfaceDblClick = nullptr;
    input.BeginMouseDrag = nullptr;
    input.ClearToolFigure = nullptr;
    input.KeyCommand = nullptr;
    input.SurfaceDragOver = nullptr;
    input.SurfaceDragDrop = nullptr;
    input.SnapToFigure = nullptr;
  }
  FDrawing->SetEditorLink(nullptr);
  // The drawing detaches itself from the view (the view stays a child widget until Qt frees it).
  FDrawing.reset();
  if (FView) FView->SetClient(nullptr);
  FClient.reset();
}

// ---------------------------------------------------------------------------
// Tools

void TDraftel::SetTool(std::int32_t Kind, const std::string& ClassName) { ChangeTool(Kind, ClassName, nullptr); }

void TDraftel::ChangeTool(std::int32_t Kind, const std::string& ClassName, void* Value) {
  // A copy: ClassName may be the tool's own name, which the split overwrites.
  const std::string name = ClassName;
  SplitToolClassName(Kind, name, FToolClass, FUserFigureKey);
  FToolKind = Kind;
  FToolValue = Value;
  FView->Input().ToolKind = Kind;
  SetCursorForTool();
  if (TEventEngine* e = FDrawing->GUIStates().Find(TDLDrawing::gsToolChanged)) e->SetNumVal(Kind);
  ToolFinished();
  if (OnToolChanged) OnToolChanged(this);
}

void TDraftel::SetCursorForTool() { FView->SetSurfaceCursor(ToolCursor(FToolKind)); }

void TDraftel::ToolFinished() {
  FRubberState = 15;
  FClickCount = 0;
}

void TDraftel::ClearToolFigure() {
  // A figure still shown is taken off the frame first, so no trace of it stays.
  EraseOverlay();
  FToolFigure.reset();
  FOverlayShown = false;
}

void TDraftel::CancelTool() {
  EraseOverlay();
  ClearToolFigure();
  FMouseFlags = 0;
  FMouse.MouseMode = 0;
  FMouse.MouseArmed = false;
  FRubberState = 15;
  FDragging = false;
  if (FClickCount == 0) SetTool(tkSelect, "");
  FClickCount = 0;
  Refresh();
}

void TDraftel::Refresh() { FDrawing->Refresh(); }

bool TDraftel::GripInList(const TModPoint* Grip) const {
  if (!Grip) return false;
  for (const auto& g : FDrawing->Grips())
    if (g.get() == Grip) return true;
  return false;
}

TModPoint* TDraftel::GrabbedGrip() const { return GripInList(FGrabbedGrip) ? FGrabbedGrip : nullptr; }

// ---------------------------------------------------------------------------
// Overlay

bool TDraftel::PaintOverlay() {
  if (!FToolFigure) return false;
  const std::int32_t mode = FMouse.MouseMode;
  if (!(mode == 0 || mode == 1 || mode == 2 || mode == 5 || mode == 6 || mode == 8)) return false;
  if (FView->BackBuffer().isNull()) return false;
  FView->BindEngineToBufferPlain();
  FView->ClipToDrawingArea();
  TModPoint* grip = GrabbedGrip();
  if (grip && grip->FKind == gkRotateCentre)
    DrawWithRotateCenter(*FToolFigure, FView->Engine(), 0);
  else
    FToolFigure->DrawFigure(FView->Engine(), 0);
  if (OnTraceDraw) OnTraceDraw(this, FToolFigure.get());
  FView->ResetClip();
  if (FView->DetailWindow()) {
    // The window shows the band too, drawn in XOR like the view's.
    FView->BindEngineToBufferDetail();
    FView->ClipToDetail();
    FToolFigure->DrawPlain(FView->Engine());
    FView->ResetClip();
  }
  FView->BindEngineToBuffer();
  FView->Surface()->update();
  return true;
}

void TDraftel::DrawOverlay() {
  if (PaintOverlay()) FOverlayShown = !FOverlayShown;
}

void TDraftel::EraseOverlay() {
  if (FOverlayShown) DrawOverlay();
  FOverlayShown = false;
}

void TDraftel::ShowOverlay() {
  if (!FOverlayShown) DrawOverlay();
}

// ---------------------------------------------------------------------------
// Press, move, release

void TDraftel::OpenRubberRect(double X, double Y) {
  FClickCount = 1;
  FRubberStart = DoublePoint(X, Y);
  FRubberState = 2;
  ClearToolFigure();
  FToolFigure = TRectangle::Create(1, X, Y, X, Y, psDot, clWhite, bsClear, clWhite, nullptr, 0, nullptr);
  FToolShift = 0;
  DrawOverlay();
}

void TDraftel::SurfaceMouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) {
  FView->Surface()->setFocus();
  if (Button == TMouseButton::mbLeft) Shift |= 8;
  if (Button == TMouseButton::mbRight) Shift |= 16;
  if (!FMouseCommands) return;
  FMouseFlags = Shift;
  FLastPressX = X;
  FLastPressY = Y;
  if (FDblClickPending) {
    FDblClickPending = false;
    return;
  }
  const bool add = (Shift & (ssShift | ssCtrl)) != 0;
  const std::int32_t layer = FView->ActiveLayer();
  if ((FToolKind == tkSelect || FToolKind == tkDelete) && FClickCount == 0) {
    // A press in the detail window or the isometric view comes with what the
    // view found drawn under the pointer.
    const TSurfaceInput& input = FView->Input();
    TModPoint* pressGrip = FToolKind == tkSelect ? input.PressGrip() : nullptr;
    TFigure* pressFigure = FToolKind == tkSelect ? input.PressFigure() : nullptr;
    FGrabbedGrip = GripInList(pressGrip) ? pressGrip : FindSelectedGrip(*FDrawing, X, Y);
    if (!FGrabbedGrip && pressFigure) {
      SelectByClick(*FDrawing, layer, pressFigure, add);
      const std::vector<TFigure*> sel = SelectedFigures(*FDrawing);
      if (sel.size() == 1) FToolClass = sel.front()->ClassName();
    } else if (TModPoint* grip = FGrabbedGrip) {
      X = grip->X;
      Y = grip->Y;
      TFigure* owner = grip->FFigure;
      if (owner) {
        FToolClass = owner->ClassName();
        for (const auto& g : FDrawing->Grips())
          if (g->FFigure == owner) owner->GripLeave(g.get());
        owner->GripEnter(grip);
        FDrawing->RedrawDetail();
        if (FOverlayShown) PaintOverlay();  // the redraw started from the clean frame
      }
      if (grip->FKind != gkVertex && Button == TMouseButton::mbLeft && owner && !owner->FLockEdit) {
        FMouse.MouseDownX = FMouse.LastMouseX = X;
        FMouse.MouseDownY = FMouse.LastMouseY = Y;
        FMouse.MouseArmed = true;
        FMouse.MouseMode = 2;
      }
    } else {
      // In the detail window a figure is hit where the window draws it, at
      // the window's own scale, as its double click does.
      const TPoint px = input.DetailPressPoint();
      TFigure* found = input.InDetail() ? FDrawing->FigureAtPixel(layer, px.x, px.y, true)
                                        : FigureAtPoint(*FDrawing, layer, X, Y);
      const bool hit = ClickSelectFound(*FDrawing, layer, add, found);
      if (!hit) {
        // Near a guide line the view picks the guide up; elsewhere the rubber rectangle opens.
        const bool guide = FView->Input().GuideHitTest(X, Y);
        if (!guide && Button == TMouseButton::mbLeft) OpenRubberRect(X, Y);
      } else if (Button == TMouseButton::mbLeft) {
        if (FToolKind == tkDelete) {
          DeleteSelection(*FDrawing);
          Refresh();
        } else {
          const std::vector<TFigure*> sel = SelectedFigures(*FDrawing);
          if (sel.empty() || !sel.front()->FLockMove) {
            FMouse.MouseDownX = FMouse.LastMouseX = X;
            FMouse.MouseDownY = FMouse.LastMouseY = Y;
            FMouse.MouseArmed = true;
            FMouse.MouseMode = 1;
            if (sel.size() == 1) FToolClass = sel.front()->ClassName();
          }
        }
      }
    }
  } else if (FToolKind == tkMoveAll) {
    FMouse.MouseDownX = FMouse.LastMouseX = X;
    FMouse.MouseDownY = FMouse.LastMouseY = Y;
    FMouse.MouseArmed = true;
    FMouse.MouseMode = 8;
  }
  // The select tool's menu opens on the press, over what the press selected.
  if (FToolKind == tkSelect && Button == TMouseButton::mbRight) ShowPopupMenu(X, Y);
  if (FToolKind == tkZoomArea || FToolKind == tkDetailArea) OpenRubberRect(X, Y);
}

void TDraftel::ConstrainToToolPoint(double& X, double& Y) const {
  if (!FToolFigure || FClickCount < 1 || FClickCount > FToolFigure->FPointCount) return;
  const TDoublePoint p = FToolFigure->ReadPoint(FClickCount);
  if (std::fabs(Y - p.y) >= std::fabs(X - p.x))
    X = p.x;
  else
    Y = p.y;
}

void TDraftel::SurfaceMouseMove(TShiftState Shift, double X, double Y) {
  if (!FMouseCommands) return;
  FMouseFlags = Shift;
  if (FMouse.MouseArmed) {
    double dx = std::fabs(X - FMouse.MouseDownX), dy = std::fabs(Y - FMouse.MouseDownY);
    FView->WorldToScreenLength(dx);
    FView->WorldToScreenLength(dy);
    if (dx > 0.0 || dy > 0.0) {
      FMouse.MouseArmed = false;
      BeginMouseDrag();
      return;
    }
  }
  if (FDragging) {
    DragStep(X, Y);
    return;
  }
  if (FToolFigure && FClickCount > 0 && (Shift & ssCtrl)) ConstrainToToolPoint(X, Y);
  if (FToolFigure && FClickCount != 0) {
    EraseOverlay();
    FToolShift = Shift;
    FToolFigure->RubberBandMove(FClickCount, X, Y);
    ShowOverlay();
  }
  UpdateStatusTexts(X, Y);
}

void TDraftel::SurfaceMouseUp(TMouseButton Button, TShiftState Shift, double X, double Y) {
  if (!FMouseCommands) return;
  if (Button == TMouseButton::mbLeft) Shift |= 8;
  if (Button == TMouseButton::mbRight) Shift |= 16;
  FStatus2.clear();
  FStatus3.clear();
  PublishStatus();
  RaiseStatusMessages();
  if (FDragging) {
    DropDrag(X, Y);
    return;
  }
  FMouse.MouseArmed = false;
  FDragging = false;
  FMouse.MouseMode = 0;
  if ((Shift & ssCtrl) && FClickCount > 0) ConstrainToToolPoint(X, Y);
  if (FToolKind == tkDelete && FClickCount > 0) {
    // The rectangle a press on empty space opened selects nothing with this
    // tool; it goes, or every later press of the tool would be ignored.
    FRubberState = 15;
    FClickCount = 0;
    ClearToolFigure();
  }
  if (FToolKind == tkMoveAll || FToolKind == tkDelete) return;
  const std::int32_t n = FClickCount;
  ++FClickCount;
  const bool right = Button == TMouseButton::mbRight;
  switch (FToolKind) {
    case tkSelect: ReleaseSelectRectangle(X, Y); break;
    case tkZoomArea:
    case tkDetailArea: ReleaseAreaRectangle(n, X, Y); break;
    case tkBlockDialog:
    case tkBlockFile: ReleaseBlockTool(right, Shift, X, Y); break;
    case tkPicture: ReleasePictureTool(right, Shift, X, Y); break;
    case tkMagicWand:
      if (!right) orv::MagicWand(*FDrawing, FView->ActiveLayer(), X, Y);
      FClickCount = 0;
      break;
    case tkCreate:
    case tkModify: ReleaseFigureTool(right, Shift, X, Y); break;
    default: break;
  }
}

// A rectangle with no width or no height is a click, not an area: it selects
// nothing (and zooms nowhere) and only goes.
void TDraftel::ReleaseSelectRectangle(double X, double Y) {
  if (FToolFigure && FClickCount == 2) {
    FRubberState = 15;
    EraseOverlay();
    if (X != FRubberStart.x && Y != FRubberStart.y) {
      const TDoublePoint c1 = FToolFigure->ReadPoint(1), c3 = FToolFigure->ReadPoint(3);
      const TDoubleRect r = DoubleRect(c1.x, c1.y, c3.x, c3.y);
      if (FDrawing->ZoomRect())
        FView->ZoomToRect(r);
      else
        SelectInRect(*FDrawing, FView->ActiveLayer(), r, (FToolShift & (ssShift | ssCtrl)) != 0);
    }
  }
  FClickCount = 0;
  ClearToolFigure();
}

// The zoom and detail tools' rectangle, as the select tool's: one with no
// width or no height shows nothing new.
void TDraftel::ReleaseAreaRectangle(std::int32_t PressCount, double X, double Y) {
  if (FToolFigure && PressCount == 1) {
    FRubberState = 15;
    EraseOverlay();
    if (X != FRubberStart.x && Y != FRubberStart.y) {
      const TDoublePoint c1 = FToolFigure->ReadPoint(1), c3 = FToolFigure->ReadPoint(3);
      if (!(X == c1.x && Y == c1.y)) {
        const TDoubleRect area = DoubleRect(c1.x, c1.y, c3.x, c3.y);
        if (FToolKind == tkZoomArea) {
          FView->ZoomToRect(area);
        } else {
          const bool saved = FView->RepaintEnabled();
          FView->SetRepaintEnabled(false);
          FView->SetDetailWindow(true);
          FView->SetRepaintEnabled(saved);
          FView->SetDetailArea(area);
        }
      }
      Refresh();
    }
  }
  FClickCount = 0;
  ClearToolFigure();
}

// A right click ends the tool; without Shift or Ctrl the earlier selection is
// let go first.
void TDraftel::ReleaseBlockTool(bool Right, TShiftState Shift, double X, double Y) {
  if (Right) {
    ToolFinished();
    return;
  }
  // The insertion records its own undo step.
  if (!(Shift & (ssShift | ssCtrl))) DeselectAll(*FDrawing, 0);
  if (FToolKind == tkBlockDialog) {
    QString file = BlockFolder();
    if (FDrawing->Prompts().OpenFileName(QStringLiteral("Insert Block"), QString::fromLatin1(kBlockFileFilter), file))
      orv::InsertBlockFile(*FDrawing, FView->ActiveLayer(), file, X, Y);
  } else {
    // The tool names its block file; a tool without a name inserts nothing.
    const QString name = QFile::decodeName(QByteArray::fromStdString(FToolClass));
    if (!name.isEmpty()) orv::InsertBlockFile(*FDrawing, FView->ActiveLayer(), BlockFilePath(name), X, Y);
  }
  FClickCount = 0;
}

// As the block tool: a right click ends it; Shift or Ctrl keeps the earlier
// selection.
void TDraftel::ReleasePictureTool(bool Right, TShiftState Shift, double X, double Y) {
  if (Right) {
    ToolFinished();
    return;
  }
  if (!(Shift & (ssShift | ssCtrl))) DeselectAll(*FDrawing, 0);
  // The tool carries an image, or names its file in the class field.
  InsertPictureTool(*FDrawing, FView->ActiveLayer(), static_cast<const QImage*>(FToolValue),
                    QFile::decodeName(QByteArray::fromStdString(FToolClass)), X, Y);
  FClickCount = 0;
  Refresh();
}

// Each click goes to the tool figure, which says when it has its points; a
// right click ends it with the points it has.
void TDraftel::ReleaseFigureTool(bool Right, TShiftState Shift, double X, double Y) {
  FCurrentClass = FigureClassList().FindIgnoreCase(FToolClass);
  bool done = false;
  if (FClickCount == 1) done = StartToolFigure(X, Y);
  if (!done && FToolFigure) {
    FToolShift = Shift;
    if (FClickCount > 1) EraseOverlay();
    done = FToolFigure->RubberBandClick(FClickCount, X, Y);
    ShowOverlay();
  }
  if (FToolFigure && (Right || done)) InsertToolFigure(Shift);
}

// A class that is complete when created (a metafile put in whole) needs no
// more clicks: true. A tool without a class, or whose class makes no band,
// waits for a new first click.
bool TDraftel::StartToolFigure(double X, double Y) {
  ClearToolFigure();
  if (FCurrentClass) FToolFigure = FCurrentClass->CreateRubberBand(X, Y);
  if (!FToolFigure) {
    FClickCount = 0;
    return false;
  }
  if (auto* mirror = dynamic_cast<TMirror*>(FToolFigure.get())) mirror->FStraight = FMirrorStraight ? 1 : 0;
  // The band learns the drawing it is drawn in, so a class whose tool
  // reads the drawing (its map scale, the host's context) can do so.
  // It stays outside the figure list and the undo history.
  FToolFigure->FDrawing = FDrawing.get();
  FToolFigure->FVertZero = FDrawing->VerticalZero();
  FToolFigure->FHorzZero = FDrawing->HorizontalZero();
  return FCurrentClass->CompleteOnCreate();
}

void TDraftel::InsertToolFigure(TShiftState Modifier) {
  EraseOverlay();
  std::unique_ptr<TFigure> figure;
  if (FCurrentClass && FToolFigure)
    figure = FCurrentClass->CreateFromRubberBand(FDrawing.get(), FDrawing->GetLayer(FView->ActiveLayer()),
                                                 *FToolFigure);
  ClearToolFigure();
  // A figure that shrank to one point is not inserted; the tool stays ready.
  if (figure && FCurrentClass && !FCurrentClass->CompleteOnCreate() && PointsAllCoincide(*figure)) figure.reset();
  if (figure) {
    std::int32_t state = 0;
    if (BeforeFigureInsert) BeforeFigureInsert(this, figure, state);
    if (state == 0 && figure) {
      TFigure* f = FDrawing->AppendFigure(std::move(figure));
      FDrawing->RecordInsertUndo(f, 0);
      if (!(Modifier & (ssShift | ssCtrl))) DeselectAll(*FDrawing, 0);
      if (FDrawing->AutoSelect()) {
        f->SelectFigure();
        FDrawing->SetHasSelection();
      }
      if (FDrawing->OnObjectInserted) FDrawing->OnObjectInserted(FDrawing.get(), TInsertReason::irInserted);
      FDrawing->SetModified(true);
    }
    // State 2 frees the figure; a figure the handler did not take goes as well.
    figure.reset();
  }
  FClickCount = 0;
  FRubberState = 15;
  if (FToolKind == tkModify) SetTool(tkSelect, "");
  Refresh();
}

// ---------------------------------------------------------------------------
// Drags

void TDraftel::BeginMouseDrag() {
  FDragging = true;
  FMouse.GrabOffsetX = 0.0;
  FMouse.GrabOffsetY = 0.0;
  auto boundsBox = [](const TDoubleRect& B) {
    return TRectangle::Create(1, B.x1, B.y1, B.x2, B.y2, psDash, clLime, bsClear, clWhite, nullptr, 0, nullptr);
  };
  switch (FMouse.MouseMode) {
    case 1: {
      FView->SetSurfaceCursor(Qt::DragMoveCursor);
      ClearToolFigure();
      const std::vector<TFigure*> sel = SelectedFigures(*FDrawing);
      if (sel.size() != 1 || dynamic_cast<TFigureGrp*>(sel.front())) {
        FToolFigure = boundsBox(FDrawing->GetSelectionBounds());
      } else {
        FToolFigure = sel.front()->MakeEditCopy();
        if (FToolFigure) {
          FToolFigure->FVertZero = FDrawing->VerticalZero();
          FToolFigure->FHorzZero = FDrawing->HorizontalZero();
        }
      }
      break;
    }
    case 2:
      FView->SetSurfaceCursor(Qt::DragMoveCursor);
      if (TModPoint* grip = GrabbedGrip(); grip && grip->FFigure) {
        ClearToolFigure();
        FToolFigure = grip->FFigure->MakeEditCopy();
        if (FToolFigure) {
          FToolFigure->FVertZero = FDrawing->VerticalZero();
          FToolFigure->FHorzZero = FDrawing->HorizontalZero();
        }
      }
      break;
    case 8:
      ClearToolFigure();
      FToolFigure = boundsBox(FDrawing->GetDrawingBounds());
      break;
    default: break;
  }
}

void TDraftel::DragStep(double X, double Y) {
  EraseOverlay();
  switch (FMouse.MouseMode) {
    case 1:
    case 8:
      if (FToolFigure) FToolFigure->MoveBy(X - FMouse.LastMouseX, Y - FMouse.LastMouseY);
      ShowOverlay();
      break;
    case 2:
      GripDragStep(X, Y);
      ShowOverlay();
      break;
    default: break;
  }
  FMouse.LastMouseX = X;
  FMouse.LastMouseY = Y;
}

void TDraftel::GripDragStep(double X, double Y) {
  TModPoint* grip = GrabbedGrip();
  if (!grip) {
    FGrabbedGrip = nullptr;
    return;
  }
  TFigure* owner = grip->FFigure;
  if (!owner) return;
  if (grip->FKind == gkRotateCorner || grip->FKind == gkRotateCentre) {
    owner->RotateByGripPreview(FDrawing.get(), grip, FToolFigure, X, Y, FMouseFlags);
  } else {
    owner->GripDragPreview(FDrawing.get(), grip, FToolFigure.get(), X, Y, FMouseFlags);
    if (dynamic_cast<TLine*>(FToolFigure.get()) || dynamic_cast<TCircle*>(FToolFigure.get()))
      GripStatusTexts(grip, X, Y);
  }
  RaiseStatusMessages();
}

// Fixed text with 2 decimals as the status line shows numbers (precision 16,
// halves away from zero); "-0.00" and non-finite values show as 0.00.
std::string TDraftel::FormatNumber(double Value) const {
  if (!std::isfinite(Value)) return "0.00";
  std::string s = FormatFixed(Value, 16, 2);
  if (s == "-0.00") s = "0.00";
  return s;
}

void TDraftel::GripStatusTexts(TModPoint* Grip, double X, double Y) {
  TFigure& tf = *FToolFigure;
  const std::int32_t k = Grip->FIndex;
  const std::int32_t count = tf.FPointCount;
  std::int32_t ref = 0;
  if (k >= 2)
    ref = k - 1;
  else if (k < count)
    ref = k + 1;
  if (ref < 1 || ref > count) return;
  const TDoublePoint r = tf.ReadPoint(ref);
  const TDoublePoint p = DoublePoint(X, Y);
  const double d = std::hypot(X - r.x, Y - r.y);
  FStatus2 = " L: (" + FormatNumber(d) + ")  " + FormatNumber(d * FDrawing->MapScale());
  double a = PointAngle(r, p);
  if (a > 0 && FDrawing->VerticalZero() == static_cast<std::int32_t>(TVertZero::vzTop)) a = 2 * kPi - a;
  FStatus3 = " <: " + WholeNumber(Degrees(a)) + kDegree;
  if (tf.IsPolyline()) {
    std::int32_t iv = 0, ia = 0, ib = 0;
    if (k == 1 && count > 2) {
      ia = k; iv = k + 1; ib = k + 2;
    } else if (k > 1 && k < count) {
      ia = k - 1; iv = k; ib = k + 1;
    } else if (k == count && count > 2) {
      ia = k - 2; iv = k - 1; ib = k;
    }
    if (iv > 0) {
      // The dragged knot is read at the pointer.
      auto at = [&](std::int32_t i) { return i == k ? p : tf.ReadPoint(i); };
      const TDoublePoint v = at(iv), pa = at(ia), pb = at(ib);
      FStatus3 = " <<: " + WholeNumber(Degrees(std::fabs(PointAngle(v, pb) - PointAngle(v, pa)))) + kDegree;
    }
  }
  PublishStatus();
}

void TDraftel::DropDrag(double X, double Y) {
  FDragging = false;
  SetCursorForTool();
  SnapPoint(X, Y);
  EraseOverlay();
  const double dx = X - FMouse.MouseDownX + FMouse.GrabOffsetX;
  const double dy = Y - FMouse.MouseDownY + FMouse.GrabOffsetY;
  switch (FMouse.MouseMode) {
    case 1: {
      const std::vector<TFigure*> sel = SelectedFigures(*FDrawing);
      if (FDrawing->OnBeforeMove) FDrawing->OnBeforeMove(FDrawing.get(), sel.size() == 1 ? sel.front() : nullptr);
      MoveSelection(*FDrawing, dx, dy);
      FDrawing->SetModified(true);
      ClearToolFigure();
      FToolClass.clear();
      break;
    }
    case 2:
      GripDragFinish(X, Y);
      FToolClass.clear();
      FDrawing->SetModified(true);
      break;
    case 8:
      MoveAll(*FDrawing, dx, dy);
      ClearToolFigure();
      FDrawing->SetModified(true);
      FToolClass.clear();
      break;
    default: break;
  }
  Refresh();
  FMouse.MouseMode = 0;
}

void TDraftel::GripDragFinish(double X, double Y) {
  TModPoint* grip = GrabbedGrip();
  if (!grip) FGrabbedGrip = nullptr;
  if (grip && grip->FFigure) {
    TFigure* owner = grip->FFigure;
    // What the host records while it answers the modification (figures it
    // refits to the new shape) is undone with the drag.
    TUndoStep step(*FDrawing);
    if (FDrawing->OnBeforeModify) FDrawing->OnBeforeModify(FDrawing.get(), owner);
    FDrawing->SnapshotSelection(owner);
    if (grip->FKind == gkRotateCorner || grip->FKind == gkRotateCentre)
      owner->RotateByGrip(FDrawing.get(), grip, FToolFigure.get(), X, Y, FMouseFlags);
    else
      owner->GripDragDone(FDrawing.get(), grip, FToolFigure.get(), X, Y, FMouseFlags);
    owner->NotifyModified();
  }
  FMouseFlags = 0;
  FMouse.MouseMode = 0;
  ClearToolFigure();
  FDrawing->SetModified(true);
}

// ---------------------------------------------------------------------------
// Double click

void TDraftel::SurfaceDblClick() {
  if (!FMouseCommands) return;
  FDblClickPending = true;
  std::vector<TFigure*> list;
  CollectSelectedInOrder(*FDrawing, list);
  // A press in the detail window is tested at its surface pixel: first by the
  // figure's own pixel test, then where the window draws the figure, at the
  // window's scale.
  const TSurfaceInput& input = FView->Input();
  const bool inWindow = input.DetailActive();
  const TPoint px = input.DetailPressPoint();
  for (TFigure* f : list) {
    const bool hit = inWindow ? f->HitTestAlt(px.x, px.y) || FDrawing->HitsAtPixel(*f, px.x, px.y, true)
                              : f->HitTest(FLastPressX, FLastPressY);
    if (!hit) continue;
    f->FEditPoint = inWindow ? DoublePoint(px.x, px.y) : DoublePoint(FLastPressX, FLastPressY);
    if (FDrawing->OnBeforeModify) FDrawing->OnBeforeModify(FDrawing.get(), f);
    if (FDrawing->OnFigureEdit)
      FDrawing->OnFigureEdit(FDrawing.get(), f);
    else if (f->EditFigure())
      Refresh();
    break;
  }
}

// ---------------------------------------------------------------------------
// Status texts

void TDraftel::UpdateStatusTexts(double X, double Y) {
  double sx = X, sy = Y;
  if (FDrawing->RulerSystem() == TRulerSystem::rsWhitworth) {
    sx = sx / 10.0 / 2.54;
    sy = sy / 10.0 / 2.54;
  }
  FStatus1 = " x: " + FormatNumber(sx) + "  " + " y: " + FormatNumber(sy);
  if (FToolFigure && FClickCount > 0 && FClickCount <= FToolFigure->FPointCount) {
    const TDoublePoint p = FToolFigure->ReadPoint(FClickCount);
    const TDoublePoint q = DoublePoint(X, Y);
    const double d = std::hypot(X - p.x, Y - p.y);
    FStatus2 = " L: (" + FormatNumber(d) + ")  " + FormatNumber(d * FDrawing->MapScale());
    double a = PointAngle(p, q);
    if (a > 0 && FDrawing->VerticalZero() == static_cast<std::int32_t>(TVertZero::vzTop)) a = 2 * kPi - a;
    FStatus3 = " <: " + WholeNumber(Degrees(a)) + kDegree;
    if (const auto* rotate = dynamic_cast<const TRotate*>(FToolFigure.get()))
      FStatus3 = " <: " + WholeNumber(Degrees(rotate->RotationAngle())) + kDegree;
    if (FToolFigure->IsPolyline() && FClickCount > 1) {
      const TDoublePoint prev = FToolFigure->ReadPoint(FClickCount - 1);
      FStatus3 = " <<: " + WholeNumber(Degrees(std::fabs(PointAngle(p, prev) - PointAngle(p, q)))) + kDegree;
    }
  }
  PublishStatus();
  RaiseStatusMessages();
}

void TDraftel::PublishStatus() {
  if (TEventEngine* e = FView->FindGUIEngine(gsStatus1)) e->SetStrVal(FStatus1);
  if (TEventEngine* e = FView->FindGUIEngine(gsStatus2)) e->SetStrVal(FStatus2);
  if (TEventEngine* e = FView->FindGUIEngine(gsStatus3)) e->SetStrVal(FStatus3);
}

void TDraftel::SetStatusText(const std::string& Text) {
  FStatus3 = Text;
  if (TEventEngine* e = FView->FindGUIEngine(gsStatus3)) e->SetStrVal(FStatus3);
  RaiseStatusMessages();
}

void TDraftel::RaiseStatusMessages() {
  if (OnStatusMessages) OnStatusMessages(this, FStatus1, FStatus2, FStatus3, std::string());
}

// ---------------------------------------------------------------------------
// Surface input

void TDraftel::SnapPoint(double& X, double& Y) const { FView->Input().SnapPoint(X, Y); }

bool TDraftel::SurfaceDragOver(const QMimeData* Data) const { return FMouseCommands && !BlockPathOf(Data).isEmpty(); }

void TDraftel::SurfaceDragDrop(const QMimeData* Data, double X, double Y) {
  if (FMouseCommands) {
    const QString path = BlockPathOf(Data);
    // The insertion records its own undo step.
    if (!path.isEmpty() && QFileInfo(path).isFile()) orv::InsertBlockFile(*FDrawing, FView->ActiveLayer(), path, X, Y);
  }
  FMouse.MouseMode = 0;
}

namespace {

constexpr std::int32_t kShiftMask = 1;
constexpr std::int32_t kCtrlMask = 2;
constexpr std::int32_t kAltMask = 4;

bool FileKeyOf(int Key, std::int32_t Mask, TDraftel::TFileKey& FileKey) {
  if ((Mask & ~kShiftMask) != kCtrlMask) return false;
  switch (Key) {
    case Qt::Key_N: FileKey = TDraftel::TFileKey::New; return true;
    case Qt::Key_O: FileKey = TDraftel::TFileKey::Open; return true;
    case Qt::Key_S: FileKey = TDraftel::TFileKey::Save; return true;
    default: return false;
  }
}

// The keys of the built-in table: each is taken (consumed) even when its Ctrl
// condition is not met.
bool BuiltInKey(int Key) {
  switch (Key) {
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete:
    case Qt::Key_0:
    case Qt::Key_3:
    case Qt::Key_4:
    case Qt::Key_6:
    case Qt::Key_9: return true;
    default: return Key >= Qt::Key_A && Key <= Qt::Key_Z;
  }
}

// The editor's shift set: Shift 1, Alt 2, Ctrl 4.
TShiftState ShiftOfMask(std::int32_t Mask) {
  TShiftState s = 0;
  if (Mask & kShiftMask) s |= ssShift;
  if (Mask & kAltMask) s |= ssAlt;
  if (Mask & kCtrlMask) s |= ssCtrl;
  return s;
}

}  // namespace

bool TDraftel::TakesKey(int Key, std::int32_t Mask) const {
  if (Key == Qt::Key_Escape) return true;
  if (TFileKey fileKey; FileKeyOf(Key, Mask, fileKey)) return FDrawing->KeyCommands() || OnFileKey;
  if (!FDrawing->KeyCommands()) return false;
  if (IsRedoKey(Key, Mask)) return true;
  // Its Ctrl keys win over the window's shortcuts while the drawing has the focus.
  return (Mask & kCtrlMask) && BuiltInKey(Key);
}

bool TDraftel::KeyCommand(int Key, std::int32_t Mask) {
  const TShiftState shift = ShiftOfMask(Mask);
  // A running rubber band hears the key first.
  if (FToolFigure && FClickCount > 0) {
    EraseOverlay();
    std::uint16_t key = static_cast<std::uint16_t>(Key & 0xFFFF);
    bool finish = false;
    std::int32_t step = FClickCount;
    const bool taken = FToolFigure->RubberBandKey(step, key, finish, shift);
    FClickCount = step;
    ShowOverlay();
    if (finish) {
      InsertToolFigure(shift);
      return taken;
    }
    if (taken) return true;
  }
  bool handled = false;
  if (OnKeyStroke) {
    bool canHandle = true;
    OnKeyStroke(this, Key, shift, canHandle);
    handled = true;
    if (!canHandle) return true;
  }
  // A host whose project is more than this drawing answers the file keys itself.
  if (TFileKey fileKey; FileKeyOf(Key, Mask, fileKey) && OnFileKey) {
    OnFileKey(fileKey);
    return true;
  }
  if (Key == Qt::Key_Escape) {
    CancelTool();
    return true;
  }
  if (!FDrawing->KeyCommands()) return handled;
  if (IsRedoKey(Key, Mask)) {
    DoGUICommand(TGUICommand::Redo);
    return true;
  }
  if (!BuiltInKey(Key)) return handled;
  const bool ctrl = (Mask & kCtrlMask) != 0;
  TDLDrawing& d = *FDrawing;
  switch (Key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const double unit = ctrl ? 20.0 : 1.0;
      double dx = Key == Qt::Key_Left ? -unit : Key == Qt::Key_Right ? unit : 0.0;
      double dy = Key == Qt::Key_Up ? unit : Key == Qt::Key_Down ? -unit : 0.0;
      if (FView->VerticalZero() == TVertZero::vzTop) dy = -dy;
      if (FView->HorizontalZero() == THorzZero::vzRight) dx = -dx;
      bool canMove = true;
      if (OnMoveByArrows) OnMoveByArrows(this, dx, dy, canMove);
      if (canMove) MoveSelection(d, dx, dy);
      Refresh();
      return true;
    }
    case Qt::Key_Delete: {
      const QWidget* focus = QApplication::focusWidget();
      if (focus && (focus == this || isAncestorOf(focus))) {
        DeleteSelection(d);
        Refresh();
      }
      return true;
    }
    default: break;
  }
  if (!ctrl) return true;
  switch (Key) {
    case Qt::Key_0: FView->SetGuideTrace(TGuideTraces::gtNone); break;
    case Qt::Key_3: FView->SetGuideTrace(TGuideTraces::gtThirty); break;
    case Qt::Key_4: FView->SetGuideTrace(TGuideTraces::gtFortyFive); break;
    case Qt::Key_6: FView->SetGuideTrace(TGuideTraces::gtSixty); break;
    case Qt::Key_9: FView->SetGuideTrace(TGuideTraces::gtNinty); break;
    case Qt::Key_A:
      SelectAll(d, FView->ActiveLayer());
      Refresh();
      break;
    case Qt::Key_B: lower(); break;
    case Qt::Key_F: raise(); break;
    case Qt::Key_D: DoGUICommand(TGUICommand::OffsetSelection); break;
    case Qt::Key_G:
      if (Mask & kShiftMask)
        UngroupSelection(d);
      else
        GroupSelection(d);
      Refresh();
      break;
    case Qt::Key_I: DoGUICommand(TGUICommand::CutAtLines); break;
    case Qt::Key_L: RenameSelectedFigure(d); break;
    case Qt::Key_R: DoGUICommand(TGUICommand::ExplodeSelection); break;
    case Qt::Key_U: SimplifySelectedPolylines(d); break;
    case Qt::Key_W: JoinIntoPolyline(d); break;
    case Qt::Key_M: MakeBlock(); break;
    case Qt::Key_N: FileNew(); break;
    case Qt::Key_O: FileOpen(); break;
    case Qt::Key_S: FileSave(); break;
    case Qt::Key_Z: DoGUICommand(TGUICommand::Undo); break;
    case Qt::Key_P: DoGUICommand(TGUICommand::FilePrint); break;
    case Qt::Key_X: DoGUICommand(TGUICommand::Cut); break;
    case Qt::Key_C: DoGUICommand(TGUICommand::Copy); break;
    case Qt::Key_V: DoGUICommand(TGUICommand::Paste); break;
    case Qt::Key_Q: FView->SetDetailWindow(!FView->DetailWindow()); break;
    default: break;  // the polyline keys are built with their commands
  }
  return true;
}

}  // namespace orv
