// TForm9 ("Circle properties"): the circle of "Compute by circle": its centre
// in metres and its radius, typed or through a numbered control point. Made
// once with the window; it keeps its values between uses.
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

#include "analysis/support/host.h"

class QComboBox;
class QPushButton;
class QRadioButton;

namespace orv {

class IUserPrompts;
class TNumberEdit;

class TForm9 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm9(IUserPrompts& Prompts, QWidget* Parent = nullptr);

  // Fills the control-point list with the numbers (the first one selected)
  // and shows the dialog modally; on OK Answer takes the values.
  bool Execute(const std::vector<std::int32_t>& ControlPoints, TCircleDialogAnswer& Answer);
  // The values the controls hold.
  TCircleDialogAnswer Values() const;

  TNumberEdit* NumericEditor1 = nullptr;  // "X center coord"
  TNumberEdit* NumericEditor2 = nullptr;  // "Y center coord"
  QRadioButton* RadioButton1 = nullptr;   // " Distance"
  TNumberEdit* NumericEditor3 = nullptr;  // the radius
  QRadioButton* RadioButton2 = nullptr;   // " Control point"
  QComboBox* ComboBox1 = nullptr;         // control-point numbers
  QPushButton* Xibutton1 = nullptr;       // OK
  QPushButton* BitBtn1 = nullptr;         // Cancel

 private:
  IUserPrompts& FPrompts;
  void UpdateEnabled();
};

}  // namespace orv
