// The settings the window gives its CAD editor before anything is drawn: a
// landscape page of 297 by 210 millimetres with y growing upwards, rulers in
// world units at map scale 50, snapping to figures but not to the grid, closed
// polylines, and ten undo steps.
#pragma once

namespace orv {

class TDraftel;

void ApplyCadSettings(TDraftel& Cad);

}  // namespace orv
