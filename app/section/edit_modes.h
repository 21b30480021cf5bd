// The window's editing modes: how mouse events and new figures are treated.
// The numbers are the modes' own; the section figures ask the mode through
// ISectionHost::EditMode (emInserted, "just inserted", hides their grips).
#pragma once

#include <cstdint>

namespace orv {

enum TEditMode : std::int32_t {
  emInserted = 0,     // a figure was just inserted
  emDrawPolygon = 1,  // drawing the surface or a soil layer
  emDrawLoad = 11,
  emDrawWater = 12,
  emIdle = 1000,
  emSliceInfo = 2000,   // a slice picked fills the slice information window
  emZoomArea = 3000,    // a right click ends the zoom tool
  emTextInsert = -10,   // a click inserts the text tool's text
  emTextEdit = -20,     // a text picked goes to the text tool
};

}  // namespace orv
