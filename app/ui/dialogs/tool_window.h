// TToolWindow: what the drawing tool windows (the dimension tool, the text
// input tool and the nodes by keyboard) share. Each is a modeless window on
// top of the main window that the user keeps open while drawing: it closes on
// Esc, hands its showing, its activation and its closing (by Esc, its title
// bar or a button alike) to the subclass, and works on the window's editor
// and its section layers. Each handler runs guarded: what it throws is shown,
// never passed on to Qt.
#pragma once

#include <QDialog>

#include <cstdint>
#include <utility>

#include "app/ui/parts/command_guard.h"

namespace orv {

class TDLDrawing;
class TDraftel;
struct TWindowLayers;

class TToolWindow : public QDialog {
  Q_OBJECT

 public:
  // Layers stays owned by the main window, which keeps it up to date.
  TToolWindow(TDraftel& Cad, const TWindowLayers& Layers, IUserPrompts& Prompts, QWidget* Parent);

  TDraftel& Cad() const { return FCad; }
  TDLDrawing& Drawing() const;
  const TWindowLayers& Layers() const { return FLayers; }
  IUserPrompts& Prompts() const { return FPrompts; }

 protected:
  virtual void FormShow() {}
  virtual void FormActivate() {}
  virtual void FormClose() {}

  void showEvent(QShowEvent* Event) override;
  bool event(QEvent* Event) override;
  // Every way of closing ends here.
  void done(int Result) override;

  // The layer "tmpnodes" active (the utilities' layer of nodes, texts and axes).
  void ActivateTmpNodes();
  // The figures of every layer deselected.
  void DeselectAllLayers();
  void DeselectLayer(std::int32_t Index);
  // The editor's selection tool.
  void SelectTool();
  // Runs Fn, showing what it throws.
  template <class F>
  void Guarded(F&& Fn) {
    RunGuarded(FPrompts, std::forward<F>(Fn));
  }

 private:
  TDraftel& FCad;
  const TWindowLayers& FLayers;
  IUserPrompts& FPrompts;
};

}  // namespace orv
