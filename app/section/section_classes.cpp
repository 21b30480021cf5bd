#include "app/section/axes.h"
#include "app/section/control_point.h"
#include "app/section/dimensions.h"
#include "app/section/load.h"
#include "app/section/search_lines.h"
#include "app/section/section_state.h"
#include "app/section/slice_figure.h"
#include "app/section/soil_line.h"
#include "app/section/soil_profile.h"
#include "app/section/surface.h"
#include "app/section/water_line.h"

namespace orv {

void RegisterSectionClasses(IDrawingServices& Drawing) {
  // The program's order; each class of the section model takes its place
  // here. The centre grid is not among them: it is registered from the start.
  Drawing.RegisterFigureClass(TSurface::Class());
  Drawing.RegisterFigureClass(TSoil::Class());
  Drawing.RegisterFigureClass(TWaterPolyLine::Class());
  Drawing.RegisterFigureClass(TSoilProfile::Class());
  Drawing.RegisterFigureClass(TControlPoint::Class());
  Drawing.RegisterFigureClass(TMyDimH::Class());
  Drawing.RegisterFigureClass(TMyDim::Class());
  Drawing.RegisterFigureClass(TTangentLine::Class());
  Drawing.RegisterFigureClass(TSliceFigure::Class());
  Drawing.RegisterFigureClass(TFortio::Class());
  Drawing.RegisterFigureClass(TBlockLine::Class());
  Drawing.RegisterFigureClass(TAxis1::Class());
  Drawing.RegisterFigureClass(TSpecificSurface::Class());
  Drawing.RegisterFigureClass(TSoilNail::Class());
}

}  // namespace orv
