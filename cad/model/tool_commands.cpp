// The drawing's commands that the editing tools' figures hand their points to.
#include <cmath>

#include "cad/model/drawing.h"
#include "cad/model/edit_selection.h"
#include "cad/model/transform_commands.h"
#include "cad/figures/group.h"
#include "foundation/geom/geometry.h"

namespace orv {

// Here and in the forwarders below the orv:: qualifier is needed: inside a member the bare name
// finds the member itself, which hides the free function that takes the drawing.
void TDLDrawing::MoveSelection(double DX, double DY) { orv::MoveSelection(*this, DX, DY); }

void TDLDrawing::RotateSelection(const TDoublePoint& Centre, double Angle) {
  orv::RotateSelection(*this, Centre, Angle);
}

void TDLDrawing::CalibrateLayer(const TDoublePoint& A, const TDoublePoint& B, std::uint8_t Unit) {
  // The drawing changes no scale itself. It hands the handler the active layer, the distance
  // between A and B and the unit, so without a handler the call does nothing.
  if (!OnCalibrateLayer) return;
  OnCalibrateLayer(this, GetLayer(ActiveLayerIndex()), PointDistance(A, B, true), Unit);
}

void TDLDrawing::UngroupFigure(TFigure* Group) {
  // A null pointer or a figure of another class fails the cast, and the drawing stays as it is.
  if (auto* g = dynamic_cast<TFigureGrp*>(Group)) orv::UngroupFigure(*this, *g);
}

void TDLDrawing::MirrorSelection(const TDoublePoint& A, const TDoublePoint& B, bool Duplicates) {
  orv::MirrorSelection(*this, A, B, Duplicates);
}

void TDLDrawing::DuplicateSelection(double DX, double DY) { orv::DuplicateSelection(*this, DX, DY); }

void TDLDrawing::DuplicateAsBezier(double DX, double DY) { orv::DuplicateAsBezier(*this, DX, DY); }

void TDLDrawing::ArrayRectSelection(std::int32_t Columns, std::int32_t Rows, double DX, double DY) {
  orv::ArrayRectSelection(*this, Columns, Rows, DX, DY);
}

void TDLDrawing::ArrayPolarSelection(const TDoublePoint& Centre, double Step) {
  orv::ArrayPolarSelection(*this, Centre, Step);
}

void TDLDrawing::KnifeCutSelection(const TDoublePoint& A, const TDoublePoint& B) {
  orv::KnifeCutSelection(*this, A, B);
}

}  // namespace orv
