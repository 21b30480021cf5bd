#include "app/ui/commands/tool_windows.h"

#include <QAction>

#include "app/section/section_state.h"
#include "app/ui/commands/section_events.h"
#include "app/ui/dialogs/dimension_tool.h"
#include "app/ui/dialogs/nodes_tool.h"
#include "app/ui/dialogs/text_tool.h"
#include "app/ui/window/command_guard.h"
#include "app/ui/window/mainwindow.h"
#include "app/ui/window/window_actions.h"
#include "cad/document/draftel.h"
#include "cad/document/selection.h"

namespace orv {

namespace {

void ShowTool(QWidget& Tool) {
  Tool.show();
  Tool.raise();
  Tool.activateWindow();
}

}  // namespace

TToolWindows::TToolWindows(TForm1& Window) : FWindow(Window) {
  IUserPrompts& prompts = FWindow.Prompts();
  auto on = [this, &prompts](const char* Name, void (TToolWindows::*Command)()) {
    QAction* a = FWindow.Actions().Action(Name);
    if (!a) return;
    QObject::connect(a, &QAction::triggered, a, [this, &prompts, Command] {
      RunGuarded(prompts, [&] { (this->*Command)(); });
    });
  };
  on("Drawdimensions1", &TToolWindows::DrawDimensions);
  on("Drawtext1", &TToolWindows::DrawText);
  on("Action6", &TToolWindows::HelperNodes);

  TSectionEvents& events = FWindow.SectionEvents();
  events.InsertText = [this](double X, double Y) { Text1().InsertAt(X, Y); };
  events.TextFigureSelected = [this](TFigure& Figure) { Text1().TextFigureSelected(Figure); };
}

TToolWindows::~TToolWindows() {
  TSectionEvents& events = FWindow.SectionEvents();
  events.InsertText = nullptr;
  events.TextFigureSelected = nullptr;
  // The windows go while the main window they work on is whole.
  delete FDim.data();
  delete FText1.data();
  delete FNodes.data();
}

Tdim& TToolWindows::Dim() {
  if (!FDim)
    FDim = new Tdim(*FWindow.Cad(), FWindow.Layers(), FWindow.Prompts(), FWindow.SectionState().DimensionTool,
                    &FWindow);
  return *FDim;
}

Ttext1& TToolWindows::Text1() {
  if (!FText1)
    FText1 = new Ttext1(*FWindow.Cad(), FWindow.Layers(), FWindow.Prompts(), FWindow.TextFont, FWindow.SelectedText,
                        FWindow.FEditMode, &FWindow);
  return *FText1;
}

Tnodes& TToolWindows::Nodes() {
  if (!FNodes) FNodes = new Tnodes(*FWindow.Cad(), FWindow.Layers(), FWindow.Prompts(), &FWindow);
  return *FNodes;
}

void TToolWindows::DrawDimensions() { ShowTool(Dim()); }

void TToolWindows::DrawText() { ShowTool(Text1()); }

void TToolWindows::HelperNodes() {
  DeselectAll(*FWindow.Drawing(), FWindow.DrawView()->ActiveLayer());
  ShowTool(Nodes());
}

}  // namespace orv
