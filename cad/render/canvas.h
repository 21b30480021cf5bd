// The drawing canvas: one object over QPainter that keeps its pen, brush, font,
// pen mode and background mode between calls, can record what is drawn into a
// path, and draws in whole device pixels the way the figures expect (aliased,
// right and bottom edges of filled boxes excluded, a line's last pixel left
// out). Everything in the CAD layer draws through it.
//
// XOR mode works on QImage devices: every primitive is first composed on a
// scratch layer and then XORed onto the image in one pass, so a shape whose
// fill and outline overlap is still inverted once, and drawing the same
// figure twice restores the image byte for byte. On devices that are not
// images (printers, pictures) XOR mode draws as copy mode.
#pragma once

#include "cad/render/color.h"
#include "foundation/geom/geometry.h"
#include "foundation/geom/types.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QPainterPath>
#include <QRegion>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QPainter;
class QPaintDevice;

namespace orv {

// ---------------------------------------------------------------------------
// Pen, brush and font state.

enum TPenStyle : std::uint8_t {
  psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, psDashDotDot = 4, psClear = 5, psInsideFrame = 6
};
enum TPenMode : std::uint8_t { pmCopy = 0, pmXor = 1 };
enum TBrushStyle : std::uint8_t {
  bsSolid = 0, bsClear = 1, bsHorizontal = 2, bsVertical = 3, bsFDiagonal = 4, bsBDiagonal = 5,
  bsCross = 6, bsDiagCross = 7
};
enum TBkMode : std::uint8_t { bkTransparent = 1, bkOpaque = 2 };
enum TPolyFillMode : std::uint8_t { pfAlternate = 1, pfWinding = 2 };

// Font style bits.
using TFontStyles = std::uint8_t;
inline constexpr TFontStyles fsBold = 1;
inline constexpr TFontStyles fsItalic = 2;
inline constexpr TFontStyles fsUnderline = 4;
inline constexpr TFontStyles fsStrikeOut = 8;

inline constexpr std::uint8_t ANSI_CHARSET = 0;
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;
inline constexpr std::uint8_t SYMBOL_CHARSET = 2;
inline constexpr std::uint8_t GREEK_CHARSET = 161;

struct TPen {
  TColor Color = clBlack;
  int Width = 1;  // device pixels; 0 counts as 1
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

// A font as the figures keep it. Height follows the platform's LOGFONT rule:
// a positive height is the cell height (ascent + descent) in pixels, a negative
// one the character height (the em size), 0 a default size.
struct TFont {
  std::string Name = "Tahoma";
  int Height = -11;  // 8 points at 96 pixels per inch
  TFontStyles Style = 0;
  TColor Color = clBlack;
  std::uint8_t Charset = DEFAULT_CHARSET;

  double Size() const;          // points at 96 pixels per inch
  void SetSize(double Points);  // sets Height to the negative pixel size
  friend bool operator==(const TFont&, const TFont&) = default;
};

// The canvas's current font: a TFont plus the LOGFONT fields the engine sets
// one by one (average character width and escapement).
struct TCanvasFont : TFont {
  int Width = 0;       // average character width in pixels; 0 = natural proportions
  int Escapement = 0;  // tenths of a degree, counterclockwise as seen on the screen

