#include "cad/model/edit_selection.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "cad/model/drawing.h"
#include "cad/figures/group.h"
#include "cad/figures/line.h"

namespace orv {

namespace {

std::vector<TFigure*> SelectedFigures(const TDLDrawing& Drawing) {
  std::vector<TFigure*> list;
  for (const auto& f : Drawing.Figures())
    if (f->FSelected) list.push_back(f.get());
  return list;
}

// A modify action holding each figure with its current record, pushed when the drawing records undo.
void SnapshotFigures(TDLDrawing& Drawing, const std::vector<TFigure*>& Figures) {
  if (!Drawing.RecordUndo()) return;
  auto action = std::make_unique<TUndoAction>(TUndoKind::ukModify);
  for (TFigure* f : Figures) TDLDrawing::SnapshotFigure(*action, f);
  Drawing.AddUndoAction(std::move(action));
}

void MoveFigure(TDLDrawing& Drawing, TFigure* Figure, double DX, double DY) {
  Figure->MoveBy(DX, DY);
  if (Drawing.OnFigureMoved) Drawing.OnFigureMoved(&Drawing, Figure, DX, DY);
  Drawing.DocumentChanged(Figure);
}

// Bounds as min x (x1), min y (y1), max x (x2), max y (y2).
TDoubleRect Bounds(const TFigure* Figure) { return Figure->GetBoundsRect(); }
double CentreX(const TDoubleRect& B) { return (B.x1 + B.x2) / 2.0; }
double CentreY(const TDoubleRect& B) { return (B.y1 + B.y2) / 2.0; }

// Distributes the figures along one axis. Edge(b) picks the value that finds
// the two extreme figures, Centre(b) the centre on the axis; Round rounds the
// slot offsets to whole drawing units.
template <class EdgeFn, class CentreFn, class MoveFn>
void Distribute(const std::vector<TFigure*>& List, EdgeFn Edge, CentreFn Centre, bool Round, MoveFn Move) {
  const std::size_t n = List.size();
  std::size_t low = 0, high = 0;
  for (std::size_t i = 1; i < n; ++i) {
    const TDoubleRect b = Bounds(List[i]);
    if (Edge(b) < Edge(Bounds(List[low]))) low = i;
    if (Edge(b) > Edge(Bounds(List[high]))) high = i;
  }
  const double cL = Centre(Bounds(List[low]));
  const double cH = Centre(Bounds(List[high]));
  const double step = (cH - cL) / static_cast<double>(n - 1);
  std::vector<double> places(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double offset = static_cast<double>(i) * step;
    places[i] = cL + (Round ? std::nearbyint(offset) : offset);
  }
  std::vector<bool> taken(n, false);
  taken[0] = taken[n - 1] = true;
  for (std::size_t i = 0; i < n; ++i) {
    if (i == low || i == high) continue;
    const double c = Centre(Bounds(List[i]));
    std::size_t best = 0;
    for (std::size_t s = 1; s + 1 < n; ++s) {
      if (taken[s]) continue;
      if (best == 0 || std::fabs(places[s] - c) < std::fabs(places[best] - c)) best = s;
    }
    // All extremes on one figure: one figure finds no free slot and stays.
    if (best == 0) continue;
    taken[best] = true;
    Move(List[i], places[best] - c);
  }
}

}  // namespace

void MoveSelection(TDLDrawing& Drawing, double DX, double DY) {
  if (!std::isfinite(DX) || !std::isfinite(DY)) return;
  const std::vector<TFigure*> selected = SelectedFigures(Drawing);
  Drawing.SnapshotSelection(nullptr);
  for (TFigure* f : selected)
    if (!f->FLockMove)
      if (auto* line = dynamic_cast<TLine*>(f)) line->FMovePending = 1;
  for (TFigure* f : selected)
    if (!f->FLockMove) MoveFigure(Drawing, f, DX, DY);
  Drawing.SetModified(true);
}

void MoveAll(TDLDrawing& Drawing, double DX, double DY) {
  std::vector<TFigure*> all;
  for (const auto& f : Drawing.Figures()) all.push_back(f.get());
  SnapshotFigures(Drawing, all);
  if (Drawing.OnBeforeMoveAll) Drawing.OnBeforeMoveAll(&Drawing, DX, DY);
  if (!std::isfinite(DX) || !std::isfinite(DY)) return;
  if (DX == 0.0 && DY == 0.0) return;
  for (TFigure* f : all) MoveFigure(Drawing, f, DX, DY);
  if (Drawing.OnAfterMoveAll) Drawing.OnAfterMoveAll(&Drawing, DX, DY);
  Drawing.SetModified(true);
}

void AlignSelection(TDLDrawing& Drawing, std::uint8_t VerticalMode, std::uint8_t HorizontalMode) {
  std::vector<TFigure*> list;
  Drawing.CollectSelected(list);
  if (list.size() < 2) return;
  TFigure* reference = list.front();
  for (TFigure* f : list)
    if (f->FFirstSelected) {
      reference = f;
      break;
    }
  Drawing.SnapshotSelection(nullptr);
  const TDoubleRect R = Bounds(reference);

  if (VerticalMode == 4 && list.size() >= 3)
    Distribute(
        list, [](const TDoubleRect& B) { return B.y1; }, [](const TDoubleRect& B) { return CentreY(B); }, true,
        [&](TFigure* F, double D) { MoveFigure(Drawing, F, 0.0, D); });
  if (HorizontalMode == 4 && list.size() >= 3)
    Distribute(
        list, [](const TDoubleRect& B) { return B.x2; }, [](const TDoubleRect& B) { return CentreX(B); }, false,
        [&](TFigure* F, double D) { MoveFigure(Drawing, F, D, 0.0); });

  const bool yUp = Drawing.VerticalZero() == static_cast<std::int32_t>(TVertZero::vzBottom);
  const bool xRight = Drawing.HorizontalZero() == static_cast<std::int32_t>(THorzZero::vzRight);
  for (TFigure* f : list) {
    if (f == reference) continue;
    TDoubleRect F = Bounds(f);
    double dy = 0.0;
    switch (VerticalMode) {
      case 1: dy = yUp ? R.y2 - F.y2 : R.y1 - F.y1; break;
      case 2: dy = yUp ? R.y1 - F.y1 : R.y2 - F.y2; break;
      case 3: dy = CentreY(R) - CentreY(F); break;
      default: break;
    }
    if (VerticalMode >= 1 && VerticalMode <= 3) {
      MoveFigure(Drawing, f, 0.0, dy);
      F = Bounds(f);
    }
    double dx = 0.0;
    switch (HorizontalMode) {
      case 1: dx = xRight ? R.x2 - F.x2 : R.x1 - F.x1; break;
      case 2: dx = xRight ? R.x1 - F.x1 : R.x2 - F.x2; break;
      case 3: dx = CentreX(R) - CentreX(F); break;
      default: break;
    }
    if (HorizontalMode >= 1 && HorizontalMode <= 3) MoveFigure(Drawing, f, dx, 0.0);
  }
  Drawing.SetModified(true);
  Drawing.Refresh();
}

void ArrangeSelection(TDLDrawing& Drawing, std::uint8_t Mode) {
  if (Mode > 3) return;
  const std::vector<TFigure*> selected = SelectedFigures(Drawing);
  if (selected.empty()) return;
  auto action = std::make_unique<TUndoAction>(TUndoKind::ukZOrder);
  // Each step is undone from the last recorded to the first: only that order
  // puts every figure back where it was for all four modes.
  action->Param = 1;
  auto record = [&](TFigure* F, std::int32_t Before, std::int32_t After) {
    action->Figures.push_back(F);
    action->Before.push_back(TUndoState::FromPosition(Before));
    action->After.push_back(TUndoState::FromPosition(After));
  };
  auto moveTo = [&](TFigure* F, std::int32_t To) {
    const std::int32_t from = Drawing.IndexOfFigure(F);
    Drawing.InsertFigure(To, Drawing.ExtractFigure(F));
    record(F, from, Drawing.IndexOfFigure(F));
  };
  std::vector<TFigure*> order;  // the walk: bottom up for modes 1 and 2, top down for 0 and 3
  for (const auto& f : Drawing.Figures()) order.push_back(f.get());
  if (Mode == 0 || Mode == 3) std::reverse(order.begin(), order.end());
  for (TFigure* f : order) {
    if (!f->FSelected) continue;
    const std::int32_t i = Drawing.IndexOfFigure(f);
    const std::int32_t last = Drawing.FigureCount() - 1;
    switch (Mode) {
      case 1: moveTo(f, -1); break;
      case 0: moveTo(f, 0); break;
      case 2: moveTo(f, i > 0 ? i - 1 : i); break;
      case 3: moveTo(f, i < last ? i + 1 : i); break;
      default: break;
    }
  }
  if (!action->Figures.empty() && Drawing.RecordUndo()) Drawing.AddUndoAction(std::move(action));
  Drawing.Refresh();
  Drawing.SetModified(true);
}

// A group action lists, per group, the group (Before: its place in the figure
// list; After: its member count) followed by its members (Before: their
// places before grouping, -1 when unknown).
TFigure* GroupSelection(TDLDrawing& Drawing) {
  if (SelectedFigures(Drawing).empty()) return nullptr;
  Drawing.RegisterFigureClass(TFigureGrp::Class());
  std::unique_ptr<TFigureGrp> group = TFigureGrp::Create(Drawing.GetLayer(0), &Drawing);
  TFigure* anchor = nullptr;
  bool topmostSeen = false;
  std::vector<std::pair<std::unique_ptr<TFigure>, std::int32_t>> taken;  // top down, with their places
  for (std::int32_t i = Drawing.FigureCount() - 1; i >= 0; --i) {
    TFigure* f = Drawing.FigureAt(i);
    if (!f || !f->FSelected) continue;
    if (!topmostSeen) {
      topmostSeen = true;
      anchor = Drawing.FigureAt(i + 1);
    }
    f->DeselectFigure();
    group->FLayer = f->FLayer;
    taken.emplace_back(Drawing.ExtractFigure(f), i);
  }
  auto action = std::make_unique<TUndoAction>(TUndoKind::ukGroup);
  TFigureGrp* g = group.get();
  action->Figures.push_back(g);
  action->Before.push_back(TUndoState::FromPosition(-1));
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
    it->first->FRemoved = 0;
    action->Figures.push_back(it->first.get());
    action->Before.push_back(TUndoState::FromPosition(it->second));
    g->AddMember(std::move(it->first));
  }
  const std::int32_t at = anchor ? Drawing.IndexOfFigure(anchor) : -1;
  Drawing.InsertFigure(at, std::move(group));
  g->UpdateCorners();
  g->SelectFigure();
  Drawing.SetHasSelection();
  action->After.push_back(TUndoState::FromPosition(Drawing.IndexOfFigure(g)));
  if (Drawing.RecordUndo()) Drawing.AddUndoAction(std::move(action));
  Drawing.Refresh();
  Drawing.SetModified(true);
  return g;
}

