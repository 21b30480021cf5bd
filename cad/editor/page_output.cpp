/*
 * Paints a drawing into SVG, bitmaps and printer sheets, and moves figures through the clipboard.
 * The painting paths meet in PaintInto, which binds a fresh engine to the caller's canvas through
 * a TPlacement and draws all figures, the selected ones, or the flattened print list. Lengths
 * become pixel counts in PixelsOf, and SizeAllowed limits the page and selection bitmaps before
 * they are allocated. Copying writes figure records plus two pictures of the selection; pasting
 * rebuilds the figures aside, then inserts them under one undo action. Printing starts one job and
 * calls PaintSheet for each sheet in turn.
 */
#include "cad/editor/page_output.h"

#include <QBuffer>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "cad/render/canvas.h"
#include "cad/render/engine.h"
#include "cad/model/drawing.h"
#include "cad/model/edit_selection.h"
#include "cad/model/insertion.h"
#include "cad/model/undo_history.h"
#include "cad/figures/group.h"
#include "platform/system/printer.h"
#include "platform/system/clipboard.h"

namespace orv {

namespace {

constexpr double kMmPerInch = 25.4;
// Larger pictures are refused with a message rather than risking an
// allocation that fails or exhausts the machine (about 1 GiB at 32 bits).
constexpr double kMaxPixels = 256.0 * 1024.0 * 1024.0;

// Where the page's drawing units land on a device: the axis corners first,
// then the scale and the device offset.
struct TPlacement {
  // Device units per drawing unit, one value for both axes. The offsets below are in device units
  // and are added after scaling, while the tile corner is in drawing units and is subtracted
  // before it.
  double Scale = kBaseScale;
  double OffsetX = 0.0;
  double OffsetY = 0.0;
  // The sheet's corner within the axis-corrected page (tiled printing).
  double TileX = 0.0;
  double TileY = 0.0;
};

// All figures as the view draws them; the selected ones; or, for a printer,
// the figure list with groups flattened to their leaves.
enum class TWhich { All, Selected, Print };

// Binds Engine to Canvas with the page placed by P.
void BindPlacement(TDLDrawEngine& Engine, TDLDrawing& Drawing, TCanvas& Canvas, const TPlacement& P, bool Print,
                   const QImage* Background) {
  const double w = Drawing.WorkWidth();
  const double h = Drawing.WorkHeight();
  // A zero at the bottom or right means that axis runs against the device's, so its coordinate is
  // mirrored within the page. The page size and these flags are copied into the conversions, so a
  // change to any of them needs a new bind.
  const bool fromBottom = Drawing.VerticalZero() == static_cast<std::int32_t>(TVertZero::vzBottom);
  const bool fromRight = Drawing.HorizontalZero() == static_cast<std::int32_t>(THorzZero::vzRight);
  const TRenderContext& rc = Engine.RenderContext();
  // P is captured by value, so the caller's placement may change or go away after this call. The
  // render context is captured by reference, so its scale and offsets are read afresh at each
  // conversion.
  Engine.Bind(
      &Canvas, Print,
      [=, &rc](double& X, double& Y, double&) {
        // The order matters: mirror, take off the tile corner, scale, then shift. With a bottom
        // zero, a page 297 high, TileY 198, scale 4 and neutral render settings, Y = 50 becomes
        // 247, then 49, then 196.
        if (fromBottom) Y = h - Y;
        if (fromRight) X = w - X;
        X -= P.TileX;
        Y -= P.TileY;
        const double s = P.Scale * rc.RenderScale;
        X = X * s + P.OffsetX + rc.RenderOffsetX;
        Y = Y * s + P.OffsetY + rc.RenderOffsetY;
      },
      [](double&, double&, double&) {}, [=, &rc](double& L) { L *= P.Scale * rc.RenderScale; },
      [=, &rc](double& L) { L /= P.Scale * rc.RenderScale; }, Background);
}

// A figure without a layer counts as not greyed.
std::uint8_t GreyedOf(const TFigure& F) { return F.FLayer && F.FLayer->FMode == 2 ? 1 : 0; }

// What lies under a transparent picture on a sheet, for the printer, which
// takes the picture's bits as they are: the shown figures printed before it
// (List[0, Index)), painted on white over the picture's box on the sheet in
// the sheet's device pixels. The image's offset is the box's corner on the
// sheet. Null when the box misses the sheet or is too large to paint.
QImage PrintBackground(TDLDrawing& Drawing, const std::vector<TFigure*>& List, std::size_t Index,
                       const TPlacement& P, const TRect& Sheet) {
  // This engine only converts coordinates, with the same placement as the real print, so the box
  // found here matches where the picture will land on the sheet.
  TDLDrawEngine probe;
  probe.SetRecordsHitRegions(false);
  TCanvas none;
  BindPlacement(probe, Drawing, none, P, false, nullptr);
  const TDoubleRect b = List[Index]->GetBoundsRect();
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool first = true;
  // Mirrored axes swap which corner is leftmost or topmost on the device, so all four corners are
  // converted and the extremes taken.
  for (const TDoublePoint& c : {DoublePoint(b.x1, b.y1), DoublePoint(b.x2, b.y1), DoublePoint(b.x2, b.y2),
                                DoublePoint(b.x1, b.y2)}) {
    double x = c.x, y = c.y, z = 0.0;
    probe.WorldToScreen(x, y, z);
    minX = first ? x : std::min(minX, x), maxX = first ? x : std::max(maxX, x);
    minY = first ? y : std::min(minY, y), maxY = first ? y : std::max(maxY, y);
    first = false;
  }
  // Must come before the casts to int below, which are undefined for values that are not finite.
  if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY)) return {};
  // One pixel more each way than the box: the engine's corners are rounded.
  const double left = std::max(std::floor(minX) - 1.0, static_cast<double>(Sheet.left));
  const double top = std::max(std::floor(minY) - 1.0, static_cast<double>(Sheet.top));
  const double right = std::min(std::ceil(maxX) + 2.0, static_cast<double>(Sheet.right));
  const double bottom = std::min(std::ceil(maxY) + 2.0, static_cast<double>(Sheet.bottom));
  if (right <= left || bottom <= top || (right - left) * (bottom - top) > kMaxPixels) return {};
  QImage image(static_cast<int>(right - left), static_cast<int>(bottom - top), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    TCanvas canvas(&image);
    // Moves the sheet's pixel (left, top) to the image's (0, 0) without touching the scale, so the
    // background lines up with the sheet pixel for pixel.
    TPlacement shifted = P;
    shifted.OffsetX -= left;
    shifted.OffsetY -= top;
    TDLDrawEngine engine;
    engine.SetRecordsHitRegions(false);
    BindPlacement(engine, Drawing, canvas, shifted, false, nullptr);
    // Stops before Index, so neither the picture itself nor anything above it gets into its own
    // background. Each transparent picture repaints everything below it, so the cost grows with
    // both numbers.
    for (std::size_t i = 0; i < Index; ++i) {
      TFigure* f = List[i];
      if (!FigureLayerVisible(*f)) continue;
      f->DrawFigure(engine, GreyedOf(*f));
      f->DrawAttached(engine, GreyedOf(*f));
    }
    engine.SetCanvas(nullptr);
  }
  // Set only after the block above has destroyed the engine and the canvas, so nothing is still
  // painting on the image when it is changed and returned.
  image.setOffset(QPoint(static_cast<int>(left), static_cast<int>(top)));
  return image;
}