  TCanvasFont() = default;
  TCanvasFont(const TFont& F) : TFont(F) {}  // NOLINT: assigning a figure font resets width and escapement
  TFont Plain() const { return static_cast<const TFont&>(*this); }
};

struct TSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// Metrics of the current font in pixels.
struct TTextMetric {
  int Height = 0;           // cell height = Ascent + Descent
  int Ascent = 0;
  int Descent = 0;
  int InternalLeading = 0;  // cell height minus the em size
  int AveCharWidth = 0;
};

// One point of a recorded path, with the platform's point type codes.
struct TPathPoint {
  double x = 0.0;
  double y = 0.0;
  std::uint8_t Type = 0;  // PT_MOVETO, PT_LINETO or PT_BEZIERTO, possibly with PT_CLOSEFIGURE
};
inline constexpr std::uint8_t PT_CLOSEFIGURE = 1;
inline constexpr std::uint8_t PT_LINETO = 2;
inline constexpr std::uint8_t PT_BEZIERTO = 4;
inline constexpr std::uint8_t PT_MOVETO = 6;

// Text formats of DrawText.
using TTextFormat = std::uint32_t;
inline constexpr TTextFormat DT_LEFT = 0x0;
inline constexpr TTextFormat DT_CENTER = 0x1;
inline constexpr TTextFormat DT_RIGHT = 0x2;
inline constexpr TTextFormat DT_WORDBREAK = 0x10;
inline constexpr TTextFormat DT_SINGLELINE = 0x20;
inline constexpr TTextFormat DT_CALCRECT = 0x400;

// Turns code-page bytes into screen text for a font character set. Without
// one the canvas uses the built-in code pages (Greek for charset 161, else Western).
using TTextDecoder = std::function<QString(std::string_view Bytes, std::uint8_t Charset)>;

// ---------------------------------------------------------------------------
// A figure's cached hit region, in device pixels. Three states: not built
// (the engine may build it), suppressed (the caller asked for none; the engine
// never replaces it), built (holds the region).

class THitRegion {
 public:
  enum class TState : std::uint8_t { NotBuilt, Suppressed, Built };

  THitRegion() = default;
  static THitRegion MakeSuppressed() {
    THitRegion R;
    R.FState = TState::Suppressed;
    return R;
  }

  TState State() const { return FState; }
  bool IsEmptySlot() const { return FState == TState::NotBuilt; }
  bool IsBuilt() const { return FState == TState::Built; }
  bool IsSuppressed() const { return FState == TState::Suppressed; }

  // Stores the region when the slot is empty; answers whether it was stored.
  bool Offer(const QRegion& Region) {
    if (FState != TState::NotBuilt) return false;
    FRegion = Region;
    FPolygon.clear();
    FCornerCount = 0;
    FState = TState::Built;
    return true;
  }
  // Stores the region of a polygon (device pixels, alternate fill) when the
  // slot is empty. The region itself is made when it is first read: a page
  // of figures repainted at every zoom step is seldom hit-tested between.
  bool OfferPolygon(std::vector<TPoint> Points) {
    if (FState != TState::NotBuilt) return false;
    FRegion = QRegion();
    if (Points.size() <= FCorners.size()) {
      FPolygon.clear();
      std::copy(Points.begin(), Points.end(), FCorners.begin());
      FCornerCount = static_cast<std::uint8_t>(Points.size());
    } else {
      FCornerCount = 0;
      FPolygon = std::move(Points);
    }
    FState = TState::Built;
    return true;
  }
  // The same with the polygon's points made by Point(i) for i < Count, kept
  // in the slot's own storage (a figure repainted at every zoom step offers
  // its polygon again each time).
  template <class F>
  bool OfferPolygonOf(std::size_t Count, F&& Point) {
    if (FState != TState::NotBuilt) return false;
    FRegion = QRegion();
    if (Count <= FCorners.size()) {
      FPolygon.clear();
      for (std::size_t i = 0; i < Count; ++i) FCorners[i] = Point(i);
      FCornerCount = static_cast<std::uint8_t>(Count);
    } else {
      FCornerCount = 0;
      FPolygon.resize(Count);
      for (std::size_t i = 0; i < Count; ++i) FPolygon[i] = Point(i);
    }
    FState = TState::Built;
    return true;
  }
  // Builds the region only when the slot is empty (Make is not called otherwise).
  template <class F>
  bool OfferWith(F&& Make) {
    if (FState != TState::NotBuilt) return false;
    return Offer(Make());
  }
  void Suppress() {
    FRegion = QRegion();
    FPolygon.clear();
    FCornerCount = 0;
    FState = TState::Suppressed;
  }
  void Free() {
    FRegion = QRegion();
    FPolygon.clear();
    FCornerCount = 0;
    FState = TState::NotBuilt;
  }
  const QRegion& Region() const;
  bool Contains(int X, int Y) const { return FState == TState::Built && Region().contains(QPoint(X, Y)); }