namespace {

// Dissolves the groups into the drawing: their members go to the top of the
// z-order, selected, and draw on their own again. One ungroup action holds
// every group; the empty groups live on in it. Without undo the history goes
// (its grouping actions name the groups and their members as they were) and
// the empty groups live until the drawing's next repaint (a group may be
// running the ungrouping itself).
void UngroupGroups(TDLDrawing& Drawing, const std::vector<TFigureGrp*>& Groups) {
  if (Groups.empty()) return;
  auto action = std::make_unique<TUndoAction>(TUndoKind::ukUngroup);
  for (TFigureGrp* g : Groups) {
    const std::int32_t index = Drawing.IndexOfFigure(g);
    g->DeselectFigure();
    std::unique_ptr<TFigure> shell = Drawing.ExtractFigure(g);
    std::vector<std::unique_ptr<TFigure>> members = g->ReleaseMembers();
    g->FUngrouped = 1;
    g->FRemoved = 1;
    action->Figures.push_back(g);
    action->Before.push_back(TUndoState::FromPosition(index));
    action->After.push_back(TUndoState::FromPosition(static_cast<std::int32_t>(members.size())));
    for (auto& m : members) {
      m->SetPathMember(0);
      TFigure* raw = Drawing.InsertFigure(-1, std::move(m));
      raw->SelectFigure();
      action->Figures.push_back(raw);
      action->Before.push_back(TUndoState::FromPosition(-1));
      action->After.push_back(TUndoState::FromPosition(-1));
    }
    action->KeepFigure(std::move(shell));
  }
  Drawing.SetHasSelection();
  if (Drawing.RecordUndo()) {
    Drawing.AddUndoAction(std::move(action));
    return;
  }
  Drawing.ClearUndo();
  for (TFigureGrp* g : Groups)
    if (TFigure* kept = action->ReleaseKept(g)) Drawing.RetireFigure(std::unique_ptr<TFigure>(kept));
}

}  // namespace

