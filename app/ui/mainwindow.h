#pragma once

#include <QMainWindow>

namespace orv {

class TDLDrawBox;
class TDLDrawing;
class TDraftel;

// The program's main window. It grows into the full section editor; for now it
// carries the caption and the CAD editor component as its central widget, with
// a small tool bar to draw, select and undo.
class TForm1 : public QMainWindow {
  Q_OBJECT
public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  static const char* const kCaption;

  // The editor component (the central widget), its drawing and its view.
  TDraftel* Cad() const { return FCad; }
  TDLDrawing* Drawing() const;
  TDLDrawBox* DrawView() const;

private:
  TDraftel* FCad = nullptr;  // owned by the window as its central widget
};

}  // namespace orv
