/*
 * Builds the number fields, buttons and button rows that dialogs share, checks decimal fields
 * before a dialog accepts, and words the messages for refused input. The builders give each widget
 * an object name and a parent, which then owns it.
 */
#include "app/ui/dialogs/dialog_fields.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "analysis/support/text_fields.h"
#include "app/ui/parts/command_guard.h"
#include "app/ui/widgets/number_edit.h"
#include "platform/system/prompts.h"

namespace orv {

TNumberEdit* NumberField(QWidget* Parent, const char* Name, std::int32_t Decimals, bool Sign, double Value) {
  auto* e = new TNumberEdit(Parent);
  e->setObjectName(QString::fromLatin1(Name));
  e->SetAllowDecimals(Decimals > 0);
  e->SetDecimals(Decimals);
  e->SetAllowSign(Sign);
  e->setAlignment(Qt::AlignRight);
  // The value goes in after the decimals and the sign rule, so it is shown under the field's final
  // settings.
  e->SetValue(Value);
  return e;
}

TNumberEdit* NumberField(QWidget* Parent, const char* Name, const QString& Caption, std::int32_t Decimals,
                         bool Sign, double Value) {
  TNumberEdit* e = NumberField(Parent, Name, Decimals, Sign, Value);
  e->SetCaption(Caption);
  return e;
}

bool DecimalFieldsRead(IUserPrompts& Prompts, const QWidget& Dialog) {
  // findChildren searches the whole widget tree, so fields nested in group boxes are checked too.
  for (TNumberEdit* f : Dialog.findChildren<TNumberEdit*>()) {
    if (!f->AllowDecimals() || !f->isEnabled()) continue;
    const QString problem = f->NumberProblem();
    if (problem.isEmpty()) continue;
    Prompts.Message(QString::fromLatin1(kErrorCaption), problem, TMsgButtons::Ok, TMsgIcon::Error);
    f->setFocus();
    f->selectAll();
    return false;
  }
  return true;
}

QPushButton* DialogButton(QWidget* Parent, const char* Name, const QString& Caption) {
  auto* b = new QPushButton(Caption, Parent);
  b->setObjectName(QString::fromLatin1(Name));
  return b;
}

QHBoxLayout* ButtonRow(QPushButton* Ok, QPushButton* Cancel) {
  // The row has no parent yet; the layout the caller adds it to takes ownership.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(Ok);
  if (Cancel) row->addWidget(Cancel);
  return row;
}

std::optional<std::int32_t> WholeNumber(const QString& Text) { return ParseInt(Text.toStdString()); }

QString NotAnIntegerMessage(const QString& Text) { return QStringLiteral("'%1' is not a valid integer value").arg(Text); }

QString FieldValueMessage(const QString& Field, const QString& Text) {
  // Both texts are filled in with one arg call, so a typed "%1" is quoted as it stands and not
  // replaced.
  return QStringLiteral("%1: '%2' is not a valid value.").arg(Field, Text);
}

QString FieldRangeMessage(const QString& Field, std::int64_t Min, std::int64_t Max) {
  return QStringLiteral("%1 must lie between %2 and %3.").arg(Field).arg(Min).arg(Max);
}

}  // namespace orv
