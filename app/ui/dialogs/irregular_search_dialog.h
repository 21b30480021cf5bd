// TForm13 ("Auto search parameters" of the random irregular search): the
// number of trial surfaces and of slices, the number of vertices a trial
// surface grows to, concave surfaces only, and the entrance and exit angle
// limits with pictures of how the angles are measured for the direction of
// movement. Made once with the window; it keeps its values between uses.
#pragma once

#include <QDialog>

#include <cstdint>

#include "analysis/support/host.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace orv {

class IUserPrompts;
class TNumberEdit;

class TForm13 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm13(IUserPrompts& Prompts, QWidget* Parent = nullptr);

  // Shows the pictures for Direction (0: Image3 and Image4, 1: Image1 and
  // Image2) and the dialog modally; on OK Answer takes the values.
  bool Execute(std::int32_t Direction, TIrregularSearchAnswer& Answer);
  // The pictures of one direction of movement shown, the others hidden.
  void ShowPictures(std::int32_t Direction);
  TIrregularSearchAnswer Values() const;

  TNumberEdit* NumericEditor1 = nullptr;  // "Num. of trial surfaces to test"
  TNumberEdit* NumericEditor2 = nullptr;  // "Num. of vertical slices"
  QSpinBox* SpinEdit1 = nullptr;          // "Num. of points on trial surface"
  QCheckBox* CheckBox1 = nullptr;         // "Concave surfaces only"
  QCheckBox* CheckBox2 = nullptr;         // " Entrance angle limits"
  TNumberEdit* NumericEditor4 = nullptr;  // entrance "Minimum angle"
  TNumberEdit* NumericEditor5 = nullptr;  // entrance "Maximum angle"
  QCheckBox* CheckBox3 = nullptr;         // " Exit angle limits "
  TNumberEdit* NumericEditor6 = nullptr;  // exit "Minimum angle"
  TNumberEdit* NumericEditor7 = nullptr;  // exit "Maximum angle"
  QLabel* Image1 = nullptr;               // entrance angle, right to left
  QLabel* Image2 = nullptr;               // exit angle, right to left
  QLabel* Image3 = nullptr;               // entrance angle, left to right
  QLabel* Image4 = nullptr;               // exit angle, left to right
  QPushButton* BitBtn1 = nullptr;         // OK
  QPushButton* BitBtn2 = nullptr;         // Cancel

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  IUserPrompts& FPrompts;
  void UpdateEnabled();
};

}  // namespace orv