void PaintInto(TDLDrawing& Drawing, TCanvas& Canvas, const TPlacement& P, TWhich Which) {
  TDLDrawEngine engine;
  engine.SetRecordsHitRegions(false);
  BindPlacement(engine, Drawing, Canvas, P, Which == TWhich::Print, nullptr);
  if (Which == TWhich::Selected) {
    Drawing.DrawSelectedFigures(engine);
  } else if (Which == TWhich::Print) {
    // Holds plain pointers to figures the drawing keeps, so the figures must not be changed or
    // removed while the sheet is painted. Flattening keeps the drawing order and lets
    // PrintBackground treat a picture inside a group like any other.
    std::vector<TFigure*> list;
    for (const auto& f : Drawing.Figures()) {
      if (auto* g = dynamic_cast<TFigureGrp*>(f.get()))
        g->CollectLeaves(list);
      else
        list.push_back(f.get());
    }
    // Taken once before the loop; it limits every background image to the part the canvas can
    // show.
    const TRect sheet = Canvas.ClipBox();
    for (std::size_t i = 0; i < list.size(); ++i) {
      TFigure* f = list[i];
      if (!FigureLayerVisible(*f)) continue;
      if (f->IsPicture() && f->PictureTransparent()) {
        // The picture is composed over what it covers before it reaches the printer.
        const QImage background = PrintBackground(Drawing, list, i, P, sheet);
        BindPlacement(engine, Drawing, Canvas, P, true, background.isNull() ? nullptr : &background);
        f->DrawFigure(engine, GreyedOf(*f));
        f->DrawAttached(engine, GreyedOf(*f));
        // The engine was given a pointer to the background, which dies at the end of this pass.
        // Binding again without one drops that pointer and lets the following figures print
        // normally.
        BindPlacement(engine, Drawing, Canvas, P, true, nullptr);
        continue;
      }
      f->DrawFigure(engine, GreyedOf(*f));
      f->DrawAttached(engine, GreyedOf(*f));
    }
  } else {
    for (const auto& f : Drawing.Figures()) {
      if (!FigureLayerVisible(*f)) continue;
      f->DrawFigure(engine, GreyedOf(*f));
      f->DrawAttached(engine, GreyedOf(*f));
    }
  }
  // The canvas belongs to the caller, so the engine lets go of it before returning.
  engine.SetCanvas(nullptr);
}

