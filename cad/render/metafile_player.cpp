/*
 * Replays the records of an enhanced metafile through the painter of a canvas. FromBytes parses
 * the file once into a player; each Play call then builds a fresh TPlayback, which goes through
 * the records in file order. A record either changes the device context state, the object table or
 * the open path, or draws with the state as it stands at that moment. Points pass from logical
 * units through the world transform and the page mapping to frame pixels, and from there through
 * the transform the painter had at the start.
 */
#include "cad/render/metafile_player.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <variant>
#include <vector>

#include "cad/render/canvas.h"
#include "cad/metafile/metafile.h"
#include "foundation/codepage/codepage.h"

namespace orv {

namespace {

// Device pixels beyond which a shape is not drawn: far more than any view
// shows, and the rasteriser's dashing and filling stay bounded.
constexpr double kMaxDeviceExtent = 1.0e8;
// Saved device contexts kept at most; a metafile nesting deeper is damaged.
constexpr std::size_t kMaxSavedStates = 10000;
// Glyph outlines are made at this size and scaled to the font's.
constexpr double kGlyphSize = 256.0;

// Red sits in the lowest byte: 0xFF8040 gives red 64, green 128 and blue 255.
QColor ColourOf(std::uint32_t Ref) { return QColor(Ref & 0xFF, (Ref >> 8) & 0xFF, (Ref >> 16) & 0xFF); }

bool Finite(const emf::TXform& X) {
  return std::isfinite(X.M11) && std::isfinite(X.M12) && std::isfinite(X.M21) && std::isfinite(X.M22) &&
         std::isfinite(X.Dx) && std::isfinite(X.Dy);
}

// Both sides multiply a row vector by the matrix, so the elements carry over in the same order,
// without transposing.
QTransform ToQt(const emf::TXform& X) { return QTransform(X.M11, X.M12, X.M21, X.M22, X.Dx, X.Dy); }

struct TPenState {
  std::uint32_t Style = 0;  // PS_ style in the low bits
  double Width = 1.0;       // logical units; 0 and 1 draw one pixel
  QColor Colour = Qt::black;
  // The mask drops the higher bits, where extended pens keep their cap, join and type; 5 is
  // PS_NULL.
  bool Null() const { return (Style & 0x0F) == 5; }
};

struct TBrushState {
  std::uint32_t Style = 0;  // BS_SOLID 0, BS_NULL 1, BS_HATCHED 2
  QColor Colour = Qt::white;
  std::uint32_t Hatch = 0;
  // Pattern and bitmap brushes, with styles above 2, count as empty: their shapes get an outline
  // but no filling.
  bool Null() const { return Style == 1 || Style > 2; }
};

struct TFontState {
  QString Face = QStringLiteral("Arial");
  double Height = 0.0;  // LOGFONT height: negative the em size, positive the cell height, 0 a default
  // Average character width in logical units; 0 keeps the face's own proportions.
  double Width = 0.0;
  double Escapement = 0.0;  // tenths of a degree
  int Weight = 400;
  bool Italic = false, Underline = false, StrikeOut = false;
  std::uint8_t Charset = 0;
};

// The part of the device context that a save record copies and a restore record brings back as a
// whole. The recorded path and the object table are not in it, so a restore leaves them alone. The
// initial values apply until a record changes them.
struct TState {
  std::uint32_t MapMode = emf::MM_TEXT;
  QPointF WinOrg{0, 0}, WinExt{1, 1}, VpOrg{0, 0}, VpExt{1, 1};
  QTransform World;
  TPenState Pen;
  TBrushState Brush;
  TFontState Font;
  QColor TextColour = Qt::black;
  std::uint32_t TextAlign = 0;
  std::uint32_t BkMode = 2;  // OPAQUE
  QColor BkColour = Qt::white;
  std::uint32_t FillMode = 1;  // ALTERNATE
  std::uint32_t ArcDirection = 1;  // counterclockwise
  // Kept in logical units, so a later change of mapping also changes where on the frame this point
  // falls.
  QPointF Position{0, 0};
};

using TObject = std::variant<TPenState, TBrushState, TFontState>;

// One run over one metafile. The state, the saved stack and the object table start out fresh in
// the constructor and Run does not reset them, so each playback needs its own instance. Metafile
// and canvas are held by reference and must outlive it.
class TPlayback {
 public:
  TPlayback(const emf::TEnhMetafile& M, TCanvas& Canvas, bool ClearOpaqueText)
      : FMeta(M), FCanvas(Canvas), FClearOpaque(ClearOpaqueText) {
    const emf::THeader& H = M.Header();
    // Density of the reference device, such as 1920 pixels over 508 mm, about 3.78 per mm. A
    // header without usable sizes falls back to 96 dots per inch, which also avoids a division by
    // zero.
    FPxPerMmX = H.Millimeters.X > 0 && H.Device.X > 0 ? double(H.Device.X) / H.Millimeters.X : 96.0 / 25.4;
    FPxPerMmY = H.Millimeters.Y > 0 && H.Device.Y > 0 ? double(H.Device.Y) / H.Millimeters.Y : 96.0 / 25.4;
    // The frame is given in hundredths of a millimetre: a left side of 2540 is 25.4 mm, or 96
    // pixels at 96 dots per inch.
    FFrameOrigin = QPointF(H.Frame.Left / 100.0 * FPxPerMmX, H.Frame.Top / 100.0 * FPxPerMmY);
  }

