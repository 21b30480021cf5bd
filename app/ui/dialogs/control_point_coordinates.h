// TForm4 ("Control point coordiantes"): the position of a control point in
// metres, when it is drawn and when it is edited. Made for one use and freed
// after it. A position that gives no drawing coordinate (beyond the range of
// numbers at the drawing's scale) is refused with a message naming the field,
// and the dialog stays open.
#pragma once

#include <QDialog>

#include <cstdint>

#include "foundation/geom/types.h"

class QPushButton;

namespace orv {

class IUserPrompts;
class TNumberEdit;

class TForm4 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm4(IUserPrompts& Prompts, QWidget* Parent = nullptr);

  // Shows Point (drawing units) in metres at 1 : MapScale and the dialog
  // modally; on OK Point takes the typed position in drawing units.
  bool Execute(TDoublePoint& Point, std::int32_t MapScale);
  void Load(const TDoublePoint& Point, std::int32_t MapScale);
  // The position OK took, in drawing units.
  const TDoublePoint& Accepted() const { return FAccepted; }

  TNumberEdit* NumericEditor1 = nullptr;  // "X coord."
  TNumberEdit* NumericEditor2 = nullptr;  // "Y coord."
  QPushButton* xibutton1 = nullptr;       // OK
  QPushButton* xibutton2 = nullptr;       // Cancel

 private:
  void Ok();

  IUserPrompts& FPrompts;
  std::int32_t FMapScale = 50;
  TDoublePoint FAccepted;
};

}  // namespace orv
