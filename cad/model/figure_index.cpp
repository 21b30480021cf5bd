/*
 * Works out which world rectangle a canvas shows and which figures may paint inside it.
 * EnginePaintArea makes the rectangle and the world size of a pixel, and Select takes both,
 * calling Build first when the grid is not valid or the list has another length. Build parts the
 * figures into those without a usable extent, which are marked at every query, those over too many
 * cells, which are tested at every query, and the rest, listed in each cell their box touches.
 * Build and Select both go through the clamped Column and Row, so a box and an area beyond the
 * same edge still meet in a border cell.
 */
#include "cad/model/figure_index.h"

#include <QPaintDevice>
#include <QRegion>

#include <algorithm>
#include <cmath>

#include "cad/render/canvas.h"
#include "cad/render/engine.h"

namespace orv {

namespace {

// An entry over more cells than this is tried at every query instead.
constexpr std::int32_t kMaxCellsPerEntry = 64;
// With both sides capped the grid has at most 1024 x 1024 = 1048576 cells, however many figures
// there are.
constexpr std::int32_t kMaxGridSide = 1024;

bool Finite(double V) { return std::isfinite(V); }

// WorldToScreen converts its arguments in place; X and Y are copies here, so the caller's values
// stay as they were.
TDoublePoint Mapped(const TDLDrawEngine& Engine, double X, double Y) {
  double z = 0.0;
  Engine.WorldToScreen(X, Y, z);
  return DoublePoint(X, Y);
}

}  // namespace

std::optional<TPaintArea> EnginePaintArea(const TDLDrawEngine& Engine) {
  const TCanvas& canvas = Engine.Canvas();
  const QPaintDevice* device = canvas.Device();
  if (!device || !canvas.WorldTransform().isIdentity()) return std::nullopt;
  // The device's area in the canvas's coordinates, which are the device's
  // logical pixels: whichever of its sizes is larger.
  const double ratio = device->devicePixelRatioF() > 0 ? device->devicePixelRatioF() : 1.0;
  double right = std::max<double>(device->width(), std::ceil(device->width() / ratio));
  double bottom = std::max<double>(device->height(), std::ceil(device->height() / ratio));
  double left = 0.0, top = 0.0;
  // QRect counts its right and bottom edge as the last pixel inside, hence the + 1.0: a clip 10
  // pixels wide from 0 has right() 9 and ends at 10.
  if (const std::optional<QRegion> clip = canvas.ClipRegion()) {
    const QRect b = clip->boundingRect();
    left = std::max<double>(left, b.left());
    top = std::max<double>(top, b.top());
    right = std::min<double>(right, b.right() + 1.0);
    bottom = std::min<double>(bottom, b.bottom() + 1.0);
  }
  // World x must reach device x alone, and world y device y alone, each
  // scaled and shifted.
  const TDoublePoint o = Mapped(Engine, 0.0, 0.0), ux = Mapped(Engine, 1.0, 0.0), uy = Mapped(Engine, 0.0, 1.0);
  const double ax = ux.x - o.x, ay = uy.y - o.y;
  // The comparison is exact on purpose: any share of world x in device y, or the reverse, means a
  // turned view that no world rectangle describes. A scale of 0 would divide by zero below.
  if (ux.y != o.y || uy.x != o.x || !Finite(ax) || !Finite(ay) || ax == 0.0 || ay == 0.0) return std::nullopt;
  // The area is widened by one device pixel on each side before the division. With o.x = 0, ax = 2
  // and a device from 0 to 100, world x runs from -0.5 to 50.5.
  const double x1 = (left - 1.0 - o.x) / ax, x2 = (right + 1.0 - o.x) / ax;
  const double y1 = (top - 1.0 - o.y) / ay, y2 = (bottom + 1.0 - o.y) / ay;
  // A negative scale swaps the ends: where device y grows downwards ay is negative and y1 is the
  // larger, so min and max put them in order.
  TPaintArea a{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), 1.0 / std::fabs(ax),
               1.0 / std::fabs(ay)};
  if (!Finite(a.MinX) || !Finite(a.MinY) || !Finite(a.MaxX) || !Finite(a.MaxY) || !Finite(a.PixelX) ||
      !Finite(a.PixelY))
    return std::nullopt;
  // The conversion is a scaling and shift far from the origin too: the
  // area's corners go back to the device's within a pixel.
  for (const TDoublePoint& c : {DoublePoint(a.MinX, a.MinY), DoublePoint(a.MaxX, a.MaxY)}) {
    const TDoublePoint d = Mapped(Engine, c.x, c.y);
    const TDoublePoint e = DoublePoint(o.x + c.x * ax, o.y + c.y * ay);
    // Written as a negated "within" test so that a NaN from the conversion is refused too.
    if (!(std::fabs(d.x - e.x) <= 1.0 && std::fabs(d.y - e.y) <= 1.0)) return std::nullopt;
  }
  return a;
}