  void Run() {
    FPainter = FCanvas.Painter();
    if (!FPainter) return;
    // Everything drawn is placed on top of this transform, so the caller decides where the frame
    // lands by setting it before the run.
    FBase = FPainter->worldTransform();
    for (std::size_t i = 0; i < FMeta.Records().size(); ++i) {
      const emf::TRecord R = FMeta.Record(i);
      // Records behind the end marker are ignored.
      if (R.Type() == emf::EMR_EOF) break;
      Play(R);
    }
    // Only the transform is put back. Pen, brush and background stay as the last drawing left
    // them, so a caller that needs its own must save the painter around the run.
    FPainter->setWorldTransform(FBase);
  }

 private:
  // ---- Coordinates ----------------------------------------------------------------

  // Page space to the metafile's device (the map mode, window and viewport).
  QTransform PageToDevice() const {
    double SX = 1.0, SY = 1.0;
    QPointF WinOrg = FDC.WinOrg;
    // Metric modes have a fixed unit and a y axis that points up, hence the negative vertical
    // scale. In MM_LOMETRIC 254 units are 25.4 mm, or 96 pixels at 96 dots per inch.
    auto Metric = [&](double MmPerUnit, bool YUp) {
      SX = MmPerUnit * FPxPerMmX;
      SY = MmPerUnit * FPxPerMmY * (YUp ? -1.0 : 1.0);
    };
    switch (FDC.MapMode) {
      case emf::MM_LOMETRIC: Metric(0.1, true); break;
      case emf::MM_HIMETRIC: Metric(0.01, true); break;
      case emf::MM_LOENGLISH: Metric(0.254, true); break;
      case emf::MM_HIENGLISH: Metric(0.0254, true); break;
      case emf::MM_TWIPS: Metric(25.4 / 1440.0, true); break;
      case emf::MM_ISOTROPIC:
      case emf::MM_ANISOTROPIC:
        // The window extents are never zero here: they start at 1 and SetExtent refuses zeros. A
        // viewport of 200 over a window of 1000 gives 0.2, and extents of opposite sign flip the
        // axis.
        SX = FDC.VpExt.x() / FDC.WinExt.x();
        SY = FDC.VpExt.y() / FDC.WinExt.y();
        if (FDC.MapMode == emf::MM_ISOTROPIC) {
          // Both axes take the smaller scale so that shapes keep their proportions, while each
          // keeps its own direction: 0.5 and -0.2 become 0.2 and -0.2.
          const double S = std::min(std::fabs(SX), std::fabs(SY));
          SX = std::copysign(S, SX);
          SY = std::copysign(S, SY);
        }
        break;
      // MM_TEXT: one unit is one pixel, and the extents play no part.
      default: break;
    }
    // The shift puts the window origin on the viewport origin. With scale 0.2, window origin 100
    // and viewport origin 10 it is 10 - 20 = -10, so x = 100 lands on 20 - 10 = 10.
    return QTransform(SX, 0, 0, SY, FDC.VpOrg.x() - WinOrg.x() * SX, FDC.VpOrg.y() - WinOrg.y() * SY);
  }

  // Logical units to the frame's pixels ((0, 0) at the frame's corner).
  QTransform LogicalToFrame() const {
    // Qt applies the left factor first: world, then page mapping, then the shift to the frame's
    // corner. Changing the order would scale or turn the wrong offsets.
    return FDC.World * PageToDevice() * QTransform::fromTranslate(-FFrameOrigin.x(), -FFrameOrigin.y());
  }

  QPointF Pt(const emf::TPoint& P) const { return QPointF(P.X, P.Y); }

  // ---- Output ------------------------------------------------------------------------

  QPen MakePen(double Scale) const {
    // Scale is 1 when the painter's transform already carries the mapping, as in Emit, and the
    // mapping's own scale when the path is in frame pixels, as in EmitPath.
    if (FDC.Pen.Null()) return QPen(Qt::NoPen);
    QPen P(FDC.Pen.Colour);
    const double W = FDC.Pen.Width * Scale;
    // Width 0 is Qt's cosmetic pen, one device pixel at any zoom. The test reads the logical
    // width, so a thin pen stays thin however much the mapping enlarges.
    P.setWidthF(FDC.Pen.Width <= 1.0 || !std::isfinite(W) ? 0.0 : W);
    switch (FDC.Pen.Style & 0x0F) {
      case 1: P.setStyle(Qt::DashLine); break;
      case 2: P.setStyle(Qt::DotLine); break;
      case 3: P.setStyle(Qt::DashDotLine); break;
      case 4: P.setStyle(Qt::DashDotDotLine); break;
      // Also taken by styles without a pattern of their own here, such as PS_INSIDEFRAME.
      default: P.setStyle(Qt::SolidLine); break;
    }
    return P;
  }

  QBrush MakeBrush() const {
    if (FDC.Brush.Null()) return QBrush(Qt::NoBrush);
    if (FDC.Brush.Style == 2) {
      static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                    Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
      // The table follows the order of the file's hatch numbers; a number past its end paints
      // solid instead of reading beyond the array.
      return QBrush(FDC.Brush.Colour, FDC.Brush.Hatch < 6 ? kHatches[FDC.Brush.Hatch] : Qt::SolidPattern);
    }
    return QBrush(FDC.Brush.Colour);
  }

  bool Drawable(const QRectF& DeviceBounds) const {
    // The bounds must already be in device pixels: a shape 1e9 units wide at scale 0.01 is 1e7
    // pixels and still passes. NaN and infinity are turned away before the size comparisons.
    return std::isfinite(DeviceBounds.left()) && std::isfinite(DeviceBounds.top()) &&
           std::isfinite(DeviceBounds.width()) && std::isfinite(DeviceBounds.height()) &&
           DeviceBounds.width() < kMaxDeviceExtent && DeviceBounds.height() < kMaxDeviceExtent &&
           std::fabs(DeviceBounds.left()) < kMaxDeviceExtent && std::fabs(DeviceBounds.top()) < kMaxDeviceExtent;
  }

