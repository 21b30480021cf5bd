// Locale-free number texts with the program's rounding: one rounding, half
// away from zero, on the value's exact decimal digits.
#include "cad/base/geom/number_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace orv {

namespace {

// The decimal digits of |value|: `digits` holds 30 significant digits (more
// than a double carries, so the expansion is exact enough to round), with the
// value = 0.d1d2d3... x 10^exp10.
struct TDecimal {
  std::string digits;
  int exp10 = 0;
  bool negative = false;
};

TDecimal Decompose(double value) {
  TDecimal d;
  d.negative = std::signbit(value);
  const std::string e = fmt::format("{:.29e}", std::fabs(value));
  const std::size_t epos = e.find('e');
  d.digits = e.substr(0, 1) + e.substr(2, epos - 2);
  d.exp10 = std::atoi(e.c_str() + epos + 1) + 1;
  return d;
}

// Keeps `keep` significant digits, rounding half away from zero; a carry may
// add a digit in front. keep <= 0 leaves zero or a single carried digit.
void RoundDigits(TDecimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  const bool up = keep >= 0 && d.digits[static_cast<std::size_t>(keep)] >= '5';
  if (keep < 0) {
    d.digits.assign(1, '0');
    return;
  }
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exp10;
    }
  }
  if (d.digits.empty()) d.digits.assign(1, '0');
}

bool AllZero(const std::string& s) { return s.find_first_not_of('0') == std::string::npos; }

// Plain decimal text of the digits with `decimals` places (padding zeros).
std::string Fixed(const TDecimal& d, int decimals) {
  std::string intPart, frac;
  for (int pos = 0; pos < d.exp10; ++pos)
    intPart += pos < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(pos)] : '0';
  if (intPart.empty()) intPart.assign(1, '0');
  for (int k = 0; k < decimals; ++k) {
    const int pos = d.exp10 + k;
    frac += pos >= 0 && pos < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(pos)] : '0';
  }
  std::string s = intPart;
  if (decimals > 0) s += "." + frac;
  if (d.negative && !(AllZero(intPart) && AllZero(frac))) s.insert(s.begin(), '-');
  return s;
}

// General format of `precision` significant digits: fixed when the value is
// at least 1e-5 and has fewer than `precision` digits before the point, else
// mantissa "E" exponent; no trailing zeros.
std::string General(double value, std::int32_t precision) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0.0) return "0";
  TDecimal d = Decompose(value);
  RoundDigits(d, precision);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  const int exponent = d.exp10 - 1;  // of the form d.ddd x 10^exponent
  std::string s;
  if (exponent >= -5 && exponent < precision) {
    const int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.exp10);
    s = Fixed(d, decimals);
  } else {
    s = d.negative ? "-" : "";
    s += d.digits.substr(0, 1);
    if (d.digits.size() > 1) s.append(1, '.').append(d.digits, 1);
    s += fmt::format("E{}", exponent);
  }
  return s;
}

}  // namespace

std::string FormatFixed(double value, std::int32_t precision, std::int32_t decimals) {
  if (!std::isfinite(value)) return General(value, precision);
  TDecimal d = Decompose(value);
  if (value != 0.0) {
    if (d.exp10 > precision) return General(value, precision);
    // One rounding, at whichever comes first: the last significant digit or the last decimal.
    RoundDigits(d, std::min<int>(precision, d.exp10 + decimals));
    if (d.exp10 > precision) return General(value, precision);
  } else {
    d.digits.assign(1, '0');
    d.exp10 = 1;
  }
  return Fixed(d, decimals);
}

std::string FormatGeneral(double value) { return General(value, 15); }

}  // namespace orv
