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

class TNumberEdit;

// A number field named Name: Decimals shown (0: whole numbers only), signs
// allowed or not, showing Value.
TNumberEdit* NumberField(QWidget* Parent, const char* Name, std::int32_t Decimals, bool Sign, double Value);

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
