// Locale-free number texts with the program's rounding: one rounding, half
// away from zero, on the value's exact decimal digits.
//
// The reference path expands the value to 30 significant digits, far more
// than a double carries, so that rounding them is rounding the exact value.
// Two faster paths give the same text wherever they can decide: a short
// expansion of 17 digits, enough unless its digits from the rounding place on
// read exactly half a unit, and, for a few decimals of a moderate value, the
// rounding done in whole numbers with no digits expanded at all.
#include "foundation/geom/number_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace orv {

namespace {

// The decimal digits of |value|, with value = 0.d1d2d3... x 10^exp10.
struct TDecimal {
  static constexpr int Capacity = 40;
  char digits[Capacity] = {};
  int count = 0;
  int exp10 = 0;
  bool negative = false;

  char At(int i) const { return i >= 0 && i < count ? digits[i] : '0'; }
  void SetZero() {
    digits[0] = '0';
    count = 1;
  }
};

constexpr int ReferenceDigits = 30;
// A double's nearest 17-digit decimal is within half a unit of its 17th digit.
constexpr int ShortDigits = 17;

// The first `significant` digits of |value| (finite, not zero), correctly rounded.
TDecimal Decompose(double value, int significant) {
  TDecimal d;
  d.negative = std::signbit(value);
  char buf[64];
  // "d.ddd...e+XX": the first digit, the point, the rest, the exponent. The
  // reference expansion rounds a tie at its last digit as it always has.
  char* end = significant == ReferenceDigits
                  ? fmt::format_to_n(buf, sizeof buf, "{:.{}e}", std::fabs(value), significant - 1).out
                  : std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                  significant - 1).ptr;
  const char* e = std::find(buf, end, 'e');
  d.digits[d.count++] = buf[0];
  for (const char* p = buf + 2; p < e; ++p) d.digits[d.count++] = *p;
  int exponent = 0;
  const char* p = e + 1;
  const bool negativeExponent = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  std::from_chars(p, end, exponent);
  d.exp10 = (negativeExponent ? -exponent : exponent) + 1;
  return d;
}

// Whether rounding to `keep` significant digits reads the same from these
// (short) digits as from the exact value: not when the digits from the
// rounding place on are exactly half a unit, or run out before it.
bool RoundingDecided(const TDecimal& d, int keep) {
  if (keep < 0) return true;
  if (keep >= d.count) return false;
  if (d.digits[keep] != '5') return true;
  for (int i = keep + 1; i < d.count; ++i)
    if (d.digits[i] != '0') return true;
  return false;
}

// Keeps `keep` significant digits, rounding half away from zero; a carry may
// add a digit in front. keep <= 0 leaves zero or a single carried digit.
void RoundDigits(TDecimal& d, int keep) {
  if (keep >= d.count) return;
  const bool up = keep >= 0 && d.digits[keep] >= '5';
  if (keep < 0) {
    d.SetZero();
    return;
  }
  d.count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      std::copy_backward(d.digits, d.digits + d.count, d.digits + d.count + 1);
      d.digits[0] = '1';
      ++d.count;
      ++d.exp10;
    }
  }
  if (d.count == 0) d.SetZero();
}

// Plain decimal text of the digits with `decimals` places (padding zeros).
std::string Fixed(const TDecimal& d, int decimals) {
  std::string s;
  s.reserve(static_cast<std::size_t>(std::max(d.exp10, 1) + std::max(decimals, 0) + 2));
  bool nonZero = false;
  for (int pos = 0; pos < d.exp10; ++pos) s += d.At(pos);
  if (s.empty()) s.assign(1, '0');
  if (decimals > 0) s += '.';
  for (int k = 0; k < decimals; ++k) s += d.At(d.exp10 + k);
  for (char c : s) nonZero = nonZero || (c >= '1' && c <= '9');
  if (d.negative && nonZero) s.insert(s.begin(), '-');
  return s;
}

// The digits of `value` (finite, not zero) rounded to `keep(exp10)` significant
// digits: from the short expansion where that decides the rounding, else from
// the reference one.
template <class Keep>
TDecimal Rounded(double value, Keep keep) {
  TDecimal d = Decompose(value, ShortDigits);
  if (!RoundingDecided(d, keep(d.exp10))) d = Decompose(value, ReferenceDigits);
  RoundDigits(d, keep(d.exp10));
  return d;
}

