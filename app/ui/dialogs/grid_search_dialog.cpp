/*
 * Asks for one decimal length and hands it to the caller only after OK. The OK button closes the
 * dialog only when DecimalFieldsRead succeeds, so Execute reads the field after that check has
 * passed.
 */
#include "app/ui/dialogs/grid_search_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/widgets/number_edit.h"

namespace orv {

TForm8::TForm8(IUserPrompts& Prompts, QWidget* Parent) : QDialog(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("Form8"));
  setWindowTitle(QStringLiteral("Auto grid parameter"));
  NumericEditor1 = NumberField(this, "NumericEditor1", QStringLiteral("Circle radious decrement"), 2, true, 1.0);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Circle radious decrement"), this));
  row->addWidget(NumericEditor1);
  row->addWidget(new QLabel(QStringLiteral("(m)"), this));
  Xibutton1 = DialogButton(this, "Xibutton1", QStringLiteral("OK"));
  Xibutton1->setDefault(true);
  BitBtn1 = DialogButton(this, "BitBtn1", QStringLiteral("Cancel"));
  auto* main = new QVBoxLayout(this);
  main->addLayout(row);
  main->addStretch(1);
  main->addLayout(ButtonRow(Xibutton1, BitBtn1));
  connect(Xibutton1, &QPushButton::clicked, this, [this] {
    if (DecimalFieldsRead(FPrompts, *this)) accept();
  });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

// Loads nothing before showing: the field opens at 1.0 the first time and later with whatever it
// last held, text typed before a Cancel included. Decrement is written only after OK.
bool TForm8::Execute(double& Decrement) {
  if (exec() != QDialog::Accepted) return false;
  Decrement = NumericEditor1->Value();
  return true;
}

}  // namespace orv
