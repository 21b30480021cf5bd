// The labels of a critical circle: what they say and where they stand. The
// result drawer puts them into the drawing and slopecalc prints their texts,
// so both word them here; no Qt, so slopecalc links it.
#pragma once

#include <string>
#include <vector>

#include "analysis/result/analysis_result.h"

namespace orv {

// What a label of the critical circle names.
enum class TLabelKind { Radius, Centre, Fos };

// A one-line label, its lower left at `At` (drawing units).
struct TResultLabel {
  std::string Text;
  TDoublePoint At;
  TLabelKind Kind = TLabelKind::Fos;
};

// The labels of a critical circle: its radius ("R=23.41 m", to the
// millimetre for "Compute by one point"), centre
// ("C (32.000,32.000)", in metres) and factor of safety ("F.O.S.: 2.296"), in
// that order, stacked 4, 2 and 6 drawing units above its centre. Another
// surface has none.
std::vector<TResultLabel> CriticalSurfaceLabels(const TCriticalSurface& Surface);

}  // namespace orv
