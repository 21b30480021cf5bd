#pragma once

#include <QMainWindow>

#include <memory>

namespace orv {

class TDLDrawBox;
class TDLDrawing;

// The program's main window. It grows into the full section editor; for now it
// carries the caption and hosts the drawing surface once that exists.
class TForm1 : public QMainWindow {
  Q_OBJECT
public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  static const char* const kCaption;

  // The drawing and the view that shows it (the central widget).
  TDLDrawing* Drawing() const { return FDrawing.get(); }
  TDLDrawBox* DrawView() const { return FView; }

private:
  TDLDrawBox* FView = nullptr;  // owned by the window as its central widget
  std::unique_ptr<TDLDrawing> FDrawing;
};

}  // namespace orv
