// TFortio: a distributed (line) load, a polyline drawn along the ground
// surface with a load per metre. Its drawing tool puts every vertex on the
// ground straight below or above the pointer; its dialog comes before the
// figure. It paints itself as a row of arrows pressing on the ground, the
// magnitude written above each segment, the arrows red while it is selected.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/section/section_figure.h"

namespace orv {

// One stroke of a load's picture: a line from From to To, with an arrowhead
// at To when Arrow.
struct TLoadStroke {
  TDoublePoint From, To;
  bool Arrow = true;
};

class TFortio : public TSectionPolyline {
 public:
  ORV_FIGURE_CLASS(TFortio, TSectionPolyline)

  // Stored property tags.
  enum : std::uint8_t { tagMagnitude1 = 180, tagOrientation = 181, tagLoadType = 182, tagMagnitude2 = 183 };
  // Height of the arrows above the load, and of the band a click selects it in.
  static constexpr double kArrowHeight = 10.0;
  // At most this many arrows between the ends of one segment: a segment far
  // beyond any page (a damaged file) cannot keep the painting busy.
  static constexpr std::int32_t kMaxArrows = 10000;

  double FMagnitude1 = 0.0;       // kN/m: what the analysis uses and the label shows
  double FMagnitude2 = 0.0;       // kN/m: second magnitude of a triangular load, only kept
  std::int32_t FOrientation = 0;  // 0 "Vertical", 1 "Normal to boundary"
  std::int32_t FLoadType = 0;     // 0 "Constant", 1 "Triangular"

  TLoadProperties Properties() const { return {FMagnitude1, FMagnitude2, FOrientation, FLoadType}; }
  void SetProperties(const TLoadProperties& Values);

  // The polyline's defaults, the kind tag "load" (the drawing tool sets
  // "fortio") and the values of a new load.
  void InitDefaults() override;
  // The load dialog with the four values; on OK they are taken (one undo step).
  bool EditFigure() override;
  // The polyline's own test, or a point among the arrows: inside the band
  // from the load up to kArrowHeight above it.
  bool HitTest(double X, double Y) override;
  // The polyline, the arrows in the brush colour and, for a figure in the
  // drawing, the label of each segment.
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  // A selected load is drawn again with red arrows; no grips. Nothing right
  // after an insertion.
  void DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;

  // The label of a segment: the first magnitude with 2 decimals and " kN/m".
  std::string LabelText() const;

  // The arrows the load draws over its polyline, and the lines joining their
  // tails, in drawing order. Each segment is taken with its ends A and B
  // ordered so that A.x <= B.x; a segment whose ends coincide adds nothing.
  // Constant load: intermediate arrows at (k / (n + 1)) of the way from A to
  // B (n from LoadArrowCount), or one at the middle for n = 0; arrows at A and
  // B and the line between their tails. A vertical load's arrows come straight
  // down from kArrowHeight above, a normal load's at right angles to the
  // segment from kArrowHeight to its left. Triangular vertical load: arrows
  // from a top line that starts kArrowHeight above the first vertex and rises
  // over each segment by the segment's width times (its slope + 0.05).
  // Triangular normal load: none.
  std::vector<TLoadStroke> Strokes() const;
  // The segments whose label is drawn (a constant load's), ends ordered by x.
  std::vector<std::pair<TDoublePoint, TDoublePoint>> LabelledSegments() const;

 private:
  void AddConstantStrokes(std::vector<TLoadStroke>& Out) const;
  void AddTriangularStrokes(std::vector<TLoadStroke>& Out) const;
  void DrawLabel(TDLDrawEngine& Engine, const TDoublePoint& A, const TDoublePoint& B, std::uint8_t Greyed);
};

// The point on the ground straight below or above (X, Y): where the vertical
// through it meets the first segment of Surface, from the left, that it meets
// in exactly one point. False when it meets none.
bool GroundPointBelow(const TDoublePointArr& Surface, double X, double Y, TDoublePoint& Point);

// The number of arrows between the ends of a segment of length Length: the
// length rounded (halves to even) and divided by 10, at most
// TFortio::kMaxArrows; 0 for a length that is no finite number.
std::int32_t LoadArrowCount(double Length);

// The strokes worth drawing on a device: a stroke whose ends fall on the same
// device pixels as the stroke drawn just before it is left out. A long load seen
// from afar has thousands of arrows less than a pixel apart; drawing each over
// the last showed nothing more and took seconds.
std::vector<TLoadStroke> DistinctOnDevice(const std::vector<TLoadStroke>& Strokes,
                                          const std::function<TPoint(const TDoublePoint&)>& ToDevice);

}  // namespace orv
