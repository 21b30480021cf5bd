// Tcalc_params ("Calculation parameters"): direction of movement, method of
// slices, number of slices, tolerance, the malpha check, the minimum slice
// depth, the materials' partial factors and the seismic coefficients. Made
// once with the window: each showing loads the window's values except the Su
// factor and the minimum depth, which keep what the dialog last showed; OK
// checks every field first and stores nothing unless all are readable.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace orv {

class IUserPrompts;
class TNumberEdit;

// The parameters the dialog edits, as the window keeps them (32-bit floats
// where the window stores them so).
struct TCalcParameters {
  std::int32_t Direction = 0;  // 0 left to right, 1 right to left
  float SuFactor = 1.0f;
  float CFactor = 1.0f;
  float PhiFactor = 1.0f;
  float Kh = 0.0f;
  float Kv = 0.0f;
  std::int32_t Method = 3;
  std::int32_t NumSlices = 20;
  float Tolerance = 0.005f;
  bool CheckMalpha = false;
  float MinDepth = 0.0f;  // m; -1 when "Min. depth" is off

  friend bool operator==(const TCalcParameters&, const TCalcParameters&) = default;
};

class Tcalc_params : public QDialog {
  Q_OBJECT

 public:
  explicit Tcalc_params(IUserPrompts& Prompts, QWidget* Parent = nullptr);

  // Loads Values into the controls (the Su factor and the minimum depth
  // excepted) and shows the dialog modally; on OK Values takes the controls'
  // values in full.
  bool Execute(TCalcParameters& Values);
  void Load(const TCalcParameters& Values);
  // The controls' values over Base, or false (with the message shown) when a
  // field cannot be read.
  bool Read(TCalcParameters& Values);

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
  TCalcParameters FValues;
};

// The method list's texts, by method number.
extern const char* const kMethodNames[5];

}  // namespace orv
