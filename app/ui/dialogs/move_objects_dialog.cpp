/*
 * Asks for a shift in metres along X and Y and closes on OK only once DecimalFieldsRead accepts
 * the number fields. The dialog moves nothing itself: the two editors keep the typed values, and
 * the caller reads them after an accepted close.
 */
#include "app/ui/dialogs/move_objects_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/widgets/number_edit.h"

namespace orv {

TForm12::TForm12(IUserPrompts& Prompts, QWidget* Parent) : QDialog(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("Form12"));
  setWindowTitle(QStringLiteral("Move objects"));
  NumericEditor1 = NumberField(this, "NumericEditor1", QStringLiteral("Delta X"), 4, true, 0.0);
  NumericEditor2 = NumberField(this, "NumericEditor2", QStringLiteral("Delta Y"), 4, true, 0.0);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Delta X"), this), 0, 0);
  grid->addWidget(NumericEditor1, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("(m)"), this), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Delta Y"), this), 1, 0);
  grid->addWidget(NumericEditor2, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("(m)"), this), 1, 2);
  BitBtn1 = DialogButton(this, "BitBtn1", QStringLiteral("OK"));
  BitBtn1->setDefault(true);
  BitBtn2 = DialogButton(this, "BitBtn2", QStringLiteral("Cancel"));
  auto* main = new QVBoxLayout(this);
  main->addLayout(grid);
  main->addLayout(ButtonRow(BitBtn1, BitBtn2));
  main->setSizeConstraint(QLayout::SetFixedSize);
  // OK goes through the check instead of straight to accept(): when the check answers false the
  // dialog stays open with its texts, so an accepted result means that both fields were read.
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    if (DecimalFieldsRead(FPrompts, *this)) accept();
  });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace orv
