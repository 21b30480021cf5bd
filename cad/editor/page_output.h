// The drawing painted outside its own view: into a caller's canvas, into
// pictures of the page or of the selection, and the clipboard copy, cut and
// paste of figures built on them.
//
// Every picture is made the same way: a private engine is bound to the target
// with a world-to-device conversion of its own, so the view's engine and
// scroll state are never disturbed.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

#include "foundation/records/stream.h"

class QPaintDevice;
class QPrinter;

namespace orv {

class TDLDrawing;
class TCanvas;

// Device units per drawing unit at scale 1 (the view's 100 %).
inline constexpr double kBaseScale = 4.0;

// Paints every figure (hidden layers skipped, greyed layers greyed) into
// Device at kBaseScale * Scale device units per drawing unit, the page's
// top-left corner at (OffsetX, OffsetY).
void PaintToCanvas(TDLDrawing& Drawing, QPaintDevice* Device, std::int32_t OffsetX, std::int32_t OffsetY,
                   double Scale);

// A picture of the selected figures cut to their bounds at kBaseScale as SVG
// (width and height round(4 * extent) + 1 device units); empty without a selection.
QByteArray MakeExtentMetafile(TDLDrawing& Drawing, QSize* Size = nullptr);
// The selected figures at Dpi on a white bitmap of round(extent * Dpi / 25.4) + 1
// pixels each way; a null image without a selection or when it is too large.
QImage MakeSelectionBitmap(TDLDrawing& Drawing, std::int32_t Dpi);

// The clipboard payload of figures: u32 count, then per figure a u32 size and
// the figure's record. Serialise / read back.
void WriteFigureRecords(TDLDrawing& Drawing, TMemoryStream& Stream);
// Reads records from Bytes onto LayerIndex (none valid: each keeps the layer
// its record names, the base layer when it names none here) and inserts them
// as a paste; answers how many figures were pasted. A truncated or oversized
// record ends the reading, keeping the figures read before it.
std::int32_t PasteFigureRecords(TDLDrawing& Drawing, std::int32_t LayerIndex, ByteSpan Bytes);

// Copies the selection: the own format, the SVG picture and the 80-dpi bitmap
// in one clipboard entry. Nothing when nothing is selected.
void CopyToClipboard(TDLDrawing& Drawing);
// Copy, then delete the selection (the delete veto applies).
void CutToClipboard(TDLDrawing& Drawing);
// Pastes the own format into LayerIndex; without it, a metafile of another
// program becomes a metafile figure at the origin of layer 0, selected, with
// no undo step (one that does not read is refused with its reason).
void PasteFromClipboard(TDLDrawing& Drawing, std::int32_t LayerIndex);

// The page as a bitmap at kBaseScale with a white page, saved as a Windows
// bitmap file; the page as SVG in millimetres. Both write through a save file
// (the old file stays whole on failure); false with the reason.
bool ExportBMP(TDLDrawing& Drawing, const QString& FileName, QString* Error = nullptr);
bool ExportSVG(TDLDrawing& Drawing, const QString& FileName, QString* Error = nullptr);
// The page as an image at kBaseScale (white page); null when too large.
QImage MakePageBitmap(TDLDrawing& Drawing);

// ---- Printing -------------------------------------------------------------------

// The sheets of a tiled print: a direction the paper covers takes one sheet
// advancing by the paper's size, any other advances by the paper less 2 mm
// (neighbours overlap), at least 1 mm.
struct TTilePlan {
  std::int32_t Rows = 1;
  std::int32_t Columns = 1;
  double StepX = 0.0;
  double StepY = 0.0;
};
TTilePlan PlanTiles(double PageWidth, double PageHeight, double PaperWidth, double PaperHeight);

// Called after each printed sheet (done, total); answering false cancels the job.
using TPrintProgress = std::function<bool(std::int32_t Done, std::int32_t Total)>;

// Prints the page on Printer under the job title Title: on one sheet, or
// tiled (AutoTilePrint) when the page is more than 2 mm larger than the
// paper. False with the reason when the printer reports no paper, the job
// cannot start or it was cancelled; nothing is printed then.
bool PrintDrawing(TDLDrawing& Drawing, QPrinter& Printer, const QString& Title, QString* Error = nullptr,
                  const TPrintProgress& Progress = {});
// The page on as many sheets of PaperWidth x PaperHeight mm as it needs, row by row.
bool PrintTiled(TDLDrawing& Drawing, QPrinter& Printer, const QString& Title, double PaperWidth,
                double PaperHeight, QString* Error = nullptr, const TPrintProgress& Progress = {});
// Paints one sheet into a canvas of a job already begun: the figure list with
// groups flattened, at PixelsPerMm, the sheet's corner at (TileX, TileY) mm of the page.
void PaintSheet(TDLDrawing& Drawing, TCanvas& Canvas, double PixelsPerMm, double TileX, double TileY);

}  // namespace orv