void UngroupSelection(TDLDrawing& Drawing) {
  std::vector<TFigureGrp*> groups;
  for (std::int32_t i = Drawing.FigureCount() - 1; i >= 0; --i) {
    auto* g = dynamic_cast<TFigureGrp*>(Drawing.FigureAt(i));
    if (g && g->FSelected) groups.push_back(g);
  }
  UngroupGroups(Drawing, groups);
  Drawing.Refresh();
  Drawing.SetModified(true);
}

void UngroupFigure(TDLDrawing& Drawing, TFigureGrp& Group) {
  if (Drawing.IndexOfFigure(&Group) < 0) return;
  UngroupGroups(Drawing, {&Group});
  Drawing.SetModified(true);
}

namespace {

// Dissolves the group of entry G of the action into the drawing: the group
// goes into the action's keeping, its members back to their places (or on
// top), selected.
void DissolveGroup(TDLDrawing& Drawing, TUndoAction& A, std::size_t G, std::size_t Count) {
  auto* g = static_cast<TFigureGrp*>(A.Figures[G]);
  g->DeselectFigure();
  const std::int32_t index = Drawing.IndexOfFigure(g);
  if (index >= 0) {
    A.KeepFigure(Drawing.ExtractFigure(g));
    A.Before[G].Position = index;
  }
  g->FUngrouped = 1;
  g->FRemoved = 1;
  std::vector<std::unique_ptr<TFigure>> members = g->ReleaseMembers();
  for (std::size_t k = 0; k < members.size() && k < Count; ++k) {
    const std::int32_t at = A.Before[G + 1 + k].Position;
    members[k]->SetPathMember(0);
    TFigure* m = Drawing.InsertFigure(at, std::move(members[k]));
    m->SelectFigure();
  }
}

// Gathers the members of entry G back into its group and puts the group at its place, selected.
void GatherGroup(TDLDrawing& Drawing, TUndoAction& A, std::size_t G, std::size_t Count, std::int32_t At) {
  auto* g = static_cast<TFigureGrp*>(A.Figures[G]);
  for (std::size_t k = 0; k < Count; ++k) {
    TFigure* m = A.Figures[G + 1 + k];
    m->DeselectFigure();
    if (std::unique_ptr<TFigure> owned = Drawing.ExtractFigure(m)) g->AddMember(std::move(owned));
  }
  if (TFigure* kept = A.ReleaseKept(g)) Drawing.InsertFigure(At, std::unique_ptr<TFigure>(kept));
  g->FUngrouped = 0;
  g->FRemoved = 0;
  // A Combined group takes its members back into its path.
  g->SetCombined(g->FCombined);
  g->UpdateCorners();
  g->SelectFigure();
}

}  // namespace

