/*
 * Lets the user type the number behind "1:" of a drawing scale and shows, while it is typed, how
 * many metres the work area spans at that scale. Execute fills the dialog through Load, runs it
 * modally and hands the scale out only after OK. The OK button runs Accept, which has to succeed
 * before the dialog closes and leaves the number in FAccepted. The limit labels are worked out
 * from FWorkWidth and FWorkHeight, so Load stores both before it calls UpdateLimits.
 */
#include "app/ui/dialogs/scale_setup.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/parts/command_guard.h"
#include "foundation/geom/map_scale.h"
#include "foundation/geom/number_text.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

QString Fixed2(double V) { return QString::fromStdString(FormatFixed(V, 15, 2)); }

}  // namespace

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
  connect(button1, &QPushButton::clicked, this, [this] {
    if (Accept(FAccepted)) accept();
  });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  // Typing in the field updates the limits at once.
  connect(s, &QLineEdit::textEdited, this, [this] { UpdateLimits(); });
}

void Tscale_setup::Load(std::int32_t MapScale, double WorkWidth, double WorkHeight) {
  FWorkWidth = WorkWidth;
  FWorkHeight = WorkHeight;
  // setText does not emit textEdited, so the connection made in the constructor stays silent here
  // and the labels need the explicit UpdateLimits below.
  s->setText(QString::number(MapScale));
  UpdateLimits();
}

void Tscale_setup::UpdateLimits() {
  const std::optional<std::int32_t> v = WholeNumber(s->text());
  // Text that is no whole number counts as scale 0 and raises no message here, because a
  // half-typed field is normal while editing; refusing it is left to Accept.
  const double scale = v ? *v : 0.0;
  Label5->setText(Fixed2(UnitsToMetres(FWorkWidth, scale)));
  Label6->setText(Fixed2(UnitsToMetres(FWorkHeight, scale)));
}

void Tscale_setup::keyReleaseEvent(QKeyEvent* Event) {
  QDialog::keyReleaseEvent(Event);
  UpdateLimits();
}

bool Tscale_setup::Accept(std::int32_t& MapScale) {
  const std::optional<std::int32_t> v = WholeNumber(s->text().trimmed());
  // A negative number such as -50 is refused with the same message as text that is no number.
  // MapScale is not written on this path.
  if (!v || *v < 0) {
    FPrompts.Message(QString::fromLatin1(kErrorCaption),
                     NotAnIntegerMessage(s->text()), TMsgButtons::Ok, TMsgIcon::Error);
    s->setFocus();
    return false;
  }
  MapScale = *v;
  return true;
}

bool Tscale_setup::Execute(std::int32_t& MapScale, double WorkWidth, double WorkHeight) {
  Load(MapScale, WorkWidth, WorkHeight);
  if (exec() != QDialog::Accepted) return false;
  // The OK handler has filled FAccepted before it calls accept(), so the value is current here.
  // After a cancel the caller's MapScale keeps its old value.
  MapScale = FAccepted;
  return true;
}

}  // namespace orv
