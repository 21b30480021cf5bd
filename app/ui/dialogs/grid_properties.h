// Taxes_dlg ("Grid properties"): the interval counts of the centre grid and
// the look of its corner labels, when it is drawn and when it is edited. Made
// for one use and freed after it. An interval count that is no whole number,
// or one outside 0 to 100,000, is refused with a message naming the field and
// the dialog stays open: nothing is taken until every field reads.
#pragma once

#include <QDialog>

#include "app/section/section_host.h"

class QCheckBox;
class QFontComboBox;
class QPushButton;

namespace orv {

class IUserPrompts;
class TNumberEdit;

class Taxes_dlg : public QDialog {
  Q_OBJECT

 public:
  // The largest interval count along one side.
  static constexpr std::int32_t kMaxIntervals = 100000;

  explicit Taxes_dlg(IUserPrompts& Prompts, QWidget* Parent = nullptr);

  // Shows Values and the dialog modally; on OK Values takes what was typed.
  bool Execute(TGridProperties& Values);
  void Load(const TGridProperties& Values);
  const TGridProperties& Accepted() const { return FAccepted; }

  TNumberEdit* NumericEditor1 = nullptr;  // "Number of intervals in X direction"
  TNumberEdit* NumericEditor2 = nullptr;  // "Number of intervals in Y direction"
  QCheckBox* dxCheckBox1 = nullptr;       // "Show coordinates in corners"
  QFontComboBox* fonteditor1 = nullptr;   // "Font name"
  TNumberEdit* NumericEditor3 = nullptr;  // "Font height"
  QPushButton* xibutton1 = nullptr;       // OK
  QPushButton* xibutton2 = nullptr;       // Cancel

 private:
  void Ok();

  IUserPrompts& FPrompts;
  TGridProperties FAccepted;
};

}  // namespace orv
