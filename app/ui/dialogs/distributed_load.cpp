/*
 * Edits the orientation, type and two magnitudes of a distributed load in a modal dialog. Execute
 * calls Load to put the caller's values into the controls, runs the dialog, and on OK replaces
 * them with what Values reads back. Load also remembers the orientation and type it was given, and
 * Values falls back on these when the controls show no choice. OK accepts only after the enabled
 * magnitude fields have passed their check.
 */
#include "app/ui/dialogs/distributed_load.h"

#include <QButtonGroup>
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

TForm11::TForm11(IUserPrompts& Prompts, QWidget* Parent) : QDialog(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("Form11"));
  setWindowTitle(QStringLiteral("Insert distributed load"));

  RadioGroup1 = new QGroupBox(QStringLiteral(" Load orientation "), this);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  Vertical = new QRadioButton(QStringLiteral("Vertical"), RadioGroup1);
  NormalToBoundary = new QRadioButton(QStringLiteral("Normal to boundary"), RadioGroup1);
  FOrientation = new QButtonGroup(this);
  // The button ids are the stored orientation numbers, 0 and 1, so Values can return checkedId
  // unchanged.
  FOrientation->addButton(Vertical, 0);
  FOrientation->addButton(NormalToBoundary, 1);
  auto* radios = new QVBoxLayout(RadioGroup1);
  radios->addWidget(Vertical);
  radios->addWidget(NormalToBoundary);

  auto* parameters = new QGroupBox(QStringLiteral(" Load parameters "), this);
  ComboBox1 = new QComboBox(parameters);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems({QStringLiteral("Constant"), QStringLiteral("Triangular")});
  ComboBox1->setEnabled(false);
  NumericEditor1 = NumberField(parameters, "NumericEditor1", QStringLiteral("Magnitude 1"), 2, true, 0.0);
  NumericEditor2 = NumberField(parameters, "NumericEditor2", QStringLiteral("Magnitude 2"), 2, true, 0.0);
  NumericEditor2->setEnabled(false);
  auto* grid = new QGridLayout(parameters);
  grid->addWidget(new QLabel(QStringLiteral("Type"), parameters), 0, 0);
  grid->addWidget(ComboBox1, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Magnitude 1"), parameters), 1, 0);
  grid->addWidget(NumericEditor1, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("kN/m"), parameters), 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Magnitude 2"), parameters), 2, 0);
  grid->addWidget(NumericEditor2, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("kN/m"), parameters), 2, 2);

  xibutton1 = DialogButton(this, "xibutton1", QStringLiteral("OK"));
  xibutton1->setDefault(true);
  xibutton2 = DialogButton(this, "xibutton2", QStringLiteral("Cancel"));
  auto* main = new QVBoxLayout(this);
  main->addWidget(RadioGroup1);
  main->addWidget(parameters);
  main->addLayout(ButtonRow(xibutton1, xibutton2));
  main->setSizeConstraint(QLayout::SetFixedSize);

  // Only the user's choice re-decides "Magnitude 2"; loading a load does not.
  connect(ComboBox1, &QComboBox::activated, this, [this](int Index) { ComboBox1Change(Index); });
  connect(xibutton1, &QPushButton::clicked, this, [this] {
    // A refused field leaves the dialog open. "Magnitude 2" is skipped by this check while it is
    // disabled.
    if (DecimalFieldsRead(FPrompts, *this)) accept();
  });
  connect(xibutton2, &QPushButton::clicked, this, &QDialog::reject);
  // Shows the values of a default load, so the controls and the remembered values agree even
  // before Execute.
  Load(TLoadProperties{});
}

void TForm11::ComboBox1Change(int Index) { NumericEditor2->setEnabled(Index == 1); }

void TForm11::Load(const TLoadProperties& Values) {
  // Kept for values the controls cannot show. An orientation of 5 checks neither button, checkedId
  // is then -1, and Values returns 5 again.
  FLoadedOrientation = Values.FOrientation;
  FLoadedType = Values.FLoadType;
  // A stored orientation neither item stands for checks neither.
  FOrientation->setExclusive(false);
  // An exclusive group refuses to uncheck its checked button, so these two calls need exclusivity
  // switched off; it is switched on again for the user's clicks.
  Vertical->setChecked(Values.FOrientation == 0);
  NormalToBoundary->setChecked(Values.FOrientation == 1);
  FOrientation->setExclusive(true);
  // A type other than 0 or 1 selects nothing, and index -1 makes Values return FLoadedType.
  ComboBox1->setCurrentIndex(Values.FLoadType == 0 || Values.FLoadType == 1 ? Values.FLoadType : -1);
  NumericEditor1->SetValue(Values.FMagnitude1);
  NumericEditor2->SetValue(Values.FMagnitude2);
}

TLoadProperties TForm11::Values() const {
  TLoadProperties v;
  v.FMagnitude1 = NumericEditor1->Value();
  // Read even while the field is disabled, so the second magnitude of a loaded load is not
  // dropped.
  v.FMagnitude2 = NumericEditor2->Value();
  const int checked = FOrientation->checkedId();
  v.FOrientation = checked >= 0 ? checked : FLoadedOrientation;
  const int type = ComboBox1->currentIndex();
  v.FLoadType = type >= 0 ? type : FLoadedType;
  return v;
}

bool TForm11::Execute(TLoadProperties& Values) {
  Load(Values);
  // Cancel and closing the window both end here, with the caller's values untouched.
  if (exec() != QDialog::Accepted) return false;
  // The parameter hides the method of the same name, hence this->.
  Values = this->Values();
  return true;
}

}  // namespace orv
