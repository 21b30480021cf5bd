// TForm10 ("Projection angles"): the number of trial surfaces of a block line
// and the angle limits of its left and right projections, in whole degrees.
// Made for one use and freed after it; OK is its only button, and closing it
// any other way is a cancel. Every field must hold a whole number within the
// block search's limits (1 to 100,000 surfaces, angles from -360 to 360
// degrees): OK with one that does not says so and keeps the dialog open.
#pragma once

#include <QDialog>

#include <cstdint>

class QPushButton;

namespace orv {

class IUserPrompts;
class TNumberEdit;

// The five values of a block line the dialog edits.
struct TProjectionAngles {
  std::int32_t NumSurfaces = 2;
  std::int32_t LeftMinAngle = 95;
  std::int32_t LeftMaxAngle = 165;
  std::int32_t RightMinAngle = 15;
  std::int32_t RightMaxAngle = 85;

  friend bool operator==(const TProjectionAngles&, const TProjectionAngles&) = default;
};

class TForm10 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm10(IUserPrompts& Prompts, QWidget* Parent = nullptr);

  // Shows Values and the dialog modally; on OK Values takes what was typed.
  bool Execute(TProjectionAngles& Values);
  void Load(const TProjectionAngles& Values);
  const TProjectionAngles& Accepted() const { return FAccepted; }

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
  TProjectionAngles FAccepted;
};

}  // namespace orv
