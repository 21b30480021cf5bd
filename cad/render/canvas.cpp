#include "cad/render/canvas.h"

#include "foundation/codepage/codepage.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace orv {

namespace {

constexpr double kMaxPixelSize = 20000.0;  // larger text is clipped anyway

QPolygon ToPolygon(std::span<const TPoint> Points) {
  QPolygon Poly(static_cast<int>(Points.size()));
  for (std::size_t i = 0; i < Points.size(); ++i) Poly.setPoint(static_cast<int>(i), Points[i].x, Points[i].y);
  return Poly;
}

Qt::BrushStyle QtHatch(TBrushStyle Style) {
  switch (Style) {
    case bsSolid: return Qt::SolidPattern;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    case bsClear:
    default: return Qt::NoBrush;
  }
}

// Dash patterns of the platform's styled pens, in units of the pen width.
QList<qreal> DashPattern(TPenStyle Style) {
  switch (Style) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
  }
}

bool Finite(double V) { return std::isfinite(V); }

}  // namespace

// ---------------------------------------------------------------------------
// Fonts

double TFont::Size() const {
  if (Height < 0) return -double(Height) * 72.0 / 96.0;
  return Height * 72.0 / 96.0;
}

void TFont::SetSize(double Points) { Height = -SafeRound(Points * 96.0 / 72.0); }

// ---------------------------------------------------------------------------
// Regions

// Regions are kept inside a window around the device origin: a shape far
// larger than any device would otherwise cost one rectangle per scan line.
namespace {
constexpr int kRegionLimit = 1 << 15;

const QRectF& RegionWindow() {
  static const QRectF W(-kRegionLimit, -kRegionLimit, 2.0 * kRegionLimit, 2.0 * kRegionLimit);
  return W;
}

bool InsideWindow(const QRectF& B) { return RegionWindow().contains(B); }

// Region of a path already known to be inside the window.
QRegion RegionOfPolygons(const QList<QPolygonF>& Parts, TPolyFillMode Mode) {
  QRegion Result;
  for (const QPolygonF& Part : Parts) {
    QPolygon Poly(Part.size());
    for (int i = 0; i < Part.size(); ++i) Poly.setPoint(i, SafeRound(Part[i].x()), SafeRound(Part[i].y()));
    if (Poly.size() < 3) continue;
    const QRegion R(Poly, Mode == pfWinding ? Qt::WindingFill : Qt::OddEvenFill);
    // Alternate fill: a point inside an even number of contours is outside.
    Result = Mode == pfWinding ? Result.united(R) : Result.xored(R);
  }
  return Result;
}

QPainterPath ClipToWindow(const QPainterPath& Path) {
  QPainterPath Window;
  Window.addRect(RegionWindow());
  return Path.intersected(Window);
}
}  // namespace

const QRegion& THitRegion::Region() const {
  if (FCornerCount > 0) {
    FRegion = PolygonRgn(std::span<const TPoint>(FCorners.data(), FCornerCount), pfAlternate);
    FCornerCount = 0;
  } else if (!FPolygon.empty()) {
    FRegion = PolygonRgn(FPolygon, pfAlternate);
    FPolygon.clear();
  }
  return FRegion;
}

QRegion PolygonRgn(std::span<const TPoint> Points, TPolyFillMode Mode) {
  if (Points.size() < 3) return QRegion();
  const QPolygon Poly = ToPolygon(Points);
  const auto [MinX, MaxX] = std::minmax_element(Points.begin(), Points.end(), [](auto& A, auto& B) { return A.x < B.x; });
  const auto [MinY, MaxY] = std::minmax_element(Points.begin(), Points.end(), [](auto& A, auto& B) { return A.y < B.y; });
  if (InsideWindow(QRectF(QPointF(MinX->x, MinY->y), QPointF(MaxX->x, MaxY->y))))
    return QRegion(Poly, Mode == pfWinding ? Qt::WindingFill : Qt::OddEvenFill);
  QPainterPath Path;
  Path.setFillRule(Mode == pfWinding ? Qt::WindingFill : Qt::OddEvenFill);
  Path.addPolygon(QPolygonF(Poly));
  Path.closeSubpath();
  return RegionOfPolygons(ClipToWindow(Path).toSubpathPolygons(), pfAlternate);
}

QRegion EllipticRgn(int Left, int Top, int Right, int Bottom) {
  const double L = std::min(Left, Right), R = std::max(Left, Right), T = std::min(Top, Bottom),
               B = std::max(Top, Bottom);
  if (R - L < 1 || B - T < 1) return QRegion();
  const QRectF Box(L, T, R - L, B - T);
  if (InsideWindow(Box)) return QRegion(QRect(int(L), int(T), int(R - L), int(B - T)), QRegion::Ellipse);
  QPainterPath Path;
  Path.addEllipse(Box);
  return RegionOfPolygons(ClipToWindow(Path).toSubpathPolygons(), pfAlternate);
}

QRegion RectRgn(int Left, int Top, int Right, int Bottom) {
  const QRectF Box = QRectF(QPointF(std::min(Left, Right), std::min(Top, Bottom)),
                            QPointF(std::max(Left, Right), std::max(Top, Bottom)))
                         .intersected(RegionWindow());
  if (Box.isEmpty()) return QRegion();
  return QRegion(Box.toRect());
}

QRegion PathRgn(const QPainterPath& Path, TPolyFillMode Mode) {
  if (InsideWindow(Path.controlPointRect())) return RegionOfPolygons(Path.toSubpathPolygons(), Mode);
  QPainterPath P = Path;
  P.setFillRule(Mode == pfWinding ? Qt::WindingFill : Qt::OddEvenFill);
  return RegionOfPolygons(ClipToWindow(P).toSubpathPolygons(), pfAlternate);
}

// ---------------------------------------------------------------------------
// Binding

TCanvas::TCanvas() = default;
TCanvas::TCanvas(QImage* Image) { Bind(Image); }
TCanvas::TCanvas(QPaintDevice* Device) { Bind(Device); }

TCanvas::~TCanvas() {
  // The texts' painter state is put back before the painter ends: a painter
  // ended with a state still saved says so on standard error.
  CloseTextState();
  if (FXorPainter) FXorPainter->end();
  if (FPainter) FPainter->end();
}

void TCanvas::Bind(QImage* Image) {
  Release();
  FDpi = 0;
  FImage = Image;
  FDevice = Image;
}

void TCanvas::Bind(QPaintDevice* Device) {
  Release();
  FDpi = 0;
  FDevice = Device;
  FImage = (Device && Device->devType() == QInternal::Image) ? static_cast<QImage*>(Device) : nullptr;
}

void TCanvas::Release() {
  CloseTextState();
  if (FXorPainter) {
    FXorPainter->end();
    FXorPainter.reset();
  }
  FXorImage.reset();
  if (FPainter) {
    FPainter->end();
    FPainter.reset();
  }
}

QPainter* TCanvas::Painter() {
  CloseTextState();
  return OpenPainter();
}

