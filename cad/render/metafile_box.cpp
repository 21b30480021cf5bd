// Placing box content (metafiles, recorded rich-text pages) in a four-corner
// box: the box's mirroring comes from the order of its corners on the device,
// its turn from the angle of its top side.

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <span>

#include "cad/render/engine.h"
#include "cad/render/metafile_player.h"
#include "foundation/geom/geometry.h"

namespace orv {

namespace {

// Steps shared by both placements: the device is turned by the top side's
// angle and the corners turned back, so the content lands in an upright
// rectangle, mirrored as asked; Enlarge adds the two pixels of the stretched
// placement to its right and bottom.
void PlaceContent(TCanvas& C, TDoublePoint (&P)[4], bool MirrorX, bool MirrorY, bool Enlarge, bool Stretch,
                  const IBoxContent& Content) {
  const QSizeF Own = Content.Size();
  if (!(Own.width() > 0.0) || !(Own.height() > 0.0) || !std::isfinite(Own.width()) || !std::isfinite(Own.height())) return;
  const double Angle = PointAngle(P[0], P[1]);
  QTransform Turn;
  if (Angle != 0.0) {
    const double Co = std::cos(Angle), Si = std::sin(Angle);
    Turn = QTransform(Co, Si, -Si, Co, 0.0, 0.0);
    for (TDoublePoint& Q : P) Q = TDoublePoint{Co * Q.x + Si * Q.y, -Si * Q.x + Co * Q.y};
  }
  const double MinX = std::min({P[0].x, P[1].x, P[2].x, P[3].x}), MaxX = std::max({P[0].x, P[1].x, P[2].x, P[3].x});
  const double MinY = std::min({P[0].y, P[1].y, P[2].y, P[3].y}), MaxY = std::max({P[0].y, P[1].y, P[2].y, P[3].y});
  double Left = MirrorX ? MaxX : MinX, Right = MirrorX ? MinX : MaxX;
  double Top = MirrorY ? MaxY : MinY, Bottom = MirrorY ? MinY : MaxY;
  if (Enlarge) {
    Right += 2.0;
    Bottom += 2.0;
  }
  QTransform Place;
  if (Stretch)
    Place = QTransform((Right - Left) / Own.width(), 0.0, 0.0, (Bottom - Top) / Own.height(), Left, Top);
  else
    Place = QTransform::fromTranslate(SafeRound(MinX), SafeRound(MinY));
  const QTransform Saved = C.WorldTransform();
  C.SetWorldTransform(Place * Turn * Saved);
  if (QPainter* Painter = C.Painter()) {
    Painter->save();
    Content.Paint(C);
    // The content's texts keep a painter state of their own, saved inside
    // this one: asking for the painter again puts theirs back first, so this
    // restore takes back its own save.
    C.Painter();
    Painter->restore();
  }
  C.SetWorldTransform(Saved);
}

}  // namespace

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
  PlaceContent(C, P, MirrorX, MirrorY, true, Stretch, *Content);
  SetOwnPen();
}

}  // namespace orv

namespace orv {

void TDLDrawEngine::PlayMetafileRotated(const TDoublePoint& A1, const TDoublePoint& A2, const TDoublePoint& A3,
                                        const TDoublePoint& A4, TColor PenColor, int PenWidth, int PenStyle,
                                        const TMetafilePlayer* Metafile, THitRegion& Region) {
  TCanvas& C = Canvas();
  C.SetPen(PenColor, PenWidth, PenStyleFromIndex(PenStyle < 0 ? 0 : PenStyle));
  C.Pen.Mode = pmCopy;
  C.Brush.Style = bsClear;
  // The corners are put in order in world units, so the content is never mirrored.
  TDoublePoint P[4] = {A1, A2, A3, A4};
  if (P[0].x > P[1].x) {
    std::swap(P[0], P[1]);
    std::swap(P[2], P[3]);
  }
  if (P[0].y > P[3].y) {
    std::swap(P[0], P[3]);
    std::swap(P[1], P[2]);
  }
  for (TDoublePoint& Q : P) {
    double Z = 0.0;
    WorldToScreen(Q.x, Q.y, Z);
    if (!std::isfinite(Q.x) || !std::isfinite(Q.y)) return;
  }
  if (FRecordsHitRegions) {
    const TPoint Poly[4] = {RoundPoint(P[0]), RoundPoint(P[1]), RoundPoint(P[2]), RoundPoint(P[3])};
    Region.OfferWith([&] { return PolygonRgn(std::span(Poly, 4), pfAlternate); });
  }
  if (!Metafile) return;
  const TTransparentTextPlayback Playback(*Metafile);
  PlaceContent(C, P, false, false, false, true, Playback);
}

}  // namespace orv
