// Magic wand: the connected region of pixels of similar colour around a seed,
// and its boundary as a pixel path.
#pragma once

#include <QImage>

#include "foundation/geom/types.h"

namespace orv {

// Marks in Mask ([x][y], at least as large as the bitmap) the 4-connected
// region of pixels within Tolerance x 150 of Seed in each of red, green and
// blue, grown from the neighbours of (X, Y). The seed itself is marked only
// when a similar neighbour reaches back to it. A seed outside the bitmap marks
// nothing. The work queue grows as the region needs.
void MagicWandFill(const QImage& Bitmap, int X, int Y, tbool2darray& Mask, double Tolerance, QRgb Seed);
// The boundary of the marked region as a path of pixels from its topmost,
// leftmost edge pixel; Closed when the path ends next to its start. The
// outermost rows and columns of the mask are never on the boundary.
void TraceRegionContour(const tbool2darray& Mask, TPointArray& Points, bool& Closed);

}  // namespace orv