void ReplayGroupAction(TDLDrawing& Drawing, TUndoAction& Action, bool Redo) {
  TUndoAction& A = Action;
  const std::size_t n = A.Figures.size();
  if (A.Before.size() < n) return;
  if (A.Kind == TUndoKind::ukGroup) {
    if (n == 0 || A.After.empty()) return;
    const std::size_t count = n - 1;
    if (Redo)
      GatherGroup(Drawing, A, 0, count, A.After[0].Position);
    else
      DissolveGroup(Drawing, A, 0, count);
  } else if (A.Kind == TUndoKind::ukUngroup) {
    if (A.After.size() < n) return;
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < n; i += 1 + static_cast<std::size_t>(std::max(0, A.After[i].Position))) {
      if (i + static_cast<std::size_t>(std::max(0, A.After[i].Position)) >= n) break;
      starts.push_back(i);
    }
    if (Redo) {
      for (std::size_t s : starts) DissolveGroup(Drawing, A, s, static_cast<std::size_t>(A.After[s].Position));
    } else {
      for (auto it = starts.rbegin(); it != starts.rend(); ++it)
        GatherGroup(Drawing, A, *it, static_cast<std::size_t>(A.After[*it].Position), A.Before[*it].Position);
    }
  }
  Drawing.SetHasSelection();
}

