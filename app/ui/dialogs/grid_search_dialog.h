// TForm8 ("Auto grid parameter"): the step by which the grid auto search
// shrinks the trial radius at every grid centre. Made once with the window;
// it keeps its value between uses.
#pragma once

#include <QDialog>

class QPushButton;

namespace orv {

class IUserPrompts;
class TNumberEdit;

class TForm8 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm8(IUserPrompts& Prompts, QWidget* Parent = nullptr);

  // Shows the dialog modally; on OK Decrement takes the value in metres.
  bool Execute(double& Decrement);

  TNumberEdit* NumericEditor1 = nullptr;  // "Circle radious decrement"
  QPushButton* Xibutton1 = nullptr;       // OK
  QPushButton* BitBtn1 = nullptr;         // Cancel

 private:
  IUserPrompts& FPrompts;
};

}  // namespace orv
