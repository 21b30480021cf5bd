// Small builders the calculation dialogs share: named number fields, the
// OK/Cancel row, and the whole-number reading of a count field.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace orv {

class IUserPrompts;
class TNumberEdit;

// A number field named Name: Decimals shown (0: whole numbers only), signs
// allowed or not, showing Value.
TNumberEdit* NumberField(QWidget* Parent, const char* Name, std::int32_t Decimals, bool Sign, double Value);

// A number field as NumberField, named in messages by Caption.
TNumberEdit* NumberField(QWidget* Parent, const char* Name, const QString& Caption, std::int32_t Decimals,
                         bool Sign, double Value);

// Checks the decimal number fields of Dialog that are enabled (a disabled one
// is not taken), in the order they were made: the first whose text is no
// number (TNumberEdit::IsNumber) is refused with its message, which names the
// field and quotes the text, with the focus on it and its text selected, and
// the answer is false; nothing is read then. Whole-number fields are read by
// the dialogs themselves (WholeNumber), with their ranges.
bool DecimalFieldsRead(IUserPrompts& Prompts, const QWidget& Dialog);

// A push button named Name.
QPushButton* DialogButton(QWidget* Parent, const char* Name, const QString& Caption);
// A row with the buttons on the right.
QHBoxLayout* ButtonRow(QPushButton* Ok, QPushButton* Cancel = nullptr);

// The field's text read as a whole number as the program reads counts;
// empty when it is none.
std::optional<std::int32_t> WholeNumber(const QString& Text);
// The message for a text that is no whole number.
QString NotAnIntegerMessage(const QString& Text);
// The message for a field whose text gives no usable value; it names the field.
QString FieldValueMessage(const QString& Field, const QString& Text);
// The message for a whole number outside Min..Max; it names the field and the range.
QString FieldRangeMessage(const QString& Field, std::int64_t Min, std::int64_t Max);

}  // namespace orv
