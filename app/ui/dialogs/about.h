// TForm18 ("About"): the program's name and what it does, the libraries it is
// built with and their licences, and the two papers its methods of slices go
// back to. A fixed-size modal dialog centred on the screen; the library names
// are links that open through the prompts' desktop opener.
#pragma once

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;

namespace orv {

class IUserPrompts;

class TForm18 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm18(IUserPrompts& Prompts, QWidget* Parent = nullptr);

  QLabel* Label1 = nullptr;  // the program's name
  QLabel* Label2 = nullptr;  // what it does
  // One link label per library, in the order of the credits.
  std::vector<QLabel*> Links;
  QPushButton* BitBtn1 = nullptr;  // "Close"

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  IUserPrompts& FPrompts;
};

}  // namespace orv