 private:
  TState FState = TState::NotBuilt;
  mutable QRegion FRegion;
  // The polygon of a region not made yet: up to four corners (a text's box,
  // a rectangle) in the slot itself, where a page of labels would otherwise
  // hold a heap block for each; a longer one in its own list.
  mutable std::array<TPoint, 4> FCorners{};
  mutable std::uint8_t FCornerCount = 0;
  mutable std::vector<TPoint> FPolygon;
};

// Region helpers (device pixels).
QRegion PolygonRgn(std::span<const TPoint> Points, TPolyFillMode Mode = pfAlternate);
QRegion EllipticRgn(int Left, int Top, int Right, int Bottom);  // right and bottom excluded
QRegion RectRgn(int Left, int Top, int Right, int Bottom);      // right and bottom excluded
QRegion PathRgn(const QPainterPath& Path, TPolyFillMode Mode);

// ---------------------------------------------------------------------------

class TCanvas {
 public:
  // A canvas bound to no device draws nothing but still measures text.
  TCanvas();
  explicit TCanvas(QImage* Image);
  explicit TCanvas(QPaintDevice* Device);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // Binding. The device is the binder's; the canvas never frees it. Release
  // ends the painter (call it before the device is painted elsewhere or resized).
  void Bind(QImage* Image);
  void Bind(QPaintDevice* Device);
  QPaintDevice* Device() const { return FDevice; }
  QImage* Image() const { return FImage; }
  void Release();

  // Current state, kept between calls and read by every primitive.
  TPen Pen;
  TBrush Brush;
  TCanvasFont Font;
  TBkMode BkMode = bkOpaque;
  TColor BkColor = clWhite;
  TPolyFillMode PolyFillMode = pfAlternate;
  int CharacterExtra = 0;  // pixels added after every character

  // Setting the brush the class library's way also sets the background: a
  // solid brush paints an opaque background of its colour, others leave it clear.
  void SetBrush(TColor Color, TBrushStyle Style);
  void SetPen(TColor Color, int Width, TPenStyle Style);
  // Pattern brush replacing the brush for fills until cleared (nullptr).
  void SetPatternBrush(const QImage* Pattern);

  // Pen position and lines (device pixels). LineTo leaves out the last pixel.
  TPoint PenPos() const { return FPenPos; }
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  // The pen's place is unknown (the engine was asked to move or draw it to a
  // point without a place on the device): until a MoveTo, the next LineTo or
  // PolyBezierTo draws nothing and only moves the pen to its end. PenPos
  // keeps the last known place meanwhile.
  void LosePenPos() { FPenLost = true; }
  bool PenPosKnown() const { return !FPenLost; }
  void Polyline(std::span<const TPoint> Points);
  void Polygon(std::span<const TPoint> Points);
  void PolyBezier(std::span<const TPoint> Points);    // 3n + 1 points
  void PolyBezierTo(std::span<const TPoint> Points);  // 3n points from the pen position
  void Ellipse(int X1, int Y1, int X2, int Y2);       // in the box, right and bottom excluded
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void FillRect(int X1, int Y1, int X2, int Y2);      // brush only