// A pixel count of a length in drawing units, or -1 when it is not a sane size.
std::int32_t PixelsOf(double Units, double Scale) {
  const double v = Units * Scale;
  // The upper limit also keeps the cast to a 32-bit integer in range. Zero passes, because a
  // straight horizontal or vertical line has no extent one way; callers that need a real area test
  // for it themselves.
  if (!std::isfinite(v) || v < 0.0 || v > 1.0e6) return -1;
  return static_cast<std::int32_t>(std::nearbyint(v));
}

bool SizeAllowed(std::int32_t W, std::int32_t H) {
  // Multiplied as doubles, since two sides of 100000 pixels would already overflow a 32-bit
  // product.
  return W > 0 && H > 0 && static_cast<double>(W) * static_cast<double>(H) <= kMaxPixels;
}

// The selection's top-left corner as device units at Scale (negated: the offset
// that puts it at (0, 0)), and its extent.
bool SelectionPlacement(TDLDrawing& Drawing, double Scale, TPlacement& P, double& W, double& H) {
  std::vector<TFigure*> selected;
  Drawing.CollectSelected(selected);
  if (selected.empty()) return false;
  const TDoubleRect b = Drawing.GetSelectionBounds();  // left, top, right, bottom
  W = b.x2 - b.x1;
  // The box has its larger Y in y1 and its smaller in y2, hence the reversed subtraction compared
  // with the width.
  H = b.y1 - b.y2;
  const double x = Drawing.HorizontalZero() == static_cast<std::int32_t>(THorzZero::vzRight)
                       ? Drawing.WorkWidth() - b.x2
                       : b.x1;
  // Picks the edge that ends up on top of the device. With a bottom zero, a page 297 high and a
  // box from y1 = 100 to y2 = 60, the top lies at 197, and at scale 4 OffsetY is -788; Y = 60 then
  // lands on 160.
  const double y = Drawing.VerticalZero() == static_cast<std::int32_t>(TVertZero::vzBottom)
                       ? Drawing.WorkHeight() - b.y1
                       : b.y2;
  P.Scale = Scale;
  // Rounded to whole device units, so the picture keeps the same pixel alignment wherever the
  // selection lies on the page.
  P.OffsetX = -std::nearbyint(x * Scale);
  P.OffsetY = -std::nearbyint(y * Scale);
  return std::isfinite(P.OffsetX) && std::isfinite(P.OffsetY);
}

