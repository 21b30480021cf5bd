#include "analysis/text_fields.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace orv {

std::string TStringManager::GetToken(std::int32_t n, std::string_view s, std::string_view separators) {
  if (n <= 0) return {};
  const auto isSep = [&](char c) { return separators.find(c) != std::string_view::npos; };
  std::size_t p = 0;
  std::int32_t i = 0;
  while (p < s.size()) {
    while (p < s.size() && isSep(s[p])) ++p;
    if (p >= s.size()) break;
    ++i;
    const std::size_t start = p;
    while (p < s.size() && !isSep(s[p])) ++p;
    if (i == n) return std::string(s.substr(start, p - start));
  }
  return {};
}

namespace {

std::string_view Trim(std::string_view t) {
  while (!t.empty() && static_cast<unsigned char>(t.front()) <= 32) t.remove_prefix(1);
  while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32) t.remove_suffix(1);
  return t;
}

}  // namespace

std::optional<double> ParseFloat(std::string_view text) {
  std::string_view t = Trim(text);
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

double StrToFloat(std::string_view text) {
  if (auto v = ParseFloat(text)) return *v;
  throw EConvertError(fmt::format("'{}' is not a valid floating point value", text));
}

std::optional<std::int32_t> ParseInt(std::string_view text) {
  std::string_view t = Trim(text);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  std::int32_t v = 0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

namespace {

// General format of `precision` significant digits: fixed when the decimal
// exponent lies in [-5, precision), else mantissa "E" exponent.
std::string General(double value, std::int32_t precision) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0.0) return "0";
  // Round to the significant digits first, then decide on the form.
  std::string e = fmt::format("{:.{}e}", value, precision - 1);
  const std::size_t epos = e.find('e');
  const int exponent = std::atoi(e.c_str() + epos + 1);
  std::string mantissa = e.substr(0, epos);
  if (exponent >= -5 && exponent < precision) {
    const int decimals = std::max(0, precision - 1 - exponent);
    std::string f = fmt::format("{:.{}f}", value, decimals);
    if (f.find('.') != std::string::npos) {
      while (!f.empty() && f.back() == '0') f.pop_back();
      if (!f.empty() && f.back() == '.') f.pop_back();
    }
    if (f == "-0") f = "0";
    return f;
  }
  if (mantissa.find('.') != std::string::npos) {
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  return fmt::format("{}E{}", mantissa, exponent);
}

}  // namespace

std::string FormatFixed(double value, std::int32_t precision, std::int32_t decimals) {
  if (!std::isfinite(value)) return General(value, precision);
  // Digits before the point of the value as it will be printed.
  if (std::fabs(value) >= std::pow(10.0, precision)) return General(value, precision);
  std::string s = fmt::format("{:.{}f}", value, decimals);
  // A negative value that rounds to zero prints without its sign.
  if (!s.empty() && s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string FormatGeneral(double value) { return General(value, 15); }

}  // namespace orv
