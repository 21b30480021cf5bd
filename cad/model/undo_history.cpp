/*
 * Keeps a linear list of undo actions with a cursor: actions before the cursor can be undone,
 * those from it on can be redone, and adding one discards the latter. Actions name figures by raw
 * pointer. A figure outside the document belongs to the action that took it out, so undo and redo
 * move the same object back and forth instead of copying it. Modify actions hold byte records of
 * the figures instead. Recorded positions fit only the list as it was at that moment, which is why
 * Revert and Reapply walk the entries in set orders.
 */
#include "cad/model/undo_history.h"

#include <algorithm>

#include "cad/figures/figure.h"

namespace orv {

void RestoreFigureRecord(TFigure& Figure, const ByteBuffer& Record) {
  TByteReader r(Record);
  std::string ClassName;
  // The class name leads the record and has to be read to reach the data behind it; it is not
  // used, since the figure already exists.
  ReadStreamString(r, ClassName);
  Figure.FLoading = 1;
  Figure.ReadFigureBase(r);
  Figure.FLoading = 0;
  Figure.MarkStale();
}

void IUndoTarget::UndoRestoreRecord(TFigure& Figure, const ByteBuffer& Record) { RestoreFigureRecord(Figure, Record); }

namespace {

// Insert, delete and replace actions count their figures in FUndoRefs.
bool CountsRefs(TUndoKind Kind) {
  return Kind == TUndoKind::ukInsert || Kind == TUndoKind::ukDelete || Kind == TUndoKind::ukReplace;
}

std::int32_t Count(const TUndoActions& L) { return static_cast<std::int32_t>(L.size()); }

}  // namespace

// ---------------------------------------------------------------------------
// The list

void TUndoHistory::Drop(std::unique_ptr<TUndoAction> A) {
  if (!A) return;
  if (CountsRefs(A->Kind))
    for (TFigure* f : A->Figures)
      if (f && !A->Keeps(f) && Alive(*A, f) && f->FUndoRefs > 0) --f->FUndoRefs;
  A.reset();  // frees what the action keeps
}

namespace {

// States[From] moves down to States[To], and To steps on.
void MoveDown(std::vector<TUndoState>& States, std::size_t From, std::size_t& To) {
  // Moving a state onto itself could empty it, so an entry already in place is left alone.
  if (From != To) States[To] = std::move(States[From]);
  ++To;
}

// Every entry of the action for a figure Gone selects goes, unless the action
// keeps that figure; the entries left close up in one pass (an action may
// name tens of thousands of figures). The states before and after follow
// the figures where they have an entry for them. A replace action counts
// its new figures (its first entries) in Param.
template <class TGone>
void ForgetIn(TUndoAction& A, TGone Gone) {
  const std::size_t n = A.Figures.size();
  std::size_t kept = 0, keptBefore = 0, keptAfter = 0;
  std::int32_t goneNew = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (Gone(A.Figures[i]) && !A.Keeps(A.Figures[i])) {
      // Param keeps its old value during the loop, as this test compares with old indexes. With
      // figures a, b, c and Param 2, forgetting a leaves b, c and Param 1, so b still counts as
      // new and c as replaced.
      if (static_cast<std::int32_t>(i) < A.Param) ++goneNew;
      continue;
    }
    A.Figures[kept++] = A.Figures[i];
    // The state lists can be shorter than Figures: insert actions have no Before, and After stays
    // empty until a modify action is first undone.
    if (i < A.Before.size()) MoveDown(A.Before, i, keptBefore);
    if (i < A.After.size()) MoveDown(A.After, i, keptAfter);
  }
  if (kept == n) return;
  for (std::size_t j = n; j < A.Before.size(); ++j) MoveDown(A.Before, j, keptBefore);
  for (std::size_t j = n; j < A.After.size(); ++j) MoveDown(A.After, j, keptAfter);
  A.Figures.resize(kept);
  A.Before.resize(keptBefore);
  A.After.resize(keptAfter);
  if (A.Kind == TUndoKind::ukReplace) A.Param -= goneNew;
}

}  // namespace

void TUndoHistory::Forget(const TFigure* Figure) {
  if (!Figure) return;
  for (auto& a : FList) ForgetIn(*a, [Figure](const TFigure* f) { return f == Figure; });
}

void TUndoHistory::Forget(const std::unordered_set<const TFigure*>& Figures) {
  if (Figures.empty()) return;
  for (auto& a : FList) ForgetIn(*a, [&Figures](const TFigure* f) { return Figures.count(f) != 0; });
}