// General format of `precision` significant digits: fixed when the value is
// at least 1e-5 and has fewer than `precision` digits before the point, else
// mantissa "E" exponent; no trailing zeros.
std::string General(double value, std::int32_t precision, int expansion) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0.0) return "0";
  TDecimal d;
  if (expansion == ReferenceDigits) {
    d = Decompose(value, ReferenceDigits);
    RoundDigits(d, precision);
  } else {
    d = Rounded(value, [&](int) { return precision; });
  }
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  const int exponent = d.exp10 - 1;  // of the form d.ddd x 10^exponent
  std::string s;
  if (exponent >= -5 && exponent < precision) {
    const int decimals = std::max(0, d.count - d.exp10);
    s = Fixed(d, decimals);
  } else {
    s = d.negative ? "-" : "";
    s += d.digits[0];
    if (d.count > 1) s.append(1, '.').append(d.digits + 1, d.digits + d.count);
    s += fmt::format("E{}", exponent);
  }
  return s;
}

std::string FixedFrom(double value, std::int32_t precision, std::int32_t decimals, int expansion) {
  if (!std::isfinite(value)) return General(value, precision, expansion);
  TDecimal d;
  if (value != 0.0) {
    // One rounding, at whichever comes first: the last significant digit or the last decimal.
    const auto keep = [&](int exp10) { return std::min<int>(precision, exp10 + decimals); };
    if (expansion == ReferenceDigits) {
      d = Decompose(value, ReferenceDigits);
      if (d.exp10 > precision) return General(value, precision, expansion);
      RoundDigits(d, keep(d.exp10));
    } else {
      d = Rounded(value, keep);
    }
    if (d.exp10 > precision) return General(value, precision, expansion);
  } else {
    d.SetZero();
    d.exp10 = 1;
  }
  return Fixed(d, decimals);
}

constexpr double PowersOfTen[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr int MaxWholeNumberDecimals = 4;
constexpr int MaxWholeNumberDigits = 9;

// `value` with 1 to 4 decimals when it is below 1e9 and below
// 10^(precision - decimals), rounded in whole numbers: k := |value| x 10^decimals
// rounded half away from zero, exactly. Answers false for any other value.
bool FixedByWholeNumbers(double value, std::int32_t precision, std::int32_t decimals, std::string& out) {
  if (decimals < 1 || decimals > MaxWholeNumberDecimals) return false;
  const double a = std::fabs(value);
  const int wholeDigits = precision - decimals;  // the digits the value may have before the point
  if (wholeDigits < 1 || !(a < PowersOfTen[std::min(wholeDigits, MaxWholeNumberDigits)])) return false;
  const double scale = PowersOfTen[decimals];
  // k := floor(a x scale) exactly. Each fma rounds once, so its sign is that of
  // the exact difference; 2 a scale stays far below 2^53, where every whole
  // number is a double.
  double k = std::floor(a * scale);
  if (std::fma(a, scale, -k) < 0.0)
    k -= 1.0;
  else if (std::fma(a, scale, -(k + 1.0)) >= 0.0)
    k += 1.0;
  // Half away from zero: up when a scale - k >= 1/2.
  if (std::fma(a, 2.0 * scale, -(2.0 * k + 1.0)) >= 0.0) k += 1.0;
  const auto whole = static_cast<std::uint64_t>(k);
  const auto unit = static_cast<std::uint64_t>(scale);
  char buf[48];
  char* p = buf;
  if (std::signbit(value) && whole != 0) *p++ = '-';
  p = std::to_chars(p, buf + sizeof buf, whole / unit).ptr;
  *p++ = '.';
  std::uint64_t frac = whole % unit;
  for (int i = decimals - 1; i >= 0; --i) {
    p[i] = static_cast<char>('0' + frac % 10);
    frac /= 10;
  }
  out.assign(buf, p + decimals);
  return true;
}

}  // namespace

std::string FormatFixed(double value, std::int32_t precision, std::int32_t decimals) {
  std::string s;
  if (FixedByWholeNumbers(value, precision, decimals, s)) return s;
  return FixedFrom(value, precision, decimals, ShortDigits);
}

std::string FormatGeneral(double value) { return General(value, 15, ShortDigits); }

std::string FormatFixedByReference(double value, std::int32_t precision, std::int32_t decimals) {
  return FixedFrom(value, precision, decimals, ReferenceDigits);
}

std::string FormatGeneralByReference(double value) { return General(value, 15, ReferenceDigits); }

// --- Reading -------------------------------------------------------------------

namespace {

// The text without the blanks and control characters (code 32 or less) around it.
std::string_view TrimBlanks(std::string_view t) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  return t;
}

}  // namespace

std::optional<double> ParseFloat(std::string_view text) {
  std::string_view t = TrimBlanks(text);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  // Only digits, sign, point and exponent: no "inf", "nan" or hex forms.
  for (char c : t) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return std::nullopt;
  }
  double v = 0.0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<std::int32_t> ParseInt(std::string_view text) {
  std::string_view t = TrimBlanks(text);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  std::int32_t v = 0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

}  // namespace orv