const QString kTooLarge = QStringLiteral("The picture is too large to be made.");

}  // namespace

void PaintToCanvas(TDLDrawing& Drawing, QPaintDevice* Device, std::int32_t OffsetX, std::int32_t OffsetY,
                   double Scale) {
  if (!Device || !std::isfinite(Scale) || Scale <= 0.0) return;
  TCanvas canvas(Device);
  // Only scale and offsets are given, so the tile corner stays at zero. A Scale of 0.5 paints 2
  // device units per drawing unit.
  PaintInto(Drawing, canvas, TPlacement{kBaseScale * Scale, static_cast<double>(OffsetX), static_cast<double>(OffsetY)},
            TWhich::All);
}

QByteArray MakeExtentMetafile(TDLDrawing& Drawing, QSize* Size) {
  TPlacement p;
  double w = 0, h = 0;
  if (!SelectionPlacement(Drawing, kBaseScale, p, w, h)) return {};
  const std::int32_t pw = PixelsOf(w, kBaseScale);
  const std::int32_t ph = PixelsOf(h, kBaseScale);
  if (pw < 0 || ph < 0) return {};
  // The far edge needs a pixel of its own: an extent of 40 units runs from 0 to 160, which is 161
  // pixels. This also gives a flat line a picture one pixel high.
  const QSize size(pw + 1, ph + 1);
  if (Size) *Size = size;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  {
    // The generator writes the document to its buffer when painting ends, so the canvas must be
    // gone before bytes is returned.
    TCanvas canvas(&svg);
    PaintInto(Drawing, canvas, p, TWhich::Selected);
  }
  return bytes;
}

QImage MakeSelectionBitmap(TDLDrawing& Drawing, std::int32_t Dpi) {
  if (Dpi <= 0) return {};
  // Pixels per millimetre: 80 dpi gives about 3.15, so a selection 40 mm wide becomes 126 + 1
  // pixels.
  const double k = Dpi / kMmPerInch;
  TPlacement p;
  double w = 0, h = 0;
  if (!SelectionPlacement(Drawing, k, p, w, h)) return {};
  const std::int32_t pw = PixelsOf(w, k);
  const std::int32_t ph = PixelsOf(h, k);
  if (pw < 0 || ph < 0 || !SizeAllowed(pw + 1, ph + 1)) return {};
  QImage image(pw + 1, ph + 1, QImage::Format_RGB32);
  if (image.isNull()) return {};
  // A new image holds whatever memory it was given: the figures go on white.
  image.fill(Qt::white);
  {
    TCanvas canvas(&image);
    PaintInto(Drawing, canvas, p, TWhich::Selected);
  }
  return image;
}

QImage MakePageBitmap(TDLDrawing& Drawing) {
  const std::int32_t w = PixelsOf(Drawing.WorkWidth(), kBaseScale);
  const std::int32_t h = PixelsOf(Drawing.WorkHeight(), kBaseScale);
  // Unlike the selection, the page gets no extra pixel, so a page of zero width or height is
  // refused here. A 210 x 297 page becomes 840 x 1188.
  if (!SizeAllowed(w, h)) return {};
  QImage image(w, h, QImage::Format_RGB32);
  if (image.isNull()) return {};
  image.fill(Qt::white);
  {
    TCanvas canvas(&image);
    PaintInto(Drawing, canvas, TPlacement{}, TWhich::All);
  }
  return image;
}

// ---------------------------------------------------------------------------
// Figure records