void TUndoHistory::Add(std::unique_ptr<TUndoAction> Action, std::int32_t UndoCount) {
  if (!Action) return;
  // With five actions and the cursor at 3, the last two are dropped, the new one becomes the
  // fourth and the cursor ends at 4.
  FCursor = std::clamp(FCursor, 0, Count(FList));
  // Undone actions can no longer be redone: newest first.
  while (Count(FList) > FCursor) {
    std::unique_ptr<TUndoAction> Old = std::move(FList.back());
    FList.pop_back();
    Drop(std::move(Old));
  }
  FList.push_back(std::move(Action));
  // A limit of 0 or less means none; otherwise the oldest actions go first.
  if (UndoCount > 0) {
    while (Count(FList) > UndoCount) {
      std::unique_ptr<TUndoAction> Old = std::move(FList.front());
      FList.erase(FList.begin());
      Drop(std::move(Old));
    }
  }
  FCursor = Count(FList);
}

void TUndoHistory::Clear() {
  while (!FList.empty()) {
    std::unique_ptr<TUndoAction> Old = std::move(FList.back());
    FList.pop_back();
    Drop(std::move(Old));
  }
  FCursor = 0;
}

// ---------------------------------------------------------------------------
// Figures in and out

bool TUndoHistory::Alive(const TUndoAction& A, const TFigure* Figure) const {
  if (!Figure) return false;
  if (A.Keeps(Figure) || FTarget.UndoIndexOf(Figure) >= 0) return true;
  // The owner may be another action: while an insert is undone, its action holds the figure that a
  // later modify action still names.
  return std::any_of(FList.begin(), FList.end(), [&](const auto& a) { return a->Keeps(Figure); });
}

// Moves the figure from the document into the action and answers the index it had, or -1 if it was
// not there. PutBack is the reverse.
std::int32_t TUndoHistory::TakeOut(TUndoAction& A, TFigure* Figure) {
  if (!Figure) return -1;
  const std::int32_t Index = FTarget.UndoIndexOf(Figure);
  if (Index < 0) return -1;
  std::unique_ptr<TFigure> f = FTarget.UndoTakeFigure(Index);
  if (!f) return -1;
  f->FRemoved = 1;
  A.KeepFigure(std::move(f));
  return Index;
}

void TUndoHistory::PutBack(TUndoAction& A, TFigure* Figure, std::int32_t Index) {
  TFigure* f = A.ReleaseKept(Figure);
  // The action does not keep this figure, for example because TakeOut found nothing to take, so
  // there is nothing to return.
  if (!f) return;
  std::unique_ptr<TFigure> Owned(f);
  Owned->FRemoved = 0;
  Owned->FSelected = 1;
  FTarget.UndoPutFigure(Index, std::move(Owned));
}

void TUndoHistory::MoveInList(TFigure* Figure, std::int32_t To) {
  const std::int32_t From = FTarget.UndoIndexOf(Figure);
  if (From < 0 || To < 0) return;
  std::unique_ptr<TFigure> f = FTarget.UndoTakeFigure(From);
  // To counts in the list without the figure, so it is the final index: in a, b, c, moving a to 2
  // gives b, c, a.
  if (f) FTarget.UndoPutFigure(To, std::move(f));
}

// ---------------------------------------------------------------------------
// Recording helpers

std::unique_ptr<TUndoAction> TUndoHistory::InsertAction(TFigure* Figure, std::int32_t Chain) {
  auto A = std::make_unique<TUndoAction>(TUndoKind::ukInsert);
  if (Figure) {
    A->Figures.push_back(Figure);
    ++Figure->FUndoRefs;
  }
  A->Chain = Chain;
  return A;
}

void TUndoHistory::SnapshotFigure(TUndoAction& Action, TFigure* Figure) {
  if (!Figure) return;
  Action.Figures.push_back(Figure);
  Action.Before.push_back(TUndoState::FromRecord(Figure->RecordBytes()));
}

void TUndoHistory::RemoveInto(TUndoAction& Action, TFigure* Figure) {
  if (!Figure) return;
  // The index is the one at this moment, after earlier removals. Taking b and then c out of a, b,
  // c, d records 1 and 1; putting c back at 1 and then b at 1 restores the order, so Revert must
  // walk backwards.
  const std::int32_t Index = TakeOut(Action, Figure);
  if (Index < 0) return;
  Action.Figures.push_back(Figure);
  Action.Before.push_back(TUndoState::FromPosition(Index));
  ++Figure->FUndoRefs;
}

