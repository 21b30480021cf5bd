/*
 * Edits the page size in millimetres and lets the user pick the printer whose paper fills the
 * fields. Execute loads the view's size, connects OK and runs the dialog modally; Store then
 * checks the fields and passes them to the view, and the dialog closes only if the view takes both
 * sides. The printer is shared with the caller by reference, while the view is changed nowhere but
 * in Store.
 */
#include "app/ui/dialogs/page_setup.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/parts/command_guard.h"
#include "app/ui/widgets/number_edit.h"
#include "cad/editor/drawbox.h"
#include "platform/system/printer.h"
#include "platform/system/prompts.h"

namespace orv {

Tpage_setup::Tpage_setup(IUserPrompts& Prompts, QPrinter& Printer, QWidget* Parent)
    : QDialog(Parent), FPrompts(Prompts), FPrinter(Printer) {
  setObjectName(QStringLiteral("page_setup"));
  setWindowTitle(QStringLiteral("Page setup"));
  auto* printerBox = new QGroupBox(QStringLiteral(" Selected printer "), this);
  Label5 = new QLabel(printerBox);
  Label5->setObjectName(QStringLiteral("Label5"));
  SpeedButton1 = DialogButton(printerBox, "SpeedButton1", QStringLiteral("..."));
  SpeedButton1->setToolTip(QStringLiteral("Select printer"));
  SpeedButton1->setFlat(true);
  auto* pl = new QHBoxLayout(printerBox);
  pl->addWidget(Label5, 1);
  pl->addWidget(SpeedButton1);

  auto* pageBox = new QGroupBox(QStringLiteral(" Page size "), this);
  w = NumberField(pageBox, "w", QStringLiteral("Width"), 2, true, 0.0);
  h = NumberField(pageBox, "h", QStringLiteral("Height"), 2, true, 0.0);
  auto* grid = new QGridLayout(pageBox);
  grid->addWidget(new QLabel(QStringLiteral("Width"), pageBox), 0, 0);
  grid->addWidget(w, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("(mm)"), pageBox), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Height"), pageBox), 1, 0);
  grid->addWidget(h, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("(mm)"), pageBox), 1, 2);

  BitBtn1 = DialogButton(this, "BitBtn1", QStringLiteral("OK"));
  BitBtn1->setDefault(true);
  BitBtn2 = DialogButton(this, "BitBtn2", QStringLiteral("Cancel"));
  auto* main = new QVBoxLayout(this);
  main->addWidget(printerBox);
  main->addWidget(pageBox);
  main->addLayout(ButtonRow(BitBtn1, BitBtn2));
  // Ties the window to the size its layout asks for, so the user cannot resize it and a longer
  // printer name can widen it.
  main->setSizeConstraint(QLayout::SetFixedSize);
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SelectPrinter(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tpage_setup::Load(const TDLDrawBox& View) {
  w->SetValue(View.WorkWidth());
  h->SetValue(View.WorkHeight());
  Label5->setText(PrinterDisplayName(FPrinter));
}

// A cancelled setup or a printer without valid metrics returns before the fields are touched, so
// width, height and name change together or not at all.
void Tpage_setup::SelectPrinter() {
  FPrinter.setPageOrientation(QPageLayout::Landscape);
  if (!FPrompts.PrinterSetup(FPrinter)) return;
  const TPrinterMetrics m = PrinterMetrics(FPrinter);
  if (!m.Valid()) {
    FPrompts.Message(QString::fromLatin1(kErrorCaption),
                     QStringLiteral("The printer reports no paper size or resolution; choose another printer or paper."),
                     TMsgButtons::Ok, TMsgIcon::Error);
    return;
  }
  w->SetValue(m.PaperWidthMm());
  h->SetValue(m.PaperHeightMm());
  Label5->setText(PrinterDisplayName(FPrinter));
}

// Unreadable fields end the call before the view is touched. After that the height goes first, and
// the width is tried only if the height was taken; false from either check keeps the dialog open.
bool Tpage_setup::Store(TDLDrawBox& View) {
  // The view refuses a side it cannot show; the dialog then stays open.
  if (!DecimalFieldsRead(FPrompts, *this)) return false;
  if (!View.SetWorkHeight(h->Value()) || !View.SetWorkWidth(w->Value())) {
    FPrompts.Message(QString::fromLatin1(kErrorCaption), QStringLiteral("The page size is not valid."),
                     TMsgButtons::Ok, TMsgIcon::Error);
    return false;
  }
  return true;
}

// Meant for one call per object, since each call connects OK again. The connection is made here
// and not in the constructor because the handler needs View, which must stay alive as long as OK
// can be clicked.
bool Tpage_setup::Execute(TDLDrawBox& View) {
  Load(View);
  connect(BitBtn1, &QPushButton::clicked, this, [this, &View] {
    if (Store(View)) accept();
  });
  return exec() == QDialog::Accepted;
}

}  // namespace orv
