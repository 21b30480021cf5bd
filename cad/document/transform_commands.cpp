/*
 * Transforms the selected figures in place or clones them into new ones. In-place changes take a
 * snapshot first and then alter each figure; copying commands collect the sources, clone and place
 * them, and gather the copies in one insert action through TInsertRecorder. The array commands
 * check their size before they touch the drawing, so a refusal changes nothing. Apart from the
 * lock setters, a command that goes through ends in Finish.
 */
#include "cad/document/transform_commands.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "cad/document/drawing.h"
#include "cad/document/selection.h"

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
      ++F->FUndoRefs;
    }
    return F;
  }
  bool Empty() const { return FAction->Figures.empty(); }
  // Hands the action over and leaves FAction null, so this must be the last call on the recorder.
  void Push() {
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
  if (!std::isfinite(Angle) || Drawing.Selection().empty()) return;
  // Must come before the loop, which overwrites the geometry that undo has to bring back.
  Drawing.SnapshotSelection(nullptr);
  const std::vector<TFigure*> Selected = Drawing.Selection();
  for (TFigure* F : Selected) {
    F->RotateAbout(Centre, Angle);
    F->NotifyModified();
  }
  Finish(Drawing);
}

void MirrorSelection(TDLDrawing& Drawing, const TDoublePoint& P1, const TDoublePoint& P2, bool Duplicate) {
  if (Drawing.Selection().empty()) return;
  // The unmirrored copies become the selection and are then mirrored in place. They need no
  // snapshot, because the insert action refers to the figures themselves and not to their
  // contents.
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
  // The loop set only the figures' own flags. The drawing's selection has to match them before
  // this returns, because MirrorSelection reads Selection() next to find the copies.
  Drawing.RebuildSelectionState();
  Finish(Drawing);
}

bool ArrayRectSelection(TDLDrawing& Drawing, std::int32_t Columns, std::int32_t Rows, double DX, double DY) {
  std::vector<TFigure*> Sources;
  Drawing.CollectSelected(Sources);
  if (Columns < 1 || Rows < 1 || !std::isfinite(DX) || !std::isfinite(DY)) return false;
  // 4 columns by 3 rows with 2 sources make (12 - 1) x 2 = 22 copies; the source cell is not
  // counted.
  const std::int64_t Copies = (static_cast<std::int64_t>(Columns) * Rows - 1) * static_cast<std::int64_t>(Sources.size());
  if (Copies > kMaxArrayCopies) return false;
  TInsertRecorder Rec(Drawing);
  for (std::int32_t i = 0; i < Rows; ++i)
    for (std::int32_t j = 0; j < Columns; ++j) {
      if (i == 0 && j == 0) continue;
      for (TFigure* S : Sources) {
        std::unique_ptr<TFigure> C = S->CloneFigure();
        if (!C) continue;
        C->FSelected = 0;
        C->MoveBy(j * DX, i * DY);
        Rec.Append(std::move(C));
      }
    }
  Rec.Push();
  if (Drawing.OnObjectInserted) Drawing.OnObjectInserted(&Drawing, TInsertReason::irInserted);
  Finish(Drawing);
  return true;
}

bool ArrayPolarSelection(TDLDrawing& Drawing, const TDoublePoint& Centre, double Step) {
  // A zero step would divide by zero and a tiny one ask for endless copies.
  if (!std::isfinite(Step) || Step == 0.0) return false;
  // Rounding keeps a quotient just under a whole number from losing a copy. A step of pi / 2 gives
  // 4 turns and 3 copies, at 90, 180 and 270 degrees; a fourth would land on the source.
  const double Turns = std::nearbyint(2.0 * std::numbers::pi / std::abs(Step));
  std::vector<TFigure*> Sources;
  Drawing.CollectSelected(Sources);
  // Tested as a double before the cast, since a tiny step can give a quotient too large for an
  // integer, even an infinite one.
  if (!(Turns - 1.0 <= static_cast<double>(kMaxArrayCopies))) return false;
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

void SetSelectionLockMove(TDLDrawing& Drawing, bool Value) {
  for (TFigure* F : Drawing.Selection()) F->FLockMove = Value ? 1 : 0;
}

void SetSelectionLockEdit(TDLDrawing& Drawing, bool Value) {
  for (TFigure* F : Drawing.Selection()) F->FLockEdit = Value ? 1 : 0;
}

}  // namespace orv
