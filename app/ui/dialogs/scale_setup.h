// "Set drawing scale": 1:MapScale with the page's extent in metres. Made for
// one use; Load fills it, the OK handler reads it back, so tests drive it unshown.
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

class IUserPrompts;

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

}  // namespace orv
