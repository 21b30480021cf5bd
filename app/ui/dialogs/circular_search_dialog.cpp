/*
 * Collects the settings of a random circular search: two counts and, for each end of the circles,
 * either a free choice or a range of X. RangeGroup builds the entrance and the exit group alike
 * and hands the widgets back through the form's own pointers. UpdateEnabled keeps the X fields in
 * step with the radio buttons, and Execute returns what Values reads from the controls after OK
 * has passed the decimal check.
 */
#include "app/ui/dialogs/circular_search_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/widgets/number_edit.h"

namespace orv {

namespace {

// One group of two choices, the second with its X min / X max fields.
QGroupBox* RangeGroup(QWidget* Parent, const QString& Title, QRadioButton*& Any, const char* AnyName,
                      QRadioButton*& Between, const char* BetweenName, TNumberEdit*& Min, const char* MinName,
                      TNumberEdit*& Max, const char* MaxName, const QString& Points) {
  // Any, Between, Min and Max are references to the caller's pointers, so the widgets made here
  // end up in the form's members. The group is the parent of its two buttons, so they exclude each
  // other while the entrance and exit choices stay independent.
  auto* g = new QGroupBox(Title, Parent);
  Any = new QRadioButton(QStringLiteral("Any point in free surface"), g);
  Any->setObjectName(QString::fromLatin1(AnyName));
  Any->setChecked(true);
  Between = new QRadioButton(QStringLiteral("Point between ..."), g);
  Between->setObjectName(QString::fromLatin1(BetweenName));
  // Points goes in front so that the captions of the two groups differ, as in "Entrance points, X
  // min" and "Exit points, X min".
  Min = NumberField(g, MinName, Points + QStringLiteral(", X min"), 2, false, 0.0);
  Max = NumberField(g, MaxName, Points + QStringLiteral(", X max"), 2, false, 0.0);
  auto* grid = new QGridLayout(g);
  grid->addWidget(Any, 0, 0, 1, 4);
  grid->addWidget(Between, 1, 0, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("X min"), g), 2, 0);
  grid->addWidget(Min, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("X max"), g), 2, 2);
  grid->addWidget(Max, 2, 3);
  return g;
}

}  // namespace

TForm7::TForm7(IUserPrompts& Prompts, QWidget* Parent) : QDialog(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("Form7"));
  setWindowTitle(QStringLiteral("Auto search parameters"));
  // Unlike the X fields, these two are made without a caption, and Values passes them on as text,
  // so turning them into numbers is left to the caller.
  NumericEditor1 = NumberField(this, "NumericEditor1", 0, false, 100);
  NumericEditor2 = NumberField(this, "NumericEditor2", 0, false, 15);
  auto* counts = new QGridLayout;
  counts->addWidget(new QLabel(QStringLiteral("No of initial critical surfaces to create"), this), 0, 0);
  counts->addWidget(NumericEditor1, 0, 1);
  counts->addWidget(new QLabel(QStringLiteral("No of vertical slices"), this), 1, 0);
  counts->addWidget(NumericEditor2, 1, 1);

  QGroupBox* entrance = RangeGroup(this, QStringLiteral(" Trial surface entrance points "), RadioButton1,
                                   "RadioButton1", RadioButton2, "RadioButton2", NumericEditor3, "NumericEditor3",
                                   NumericEditor4, "NumericEditor4", QStringLiteral("Entrance points"));
  QGroupBox* exit = RangeGroup(this, QStringLiteral(" Trial surface exit points "), RadioButton3, "RadioButton3",
                               RadioButton4, "RadioButton4", NumericEditor5, "NumericEditor5", NumericEditor6,
                               "NumericEditor6", QStringLiteral("Exit points"));
  Xibutton1 = DialogButton(this, "Xibutton1", QStringLiteral("OK"));
  Xibutton1->setDefault(true);
  BitBtn1 = DialogButton(this, "BitBtn1", QStringLiteral("Cancel"));
  auto* main = new QVBoxLayout(this);
  main->addLayout(counts);
  main->addWidget(entrance);
  main->addWidget(exit);
  main->addStretch(1);
  main->addLayout(ButtonRow(Xibutton1, BitBtn1));

  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
    connect(r, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
  connect(Xibutton1, &QPushButton::clicked, this, [this] {
    if (DecimalFieldsRead(FPrompts, *this)) accept();
  });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  // RangeGroup checked its first button before any signal was connected, so this call is what
  // closes the X fields at the start.
  UpdateEnabled();
}

// Closed fields keep their numbers, so a range typed earlier is back when "Point between ..." is
// chosen again.
void TForm7::UpdateEnabled() {
  NumericEditor3->setEnabled(RadioButton2->isChecked());
  NumericEditor4->setEnabled(RadioButton2->isChecked());
  NumericEditor5->setEnabled(RadioButton4->isChecked());
  NumericEditor6->setEnabled(RadioButton4->isChecked());
}

// The dialog is reused, so the focus is put back on the first field at every showing.
void TForm7::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  NumericEditor1->setFocus();
}

// Nothing is loaded before exec: the controls still hold what the last showing left, including
// edits that were then cancelled. Cancel only keeps them out of Answer.
bool TForm7::Execute(TCircularSearchAnswer& Answer) {
  if (exec() != QDialog::Accepted) return false;
  Answer = Values();
  return true;
}

// The X limits are filled even when their group is set to any point, so they mean something only
// where EntryBetween or ExitBetween is true.
TCircularSearchAnswer TForm7::Values() const {
  TCircularSearchAnswer a;
  a.Count = NumericEditor1->text().toStdString();
  a.Slices = NumericEditor2->text().toStdString();
  a.EntryBetween = RadioButton2->isChecked();
  a.EntryXMin = NumericEditor3->Value();
  a.EntryXMax = NumericEditor4->Value();
  a.ExitBetween = RadioButton4->isChecked();
  a.ExitXMin = NumericEditor5->Value();
  a.ExitXMax = NumericEditor6->Value();
  return a;
}

}  // namespace orv