void TCanvas::CloseTextState() {
  if (!FTextState) return;
  FlushTextBatch();
  FTextState = false;
  if (FPainter) FPainter->restore();
}

QPainter* TCanvas::OpenPainter() {
  if (!FDevice) return nullptr;
  if (FImage && FImage->isNull()) return nullptr;
  if (!FPainter) {
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(FDevice)) {
      FPainter.reset();
      return nullptr;
    }
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setRenderHint(QPainter::TextAntialiasing, true);
    if (FClip) FPainter->setClipRegion(*FClip);
    FPainter->setWorldTransform(FTransform);
  }
  return FPainter.get();
}

QPainter* TCanvas::XorLayer() {
  if (!FImage || FImage->isNull()) return nullptr;
  if (FXorImage && FXorImage->size() != FImage->size()) {
    FXorPainter->end();
    FXorPainter.reset();
    FXorImage.reset();
  }
  if (!FXorImage) {
    FXorImage = std::make_unique<QImage>(FImage->size(), QImage::Format_ARGB32_Premultiplied);
    FXorImage->fill(Qt::transparent);
    FXorPainter = std::make_unique<QPainter>(FXorImage.get());
    FXorPainter->setRenderHint(QPainter::Antialiasing, false);
    FXorPainter->setRenderHint(QPainter::TextAntialiasing, false);
  }
  FXorPainter->setWorldMatrixEnabled(true);
  if (FClip)
    FXorPainter->setClipRegion(*FClip);
  else
    FXorPainter->setClipping(false);
  FXorPainter->setWorldTransform(FTransform);
  return FXorPainter.get();
}

void TCanvas::FlushXor(const QRect& Bounds) {
  QPainter* P = Painter();
  if (!P || !FXorImage) return;
  const QRect R = Bounds.intersected(FXorImage->rect());
  if (R.isEmpty()) return;
  P->save();
  P->resetTransform();
  P->setClipping(false);
  P->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  P->drawImage(R.topLeft(), *FXorImage, R);
  P->restore();
  FXorPainter->save();
  FXorPainter->resetTransform();
  FXorPainter->setClipping(false);
  FXorPainter->setCompositionMode(QPainter::CompositionMode_Source);
  FXorPainter->fillRect(R, Qt::transparent);
  FXorPainter->restore();
}

// ---------------------------------------------------------------------------
// State

void TCanvas::SetBrush(TColor Color, TBrushStyle Style) {
  Brush.Color = Color;
  Brush.Style = Style;
  BkColor = Color;
  BkMode = Style == bsSolid ? bkOpaque : bkTransparent;
}

void TCanvas::SetPen(TColor Color, int Width, TPenStyle Style) {
  Pen.Color = Color;
  Pen.Width = Width;
  Pen.Style = Style;
}

void TCanvas::SetPatternBrush(const QImage* Pattern) {
  if (Pattern && !Pattern->isNull())
    FPattern = std::make_unique<QImage>(*Pattern);
  else
    FPattern.reset();
}

