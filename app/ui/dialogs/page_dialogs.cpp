/*
 * Holds three modal dialogs: one edits the page size in millimetres and selects the printer, one
 * sets the drawing scale while showing the page's extent in metres, and one asks for a shift in
 * metres. The page and scale dialogs share a pattern: Execute calls Load to fill the fields, then
 * runs the dialog, and OK closes it only if Store or Accept takes the typed values. The page
 * dialog writes to the view itself, the scale dialog hands its number back through a reference,
 * and the move dialog leaves its values in the fields for the caller.
 */
#include "app/ui/dialogs/page_dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/widgets/number_edit.h"
#include "app/ui/window/command_guard.h"
#include "cad/base/geom/number_text.h"
#include "cad/document/drawbox.h"
#include "platform/system/printer.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

// Two decimals in every case, so a limit of 84 reads "84.00".
QString Fixed2(double V) { return QString::fromStdString(FormatFixed(V, 15, 2)); }

}  // namespace

// ---------------------------------------------------------------------------
// Page setup

Tpage_setup::Tpage_setup(IUserPrompts& Prompts, QPrinter& Printer, QWidget* Parent)
    : QDialog(Parent), FPrompts(Prompts), FPrinter(Printer) {
  setObjectName(QStringLiteral("page_setup"));
  setWindowTitle(QStringLiteral("Page setup"));
  auto* printerBox = new QGroupBox(QStringLiteral(" Selected printer "), this);
  Label5 = new QLabel(printerBox);
  Label5->setObjectName(QStringLiteral("Label5"));
  // Only the printer button and Cancel are connected in the constructor; OK needs the view, which
  // arrives with Execute.
  SpeedButton1 = DialogButton(printerBox, "SpeedButton1", QStringLiteral("..."));
  SpeedButton1->setToolTip(QStringLiteral("Select printer"));
  SpeedButton1->setFlat(true);
  auto* pl = new QHBoxLayout(printerBox);
  pl->addWidget(Label5, 1);
  pl->addWidget(SpeedButton1);

  auto* pageBox = new QGroupBox(QStringLiteral(" Page size "), this);
  w = NumberField(pageBox, "w", 2, true, 0.0);
  h = NumberField(pageBox, "h", 2, true, 0.0);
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
  main->setSizeConstraint(QLayout::SetFixedSize);
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SelectPrinter(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills the fields from the view without conversion, since both sides count in millimetres. Call
// it before Store when driving the dialog without Execute, or the fields still hold their starting
// values.
void Tpage_setup::Load(const TDLDrawBox& View) {
  w->SetValue(View.WorkWidth());
  h->SetValue(View.WorkHeight());
  Label5->setText(PrinterDisplayName(FPrinter));
}

// Changes the fields and the printer's name but not the view: the paper size reaches the page only
// through Store, so Cancel in this dialog leaves the page size as it was.
void Tpage_setup::SelectPrinter() {
  // Set before the setup dialog opens, so that it starts in landscape. FPrinter is the caller's
  // object, so the setting applies to it directly.
  FPrinter.setPageOrientation(QPageLayout::Landscape);
  if (!FPrompts.PrinterSetup(FPrinter)) return;
  const TPrinterMetrics m = PrinterMetrics(FPrinter);
  // Checked before any field is written: a printer without usable metrics leaves the typed width,
  // height and shown name in place.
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

// The height is offered first, and a refused height ends the test before the width is tried. For a
// page typed as 420 wide and 297 high the view gets SetWorkHeight(297), then SetWorkWidth(420).
bool Tpage_setup::Store(TDLDrawBox& View) {
  // The view refuses a side it cannot show; the dialog then stays open.
  if (!View.SetWorkHeight(h->Value()) || !View.SetWorkWidth(w->Value())) {
    FPrompts.Message(QString::fromLatin1(kErrorCaption), QStringLiteral("The page size is not valid."),
                     TMsgButtons::Ok, TMsgIcon::Error);
    return false;
  }
  return true;
}

// Call it once per dialog object: each call adds another connection to OK, so a second call would
// run Store twice for one click.
bool Tpage_setup::Execute(TDLDrawBox& View) {
  Load(View);
  // The handler keeps a reference to View, which must therefore outlive the dialog's connections.
  connect(BitBtn1, &QPushButton::clicked, this, [this, &View] {
    if (Store(View)) accept();
  });
  return exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------------------
// Drawing scale

Tscale_setup::Tscale_setup(IUserPrompts& Prompts, QWidget* Parent) : QDialog(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("scale_setup"));
  setWindowTitle(QStringLiteral("Set drawing scale"));
  auto* scaleBox = new QGroupBox(QStringLiteral(" Scale parameters "), this);
  s = new QLineEdit(scaleBox);
  s->setObjectName(QStringLiteral("s"));
  auto* sl = new QHBoxLayout(scaleBox);
  sl->addWidget(new QLabel(QStringLiteral("Scale"), scaleBox));
  sl->addWidget(new QLabel(QStringLiteral("1:"), scaleBox));
  sl->addWidget(s, 1);

  auto* limits = new QGroupBox(QStringLiteral(" Drawing limits "), this);
  Label5 = new QLabel(limits);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label6 = new QLabel(limits);
  Label6->setObjectName(QStringLiteral("Label6"));
  auto* grid = new QGridLayout(limits);
  grid->addWidget(new QLabel(QStringLiteral("X limit (m) :"), limits), 0, 0);
  grid->addWidget(Label5, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Y limit (m) :"), limits), 1, 0);
  grid->addWidget(Label6, 1, 1);

  button1 = DialogButton(this, "button1", QStringLiteral("OK"));
  button1->setDefault(true);
  BitBtn1 = DialogButton(this, "BitBtn1", QStringLiteral("Cancel"));
  auto* main = new QVBoxLayout(this);
  main->addWidget(scaleBox);
  main->addWidget(limits);
  main->addLayout(ButtonRow(button1, BitBtn1));
  main->setSizeConstraint(QLayout::SetFixedSize);
  // Accept and accept() differ: the first checks the text and stores the number in FAccepted, the
  // second is QDialog's own and closes the dialog.
  connect(button1, &QPushButton::clicked, this, [this] {
    if (Accept(FAccepted)) accept();
  });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  // Typing in the field updates the limits at once.
  connect(s, &QLineEdit::textEdited, this, [this] { UpdateLimits(); });
}

// Keeps the page size in millimetres for UpdateLimits, which needs it at every change of the text.
void Tscale_setup::Load(std::int32_t MapScale, double WorkWidth, double WorkHeight) {
  FWorkWidth = WorkWidth;
  FWorkHeight = WorkHeight;
  s->setText(QString::number(MapScale));
  // Called explicitly because setText does not emit textEdited; without it the limits would stay
  // empty until the first key.
  UpdateLimits();
}

// Turns paper millimetres into metres on the ground: scale times size, divided by 1000. At 1:200 a
// page 420 mm wide and 297 mm high gives "84.00" and "59.40".
void Tscale_setup::UpdateLimits() {
  const std::optional<std::int32_t> v = WholeNumber(s->text());
  // Text that is no whole number counts as scale 0, so both limits show "0.00" while the field is
  // empty or half typed, with no message. As a double, the scale also keeps the products below
  // clear of integer overflow.
  const double scale = v ? *v : 0.0;
  Label5->setText(Fixed2(scale * FWorkWidth / 1000.0));
  Label6->setText(Fixed2(scale * FWorkHeight / 1000.0));
}

void Tscale_setup::keyReleaseEvent(QKeyEvent* Event) {
  QDialog::keyReleaseEvent(Event);
  UpdateLimits();
}

// Writes MapScale only on success; text that is no whole number, or a negative one, brings the
// message, puts the focus back in the field and leaves the argument untouched.
bool Tscale_setup::Accept(std::int32_t& MapScale) {
  const std::optional<std::int32_t> v = WholeNumber(s->text().trimmed());
  if (!v || *v < 0) {
    FPrompts.Message(QString::fromLatin1(kErrorCaption),
                     NotAnIntegerMessage(s->text()), TMsgButtons::Ok, TMsgIcon::Error);
    s->setFocus();
    return false;
  }
  MapScale = *v;
  return true;
}

// The caller's MapScale changes only after OK. Accept fills FAccepted first and the value is
// copied here once the dialog has closed, so Cancel keeps the old scale.
bool Tscale_setup::Execute(std::int32_t& MapScale, double WorkWidth, double WorkHeight) {
  Load(MapScale, WorkWidth, WorkHeight);
  if (exec() != QDialog::Accepted) return false;
  MapScale = FAccepted;
  return true;
}

// ---------------------------------------------------------------------------
// Move objects

TForm12::TForm12(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("Form12"));
  setWindowTitle(QStringLiteral("Move objects"));
  NumericEditor1 = NumberField(this, "NumericEditor1", 4, true, 0.0);
  NumericEditor2 = NumberField(this, "NumericEditor2", 4, true, 0.0);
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
  // OK accepts without a check of its own; the caller takes the shift from the two editors.
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace orv