  // A shape in logical units: recorded into the open path, or drawn.
  void Emit(QPainterPath Shape, bool Fill, bool Stroke) {
    const QTransform M = LogicalToFrame();
    if (FPathOpen) {
      // Mapped now, so a later change of mapping does not move what is already recorded. Fill and
      // Stroke do not count here; the record that ends the path decides on them.
      FPath.addPath(M.map(Shape));
      return;
    }
    const QTransform Full = M * FBase;
    // A mapping that squashes the plane to a line or a point has nothing to show.
    if (!Full.isInvertible() || !Drawable(Full.map(Shape).boundingRect())) return;
    Shape.setFillRule(FDC.FillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
    // The shape stays in logical units and the painter scales it, so the pen's width scales along;
    // that is why MakePen gets 1.0 below.
    FPainter->setWorldTransform(Full);
    FPainter->setPen(Stroke ? MakePen(1.0) : QPen(Qt::NoPen));
    FPainter->setBrush(Fill ? MakeBrush() : QBrush(Qt::NoBrush));
    // In opaque mode the gaps of dashes and hatches are filled with the background colour.
    FPainter->setBackgroundMode(FDC.BkMode == 2 ? Qt::OpaqueMode : Qt::TransparentMode);
    FPainter->setBackground(FDC.BkColour);
    FPainter->drawPath(Shape);
  }

  // The recorded path (frame pixels) filled, stroked or both; then it is gone.
  void EmitPath(bool Fill, bool Stroke) {
    // The path is taken out and the member cleared before the first exit, so a path too large to
    // draw is gone as well.
    QPainterPath Path = FPath;
    FPath = QPainterPath();
    FPathOpen = false;
    if (!Drawable(FBase.map(Path).boundingRect())) return;
    Path.setFillRule(FDC.FillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
    // The path already holds frame pixels; applying the mapping here would apply it twice.
    FPainter->setWorldTransform(FBase);
    const QTransform M = LogicalToFrame();
    // The mean scale of both axes, because one pen width has to serve them both: scales 2 and 8
    // give a determinant of 16 and a factor of 4, so a pen of width 3 becomes 12.
    const double Scale = std::sqrt(std::fabs(M.determinant()));
    FPainter->setPen(Stroke ? MakePen(std::isfinite(Scale) ? Scale : 1.0) : QPen(Qt::NoPen));
    FPainter->setBrush(Fill ? MakeBrush() : QBrush(Qt::NoBrush));
    FPainter->drawPath(Path);
  }

  // ---- Records ------------------------------------------------------------------------

  void Poly(const emf::TRecord& R) {
    const std::optional<emf::TPoly> D = emf::DecodePoly(R);
    if (!D || D->Points.empty()) return;
    const std::uint32_t T = R.Type();
    // These types begin at the current position and leave it at their last point; the others
    // neither read nor move it.
    const bool To = T == emf::EMR_POLYBEZIERTO || T == emf::EMR_POLYLINETO || T == emf::EMR_POLYBEZIERTO16 ||
                    T == emf::EMR_POLYLINETO16;
    const bool Bezier = T == emf::EMR_POLYBEZIER || T == emf::EMR_POLYBEZIER16 || T == emf::EMR_POLYBEZIERTO ||
                        T == emf::EMR_POLYBEZIERTO16;
    const bool Closed = T == emf::EMR_POLYGON || T == emf::EMR_POLYGON16;
    std::vector<QPointF> P;
    P.reserve(D->Points.size() + 1);
    if (To) P.push_back(FDC.Position);
    for (const emf::TPoint& Q : D->Points) P.push_back(Pt(Q));
    if (FPathOpen && To) {
      // The figure being recorded goes on from the current position.
      const QTransform M = LogicalToFrame();
      // With something already recorded, the figure simply continues from the path's last point.
      if (FPath.elementCount() == 0) FPath.moveTo(M.map(P[0]));
      AppendTo(FPath, M, P, Bezier, 1);
      FDC.Position = P.back();
      return;
    }
    QPainterPath Shape(P[0]);
    // Index 1, because P[0] is already the starting point of the shape.
    AppendTo(Shape, QTransform(), P, Bezier, 1);
    if (Closed) Shape.closeSubpath();
    if (To) FDC.Position = P.back();
    Emit(Shape, Closed, true);
  }

  static void AppendTo(QPainterPath& Path, const QTransform& M, const std::vector<QPointF>& P, bool Bezier,
                       std::size_t From) {
    if (Bezier) {
      std::size_t i = From;
      // Each curve takes two control points and an end point. Seven points make two curves, from
      // indices 1 and 4; a remainder of one or two points is left out.
      for (; i + 2 < P.size(); i += 3) Path.cubicTo(M.map(P[i]), M.map(P[i + 1]), M.map(P[i + 2]));
    } else {
      for (std::size_t i = From; i < P.size(); ++i) Path.lineTo(M.map(P[i]));
    }
  }

  void PolyPoly(const emf::TRecord& R) {
    const std::optional<emf::TPolyPoly> D = emf::DecodePolyPoly(R);
    if (!D) return;
    const bool Closed = R.Type() == emf::EMR_POLYPOLYGON || R.Type() == emf::EMR_POLYPOLYGON16;
    QPainterPath Shape;
    std::size_t At = 0;
    for (std::uint32_t N : D->Counts) {
      // Counts split one shared point list: 4 and 3 use points 0 to 3 and 4 to 6. A zero count or
      // one that runs past the list ends the loop, and the figures built so far are still drawn.
      if (N == 0 || At + N > D->Points.size()) break;
      Shape.moveTo(Pt(D->Points[At]));
      for (std::uint32_t k = 1; k < N; ++k) Shape.lineTo(Pt(D->Points[At + k]));
      if (Closed) Shape.closeSubpath();
      At += N;
    }
    // All figures go out as one shape, so the fill mode can turn an inner polygon into a hole.
    Emit(Shape, Closed, true);
  }

  static QRectF Box(const emf::TRect& B) {
    // Corners given in swapped order are put right, so width and height come out non-negative.
    return QRectF(QPointF(B.Left, B.Top), QPointF(B.Right, B.Bottom)).normalized();
  }

  // Angle (degrees, counterclockwise as Qt counts them) of P seen from the box's centre.
  static double AngleOf(const QRectF& B, const QPointF& P) {
    const QPointF C = B.center();
    const double RX = B.width() / 2, RY = B.height() / 2;
    // Dividing by the radii turns the ellipse into a circle, the way arcTo counts its angles, so
    // the point need not lie on the outline. In a box of 200 by 100 the point above the centre
    // gives atan2(1, 0), or 90 degrees. The caller must rule out empty boxes.
    return std::atan2(-(P.y() - C.y()) / RY, (P.x() - C.x()) / RX) * 180.0 / std::numbers::pi;
  }

  void ArcRecord(const emf::TRecord& R) {
    const std::optional<emf::TArc> D = emf::DecodeArc(R);
    if (!D) return;
    const QRectF B = Box(D->Box);
    if (B.width() <= 0 || B.height() <= 0) return;
    const double A0 = AngleOf(B, Pt(D->Start));
    double Sweep = AngleOf(B, Pt(D->End)) - A0;
    // Direction 2 is clockwise and needs a negative sweep. From 30 to 300 degrees the difference
    // is 270: kept counterclockwise, turned into -90 clockwise. Equal angles give a full turn. The
    // difference stays within one turn either way, so one correction is enough.
    if (FDC.ArcDirection == 2) {
      if (Sweep >= 0) Sweep -= 360;
    } else if (Sweep <= 0) {
      Sweep += 360;
    }
    QPainterPath Shape;
    const std::uint32_t T = R.Type();
    if (T == emf::EMR_PIE) {
      // Starting at the centre makes arcTo add the first straight edge and closeSubpath the
      // second.
      Shape.moveTo(B.center());
      Shape.arcTo(B, A0, Sweep);
      Shape.closeSubpath();
    } else if (T == emf::EMR_ARCTO) {
      // arcTo joins the current position to the start of the arc with a straight line, which is
      // what sets this record apart from a plain arc.
      Shape.moveTo(FDC.Position);
      Shape.arcTo(B, A0, Sweep);
      FDC.Position = Shape.currentPosition();
    } else {
      // Moves to the start of the arc without drawing, so no line leads into it.
      Shape.arcMoveTo(B, A0);
      Shape.arcTo(B, A0, Sweep);
      if (T == emf::EMR_CHORD) Shape.closeSubpath();
    }
    Emit(Shape, T == emf::EMR_PIE || T == emf::EMR_CHORD, true);
  }

  void BoxRecord(const emf::TRecord& R) {
    QPainterPath Shape;
    if (R.Type() == emf::EMR_ROUNDRECT) {
      const std::optional<emf::TRoundRect> D = emf::DecodeRoundRect(R);
      if (!D) return;
      // The record gives the full width and height of the corner ellipse, Qt wants radii: a corner
      // of 20 becomes 10.
      Shape.addRoundedRect(Box(D->Box), std::fabs(D->Corner.X / 2.0), std::fabs(D->Corner.Y / 2.0));
    } else {
      const std::optional<emf::TRect> D = emf::DecodeBox(R);
      if (!D) return;
      if (R.Type() == emf::EMR_ELLIPSE)
        Shape.addEllipse(Box(*D));
      else
        Shape.addRect(Box(*D));
    }
    Emit(Shape, true, true);
  }

  QFont FontAtGlyphSize() const {
    QFont F(FDC.Font.Face);
    F.setPixelSize(static_cast<int>(kGlyphSize));
    // Weight 0 means no preference and becomes normal; the clamp keeps damaged values inside the
    // range Qt accepts.
    F.setWeight(static_cast<QFont::Weight>(std::clamp(FDC.Font.Weight <= 0 ? 400 : FDC.Font.Weight, 1, 1000)));
    F.setItalic(FDC.Font.Italic);
    F.setUnderline(FDC.Font.Underline);
    F.setStrikeOut(FDC.Font.StrikeOut);
    return F;
  }

  void Text(const emf::TRecord& R) {
    std::optional<emf::TText> D = emf::DecodeText(R);
    if (!D) return;
    // Played into a box, a text never paints the background of its rectangle.
    if (FClearOpaque && D->Options == emf::ETO_OPAQUE) D->Options = 0;
    const QTransform M = LogicalToFrame();
    const QTransform Full = M * FBase;
    // Painted before the test for an empty string, because a record without characters may still
    // ask for its rectangle to be filled.
    if (D->Options & emf::ETO_OPAQUE) {
      QPainterPath Back;
      Back.addRect(Box(D->Rectangle));
      if (Drawable(Full.map(Back).boundingRect())) {
        FPainter->setWorldTransform(Full);
        FPainter->fillPath(Back, FDC.BkColour);
      }
    }
    QString S;
    // Narrow text has no encoding of its own: the character set of the font selected at this
    // moment decides, so the font must be selected before the text.
    if (D->IsWide)
      S = QString::fromUtf16(D->Wide.data(), static_cast<qsizetype>(D->Wide.size()));
    else
      S = DecodeCodePage(D->Narrow, CodePageOfCharset(FDC.Font.Charset));
    if (S.isEmpty()) return;

    // The font's size on the frame: its logical height through the mapping.
    const QFont F = FontAtGlyphSize();
    const QFontMetricsF FM(F);
    // Lengths of the mapped unit vectors, which stay right when the mapping turns or flips the
    // axes.
    const double VScale = std::hypot(M.m21(), M.m22()), HScale = std::hypot(M.m11(), M.m12());
    // A cell height includes ascent and descent, so it is reduced to the em size: if the face is
    // 300 high at glyph size 256, a height of 30 gives 30 * 256 / 300 = 25.6.
    double Em = FDC.Font.Height < 0 ? -FDC.Font.Height : FDC.Font.Height * kGlyphSize / FM.height();
    // Height 0 asks for a default, here 12 frame pixels whatever the mapping; the lower bound
    // prevents a division by zero.
    if (FDC.Font.Height == 0) Em = 12.0 / std::max(VScale, 1e-9);
    const double Size = Em * VScale;
    // Text under half a frame pixel is skipped, as are sizes that are no finite number.
    if (!std::isfinite(Size) || Size < 0.5 || Size > kMaxDeviceExtent) return;
    const double K = Size / kGlyphSize;
    double XStretch = 1.0;
    if (FDC.Font.Width > 0 && FM.averageCharWidth() > 0) {
      const double WantedWidth = FDC.Font.Width * HScale;
      // Ratio of the wanted to the natural average width, both in frame pixels. At K = 0.1 an
      // average of 128 is 12.8 pixels wide; a wanted 6.4 gives 0.5.
      XStretch = WantedWidth / (FM.averageCharWidth() * K);
      if (!std::isfinite(XStretch) || XStretch <= 0) XStretch = 1.0;
    }

    // Glyphs at the glyph size, baseline at 0; placed by the record's
    // advances when it has them, else by the font's own.
    QPainterPath Glyphs;
    const bool PerCharacter = !D->Dx.empty();
    double Advance = 0.0;
    // With ETO_PDY the array holds pairs of x and y, so a step of 2 lands on the x values.
    const std::size_t Step = (D->Options & emf::ETO_PDY) ? 2 : 1;
    if (PerCharacter) {
      for (qsizetype i = 0; i < S.size(); ++i) {
        Glyphs.addText(QPointF(Advance, 0), F, S.mid(i, 1));
        const std::size_t k = static_cast<std::size_t>(i) * Step;
        // The advance is turned into glyph units by dividing out the scale that Place applies
        // later. An advance of 10 at HScale 2 is 20 pixels; with K = 0.1 and XStretch = 0.5 it is
        // stored as 400, which scales back to 20. Characters beyond the end of the array use the
        // font's own advance.
        const double Dx = k < D->Dx.size() ? D->Dx[k] * HScale / (K * XStretch) : FM.horizontalAdvance(S.mid(i, 1));
        Advance += std::isfinite(Dx) ? Dx : 0.0;
      }
    } else {
      Glyphs.addText(QPointF(0, 0), F, S);
      Advance = FM.horizontalAdvance(S);
    }
    // Offsets in glyph units, added before scaling and turning, so alignment follows the text's
    // own baseline even when it is turned.
    double X0 = 0.0, Y0 = 0.0;
    switch (FDC.TextAlign & 6) {
      case 2: X0 = -Advance; break;       // TA_RIGHT
      case 6: X0 = -Advance / 2; break;   // TA_CENTER
      default: break;
    }
    // The glyphs sit on a baseline at y = 0 with y growing downwards: moving down by the ascent
    // puts the cell's top on the anchor, moving up by the descent its bottom.
    switch (FDC.TextAlign & 24) {
      case 8: Y0 = -FM.descent(); break;  // TA_BOTTOM
      case 24: break;                     // TA_BASELINE
      default: Y0 = FM.ascent(); break;   // TA_TOP
    }
    // Bit 1 is TA_UPDATECP: the text starts at the current position and the record's reference
    // point is ignored.
    const QPointF Anchor = (FDC.TextAlign & 1) ? FDC.Position : Pt(D->Reference);
    const QPointF At = M.map(Anchor);
    // Escapement counts counterclockwise but Qt's rotate turns clockwise on the screen, hence the
    // minus: 900 becomes -90 degrees. From the mapping only the direction of the x axis is added,
    // so text stays upright in modes whose y axis points up.
    const double Turn = -FDC.Font.Escapement / 10.0 + std::atan2(M.m12(), M.m11()) * 180.0 / std::numbers::pi;
    QTransform Place;
    // The calls act on a glyph point in reverse order: alignment shift, scale, turn, then the move
    // to the anchor.
    Place.translate(At.x(), At.y());
    Place.rotate(Turn);
    Place.scale(K * XStretch, K);
    Place.translate(X0, Y0);
    const QTransform GlyphFull = Place * FBase;
    if (!Drawable(GlyphFull.map(Glyphs).boundingRect())) return;
    FPainter->setWorldTransform(GlyphFull);
    // Skipped when the record has already painted its own opaque rectangle.
    if (FDC.BkMode == 2 && !(D->Options & emf::ETO_OPAQUE))
      FPainter->fillRect(QRectF(0, -FM.ascent(), Advance, FM.height()), FDC.BkColour);
    FPainter->fillPath(Glyphs, FDC.TextColour);
    if (FDC.TextAlign & 1) FDC.Position = M.inverted().map(Place.map(QPointF(X0 + Advance, 0)));
  }

  void Stock(std::uint32_t Index) {
    // Stock objects have no creating record, so their values are set here; an index without a case
    // leaves the selection as it was.
    switch (Index) {
      case emf::WHITE_BRUSH: FDC.Brush = TBrushState{0, Qt::white, 0}; break;
      case emf::LTGRAY_BRUSH: FDC.Brush = TBrushState{0, QColor(192, 192, 192), 0}; break;
      case emf::GRAY_BRUSH: FDC.Brush = TBrushState{0, QColor(128, 128, 128), 0}; break;
      case emf::DKGRAY_BRUSH: FDC.Brush = TBrushState{0, QColor(64, 64, 64), 0}; break;
      case emf::BLACK_BRUSH: FDC.Brush = TBrushState{0, Qt::black, 0}; break;
      case emf::NULL_BRUSH: FDC.Brush = TBrushState{1, Qt::white, 0}; break;
      case emf::DC_BRUSH: FDC.Brush = TBrushState{0, Qt::white, 0}; break;
      case emf::WHITE_PEN: FDC.Pen = TPenState{0, 1.0, Qt::white}; break;
      case emf::BLACK_PEN:
      case emf::DC_PEN: FDC.Pen = TPenState{0, 1.0, Qt::black}; break;
      case emf::NULL_PEN: FDC.Pen = TPenState{5, 1.0, Qt::black}; break;
      case emf::OEM_FIXED_FONT:
      case emf::ANSI_FIXED_FONT:
      case emf::SYSTEM_FIXED_FONT:
        FDC.Font = TFontState{};
        FDC.Font.Face = QStringLiteral("Courier New");
        break;
      case emf::ANSI_VAR_FONT:
      case emf::SYSTEM_FONT:
      case emf::DEVICE_DEFAULT_FONT:
      // The default state has height 0, so Text draws it 12 pixels high.
      case emf::DEFAULT_GUI_FONT: FDC.Font = TFontState{}; break;
      default: break;
    }
  }

  void Select(std::uint32_t Index) {
    if (emf::IsStockObject(Index)) {
      Stock(Index);
      return;
    }
    const auto It = FObjects.find(Index);
    if (It == FObjects.end()) return;
    // The variant holds one kind, so one of the three tests succeeds. The state receives a copy:
    // deleting or replacing the object later does not change what is selected.
    if (const auto* P = std::get_if<TPenState>(&It->second)) FDC.Pen = *P;
    if (const auto* B = std::get_if<TBrushState>(&It->second)) FDC.Brush = *B;
    if (const auto* F = std::get_if<TFontState>(&It->second)) FDC.Font = *F;
  }

  void Restore(std::int32_t Which) {
    const std::size_t Depth = FSaved.size();
    std::size_t Keep;  // states left on the stack; the one above them comes back
    // Negative values count back from the latest save, positive ones from the first. With three
    // saved states, -1 gives Keep = 2 and brings back the third, while 1 gives Keep = 0 and brings
    // back the first. Zero and values outside the stack are ignored. The 64-bit sum cannot
    // overflow, even for the most negative value.
    if (Which < 0) {
      if (static_cast<std::int64_t>(Depth) + Which < 0) return;
      Keep = static_cast<std::size_t>(static_cast<std::int64_t>(Depth) + Which);
    } else {
      if (Which == 0 || static_cast<std::size_t>(Which) > Depth) return;
      Keep = static_cast<std::size_t>(Which) - 1;
    }
    // Copied before the resize destroys it; any states saved after it are dropped too.
    FDC = FSaved[Keep];
    FSaved.resize(Keep);
  }

  // The sign is kept, since a negative extent flips its axis. If either value is zero the whole
  // pair is dropped and the previous extent stays.
  void SetExtent(QPointF& Extent, const emf::TRecord& R) {
    const std::optional<emf::TPoint> V = emf::DecodePair(R);
    // A zero extent would divide by zero: it is ignored.
    if (V && V->X != 0 && V->Y != 0) Extent = Pt(*V);
  }

  // A record is of one type, and each type is taken by one of these steps
  // alone, so the order they are asked in changes nothing. A record none
  // takes (headers, bitmaps, clipping and the rest) is skipped.
  void Play(const emf::TRecord& R) {
    if (PlayShape(R) || PlayMapping(R) || PlayAttribute(R) || PlayPosition(R) || PlaySavedState(R) || PlayObject(R))
      return;
    PlayPath(R);
  }

  // The records that draw, or record into the open path.
  bool PlayShape(const emf::TRecord& R) {
    using namespace emf;
    // True means that the type belongs to this group, not that something was drawn: a record that
    // fails to decode is consumed as well. The other steps follow the same rule.
    switch (R.Type()) {
      case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO: case EMR_POLYLINETO:
      case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIERTO16:
      case EMR_POLYLINETO16:
        Poly(R);
        return true;
      case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16:
        PolyPoly(R);
        return true;
      case EMR_ELLIPSE: case EMR_RECTANGLE: case EMR_ROUNDRECT: BoxRecord(R); return true;
      case EMR_ARC: case EMR_CHORD: case EMR_PIE: case EMR_ARCTO: ArcRecord(R); return true;
      case EMR_EXTTEXTOUTA: case EMR_EXTTEXTOUTW: Text(R); return true;
      default: return false;
    }
  }

  // The logical units' way to the device: window, viewport, map mode and the
  // world transform. A non-finite transform would make every later shape
  // undrawable: it is ignored.
  bool PlayMapping(const emf::TRecord& R) {
    using namespace emf;
    switch (R.Type()) {
      case EMR_SETWINDOWEXTEX: SetExtent(FDC.WinExt, R); return true;
      case EMR_SETVIEWPORTEXTEX: SetExtent(FDC.VpExt, R); return true;
      case EMR_SETWINDOWORGEX:
        if (const auto V = DecodePair(R)) FDC.WinOrg = Pt(*V);
        return true;
      case EMR_SETVIEWPORTORGEX:
        if (const auto V = DecodePair(R)) FDC.VpOrg = Pt(*V);
        return true;
      case EMR_SETMAPMODE:
        // A mode outside the known range leaves the current one in force.
        if (const auto V = DecodeValue(R); V && *V >= MM_TEXT && *V <= MM_ANISOTROPIC) FDC.MapMode = *V;
        return true;
      case EMR_SETWORLDTRANSFORM:
        if (const auto X = DecodeSetTransform(R); X && Finite(*X)) FDC.World = ToQt(*X);
        return true;
      case EMR_MODIFYWORLDTRANSFORM:
        if (const auto X = DecodeModifyTransform(R); X && Finite(X->Xform)) {
          // The left factor acts first. With a world scale of 2 and a new shift of 10, multiplying
          // on the left takes x = 5 to 15 and then 30; on the right it takes 5 to 10 and then 20.
          if (X->Mode == MWT_IDENTITY) FDC.World = QTransform();
          if (X->Mode == MWT_LEFTMULTIPLY) FDC.World = ToQt(X->Xform) * FDC.World;
          if (X->Mode == MWT_RIGHTMULTIPLY) FDC.World = FDC.World * ToQt(X->Xform);
        }
        return true;
      default: return false;
    }
  }

  // The values of the device context that the shapes and texts read.
  bool PlayAttribute(const emf::TRecord& R) {
    using namespace emf;
    // Values are stored as read, because the readers compare them with the numbers or bits they
    // know and treat the rest as the other case: any background mode but 2 is transparent, any
    // fill mode but 2 is alternate.
    switch (R.Type()) {
      case EMR_SETBKMODE:
        if (const auto V = DecodeValue(R)) FDC.BkMode = *V;
        return true;
      case EMR_SETPOLYFILLMODE:
        if (const auto V = DecodeValue(R)) FDC.FillMode = *V;
        return true;
      case EMR_SETTEXTALIGN:
        if (const auto V = DecodeValue(R)) FDC.TextAlign = *V;
        return true;
      case EMR_SETTEXTCOLOR:
        if (const auto V = DecodeValue(R)) FDC.TextColour = ColourOf(*V);
        return true;
      case EMR_SETBKCOLOR:
        if (const auto V = DecodeValue(R)) FDC.BkColour = ColourOf(*V);
        return true;
      case EMR_SETARCDIRECTION:
        if (const auto V = DecodeValue(R)) FDC.ArcDirection = *V;
        return true;
      default: return false;
    }
  }

  // The current position, moved or drawn to. While a path is open the line is
  // recorded, not drawn: the path is filled or stroked as a whole.
  bool PlayPosition(const emf::TRecord& R) {
    using namespace emf;
    switch (R.Type()) {
      case EMR_MOVETOEX:
        if (const auto P = DecodePair(R)) {
          FDC.Position = Pt(*P);
          // Starts a new figure in the open path, so the next line does not join the previous
          // figure.
          if (FPathOpen) FPath.moveTo(LogicalToFrame().map(FDC.Position));
        }
        return true;
      case EMR_LINETO:
        if (const auto P = DecodePair(R)) {
          const QPointF To = Pt(*P);
          if (FPathOpen) {
            const QTransform M = LogicalToFrame();
            // The path may have been opened after the position was set, so its first line has to
            // bring the starting point along.
            if (FPath.elementCount() == 0) FPath.moveTo(M.map(FDC.Position));
            FPath.lineTo(M.map(To));
          } else {
            QPainterPath Shape(FDC.Position);
            Shape.lineTo(To);
            Emit(Shape, false, true);
          }
          // Moved last, because both branches above still need the old position as the start of
          // the line.
          FDC.Position = To;
        }
        return true;
      default: return false;
    }
  }

  // Saved device contexts; a damaged file cannot make the stack grow without bound.
  bool PlaySavedState(const emf::TRecord& R) {
    using namespace emf;
    switch (R.Type()) {
      case EMR_SAVEDC:
        // At the limit the state is not saved, and playback goes on.
        if (FSaved.size() < kMaxSavedStates) FSaved.push_back(FDC);
        return true;
      case EMR_RESTOREDC:
        if (const auto V = DecodeValue(R)) Restore(static_cast<std::int32_t>(*V));
        return true;
      default: return false;
    }
  }

  // Pens, brushes and fonts, kept under the file's index until it deletes
  // them, so a later selection finds them.
  bool PlayObject(const emf::TRecord& R) {
    using namespace emf;
    switch (R.Type()) {
      case EMR_SELECTOBJECT:
        if (const auto V = DecodeValue(R)) Select(*V);
        return true;
      case EMR_DELETEOBJECT:
        if (const auto V = DecodeValue(R)) FObjects.erase(*V);
        return true;
      case EMR_CREATEPEN:
      case EMR_EXTCREATEPEN:
        // Creating under an index already in use replaces the object there.
        if (const auto P = DecodePen(R))
          FObjects[P->Index] = TPenState{P->Style, static_cast<double>(P->Width), ColourOf(P->Colour)};
        return true;
      case EMR_CREATEBRUSHINDIRECT:
        if (const auto B = DecodeBrush(R)) FObjects[B->Index] = TBrushState{B->Style, ColourOf(B->Colour), B->Hatch};
        return true;
      case EMR_EXTCREATEFONTINDIRECTW:
        if (const auto F = DecodeFont(R)) FObjects[F->Index] = FontStateOf(*F);
        return true;
      default: return false;
    }
  }

  // A font without a face name keeps the default face.
  static TFontState FontStateOf(const emf::TFont& F) {
    TFontState S;
    if (!F.FaceName.empty())
      S.Face = QString::fromUtf16(F.FaceName.data(), static_cast<qsizetype>(F.FaceName.size()));
    // The sign is kept, because Text reads it to tell an em size from a cell height.
    S.Height = F.Height;
    // Only the size of the width counts, and Text takes values above zero as a request to stretch.
    S.Width = std::abs(static_cast<double>(F.Width));
    S.Escapement = F.Escapement;
    S.Weight = F.Weight;
    S.Italic = F.Italic != 0;
    S.Underline = F.Underline != 0;
    S.StrikeOut = F.StrikeOut != 0;
    S.Charset = F.CharSet;
    return S;
  }

  // The path: recorded between its begin and end, then filled, stroked or
  // both (and gone), or abandoned.
  bool PlayPath(const emf::TRecord& R) {
    using namespace emf;
    switch (R.Type()) {
      case EMR_BEGINPATH:
        // Beginning again discards whatever was recorded and not yet drawn.
        FPath = QPainterPath();
        FPathOpen = true;
        return true;
      // Only the recording stops. The path is kept for the fill or stroke record that follows, and
      // shapes in between are drawn directly.
      case EMR_ENDPATH: FPathOpen = false; return true;
      case EMR_ABORTPATH:
        FPath = QPainterPath();
        FPathOpen = false;
        return true;
      case EMR_CLOSEFIGURE:
        if (FPath.elementCount() > 0) FPath.closeSubpath();
        return true;
      case EMR_FILLPATH: EmitPath(true, false); return true;
      case EMR_STROKEPATH: EmitPath(false, true); return true;
      case EMR_STROKEANDFILLPATH: EmitPath(true, true); return true;
      default: return false;
    }
  }

  const emf::TEnhMetafile& FMeta;
  TCanvas& FCanvas;
  const bool FClearOpaque;
  QPainter* FPainter = nullptr;
  // The painter's transform at the start of Run; maps frame pixels to the device.
  QTransform FBase;
  double FPxPerMmX = 1.0, FPxPerMmY = 1.0;
  QPointF FFrameOrigin;
  TState FDC;
  std::vector<TState> FSaved;
  // Keyed by the index the file gives its objects; stock objects never enter it.
  std::map<std::uint32_t, TObject> FObjects;
  QPainterPath FPath;  // frame pixels
  // False does not mean the path is empty: a finished path waits in FPath until it is drawn,
  // dropped or begun anew.
  bool FPathOpen = false;
};

}  // namespace

// ---------------------------------------------------------------------------

TMetafilePlayer::TMetafilePlayer(std::unique_ptr<emf::TEnhMetafile> Metafile) : FMetafile(std::move(Metafile)) {}
// Defined here because destroying the unique_ptr needs the complete metafile type.
TMetafilePlayer::~TMetafilePlayer() = default;

// Returns null when the bytes cannot be loaded and then fills Error, if given, with a reason that
// is never empty; on success Error is left untouched. The shared player is const, so it can be
// played many times.
std::shared_ptr<const TMetafilePlayer> TMetafilePlayer::FromBytes(ByteSpan Bytes, std::string* Error) {
  auto M = std::make_unique<emf::TEnhMetafile>();
  std::string Reason;
  if (!M->LoadFromBytes(std::span<const std::uint8_t>(Bytes.data(), Bytes.size()), Reason)) {
    if (Error) *Error = Reason.empty() ? std::string("Not a valid metafile") : Reason;
    return nullptr;
  }
  return std::make_shared<const TMetafilePlayer>(std::move(M));
}

double TMetafilePlayer::FrameWidthHmm() const { return FMetafile->WidthHmm(); }
double TMetafilePlayer::FrameHeightHmm() const { return FMetafile->HeightHmm(); }

// The frame's size in pixels of the metafile's own reference device. The density must be worked
// out exactly as in TPlayback's constructor, or content scaled by this size would not fill its
// box. A frame 5080 hundredths of a millimetre wide at 1920 pixels per 508 mm is 192 pixels.
// Converting to double before subtracting avoids integer overflow on extreme frames.
QSizeF TMetafilePlayer::Size() const {
  const emf::THeader& H = FMetafile->Header();
  const double KX = H.Millimeters.X > 0 && H.Device.X > 0 ? double(H.Device.X) / H.Millimeters.X : 96.0 / 25.4;
  const double KY = H.Millimeters.Y > 0 && H.Device.Y > 0 ? double(H.Device.Y) / H.Millimeters.Y : 96.0 / 25.4;
  return QSizeF((double(H.Frame.Right) - H.Frame.Left) / 100.0 * KX, (double(H.Frame.Bottom) - H.Frame.Top) / 100.0 * KY);
}

void TMetafilePlayer::Play(TCanvas& Canvas, bool ClearOpaqueText) const {
  // A new playback per call, so nothing selected, saved or recorded carries over from an earlier
  // one.
  TPlayback(*FMetafile, Canvas, ClearOpaqueText).Run();
}

}  // namespace orv
