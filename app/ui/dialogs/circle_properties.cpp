/*
 * Asks for a circle by its centre and by either a distance or a control point, and returns the
 * answer as a TCircleDialogAnswer. Execute refills the list of control points, runs the dialog and
 * gathers the controls through Values once OK has passed the decimal check. The pair of radio
 * buttons steers both ends: UpdateEnabled opens the matching radius control, and Values reports
 * which one was chosen.
 */
#include "app/ui/dialogs/circle_properties.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/widgets/number_edit.h"

namespace orv {

TForm9::TForm9(IUserPrompts& Prompts, QWidget* Parent) : QDialog(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("Form9"));
  setWindowTitle(QStringLiteral("Circle properties"));
  NumericEditor1 = NumberField(this, "NumericEditor1", QStringLiteral("X center coord"), 3, true, 0.0);
  NumericEditor2 = NumberField(this, "NumericEditor2", QStringLiteral("Y center coord"), 3, true, 0.0);
  auto* centre = new QGridLayout;
  centre->addWidget(new QLabel(QStringLiteral("X center coord"), this), 0, 0);
  centre->addWidget(NumericEditor1, 0, 1);
  centre->addWidget(new QLabel(QStringLiteral("(m)"), this), 0, 2);
  centre->addWidget(new QLabel(QStringLiteral("Y center coord"), this), 1, 0);
  centre->addWidget(NumericEditor2, 1, 1);
  centre->addWidget(new QLabel(QStringLiteral("(m)"), this), 1, 2);

  auto* group = new QGroupBox(QStringLiteral(" Circle radii defined by "), this);
  // Both radio buttons have the group box as parent, which is what makes them exclude each other.
  RadioButton1 = new QRadioButton(QStringLiteral(" Distance"), group);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton1->setChecked(true);
  NumericEditor3 = NumberField(group, "NumericEditor3", QStringLiteral("Distance"), 3, true, 0.0);
  RadioButton2 = new QRadioButton(QStringLiteral(" Control point"), group);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  ComboBox1 = new QComboBox(group);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  auto* radii = new QGridLayout(group);
  radii->addWidget(RadioButton1, 0, 0);
  radii->addWidget(NumericEditor3, 0, 1);
  radii->addWidget(new QLabel(QStringLiteral("(m)"), group), 0, 2);
  radii->addWidget(RadioButton2, 1, 0);
  radii->addWidget(ComboBox1, 1, 1);

  Xibutton1 = DialogButton(this, "Xibutton1", QStringLiteral("OK"));
  Xibutton1->setDefault(true);
  BitBtn1 = DialogButton(this, "BitBtn1", QStringLiteral("Cancel"));
  auto* main = new QVBoxLayout(this);
  main->addLayout(centre);
  main->addWidget(group);
  main->addStretch(1);
  main->addLayout(ButtonRow(Xibutton1, BitBtn1));

  // A change of choice toggles both buttons, so UpdateEnabled runs twice. It works from the state
  // of RadioButton2 and flips nothing, so the repeat does no harm.
  connect(RadioButton1, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
  connect(RadioButton2, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
  connect(Xibutton1, &QPushButton::clicked, this, [this] {
    if (DecimalFieldsRead(FPrompts, *this)) accept();
  });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  // RadioButton1 was checked before the signals were connected, so the first enabled state has to
  // be set by hand.
  UpdateEnabled();
}

void TForm9::UpdateEnabled() {
  ComboBox1->setEnabled(RadioButton2->isChecked());
  NumericEditor3->setEnabled(!RadioButton2->isChecked());
}

bool TForm9::Execute(const std::vector<std::int32_t>& ControlPoints, TCircleDialogAnswer& Answer) {
  // Clearing the list also drops the earlier selection, so each use starts at the first control
  // point, while the typed numbers stay. With no control points the list is left empty and Values
  // returns an empty ControlPoint.
  ComboBox1->clear();
  for (const std::int32_t n : ControlPoints) ComboBox1->addItem(QString::number(n));
  if (ComboBox1->count() > 0) ComboBox1->setCurrentIndex(0);
  if (exec() != QDialog::Accepted) return false;
  Answer = Values();
  return true;
}

// Distance and ControlPoint are both filled whichever is chosen, so the caller must go by
// ByDistance. The control point travels as the text of its number, "3" for point 3.
TCircleDialogAnswer TForm9::Values() const {
  TCircleDialogAnswer a;
  a.CenterX = NumericEditor1->Value();
  a.CenterY = NumericEditor2->Value();
  a.ByDistance = RadioButton1->isChecked();
  a.Distance = NumericEditor3->Value();
  a.ControlPoint = ComboBox1->currentText().toStdString();
  return a;
}

}  // namespace orv
