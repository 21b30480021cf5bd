// "Page setup": the printer and the page size in millimetres. Made for one
// use; Load fills it, the OK handler reads it back, so tests drive it unshown.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QPrinter;

namespace orv {

class IUserPrompts;
class TDLDrawBox;
class TNumberEdit;

class Tpage_setup : public QDialog {
  Q_OBJECT
 public:
  Tpage_setup(IUserPrompts& Prompts, QPrinter& Printer, QWidget* Parent = nullptr);
  // The page's size and the printer's name.
  void Load(const TDLDrawBox& View);
  // "Select printer": the printer setup dialog in landscape; on OK the fields
  // take the printer's paper in whole millimetres.
  void SelectPrinter();
  // OK: the page takes the typed height, then the width.
  bool Store(TDLDrawBox& View);
  bool Execute(TDLDrawBox& View);

  QLabel* Label5 = nullptr;  // the printer's name
  QPushButton* SpeedButton1 = nullptr;
  TNumberEdit* w = nullptr;
  TNumberEdit* h = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 private:
  IUserPrompts& FPrompts;
  QPrinter& FPrinter;
};

}  // namespace orv
