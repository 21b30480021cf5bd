/*
 * Turns Qt's show, activation and close events into the three Form hooks that tool windows
 * override, and gives them short calls for the layers and the selection tool. In each case the
 * QDialog part runs first and the hook after it, under the guard.
 */
#include "app/ui/dialogs/tool_window.h"

#include <QEvent>
#include <QShowEvent>

#include "app/ui/parts/window_layers.h"
#include "cad/editor/draftel.h"
#include "cad/model/selection.h"

namespace orv {

TToolWindow::TToolWindow(TDraftel& Cad, const TWindowLayers& Layers, IUserPrompts& Prompts, QWidget* Parent)
    : QDialog(Parent, Qt::Tool), FCad(Cad), FLayers(Layers), FPrompts(Prompts) {
  setModal(false);
}

TDLDrawing& TToolWindow::Drawing() const { return *FCad.Drawing(); }

void TToolWindow::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // A window coming back with its main window is no new showing.
  if (!Event->spontaneous()) Guarded([&] { FormShow(); });
}

bool TToolWindow::event(QEvent* Event) {
  // The base result is kept and returned, so the hook cannot alter how Qt treats the event.
  const bool handled = QDialog::event(Event);
  if (Event->type() == QEvent::WindowActivate) Guarded([&] { FormActivate(); });
  return handled;
}

void TToolWindow::done(int Result) {
  QDialog::done(Result);
  Guarded([&] { FormClose(); });
}

void TToolWindow::ActivateTmpNodes() { FCad.View()->SetActiveLayer(FLayers.FLayerTmpNodes); }

void TToolWindow::DeselectAllLayers() {
  // The layer count is read anew on each pass, from the drawing the editor has at that moment.
  for (std::int32_t i = 0; i < Drawing().LayerCount(); ++i) DeselectAll(Drawing(), i);
}

void TToolWindow::DeselectLayer(std::int32_t Index) { DeselectAll(Drawing(), Index); }

void TToolWindow::SelectTool() { FCad.SetTool(TDraftel::tkSelect, ""); }

}  // namespace orv
