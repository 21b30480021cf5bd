/*
 * Keeps a drawing's undoable actions and replays them in both directions through IUndoTarget. Undo
 * reverts the action at the cursor and moves the cursor towards older ones; redo moves it back and
 * reapplies. Figures taken out of the drawing wait in FHeld, and actions name figures by pointer,
 * so a reference count in each figure decides when Sweep may free it. A figure taken out for an
 * action still being built may count zero, so that action must be added or discarded before
 * anything else in the history sweeps.
 */
#include "cad/document/undo_history.h"

#include <algorithm>

#include "cad/figures/figure.h"

namespace orv {

void RestoreFigureRecord(TFigure& Figure, const ByteBuffer& Record) {
  TByteReader r(Record);
  std::string ClassName;
  // The name is read only to move the reader past it. The existing object is refilled, so pointers
  // to it in other actions stay valid.
  ReadStreamString(r, ClassName);
  Figure.FLoading = 1;
  Figure.ReadFigureBase(r);
  Figure.FLoading = 0;
  Figure.MarkStale();
}

void IUndoTarget::UndoRestoreRecord(TFigure& Figure, const ByteBuffer& Record) { RestoreFigureRecord(Figure, Record); }

TUndoHistory::TUndoHistory(IUndoTarget& Target) : FTarget(Target) {}

// Freeing actions lowers the counts inside their figures, so figures still in the drawing must be
// alive at this point.
TUndoHistory::~TUndoHistory() { ClearUndo(); }

const TUndoAction* TUndoHistory::ActionAt(std::int32_t Index) const {
  if (Index < 0 || Index >= ActionCount()) return nullptr;
  return FActions[static_cast<std::size_t>(Index)].get();
}

// ---------------------------------------------------------------------------
// Figures held by the history

void TUndoHistory::Keep(std::unique_ptr<TFigure> Figure) {
  if (!Figure || Holds(Figure.get())) return;
  Figure->FRemoved = 1;
  FHeld.push_back(std::move(Figure));
}

std::unique_ptr<TFigure> TUndoHistory::Release(TFigure* Figure) {
  for (auto it = FHeld.begin(); it != FHeld.end(); ++it) {
    if (it->get() == Figure) {
      std::unique_ptr<TFigure> f = std::move(*it);
      FHeld.erase(it);
      return f;
    }
  }
  return nullptr;
}

bool TUndoHistory::Holds(const TFigure* Figure) const {
  return std::any_of(FHeld.begin(), FHeld.end(), [&](const auto& f) { return f.get() == Figure; });
}

bool TUndoHistory::References(const TFigure* Figure) const {
  for (const auto& a : FActions)
    if (std::find(a->Figures.begin(), a->Figures.end(), Figure) != a->Figures.end()) return true;
  return false;
}

void TUndoHistory::Sweep() {
  // Freeing one figure never frees another held one, so a single pass suffices.
  std::vector<std::unique_ptr<TFigure>> Dead;
  for (auto it = FHeld.begin(); it != FHeld.end();) {
    if ((*it)->FUndoRefs <= 0) {
      Dead.push_back(std::move(*it));
      it = FHeld.erase(it);
    } else {
      ++it;
    }
  }
  Dead.clear();
}

std::int32_t TUndoHistory::TakeOut(TFigure* Figure) {
  const std::int32_t Index = FTarget.UndoIndexOf(Figure);
  if (Index < 0) return -1;
  FTarget.UndoDeselect(Figure);
  std::unique_ptr<TFigure> f = FTarget.UndoTakeFigure(Index);
  if (!f) return -1;
  Keep(std::move(f));
  return Index;
}

void TUndoHistory::PutBack(TFigure* Figure, std::int32_t Index) {
  std::unique_ptr<TFigure> f = Release(Figure);
  if (!f) return;  // already in the drawing
  f->FRemoved = 0;
  f->FSelected = 1;
  FTarget.UndoPutFigure(Index, std::move(f));
}

// To counts positions in the list without the figure, which makes it the final index: moving b to
// 2 in a, b, c, d gives a, c, d and then a, c, b, d.
void TUndoHistory::MoveInList(TFigure* Figure, std::int32_t To) {
  const std::int32_t From = FTarget.UndoIndexOf(Figure);
  if (From < 0 || To < 0) return;
  std::unique_ptr<TFigure> f = FTarget.UndoTakeFigure(From);
  if (f) FTarget.UndoPutFigure(To, std::move(f));
}

// ---------------------------------------------------------------------------
// The list

void TUndoHistory::AddRefs(TUndoAction& A) {
  for (TFigure* f : A.Figures) {
    if (!f) continue;
    ++f->FUndoRefs;
    // A figure the recorder left in the action's own keeping moves to the history.
    if (TFigure* Kept = A.ReleaseKept(f)) Keep(std::unique_ptr<TFigure>(Kept));
  }
}

void TUndoHistory::FreeAction(std::unique_ptr<TUndoAction> A) {
  if (!A) return;
  for (TFigure* f : A->Figures)
    if (f) --f->FUndoRefs;
  A.reset();
  Sweep();
}

void TUndoHistory::DiscardAction(std::unique_ptr<TUndoAction> Action) {
  if (!Action) return;
  for (TFigure* f : Action->Figures)
    if (TFigure* Kept = f ? Action->ReleaseKept(f) : nullptr) Keep(std::unique_ptr<TFigure>(Kept));
  // The action never counted its figures; a figure it took out is freed by the sweep.
  Action.reset();
  Sweep();
}

void TUndoHistory::AddUndoAction(std::unique_ptr<TUndoAction> Action) {
  if (!Action) return;
  // Counting comes first because freeing actions below also sweeps; figures this action has just
  // taken out could still stand at zero and would be freed.
  AddRefs(*Action);
  // Actions standing undone can no longer be redone.
  while (FCursor > 0) {
    // With 5 actions and a cursor of 2, indexes 0 and 1 go, and the new action joins the 3 that
    // are left.
    std::unique_ptr<TUndoAction> Old = std::move(FActions.front());
    FActions.erase(FActions.begin());
    --FCursor;
    FreeAction(std::move(Old));
  }
  FActions.insert(FActions.begin(), std::move(Action));
  FCursor = 0;
  if (FUndoCount > 0) {
    // Trimming happens only here, so a lower limit from SetUndoCount takes effect with the next
    // action added.
    while (ActionCount() > FUndoCount) {
      std::unique_ptr<TUndoAction> Old = std::move(FActions.back());
      FActions.pop_back();
      FreeAction(std::move(Old));
    }
  }
}

void TUndoHistory::ClearUndo() {
  while (!FActions.empty()) {
    std::unique_ptr<TUndoAction> A = std::move(FActions.front());
    FActions.erase(FActions.begin());
    FreeAction(std::move(A));
  }
  FCursor = 0;
  Sweep();
}

// ---------------------------------------------------------------------------
// Recording

void TUndoHistory::RecordInsertUndo(TFigure* Figure, std::int32_t Chain) {
  if (!RecordUndo() || !Figure) return;
  auto A = std::make_unique<TUndoAction>(TUndoKind::ukInsert);
  A->Figures.push_back(Figure);
  A->Chain = Chain;
  AddUndoAction(std::move(A));
}

// Figures and Before grow together, since replay pairs them by index. The record holds the state
// at this moment, so call this before changing the figure.
void TUndoHistory::SnapshotFigure(TUndoAction& Action, TFigure* Figure) {
  if (!Figure) return;
  Action.Figures.push_back(Figure);
  Action.Before.push_back(TUndoState::FromRecord(Figure->RecordBytes()));
}

void TUndoHistory::SnapshotFigures(const std::vector<TFigure*>& Figures) {
  if (!RecordUndo()) return;
  auto A = std::make_unique<TUndoAction>(TUndoKind::ukModify);
  for (TFigure* f : Figures) SnapshotFigure(*A, f);
  AddUndoAction(std::move(A));
}

void TUndoHistory::RemoveInto(TUndoAction& Action, TFigure* Figure) {
  if (!Figure) return;
  const std::int32_t Index = FTarget.UndoIndexOf(Figure);
  if (Index < 0) return;
  Action.Figures.push_back(Figure);
  // The position is the one left after the earlier removals of the same action; Revert depends on
  // that when it puts figures back in reverse.
  Action.Before.push_back(TUndoState::FromPosition(Index));
  TakeOut(Figure);
}

std::unique_ptr<TUndoAction> TUndoHistory::BuildReplace(const std::vector<TFigure*>& NewFigures,
                                                        const std::vector<TFigure*>& Replaced) {
  auto A = std::make_unique<TUndoAction>(TUndoKind::ukReplace);
  for (TFigure* f : NewFigures) {
    if (!f) continue;
    A->Figures.push_back(f);
    // A filler that keeps Before[i] lined up with Figures[i]; new figures need no position because
    // redo appends them.
    A->Before.push_back(TUndoState::FromPosition(-1));
  }
  // Marks where the new figures end: 1 new and 2 replaced give 3 figures and a Param of 1.
  A->Param = static_cast<std::int32_t>(A->Figures.size());
  for (TFigure* f : Replaced) RemoveInto(*A, f);
  return A;
}

// ---------------------------------------------------------------------------
// Undo and redo

void TUndoHistory::Undo() { UndoStep(0); }
void TUndoHistory::Redo() { RedoStep(0); }

void TUndoHistory::UndoStep(std::int32_t Depth) {
  FTarget.CancelTool();
  if (OnCustomUndo) {
    OnCustomUndo(false);
    return;
  }
  if (FActions.empty() || FCursor >= ActionCount()) return;
  FTarget.BeforeUndo();
  // The cursor is also the index of the newest action not yet undone: at 0, undo reverts index 0,
  // and the cursor of 1 then names the next older one.
  TUndoAction& A = *FActions[static_cast<std::size_t>(FCursor)];
  Revert(A);
  ++FCursor;
  // Chain 1 carries undo on to the next older action, and Chain 2 carries redo on to the next
  // newer. A pair recorded as 2 and then 1 thus moves as one step both ways; Depth bounds the
  // recursion.
  if (A.Chain == 1 && Depth < ActionCount()) UndoStep(Depth + 1);
  FTarget.AfterUndo();
  FTarget.UndoRefresh();
}

void TUndoHistory::RedoStep(std::int32_t Depth) {
  FTarget.CancelTool();
  if (OnCustomUndo) {
    OnCustomUndo(true);
    return;
  }
  if (FActions.empty() || FCursor <= 0) return;
  --FCursor;
  TUndoAction& A = *FActions[static_cast<std::size_t>(FCursor)];
  Reapply(A);
  if (A.Chain == 2 && Depth < ActionCount()) RedoStep(Depth + 1);
  FTarget.UndoRefresh();
}

void TUndoHistory::Revert(TUndoAction& A) {
  const std::size_t n = A.Figures.size();
  switch (A.Kind) {
    case TUndoKind::ukModify:
      // The state after the edit is captured at the first undo, just before it is overwritten;
      // later undos keep that capture for redo.
      if (A.After.empty())
        for (TFigure* f : A.Figures) A.After.push_back(TUndoState::FromRecord(f->RecordBytes()));
      for (std::size_t i = 0; i < n && i < A.Before.size(); ++i) {
        FTarget.UndoRestoreRecord(*A.Figures[i], A.Before[i].Record);
        A.Figures[i]->FBoundsStale = 1;
      }
      break;
    case TUndoKind::ukInsert:
      for (TFigure* f : A.Figures) TakeOut(f);
      break;
    case TUndoKind::ukDelete:
      // Reverse order retraces the removals. Deleting b and c from a, b, c, d stores 1 and 1; c
      // returns at 1, then b at 1, which restores the order.
      for (std::size_t i = n; i-- > 0;) PutBack(A.Figures[i], i < A.Before.size() ? A.Before[i].Position : -1);
      break;
    case TUndoKind::ukZOrder:
      // Each move shifts other figures, so the direction of the walk affects the result; Param
      // picks it.
      if (A.Param == 1) {
        for (std::size_t i = n; i-- > 0;)
          if (i < A.Before.size()) MoveInList(A.Figures[i], A.Before[i].Position);
      } else {
        for (std::size_t i = 0; i < n && i < A.Before.size(); ++i) MoveInList(A.Figures[i], A.Before[i].Position);
      }
      break;
    case TUndoKind::ukReplace: {
      const std::size_t NewCount = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, A.Param)), n);
      for (std::size_t i = 0; i < NewCount; ++i) TakeOut(A.Figures[i]);
      for (std::size_t i = n; i-- > NewCount;) PutBack(A.Figures[i], i < A.Before.size() ? A.Before[i].Position : -1);
      break;
    }
    case TUndoKind::ukGroup:
    case TUndoKind::ukUngroup:
    case TUndoKind::ukBitmapClip:
    case TUndoKind::ukBitmapUnclip:
      FTarget.ReplaySpecial(A, false);
      break;
  }
}

