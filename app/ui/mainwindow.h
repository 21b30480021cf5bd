#pragma once

#include <QMainWindow>

namespace orv {

// The program's main window. It grows into the full section editor; for now it
// carries the caption and hosts the drawing surface once that exists.
class TForm1 : public QMainWindow {
  Q_OBJECT
public:
  explicit TForm1(QWidget* parent = nullptr);

  static const char* const kCaption;
};

}  // namespace orv
