// The drawing's commands that the editing tools' figures hand their points to.
#include <cmath>

#include "cad/base/geom/geometry.h"
#include "cad/document/drawing.h"
#include "cad/document/edit_selection.h"
#include "cad/figures/group.h"

namespace orv {

// The orv:: is needed: inside the member the bare name would find the member itself.
void TDLDrawing::MoveSelection(double DX, double DY) { orv::MoveSelection(*this, DX, DY); }

void TDLDrawing::RotateSelection(const TDoublePoint& Centre, double Angle) {
  orv::RotateSelection(*this, Centre, Angle);
}

void TDLDrawing::CalibrateLayer(const TDoublePoint& A, const TDoublePoint& B, std::uint8_t Unit) {
  // This only measures the distance and passes it on; without a handler nothing happens.
  if (!OnCalibrateLayer) return;
  OnCalibrateLayer(this, GetLayer(ActiveLayerIndex()), PointDistance(A, B, true), Unit);
}

void TDLDrawing::UngroupFigure(TFigure* Group) {
  // The cast yields null for a null pointer or a figure that is no group, and the call then does
  // nothing.
  if (auto* g = dynamic_cast<TFigureGrp*>(Group)) orv::UngroupFigure(*this, *g);
}

}  // namespace orv
