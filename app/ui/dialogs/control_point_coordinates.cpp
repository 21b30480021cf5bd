/*
 * Lets a position be typed in metres and returns it in drawing units. Load keeps the map scale in
 * FMapScale and shows the point; Ok converts back with that same scale, so Load, which Execute
 * calls first, has to come before OK. The result waits in FAccepted, and Execute copies it to the
 * caller only after exec returns Accepted.
 */
#include "app/ui/dialogs/control_point_coordinates.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/parts/command_guard.h"
#include "app/ui/widgets/number_edit.h"
#include "foundation/geom/map_scale.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

// Three decimals of a metre, so the fields work to the millimetre.
constexpr int kDecimals = 3;

}  // namespace

TForm4::TForm4(IUserPrompts& Prompts, QWidget* Parent) : QDialog(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("Control point coordiantes"));
  auto* group = new QGroupBox(QStringLiteral(" Point Coordianates"), this);
  NumericEditor1 = NumberField(group, "NumericEditor1", QStringLiteral("X coord."), kDecimals, true, 0.0);
  NumericEditor2 = NumberField(group, "NumericEditor2", QStringLiteral("Y coord."), kDecimals, true, 0.0);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("X coord."), group), 0, 0);
  grid->addWidget(NumericEditor1, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("m"), group), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Y coord."), group), 1, 0);
  grid->addWidget(NumericEditor2, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("m"), group), 1, 2);

  xibutton1 = DialogButton(this, "xibutton1", QStringLiteral("OK"));
  xibutton1->setDefault(true);
  xibutton2 = DialogButton(this, "xibutton2", QStringLiteral("Cancel"));
  auto* main = new QVBoxLayout(this);
  main->addWidget(group);
  main->addLayout(ButtonRow(xibutton1, xibutton2));
  // Ties the dialog to the size its layout asks for, so the user cannot resize it.
  main->setSizeConstraint(QLayout::SetFixedSize);
  connect(xibutton1, &QPushButton::clicked, this, [this] { Ok(); });
  connect(xibutton2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm4::Load(const TDoublePoint& Point, std::int32_t MapScale) {
  FMapScale = MapScale;
  NumericEditor1->SetValue(UnitsToMetres(Point.x, MapScale));
  NumericEditor2->SetValue(UnitsToMetres(Point.y, MapScale));
}

void TForm4::Ok() {
  // Both fields are read before anything is taken: a bad one changes nothing.
  if (!DecimalFieldsRead(FPrompts, *this)) return;
  // Pairs each field with the name its message uses, so that one loop can convert both and still
  // point to the one at fault.
  const struct {
    TNumberEdit* Field;
    const char* Name;
  } fields[] = {{NumericEditor1, "X coord."}, {NumericEditor2, "Y coord."}};
  double units[2] = {0.0, 0.0};
  for (int i = 0; i < 2; ++i) {
    units[i] = MetresToUnits(fields[i].Field->Value(), FMapScale);
    // A number can be readable and still too large: near the top of the range of double, scaling
    // can overflow to infinity.
    if (!std::isfinite(units[i])) {
      FPrompts.Message(QString::fromLatin1(kErrorCaption),
                       FieldValueMessage(QString::fromLatin1(fields[i].Name), fields[i].Field->text()),
                       TMsgButtons::Ok, TMsgIcon::Error);
      fields[i].Field->setFocus();
      return;
    }
  }
  // Reached only when both conversions are finite, so a good X with a bad Y leaves FAccepted as it
  // was.
  FAccepted = DoublePoint(units[0], units[1]);
  accept();
}

bool TForm4::Execute(TDoublePoint& Point, std::int32_t MapScale) {
  Load(Point, MapScale);
  if (exec() != QDialog::Accepted) return false;
  Point = FAccepted;
  return true;
}

}  // namespace orv
