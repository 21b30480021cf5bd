// Content that a four-corner box places on the drawing: a metafile read from a
// file, a page of rich text recorded by Qt, a placeholder. It knows its own
// size and paints itself in its own coordinates; whoever places it sets the
// canvas's world transform so that the content's frame (0, 0)-(Size) lands in
// the box, mirrored or turned as the box is.
#pragma once

#include <QSizeF>

namespace orv {

class TCanvas;

class IBoxContent {
 public:
  virtual ~IBoxContent() = default;
  // The content's own size in its own units; a content without width or
  // height is not drawn. Drawn unstretched, one unit is one device pixel.
  virtual QSizeF Size() const = 0;
  // Paints into (0, 0)-(Size) under the canvas's current world transform
  // (Canvas.Painter() has it too). Pen, brush and font may be changed; the
  // caller sets its own again afterwards.
  virtual void Paint(TCanvas& Canvas) const = 0;
};

}  // namespace orv
