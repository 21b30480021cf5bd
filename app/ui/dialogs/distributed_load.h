// TForm11 ("Insert distributed load"): the orientation, type and magnitudes of
// a distributed load, when it is drawn and when it is edited. Made for one
// use and freed after it. The type list is disabled, so new loads are
// constant; choosing "Triangular" would enable the second magnitude, which
// loading the dialog does not do.
#pragma once

#include <QDialog>

#include "app/section/section_host.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace orv {

class IUserPrompts;
class TNumberEdit;

class TForm11 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm11(IUserPrompts& Prompts, QWidget* Parent = nullptr);

  // Shows Values and the dialog modally; on OK Values takes the controls' values.
  bool Execute(TLoadProperties& Values);
  void Load(const TLoadProperties& Values);
  // The controls' values; an orientation or type the controls do not show
  // (a damaged file's) stays as loaded.
  TLoadProperties Values() const;
  // The type list's choice: "Magnitude 2" only for "Triangular".
  void ComboBox1Change(int Index);

  QGroupBox* RadioGroup1 = nullptr;  // " Load orientation "
  QRadioButton* Vertical = nullptr;
  QRadioButton* NormalToBoundary = nullptr;
  QComboBox* ComboBox1 = nullptr;          // "Type"
  TNumberEdit* NumericEditor1 = nullptr;   // "Magnitude 1"
  TNumberEdit* NumericEditor2 = nullptr;   // "Magnitude 2"
  QPushButton* xibutton1 = nullptr;        // OK
  QPushButton* xibutton2 = nullptr;        // Cancel

 private:
  IUserPrompts& FPrompts;
  QButtonGroup* FOrientation = nullptr;
  std::int32_t FLoadedOrientation = 0;
  std::int32_t FLoadedType = 0;
};

}  // namespace orv
