// The drawing's undo history: a bounded list of undoable actions (index 0 the
// newest) with a cursor counting the actions currently undone.
//
// Ownership: a figure that an undoable operation takes out of the drawing is
// not freed. The history holds it, marked removed, for as long as any action
// refers to it; FUndoRefs counts those actions. Every figure named by an action
// (of any kind) counts one reference from the moment the action is added until
// the action is freed, so nothing an action refers to can be freed under it.
// Recorders therefore never touch FUndoRefs themselves; a figure an action
// keeps (TUndoAction::KeepFigure) passes to the history when the action is added.
//
// Kinds 0 to 3 and 8 are replayed here; groups (4, 5) and picture clips (6, 7)
// are replayed by the drawing through IUndoTarget::ReplaySpecial.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "cad/base/records/stream.h"
#include "cad/base/records/undo_action.h"

namespace orv {

class TFigure;

// What the history needs of the drawing.
class IUndoTarget {
 public:
  virtual ~IUndoTarget() = default;
  virtual std::int32_t UndoFigureCount() const = 0;
  // -1 when the figure is not in the drawing.
  virtual std::int32_t UndoIndexOf(const TFigure* Figure) const = 0;
  // Takes the figure at Index out of the figure list (no event, no deselection).
  virtual std::unique_ptr<TFigure> UndoTakeFigure(std::int32_t Index) = 0;
  // Puts a figure into the figure list at Index (clamped to 0..count; -1 appends).
  virtual void UndoPutFigure(std::int32_t Index, std::unique_ptr<TFigure> Figure) = 0;
  // The drawing's DeselectFigure (the figure's grips leave the grip list).
  virtual void UndoDeselect(TFigure* Figure) = 0;
  // Reads a stored record back into the same figure object.
  virtual void UndoRestoreRecord(TFigure& Figure, const ByteBuffer& Record);
  // Kinds 4 to 7; Redo false undoes the action.
  virtual void ReplaySpecial(TUndoAction& /*Action*/, bool /*Redo*/) {}
  virtual void CancelTool() {}
  virtual void BeforeUndo() {}
  virtual void AfterUndo() {}
  virtual void UndoRefresh() {}
};

// Reads a figure record (class name first) back into Figure.
void RestoreFigureRecord(TFigure& Figure, const ByteBuffer& Record);

class TUndoHistory {
 public:
  explicit TUndoHistory(IUndoTarget& Target);
  // Frees every action and every figure the history holds.
  ~TUndoHistory();
  TUndoHistory(const TUndoHistory&) = delete;
  TUndoHistory& operator=(const TUndoHistory&) = delete;

  // ---- Settings ----------------------------------------------------------------------
  // The most actions kept; 0 or less keeps them all.
  std::int32_t UndoCount() const { return FUndoCount; }
  void SetUndoCount(std::int32_t Value) { FUndoCount = Value; }
  // True only while the stored flag is set and no custom undo handler is assigned.
  bool RecordUndo() const { return FRecordUndo && !OnCustomUndo; }
  bool StoredRecordUndo() const { return FRecordUndo; }
  void SetRecordUndo(bool Value) { FRecordUndo = Value; }
  // Takes undo over: Undo and Redo only call it (isRedo), nothing is recorded.
  std::function<void(bool isRedo)> OnCustomUndo;

  // ---- Steps -----------------------------------------------------------------------------
  void Undo();
  void Redo();
  // Frees every action, newest first, and every figure held only by them; cursor 0.
  void ClearUndo();
  // Pushes an action: undone actions are dropped, the action becomes index 0,
  // the oldest are dropped beyond UndoCount. A null action is ignored.
  void AddUndoAction(std::unique_ptr<TUndoAction> Action);
  // Frees an action that was never pushed (figures it took out are freed when
  // nothing else refers to them).
  void DiscardAction(std::unique_ptr<TUndoAction> Action);

  std::int32_t ActionCount() const { return static_cast<std::int32_t>(FActions.size()); }
  std::int32_t Cursor() const { return FCursor; }
  const TUndoAction* ActionAt(std::int32_t Index) const;
  bool CanUndo() const { return FCursor < ActionCount(); }
  bool CanRedo() const { return FCursor > 0; }

  // ---- Recording --------------------------------------------------------------------------
  // When recording: an insert action for one figure with the given chain value.
  void RecordInsertUndo(TFigure* Figure, std::int32_t Chain);
  // When recording: a modify action holding each figure with its current record.
  void SnapshotFigures(const std::vector<TFigure*>& Figures);
  // Adds the figure and its current record to a modify action the caller builds.
  static void SnapshotFigure(TUndoAction& Action, TFigure* Figure);
  // For delete (2) and replace (8) actions: deselects the figure, marks it
  // removed, stores its current position in the action and moves it from the
  // drawing into the history. Nothing when the figure is not in the drawing.
  void RemoveInto(TUndoAction& Action, TFigure* Figure);
  // A replace action: NewFigures (already in the drawing) replace Replaced,
  // which are taken out of the drawing. Not pushed.
  std::unique_ptr<TUndoAction> BuildReplace(const std::vector<TFigure*>& NewFigures,
                                            const std::vector<TFigure*>& Replaced);

  // ---- Figures held ------------------------------------------------------------------------
  // Hands the history a figure the drawing no longer holds (a dissolved group's
  // shell, a clip figure); freed once no action refers to it.
  void Keep(std::unique_ptr<TFigure> Figure);
  // Takes a held figure back (to put it into the drawing); none when not held.
  std::unique_ptr<TFigure> Release(TFigure* Figure);
  bool Holds(const TFigure* Figure) const;
  std::int32_t HeldCount() const { return static_cast<std::int32_t>(FHeld.size()); }
  // True when an action refers to the figure.
  bool References(const TFigure* Figure) const;

 private:
  void UndoStep(std::int32_t Depth);
  void RedoStep(std::int32_t Depth);
  void Revert(TUndoAction& A);
  void Reapply(TUndoAction& A);
  void FreeAction(std::unique_ptr<TUndoAction> A);
  void AddRefs(TUndoAction& A);
  // Frees the held figures that no action refers to.
  void Sweep();
  // Takes the figure out of the drawing into the history; answers its former index (-1: not in the drawing).
  std::int32_t TakeOut(TFigure* Figure);
  // Puts a held figure (or one already in the drawing: nothing) at Index.
  void PutBack(TFigure* Figure, std::int32_t Index);
  void MoveInList(TFigure* Figure, std::int32_t To);

  IUndoTarget& FTarget;
  std::vector<std::unique_ptr<TUndoAction>> FActions;
  std::vector<std::unique_ptr<TFigure>> FHeld;
  std::int32_t FCursor = 0;
  std::int32_t FUndoCount = 24;
  bool FRecordUndo = true;
};

}  // namespace orv
