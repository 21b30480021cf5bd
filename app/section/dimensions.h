// TMyDimH and TMyDim: the section's horizontal and vertical dimensions. They
// are the figure model's dimension lines with the dimension tool's settings
// taken when they are made, and a label that always shows the measured
// distance in metres at their drawing's map scale (" 10.00 m "), rebuilt at
// every painting whatever was typed into it. Kind tag "dim"; their settings
// travel in the dimension line's own record.
#pragma once

#include <cstdint>
#include <string>

#include "app/section/dimension_settings.h"
#include "cad/figures/dimension.h"

namespace orv {

class TMyDimH : public THDimLine {
 public:
  ORV_FIGURE_CLASS(TMyDimH, THDimLine)

  // The dimension line's defaults, the label drawn as set (no automatic
  // label), and the tool's font name and height.
  void InitDefaults() override;
  // The label, then the dimension line.
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
};

class TMyDim : public TVDimLine {
 public:
  ORV_FIGURE_CLASS(TMyDim, TVDimLine)

  void InitDefaults() override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
};

// " " + Distance drawing units in metres at 1 : MapScale with 2 decimals + " m ".
std::string DimensionLabel(double Distance, std::int32_t MapScale);

// The tool's settings as the section dimensions take them: from the section
// state of Drawing, or the tool's start-up values without one.
TDimensionSettings DimensionSettingsOf(const IDrawingServices* Drawing);

// Restyles a section dimension with the tool's settings: font name, height,
// bold, italic, and the text position, arrow style and label position that
// are chosen (a list without a choice leaves its value). False, and nothing
// changes, for any other figure.
bool ApplyDimensionSettings(TFigure& Figure, const TDimensionSettings& Settings);

}  // namespace orv