namespace {

// Deletes the figures of List (in the drawing, bottom of the z-order first).
// With Ask, OnBeforeDelete may refuse each. One delete action while the
// drawing records undo (pushed even when empty only with PushEmpty), else the
// figures are freed.
void DeleteList(TDLDrawing& Drawing, const std::vector<TFigure*>& List, bool Ask, bool PushEmpty) {
  const bool recording = Drawing.RecordUndo();
  std::unique_ptr<TUndoAction> action;
  if (recording) action = std::make_unique<TUndoAction>(TUndoKind::ukDelete);
  bool deleted = false;
  for (TFigure* f : List) {
    bool canDelete = true;
    if (Ask && Drawing.OnBeforeDelete) Drawing.OnBeforeDelete(&Drawing, f, canDelete);
    if (!canDelete) continue;
    f->DeselectFigure();
    f->FRemoved = 1;
    const std::int32_t index = Drawing.IndexOfFigure(f);
    std::unique_ptr<TFigure> owned = Drawing.ExtractFigure(f);
    if (!owned) continue;
    owned->FRemoved = 1;
    if (recording) {
      owned->FUndoRefs += 1;
      action->Figures.push_back(f);
      action->Before.push_back(TUndoState::FromPosition(index));
      action->KeepFigure(std::move(owned));
    } else {
      // Earlier actions may still name the figure: they must let go of it
      // before it is freed, or a later undo or trim reads freed memory.
      Drawing.ForgetInUndo(owned.get());
      owned.reset();
    }
    if (Drawing.OnAfterDelete) Drawing.OnAfterDelete(&Drawing);
    deleted = true;
  }
  if (deleted) Drawing.DocumentChanged();
  if (recording && (PushEmpty || !action->Figures.empty())) Drawing.AddUndoAction(std::move(action));
  Drawing.Refresh();
  Drawing.SetModified(true);
}

}  // namespace

void DeleteSelection(TDLDrawing& Drawing) {
  const std::vector<TFigure*> selected = SelectedFigures(Drawing);
  if (selected.empty()) return;
  // What the host's before-delete handler records (a renumbering of the
  // figures left) is undone and redone with the deletion.
  TUndoStep step(Drawing);
  DeleteList(Drawing, selected, true, true);
}

void DeleteFigures(TDLDrawing& Drawing, const std::vector<TFigure*>& Figures) {
  std::vector<TFigure*> list;
  for (const auto& f : Drawing.Figures())
    if (std::find(Figures.begin(), Figures.end(), f.get()) != Figures.end()) list.push_back(f.get());
  if (list.empty()) return;
  DeleteList(Drawing, list, false, false);
}

}  // namespace orv