// Needs a grid with at least one column. The negated comparison sends a NaN to column 0, and the
// limit is tested before the cast because a double too large for the integer has no defined
// result. With FX0 = 0, FCellW = 10 and 5 columns, 27 gives 2, 900 gives 4 and -3 gives 0.
std::int32_t TFigureIndex::Column(double X) const {
  const double c = std::floor((X - FX0) / FCellW);
  if (!(c > 0.0)) return 0;
  return c >= FColumns - 1 ? FColumns - 1 : static_cast<std::int32_t>(c);
}

std::int32_t TFigureIndex::Row(double Y) const {
  const double r = std::floor((Y - FY0) / FCellH);
  if (!(r > 0.0)) return 0;
  return r >= FRows - 1 ? FRows - 1 : static_cast<std::int32_t>(r);
}

// Entries keep places in the list, not pointers, so a figure that changes its place or its extent
// needs Invalidate; FCount notices a change of length alone.
void TFigureIndex::Build(const TFigureList& Figures) {
  FValid = true;
  FCount = Figures.size();
  FUnbounded.clear();
  FEntries.clear();
  FWide.clear();
  FCellStart.clear();
  FCellEntries.clear();
  FMaxMargin = 0.0;
  FColumns = FRows = 0;
  for (std::size_t i = 0; i < Figures.size(); ++i) {
    TPaintExtent e;
    const TFigure* f = Figures[i].get();
    // A null figure, a reversed or non-finite box or a negative margin counts as unbounded:
    // painting such a figure needlessly costs time, leaving it out would lose it from the view.
    const bool bounded = f && f->GetPaintExtent(e) && Finite(e.MinX) && Finite(e.MinY) && Finite(e.MaxX) &&
                         Finite(e.MaxY) && e.MinX <= e.MaxX && e.MinY <= e.MaxY && Finite(e.Margin) &&
                         e.Margin >= 0.0;
    if (!bounded) {
      FUnbounded.push_back(static_cast<std::int32_t>(i));
      continue;
    }
    FEntries.push_back({e.MinX, e.MinY, e.MaxX, e.MaxY, e.Margin, static_cast<std::int32_t>(i)});
    FMaxMargin = std::max(FMaxMargin, e.Margin);
  }
  if (FEntries.empty()) return;

  // The grid spans the middle of the figures' centres: a figure far off
  // lands in a border cell rather than stretching every cell.
  const std::size_t n = FEntries.size();
  std::vector<double> xs(n), ys(n);
  for (std::size_t k = 0; k < n; ++k) {
    xs[k] = (FEntries[k].MinX + FEntries[k].MaxX) / 2.0;
    ys[k] = (FEntries[k].MinY + FEntries[k].MaxY) / 2.0;
  }
  // Leaves out about one percent at either end: 250 entries give lo = 2 and hi = 247, while fewer
  // than 100 keep the full range.
  const std::size_t lo = n / 100, hi = n - 1 - n / 100;
  auto Span = [&](std::vector<double>& V, double& From, double& Size) {
    // nth_element puts one value in its sorted place without a full sort. It reorders xs and ys,
    // which no longer match FEntries afterwards.
    std::nth_element(V.begin(), V.begin() + static_cast<std::ptrdiff_t>(lo), V.end());
    From = V[lo];
    std::nth_element(V.begin(), V.begin() + static_cast<std::ptrdiff_t>(hi), V.end());
    Size = V[hi] - From;
    // Centres all on one line span 0, and a cell width of 0 would divide by zero in Column. The
    // least size grows with the coordinate, 0.001 at 1000000, so that it does not vanish beside it
    // in rounding.
    const double least = std::max(1.0, std::fabs(From)) * 1e-9;
    if (!(Size > least)) Size = least;
  };
  double w = 0.0, h = 0.0;
  Span(xs, FX0, w);
  Span(ys, FY0, h);
  // About two entries a cell, shaped like the span.
  const double cells = std::max(1.0, static_cast<double>(n) / 2.0);
  // From columns x rows = cells and columns / rows = w / h: 800 entries over 400 x 100 want 400
  // cells, which makes 40 columns and 10 rows of 10 x 10.
  const double side = std::sqrt(cells * w / h);
  FColumns = static_cast<std::int32_t>(std::clamp(std::nearbyint(side), 1.0, double(kMaxGridSide)));
  FRows = static_cast<std::int32_t>(std::clamp(std::nearbyint(cells / FColumns), 1.0, double(kMaxGridSide)));
  FCellW = w / FColumns;
  FCellH = h / FRows;

  // Two passes: count the entries of each cell, then place them.
  FCellStart.assign(static_cast<std::size_t>(FColumns) * FRows + 1, 0);
  // Keeps the first pass's choice, so that the second pass places exactly the entries that were
  // counted.
  std::vector<std::uint8_t> wide(n, 0);
  auto ForCells = [&](const TEntry& e, auto&& Visit) {
    for (std::int32_t r = Row(e.MinY); r <= Row(e.MaxY); ++r)
      for (std::int32_t c = Column(e.MinX); c <= Column(e.MaxX); ++c) Visit(static_cast<std::size_t>(r) * FColumns + c);
  };
  for (std::size_t k = 0; k < n; ++k) {
    const TEntry& e = FEntries[k];
    const std::int64_t span =
        std::int64_t(Column(e.MaxX) - Column(e.MinX) + 1) * std::int64_t(Row(e.MaxY) - Row(e.MinY) + 1);
    if (span > kMaxCellsPerEntry) {
      wide[k] = 1;
      FWide.push_back(static_cast<std::int32_t>(k));
      continue;
    }
    // The count of a cell goes one slot further on, so that the running sum turns counts into
    // starts: counts 2, 0, 3 become 0, 2, 2, 5.
    ForCells(e, [&](std::size_t Cell) { ++FCellStart[Cell + 1]; });
  }
  for (std::size_t c = 1; c < FCellStart.size(); ++c) FCellStart[c] += FCellStart[c - 1];
  FCellEntries.resize(static_cast<std::size_t>(FCellStart.back()));
  // A write position for each cell, copied so that the starts stay intact. The last slot is the
  // total, not a cell.
  std::vector<std::int32_t> next(FCellStart.begin(), FCellStart.end() - 1);
  for (std::size_t k = 0; k < n; ++k)
    if (!wide[k]) ForCells(FEntries[k], [&](std::size_t Cell) { FCellEntries[next[Cell]++] = static_cast<std::int32_t>(k); });
}

