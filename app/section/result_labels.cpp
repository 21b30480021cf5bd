#include "app/section/result_labels.h"

#include "foundation/geom/map_scale.h"
#include "foundation/geom/number_text.h"

namespace orv {

namespace {

// The decimals a radius is stated with: "Compute by one point" states it to
// the millimetre, the other commands to the centimetre.
std::int32_t RadiusDecimals(TCircleCommand Command) { return Command == TCircleCommand::OnePoint ? 3 : 2; }

}  // namespace

std::vector<TResultLabel> CriticalSurfaceLabels(const TCriticalSurface& Surface) {
  if (Surface.Kind != TSurfaceKind::Circle) return {};
  const TCriticalCircle& circle = Surface.Circle;
  const TDoublePoint& c = circle.Centre;
  const double m = MetresPerUnit(circle.MapScale);
  return {{"R=" + FormatFixed(circle.Radius * m, 10, RadiusDecimals(circle.Command)) + " m", {c.x, c.y + 4, 0},
           TLabelKind::Radius},
          {"C (" + FormatFixed(c.x * m, 10, 3) + "," + FormatFixed(c.y * m, 10, 3) + ")", {c.x, c.y + 2, 0},
           TLabelKind::Centre},
          {"F.O.S.: " + FormatFixed(circle.Fos, 10, 3), {c.x, c.y + 6, 0}, TLabelKind::Fos}};
}

}  // namespace orv
