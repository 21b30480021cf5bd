// The small dialogs of the page: "Page setup" (the printer and the page size
// in millimetres), "Set drawing scale" (1:MapScale with the page's extent in
// metres) and "Move objects" (a shift in metres). Each is made for one use;
// Load fills it, the OK handler reads it back, so tests drive them unshown.
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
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

class Tscale_setup : public QDialog {
  Q_OBJECT
 public:
  explicit Tscale_setup(IUserPrompts& Prompts, QWidget* Parent = nullptr);
  void Load(std::int32_t MapScale, double WorkWidth, double WorkHeight);
  // The limits at the typed scale (every key released in the field).
  void UpdateLimits();
  // OK: the typed scale; false (with the conversion message) for a field
  // that holds no whole number, the dialog staying open.
  bool Accept(std::int32_t& MapScale);
  bool Execute(std::int32_t& MapScale, double WorkWidth, double WorkHeight);

  QLineEdit* s = nullptr;
  QLabel* Label5 = nullptr;  // X limit (m)
  QLabel* Label6 = nullptr;  // Y limit (m)
  QPushButton* button1 = nullptr;
  QPushButton* BitBtn1 = nullptr;

 protected:
  void keyReleaseEvent(QKeyEvent* Event) override;

 private:
  IUserPrompts& FPrompts;
  double FWorkWidth = 0.0;
  double FWorkHeight = 0.0;
  std::int32_t FAccepted = 1;
};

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
