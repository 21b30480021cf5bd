/*
 * Edits a surface count and the minimum and maximum of a left and a right angle in a modal dialog.
 * Execute loads the caller's values, runs the dialog and copies FAccepted back if it was accepted.
 * The OK button does not accept directly: Ok parses and range-checks the fields into a local copy,
 * stores that in FAccepted and only then closes.
 */
#include "app/ui/dialogs/projection_angles.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "analysis/calculation/input_check.h"
#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/parts/command_guard.h"
#include "app/ui/widgets/number_edit.h"

namespace orv {

namespace {

// The fields arrive with another parent; adding them to the grid moves them into the group box,
// which then owns them.
QGroupBox* Group(QWidget* Parent, const QString& Title, std::initializer_list<std::pair<const char*, QWidget*>> Rows) {
  auto* g = new QGroupBox(Title, Parent);
  auto* grid = new QGridLayout(g);
  int row = 0;
  for (const auto& [label, field] : Rows) {
    grid->addWidget(new QLabel(QString::fromLatin1(label), g), row, 0);
    grid->addWidget(field, row, 1);
    ++row;
  }
  return g;
}

}  // namespace

TForm10::TForm10(IUserPrompts& Prompts, QWidget* Parent) : QDialog(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("Form10"));
  setWindowTitle(QStringLiteral("Projection angles"));
  NumericEditor7 = NumberField(this, "NumericEditor7", 0, true, 2);
  NumericEditor1 = NumberField(this, "NumericEditor1", 0, true, 95);
  NumericEditor2 = NumberField(this, "NumericEditor2", 0, true, 165);
  NumericEditor4 = NumberField(this, "NumericEditor4", 0, true, 15);
  NumericEditor5 = NumberField(this, "NumericEditor5", 0, true, 85);
  Xibutton1 = DialogButton(this, "Xibutton1", QStringLiteral("OK"));
  Xibutton1->setDefault(true);
  auto* main = new QVBoxLayout(this);
  main->addWidget(Group(this, QStringLiteral(" Number of surfaces "), {{"Num. of surfaces", NumericEditor7}}));
  main->addWidget(Group(this, QStringLiteral(" Left projection angle "),
                        {{"Minimum angle", NumericEditor1}, {"Maximum angle", NumericEditor2}}));
  main->addWidget(Group(this, QStringLiteral(" Right projection angle "),
                        {{"Minimum angle", NumericEditor4}, {"Maximum angle", NumericEditor5}}));
  main->addStretch(1);
  main->addLayout(ButtonRow(Xibutton1));
  connect(Xibutton1, &QPushButton::clicked, this, [this] { Ok(); });
}

// Shows the values without checking their range; the limits are applied in Ok.
void TForm10::Load(const TBlockLineProperties& Values) {
  NumericEditor7->SetValue(Values.FNumSurfaces);
  NumericEditor1->SetValue(Values.FLeftMinAngle);
  NumericEditor2->SetValue(Values.FLeftMaxAngle);
  NumericEditor4->SetValue(Values.FRightMinAngle);
  NumericEditor5->SetValue(Values.FRightMaxAngle);
}

void TForm10::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Typing starts in the surface count at each showing, whichever field had the focus before.
  NumericEditor7->setFocus();
}

void TForm10::Ok() {
  // Every field is read before anything is taken, so a bad one changes nothing.
  TBlockLineProperties v;
  // Each row ties a field to its name in messages, its target in v and its limits. The row order
  // decides which problem is reported when several fields are wrong.
  const struct {
    TNumberEdit* Field;
    const char* Name;
    std::int32_t* Value;
    std::int32_t Min, Max;
  } fields[] = {
      {NumericEditor7, "Num. of surfaces", &v.FNumSurfaces, MinBlockLineSurfaces, MaxBlockLineSurfaces},
      {NumericEditor1, "Left minimum angle", &v.FLeftMinAngle, MinBlockLineAngle, MaxBlockLineAngle},
      {NumericEditor2, "Left maximum angle", &v.FLeftMaxAngle, MinBlockLineAngle, MaxBlockLineAngle},
      {NumericEditor4, "Right minimum angle", &v.FRightMinAngle, MinBlockLineAngle, MaxBlockLineAngle},
      {NumericEditor5, "Right maximum angle", &v.FRightMaxAngle, MinBlockLineAngle, MaxBlockLineAngle}};
  for (const auto& f : fields) {
    // Parsed from the text and not from the field's numeric value, so input that is no whole
    // number can be quoted back in the message.
    const auto n = WholeNumber(f.Field->text());
    QString problem;
    if (!n)
      problem = NotAnIntegerMessage(f.Field->text());
    else if (*n < f.Min || *n > f.Max)
      problem = FieldRangeMessage(QString::fromLatin1(f.Name), f.Min, f.Max);
    // Stops at the first problem, puts the focus on that field and returns without accept(), so
    // the dialog stays open for a correction.
    if (!problem.isEmpty()) {
      FPrompts.Message(QString::fromLatin1(kErrorCaption), problem, TMsgButtons::Ok, TMsgIcon::Error);
      f.Field->setFocus();
      return;
    }
    *f.Value = *n;
  }
  // Must come before accept(), which ends exec(); Execute then reads FAccepted.
  FAccepted = v;
  accept();
}

bool TForm10::Execute(TBlockLineProperties& Values) {
  Load(Values);
  // On cancel the caller's values stay untouched.
  if (exec() != QDialog::Accepted) return false;
  Values = FAccepted;
  return true;
}

}  // namespace orv
