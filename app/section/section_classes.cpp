#include "app/section/section_state.h"

namespace orv {

void RegisterSectionClasses(IDrawingServices& Drawing) {
  (void)Drawing;
}

}  // namespace orv
