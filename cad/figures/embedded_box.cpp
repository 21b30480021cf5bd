/*
 * Records the content of an embedded box as a QPicture and replays it when the box is painted.
 * RecordPage takes the page size from EmbeddedPageSize, keeps the cached page while size and
 * revision both match, and otherwise has the caller's Render paint a fresh one.
 * DrawEmbeddedOutline is separate and puts the canvas pen back as it found it.
 */
#include "cad/figures/embedded_box.h"

#include <QPainter>
#include <cmath>

#include "cad/render/engine.h"
#include "foundation/geom/geometry.h"

namespace orv {

void TRecordedPage::Paint(TCanvas& Canvas) const {
  if (QPainter* P = Canvas.Painter()) P->drawPicture(0, 0, Picture);
}

QSizeF EmbeddedPageSize(const TFigure& Box) {
  // A page is recorded once per drawing; beyond this side (about 2.5 m of
  // paper) the box draws its outline only.
  constexpr double kMaxSide = 10000.0;
  // A side of 25 units gives 100 and so a page 101 wide; a side above 2500 units exceeds kMaxSide.
  const double W = PointDistance(Box.ReadPoint(1), Box.ReadPoint(2), true) * 4.0;
  const double H = PointDistance(Box.ReadPoint(1), Box.ReadPoint(4), true) * 4.0;
  if (!std::isfinite(W) || !std::isfinite(H) || W > kMaxSide || H > kMaxSide) return QSizeF();
  return QSizeF(std::nearbyint(W) + 1.0, std::nearbyint(H) + 1.0);
}

}  // namespace orv

namespace orv {

void DrawEmbeddedOutline(TDLDrawEngine& Engine, const TFigure& Box) {
  TCanvas& C = Engine.Canvas();
  const TPen Saved = C.Pen;
  C.SetPen(clRed, 1, psDash);
  C.Pen.Mode = pmCopy;
  Engine.MoveToPoint(Box.ReadPoint(1));
  for (std::int32_t i : {2, 3, 4, 1}) Engine.LineToPoint(Box.ReadPoint(i));
  C.Pen = Saved;
}

const TRecordedPage* RecordPage(std::unique_ptr<TRecordedPage>& Page, std::uint64_t& PageRevision,
                                const TFigure& Box, std::uint64_t Revision,
                                const std::function<void(TCanvas& Canvas, const QSizeF& Size)>& Render) {
  const QSizeF Size = EmbeddedPageSize(Box);
  if (Size.isEmpty()) return nullptr;
  if (Page && Page->PageSize == Size && PageRevision == Revision) return Page.get();
  auto Fresh = std::make_unique<TRecordedPage>();
  Fresh->PageSize = Size;
  {
    TCanvas Canvas(&Fresh->Picture);
    Render(Canvas, Size);
    Canvas.Release();
  }
  Fresh->Picture.setBoundingRect(QRect(0, 0, static_cast<int>(Size.width()), static_cast<int>(Size.height())));
  // Replaced only after Render has returned, so a Render that throws leaves the old page and its
  // revision. Pointers answered earlier end here.
  Page = std::move(Fresh);
  PageRevision = Revision;
  return Page.get();
}

}  // namespace orv