void TFigureIndex::Select(const TFigureList& Figures, const TPaintArea& Area, std::vector<std::uint8_t>& Painted) {
  // The test of the length also keeps every stored place inside Painted.
  if (!FValid || FCount != Figures.size()) Build(Figures);
  Painted.assign(Figures.size(), 0);
  for (const std::int32_t p : FUnbounded) Painted[static_cast<std::size_t>(p)] = 1;
  if (FEntries.empty()) return;
  auto Meets = [&Area](const TEntry& e) {
    // The margin is in device pixels, so its world size follows the zoom: 3 pixels at 0.5 units
    // each are 1.5 units. That is why the grid can outlive a zoom.
    const double mx = e.Margin * Area.PixelX, my = e.Margin * Area.PixelY;
    return e.MaxX + mx >= Area.MinX && e.MinX - mx <= Area.MaxX && e.MaxY + my >= Area.MinY &&
           e.MinY - my <= Area.MaxY;
  };
  auto Try = [&](std::int32_t Entry) {
    const TEntry& e = FEntries[static_cast<std::size_t>(Entry)];
    std::uint8_t& p = Painted[static_cast<std::size_t>(e.Place)];
    // An entry stands in each cell it touches and may come up several times; once marked it is not
    // tested again.
    if (!p && Meets(e)) p = 1;
  };
  // These are listed in no cell, so the loop over the cells would miss them.
  for (const std::int32_t k : FWide) Try(k);
  // The cells were filled from boxes without margins. Widening the area by the largest margin
  // reaches a figure whose box ends a cell away but whose margin comes in; Meets then applies the
  // figure's own.
  const double gx = FMaxMargin * Area.PixelX, gy = FMaxMargin * Area.PixelY;
  const std::int32_t c0 = Column(Area.MinX - gx), c1 = Column(Area.MaxX + gx);
  const std::int32_t r0 = Row(Area.MinY - gy), r1 = Row(Area.MaxY + gy);
  for (std::int32_t r = r0; r <= r1; ++r)
    for (std::int32_t c = c0; c <= c1; ++c) {
      const std::size_t cell = static_cast<std::size_t>(r) * FColumns + c;
      for (std::int32_t k = FCellStart[cell]; k < FCellStart[cell + 1]; ++k) Try(FCellEntries[static_cast<std::size_t>(k)]);
    }
}

}  // namespace orv
