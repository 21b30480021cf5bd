// What the dimension tool window hands to the section's dimension figures:
// the choices of its controls, written by the window whenever one changes and
// read by every dimension made or restyled. The figures reach it through the
// section state of their drawing, never through the window.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

struct TDimensionSettings {
  // The index chosen in each drop-down list; -1 when nothing is chosen.
  std::int32_t TextPosition = 0;   // "OnLine", "AboveLine", "BelowLine"
  std::int32_t ArrowStyle = 1;     // "Arrow", "Dot", "Line", "None"
  std::int32_t LabelPosition = -1; // the items of the kind last drawn (HorizontalLabelItems, VerticalLabelItems)
  std::string FontName = "Tahoma"; // code-page bytes
  double FontHeight = 3.0;         // drawing units
  bool Bold = false;
  bool Italic = false;
};

// The items of the tool's lists, in index order.
inline constexpr const char* kTextPositionItems[3] = {"OnLine", "AboveLine", "BelowLine"};
inline constexpr const char* kArrowStyleItems[4] = {"Arrow", "Dot", "Line", "None"};
inline constexpr const char* kHorizontalLabelItems[7] = {"Inside",      "Right",     "Left",       "Left-Top",
                                                         "Left-Bottom", "Right-Top", "Right-Bottm"};
inline constexpr const char* kVerticalLabelItems[7] = {"Inside",      "Top",         "Bottom",      "Left-Top",
                                                       "Left-Right",  "Bottom-Left", "Bottom-Right"};

// The dimension's end type for an arrow style index ("Arrow" 1, "Dot" 2,
// "Line" 3, "None" 0); -1 for no choice.
constexpr std::int32_t ArrowStyleValue(std::int32_t Index) {
  constexpr std::int32_t values[4] = {1, 2, 3, 0};
  return Index >= 0 && Index < 4 ? values[Index] : -1;
}

// The labeling value of a label position index: a horizontal dimension swaps
// "Right" and "Left" (its labeling counts "Left" first), a vertical one keeps
// the index; -1 for no choice.
constexpr std::int32_t LabelPositionValue(std::int32_t Index, bool Horizontal) {
  if (Index < 0 || Index > 6) return -1;
  if (Horizontal && (Index == 1 || Index == 2)) return 3 - Index;
  return Index;
}

}  // namespace orv
