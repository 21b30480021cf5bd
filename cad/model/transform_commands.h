// Commands that transform or multiply the selected figures as a whole:
// rotating, mirroring, duplicating, rectangular and polar arrays, and the
// two lock flags. Each repaints and sets the modified flag.
#pragma once

#include <cstdint>

#include "foundation/geom/types.h"

namespace orv {

class TDLDrawing;

// The most copies one array command makes; a larger array is refused.
inline constexpr std::int64_t kMaxArrayCopies = 100000;

// Every selected figure turned about Centre by Angle (radians); one modify action.
void RotateSelection(TDLDrawing& Drawing, const TDoublePoint& Centre, double Angle);
// Mirrored about the line through P1 and P2; with Duplicate, mirrored copies
// become the selection and the sources stay (one insert action).
void MirrorSelection(TDLDrawing& Drawing, const TDoublePoint& P1, const TDoublePoint& P2, bool Duplicate);
// Copies moved by (DX, DY) become the selection; one insert action.
void DuplicateSelection(TDLDrawing& Drawing, double DX, double DY);
// As DuplicateSelection with each figure's exploded form (figures without one
// are skipped); a text's group of outlines gives its members one by one. A
// form the drawing already holds is selected and recorded, not added again.
void DuplicateAsBezier(TDLDrawing& Drawing, double DX, double DY);
// Columns x Rows cells spaced (DX, DY), the sources in cell (0, 0); the copies
// stay unselected. False (nothing changes) for a refused array.
bool ArrayRectSelection(TDLDrawing& Drawing, std::int32_t Columns, std::int32_t Rows, double DX, double DY);
// Copies turned about Centre by k x Step, round(2 pi / |Step|) - 1 of them.
// A step of 0 or not finite, or too many copies, is refused: false, nothing changes.
bool ArrayPolarSelection(TDLDrawing& Drawing, const TDoublePoint& Centre, double Step);
// The selected figures the segment P1-P2 crosses are replaced by their
// pieces, selected; one replace action.
void KnifeCutSelection(TDLDrawing& Drawing, const TDoublePoint& P1, const TDoublePoint& P2);
// Every selected straight line cuts the other selected figures it crosses and
// is split at those crossings; pieces are cut again by later lines. One replace action.
void CutSelectionAtLines(TDLDrawing& Drawing);
// Each selected figure with an exploded form is replaced by it (a group's
// members one by one when a plain figure explodes into a group). A form the
// drawing already holds is taken as it is, not added a second time. One replace action.
void ExplodeSelection(TDLDrawing& Drawing);
void SetSelectionLockMove(TDLDrawing& Drawing, bool Value);
void SetSelectionLockEdit(TDLDrawing& Drawing, bool Value);

}  // namespace orv
