// The drawing tool windows of the Draw and Utilities menus and the commands
// that show them: "Helper nodes" (Tnodes), "Draw text" (Ttext1) and "Draw
// dimensions" (Tdim). Each window is made once, when first asked for, and
// keeps its values between showings. The text tool also hears the drawing's
// clicks while it inserts and its picks while it edits.
#pragma once

#include <QPointer>

namespace orv {

class TForm1;
class Tdim;
class Tnodes;
class Ttext1;

class TToolWindows {
 public:
  explicit TToolWindows(TForm1& Window);
  ~TToolWindows();
  TToolWindows(const TToolWindows&) = delete;
  TToolWindows& operator=(const TToolWindows&) = delete;

  Tdim& Dim();
  Ttext1& Text1();
  Tnodes& Nodes();

  // "Draw dimensions" and "Draw text": the window shown (not modal).
  void DrawDimensions();
  void DrawText();
  // "Helper nodes": the active layer's figures deselected, then the window shown.
  void HelperNodes();

 private:
  TForm1& FWindow;
  QPointer<Tdim> FDim;
  QPointer<Ttext1> FText1;
  QPointer<Tnodes> FNodes;
};

}  // namespace orv