  // Text. TextOut anchors the top-left corner of the text cell at (X, Y),
  // turned by the font's escapement about that corner.
  void TextOut(int X, int Y, const QString& Text);
  // Code-page bytes as Decode reads them; kept decoded with their layout
  // while no decoder is installed.
  void TextOut(int X, int Y, std::string_view Bytes);
  void TextOut(int X, int Y, const char* Bytes) { TextOut(X, Y, std::string_view(Bytes)); }
  // TextOut, then the TextExtent of the same bytes, with one look-up of the font and text.
  TSize TextOutExtent(int X, int Y, std::string_view Bytes);
  TSize TextExtent(const QString& Text) const;  // includes CharacterExtra for each character
  TSize TextExtent(std::string_view Bytes) const;
  TSize TextExtent(const char* Bytes) const { return TextExtent(std::string_view(Bytes)); }
  int TextWidth(const QString& Text) const { return TextExtent(Text).cx; }
  int TextHeight(const QString& Text) const { return TextExtent(Text).cy; }
  TTextMetric GetTextMetrics() const;
  // Word-wrapped text in a rectangle; answers the height of the text. With
  // DT_CALCRECT nothing is drawn and the rectangle's bottom (and right, for a
  // single line) is set to the text's extent.
  int DrawText(const QString& Text, TRect& Rect, TTextFormat Format);
  QString Decode(std::string_view Bytes) const;
  void SetTextDecoder(TTextDecoder Decoder) {
    FDecoder = std::move(Decoder);
    FLastBytesShaped = nullptr;
  }
  // The QFont that draws the current font (pixel size solved from the cell height).
  QFont QtFont() const;

  // Inverts the image onto the canvas with its top-left corner at (X, Y) (XOR
  // of the colour bytes; black pixels leave the canvas unchanged).
  void InvertImage(int X, int Y, const QImage& Source);
  // Draws an image stretched into the rectangle (copy).
  void StretchDraw(const TRect& Target, const QImage& Source);

  // Path recording: between BeginPath and EndPath every primitive goes into
  // the path instead of onto the device.
  void BeginPath();
  void EndPath();
  void AbortPath();
  bool PathOpen() const { return FPathOpen; }
  bool HasPath() const { return FHasPath; }
  void StrokeAndFillPath();
  QRegion PathToRegion();  // consumes the path
  std::vector<TPathPoint> GetPath() const;
  const QPainterPath& RecordedPath() const { return FPath; }

  // Clipping (device pixels). nullptr removes it.
  void SelectClipRegion(const QRegion* Region);
  std::optional<QRegion> ClipRegion() const { return FClip; }
  TRect ClipBox() const;  // the clip's bounds, or the device's rectangle

  // World transform: device = transform(logical).
  void SetWorldTransform(const QTransform& Transform);
  void SetRotationTransform(double Angle);           // (cos, sin, -sin, cos)
  void ResetTransform();
  const QTransform& WorldTransform() const { return FTransform; }

  // Within a text batch, texts drawn one after another in the same font and
  // colour, neither turned nor stretched and on a clear background, may be
  // drawn together when the batch ends or anything else is drawn, with the
  // pixels they would have drawn one by one. Batches nest; the outermost end
  // draws what waits. Code that reads the device's pixels does so outside one.
  void BeginTextBatch();
  void EndTextBatch();

  // The painter on the device (begun on demand); nullptr without a device.
  // Texts drawn in a row share a saved painter state, which this puts back
  // first; code that saves the painter's state itself draws no text through
  // the canvas before it restores it.
  QPainter* Painter();

 private:
  // Text is measured and laid out once for each font as the device draws it
  // (a face) and each string in that face, and kept while the canvas lives:
  // a page of labels shares a handful of faces and strings, and a repaint
  // reads them instead of making them again.
  struct TFace;
  struct TShapedText;
  enum class TDraw : std::uint8_t { Stroke, Fill, StrokeAndFill };

