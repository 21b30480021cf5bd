/*
 * Makes the three tool windows on demand, ties the menu actions to the commands that show them,
 * and passes the drawing's text events to the text window. A triggered action runs its command
 * under RunGuarded; the command gets its window from Dim, Text1 or Nodes and hands it to ShowTool.
 */
#include "app/ui/commands/tool_windows.h"

#include <QAction>

#include "app/ui/commands/section_events.h"
#include "app/ui/dialogs/dimension_tool.h"
#include "app/ui/dialogs/nodes_tool.h"
#include "app/ui/dialogs/text_tool.h"
#include "app/ui/parts/command_guard.h"
#include "app/ui/parts/window_actions.h"
#include "cad/editor/draftel.h"
#include "cad/model/selection.h"

namespace orv {

namespace {

// Showing a window that is already visible does not bring it forward, hence the raise and the
// activation.
void ShowTool(QWidget& Tool) {
  Tool.show();
  Tool.raise();
  Tool.activateWindow();
}

}  // namespace

TToolWindows::TToolWindows(const TWindowParts& Parts, TSectionEvents& Events, TDimensionSettings& Dimension,
                           TFont& TextFont, THeldFigure& SelectedText)
    : FParts(Parts), FEvents(Events), FDimension(Dimension), FTextFont(TextFont), FSelectedText(SelectedText) {
  IUserPrompts& prompts = FParts.Prompts;
  auto on = [this, &prompts](const char* Name, void (TToolWindows::*Command)()) {
    QAction* a = FParts.Actions.Action(Name);
    // A name without an action is skipped, leaving that command unconnected.
    if (!a) return;
    QObject::connect(a, &QAction::triggered, a, [this, &prompts, Command] {
      RunGuarded(prompts, [&] { (this->*Command)(); });
    });
  };
  on("Drawdimensions1", &TToolWindows::DrawDimensions);
  on("Drawtext1", &TToolWindows::DrawText);
  on("Action6", &TToolWindows::HelperNodes);

  // Text1 is called at each event instead of keeping a pointer, so the hook reaches the current
  // window, made then if need be.
  FEvents.InsertText = [this](double X, double Y) { Text1().InsertAt(X, Y); };
  FEvents.TextFigureSelected = [this](TFigure& Figure) { Text1().TextFigureSelected(Figure); };
}

TToolWindows::~TToolWindows() {
  // The hooks go first: they capture this object, and a late call would make the text window anew.
  FEvents.InsertText = nullptr;
  FEvents.TextFigureSelected = nullptr;
  // The windows go while the main window they work on is whole.
  delete FDim.data();
  delete FText1.data();
  delete FNodes.data();
}

Tdim& TToolWindows::Dim() {
  // A QPointer turns null when its window is destroyed elsewhere, so the next call makes a new
  // one.
  if (!FDim)
    FDim = new Tdim(FParts.Cad, FParts.Layers, FParts.Prompts, FDimension, FParts.EditMode, &FParts.Window);
  return *FDim;
}

Ttext1& TToolWindows::Text1() {
  if (!FText1)
    FText1 = new Ttext1(FParts.Cad, FParts.Layers, FParts.Prompts, FTextFont, FSelectedText, FParts.EditMode,
                        &FParts.Window);
  return *FText1;
}

Tnodes& TToolWindows::Nodes() {
  if (!FNodes) FNodes = new Tnodes(FParts.Cad, FParts.Layers, FParts.Prompts, &FParts.Window);
  return *FNodes;
}

void TToolWindows::DrawDimensions() { ShowTool(Dim()); }

void TToolWindows::DrawText() {
  // Visibility has to be tested before ShowTool, after which it would no longer tell a fresh
  // showing from a repeated one.
  Ttext1& text = Text1();
  // Showing a window that is up sets no mode: the tool takes its own again.
  if (text.isVisible()) text.Resume();
  ShowTool(text);
}

void TToolWindows::HelperNodes() {
  DeselectAll(*FParts.Cad.Drawing(), FParts.Cad.View()->ActiveLayer());
  ShowTool(Nodes());
}

}  // namespace orv
