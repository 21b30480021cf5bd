// Tcalc_params ("Calculation parameters"): direction of movement, method of
// slices, number of slices, tolerance, the malpha check, the minimum slice
// depth, the materials' partial factors and the seismic coefficients. Made
// once with the window: each showing loads the project's values, every one
// of them (a project opened from a file brings its own), with the controls
// that go with the method enabled; the depth field keeps what it last showed
// while "Min. depth" is off. OK checks every field first and stores nothing
// unless all are readable and the partial factors keep every soil the
// section uses computable.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/section/calculation_parameters.h"
#include "analysis/section/soil_material.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace orv {

class IUserPrompts;
class TNumberEdit;

class Tcalc_params : public QDialog {
  Q_OBJECT

 public:
  explicit Tcalc_params(IUserPrompts& Prompts, QWidget* Parent = nullptr);

  // Loads Values into the controls and shows the dialog modally; on OK Values
  // takes the controls' values in full.
  bool Execute(TCalculationParameters& Values);
  void Load(const TCalculationParameters& Values);
  // The controls' values over Values (the interslice function is not the
  // dialog's: it stays as it was), or false (with the message shown, Values
  // as they were) when a field cannot be read or the partial factors take a
  // soil of SetSoils outside what the analysis computes with.
  bool Read(TCalculationParameters& Values);

  // The soils list and the numbers of the soils the section uses: OK refuses
  // partial factors that take one of them outside what the analysis computes
  // with (FactoredStrengthProblem), naming the soil. None until set.
  void SetSoils(TSoilMaterials Soils, std::vector<std::int32_t> Used);

  // "Function type": the interslice function dialog.
  std::function<void()> OnFunctionType;

  QRadioButton* RadioButton1 = nullptr;  // right to left
  QRadioButton* RadioButton2 = nullptr;  // left to right
  QLabel* Image1 = nullptr;
  QLabel* Image2 = nullptr;
  QComboBox* ComboBox1 = nullptr;        // "Method of analysis"
  QToolButton* SpeedButton1 = nullptr;   // "Function type"
  TNumberEdit* NumericEditor6 = nullptr; // "Number of slices"
  TNumberEdit* NumericEditor7 = nullptr; // "Tolerance"
  QCheckBox* CheckBox1 = nullptr;        // "Check for malpha < 0.20"
  QCheckBox* CheckBox2 = nullptr;        // "Min. depth"
  TNumberEdit* NumericEditor8 = nullptr; // the minimum depth
  QLabel* Label13 = nullptr;             // "(m)"
  TNumberEdit* NumericEditor1 = nullptr; // "Total stress strength (Su)"
  TNumberEdit* NumericEditor2 = nullptr; // "Effective cohesion (c')"
  TNumberEdit* NumericEditor3 = nullptr; // "Effective friction angle (φ')"
  TNumberEdit* NumericEditor4 = nullptr; // "Horizontal seismic coefficient"
  TNumberEdit* NumericEditor5 = nullptr; // "Vertical seismic coefficient"
  QPushButton* Xibutton1 = nullptr;      // OK
  QPushButton* BitBtn1 = nullptr;        // Cancel

 protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void MethodChanged(int Index);
  void Ok();

  IUserPrompts& FPrompts;
  TCalculationParameters FValues;
  TSoilMaterials FSoils;
  std::vector<std::int32_t> FUsedSoils;
};

// The method list's texts, by method number.
extern const char* const kMethodNames[5];

}  // namespace orv