void WriteFigureRecords(TDLDrawing& Drawing, TMemoryStream& Stream) {
  std::vector<TFigure*> selected;
  Drawing.CollectSelected(selected);
  Stream.WriteU32(static_cast<std::uint32_t>(selected.size()));
  for (TFigure* f : selected) {
    // Each record is written to a stream of its own first, because its size has to stand in front
    // of it.
    TMemoryStream record;
    f->WriteRecord(record);
    Stream.WriteU32(static_cast<std::uint32_t>(record.Size()));
    Stream.Write(record.View());
  }
}

std::int32_t PasteFigureRecords(TDLDrawing& Drawing, std::int32_t LayerIndex, ByteSpan Bytes) {
  TByteReader r(Bytes);
  std::uint32_t count = 0;
  if (!r.ReadU32(count) || count == 0) return 0;
  TLayer* target = Drawing.GetLayer(LayerIndex);

  // Built aside first: the count comes from whatever program filled the
  // clipboard, so it sizes nothing, and a record that runs past the data ends
  // the reading with the figures read so far.
  std::vector<std::unique_ptr<TFigure>> read;
  for (std::uint32_t i = 0; i < count && !r.AtEnd(); ++i) {
    std::uint32_t size = 0;
    ByteSpan record;
    // The size is checked against what is left before any bytes are taken. By the time a record is
    // decoded the reader stands behind it, so an unknown class can be skipped with continue while
    // a bad size must end the loop.
    if (!r.ReadU32(size) || size > r.Remaining() || !r.ReadBytes(size, record)) break;
    std::unique_ptr<TFigure> f = ReadFigureRecord(record, nullptr, 1, &Drawing);
    if (!f) continue;  // a class this program does not know
    if (target)
      f->FLayer = target;
    else if (!f->FLayer)
      f->FLayer = Drawing.GetLayer(0);
    read.push_back(std::move(f));
  }
  if (read.empty()) return 0;

  std::unique_ptr<TUndoAction> action;
  // One action covers the whole paste, so a single undo takes back all its figures. Without undo
  // recording it stays null and the steps that use it are skipped.
  if (Drawing.RecordUndo()) action = TUndoHistory::InsertAction(nullptr, 0);
  for (auto& f : read) {
    // Checked before the figure is appended, or it would find itself. Figures pasted earlier in
    // this loop are already in the drawing, so a name repeated within the clipboard data is caught
    // too.
    if (Drawing.FindFigureByName(f->FName)) f->InitName();
    TFigure* pasted = Drawing.AppendFigure(std::move(f));
    pasted->SelectFigure();
    if (action) {
      action->Figures.push_back(pasted);
      // Counts the action's pointer to the figure; each entry added to Figures here is matched by
      // one count.
      ++pasted->FUndoRefs;
    }
    if (Drawing.OnObjectInserted) Drawing.OnObjectInserted(&Drawing, TInsertReason::irPasted);
  }
  Drawing.SetHasSelection();
  if (action) Drawing.AddUndoAction(std::move(action));
  // The pointers were moved out, but the vector keeps its length, so this is still the number of
  // figures pasted.
  return static_cast<std::int32_t>(read.size());
}

// ---------------------------------------------------------------------------
// Clipboard

void CopyToClipboard(TDLDrawing& Drawing) {
  std::vector<TFigure*> selected;
  Drawing.CollectSelected(selected);
  // Leaves the clipboard's present content alone when there is nothing to copy.
  if (selected.empty()) return;
  TMemoryStream stream;
  WriteFigureRecords(Drawing, stream);
  PutClipboardStreamWithPictures(stream, MakeExtentMetafile(Drawing), MakeSelectionBitmap(Drawing, 80));
}

void CutToClipboard(TDLDrawing& Drawing) {
  // Must run before the deletion, since it reads the selection that the next call removes.
  CopyToClipboard(Drawing);
  DeleteSelection(Drawing);
  Drawing.SetModified(true);
  Drawing.Refresh();
}

