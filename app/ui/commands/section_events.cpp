#include "app/ui/commands/section_events.h"

#include <cmath>
#include <utility>
#include <vector>

#include "app/section/project.h"
#include "app/section/section_kinds.h"
#include "app/section/section_state.h"
#include "app/ui/commands/section_menu.h"
#include "app/ui/parts/command_guard.h"
#include "app/section/edit_modes.h"
#include "app/ui/parts/window_layers.h"
#include "cad/editor/draftel.h"
#include "cad/editor/input_routing.h"
#include "cad/model/selection.h"
#include "cad/figures/layer.h"
#include "cad/figures/polyline.h"
#include "foundation/geom/geometry.h"
#include "foundation/geom/map_scale.h"
#include "foundation/geom/number_text.h"

namespace orv {

namespace {

constexpr const char* kRefitQuestion = "Do you wish to modify soil profiles according to new position of surface?";
// Half the height of the vertical through a surface end that a moved water
// line's segments are crossed with.
constexpr double kEndVertical = 1000.0;

bool Tagged(const TFigure& F, const char* Kind) { return F.FCaption == Kind; }

}  // namespace

TSectionEvents::TSectionEvents(const TWindowParts& Parts, TSlopeProject& Project,
                               std::function<void(int Panel, const QString& Text)> SetStatusText)
    : FParts(Parts),
      FSection(Project.Section()),
      FSetStatusText(std::move(SetStatusText)),
      FMenu(std::make_unique<TSectionMenu>(Parts, Project.Soils())) {
  Connect();
}

TSectionEvents::~TSectionEvents() { Disconnect(); }

void TSectionEvents::Connect() {
  TDLDrawing& d = *FParts.Cad.Drawing();
  TDraftel& cad = FParts.Cad;
  IUserPrompts& prompts = FParts.Prompts;
  TSurfaceInput& input = FParts.Cad.View()->Input();
  input.OnSurfaceMove = [this, &prompts](void*, TShiftState, double X, double Y) {
    RunGuarded(prompts, [&] { SurfaceMove(X, Y); });
  };
  input.OnSurfaceMouseDown = [this, &prompts](void*, TMouseButton Button, TShiftState, double X, double Y) {
    RunGuarded(prompts, [&] { SurfaceMouseDown(Button, X, Y); });
  };
  d.OnObjectInserted = [this, &prompts](void*, TInsertReason Reason) {
    RunGuarded(prompts, [&] { ObjectInserted(Reason); });
  };
  cad.BeforeFigureInsert = [this, &prompts](void*, std::unique_ptr<TFigure>& Figure, std::int32_t&) {
    if (Figure) RunGuarded(prompts, [&] { BeforeFigureInsert(*Figure); });
  };
  d.OnFigureMoved = [this, &prompts](void*, TFigure* Figure, double, double) {
    if (Figure) RunGuarded(prompts, [&] { FigureMoved(*Figure); });
  };
  d.OnFigureModify = [this, &prompts](void*, TFigure* Figure) {
    if (Figure) RunGuarded(prompts, [&] { FigureModified(*Figure); });
  };
  d.OnFigureSelect = [this, &prompts](void*, TFigure* Figure) {
    if (Figure) RunGuarded(prompts, [&] { FigureSelected(*Figure); });
  };
  d.OnBeforeDelete = [this, &prompts](void*, TFigure* Figure, bool& CanDelete) {
    if (!Figure) return;
    bool answer = CanDelete;
    bool done = false;
    RunGuarded(prompts, [&] {
      BeforeDelete(*Figure, answer);
      done = true;
    });
    // A question that could not be asked keeps the figure.
    CanDelete = done && answer;
  };
  // The one hook that keeps the section's derived data up to date.
  d.OnDocumentChanged = [this, &prompts](void*, TFigure* Figure) {
    RunGuarded(prompts, [&] { DocumentChanged(Figure); });
  };
}

void TSectionEvents::Disconnect() {
  TDLDrawing& d = *FParts.Cad.Drawing();
  TSurfaceInput& input = FParts.Cad.View()->Input();
  input.OnSurfaceMove = nullptr;
  input.OnSurfaceMouseDown = nullptr;
  d.OnObjectInserted = nullptr;
  FParts.Cad.BeforeFigureInsert = nullptr;
  d.OnFigureMoved = nullptr;
  d.OnFigureModify = nullptr;
  d.OnFigureSelect = nullptr;
  d.OnBeforeDelete = nullptr;
  d.OnDocumentChanged = nullptr;
}

void TSectionEvents::DocumentChanged(const TFigure* Figure) {
  if (TSectionState::ChangeTouches(Figure)) FParts.RebuildSection();
}

// ---------------------------------------------------------------------------
// Pointer

QString TSectionEvents::PositionText(double X, double Y, std::int32_t MapScale) {
  auto metres = [MapScale](double V) {
    const double m = UnitsToMetresByThousandth(V, MapScale);
    return QString::fromStdString(FormatFixed(std::isfinite(m) ? m : 0.0, 15, 2));
  };
  return QStringLiteral("X : ") + metres(X) + QStringLiteral(" m,") + QStringLiteral(" Y : ") + metres(Y) +
         QStringLiteral(" m");
}

void TSectionEvents::SurfaceMove(double X, double Y) {
  FSetStatusText(0, PositionText(X, Y, FParts.Cad.Drawing()->MapScale()));
}

QPoint TSectionEvents::ScreenPoint(double X, double Y) const {
  FParts.Cad.View()->WorldToScreen(X, Y);
  auto whole = [](double V) {
    return std::isfinite(V) ? static_cast<int>(std::lrint(std::fmax(-1.0e9, std::fmin(1.0e9, V)))) : 0;
  };
  return FParts.Cad.View()->Surface()->mapToGlobal(QPoint(whole(X), whole(Y)));
}

void TSectionEvents::SurfaceMouseDown(TMouseButton Button, double X, double Y) {
  const bool right = Button == TMouseButton::mbRight;
  // A right click ends the zoom tool; the window stays in its zoom mode.
  if (right && FParts.EditMode == emZoomArea) FParts.SelectTool();
  const bool selection = AnySelected(*FParts.Cad.Drawing());
  if (right && selection) {
    const QPoint at = ScreenPoint(X, Y);
    FMenu->Popup(at);
    if (FParts.EditMode == emTextEdit && PopupAlignmentMenu) PopupAlignmentMenu(at);
  }
  if (FParts.EditMode == emTextInsert && InsertText) InsertText(X, Y);
}

// ---------------------------------------------------------------------------
// New figures

void TSectionEvents::ObjectInserted(TInsertReason Reason) {
  TDLDrawBox& view = *FParts.Cad.View();
  TDLDrawing& d = *FParts.Cad.Drawing();
  const bool repaint = view.RepaintEnabled();
  view.SetRepaintEnabled(false);
  struct TRepaintBack {
    TDLDrawBox& View;
    bool Value;
    ~TRepaintBack() { View.SetRepaintEnabled(Value); }
  } back{view, repaint};

  TFigure* last = d.FigureCount() > 0 ? d.FigureAt(d.FigureCount() - 1) : nullptr;
  if (last && Tagged(*last, kKindWater)) FSection.FWaterLine = last->FHandle;
  // Figures read from a file are followed by one rebuild when the whole file
  // is in; a paste counts as a change of any figure.
  if (last && Reason != TInsertReason::irRead) DocumentChanged(Reason == TInsertReason::irPasted ? nullptr : last);
  if (FParts.EditMode == emIdle || FParts.EditMode == emTextInsert) return;
  FParts.EditMode = emInserted;
  Restack();
  FSetStatusText(1, QString());
}

void TSectionEvents::Restack() {
  TDLDrawing& d = *FParts.Cad.Drawing();
  // Moving figures in the z-order here is no step of the user's.
  TUndoRecordingOff off(d);
  const TWindowLayers& l = FParts.Layers;
  const std::int32_t order[] = {l.FLayerSoilProfile, l.FLayerSurface, l.FLayerControlPoints, l.FLayerCenterGrid,
                                l.FLayerWater,       l.FLayerLoads,   l.FLayerSlices,        l.FLayerTmpNodes};
  for (const std::int32_t index : order) {
    const TLayer* layer = d.GetLayer(index);
    if (!layer || index == 0) continue;
    std::vector<TFigure*> on;
    for (const auto& f : d.Figures())
      if (f->FLayer == layer) on.push_back(f.get());
    for (TFigure* f : on) d.InsertFigure(-1, d.ExtractFigure(f));
    DeselectAll(d, index);
  }
}

void TSectionEvents::BeforeFigureInsert(TFigure& Figure) {
  if (!Tagged(Figure, kKindSoilProfile)) return;
  auto* profile = dynamic_cast<TPolyline*>(&Figure);
  if (!profile) return;
  // A double click leaves a vertex twice; the profile keeps one of them (and
  // two vertices at least).
  for (std::int32_t k = profile->FPointCount - 1; k >= 1; --k)
    if (k + 1 <= profile->FPointCount && SamePoint(profile->ReadPoint(k + 1), profile->ReadPoint(k)))
      profile->DeleteKnot(k);
}

// ---------------------------------------------------------------------------
// Moved and reshaped figures

void TSectionEvents::ReplayDragDone(TFigure& Figure) {
  TModPoint grip(&Figure, gkRadius, 0, 0, 0.0, 0.0, 0.0, 0, 0.0);
  Figure.GripDragDone(FParts.Cad.Drawing(), &grip, &Figure, 0.0, 0.0, 0);
}

void TSectionEvents::ClampWaterLine(TFigure& Water, const TDoublePoint& First, const TDoublePoint& Last) {
  const std::int32_t n = Water.FPointCount;
  // Where the segment from P to its neighbour Q (inside the extent) crosses
  // the vertical through End; else P on that vertical at its own height.
  auto onVertical = [](const TDoublePoint& P, const TDoublePoint* Q, const TDoublePoint& End) {
    TDoublePoint cross;
    if (Q && SegmentCrossPoint(P, *Q, DoublePoint(End.x, End.y + kEndVertical),
                               DoublePoint(End.x, End.y - kEndVertical), cross, false, false))
      return DoublePoint(End.x, cross.y);
    return DoublePoint(End.x, P.y);
  };
  for (std::int32_t i = 1; i <= n; ++i) {
    TDoublePoint p = Water.ReadPoint(i);
    if (p.x < First.x) {
      const TDoublePoint next = i < n ? Water.ReadPoint(i + 1) : p;
      p = onVertical(p, i < n && next.x > First.x ? &next : nullptr, First);
      Water.WritePoint(i, p);
    }
    if (p.x > Last.x) {
      const TDoublePoint previous = i > 1 ? Water.ReadPoint(i - 1) : p;
      p = onVertical(p, i > 1 && previous.x < Last.x ? &previous : nullptr, Last);
      Water.WritePoint(i, p);
    }
  }
}

void TSectionEvents::FigureMoved(TFigure& Figure) {
  if (Tagged(Figure, kKindSoilProfile) || Tagged(Figure, kKindSurface)) {
    ReplayDragDone(Figure);
  } else if (Tagged(Figure, kKindWater)) {
    const TSectionState& state = FSection;
    // Without a ground surface there is no extent to keep the line in.
    if (state.HasSurface()) {
      TDoublePoint first = state.SurfaceFirstPoint(), last = state.SurfaceLastPoint();
      if (last.x < first.x) std::swap(first, last);
      ClampWaterLine(Figure, first, last);
    }
    ReplayDragDone(Figure);
  }
  // The drawing reports the move when this returns: the section follows then.
}

void TSectionEvents::FigureModified(TFigure& Figure) {
  if (Tagged(Figure, kKindSurface) && AskSectionQuestion(FParts.Prompts, kRefitQuestion, TMsgIcon::Warning)) {
    TDLDrawing& d = *FParts.Cad.Drawing();
    std::vector<TFigure*> refit;
    for (const auto& f : d.Figures())
      if (Tagged(*f, kKindSoilProfile) || Tagged(*f, kKindWater)) refit.push_back(f.get());
    // The refitted figures come back with the surface when its change is undone.
    if (!refit.empty() && d.RecordUndo()) {
      auto action = std::make_unique<TUndoAction>(TUndoKind::ukModify);
      for (TFigure* f : refit) TDLDrawing::SnapshotFigure(*action, f);
      d.AddUndoAction(std::move(action));
    }
    for (TFigure* f : refit) ReplayDragDone(*f);
  }
  // The drawing reports the change when this returns: the section and its
  // water area follow the reshaped surface then, whatever the answer.
}

void TSectionEvents::FigureSelected(TFigure& Figure) {
  if (FParts.EditMode == emTextEdit && TextFigureSelected) TextFigureSelected(Figure);
  if (FParts.EditMode == emSliceInfo && IsSliceFigure(Figure) && SliceFigureSelected) SliceFigureSelected(Figure);
}

// ---------------------------------------------------------------------------
// Deletions by the user

void TSectionEvents::BeforeDelete(TFigure& Figure, bool& CanDelete) {
  IUserPrompts& prompts = FParts.Prompts;
  if (Tagged(Figure, kKindWater)) FSection.FWaterLine = -1;
  // The results' slices go only with the results.
  if (IsSliceFigure(Figure)) {
    CanDelete = false;
    return;
  }
  if (Tagged(Figure, kKindLoad)) {
    CanDelete = AskSectionQuestion(prompts, kDeleteLoadsQuestion, TMsgIcon::Question);
    return;
  }
  if (Tagged(Figure, kKindSoilProfile)) {
    CanDelete = AskSectionQuestion(prompts, kDeleteProfilesQuestion, TMsgIcon::Question);
    return;
  }
  if (Tagged(Figure, kKindControlPoint) && RenumberControlPoints) RenumberControlPoints(Figure);
  // The soil region goes with the surface: the section is rebuilt after the deletion.
  if (Tagged(Figure, kKindSurface))
    CanDelete = AskSectionQuestion(prompts, kDeleteSurfaceQuestion, TMsgIcon::Question);
}

}  // namespace orv
