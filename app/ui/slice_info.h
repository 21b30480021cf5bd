// TForm6 ("Slice information"): the data of the slice figure the user picks
// with the slice information tool: its number, and its weight, size, base
// angle and strength as bulleted lines, with the external loads and water
// forces when it has them. A plain tool window for now; closing it ends the
// tool.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QTextEdit;

namespace orv {

class TSliceFigure;

class TForm6 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm6(QWidget* Parent = nullptr);

  // Shows the slice's number and values, each with 2 decimals.
  void ShowSlice(const TSliceFigure& Slice);

  // Called when the window is closed (by its title bar too).
  std::function<void()> OnClose;

  QLabel* Label1 = nullptr;
  QTextEdit* RichEdit1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* Event) override;
};

}  // namespace orv