void PasteFromClipboard(TDLDrawing& Drawing, std::int32_t LayerIndex) {
  TMemoryStream stream;
  if (!GetClipboardStream(stream)) {
    // Another program's metafile becomes a metafile figure at the origin of
    // the base layer.
    QByteArray metafile;
    if (!GetClipboardMetafile(metafile)) return;
    std::string error;
    // Only a view of the bytes, so metafile has to stay alive and unchanged until the figure has
    // been added.
    const ByteSpan bytes(reinterpret_cast<const std::uint8_t*>(metafile.constData()),
                         static_cast<std::size_t>(metafile.size()));
    if (!AddMetafileObject(Drawing, 0, bytes, 0, 0, true, &error))
      Drawing.Prompts().Message(QString(), QString::fromStdString(error), TMsgButtons::Ok, TMsgIcon::Error);
    return;
  }
  if (PasteFigureRecords(Drawing, LayerIndex, stream.View()) == 0) return;
  Drawing.Refresh();
  Drawing.SetModified(true);
}

// ---------------------------------------------------------------------------
// Export

namespace {

bool Commit(QSaveFile& File, QString* Error) {
  // QSaveFile writes to a temporary file and replaces the target only here, so any return before
  // this point leaves an existing file as it was.
  if (File.commit()) return true;
  if (Error) *Error = File.errorString();
  return false;
}

}  // namespace

bool ExportBMP(TDLDrawing& Drawing, const QString& FileName, QString* Error) {
  const QImage image = MakePageBitmap(Drawing);
  if (image.isNull()) {
    if (Error) *Error = kTooLarge;
    return false;
  }
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "BMP")) {
    if (Error) *Error = file.errorString();
    file.cancelWriting();
    return false;
  }
  return Commit(file, Error);
}

bool ExportSVG(TDLDrawing& Drawing, const QString& FileName, QString* Error) {
  const std::int32_t w = PixelsOf(Drawing.WorkWidth(), kBaseScale);
  const std::int32_t h = PixelsOf(Drawing.WorkHeight(), kBaseScale);
  // Tenths of a millimetre for the physical size, while w and h give the coordinate range the
  // painting uses. A 210 mm wide page has tw = 2100 and w = 840.
  const std::int32_t tw = PixelsOf(Drawing.WorkWidth(), 10.0);
  const std::int32_t th = PixelsOf(Drawing.WorkHeight(), 10.0);
  if (w <= 0 || h <= 0 || tw <= 0 || th <= 0) {
    if (Error) *Error = kTooLarge;
    return false;
  }
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // At 254 dots per inch a size in tenths of millimetres reads as millimetres.
    svg.setResolution(254);
    svg.setSize(QSize(tw, th));
    svg.setViewBox(QRect(0, 0, w, h));
    // Declared last so that it is destroyed first, then the generator, then the buffer; the SVG
    // text is complete only after this block.
    TCanvas canvas(&svg);
    PaintInto(Drawing, canvas, TPlacement{}, TWhich::All);
  }
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    if (Error) *Error = file.errorString();
    file.cancelWriting();
    return false;
  }
  return Commit(file, Error);
}

// ---------------------------------------------------------------------------
// Printing

TTilePlan PlanTiles(double PageWidth, double PageHeight, double PaperWidth, double PaperHeight) {
  TTilePlan plan;
  auto axis = [](double Page, double Paper, double& Step, std::int32_t& Count) {
    if (Paper >= Page) {
      Step = Paper;
      Count = 1;
      return;
    }
    // Neighbouring sheets overlap by 2 mm; paper of 3 mm or less still
    // advances by 1 mm, so the count stays finite.
    Step = std::max(1.0, Paper - 2.0);
    // Rounds up to whole steps. A 400 mm page on 200 mm paper has a step of 198, and (400 + 197) /
    // 198 truncates to 3; two sheets would reach only 398 mm. The cap keeps the cast in range.
    Count = static_cast<std::int32_t>(std::min(1.0e6, std::trunc((Page + Step - 1.0) / Step)));
    Count = std::max(1, Count);
  };
  axis(PageWidth, PaperWidth, plan.StepX, plan.Columns);
  axis(PageHeight, PaperHeight, plan.StepY, plan.Rows);
  return plan;
}