  void Emit(const QPainterPath& Path, TDraw What);
  void EmitRecordedPath(TDraw What);
  void Render(QPainter& P, const QPainterPath& Path, TDraw What);
  void Setup(QPainter& P, TDraw What) const;
  QRect DeviceBounds(const QPainterPath& Path) const;
  QPainter* XorLayer();
  void FlushXor(const QRect& Bounds);
  void DrawTextLine(double X, double Y, const QString& Text);
  void DrawTextLine(double X, double Y, const TFace& Face, TShapedText& Shaped);
  bool BatchesAtOnce(const TFace& Face, const TShapedText& Shaped) const;
  // The glyphs of Text in the current font and letter spacing, drawn under
  // Transform with its cell's background as QPainter::drawText and the cell
  // fill draw them; false (nothing drawn) where that is not proven (a
  // decorated font, control or right-to-left characters): the caller draws
  // the text itself then.
  bool DrawShapedText(QPainter& P, const TFace& Face, TShapedText& Shaped, const QFont& Spaced, double Ascent,
                      const QTransform& Transform, const QRectF& Cellbox);
  // The painter on the device without closing the texts' shared state; and
  // the closing of that state (before anything but text is drawn).
  QPainter* OpenPainter();
  void CloseTextState();
  // Texts waiting in the batch (BeginTextBatch).
  void PrepareBatchGlyphs(TFace& Face, TShapedText& T, double Ascent);
  void AddToTextBatch(const TFace& Face, const TShapedText& T, double Dx, double Dy);
  void FlushTextBatch();
  void SetTextPen(QPainter& P, TColor Colour);
  double SolvePixelSize(const QFont& Base, int Height) const;
  double CellHeightAt(QFont F, double PixelSize) const;
  const QPaintDevice* MeasureDevice() const;
  int Dpi() const;
  // The face of the current font on the measuring device.
  const TFace& CurrentFace() const;
  // Text laid out in Face (its advance; its glyphs once drawn).
  TShapedText& Shape(const TFace& Face, const QString& Text) const;
  // Bytes of the current character set, decoded by the built-in code pages
  // and laid out in Face; none while a decoder is installed.
  TShapedText* ShapeBytes(const TFace& Face, std::string_view Bytes) const;

  QPaintDevice* FDevice = nullptr;
  QImage* FImage = nullptr;
  std::unique_ptr<QPainter> FPainter;
  std::unique_ptr<QImage> FXorImage;
  std::unique_ptr<QPainter> FXorPainter;
  mutable std::unique_ptr<QImage> FMeasureDevice;  // for measuring without a device
  std::unique_ptr<QImage> FPattern;
  TPoint FPenPos;
  bool FPenLost = false;
  bool FPathOpen = false;
  bool FHasPath = false;
  QPainterPath FPath;
  std::optional<QRegion> FClip;
  QTransform FTransform;
  TTextDecoder FDecoder;
  mutable QHash<QString, double> FSizeCache;  // solved pixel sizes and cell ratios per face
  mutable std::vector<std::unique_ptr<TFace>> FFaces;
  mutable std::size_t FLastFace = 0;
  mutable std::size_t FShapedCount = 0;
  // Texts drawn in a row share one saved painter state (DrawShapedText).
  bool FTextState = false;
  bool FTextPenSet = false;
  TColor FTextPen = clBlack;
  int FTextBatchDepth = 0;
  struct TTextBatch {
    static constexpr std::size_t kMaxGlyphs = 2048;
    std::uint64_t FaceId = 0;
    int FontIndex = -1;
    QRawFont Font;
    TColor Colour = clBlack;
    // The first Count of the buffers wait; the buffers keep their room.
    std::size_t Count = 0;
    std::vector<quint32> Glyphs;
    std::vector<QPointF> Places;
  } FBatch;
  mutable std::uint64_t FFaceIds = 0;
  mutable TShapedText* FLastShaped = nullptr;
  mutable const TFace* FLastShapedFace = nullptr;
  mutable QString FLastShapedText;
  mutable TShapedText* FLastBytesShaped = nullptr;
  mutable const TFace* FLastBytesFace = nullptr;
  mutable std::uint8_t FLastBytesCharset = 0;
  mutable std::string FLastBytes;
  mutable int FDpi = 0;  // of the measuring device; 0 until asked
};

// A text batch (TCanvas::BeginTextBatch) for as long as the object lives.
class TTextBatchScope {
 public:
  explicit TTextBatchScope(TCanvas& Canvas) : FCanvas(Canvas) { FCanvas.BeginTextBatch(); }
  ~TTextBatchScope() { FCanvas.EndTextBatch(); }
  TTextBatchScope(const TTextBatchScope&) = delete;
  TTextBatchScope& operator=(const TTextBatchScope&) = delete;

 private:
  TCanvas& FCanvas;
};

}  // namespace orv
