/*
 * Translates between colour values and their text form by searching fixed name lists and falling
 * back to numbers. Writing consults the basic and extended lists, then clNone, then prints
 * hexadecimal. Reading trims the text, tries the names of all three lists and clNone, and only
 * then parses a number, which passes through the system colour table last. System names are
 * therefore read but not written: "clInfoBk" comes back out as "$00E1FFFF".
 */
#include "cad/render/color_text.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cstdint>

namespace orv {

namespace {

// A system colour as records may hold it: its name, its index among the
// desktop's colours (stored as $FF000000 + index) and its fixed value.
struct TSystemColor {
  const char* Name;
  // Stored explicitly because the numbering has a gap: 24 is followed by 26, so the position in
  // the table is not the index.
  std::uint8_t Index;
  TColor Value;
};

const TSystemColor kSystemColors[] = {
    {"clScrollBar", 0, RGBColor(200, 200, 200)},
    {"clBackground", 1, RGBColor(0, 0, 0)},
    {"clActiveCaption", 2, RGBColor(153, 180, 209)},
    {"clInactiveCaption", 3, RGBColor(191, 205, 219)},
    {"clMenu", 4, RGBColor(240, 240, 240)},
    {"clWindow", 5, RGBColor(255, 255, 255)},
    {"clWindowFrame", 6, RGBColor(100, 100, 100)},
    {"clMenuText", 7, RGBColor(0, 0, 0)},
    {"clWindowText", 8, RGBColor(0, 0, 0)},
    {"clCaptionText", 9, RGBColor(0, 0, 0)},
    {"clActiveBorder", 10, RGBColor(180, 180, 180)},
    {"clInactiveBorder", 11, RGBColor(244, 247, 252)},
    {"clAppWorkSpace", 12, RGBColor(171, 171, 171)},
    {"clHighlight", 13, RGBColor(0, 120, 215)},
    {"clHighlightText", 14, RGBColor(255, 255, 255)},
    {"clBtnFace", 15, RGBColor(240, 240, 240)},
    {"clBtnShadow", 16, RGBColor(160, 160, 160)},
    {"clGrayText", 17, RGBColor(109, 109, 109)},
    {"clBtnText", 18, RGBColor(0, 0, 0)},
    {"clInactiveCaptionText", 19, RGBColor(0, 0, 0)},
    {"clBtnHighlight", 20, RGBColor(255, 255, 255)},
    {"cl3DDkShadow", 21, RGBColor(105, 105, 105)},
    {"cl3DLight", 22, RGBColor(227, 227, 227)},
    {"clInfoText", 23, RGBColor(0, 0, 0)},
    {"clInfoBk", 24, clInfoBk},
    {"clHotLight", 26, RGBColor(0, 102, 204)},
    {"clGradientActiveCaption", 27, RGBColor(185, 209, 234)},
    {"clGradientInactiveCaption", 28, RGBColor(215, 228, 242)},
    {"clMenuHighlight", 29, RGBColor(51, 153, 255)},
    {"clMenuBar", 30, RGBColor(240, 240, 240)},
};

constexpr std::uint32_t kSystemColorFlag = 0xFF000000u;

bool SameName(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  // The casts to unsigned char matter, since std::tolower is undefined for negative char values
  // other than EOF.
  for (std::size_t i = 0; i < A.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i]))) return false;
  return true;
}

// Strips control characters as well as spaces. The result is a view into the caller's text, so it
// lives no longer than that text.
std::string_view Trim(std::string_view S) {
  while (!S.empty() && static_cast<unsigned char>(S.front()) <= ' ') S.remove_prefix(1);
  while (!S.empty() && static_cast<unsigned char>(S.back()) <= ' ') S.remove_suffix(1);
  return S;
}

