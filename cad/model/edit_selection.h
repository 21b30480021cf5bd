// The drawing's commands on the selected figures as a whole: moving them (and
// the whole drawing), aligning and distributing them, changing their place in
// the z-order, grouping and ungrouping, and deleting them.
//
// Each records one undo action while the drawing records undo and sets the
// modified flag. None reports a failure: too few selected figures make a
// command do nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geom/types.h"

namespace orv {

class TDLDrawing;
class TFigure;
class TFigureGrp;
class TUndoAction;

// Moves every selected figure that is not locked for moving by (DX, DY), in
// z-order, raising OnFigureMoved after each. Selected lines are marked as
// moving with the selection first, so a joined end only follows a figure that
// does not move along. One modify action of the selected figures. The caller repaints.
void MoveSelection(TDLDrawing& Drawing, double DX, double DY);

// Moves every figure, whatever its lock or layer. OnBeforeMoveAll may change
// the offsets; nothing moves when both end up 0. One modify action of every figure.
void MoveAll(TDLDrawing& Drawing, double DX, double DY);

// VerticalMode: 0 none, 1 upper edges, 2 lower edges, 3 vertical centres,
// 4 distribute vertically. HorizontalMode: 0 none, 1 left edges, 2 right
// edges, 3 horizontal centres, 4 distribute horizontally. The reference of
// the edge modes is the first selected figure marked FFirstSelected, else the
// lowest selected in z-order. Needs two figures, three to distribute.
void AlignSelection(TDLDrawing& Drawing, std::uint8_t VerticalMode, std::uint8_t HorizontalMode);

// Mode 1: to the front; 0: to the back; 3: one step forward; 2: one step backward.
void ArrangeSelection(TDLDrawing& Drawing, std::uint8_t Mode);

// Gathers the selected figures into a new group, which takes the place of
// the topmost of them in the z-order (its members keep their order) and the
// layer of the lowest; answers the group, none when nothing is selected.
TFigure* GroupSelection(TDLDrawing& Drawing);
// Dissolves every selected group: its members go to the top of the z-order,
// selected. The empty group lives on in the undo action.
void UngroupSelection(TDLDrawing& Drawing);
// Dissolves one group of the drawing as UngroupSelection does, selected or
// not, with one ungroup action; nothing when it is not in the drawing. The
// group object outlives the call (the group's own pop-up item runs it). The
// caller repaints.
void UngroupFigure(TDLDrawing& Drawing, TFigureGrp& Group);
// Undo (Redo false) or redo of a group or ungroup action.
void ReplayGroupAction(TDLDrawing& Drawing, TUndoAction& Action, bool Redo);

// Deletes the selected figures, bottom of the z-order first. OnBeforeDelete
// may refuse a figure, which then stays selected. With undo recorded the
// figures stay alive in the undo action; what OnBeforeDelete records joins the
// deletion's undo step.
void DeleteSelection(TDLDrawing& Drawing);
// Deletes those of Figures that are in the drawing, bottom of the z-order
// first, without asking OnBeforeDelete (the caller has decided); OnAfterDelete
// follows each. One undo step while the drawing records undo, none when no
// figure was deleted.
void DeleteFigures(TDLDrawing& Drawing, const std::vector<TFigure*>& Figures);

}  // namespace orv