namespace {

const QString kNoPaper =
    QStringLiteral("The printer reports no paper size or resolution; choose another printer or paper.");

bool StartJob(QPrinter& Printer, TCanvas& Canvas, const QString& Title, QString* Error) {
  // Set before the canvas is bound, because binding starts the job and the name must be known by
  // then.
  Printer.setDocName(Title);
  Canvas.Bind(&Printer);
  if (Canvas.Painter()) return true;
  if (Error) *Error = QStringLiteral("The print job could not be started.");
  return false;
}

}  // namespace

bool PrintDrawing(TDLDrawing& Drawing, QPrinter& Printer, const QString& Title, QString* Error,
                  const TPrintProgress& Progress) {
  const TPrinterMetrics m = PrinterMetrics(Printer);
  if (!m.Valid()) {
    if (Error) *Error = kNoPaper;
    return false;
  }
  if (Drawing.AutoTilePrint()) {
    const double pw = m.PaperWidthMm();
    const double ph = m.PaperHeightMm();
    // Up to 2 mm of overhang is accepted on one sheet: paper 208 mm wide takes a 210 mm page
    // whole, while 207 mm goes to tiles. PrintTiled starts its own job, so this branch comes
    // before StartJob.
    if (pw + 2 < Drawing.WorkWidth() || ph + 2 < Drawing.WorkHeight())
      return PrintTiled(Drawing, Printer, Title, pw, ph, Error, Progress);
  }
  TCanvas canvas;
  if (!StartJob(Printer, canvas, Title, Error)) return false;
  PaintSheet(Drawing, canvas, m.ResolutionY / kMmPerInch, 0.0, 0.0);
  canvas.Release();
  if (Progress) Progress(1, 1);
  return true;
}

bool PrintTiled(TDLDrawing& Drawing, QPrinter& Printer, const QString& Title, double PaperWidth,
                double PaperHeight, QString* Error, const TPrintProgress& Progress) {
  const TPrinterMetrics m = PrinterMetrics(Printer);
  // Written as a negated comparison so that a NaN size is refused as well.
  if (!m.Valid() || !(PaperWidth > 0) || !(PaperHeight > 0)) {
    if (Error) *Error = kNoPaper;
    return false;
  }
  const TTilePlan plan = PlanTiles(Drawing.WorkWidth(), Drawing.WorkHeight(), PaperWidth, PaperHeight);
  const std::int32_t sheets = plan.Rows * plan.Columns;
  TCanvas canvas;
  if (!StartJob(Printer, canvas, Title, Error)) return false;
  std::int32_t done = 0;
  for (std::int32_t r = 0; r < plan.Rows; ++r) {
    for (std::int32_t c = 0; c < plan.Columns; ++c) {
      // Each sheet shifts the page by whole steps: with a step of 198, column 1 starts at 198 mm
      // and repeats the last 2 mm of column 0 on 200 mm paper.
      PaintSheet(Drawing, canvas, m.ResolutionY / kMmPerInch, c * plan.StepX, r * plan.StepY);
      ++done;
      if (Progress && !Progress(done, sheets)) {
        // Aborted while the painter is still active; releasing the canvas first would end the job
        // normally and let it print.
        Printer.abort();
        canvas.Release();
        if (Error) *Error = QStringLiteral("Printing was cancelled.");
        return false;
      }
      // Not after the last sheet, which would add a blank page.
      if (done < sheets) Printer.newPage();
    }
  }
  canvas.Release();
  return true;
}

void PaintSheet(TDLDrawing& Drawing, TCanvas& Canvas, double PixelsPerMm, double TileX, double TileY) {
  // The device offset stays at zero; the sheet is chosen by the tile corner alone, and what falls
  // outside it is left to the canvas to cut off.
  TPlacement p;
  p.Scale = PixelsPerMm;
  p.TileX = TileX;
  p.TileY = TileY;
  PaintInto(Drawing, Canvas, p, TWhich::Print);
}

}  // namespace orv