void TUndoHistory::Reapply(TUndoAction& A) {
  const std::size_t n = A.Figures.size();
  switch (A.Kind) {
    case TUndoKind::ukModify:
      for (std::size_t i = 0; i < n && i < A.After.size(); ++i) {
        FTarget.UndoRestoreRecord(*A.Figures[i], A.After[i].Record);
        A.Figures[i]->FBoundsStale = 1;
      }
      break;
    case TUndoKind::ukInsert:
      for (TFigure* f : A.Figures) PutBack(f, -1);
      break;
    case TUndoKind::ukDelete:
      for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t Index = TakeOut(A.Figures[i]);
        if (Index >= 0 && i < A.Before.size()) A.Before[i].Position = Index;
      }
      break;
    case TUndoKind::ukZOrder:
      for (std::size_t i = 0; i < n && i < A.After.size(); ++i) MoveInList(A.Figures[i], A.After[i].Position);
      break;
    case TUndoKind::ukReplace: {
      const std::size_t NewCount = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, A.Param)), n);
      // The new figures go to the end, so they do not shift the positions of the replaced ones
      // that are stored next.
      for (std::size_t i = 0; i < NewCount; ++i) PutBack(A.Figures[i], -1);
      for (std::size_t i = NewCount; i < n; ++i) {
        const std::int32_t Index = TakeOut(A.Figures[i]);
        if (Index >= 0 && i < A.Before.size()) A.Before[i].Position = Index;
      }
      break;
    }
    case TUndoKind::ukGroup:
    case TUndoKind::ukUngroup:
    case TUndoKind::ukBitmapClip:
    case TUndoKind::ukBitmapUnclip:
      FTarget.ReplaySpecial(A, true);
      break;
  }
}

}  // namespace orv
