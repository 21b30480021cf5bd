/*
 * Cuts separated lines into fields and turns fields into numbers without regard to the locale.
 * ParseFloat and ParseInt share Trim and answer nullopt for bad text, which StrToFloat turns into
 * an EConvertError.
 */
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
    // Counts only non-empty runs: in "a;;b" with ";" token 2 is "b", so an empty field shifts the
    // numbers of those after it.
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
  // from_chars takes a leading minus but no plus, so the plus is dropped first.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  // Only digits, sign, point and exponent: no "inf", "nan" or hex forms.
  for (char c : t) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return std::nullopt;
  }
  double v = 0.0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  // The whole text must be used up: "1.5e" stops before the e and is refused, as is "1e999", which
  // is out of range.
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
  // "12.0" stops at the point and "3000000000" overflows 32 bits; both give nullopt.
  if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

}  // namespace orv
