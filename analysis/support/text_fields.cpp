#include "analysis/support/text_fields.h"

#include <fmt/format.h>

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

constexpr bool IsSpaceOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

constexpr std::array<unsigned char, 256> BuildUpperCaseTable() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
  // Greek small letters alpha to omega sit 32 above their capitals; final
  // sigma (0xF2) has no capital slot of its own (0xD2 is unassigned).
  for (int c = 0xE1; c <= 0xF9; ++c) t[c] = static_cast<unsigned char>(c - 32);
  t[0xF2] = 0xD3;
  // Accented small letters to their accented capitals.
  t[0xDC] = 0xA2;  // alpha with tonos
  t[0xDD] = 0xB8;  // epsilon
  t[0xDE] = 0xB9;  // eta
  t[0xDF] = 0xBA;  // iota
  t[0xFC] = 0xBC;  // omicron
  t[0xFD] = 0xBE;  // upsilon
  t[0xFE] = 0xBF;  // omega
  t[0xFA] = 0xDA;  // iota with dialytika
  t[0xFB] = 0xDB;  // upsilon with dialytika
  t[0xB5] = 0xCC;  // the micro sign's capital is capital mu
  return t;
}

constexpr std::array<unsigned char, 256> kUpperCase = BuildUpperCaseTable();

}  // namespace

bool TStringManager::IsBlank(std::string_view s) {
  for (char c : s)
    if (!IsSpaceOrControl(c)) return false;
  return true;
}

std::string TStringManager::CompactSpaces(std::string_view s, bool upperCase) {
  std::string out;
  out.reserve(s.size());
  bool gap = false;
  for (char c : s) {
    if (IsSpaceOrControl(c)) {
      gap = !out.empty();  // leading blanks are dropped, inner runs become one
      continue;
    }
    if (gap) out.push_back(' ');
    gap = false;
    out.push_back(upperCase ? static_cast<char>(kUpperCase[static_cast<unsigned char>(c)]) : c);
  }
  return out;  // a trailing run never got its blank
}

const std::array<unsigned char, 256>& TStringManager::UpperCaseTable() { return kUpperCase; }

double StrToFloat(std::string_view text) {
  if (auto v = ParseFloat(text)) return *v;
  throw EConvertError(fmt::format("'{}' is not a valid floating point value", text));
}

}  // namespace orv
