// What starting a drawing tool does to the window's editing mode.
#pragma once

#include "app/section/edit_modes.h"

namespace orv {

// "Zoom area" and the slice information tool hold the window's mode until a
// command sets another. A drawing tool that has no mode of its own ends them
// when it starts, so its clicks are the tool's alone: in the zoom mode the
// right click that ends a figure would end the tool first and lose the
// figure. The window is idle then, as after "Select working layer".
inline void EndViewingMode(TEditMode& Mode) {
  if (Mode == emZoomArea || Mode == emSliceInfo) Mode = emIdle;
}

}  // namespace orv