std::unique_ptr<TUndoAction> TUndoHistory::BuildReplace(const std::vector<TFigure*>& NewFigures,
                                                        const std::vector<TFigure*>& Replaced) {
  auto A = std::make_unique<TUndoAction>(TUndoKind::ukReplace);
  for (TFigure* f : NewFigures) {
    if (!f) continue;
    A->Figures.push_back(f);
    // New figures have no old place; the -1 keeps Before in step with Figures.
    A->Before.push_back(TUndoState::FromPosition(-1));
    ++f->FUndoRefs;
  }
  // Set before the replaced figures join, so that it marks where the new ones end.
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
  FCursor = std::clamp(FCursor, 0, Count(FList));
  if (FList.empty() || FCursor <= 0) return;
  FTarget.BeforeUndo();
  TUndoAction& A = *FList[static_cast<std::size_t>(FCursor - 1)];
  Revert(A);
  --FCursor;
  // Bit 1 ties an action to the one before it, and bit 2, tested in RedoStep, to the one after it.
  // Two actions that go together both ways therefore carry 2 on the first and 1 on the second.
  // Depth limits the recursion to the length of the list.
  if ((A.Chain & 1) && Depth < Count(FList)) UndoStep(Depth + 1);
  FTarget.AfterUndo();
  FTarget.UndoRefresh();
}

void TUndoHistory::RedoStep(std::int32_t Depth) {
  FTarget.CancelTool();
  if (OnCustomUndo) {
    OnCustomUndo(true);
    return;
  }
  FCursor = std::clamp(FCursor, 0, Count(FList));
  if (FList.empty() || FCursor >= Count(FList)) return;
  TUndoAction& A = *FList[static_cast<std::size_t>(FCursor)];
  ++FCursor;
  Reapply(A);
  if ((A.Chain & 2) && Depth < Count(FList)) RedoStep(Depth + 1);
  FTarget.AfterRedo();
  FTarget.UndoRefresh();
}

void TUndoHistory::Revert(TUndoAction& A) {
  const std::size_t n = A.Figures.size();
  switch (A.Kind) {
    case TUndoKind::ukModify:
      // The state to redo is taken at the first undo, before the loop below overwrites it, and
      // reused later. A figure that is gone gets an empty state, which keeps the indexes aligned
      // and is skipped by Reapply.
      if (A.After.empty()) {
        for (TFigure* f : A.Figures)
          A.After.push_back(Alive(A, f) ? TUndoState::FromRecord(f->RecordBytes()) : TUndoState{});
      }
      for (std::size_t i = 0; i < n && i < A.Before.size(); ++i) {
        if (!Alive(A, A.Figures[i]) || A.Before[i].Record.empty()) continue;
        FTarget.UndoRestoreRecord(*A.Figures[i], A.Before[i].Record);
        A.Figures[i]->FBoundsStale = 1;
      }
      break;
    case TUndoKind::ukInsert:
      for (TFigure* f : A.Figures) TakeOut(A, f);
      break;
    case TUndoKind::ukDelete:
      for (std::size_t i = n; i-- > 0;) PutBack(A, A.Figures[i], i < A.Before.size() ? A.Before[i].Position : -1);
      break;
    case TUndoKind::ukZOrder:
      // Each move shifts the figures between the two places, so the order of the walk decides
      // where the others end up.
      if (A.Param == 1) {
        for (std::size_t i = n; i-- > 0;)
          if (i < A.Before.size()) MoveInList(A.Figures[i], A.Before[i].Position);
      } else {
        for (std::size_t i = 0; i < n && i < A.Before.size(); ++i) MoveInList(A.Figures[i], A.Before[i].Position);
      }
      break;
    case TUndoKind::ukReplace: {
      // Param is held between 0 and the number of figures, so both loops stay inside the list.
      const std::size_t NewCount = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, A.Param)), n);
      for (std::size_t i = 0; i < NewCount; ++i) TakeOut(A, A.Figures[i]);
      for (std::size_t i = n; i-- > NewCount;)
        PutBack(A, A.Figures[i], i < A.Before.size() ? A.Before[i].Position : -1);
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
        if (!Alive(A, A.Figures[i]) || A.After[i].Record.empty()) continue;
        FTarget.UndoRestoreRecord(*A.Figures[i], A.After[i].Record);
        A.Figures[i]->FBoundsStale = 1;
      }
      break;
    case TUndoKind::ukInsert:
      // Inserts record no position, so -1 is passed for the index.
      for (TFigure* f : A.Figures) PutBack(A, f, -1);
      break;
    case TUndoKind::ukDelete:
      for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t Index = TakeOut(A, A.Figures[i]);
        // The position is taken afresh, so the next undo puts the figure back where this redo
        // found it.
        if (Index >= 0 && i < A.Before.size()) A.Before[i].Position = Index;
      }
      break;
    case TUndoKind::ukZOrder:
      for (std::size_t i = 0; i < n && i < A.After.size(); ++i) MoveInList(A.Figures[i], A.After[i].Position);
      break;
    case TUndoKind::ukReplace: {
      const std::size_t NewCount = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, A.Param)), n);
      // New figures return before the old ones leave, the same order in which the replacement was
      // first made.
      for (std::size_t i = 0; i < NewCount; ++i) PutBack(A, A.Figures[i], -1);
      for (std::size_t i = NewCount; i < n; ++i) {
        const std::int32_t Index = TakeOut(A, A.Figures[i]);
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
