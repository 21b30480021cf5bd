/*
 * Edits the selected figures of a drawing as a whole: transforms in place, copies and arrays, cuts
 * and explosions. Most commands first gather the figures into a vector of their own, because
 * deselecting, appending and removing change the drawing while they work. An edit in place records
 * the old state before it touches a figure. Copies join one insert action as they are appended,
 * and cuts and explosions collect what is new and what goes and hand both lists to one replace
 * action. The selection state is rebuilt only after the FSelected flags are set.
 */
#include "cad/model/transform_commands.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "cad/model/drawing.h"
#include "cad/model/selection.h"
#include "cad/figures/group.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "cad/figures/text.h"
#include "foundation/geom/geometry.h"

namespace orv {

namespace {

// An insert action that the copies join one by one; pushed when it holds any
// (or, with PushEmpty, also without copies).
class TInsertRecorder {
 public:
  explicit TInsertRecorder(TDLDrawing& Drawing) : FDrawing(Drawing), FAction(std::make_unique<TUndoAction>(TUndoKind::ukInsert)) {}
  TFigure* Append(std::unique_ptr<TFigure> Figure) {
    TFigure* F = FDrawing.AppendFigure(std::move(Figure));
    if (FDrawing.RecordUndo()) {
      FAction->Figures.push_back(F);
      // One count for each entry in an insert action; TUndoHistory::Drop takes it back when the
      // action leaves the history.
      ++F->FUndoRefs;
    }
    return F;
  }
  // A figure already in the list joins the action.
  void Record(TFigure* F) {
    if (!FDrawing.RecordUndo()) return;
    FAction->Figures.push_back(F);
    ++F->FUndoRefs;
  }
  bool Empty() const { return FAction->Figures.empty(); }
  void Push() {
    // A push that goes through moves FAction away, so it must be the last use of the recorder:
    // Append, Record and Empty all reach through that pointer.
    if (FDrawing.RecordUndo() && !FAction->Figures.empty()) FDrawing.AddUndoAction(std::move(FAction));
  }

