// What the three embedded-object boxes (rich text, object of another program,
// function plot) share: their class operations, by which the editor's tools
// make them from a rubber band with the drawing's default pen and brush, and
// the recorded page a box places in its corners.
#pragma once

#include <QPicture>
#include <QSizeF>
#include <cstdint>
#include <functional>
#include <memory>

#include "cad/render/box_content.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/rectangle.h"

namespace orv {

// The class object of an embedded box F: a box (shape kind 2) made from the
// rubber band's points 1 and 3 with all of the drawing's defaults.
template <class F>
class TEmbeddedBoxClass : public TFigureClassFor<F, TRectangleClass> {
 public:
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    const TDoublePoint P1 = RubberBand.ReadPoint(1);
    const TDoublePoint P3 = RubberBand.ReadPoint(3);
    const TDrawingDefaults D = DefaultsOf(Drawing);
    return F::CreateBox(D.PenWidth, P1.x, P1.y, P3.x, P3.y, D.PenStyle, D.PenColor, D.BrushStyle, D.BrushColor,
                        Layer, 1, Drawing);
  }
};

// A page recorded in its own pixels (four per drawing unit), placed in the
// box by the engine.
class TRecordedPage : public IBoxContent {
 public:
  QPicture Picture;
  QSizeF PageSize;
  QSizeF Size() const override { return PageSize; }
  void Paint(TCanvas& Canvas) const override;
};

// The page size of a box figure: round(|P1 P2| x 4) + 1 by round(|P1 P4| x 4) + 1
// metafile units; zero when a side is not finite or the page would be too large to record.
QSizeF EmbeddedPageSize(const TFigure& Box);

}  // namespace orv

namespace orv {

// The red dashed outline (width 1, no fill, copy mode) an embedded box shows
// around its content.
void DrawEmbeddedOutline(TDLDrawEngine& Engine, const TFigure& Box);

// Records the page anew when its size or content revision changed: Render
// paints it on a canvas bound to the page's picture. Answers the page, or
// none when the box has no size to record.
const TRecordedPage* RecordPage(std::unique_ptr<TRecordedPage>& Page, std::uint64_t& PageRevision,
                                const TFigure& Box, std::uint64_t Revision,
                                const std::function<void(TCanvas& Canvas, const QSizeF& Size)>& Render);

}  // namespace orv
