// The pictures of the window's menus and tool buttons, drawn in code so they
// scale with the screen and need no image files.
#pragma once

#include <QIcon>

#include <cstdint>

namespace orv {

enum class TIconId {
  None,
  New,
  Open,
  Save,
  Undo,
  Redo,
  PrintPreview,
  Grid,
  SnapGrid,
  SnapObjects,
  ZoomArea,
  ZoomPage,
  ZoomIn,
  ZoomOut,
  // The section's layers; the working-layer codes name these pictures.
  CentreGrid,     // code 0
  ControlPoints,  // code 1
  Utilities,      // code 2
  Surface,        // code 3
  SoilProfile,    // code 5
  Water,          // code 10
  Loads,          // code 15
  TangentLine,
  SliceInfo,
  // The dimension tool's buttons.
  HorizontalDimension,
  VerticalDimension,
  SelectPointer,
  // The embedded-object tools.
  RichText,
  MathGraph,
  // The picture tools.
  Picture,
  MagicWand,
};

QIcon ProgramIcon(TIconId Id);

// The picture of a working-layer code; codes without a layer show the utilities picture.
TIconId WorkingLayerIconId(std::int32_t Code);

}  // namespace orv
