// TForm7 ("Auto search parameters" of the random circular search): the number
// of trial circles and of slices, and where the circles may enter and leave
// the ground. Made once with the window; it keeps its values between uses.
#pragma once

#include <QDialog>

#include "analysis/support/host.h"

class QPushButton;
class QRadioButton;

namespace orv {

class IUserPrompts;
class TNumberEdit;

class TForm7 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm7(IUserPrompts& Prompts, QWidget* Parent = nullptr);

  // Shows the dialog modally; on OK Answer takes the values.
  bool Execute(TCircularSearchAnswer& Answer);
  TCircularSearchAnswer Values() const;

  TNumberEdit* NumericEditor1 = nullptr;  // "No of initial critical surfaces to create"
  TNumberEdit* NumericEditor2 = nullptr;  // "No of vertical slices"
  QRadioButton* RadioButton1 = nullptr;   // entrance: "Any point in free surface"
  QRadioButton* RadioButton2 = nullptr;   // entrance: "Point between ..."
  TNumberEdit* NumericEditor3 = nullptr;  // entrance "X min"
  TNumberEdit* NumericEditor4 = nullptr;  // entrance "X max"
  QRadioButton* RadioButton3 = nullptr;   // exit: "Any point in free surface"
  QRadioButton* RadioButton4 = nullptr;   // exit: "Point between ..."
  TNumberEdit* NumericEditor5 = nullptr;  // exit "X min"
  TNumberEdit* NumericEditor6 = nullptr;  // exit "X max"
  QPushButton* Xibutton1 = nullptr;       // OK
  QPushButton* BitBtn1 = nullptr;         // Cancel

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  IUserPrompts& FPrompts;
  void UpdateEnabled();
};

}  // namespace orv