void TCanvas::Setup(QPainter& P, TDraw What) const {
  if (What != TDraw::Fill && Pen.Style != psClear) {
    QPen Q(ColorToQColor(Pen.Color));
    if (Pen.Width <= 1) {
      Q.setWidth(0);  // cosmetic: one pixel whatever the transform
      Q.setCapStyle(Qt::FlatCap);
      Q.setJoinStyle(Qt::MiterJoin);
    } else {
      Q.setWidth(Pen.Width);
      Q.setCapStyle(Qt::RoundCap);
      Q.setJoinStyle(Qt::RoundJoin);
    }
    const QList<qreal> Dashes = DashPattern(Pen.Style);
    if (!Dashes.isEmpty()) Q.setDashPattern(Dashes);
    P.setPen(Q);
  } else {
    P.setPen(Qt::NoPen);
  }
  if (What != TDraw::Stroke && (FPattern || Brush.Style != bsClear)) {
    if (FPattern)
      P.setBrush(QBrush(*FPattern));
    else
      P.setBrush(QBrush(ColorToQColor(Brush.Color), QtHatch(Brush.Style)));
  } else {
    P.setBrush(Qt::NoBrush);
  }
  P.setBackgroundMode(BkMode == bkOpaque ? Qt::OpaqueMode : Qt::TransparentMode);
  P.setBackground(QBrush(ColorToQColor(BkColor)));
  P.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Device pixels a path may touch, limited to the image (the XOR layer's size).
QRect TCanvas::DeviceBounds(const QPainterPath& Path) const {
  const QRectF B = FTransform.map(Path).boundingRect();
  const double Margin = std::max(Pen.Width, 1) + 2.0;
  if (!Finite(B.left()) || !Finite(B.top()) || !Finite(B.right()) || !Finite(B.bottom())) return QRect();
  const double W = FImage ? FImage->width() : 0, H = FImage ? FImage->height() : 0;
  const double L = std::clamp(std::floor(B.left()) - Margin, 0.0, W), T = std::clamp(std::floor(B.top()) - Margin, 0.0, H);
  const double R = std::clamp(std::ceil(B.right()) + Margin, 0.0, W), Bt = std::clamp(std::ceil(B.bottom()) + Margin, 0.0, H);
  if (R <= L || Bt <= T) return QRect();
  return QRect(int(L), int(T), int(R - L), int(Bt - T));
}

void TCanvas::Render(QPainter& P, const QPainterPath& Path, TDraw What) {
  Setup(P, What);
  if (P.pen().style() == Qt::NoPen && P.brush().style() == Qt::NoBrush) return;
  P.drawPath(Path);
}

// Every primitive ends here: into the open path, onto the XOR layer, or onto the device.
void TCanvas::Emit(const QPainterPath& Path, TDraw What) {
  if (FPathOpen) {
    FPath.addPath(FTransform.map(Path));
    FHasPath = true;
    return;
  }
  if (Pen.Mode == pmXor && FImage) {
    QPainter* L = XorLayer();
    if (!L) return;
    Render(*L, Path, What);
    FlushXor(DeviceBounds(Path));
    return;
  }
  if (QPainter* P = Painter()) Render(*P, Path, What);
}

// ---------------------------------------------------------------------------
// Lines and shapes

void TCanvas::MoveTo(int X, int Y) {
  FPenPos = TPoint{X, Y};
  FPenLost = false;
  if (FPathOpen) {
    FPath.moveTo(FTransform.map(QPointF(X, Y)));
    FHasPath = true;
  }
}

void TCanvas::LineTo(int X, int Y) {
  if (FPenLost) {
    MoveTo(X, Y);
    return;
  }
  const TPoint From = FPenPos;
  FPenPos = TPoint{X, Y};
  if (FPathOpen) {
    const QPointF A = FTransform.map(QPointF(From.x, From.y));
    if (FPath.elementCount() == 0 || FPath.currentPosition() != A) FPath.moveTo(A);
    FPath.lineTo(FTransform.map(QPointF(X, Y)));
    FHasPath = true;
    return;
  }
  QPainterPath Path;
  Path.moveTo(From.x, From.y);
  Path.lineTo(X, Y);
  Emit(Path, TDraw::Stroke);
}

void TCanvas::Polyline(std::span<const TPoint> Points) {
  if (Points.size() < 2) return;
  QPainterPath Path;
  Path.moveTo(Points[0].x, Points[0].y);
  for (std::size_t i = 1; i < Points.size(); ++i) Path.lineTo(Points[i].x, Points[i].y);
  Emit(Path, TDraw::Stroke);
}

void TCanvas::Polygon(std::span<const TPoint> Points) {
  if (Points.size() < 2) return;
  QPainterPath Path;
  Path.setFillRule(PolyFillMode == pfWinding ? Qt::WindingFill : Qt::OddEvenFill);
  Path.addPolygon(ToPolygon(Points));
  Path.closeSubpath();
  Emit(Path, TDraw::StrokeAndFill);
}

void TCanvas::PolyBezier(std::span<const TPoint> Points) {
  if (Points.size() < 4) return;
  QPainterPath Path;
  Path.moveTo(Points[0].x, Points[0].y);
  for (std::size_t i = 1; i + 2 < Points.size(); i += 3)
    Path.cubicTo(Points[i].x, Points[i].y, Points[i + 1].x, Points[i + 1].y, Points[i + 2].x, Points[i + 2].y);
  Emit(Path, TDraw::Stroke);
}

void TCanvas::PolyBezierTo(std::span<const TPoint> Points) {
  if (Points.size() < 3) return;
  if (FPenLost) {
    const TPoint End = Points[(Points.size() / 3) * 3 - 1];
    MoveTo(End.x, End.y);
    return;
  }
  const TPoint From = FPenPos;
  FPenPos = Points[(Points.size() / 3) * 3 - 1];
  if (FPathOpen) {
    const QPointF A = FTransform.map(QPointF(From.x, From.y));
    if (FPath.elementCount() == 0 || FPath.currentPosition() != A) FPath.moveTo(A);
    for (std::size_t i = 0; i + 2 < Points.size(); i += 3)
      FPath.cubicTo(FTransform.map(QPointF(Points[i].x, Points[i].y)),
                    FTransform.map(QPointF(Points[i + 1].x, Points[i + 1].y)),
                    FTransform.map(QPointF(Points[i + 2].x, Points[i + 2].y)));
    FHasPath = true;
    return;
  }
  QPainterPath Path;
  Path.moveTo(From.x, From.y);
  for (std::size_t i = 0; i + 2 < Points.size(); i += 3)
    Path.cubicTo(Points[i].x, Points[i].y, Points[i + 1].x, Points[i + 1].y, Points[i + 2].x, Points[i + 2].y);
  Emit(Path, TDraw::Stroke);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  const int L = std::min(X1, X2), R = std::max(X1, X2), T = std::min(Y1, Y2), B = std::max(Y1, Y2);
  QPainterPath Path;
  // Half a pixel short of the box: the aliased outline then covers columns
  // L..R-1 and the fill alone L..R-2, as the platform draws ellipses.
  Path.addEllipse(QRectF(L, T, std::max(double(R) - L - 0.5, 0.0), std::max(double(B) - T - 0.5, 0.0)));
  Emit(Path, TDraw::StrokeAndFill);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  const int L = std::min(X1, X2), R = std::max(X1, X2), T = std::min(Y1, Y2), B = std::max(Y1, Y2);
  QPainterPath Path;
  Path.addRect(QRectF(L, T, std::max(double(R) - L - 1, 0.0), std::max(double(B) - T - 1, 0.0)));
  Emit(Path, TDraw::StrokeAndFill);
}

void TCanvas::FillRect(int X1, int Y1, int X2, int Y2) {
  const int L = std::min(X1, X2), R = std::max(X1, X2), T = std::min(Y1, Y2), B = std::max(Y1, Y2);
  QPainterPath Path;
  Path.addRect(QRectF(L, T, double(R) - L, double(B) - T));
  Emit(Path, TDraw::Fill);
}

// ---------------------------------------------------------------------------
// Text

QString TCanvas::Decode(std::string_view Bytes) const {
  if (FDecoder) return FDecoder(Bytes, Font.Charset);
  return DecodeCodePage(Bytes, CodePageOfCharset(Font.Charset));
}

const QPaintDevice* TCanvas::MeasureDevice() const {
  if (FDevice) return FDevice;
  if (!FMeasureDevice) FMeasureDevice = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
  return FMeasureDevice.get();
}

int TCanvas::Dpi() const {
  // Asked once per device: the fonts are found by it at every text.
  if (FDpi > 0) return FDpi;
  const int D = MeasureDevice()->logicalDpiY();
  FDpi = D > 0 ? D : 96;
  return FDpi;
}

double TCanvas::CellHeightAt(QFont F, double PixelSize) const {
  F.setPointSizeF(PixelSize * 72.0 / Dpi());
  const QFontMetricsF M(F, MeasureDevice());
  return M.ascent() + M.descent();
}

// A positive height is the cell height = ascent + descent. The fonts report
// whole-pixel ascents and descents, so the pixel size is solved by a few
// proportional steps and the closest one kept (not above the height on a tie).
double TCanvas::SolvePixelSize(const QFont& Base, int Height) const {
  if (Height < 0) return std::min<double>(-static_cast<double>(Height), kMaxPixelSize);
  if (Height == 0) return 13.0;
  const double Target = std::min<double>(Height, kMaxPixelSize);
  const QString Face = Base.family() + QChar(Base.bold() ? 'b' : 'n') + QChar(Base.italic() ? 'i' : 'n') +
                       QString::number(Dpi());
  const QString Key = Face + QChar('/') + QString::number(Height);
  if (const auto It = FSizeCache.constFind(Key); It != FSizeCache.constEnd()) return It.value();
  if (FSizeCache.size() > 2048) FSizeCache.clear();
  double Ratio = FSizeCache.value(Face, 0.0);
  if (Ratio <= 0.0) {
    Ratio = CellHeightAt(Base, 200.0) / 200.0;
    if (!(Ratio > 0.2 && Ratio < 5.0)) Ratio = 1.15;
    FSizeCache.insert(Face, Ratio);
  }
  double Px = std::clamp(Target / Ratio, 1.0, kMaxPixelSize);
  double Best = Px, BestErr = std::numeric_limits<double>::infinity();
  double Below = 0.0, Above = 0.0;  // sizes known to give a smaller or larger cell
  for (int Step = 0; Step < 10; ++Step) {
    const double Cell = CellHeightAt(Base, Px);
    const double Err = Cell - Target;
    if (std::fabs(Err) < std::fabs(BestErr) || (std::fabs(Err) == std::fabs(BestErr) && Err < 0)) {
      Best = Px;
      BestErr = Err;
    }
    if (std::fabs(Err) < 0.5 || !(Cell > 0)) break;
    (Err > 0 ? Above : Below) = Px;
    if (Below > 0 && Above > 0)
      Px = (Below + Above) / 2;
    else
      Px = std::clamp(Px * Target / Cell, 1.0, kMaxPixelSize);
  }
  FSizeCache.insert(Key, Best);
  return Best;
}

// ---------------------------------------------------------------------------
// Faces and shaped text

namespace {

// Faces kept at most; more (a drawing zoomed through many sizes) start the list again.
constexpr std::size_t kMaxFaces = 64;
// Strings kept over all faces at most.
constexpr std::size_t kMaxShapedTexts = 32768;

// What makes a face: the font as the canvas holds it, and the device's dots per inch.
struct TFaceKey {
  std::string Name;
  TFontStyles Style = 0;
  int Height = 0;
  int Width = 0;
  int Dpi = 0;
};

struct TStringHash {
  std::size_t operator()(const QString& S) const noexcept { return qHash(S); }
};

// Characters whose drawing through a laid-out line is not proven to match
// QPainter::drawText's: controls and breaks (a line break, a tab, an object
// mark) and anything that turns the direction of the text.
bool PlainLeftToRight(const QString& Text) {
  for (const QChar C : Text) {
    const char16_t U = C.unicode();
    if (U < 0x20 || (U >= 0x7F && U < 0xA0) || U == 0x2028 || U == 0x2029 || U == 0xFFFC) return false;
    switch (C.direction()) {
      case QChar::DirR:
      case QChar::DirAL:
      case QChar::DirAN:
      case QChar::DirRLE:
      case QChar::DirRLO:
      case QChar::DirLRE:
      case QChar::DirLRO:
      case QChar::DirPDF:
      case QChar::DirRLI:
      case QChar::DirLRI:
      case QChar::DirFSI:
      case QChar::DirPDI: return false;
      default: break;
    }
  }
  return true;
}

// Short byte strings (a label's few characters) with their character set,
// found in one probe of a flat table: a page of labels looks one up for every
// label it paints, and a node-based map costs a few memory misses each time.
// Longer strings are not kept here.
template <class TValue>
class TShortBytesTable {
 public:
  static constexpr std::size_t kMaxBytes = 22;
  static bool Fits(std::string_view Bytes) { return Bytes.size() <= kMaxBytes; }

  TValue* Find(std::uint8_t Charset, std::string_view Bytes) const {
    if (FSlots.empty()) return nullptr;
    const TKey K = KeyOf(Charset, Bytes);
    const std::size_t Mask = FSlots.size() - 1;
    for (std::size_t i = HashOf(K) & Mask;; i = (i + 1) & Mask) {
      const TSlot& S = FSlots[i];
      if (!S.Value) return nullptr;
      if (std::memcmp(&S.Key, &K, sizeof(TKey)) == 0) return S.Value;
    }
  }
  void Insert(std::uint8_t Charset, std::string_view Bytes, TValue* Value) {
    if ((FUsed + 1) * 2 > FSlots.size()) Grow();
    Place(KeyOf(Charset, Bytes), Value);
    ++FUsed;
  }
  void Clear() {
    FSlots.clear();
    FUsed = 0;
  }

 private:
  struct TKey {
    std::uint8_t Charset;
    std::uint8_t Size;
    char Bytes[kMaxBytes];
  };
  struct TSlot {
    TKey Key;
    TValue* Value = nullptr;
  };
  static TKey KeyOf(std::uint8_t Charset, std::string_view Bytes) {
    TKey K;
    std::memset(&K, 0, sizeof(TKey));
    K.Charset = Charset;
    K.Size = static_cast<std::uint8_t>(Bytes.size());
    std::memcpy(K.Bytes, Bytes.data(), Bytes.size());
    return K;
  }
  static std::size_t HashOf(const TKey& K) {
    std::uint64_t W[3];
    static_assert(sizeof(W) == sizeof(TKey));
    std::memcpy(W, &K, sizeof(TKey));
    std::uint64_t H = 0x9E3779B97F4A7C15ull;
    for (const std::uint64_t V : W) H = (H ^ V) * 0xFF51AFD7ED558CCDull;
    return static_cast<std::size_t>(H ^ (H >> 29));
  }
  void Place(const TKey& K, TValue* Value) {
    const std::size_t Mask = FSlots.size() - 1;
    std::size_t i = HashOf(K) & Mask;
    while (FSlots[i].Value) i = (i + 1) & Mask;
    FSlots[i] = TSlot{K, Value};
  }
  void Grow() {
    std::vector<TSlot> Old(std::max<std::size_t>(64, FSlots.size() * 2));
    Old.swap(FSlots);
    for (const TSlot& S : Old)
      if (S.Value) Place(S.Key, S.Value);
  }

  std::vector<TSlot> FSlots;  // a power of two in size, at most half used
  std::size_t FUsed = 0;
};

}  // namespace

struct TCanvas::TShapedText {
  // What a batched text reads first, together: the text, whether it may
  // wait in a batch and its glyphs (below).
  QString Text;
  double Advance = 0.0;  // natural advance without spacing, unscaled
  // Whether the text reads plainly left to right (PlainLeftToRight): -1 until asked.
  std::int8_t Plain = -1;
  // The glyphs as laid out with the letter spacing RunsSpacing, made when the
  // text is first drawn; Baseline is the line's baseline in the layout.
  bool HasRuns = false;
  double RunsSpacing = 0.0;
  // The glyphs of a text laid out in one run of a font small enough for the
  // glyph cache, placed for drawing at the top-left corner of the cell (the
  // run's positions moved down by the ascent less the baseline, as drawn):
  // such a text may wait in a batch (TTextBatch). BatchFont is the run's font
  // in its face's list; -1 where the text is always drawn at once. A label's
  // few glyphs are kept here in the entry itself, a longer text's in lists.
  int BatchFont = -1;
  static constexpr std::size_t kKeptGlyphs = 10;
  std::size_t GlyphCount = 0;
  std::array<quint32, kKeptGlyphs> KeptGlyphs{};
  std::array<QPointF, kKeptGlyphs> KeptPlaces{};
  std::vector<quint32> MoreGlyphs;
  std::vector<QPointF> MorePlaces;
  std::vector<QGlyphRun> Runs;
  double Baseline = 0.0;

  const quint32* Glyphs() const { return GlyphCount <= kKeptGlyphs ? KeptGlyphs.data() : MoreGlyphs.data(); }
  const QPointF* Places() const { return GlyphCount <= kKeptGlyphs ? KeptPlaces.data() : MorePlaces.data(); }
  void ClearGlyphs() {
    GlyphCount = 0;
    MoreGlyphs.clear();
    MorePlaces.clear();
  }
  void SetGlyphs(const QList<quint32>& Glyphs, const QList<QPointF>& Positions, const QPointF& Origin) {
    GlyphCount = static_cast<std::size_t>(Glyphs.size());
    quint32* G = KeptGlyphs.data();
    QPointF* P = KeptPlaces.data();
    if (GlyphCount > kKeptGlyphs) {
      MoreGlyphs.resize(GlyphCount);
      MorePlaces.resize(GlyphCount);
      G = MoreGlyphs.data();
      P = MorePlaces.data();
    }
    for (std::size_t i = 0; i < GlyphCount; ++i) {
      G[i] = Glyphs[static_cast<qsizetype>(i)];
      P[i] = Origin + Positions[static_cast<qsizetype>(i)];
    }
  }
};

struct TCanvas::TFace {
  TFaceKey Key;
  QFont Font;  // without letter spacing
  QFontMetricsF Metrics;
  double Scale = 1.0;  // horizontal stretch from the LOGFONT width
  double Ascent = 0.0;
  double Descent = 0.0;
  int AveCharWidth = 0;     // in pixels, with the stretch
  int InternalLeading = 0;  // cell height minus the em size, in pixels
  // Node-based: an entry stays where it is while others are added.
  std::unordered_map<QString, TShapedText, TStringHash> Texts;
  // The same entries by the bytes they were decoded from: short ones with
  // their character set, longer ones keyed by the character set and the bytes.
  TShortBytesTable<TShapedText> ByShortBytes;
  std::unordered_map<std::string, TShapedText*> ByBytes;
  // The fonts of the runs of its texts that may be batched, and a number of
  // its own (never used again by another face) that a batch knows it by.
  std::vector<QRawFont> RunFonts;
  std::uint64_t Id = 0;
  bool Decorated = false;  // underlined or struck out
  TFace(TFaceKey K, const QFont& F, const QPaintDevice* Device) : Key(std::move(K)), Font(F), Metrics(F, Device) {}
};

const TCanvas::TFace& TCanvas::CurrentFace() const {
  const int D = Dpi();
  auto Matches = [&](const TFace& F) {
    const TFaceKey& K = F.Key;
    return K.Height == Font.Height && K.Width == Font.Width && K.Style == Font.Style && K.Dpi == D &&
           K.Name == Font.Name;
  };
  if (FLastFace < FFaces.size() && Matches(*FFaces[FLastFace])) return *FFaces[FLastFace];
  for (std::size_t i = 0; i < FFaces.size(); ++i)
    if (Matches(*FFaces[i])) {
      FLastFace = i;
      return *FFaces[i];
    }
  if (FFaces.size() >= kMaxFaces) {
    FFaces.clear();
    FShapedCount = 0;
    FLastShaped = nullptr;
    FLastBytesShaped = nullptr;
  }
  QFont F(QString::fromLatin1(Font.Name.empty() ? std::string("Tahoma") : Font.Name));
  F.setBold((Font.Style & fsBold) != 0);
  F.setItalic((Font.Style & fsItalic) != 0);
  F.setUnderline((Font.Style & fsUnderline) != 0);
  F.setStrikeOut((Font.Style & fsStrikeOut) != 0);
  F.setKerning(false);
  F.setPointSizeF(SolvePixelSize(F, Font.Height) * 72.0 / D);
  auto Face = std::make_unique<TFace>(TFaceKey{Font.Name, Font.Style, Font.Height, Font.Width, D}, F, MeasureDevice());
  Face->Ascent = Face->Metrics.ascent();
  Face->Descent = Face->Metrics.descent();
  const double Avg = Face->Metrics.averageCharWidth();
  if (Font.Width > 0 && Avg > 0.0) Face->Scale = std::clamp(Font.Width / Avg, 0.01, 100.0);
  Face->AveCharWidth = SafeRound(Avg * Face->Scale);
  const double Em = F.pointSizeF() * D / 72.0;
  Face->InternalLeading = std::max(0, SafeRound(Face->Ascent + Face->Descent - Em));
  Face->Id = ++FFaceIds;
  Face->Decorated = F.underline() || F.strikeOut();
  FFaces.push_back(std::move(Face));
  FLastFace = FFaces.size() - 1;
  return *FFaces.back();
}

TCanvas::TShapedText& TCanvas::Shape(const TFace& Face, const QString& Text) const {
  // The faces are the canvas's own: only their kept strings change here.
  // A text is drawn and measured in turn: the last one asked is kept at hand.
  if (FLastShaped && FLastShapedFace == &Face && FLastShapedText == Text) return *FLastShaped;
  TFace& F = const_cast<TFace&>(Face);
  auto It = F.Texts.find(Text);
  if (It == F.Texts.end()) {
    if (FShapedCount >= kMaxShapedTexts) {
      for (auto& Each : FFaces) {
        Each->Texts.clear();
        Each->ByShortBytes.Clear();
        Each->ByBytes.clear();
      }
      FShapedCount = 0;
      FLastBytesShaped = nullptr;
    }
    ++FShapedCount;
    It = F.Texts.emplace(Text, TShapedText{}).first;
    It->second.Text = Text;
    It->second.Advance = F.Metrics.horizontalAdvance(Text);
  }
  // Entries stay where they are until the strings are dropped, which resets this.
  FLastShaped = &It->second;
  FLastShapedFace = &Face;
  FLastShapedText = Text;
  return It->second;
}

TCanvas::TShapedText* TCanvas::ShapeBytes(const TFace& Face, std::string_view Bytes) const {
  // An installed decoder may read the same bytes otherwise from one call to the next.
  if (FDecoder) return nullptr;
  if (FLastBytesShaped && FLastBytesFace == &Face && FLastBytesCharset == Font.Charset && FLastBytes == Bytes)
    return FLastBytesShaped;
  TFace& F = const_cast<TFace&>(Face);
  TShapedText* T = nullptr;
  if (TShortBytesTable<TShapedText>::Fits(Bytes)) {
    T = F.ByShortBytes.Find(Font.Charset, Bytes);
    if (!T) {
      T = &Shape(Face, Decode(Bytes));  // may drop every kept string first
      F.ByShortBytes.Insert(Font.Charset, Bytes, T);
    }
  } else {
    std::string Key;
    Key.reserve(Bytes.size() + 1);
    Key.push_back(static_cast<char>(Font.Charset));
    Key.append(Bytes);
    if (auto It = F.ByBytes.find(Key); It != F.ByBytes.end()) {
      T = It->second;
    } else {
      T = &Shape(Face, Decode(Bytes));  // may drop every kept string first
      F.ByBytes.emplace(std::move(Key), T);
    }
  }
  FLastBytesShaped = T;
  FLastBytesFace = &Face;
  FLastBytesCharset = Font.Charset;
  FLastBytes.assign(Bytes);
  return T;
}

QFont TCanvas::QtFont() const { return CurrentFace().Font; }

TSize TCanvas::TextExtent(const QString& Text) const {
  const TFace& F = CurrentFace();
  const double W = Shape(F, Text).Advance * F.Scale + double(CharacterExtra) * Text.size();
  return TSize{SafeRound(W), SafeRound(F.Ascent + F.Descent)};
}

TSize TCanvas::TextExtent(std::string_view Bytes) const {
  const TFace& F = CurrentFace();
  const TShapedText* T = ShapeBytes(F, Bytes);
  if (!T) return TextExtent(Decode(Bytes));
  const double W = T->Advance * F.Scale + double(CharacterExtra) * T->Text.size();
  return TSize{SafeRound(W), SafeRound(F.Ascent + F.Descent)};
}

TTextMetric TCanvas::GetTextMetrics() const {
  const TFace& F = CurrentFace();
  TTextMetric T;
  T.Ascent = SafeRound(F.Ascent);
  T.Descent = SafeRound(F.Descent);
  T.Height = T.Ascent + T.Descent;
  T.InternalLeading = F.InternalLeading;
  T.AveCharWidth = F.AveCharWidth;
  return T;
}

bool TCanvas::DrawShapedText(QPainter& P, const TFace& Face, TShapedText& T, const QFont& Spaced, double Ascent,
                             const QTransform& Transform, const QRectF& Cellbox) {
  const QString& Text = T.Text;
  // The painter's own direction is "from the text" unless set: text without
  // right-to-left or control characters reads left to right either way.
  if (T.Plain < 0) T.Plain = PlainLeftToRight(Text) ? 1 : 0;
  if (Face.Decorated || P.layoutDirection() == Qt::RightToLeft || T.Plain == 0)
    return false;
  const double Spacing = Spaced.letterSpacing();
  if (!T.HasRuns || T.RunsSpacing != Spacing) {
    QTextLayout Layout(Text, Spaced, MeasureDevice());
    QTextOption Option;
    Option.setWrapMode(QTextOption::NoWrap);
    Option.setTextDirection(Qt::LeftToRight);
    Layout.setTextOption(Option);
    Layout.beginLayout();
    QTextLine Line = Layout.createLine();
    if (Line.isValid()) Line.setLineWidth(kMaxPixelSize * 64.0);
    Layout.endLayout();
    const QList<QGlyphRun> Runs = Layout.glyphRuns();
    T.Runs.assign(Runs.begin(), Runs.end());
    T.Baseline = Line.isValid() ? Line.y() + Line.ascent() : 0.0;
    T.RunsSpacing = Spacing;
    T.HasRuns = true;
    PrepareBatchGlyphs(const_cast<TFace&>(Face), T, Ascent);
  }
  // Texts drawn one after another share one painter state (saved once, put
  // back before anything else is drawn); within it each sets only what
  // differs: its place, and its colour when that changes.
  if (!FTextState) {
    P.save();
    P.setCompositionMode(QPainter::CompositionMode_SourceOver);
    P.setBrush(Qt::NoBrush);
    P.setBackgroundMode(Qt::TransparentMode);
    FTextState = true;
    FTextPenSet = false;
  }
  if (FTextBatchDepth > 0 && T.BatchFont >= 0 && BkMode != bkOpaque && Transform.type() <= QTransform::TxTranslate) {
    AddToTextBatch(Face, T, Transform.dx(), Transform.dy());
    return true;
  }
  FlushTextBatch();
  P.setWorldTransform(Transform);
  if (BkMode == bkOpaque) P.fillRect(Cellbox, ColorToQColor(BkColor));
  SetTextPen(P, Font.Color);
  for (const QGlyphRun& Run : T.Runs) P.drawGlyphRun(QPointF(0.0, Ascent - T.Baseline), Run);
  return true;
}

void TCanvas::SetTextPen(QPainter& P, TColor Colour) {
  if (FTextPenSet && FTextPen == Colour) return;
  P.setPen(ColorToQColor(Colour));
  FTextPen = Colour;
  FTextPenSet = true;
}

// A text drawn alone by QPainter::drawGlyphRun under a translation reaches the
// raster engine as its glyphs' device places, each the translation plus the
// glyph's place in the cell, and the engine blends each glyph from its cache
// at its place in turn. A batch passes the same places, added the same way,
// for the glyphs of many texts in one call: the same glyphs blended at the
// same places in the same order. That holds only where the engine draws
// from its glyph cache, which it does for fonts up to a size (larger glyphs
// are filled as one path per call, so overlapping texts would blend
// differently): a run of a larger font, or of several fonts, is never batched.
void TCanvas::PrepareBatchGlyphs(TFace& Face, TShapedText& T, double Ascent) {
  T.BatchFont = -1;
  T.ClearGlyphs();
  if (T.Runs.size() != 1) return;
  const QGlyphRun& Run = T.Runs.front();
  if (Run.overline() || Run.underline() || Run.strikeOut()) return;
  const QRawFont RunFont = Run.rawFont();
  static const double kMaxCachedGlyphSize = [] {
    const int Env = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE");
    return Env != 0 ? -1.0 : 32.0;  // a size set from outside: never batch
  }();
  if (!RunFont.isValid() || !(RunFont.pixelSize() > 0.0) || !(RunFont.pixelSize() <= kMaxCachedGlyphSize)) return;
  const QList<quint32> Glyphs = Run.glyphIndexes();
  const QList<QPointF> Positions = Run.positions();
  if (Glyphs.size() != Positions.size()) return;
  std::size_t FontIndex = 0;
  while (FontIndex < Face.RunFonts.size() && !(Face.RunFonts[FontIndex] == RunFont)) ++FontIndex;
  if (FontIndex == Face.RunFonts.size()) Face.RunFonts.push_back(RunFont);
  T.BatchFont = static_cast<int>(FontIndex);
  // As QPainter::drawGlyphRun adds the run's position to each glyph's.
  T.SetGlyphs(Glyphs, Positions, QPointF(0.0, Ascent - T.Baseline));
}

void TCanvas::AddToTextBatch(const TFace& Face, const TShapedText& T, double Dx, double Dy) {
  // A batch is drawn by a few thousand glyphs at a time: its buffers stay
  // small and are used again (the glyphs are blended one by one all the same).
  const std::size_t Count = T.GlyphCount;
  if (FBatch.Count > 0 && (FBatch.FaceId != Face.Id || FBatch.FontIndex != T.BatchFont ||
                           FBatch.Colour != Font.Color || FBatch.Count + Count > TTextBatch::kMaxGlyphs))
    FlushTextBatch();
  if (FBatch.Count == 0) {
    FBatch.FaceId = Face.Id;
    FBatch.FontIndex = T.BatchFont;
    FBatch.Font = Face.RunFonts[static_cast<std::size_t>(T.BatchFont)];
    FBatch.Colour = Font.Color;
    if (FBatch.Glyphs.size() < TTextBatch::kMaxGlyphs) {
      FBatch.Glyphs.resize(TTextBatch::kMaxGlyphs);
      FBatch.Places.resize(TTextBatch::kMaxGlyphs);
    }
  }
  if (Count > TTextBatch::kMaxGlyphs - FBatch.Count) {
    // A text longer than a batch is drawn alone.
    FBatch.Glyphs.resize(FBatch.Count + Count);
    FBatch.Places.resize(FBatch.Count + Count);
  }
  // As a translation maps a point (QTransform::map): the point's x plus the
  // translation's, and the same for y.
  quint32* Glyphs = FBatch.Glyphs.data() + FBatch.Count;
  QPointF* Places = FBatch.Places.data() + FBatch.Count;
  const quint32* From = T.Glyphs();
  const QPointF* At = T.Places();
  for (std::size_t i = 0; i < Count; ++i) {
    Glyphs[i] = From[i];
    Places[i] = QPointF(At[i].x() + Dx, At[i].y() + Dy);
  }
  FBatch.Count += Count;
}

void TCanvas::FlushTextBatch() {
  if (FBatch.Count == 0) return;
  if (FPainter && FTextState) {
    // The run reads the batch's own buffers, which keep their room for the next batch.
    QGlyphRun Run;
    Run.setRawFont(FBatch.Font);
    Run.setRawData(FBatch.Glyphs.data(), FBatch.Places.data(), static_cast<int>(FBatch.Count));
    FPainter->setWorldTransform(QTransform());
    SetTextPen(*FPainter, FBatch.Colour);
    FPainter->drawGlyphRun(QPointF(0.0, 0.0), Run);
  }
  FBatch.Count = 0;
}

void TCanvas::BeginTextBatch() { ++FTextBatchDepth; }

void TCanvas::EndTextBatch() {
  if (FTextBatchDepth > 0 && --FTextBatchDepth == 0) FlushTextBatch();
}

// One line of text with the top-left corner of its cell at (X, Y), turned by the escapement.
void TCanvas::DrawTextLine(double X, double Y, const QString& Text) {
  if (Text.isEmpty()) return;
  const TFace& Face = CurrentFace();
  DrawTextLine(X, Y, Face, Shape(Face, Text));
}

// Whether a text goes straight into the waiting batch at its place: within a
// batch, where a text drawn before in the same row of texts went, plain
// (neither turned, stretched, spaced, decorated nor on a background) with no
// world transform. That is where the whole way below puts it (DrawShapedText,
// the translation to the place and nothing else).
bool TCanvas::BatchesAtOnce(const TFace& Face, const TShapedText& Shaped) const {
  return FTextState && FPainter && FTextBatchDepth > 0 && !FPathOpen && FImage && Pen.Mode != pmXor &&
         BkMode != bkOpaque && Font.Escapement == 0 && CharacterExtra == 0 && Face.Scale == 1.0 && !Face.Decorated &&
         Shaped.HasRuns && Shaped.RunsSpacing == 0.0 && Shaped.BatchFont >= 0 && Shaped.Plain == 1 &&
         FTransform.type() == QTransform::TxNone && FPainter->layoutDirection() != Qt::RightToLeft;
}

void TCanvas::DrawTextLine(double X, double Y, const TFace& Face, TShapedText& Shaped) {
  const QString& Text = Shaped.Text;
  if (Text.isEmpty()) return;
  if (BatchesAtOnce(Face, Shaped)) {
    AddToTextBatch(Face, Shaped, X, Y);
    return;
  }
  QFont F = Face.Font;
  const double Sx = Face.Scale;
  const double Ascent = Face.Ascent, Cell = Face.Ascent + Face.Descent;
  const double Width = Shaped.Advance * Sx + double(CharacterExtra) * Text.size();
  // Spacing beyond any device only pushes the letters off it; keep the layout in range.
  const double Extra = std::clamp<double>(CharacterExtra, -kMaxPixelSize, kMaxPixelSize);
  if (CharacterExtra != 0) F.setLetterSpacing(QFont::AbsoluteSpacing, Extra / Sx);

  QTransform Local;
  Local.translate(X, Y);
  if (Font.Escapement != 0) Local.rotate(-double(Font.Escapement) / 10.0);
  Local.scale(Sx, 1.0);

  if (FPathOpen) {
    QPainterPath Glyphs;
    Glyphs.addText(QPointF(0.0, Ascent), F, Text);
    FPath.addPath((Local * FTransform).map(Glyphs));
    FHasPath = true;
    return;
  }
  const QRectF Cellbox(0.0, 0.0, Width / Sx, Cell);
  // Pictures of the drawing (the view's buffer among them) take the kept
  // glyphs; printers, recorded pictures and vector files take the text itself.
  if (FImage && Pen.Mode != pmXor) {
    QPainter* P = OpenPainter();
    if (P && DrawShapedText(*P, Face, Shaped, F, Ascent, Local * FTransform, Cellbox)) return;
    if (P) CloseTextState();
  }
  auto Paint = [&](QPainter& P, bool Xor) {
    P.save();
    P.setWorldTransform(Local * FTransform);
    P.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (BkMode == bkOpaque && !Xor) P.fillRect(Cellbox, ColorToQColor(BkColor));
    P.setFont(F);
    P.setPen(ColorToQColor(Font.Color));
    P.setBrush(Qt::NoBrush);
    P.setBackgroundMode(Qt::TransparentMode);
    P.drawText(QPointF(0.0, Ascent), Text);
    P.restore();
  };
  if (Pen.Mode == pmXor && FImage) {
    QPainter* L = XorLayer();
    if (!L) return;
    Paint(*L, true);
    QPainterPath Box;
    Box.addRect(Cellbox.adjusted(-2, -2, 2, 2));
    FlushXor(DeviceBounds(Local.map(Box)));
    return;
  }
  if (QPainter* P = Painter()) Paint(*P, false);
}

void TCanvas::TextOut(int X, int Y, const QString& Text) { DrawTextLine(X, Y, Text); }

void TCanvas::TextOut(int X, int Y, std::string_view Bytes) {
  const TFace& Face = CurrentFace();
  if (TShapedText* T = ShapeBytes(Face, Bytes))
    DrawTextLine(X, Y, Face, *T);
  else
    DrawTextLine(X, Y, Decode(Bytes));
}

TSize TCanvas::TextOutExtent(int X, int Y, std::string_view Bytes) {
  const TFace& Face = CurrentFace();
  TShapedText* T = ShapeBytes(Face, Bytes);
  if (!T) {
    TextOut(X, Y, Bytes);
    return TextExtent(Bytes);
  }
  // Drawing changes neither the font nor the spacing, and drops no kept text.
  DrawTextLine(X, Y, Face, *T);
  const double W = T->Advance * Face.Scale + double(CharacterExtra) * T->Text.size();
  return TSize{SafeRound(W), SafeRound(Face.Ascent + Face.Descent)};
}

// Word-wrapped text in a rectangle. The text lies along the rectangle's top
// edge in the current world transform; the font's escapement is not used here.
int TCanvas::DrawText(const QString& Text, TRect& Rect, TTextFormat Format) {
  const TCanvasFont Saved = Font;
  Font.Escapement = 0;
  const int LineHeight = TextExtent(QString()).cy;
  const double BoxWidth = double(Rect.right) - Rect.left;

  // Split into lines at line breaks, then wrap at spaces.
  QStringList Lines;
  QString Norm = Text;
  Norm.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Norm.replace(QChar('\r'), QChar('\n'));
  const QStringList Paragraphs = (Format & DT_SINGLELINE) ? QStringList{Norm.replace(QChar('\n'), QChar(' '))}
                                                         : Norm.split(QChar('\n'));
  for (const QString& Para : Paragraphs) {
    if (!(Format & DT_WORDBREAK) || (Format & DT_SINGLELINE)) {
      Lines << Para;
      continue;
    }
    const QStringList Words = Para.split(QChar(' '));
    QString Line;
    for (const QString& Word : Words) {
      const QString Try = Line.isEmpty() ? Word : Line + QChar(' ') + Word;
      if (!Line.isEmpty() && TextExtent(Try).cx > BoxWidth) {
        Lines << Line;
        Line = Word;
      } else {
        Line = Try;
      }
    }
    Lines << Line;
  }
  const int Height = SafeRound(double(LineHeight) * Lines.size());

  if (Format & DT_CALCRECT) {
    Rect.bottom = SafeRound(double(Rect.top) + Height);
    if (Lines.size() <= 1 || !(Format & DT_WORDBREAK)) {
      int W = 0;
      for (const QString& L : Lines) W = std::max(W, TextExtent(L).cx);
      Rect.right = SafeRound(double(Rect.left) + W);
    }
    Font = Saved;
    return Height;
  }

  QPainter* P = FPathOpen ? nullptr : Painter();
  if (P) {
    P->save();
    P->setClipRect(QRectF(QPointF(Rect.left, Rect.top), QPointF(Rect.right, Rect.bottom)), Qt::IntersectClip);
  }
  double Y = Rect.top;
  for (const QString& L : Lines) {
    const int W = TextExtent(L).cx;
    double X = Rect.left;
    if (Format & DT_CENTER)
      X = Rect.left + std::trunc((BoxWidth - W) / 2);
    else if (Format & DT_RIGHT)
      X = double(Rect.right) - W;
    DrawTextLine(X, Y, L);
    Y += LineHeight;
  }
  // The lines' own painter state, opened inside this one, closes first.
  CloseTextState();
  if (P) P->restore();
  Font = Saved;
  return Height;
}

void TCanvas::InvertImage(int X, int Y, const QImage& Source) {
  if (FPathOpen) return;
  QPainter* P = Painter();
  if (!P) return;
  P->save();
  P->resetTransform();
  P->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  P->drawImage(QPoint(X, Y), Source.convertToFormat(QImage::Format_RGB32));
  P->restore();
}

void TCanvas::StretchDraw(const TRect& Target, const QImage& Source) {
  if (FPathOpen) return;
  QPainter* P = Painter();
  if (!P || Source.isNull()) return;
  P->save();
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->drawImage(QRect(QPoint(Target.left, Target.top), QPoint(Target.right - 1, Target.bottom - 1)), Source);
  P->restore();
}

// ---------------------------------------------------------------------------
// Paths

void TCanvas::BeginPath() {
  FPath = QPainterPath();
  FPathOpen = true;
  FHasPath = false;
}

void TCanvas::EndPath() { FPathOpen = false; }

void TCanvas::AbortPath() {
  FPathOpen = false;
  FHasPath = false;
  FPath = QPainterPath();
}

// The recorded path is already in device pixels, so it is drawn without the
// world transform; the path is consumed either way.
void TCanvas::EmitRecordedPath(TDraw What) {
  if (FPathOpen || !FHasPath) return;
  QPainterPath Path = FPath;
  if (What != TDraw::Stroke) Path.setFillRule(PolyFillMode == pfWinding ? Qt::WindingFill : Qt::OddEvenFill);
  AbortPath();
  CloseTextState();
  const QTransform Saved = FTransform;
  FTransform = QTransform();
  if (FPainter) FPainter->setWorldTransform(FTransform);
  Emit(Path, What);
  FTransform = Saved;
  if (FPainter) FPainter->setWorldTransform(FTransform);
}

void TCanvas::StrokeAndFillPath() { EmitRecordedPath(TDraw::StrokeAndFill); }

QRegion TCanvas::PathToRegion() {
  if (FPathOpen || !FHasPath) return QRegion();
  const QRegion R = PathRgn(FPath, PolyFillMode);
  AbortPath();
  return R;
}

// The recorded path with the platform's point types: a contour whose last
// point returns to its first is closed, the closing line itself left out.
std::vector<TPathPoint> TCanvas::GetPath() const {
  std::vector<TPathPoint> Out;
  const int N = FPath.elementCount();
  int Start = 0;
  while (Start < N) {
    int End = Start + 1;
    while (End < N && FPath.elementAt(End).type != QPainterPath::MoveToElement) ++End;
    const QPainterPath::Element First = FPath.elementAt(Start);
    const std::size_t FirstOut = Out.size();
    Out.push_back(TPathPoint{First.x, First.y, PT_MOVETO});
    for (int i = Start + 1; i < End; ++i) {
      const QPainterPath::Element E = FPath.elementAt(i);
      const std::uint8_t T = E.type == QPainterPath::LineToElement ? PT_LINETO : PT_BEZIERTO;
      Out.push_back(TPathPoint{E.x, E.y, T});
    }
    if (Out.size() - FirstOut > 2) {
      TPathPoint& Last = Out.back();
      if (Last.x == First.x && Last.y == First.y) {
        if (Last.Type == PT_LINETO) Out.pop_back();
        Out.back().Type |= PT_CLOSEFIGURE;
      }
    }
    Start = End;
  }
  return Out;
}

// ---------------------------------------------------------------------------
// Clipping and transforms

void TCanvas::SelectClipRegion(const QRegion* Region) {
  CloseTextState();
  if (Region)
    FClip = *Region;
  else
    FClip.reset();
  if (FPainter) {
    const QTransform T = FPainter->worldTransform();
    FPainter->resetTransform();
    if (FClip)
      FPainter->setClipRegion(*FClip);
    else
      FPainter->setClipping(false);
    FPainter->setWorldTransform(T);
  }
}

TRect TCanvas::ClipBox() const {
  if (FClip) {
    const QRect B = FClip->boundingRect();
    return TRect{B.left(), B.top(), B.right() + 1, B.bottom() + 1};
  }
  if (FDevice) return TRect{0, 0, FDevice->width(), FDevice->height()};
  return TRect{};
}

void TCanvas::SetWorldTransform(const QTransform& Transform) {
  CloseTextState();
  FTransform = Transform;
  if (FPainter) FPainter->setWorldTransform(FTransform);
}

void TCanvas::SetRotationTransform(double Angle) {
  if (!Finite(Angle)) return;
  const double C = std::cos(Angle), S = std::sin(Angle);
  SetWorldTransform(QTransform(C, S, -S, C, 0.0, 0.0));
}

void TCanvas::ResetTransform() { SetWorldTransform(QTransform()); }

}  // namespace orv
