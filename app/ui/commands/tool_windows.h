// The drawing tool windows of the Draw and Utilities menus and the commands
// that show them: "Helper nodes" (Tnodes), "Draw text" (Ttext1) and "Draw
// dimensions" (Tdim). Each window is made once, when first asked for, and
// keeps its values between showings. The text tool also hears the drawing's
// clicks while it inserts and its picks while it edits.
#pragma once

#include <QPointer>

#include "app/ui/parts/window_parts.h"

namespace orv {

class THeldFigure;
class TSectionEvents;
struct TDimensionSettings;
struct TFont;
class Tdim;
class Tnodes;
class Ttext1;

class TToolWindows {
 public:
  // Events: the drawing's events, whose text-tool hooks the text window takes;
  // Dimension: the dimension tool's settings; TextFont and SelectedText: the
  // text tool's font and the text figure it edits.
  TToolWindows(const TWindowParts& Parts, TSectionEvents& Events, TDimensionSettings& Dimension, TFont& TextFont,
               THeldFigure& SelectedText);
  ~TToolWindows();
  TToolWindows(const TToolWindows&) = delete;
  TToolWindows& operator=(const TToolWindows&) = delete;

  Tdim& Dim();
  Ttext1& Text1();
  Tnodes& Nodes();

  // "Draw dimensions" and "Draw text": the window shown (not modal); the
  // text window, when up already, takes its editing mode again.
  void DrawDimensions();
  void DrawText();
  // "Helper nodes": the active layer's figures deselected, then the window shown.
  void HelperNodes();

 private:
  TWindowParts FParts;
  TSectionEvents& FEvents;
  TDimensionSettings& FDimension;
  TFont& FTextFont;
  THeldFigure& FSelectedText;
  QPointer<Tdim> FDim;
  QPointer<Ttext1> FText1;
  QPointer<Tnodes> FNodes;
};

}  // namespace orv
