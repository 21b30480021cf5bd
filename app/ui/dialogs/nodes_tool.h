// Tnodes ("Add nodes by keyboard"): adds helper nodes (vertices on the layer
// "tmpnodes") at coordinates typed in metres, one after the other: after each
// node the X field has the focus with its text selected.
#pragma once

#include "app/ui/dialogs/tool_window.h"

class QPushButton;

namespace orv {

class TNumberEdit;
class TVertex;

class Tnodes : public TToolWindow {
  Q_OBJECT

 public:
  Tnodes(TDraftel& Cad, const TWindowLayers& Layers, IUserPrompts& Prompts, QWidget* Parent = nullptr);

  // "Add Node": a vertex at (X, Y) metres on "tmpnodes", one undo step; the
  // drawing repainted; the focus back in X with its text selected.
  TVertex* Button1Click();

  TNumberEdit* x = nullptr;
  TNumberEdit* y = nullptr;
  QPushButton* button1 = nullptr;  // "Add Node"
  QPushButton* button2 = nullptr;  // Cancel

 protected:
  void FormShow() override;
  // The active layer's figures deselected, "soil" active, the selection tool.
  void FormClose() override;
};

}  // namespace orv
