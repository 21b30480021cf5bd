// THeldFigure: a figure a window keeps pointing at between events (the text
// the text tool edits) without owning it. The figure may leave the drawing at
// any time (deleted, undone, the drawing cleared or opened anew) and be freed
// with the undo history later, so the pointer is only handed out while the
// very figure, known by its handle too, still stands in the drawing; once it
// does not, it is forgotten.
#pragma once

#include <cstdint>

#include "cad/model/drawing.h"
#include "cad/figures/figure.h"

namespace orv {

class THeldFigure {
 public:
  void Hold(TFigure* Figure) {
    FFigure = Figure;
    FHandle = Figure ? Figure->FHandle : 0;
  }
  void Forget() { Hold(nullptr); }
  bool Empty() const { return FFigure == nullptr; }

  // The held figure while it is one of Drawing's figures; none otherwise,
  // and then it is forgotten. The pointer is compared before it is followed.
  TFigure* In(const TDLDrawing& Drawing) {
    if (!FFigure) return nullptr;
    for (const auto& f : Drawing.Figures())
      if (f.get() == FFigure && f->FHandle == FHandle && !f->FRemoved) return FFigure;
    Forget();
    return nullptr;
  }

 private:
  TFigure* FFigure = nullptr;
  std::int32_t FHandle = 0;
};

}  // namespace orv
