#include "app/section/section_state.h"
#include "app/section/slice_figure.h"
#include "app/section/soil_line.h"
#include "app/section/soil_profile.h"
#include "app/section/surface.h"
#include "app/section/water_line.h"

namespace orv {

void RegisterSectionClasses(IDrawingServices& Drawing) {
  // The program's order; each class of the section model takes its place here.
  Drawing.RegisterFigureClass(TSurface::Class());
  Drawing.RegisterFigureClass(TSoil::Class());
  Drawing.RegisterFigureClass(TWaterPolyLine::Class());
  Drawing.RegisterFigureClass(TSoilProfile::Class());
  Drawing.RegisterFigureClass(TSliceFigure::Class());
}

}  // namespace orv