// A whole number in the given base that fits 32 bits (signed or not, as the
// stored value is a 32-bit pattern).
std::optional<TColor> ParseNumber(std::string_view S, int Base) {
  bool negative = false;
  // Only decimal numbers may carry a sign. std::from_chars takes none for an unsigned target, so
  // "$-1" and "--5" both fail below.
  if (Base == 10 && !S.empty() && (S.front() == '-' || S.front() == '+')) {
    negative = S.front() == '-';
    S.remove_prefix(1);
  }
  // Reached by a lone "$", "+" or "-".
  if (S.empty()) return std::nullopt;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(S.data(), S.data() + S.size(), v, Base);
  // The end check refuses trailing characters, as in "12ab"; ec reports a missing digit or a value
  // beyond 64 bits.
  if (ec != std::errc() || end != S.data() + S.size()) return std::nullopt;
  if (negative) {
    if (v > 0x80000000ull) return std::nullopt;
    // Negated in 64 bits, because the lowest accepted value, -2147483648, has no positive 32-bit
    // counterpart.
    return static_cast<TColor>(-static_cast<std::int64_t>(v));
  }
  if (v > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<TColor>(static_cast<std::uint32_t>(v));
}

// A stored system colour value stands for its fixed value.
TColor Resolved(TColor C) {
  // Compared as an unsigned pattern, so "-16777211", "4278190085" and "$FF000005" all reach index
  // 5, clWindow.
  const auto u = static_cast<std::uint32_t>(C);
  // All upper 24 bits must match; $FF000105 is not taken for index 5.
  if ((u & 0xFFFFFF00u) != kSystemColorFlag) return C;
  for (const TSystemColor& s : kSystemColors)
    if (s.Index == (u & 0xFFu)) return s.Value;
  // An index absent from the table, such as 25, leaves the value as it was.
  return C;
}

}  // namespace

const std::vector<TNamedColor>& StandardColors() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const std::vector<TNamedColor> list = {
      {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen},   {"clOlive", clOlive},
      {"clNavy", clNavy},   {"clPurple", clPurple}, {"clTeal", clTeal},     {"clGray", clGray},
      {"clSilver", clSilver}, {"clRed", clRed},     {"clLime", clLime},     {"clYellow", clYellow},
      {"clBlue", clBlue},   {"clFuchsia", clFuchsia}, {"clAqua", clAqua},   {"clWhite", clWhite},
  };
  return list;
}

const std::vector<TNamedColor>& ExtendedColors() {
  static const std::vector<TNamedColor> list = {
      {"clMoneyGreen", clMoneyGreen}, {"clSkyBlue", clSkyBlue}, {"clCream", clCream}, {"clMedGray", clMedGray}};
  return list;
}

const std::vector<TNamedColor>& SystemColors() {
  static const std::vector<TNamedColor> list = [] {
    std::vector<TNamedColor> l;
    for (const TSystemColor& s : kSystemColors) l.push_back({s.Name, s.Value});
    return l;
  }();
  return list;
}

std::string ColorToString(TColor Color) {
  for (const TNamedColor& c : StandardColors())
    if (c.Value == Color) return c.Name;
  for (const TNamedColor& c : ExtendedColors())
    if (c.Value == Color) return c.Name;
  if (Color == clNone) return "clNone";
  // The unsigned cast makes a negative value print as its bit pattern instead of with a minus
  // sign.
  return fmt::format("${:08X}", static_cast<std::uint32_t>(Color));
}

std::optional<TColor> StringToColor(std::string_view Text) {
  const std::string_view t = Trim(Text);
  if (t.empty()) return std::nullopt;
  for (const auto* list : {&StandardColors(), &ExtendedColors(), &SystemColors()})
    for (const TNamedColor& c : *list)
      if (SameName(t, c.Name)) return c.Value;
  if (SameName(t, "clNone")) return clNone;
  std::optional<TColor> v;
  // The text is known to be non-empty here. A bare "0x" falls through to the decimal branch and
  // fails at the "x".
  if (t.front() == '$')
    v = ParseNumber(t.substr(1), 16);
  else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
    v = ParseNumber(t.substr(2), 16);
  else
    v = ParseNumber(t, 10);
  if (!v) return std::nullopt;
  return Resolved(*v);
}

}  // namespace orv
