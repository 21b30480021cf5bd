// Colour texts: names where a value has one, "$" hex (blue first) otherwise,
// and reading of both.
#include "cad/render/color_text.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(ColorText, WritesANameWhereOneExistsElseEightHexDigitsBlueFirst) {
  const struct {
    TColor colour;
    const char* text;
  } cases[] = {
      {clRed, "clRed"},
      {clBlack, "clBlack"},
      {clTeal, "clTeal"},
      {clMoneyGreen, "clMoneyGreen"},
      {clNone, "clNone"},
      {RGBColor(1, 2, 3), "$00030201"},
      {clInfoBk, "$00E1FFFF"},  // system colours are stored by value, not by name
      {RGBColor(255, 0, 254), "$00FE00FF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToString(c.colour), c.text) << c.text;
    // Every text written reads back as the same value.
    EXPECT_EQ(StringToColor(c.text), c.colour) << c.text;
  }
}

TEST(ColorText, ReadsNamesAnyCaseHexDecimalAndResolvesSystemColours) {
  const struct {
    const char* text;
    TColor colour;
  } cases[] = {
      {"clred", clRed},
      {" clSkyBlue ", clSkyBlue},
      {"$000000FF", clRed},
      {"$ff", clRed},
      {"0x00030201", RGBColor(1, 2, 3)},
      {"255", clRed},
      {"clInfoBk", clInfoBk},
      {"clBtnFace", RGBColor(240, 240, 240)},
      {"$FF000018", clInfoBk},  // a stored system colour value: its fixed value
      {"-16777192", clInfoBk},  // the same value written as a signed number
  };
  for (const auto& c : cases) EXPECT_EQ(StringToColor(c.text), c.colour) << c.text;
}

TEST(ColorText, RefusesTextsThatAreNoColour) {
  for (const char* t : {"", "   ", "clPink", "$", "$1G", "$100000000", "12abc", "0x", "-", "#FF0000"})
    EXPECT_FALSE(StringToColor(t).has_value()) << '"' << t << '"';
}

}  // namespace
}  // namespace orv
