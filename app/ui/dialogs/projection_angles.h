// TForm10 ("Projection angles"): the number of trial surfaces of a block line
// and the angle limits of its left and right projections, in whole degrees.
// Made for one use and freed after it; OK is its only button, and closing it
// any other way is a cancel. Every field must hold a whole number within the
// block search's limits (1 to 100,000 surfaces, angles from -360 to 360
// degrees): OK with one that does not says so and keeps the dialog open.
#pragma once

#include <QDialog>

#include <cstdint>

#include "app/section/section_host.h"

class QPushButton;

namespace orv {

class IUserPrompts;
class TNumberEdit;

class TForm10 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm10(IUserPrompts& Prompts, QWidget* Parent = nullptr);

  // Shows the block line's values and the dialog modally; on OK Values takes what was typed.
  bool Execute(TBlockLineProperties& Values);
  void Load(const TBlockLineProperties& Values);
  const TBlockLineProperties& Accepted() const { return FAccepted; }

  TNumberEdit* NumericEditor7 = nullptr;  // "Num. of surfaces"
  TNumberEdit* NumericEditor1 = nullptr;  // left "Minimum angle"
  TNumberEdit* NumericEditor2 = nullptr;  // left "Maximum angle"
  TNumberEdit* NumericEditor4 = nullptr;  // right "Minimum angle"
  TNumberEdit* NumericEditor5 = nullptr;  // right "Maximum angle"
  QPushButton* Xibutton1 = nullptr;       // OK

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void Ok();

  IUserPrompts& FPrompts;
  TBlockLineProperties FAccepted;
};

}  // namespace orv
