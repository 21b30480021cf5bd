#include "app/ui/widgets/number_edit.h"

#include <cmath>
#include <string>

#include "foundation/geom/number_text.h"

namespace orv {

namespace {

// Enough digits before the point for any finite double: a set value is
// always shown in plain fixed notation, which the value rule reads back.
constexpr std::int32_t kAllDigits = 400;

}  // namespace

TNumberEdit::TNumberEdit(QWidget* Parent) : QLineEdit(Parent) {}

double TNumberEdit::ValueOfText(const QString& Text, bool AllowDecimals, bool AllowSign) {
  std::string kept;
  bool point = false;
  bool first = true;
  for (const QChar c : Text) {
    const char16_t u = c.unicode();
    if (u <= u' ') continue;  // blanks are dropped and do not end the place of a sign
    if (u >= u'0' && u <= u'9') {
      kept += static_cast<char>(u);
    } else if (u == u'.' && AllowDecimals && !point) {
      kept += '.';
      point = true;
    } else if ((u == u'-' || u == u'+') && AllowSign && first) {
      kept += static_cast<char>(u);
    }
    first = false;
  }
  if (kept.find_first_of("0123456789") == std::string::npos) return 0.0;
  const std::optional<double> v = ParseFloat(kept);
  return v ? *v : 0.0;
}

bool TNumberEdit::IsNumberText(const QString& Text, bool AllowDecimals) {
  const QString t = Text.trimmed();
  qsizetype i = 0;
  // A field without signs takes a "-" too: its value drops it.
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
  bool digit = false;
  bool point = false;
  for (; i < t.size(); ++i) {
    const char16_t u = t[i].unicode();
    if (u >= u'0' && u <= u'9') {
      digit = true;
    } else if (u == u'.' && AllowDecimals && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

bool TNumberEdit::IsNumber() const {
  return IsNumberText(text(), FAllowDecimals) || (!FZeroText.isEmpty() && text() == FZeroText);
}

QString TNumberEdit::NumberProblem() const {
  if (IsNumber()) return {};
  const QString m = FAllowDecimals ? QStringLiteral("'%1' is not a valid floating point value").arg(text())
                                   : QStringLiteral("'%1' is not a valid integer value").arg(text());
  return FCaption.isEmpty() ? m : FCaption + QStringLiteral(": ") + m;
}

double TNumberEdit::Value() const { return ValueOfText(text(), FAllowDecimals, FAllowSign); }

void TNumberEdit::SetValue(double Value) {
  if (!std::isfinite(Value)) Value = 0.0;
  if (Value == 0.0 && !FZeroText.isEmpty()) {
    setText(FZeroText);
    return;
  }
  const std::string t = FormatFixed(Value, kAllDigits, FAllowDecimals ? FDecimals : 0);
  setText(QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size())));
}

}  // namespace orv
