// Undo and redo over the drawing's list of undoable actions.
//
// The list runs from the oldest action to the newest; the cursor counts the
// actions that are done, so the next undo is the action just below the
// cursor and the next redo the one at it. Actions above the cursor stand undone.
//
// Ownership: a figure that an action takes out of the drawing (a delete, a
// replace, the undo of an insert) is kept by that action (TUndoAction::
// KeepFigure), marked removed, and handed back to the drawing when the action
// puts it back. Dropping an action frees what it keeps. FUndoRefs counts the
// insert, delete and replace actions that name a figure; recorders add to it,
// dropping an action subtracts.
//
// Modify (0), insert (1), delete (2), z-order (3) and replace (8) are replayed
// here; groups (4, 5) and picture clips (6, 7) by the drawing through
// IUndoTarget::ReplaySpecial, by the commands that record them (the grouping
// commands replay their own actions, whose layout they define). A replace action lists its new figures first and
// then the replaced ones, with the number of new figures in Param; a z-order
// action keeps its direction (ReverseOrder) in Param.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "foundation/records/stream.h"
#include "foundation/records/undo_action.h"

namespace orv {

class TFigure;

using TUndoActions = std::vector<std::unique_ptr<TUndoAction>>;

// What replaying needs of the drawing.
class IUndoTarget {
 public:
  virtual ~IUndoTarget() = default;
  // -1 when the figure is not in the drawing (compares pointers only).
  virtual std::int32_t UndoIndexOf(const TFigure* Figure) const = 0;
  // Takes the figure at Index out of the figure list: deselected, no event.
  virtual std::unique_ptr<TFigure> UndoTakeFigure(std::int32_t Index) = 0;
  // Puts a figure into the figure list at Index (-1 or past the end appends).
  virtual void UndoPutFigure(std::int32_t Index, std::unique_ptr<TFigure> Figure) = 0;
  // Reads a stored record back into the same figure object.
  virtual void UndoRestoreRecord(TFigure& Figure, const ByteBuffer& Record);
  // Kinds 4 to 7; Redo false undoes the action.
  virtual void ReplaySpecial(TUndoAction& /*Action*/, bool /*Redo*/) {}
  virtual void CancelTool() {}
  virtual void BeforeUndo() {}
  virtual void AfterUndo() {}
  virtual void AfterRedo() {}
  virtual void UndoRefresh() {}
};

// Reads a figure record (class name first) back into Figure.
void RestoreFigureRecord(TFigure& Figure, const ByteBuffer& Record);

// The history over a list and a cursor that live elsewhere (the drawing's).
class TUndoHistory {
 public:
  TUndoHistory(IUndoTarget& Target, TUndoActions& List, std::int32_t& Cursor)
      : FTarget(Target), FList(List), FCursor(Cursor) {}

  // Takes undo over: Undo and Redo only call it (after ending the tool).
  std::function<void(bool isRedo)> OnCustomUndo;

  // One step back: raises BeforeUndo, reverts, steps on to the next older
  // action when this one is chained (Chain bit 1), raises AfterUndo and refreshes.
  void Undo();
  // One step forward; a chained action (Chain 2) takes the next newer one
  // along. AfterRedo follows each action redone.
  void Redo();
  // Drops what could be redone, appends the action and drops the oldest
  // beyond UndoCount (0 or less keeps all). A null action is ignored.
  void Add(std::unique_ptr<TUndoAction> Action, std::int32_t UndoCount);
  // Drops every action, newest first.
  void Clear();
  // The drawing frees a figure behind the history's back (a deletion that is
  // not recorded): every action forgets it, so it is never touched again.
  void Forget(const TFigure* Figure);
  // The same for a set of figures, in one pass over the actions.
  void Forget(const std::unordered_set<const TFigure*>& Figures);

  // ---- Recording helpers (the caller decides whether recording is on) ----------------
  static std::unique_ptr<TUndoAction> InsertAction(TFigure* Figure, std::int32_t Chain);
  // Adds the figure and its current record to a modify action.
  static void SnapshotFigure(TUndoAction& Action, TFigure* Figure);
  // For delete and replace actions: the figure leaves the drawing into the
  // action's keeping, its position at that moment stored. Nothing when it is
  // not in the drawing.
  void RemoveInto(TUndoAction& Action, TFigure* Figure);
  // NewFigures (in the drawing) replace Replaced, which leave it.
  std::unique_ptr<TUndoAction> BuildReplace(const std::vector<TFigure*>& NewFigures,
                                            const std::vector<TFigure*>& Replaced);

 private:
  void UndoStep(std::int32_t Depth);
  void RedoStep(std::int32_t Depth);
  void Revert(TUndoAction& A);
  void Reapply(TUndoAction& A);
  void Drop(std::unique_ptr<TUndoAction> A);
  // Takes the figure out into the action's keeping; its former index (-1: not in the drawing).
  std::int32_t TakeOut(TUndoAction& A, TFigure* Figure);
  // Puts a figure the action keeps back at Index (nothing when the action does not keep it).
  void PutBack(TUndoAction& A, TFigure* Figure, std::int32_t Index);
  void MoveInList(TFigure* Figure, std::int32_t To);
  // The figure may be touched: in the drawing or kept by the action.
  bool Alive(const TUndoAction& A, const TFigure* Figure) const;

  IUndoTarget& FTarget;
  TUndoActions& FList;
  std::int32_t& FCursor;
};

}  // namespace orv
