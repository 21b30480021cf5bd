// "Move objects": a shift in metres. Made for one use; the caller reads the
// fields after OK.
#pragma once

#include <QDialog>

class QPushButton;

namespace orv {

class IUserPrompts;
class TNumberEdit;

class TForm12 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm12(IUserPrompts& Prompts, QWidget* Parent = nullptr);
  TNumberEdit* NumericEditor1 = nullptr;  // "Delta X" (m)
  TNumberEdit* NumericEditor2 = nullptr;  // "Delta Y" (m)
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 private:
  IUserPrompts& FPrompts;
};

}  // namespace orv