 private:
  TDLDrawing& FDrawing;
  std::unique_ptr<TUndoAction> FAction;
};

void Finish(TDLDrawing& Drawing) {
  Drawing.Refresh();
  Drawing.SetModified(true);
}

}  // namespace

void RotateSelection(TDLDrawing& Drawing, const TDoublePoint& Centre, double Angle) {
  // A NaN or infinite value would spread into the coordinates of the turned figures, so it is
  // refused before an undo action exists.
  if (!std::isfinite(Angle) || !std::isfinite(Centre.x) || !std::isfinite(Centre.y)) return;
  // The figures' own flags, so a selection made since the list was last
  // rebuilt turns too.
  std::vector<TFigure*> Selected;
  Drawing.CollectSelected(Selected);
  if (Selected.empty()) return;
  // Null asks for every figure whose FSelected flag is set, with the lines joined to it. This must
  // come before the loop, since the action stores the figures' bytes as they are now.
  Drawing.SnapshotSelection(nullptr);
  for (TFigure* F : Selected) {
    F->RotateAbout(Centre, Angle);
    F->NotifyModified();
  }
  Finish(Drawing);
}

void MirrorSelection(TDLDrawing& Drawing, const TDoublePoint& P1, const TDoublePoint& P2, bool Duplicate) {
  if (Drawing.Selection().empty()) return;
  // Copies made at offset (0, 0) lie on their sources and become the selection, so the list read
  // below names the copies and the sources stay unmirrored. No snapshot is needed then: undo takes
  // the copies out as objects, and redo brings them back already mirrored.
  if (Duplicate)
    DuplicateSelection(Drawing, 0.0, 0.0);
  else
    Drawing.SnapshotSelection(nullptr);
  const std::vector<TFigure*> Selected = Drawing.Selection();
  for (TFigure* F : Selected) {
    F->MirrorAbout(P1, P2);
    F->NotifyModified();
  }
  Finish(Drawing);
}

void DuplicateSelection(TDLDrawing& Drawing, double DX, double DY) {
  std::vector<TFigure*> Sources;
  Drawing.CollectSelected(Sources);
  if (Sources.empty()) return;
  // Sources must be filled by now, because deselecting first would leave nothing to collect.
  DeselectAll(Drawing, 0);
  TInsertRecorder Rec(Drawing);
  for (TFigure* S : Sources) {
    std::unique_ptr<TFigure> C = S->CloneFigure();
    if (!C) continue;
    C->MoveBy(DX, DY);
    C->FSelected = 1;
    Rec.Append(std::move(C));
    if (Drawing.OnObjectInserted) Drawing.OnObjectInserted(&Drawing, TInsertReason::irInserted);
  }
  Drawing.SetHasSelection();
  Rec.Push();
  // The copies were selected by writing FSelected directly, so the drawing's own selection list
  // has to be brought in line with the flags.
  Drawing.RebuildSelectionState();
  Finish(Drawing);
}

void DuplicateAsBezier(TDLDrawing& Drawing, double DX, double DY) {
  std::vector<TFigure*> Sources;
  Drawing.CollectSelected(Sources);
  if (Sources.empty()) return;
  DeselectAll(Drawing, 0);
  TInsertRecorder Rec(Drawing);
  auto inserted = [&] {
    if (Drawing.OnObjectInserted) Drawing.OnObjectInserted(&Drawing, TInsertReason::irInserted);
  };
  for (TFigure* S : Sources) {
    std::unique_ptr<TFigure> Q = S->ExplodeFigure();
    if (!Q) continue;
    // The drawing already owns such a figure, so Q has to give it up with release(); if Q
    // destroyed it, the drawing's list would keep a dangling entry.
    if (Drawing.IndexOfFigure(Q.get()) >= 0) {
      // Already in the drawing (a metafile's import): moved and recorded, not listed twice.
      TFigure* held = Q.release();
      held->MoveBy(DX, DY);
      held->FSelected = 1;
      Rec.Record(held);
      inserted();
      continue;
    }
    Q->MoveBy(DX, DY);
    // Only a text's group is taken apart; a group from another kind of figure stays whole. The
    // offset was applied to the group above, so the members are not moved again, and the emptied
    // group is freed with Q.
    if (dynamic_cast<TText*>(S) && dynamic_cast<TFigureGrp*>(Q.get())) {
      for (auto& M : static_cast<TFigureGrp*>(Q.get())->ReleaseMembers()) {
        M->FSelected = 1;
        Rec.Append(std::move(M));
        inserted();
      }
    } else {
      Q->FSelected = 1;
      Rec.Append(std::move(Q));
      inserted();
    }
  }
  Drawing.SetHasSelection();
  Rec.Push();
  Drawing.RebuildSelectionState();
  Finish(Drawing);
}

bool ArrayRectSelection(TDLDrawing& Drawing, std::int32_t Columns, std::int32_t Rows, double DX, double DY) {
  std::vector<TFigure*> Sources;
  Drawing.CollectSelected(Sources);
  if (Columns < 1 || Rows < 1 || !std::isfinite(DX) || !std::isfinite(DY)) return false;
  // The cell of the sources is not counted: 3 columns by 2 rows with 4 figures gives (6 - 1) x 4 =
  // 20 copies. The cast comes before the product because 50,000 x 50,000 cells already exceed 32
  // bits.
  const std::int64_t Copies = (static_cast<std::int64_t>(Columns) * Rows - 1) * static_cast<std::int64_t>(Sources.size());
  if (Copies > kMaxArrayCopies) return false;
  TInsertRecorder Rec(Drawing);
  for (std::int32_t i = 0; i < Rows; ++i)
    for (std::int32_t j = 0; j < Columns; ++j) {
      // The sources themselves fill this cell.
      if (i == 0 && j == 0) continue;
      for (TFigure* S : Sources) {
        std::unique_ptr<TFigure> C = S->CloneFigure();
        if (!C) continue;
        C->FSelected = 0;
        // Each offset is worked out from the source and not added up from cell to cell: with DX =
        // 10 and DY = 5, column 2 of row 1 lies at (20, 5).
        C->MoveBy(j * DX, i * DY);
        Rec.Append(std::move(C));
      }
    }
  Rec.Push();
  // Called once for the whole array, even when no copy was made, whereas DuplicateSelection calls
  // it for each copy.
  if (Drawing.OnObjectInserted) Drawing.OnObjectInserted(&Drawing, TInsertReason::irInserted);
  Finish(Drawing);
  return true;
}

bool ArrayPolarSelection(TDLDrawing& Drawing, const TDoublePoint& Centre, double Step) {
  // A zero step would divide by zero and a tiny one ask for endless copies.
  if (!std::isfinite(Step) || Step == 0.0) return false;
  // The sign is dropped for the count only; the copies still turn the way Step points. A step of
  // pi / 6 gives 12 turns and 11 copies. A step of 1 gives 6.28, rounded to 6, so 5 copies that do
  // not quite close the circle.
  const double Turns = std::nearbyint(2.0 * std::numbers::pi / std::abs(Step));
  std::vector<TFigure*> Sources;
  Drawing.CollectSelected(Sources);
  // The bound is checked on the double first, because a step of 1e-300 gives about 6e300 turns and
  // converting that to an integer is undefined. The product with the number of figures is checked
  // afterwards.
  if (!(Turns - 1.0 <= static_cast<double>(kMaxArrayCopies))) return false;
  // A step beyond 4 pi rounds to 0 turns and gives N = -1; the loop then makes no copy and the
  // call still answers true.
  const std::int64_t N = static_cast<std::int64_t>(Turns) - 1;
  if (N * static_cast<std::int64_t>(Sources.size()) > kMaxArrayCopies) return false;
  TInsertRecorder Rec(Drawing);
  for (std::int64_t k = 1; k <= N; ++k)
    for (TFigure* S : Sources) {
      std::unique_ptr<TFigure> C = S->CloneFigure();
      if (!C) continue;
      C->FSelected = 0;
      C->RotateAbout(Centre, static_cast<double>(k) * Step);
      Rec.Append(std::move(C));
    }
  if (Drawing.OnObjectInserted) Drawing.OnObjectInserted(&Drawing, TInsertReason::irInserted);
  Rec.Push();
  Finish(Drawing);
  return true;
}

namespace {

// A piece without extent: what cutting a figure exactly at one of its ends leaves.
bool Degenerate(const TFigure& F) {
  double MaxX = 0, MaxY = 0, MinX = 0, MinY = 0;
  F.GetBounds(MaxX, MaxY, MinX, MinY);
  // Both corners of the box must coincide. A level line from (0, 0) to (10, 0) has no height, but
  // its corners differ in x, so it is kept.
  return SamePoint(DoublePoint(MinX, MinY), DoublePoint(MaxX, MaxY));
}

// Cuts F along A-B; a cut that only touches F at an end is none.
bool CutFigure(TFigure& F, const TDoublePoint& A, const TDoublePoint& B, TFigureList& Pieces) {
  TFigureList cut;
  if (!F.CutAtSegment(A, B, cut)) return false;
  // Null entries are tested first because Degenerate needs a figure. Cutting a line at its very
  // end leaves one real piece and one without extent; after this step one piece remains, and the
  // test below answers that nothing was cut.
  std::erase_if(cut, [](const std::unique_ptr<TFigure>& p) { return !p || Degenerate(*p); });
  if (cut.size() < 2) return false;
  for (auto& p : cut) Pieces.push_back(std::move(p));
  return true;
}

bool IsStraightLine(const TFigure* F) {
  // A polyline passes the TLine cast as well, so it has to be excluded by name; any other class
  // derived from TLine counts as straight.
  return dynamic_cast<const TLine*>(F) && !dynamic_cast<const TPolyline*>(F);
}

// Appends the pieces, selected, and answers them.
std::vector<TFigure*> AppendSelected(TDLDrawing& Drawing, TFigureList& Pieces) {
  std::vector<TFigure*> added;
  for (auto& p : Pieces) {
    if (!p) continue;
    p->FSelected = 1;
    // The pointer comes from AppendFigure because p has given up the figure by then.
    added.push_back(Drawing.AppendFigure(std::move(p)));
  }
  Pieces.clear();
  return added;
}

void FinishReplace(TDLDrawing& Drawing, const std::vector<TFigure*>& Added, const std::vector<TFigure*>& Removed) {
  if (Added.empty() && Removed.empty()) return;
  // The added figures are already in the drawing; this call takes the removed ones out and, when
  // undo is recorded, puts both into one action.
  Drawing.ReplaceFigures(Added, Removed);
  Drawing.SetHasSelection();
  Drawing.RebuildSelectionState();
  Finish(Drawing);
}

}  // namespace

void KnifeCutSelection(TDLDrawing& Drawing, const TDoublePoint& P1, const TDoublePoint& P2) {
  std::vector<TFigure*> selected;
  Drawing.CollectSelected(selected);
  std::vector<TFigure*> removed;
  TFigureList pieces;
  for (std::size_t i = selected.size(); i-- > 0;) {
    TFigure* f = selected[i];
    // CutFigure adds to pieces only when it answers true, so a figure that was not cut leaves both
    // lists alone.
    if (!CutFigure(*f, P1, P2, pieces)) continue;
    removed.push_back(f);
  }
  const std::vector<TFigure*> added = AppendSelected(Drawing, pieces);
  FinishReplace(Drawing, added, removed);
}

// Each pass takes one straight line that has not served yet, cuts every other item of the working
// set with it, then splits the line at the crossings found. The drawing stays untouched until the
// loop ends, so pieces that are cut again leave no trace in the undo action.
void CutSelectionAtLines(TDLDrawing& Drawing) {
  // The working set: figures of the drawing or pieces made here, each with its cutter mark.
  struct TItem {
    TFigure* Figure;
    bool Served;
  };
  std::vector<TFigure*> selected;
  Drawing.CollectSelected(selected);
  std::vector<TItem> work;
  for (TFigure* f : selected) work.push_back({f, false});
  TFigureList pieces;            // owned new figures
  std::vector<TFigure*> removed;  // figures of the drawing
  auto ownedPiece = [&](TFigure* f) {
    for (auto& p : pieces)
      if (p.get() == f) return true;
    return false;
  };
  for (;;) {
    auto cutter = std::find_if(work.begin(), work.end(),
                               [](const TItem& i) { return !i.Served && IsStraightLine(i.Figure); });
    if (cutter == work.end()) break;
    TFigure* c = cutter->Figure;
    cutter->Served = true;
    const TDoublePoint a = c->ReadPoint(1), b = c->ReadPoint(2);
    TDoublePointArr crossings;
    std::vector<TFigure*> gone;
    std::vector<TItem> fresh;
    for (const TItem& item : work) {
      if (item.Figure == c) continue;
      TFigureList cut;
      if (!CutFigure(*item.Figure, a, b, cut)) continue;
      TDoublePointArr at;
      // The crossings are read from the uncut figure, which still exists beside its pieces. Those
      // at the cutter's own ends are left out: a cutter from (0, 0) to (10, 0) crossed at x = 4
      // and x = 10 is split at x = 4 only.
      if (item.Figure->IntersectSegment(a, b, at))
        for (const TDoublePoint& p : at)
          if (!SamePoint(p, a) && !SamePoint(p, b)) crossings.push_back(p);
      gone.push_back(item.Figure);
      for (auto& p : cut) {
        // A piece takes over its parent's mark, so the parts of a line that has yet to cut will
        // still serve as cutters. The pointer is read before the move below empties p.
        fresh.push_back({p.get(), item.Served});
        pieces.push_back(std::move(p));
      }
    }
    if (!crossings.empty()) {
      TFigureList split;
      if (c->SplitAtPoints(crossings, split) && !split.empty()) {
        gone.push_back(c);
        for (auto& p : split) {
          // The whole line has already cut, so its parts are marked as served.
          fresh.push_back({p.get(), true});
          pieces.push_back(std::move(p));
        }
      }
    }
    // Erasing waits until the scan is over, since it would invalidate the loop over work; the
    // cutter iterator must not be used from here on.
    for (TFigure* g : gone) {
      work.erase(std::remove_if(work.begin(), work.end(), [g](const TItem& i) { return i.Figure == g; }), work.end());
      if (ownedPiece(g)) {
        // A piece cut again: it never reaches the drawing.
        pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [g](const auto& p) { return p.get() == g; }),
                     pieces.end());
      } else {
        removed.push_back(g);
      }
    }
    work.insert(work.end(), fresh.begin(), fresh.end());
  }
  const std::vector<TFigure*> added = AppendSelected(Drawing, pieces);
  FinishReplace(Drawing, added, removed);
}

