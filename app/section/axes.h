// TAxis1: the measured axes frame. A rectangle drawn around the section (the
// rectangle itself is never drawn) on whose chosen sides axes are drawn with
// ticks at whole multiples of a step in metres measured from the drawing's
// origin and labels showing the coordinate in metres, with a title under the
// bottom side and one beside the left side. Kind tag "axes1".
//
// The sides are named by the corners, not by their place on the page: P1 is
// where the rubber band started, P3 the opposite corner, P2 = (P3.x, P1.y),
// P4 = (P1.x, P3.y); left = P1-P4, right = P2-P3, top = P1-P2, bottom = P4-P3.
//
// A step below 1 (a record without its step, or one written so by hand) draws
// the side's line without ticks or labels; a side draws at most kMaxTicks
// major ticks, so no stored value can make a painting walk without end, and
// only the ticks that differ on the device from the last one drawn, so a
// painting does no more work than the device has pixels for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cad/figures/rectangle.h"

namespace orv {

// The values the properties dialog shows and hands back; its initial values.
struct TAxesProperties {
  bool LeftAxis = true;
  bool RightAxis = false;
  bool TopAxis = false;
  bool BottomAxis = true;
  std::string XTitle;  // under the bottom side (code-page bytes)
  std::string YTitle;  // beside the left side
  std::string FontName = "Tahoma";
  double FontHeight = 3.0;  // drawing units
  bool Bold = false;
  bool Italic = false;
  std::int32_t XStep = 1;  // metres, of the top and bottom axes
  std::int32_t YStep = 1;  // metres, of the left and right axes

  friend bool operator==(const TAxesProperties&, const TAxesProperties&) = default;
};

class TAxis1 : public TRectangle {
 public:
  ORV_FIGURE_CLASS(TAxis1, TRectangle)

  // Record tags, in the order they are written.
  enum : std::uint8_t {
    tagLeft = 95, tagTop = 96, tagBottom = 97, tagRight = 98, tagShow = 99, tagBold = 100, tagItalic = 101,
    tagXTitle = 180, tagYTitle = 181, tagFontName = 182, tagXStep = 183, tagYStep = 184, tagFontHeight = 220
  };
  static constexpr std::int32_t kMaxTicks = 10000;
  // The offset of the axes from their sides, in drawing units, before the
  // drawing's vertical origin turns it.
  static constexpr double kOffset = 8.0;
  static constexpr double kLabelHeight = 3.0;

  std::uint8_t FShowAxes = 1;
  std::uint8_t FLeftAxis = 1;
  std::uint8_t FTopAxis = 0;
  std::uint8_t FBottomAxis = 1;
  std::uint8_t FRightAxis = 0;
  std::string FXTitle;
  std::string FYTitle;
  std::string FFontName = "Tahoma";
  double FFontHeight = 0.0;
  std::uint8_t FBold = 0;
  std::uint8_t FItalic = 0;
  std::int32_t FXStep = 0;
  std::int32_t FYStep = 0;

  // The dialog's values of the figure (a step below 1 shows as 1), and the
  // figure set from them.
  TAxesProperties Properties() const;
  void SetProperties(const TAxesProperties& Properties);

  std::string GetTypeName() const override { return "Axis1"; }
  void InitDefaults() override;
  // The properties dialog of the section's host; true when it ended with OK.
  bool EditFigure() override;
  // Near a side, or anywhere inside the four corners.
  bool HitTest(double X, double Y) override;
  // A copy read back from this figure's own record.
  std::unique_ptr<TFigure> CloneFigure() override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;
};

// The major ticks of an axis from Low to High (Low <= High) every Step
// drawing units: the positive multiples of Step strictly between the ends,
// from the lowest up, at most TAxis1::kMaxTicks of them. None for a step that
// is not a positive finite number or ends that are not finite.
std::vector<double> AxisMajorTicks(double Low, double High, double Step);

// One tick of an axis as it is drawn: from the side to its tip; a major one
// also carries its label's place and the coordinate it shows.
struct TAxisMark {
  TDoublePoint From, To;
  bool Major = false;
  TDoublePoint LabelAt;
  double Value = 0.0;
};

// The ticks of the axis on the side E1-E2 (Vertical: ticks along y, else
// along x), its offset D and a step of Step drawing units, in the order they
// are drawn: each major tick with its label, then its minor tick halfway to
// the next. A tick whose ends fall on the same device pixels (ToDevice) as
// those of the last tick of its kind drawn is left out, a major one with its
// label: ticks every millimetre at 1 : 1000000 seen whole lie thousands to a
// pixel, and drawing each over the last showed nothing more and took seconds.
std::vector<TAxisMark> AxisMarks(const TDoublePoint& E1, const TDoublePoint& E2, bool Vertical, double D,
                                 double Step, const std::function<TPoint(const TDoublePoint&)>& ToDevice);

// The text of a tick at Value drawing units at 1 : MapScale: the metres
// rounded to 2 decimals in the shortest general form ("5", "2.5").
std::string AxisLabel(double Value, std::int32_t MapScale);

}  // namespace orv
