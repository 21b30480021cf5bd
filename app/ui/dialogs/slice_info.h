// TForm6 ("Slice information"): the data of the slice figure the user picks
// with the slice information tool: its number, and its weight, size, base
// angle and strength as bulleted lines, with the external loads and water
// forces when it has them. A modeless window that stays on top of the main
// window; each showing starts empty, and closing it by any means (its "Close"
// button, its title bar) ends the tool.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;

namespace orv {

class TSliceFigure;

class TForm6 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm6(QWidget* Parent = nullptr);

  // Shows the slice's number and values, each with 2 decimals; for a slice
  // that holds no results, that it holds none and to calculate again.
  void ShowSlice(const TSliceFigure& Slice);

  // Called each time the window is shown, once it is cleared.
  std::function<void()> OnShown;
  // Called when the window is closed (by its title bar too).
  std::function<void()> OnClose;

  QLabel* Label1 = nullptr;
  QTextEdit* RichEdit1 = nullptr;  // read only
  QPushButton* BitBtn1 = nullptr;  // "Close"

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
};

}  // namespace orv