void ExplodeSelection(TDLDrawing& Drawing) {
  std::vector<TFigure*> selected;
  Drawing.CollectSelected(selected);
  std::vector<TFigure*> added, removed;
  for (TFigure* p : selected) {
    std::unique_ptr<TFigure> q = p->ExplodeFigure();
    if (!q) continue;
    p->FSelected = 0;
    if (Drawing.IndexOfFigure(q.get()) >= 0) {
      // The drawing already holds this form (a metafile's import): it is
      // recorded as new, not listed a second time.
      TFigure* held = q.release();
      held->FSelected = 1;
      added.push_back(held);
    } else if (dynamic_cast<TFigureGrp*>(p) || !dynamic_cast<TFigureGrp*>(q.get())) {
      // Reached for a form that is not a group, and for a group's own form even when that is a
      // group again.
      q->FSelected = 1;
      added.push_back(Drawing.AppendFigure(std::move(q)));
    } else {
      for (auto& m : static_cast<TFigureGrp*>(q.get())->ReleaseMembers()) {
        m->FSelected = 1;
        added.push_back(Drawing.AppendFigure(std::move(m)));
      }
    }
    removed.push_back(p);
  }
  FinishReplace(Drawing, added, removed);
}

void SetSelectionLockMove(TDLDrawing& Drawing, bool Value) {
  for (TFigure* F : Drawing.Selection()) F->FLockMove = Value ? 1 : 0;
}

void SetSelectionLockEdit(TDLDrawing& Drawing, bool Value) {
  for (TFigure* F : Drawing.Selection()) F->FLockEdit = Value ? 1 : 0;
}

}  // namespace orv
