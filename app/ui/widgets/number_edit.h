// TNumberEdit: the number field of the program's dialogs. The text is free to
// edit; its value is the text with every character dropped but the digits,
// the first decimal point (when decimals are allowed) and a sign in front
// (when signs are allowed). An empty text, or one left without digits, reads
// as 0. Setting a value shows it with the field's number of decimals. The
// field enforces no range: a dialog checks what it needs.
#pragma once

#include <QLineEdit>
#include <QString>

#include <cstdint>

namespace orv {

class TNumberEdit : public QLineEdit {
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

  // The value of the text by the rule above.
  double Value() const;
  // Shows Value in fixed notation with the field's decimals (none when the
  // field takes whole numbers); a value that is no finite number shows 0.
  void SetValue(double Value);

  // The rule on its own, for a text and the field's settings.
  static double ValueOfText(const QString& Text, bool AllowDecimals, bool AllowSign);

 private:
  bool FAllowDecimals = true;
  std::int32_t FDecimals = 2;
  bool FAllowSign = true;
  QString FZeroText;
};

}  // namespace orv
