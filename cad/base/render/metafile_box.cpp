// Placing box content (metafiles, recorded rich-text pages) in a four-corner
// box: the box's mirroring comes from the order of its corners on the device,
// its turn from the angle of its top side.

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <span>

#include "cad/base/geom/geometry.h"
#include "cad/base/render/engine.h"

namespace orv {

void TDLDrawEngine::DrawMetafileInBox(const TDoublePoint& A1, const TDoublePoint& A2, const TDoublePoint& A3,
                                      const TDoublePoint& A4, TColor PenColor, int PenWidth, int PenStyle,
                                      const IBoxContent* Content, bool Stretch, THitRegion& Region) {
  TCanvas& C = Canvas();
  auto SetOwnPen = [&] {
    C.SetPen(PenColor, PenWidth, PenStyleFromIndex(PenStyle < 0 ? 0 : PenStyle));
    C.Pen.Mode = pmCopy;
    C.Brush.Style = bsClear;
  };
  SetOwnPen();
  TDoublePoint P[4] = {A1, A2, A3, A4};
  for (TDoublePoint& Q : P) {
    double Z = 0.0;
    WorldToScreen(Q.x, Q.y, Z);
    if (!std::isfinite(Q.x) || !std::isfinite(Q.y)) return;
  }
  TDoublePoint &P1 = P[0], &P2 = P[1], &P3 = P[2], &P4 = P[3];
  bool MirrorX = false, MirrorY = false;
  if (P1.x - P2.x > 0.0001) {
    std::swap(P1, P2);
    std::swap(P3, P4);
    MirrorX = true;
  }
  if (P1.y - P4.y > 0.0001) {
    std::swap(P1, P4);
    std::swap(P2, P3);
    MirrorY = true;
  }
  if (FRecordsHitRegions) {
    const TPoint Poly[4] = {RoundPoint(P1), RoundPoint(P2), RoundPoint(P3), RoundPoint(P4)};
    Region.OfferWith([&] { return PolygonRgn(std::span(Poly, 4), pfAlternate); });
  }
  if (!Content) return;
  const QSizeF Own = Content->Size();
  if (!(Own.width() > 0.0) || !(Own.height() > 0.0) || !std::isfinite(Own.width()) || !std::isfinite(Own.height())) return;

  // A turned box: the device is turned by the top side's angle and the
  // corners turned back, so the content is placed in an upright rectangle.
  const double Angle = PointAngle(P1, P2);
  QTransform Turn;
  if (Angle != 0.0) {
    const double Co = std::cos(Angle), Si = std::sin(Angle);
    Turn = QTransform(Co, Si, -Si, Co, 0.0, 0.0);
    for (TDoublePoint& Q : P) Q = TDoublePoint{Co * Q.x + Si * Q.y, -Si * Q.x + Co * Q.y};
  }
  const double MinX = std::min({P1.x, P2.x, P3.x, P4.x}), MaxX = std::max({P1.x, P2.x, P3.x, P4.x});
  const double MinY = std::min({P1.y, P2.y, P3.y, P4.y}), MaxY = std::max({P1.y, P2.y, P3.y, P4.y});
  double Left = MirrorX ? MaxX : MinX, Right = MirrorX ? MinX : MaxX;
  double Top = MirrorY ? MaxY : MinY, Bottom = MirrorY ? MinY : MaxY;
  Right += 2.0;
  Bottom += 2.0;

  QTransform Place;
  if (Stretch)
    Place = QTransform((Right - Left) / Own.width(), 0.0, 0.0, (Bottom - Top) / Own.height(), Left, Top);
  else
    Place = QTransform::fromTranslate(SafeRound(MinX), SafeRound(MinY));
  const QTransform Saved = C.WorldTransform();
  C.SetWorldTransform(Place * Turn * Saved);
  if (QPainter* Painter = C.Painter()) {
    Painter->save();
    Content->Paint(C);
    Painter->restore();
  }
  C.SetWorldTransform(Saved);
  SetOwnPen();
}

}  // namespace orv
