// Undo and redo of the drawing, and the recording helpers its commands use,
// over the drawing's own action list and cursor.
#include <memory>

#include "cad/model/drawing.h"
#include "cad/model/edit_selection.h"
#include "cad/model/picture_commands.h"
#include "cad/model/undo_history.h"
#include "cad/figures/line.h"

namespace orv {

namespace {

// The drawing as the history replays it.
class TDrawingUndoTarget : public IUndoTarget {
 public:
  explicit TDrawingUndoTarget(TDLDrawing& Drawing) : D(Drawing) {}

  std::int32_t UndoIndexOf(const TFigure* Figure) const override { return D.IndexOfFigure(Figure); }
  std::unique_ptr<TFigure> UndoTakeFigure(std::int32_t Index) override {
    TFigure* f = D.FigureAt(Index);
    if (!f) return nullptr;
    // A figure held by an undo action carries no selection; PutBack selects it again when it
    // returns.
    f->DeselectFigure();
    return D.ExtractFigure(f);
  }
  void UndoPutFigure(std::int32_t Index, std::unique_ptr<TFigure> Figure) override {
    D.InsertFigure(Index, std::move(Figure));
  }
  // A rubber band or drag must not go on over what undo or redo changed.
  void CancelTool() override { D.CancelTool(); }
  void BeforeUndo() override {
    if (D.OnBeforeUndo) D.OnBeforeUndo(&D);
  }
  void AfterUndo() override {
    if (D.OnAfterUndo) D.OnAfterUndo(&D);
    D.DocumentChanged();
  }
  void AfterRedo() override {
    if (D.OnAfterRedo) D.OnAfterRedo(&D);
    D.DocumentChanged();
  }
  void UndoRefresh() override { D.Refresh(); }
  void ReplaySpecial(TUndoAction& Action, bool Redo) override {
    // The history sends only the group, ungroup and two clip kinds here, so the other branch
    // handles group and ungroup.
    if (Action.Kind == TUndoKind::ukBitmapClip || Action.Kind == TUndoKind::ukBitmapUnclip)
      ReplayClipAction(D, Action, Redo);
    else
      ReplayGroupAction(D, Action, Redo);
  }

 private:
  TDLDrawing& D;
};

}  // namespace

void TDLDrawing::Undo() {
  FreeRetiredFigures();
  TDrawingUndoTarget Target(*this);
  // The history object lives for this call only; what lasts is the drawing's list and cursor.
  TUndoHistory H(Target, FUndoList, FUndoCursor);
  // Bound only when the drawing has a handler, because a callback set on the history makes it
  // return before it touches the list.
  if (OnCustomUndo) H.OnCustomUndo = [this](bool isRedo) { OnCustomUndo(this, isRedo); };
  H.Undo();
}

void TDLDrawing::Redo() {
  FreeRetiredFigures();
  TDrawingUndoTarget Target(*this);
  TUndoHistory H(Target, FUndoList, FUndoCursor);
  if (OnCustomUndo) H.OnCustomUndo = [this](bool isRedo) { OnCustomUndo(this, isRedo); };
  H.Redo();
}

void TDLDrawing::RecordInsertUndo(TFigure* Figure, std::int32_t Chain) {
  if (!RecordUndo() || !Figure) return;
  AddUndoAction(TUndoHistory::InsertAction(Figure, Chain));
}

void TDLDrawing::SnapshotFigure(TUndoAction& Action, TFigure* Figure) { TUndoHistory::SnapshotFigure(Action, Figure); }

void TDLDrawing::SnapshotSelection(TFigure* Figure) {
  if (!RecordUndo()) return;
  auto A = std::make_unique<TUndoAction>(TUndoKind::ukModify);
  if (Figure) {
    SnapshotFigure(*A, Figure);
  } else {
    for (const auto& f : FFigures) {
      if (!f->FSelected) continue;
      SnapshotFigure(*A, f.get());
      // A line that is itself selected, or joined to two selected figures, is entered more than
      // once. All entries are taken before the change, so they hold the same bytes.
      for (TLine* l : f->FJoinedLines) SnapshotFigure(*A, l);
    }
  }
  AddUndoAction(std::move(A));
}

void TDLDrawing::ReplaceFigures(const std::vector<TFigure*>& NewFigures, const std::vector<TFigure*>& Replaced) {
  if (NewFigures.empty() && Replaced.empty()) return;
  if (RecordUndo()) {
    TDrawingUndoTarget Target(*this);
    TUndoHistory H(Target, FUndoList, FUndoCursor);
    // Building the action already takes the replaced figures out of the drawing and gives them to
    // the action; the new ones must be in the drawing by now.
    AddUndoAction(H.BuildReplace(NewFigures, Replaced));
    return;
  }
  for (TFigure* f : Replaced) {
    f->DeselectFigure();
    std::unique_ptr<TFigure> gone = ExtractFigure(f);
    // Without recording, the figure is freed at the end of this pass, so older actions must drop
    // their pointers to it first.
    if (gone) ForgetInUndo(gone.get());
  }
}

void TDLDrawing::ForgetInUndo(const TFigure* Figure) {
  TDrawingUndoTarget Target(*this);
  TUndoHistory(Target, FUndoList, FUndoCursor).Forget(Figure);
}

// One pass over each action serves the whole set, where the form above would walk the list again
// for each figure.
void TDLDrawing::ForgetInUndo(const std::unordered_set<const TFigure*>& Figures) {
  TDrawingUndoTarget Target(*this);
  TUndoHistory(Target, FUndoList, FUndoCursor).Forget(Figures);
}

}  // namespace orv
