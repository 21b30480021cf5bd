// TFigureIndex: which figures of a drawing can paint inside an area, found
// through a grid over the world boxes of what each figure paints, so that a
// repaint of a small part of a crowded drawing passes over the rest without
// asking each figure.
//
// The index is the drawing's cache of its figures' paint extents
// (TFigure::GetPaintExtent) and their places in the figure list. The
// drawing invalidates it whenever its figures may have changed (a figure
// added, taken out, moved in the z-order, modified or moved; an undo or redo
// step; a file read; any refresh); it is made again, in one pass over the
// figures, when it is next asked. A view that only zooms or scrolls asks it
// again without making it again.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "cad/figures/figure.h"

namespace orv {

class TDLDrawEngine;

// The world rectangle a device area shows, and the world size of one device
// pixel along each axis.
struct TPaintArea {
  double MinX = 0.0;
  double MinY = 0.0;
  double MaxX = 0.0;
  double MaxY = 0.0;
  double PixelX = 0.0;
  double PixelY = 0.0;
};

// The world area that the engine's canvas paints: its clip box, or the whole
// device. None when the engine's conversions are not a scaling and shift
// along each axis (an isometric view) or the device is unknown: everything
// may show then.
std::optional<TPaintArea> EnginePaintArea(const TDLDrawEngine& Engine);

class TFigureIndex {
 public:
  void Invalidate() { FValid = false; }
  bool Valid() const { return FValid; }

  // Painted[i] is 1 for every figure of Figures (by its place in the list)
  // that may paint inside Area, and for every figure that cannot say what
  // it paints; 0 for the others. The index is made first when it is not valid.
  void Select(const TFigureList& Figures, const TPaintArea& Area, std::vector<std::uint8_t>& Painted);

 private:
  struct TEntry {
    double MinX, MinY, MaxX, MaxY;
    double Margin;  // device pixels
    std::int32_t Place;
  };

  void Build(const TFigureList& Figures);
  // The column and row of a world point, clamped to the grid: a figure or an
  // area outside the grid's span lies in its border cells.
  std::int32_t Column(double X) const;
  std::int32_t Row(double Y) const;

  bool FValid = false;
  std::size_t FCount = 0;               // the figures the index was made for
  std::vector<std::int32_t> FUnbounded;  // places of the figures that cannot say
  std::vector<TEntry> FEntries;
  std::vector<std::int32_t> FWide;  // entries over too many cells, tried every time
  double FMaxMargin = 0.0;
  // The grid: Columns x Rows cells from (X0, Y0), each CellW x CellH; the
  // entries of cell c are FCellEntries[FCellStart[c] .. FCellStart[c + 1]).
  double FX0 = 0.0, FY0 = 0.0, FCellW = 1.0, FCellH = 1.0;
  std::int32_t FColumns = 0, FRows = 0;
  std::vector<std::int32_t> FCellStart;
  std::vector<std::int32_t> FCellEntries;
};

}  // namespace orv
