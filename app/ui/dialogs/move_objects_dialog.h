// "Move objects": a shift in metres. Made for one use; the caller reads the
// fields after OK.
#pragma once

#include <QDialog>

class QPushButton;

namespace orv {

class TNumberEdit;

class TForm12 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm12(QWidget* Parent = nullptr);
  TNumberEdit* NumericEditor1 = nullptr;  // "Delta X" (m)
  TNumberEdit* NumericEditor2 = nullptr;  // "Delta Y" (m)
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
};

}  // namespace orv
