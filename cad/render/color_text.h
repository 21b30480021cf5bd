// Colour values as texts, the way the program's records store them (the soil
// materials' colour field): a colour name where the value has one ("clRed"),
// otherwise "$" and eight hexadecimal digits of the stored value, blue first
// ("$00030201" is red 1, green 2, blue 3). Reading takes names and numbers.
//
// The system colours of the desktop ("clInfoBk", "clBtnFace", ...) name no
// fixed value on their own; here each stands for the value it has on a
// standard desktop, so a colour read from a record paints the same on every
// machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/render/color.h"

namespace orv {

// Named colours beyond the sixteen basic ones of color.h.
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;
// The tooltip background: a soil profile without material is filled with it.
inline constexpr TColor clInfoBk = 0xE1FFFF;

// One entry of a colour list: its name and the value it stands for.
struct TNamedColor {
  const char* Name;
  TColor Value;
};

// The sixteen basic colours, in the order colour lists show them.
const std::vector<TNamedColor>& StandardColors();
// The four extended colours (money green, sky blue, cream, medium grey).
const std::vector<TNamedColor>& ExtendedColors();
// The desktop's system colours with their fixed values.
const std::vector<TNamedColor>& SystemColors();

// The text of a colour: the name of a basic or extended colour, or of clNone,
// when the value is one of them; otherwise "$" and eight hex digits (upper case).
std::string ColorToString(TColor Color);
// The colour of a text: any name above (compared without regard to case), a
// "$" or "0x" hexadecimal number, or a decimal number. A stored system colour
// value ($FF000000 plus its index) gives that colour's fixed value. Empty
// when the text is none of these.
std::optional<TColor> StringToColor(std::string_view Text);

}  // namespace orv
