// TNumberEdit: the number field of the program's dialogs. The text is free to
// edit; its value is the text with every character dropped but the digits,
// the first decimal point (when decimals are allowed) and a sign in front
// (when signs are allowed). An empty text, or one left without digits, reads
// as 0. Setting a value shows it with the field's number of decimals. The
// field enforces no range: a dialog checks what it needs. Whether the text is
// a number at all is the field's one rule too (IsNumber): a dialog asks it
// before it takes a value, so that "abc" is refused rather than read as 0.
#pragma once

#include <QLineEdit>
#include <QString>

#include <cstdint>

namespace orv {

class TNumberEdit : public QLineEdit {
  // Its own class to Qt, so that a dialog finds its number fields among its line edits.
  Q_OBJECT

 public:
  explicit TNumberEdit(QWidget* Parent = nullptr);

  // Whether the value may have decimals, how many a set value shows, whether
  // it may be negative, and the text a value of 0 shows (empty: the number).
  void SetAllowDecimals(bool Value) { FAllowDecimals = Value; }
  bool AllowDecimals() const { return FAllowDecimals; }
  void SetDecimals(std::int32_t Value) { FDecimals = Value < 0 ? 0 : Value; }
  std::int32_t Decimals() const { return FDecimals; }
  void SetAllowSign(bool Value) { FAllowSign = Value; }
  bool AllowSign() const { return FAllowSign; }
  void SetZeroText(const QString& Value) { FZeroText = Value; }
  // The field's name in a message about its text ("Tolerance").
  void SetCaption(const QString& Value) { FCaption = Value; }
  const QString& Caption() const { return FCaption; }

  // The value of the text by the rule above.
  double Value() const;
  // Shows Value in fixed notation with the field's decimals (none when the
  // field takes whole numbers); a value that is no finite number shows 0.
  void SetValue(double Value);

  // The rule on its own, for a text and the field's settings.
  static double ValueOfText(const QString& Text, bool AllowDecimals, bool AllowSign);

  // Whether the text is a number the field takes: blanks around it aside,
  // an optional sign, digits and (when decimals are allowed) one decimal
  // point, with at least one digit. The text shown for 0 is a number too.
  // No exponent, no grouping: the field shows plain fixed notation and reads
  // what it shows. For such a text Value() is the number written, every
  // character counted, but for a "-" in a field without signs, which the
  // value drops.
  bool IsNumber() const;
  static bool IsNumberText(const QString& Text, bool AllowDecimals);
  // Empty when the text is a number; otherwise the message that names the
  // field (its caption) and quotes the text as typed:
  // "Tolerance: 'abc' is not a valid floating point value".
  QString NumberProblem() const;

 private:
  bool FAllowDecimals = true;
  std::int32_t FDecimals = 2;
  bool FAllowSign = true;
  QString FZeroText;
  QString FCaption;
};

}  // namespace orv
