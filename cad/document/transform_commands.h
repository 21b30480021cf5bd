// Commands that transform or multiply the selected figures as a whole:
// rotating, mirroring, duplicating, rectangular and polar arrays, and the
// two lock flags. Each repaints and sets the modified flag.
#pragma once

#include <cstdint>

#include "cad/base/geom/types.h"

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
// Columns x Rows cells spaced (DX, DY), the sources in cell (0, 0); the copies
// stay unselected. False (nothing changes) for a refused array.
bool ArrayRectSelection(TDLDrawing& Drawing, std::int32_t Columns, std::int32_t Rows, double DX, double DY);
// Copies turned about Centre by k x Step, round(2 pi / |Step|) - 1 of them.
// A step of 0 or not finite, or too many copies, is refused: false, nothing changes.
bool ArrayPolarSelection(TDLDrawing& Drawing, const TDoublePoint& Centre, double Step);
void SetSelectionLockMove(TDLDrawing& Drawing, bool Value);
void SetSelectionLockEdit(TDLDrawing& Drawing, bool Value);

}  // namespace orv
