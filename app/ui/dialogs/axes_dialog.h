// Taxes1_dlg ("Axes properties"): the properties of an axes frame, asked when
// one is drawn and when one is edited: which sides carry an axis, the steps of
// the horizontal and vertical axes in whole metres (1 to 100), the two titles
// and their font. It opens with the focus on the bottom title; OK hands back
// every field, Cancel none.
#pragma once

#include <QDialog>

#include "app/section/axes.h"

class QCheckBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace orv {

class IUserPrompts;
class TNumberEdit;

class Taxes1_dlg : public QDialog {
  Q_OBJECT

 public:
  explicit Taxes1_dlg(IUserPrompts& Prompts, QWidget* Parent = nullptr);

  void Load(const TAxesProperties& Properties);
  // What the controls hold (titles and font name as code page 1253 text).
  TAxesProperties Properties() const;
  // Loads Properties and shows the dialog modally; on OK Properties takes the
  // controls' values and the answer is true.
  bool Execute(TAxesProperties& Properties);

  QCheckBox* CheckBox1 = nullptr;       // "Left Axis"
  QCheckBox* CheckBox2 = nullptr;       // "Right Axis"
  QCheckBox* CheckBox3 = nullptr;       // "Top Axis"
  QCheckBox* CheckBox4 = nullptr;       // "Bottom axis"
  QSpinBox* NumericEditor2 = nullptr;   // "Horizontal axis step"
  QSpinBox* NumericEditor3 = nullptr;   // "Vertical axis step"
  QLineEdit* x_label = nullptr;         // "Bottom"
  QLineEdit* y_label = nullptr;         // "Left"
  QFontComboBox* fonteditor1 = nullptr; // "Name"
  TNumberEdit* NumericEditor1 = nullptr; // "Height"
  QCheckBox* CheckBox5 = nullptr;       // "Bold"
  QCheckBox* CheckBox6 = nullptr;       // "Italic"
  QPushButton* BitBtn1 = nullptr;       // OK
  QPushButton* BitBtn2 = nullptr;       // Cancel

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  // OK: a title the titles' code page cannot hold is refused with a message.
  void Ok();

  IUserPrompts& FPrompts;
};

}  // namespace orv
