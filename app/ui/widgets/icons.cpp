/*
 * Draws the program's icons in code instead of loading them. ProgramIcon has Render paint an id at
 * several pixel sizes; Render scales the painter to a common grid and Paint picks the function for
 * the id. The drawing functions therefore work in grid units, with y growing downwards, and what
 * is drawn later covers what came before. They leave their pen and brush set on the painter, so
 * each step sets what it needs. WorkingLayerIconId maps a layer code to one of these ids.
 */
#include "app/ui/widgets/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <cmath>


namespace orv {

namespace {

// Every picture is drawn on a 24 by 24 grid; the pixmaps scale it.
constexpr int kGrid = 24;

// QColor can be built before the application object exists, unlike QPixmap, so these may be
// globals.
const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kEarth(120, 160, 60);
const QColor kSoil(176, 128, 72);
const QColor kWaterBlue(30, 110, 220);
const QColor kLoadRed(200, 40, 40);
const QColor kLens(170, 210, 240);

// The width is in grid units and shrinks with the picture: 1.5 becomes one pixel at size 16. The
// round cap also makes drawPoint leave a round dot as wide as the pen.
QPen Pen(const QColor& C, double W = 1.5) { return QPen(C, W, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Draws a sheet whose top right corner is cut by 5 units, then the fold. For the New icon,
// QRectF(5, 2, 14, 20), the cut runs from (14, 2) to (19, 7). The rectangle has to be larger than
// 5 both ways.
void Page(QPainter& p, const QRectF& r) {
  p.setPen(Pen(kInk, 1.2));
  p.setBrush(kPaper);
  QPolygonF sheet;
  sheet << r.topLeft() << QPointF(r.right() - 5, r.top()) << QPointF(r.right(), r.top() + 5) << r.bottomRight()
        << r.bottomLeft();
  p.drawPolygon(sheet);
  p.drawPolyline(QPolygonF() << QPointF(r.right() - 5, r.top()) << QPointF(r.right() - 5, r.top() + 5)
                             << QPointF(r.right(), r.top() + 5));
}

// The handle starts at 0.7 r along both axes, which is about r along the diagonal and so on the
// rim; the lens is drawn over its end. It reaches 1.7 r: centre 14 with radius 4.5 ends at 21.65,
// still inside the grid.
void Magnifier(QPainter& p, const QPointF& c, double r) {
  p.setPen(Pen(kInk, 2.4));
  p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.7, r * 1.7));
  p.setPen(Pen(kInk, 1.6));
  p.setBrush(kLens);
  p.drawEllipse(c, r, r);
}

// The two directions mirror each other about x = 12, so a change to one needs 24 - x in the other:
// the arc starts at 19 or 5, and the tip lies at 3 or 21.
void CurvedArrow(QPainter& p, bool Left) {
  p.setPen(Pen(QColor(30, 90, 170), 2.2));
  // Without this a brush left on the painter would fill the open arc.
  p.setBrush(Qt::NoBrush);
  QPainterPath arc;
  if (Left) {
    arc.moveTo(19, 18);
    arc.cubicTo(20, 9, 12, 6, 6, 11);
  } else {
    arc.moveTo(5, 18);
    arc.cubicTo(4, 9, 12, 6, 18, 11);
  }
  p.drawPath(arc);
  p.setBrush(QColor(30, 90, 170));
  p.setPen(Pen(QColor(30, 90, 170), 1.0));
  QPolygonF head;
  if (Left)
    head << QPointF(3, 13) << QPointF(9, 5) << QPointF(10, 14);
  else
    head << QPointF(21, 13) << QPointF(15, 5) << QPointF(14, 14);
  p.drawPolygon(head);
}

void GridLines(QPainter& p, const QColor& C) {
  p.setPen(Pen(C, 1.0));
  for (int i = 0; i < 4; ++i) {
    // Gives 4, 9.33, 14.66 and 19.99; the lines run from 3 to 21 and so stick out about one unit
    // past the outer crossings.
    const double v = 4 + i * 5.33;
    p.drawLine(QPointF(v, 3), QPointF(v, 21));
    p.drawLine(QPointF(3, v), QPointF(21, v));
  }
}

// Fills the ground without an outline, then strokes only its upper edge, so the sides and bottom
// stay plain. PaintWater uses it as its background.
void Slope(QPainter& p) {
  QPolygonF ground;
  ground << QPointF(2, 8) << QPointF(8, 8) << QPointF(16, 16) << QPointF(22, 16) << QPointF(22, 22)
         << QPointF(2, 22);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(222, 205, 160));
  p.drawPolygon(ground);
  p.setPen(Pen(kEarth, 2.2));
  p.drawPolyline(QPolygonF() << QPointF(2, 8) << QPointF(8, 8) << QPointF(16, 16) << QPointF(22, 16));
}

// Changes pen and brush, so a caller that goes on drawing has to set its own again.
void Dot(QPainter& p, const QPointF& c, double r, const QColor& Fill) {
  p.setPen(Pen(kInk, 1.0));
  p.setBrush(Fill);
  p.drawEllipse(c, r, r);
}

// Uses the pen the caller has set. The bottom is the larger y, so the two strokes of the head go
// back up from it.
void DownArrow(QPainter& p, double x, double top, double bottom) {
  p.drawLine(QPointF(x, top), QPointF(x, bottom));
  p.drawLine(QPointF(x, bottom), QPointF(x - 2.5, bottom - 3));
  p.drawLine(QPointF(x, bottom), QPointF(x + 2.5, bottom - 3));
}

// A dimension line between two extension lines, with its arrowheads.
void Dimension(QPainter& p, bool Vertical) {
  if (Vertical) {
    // Turns the horizontal picture instead of drawing a second one. Together the two calls move
    // (x, y) to (24 - y, x), so the left arrow tip (5, 14) lands at (10, 5). The transform stays
    // on the painter, which Render uses for one picture only.
    p.rotate(90);
    p.translate(0, -kGrid);
  }
  p.setPen(Pen(kInk, 1.2));
  p.drawLine(QPointF(4, 4), QPointF(4, 20));
  p.drawLine(QPointF(20, 4), QPointF(20, 20));
  p.setPen(Pen(QColor(30, 90, 170), 1.4));
  p.drawLine(QPointF(5, 14), QPointF(19, 14));
  p.setBrush(QColor(30, 90, 170));
  p.drawPolygon(QPolygonF() << QPointF(5, 14) << QPointF(9, 12) << QPointF(9, 16));
  p.drawPolygon(QPolygonF() << QPointF(19, 14) << QPointF(15, 12) << QPointF(15, 16));
}

// ---- The pictures, one function each

void PaintOpen(QPainter& p) {
  // The back with its tab comes first; the slanted front then covers its lower part.
  p.setPen(Pen(QColor(150, 110, 20), 1.2));
  p.setBrush(QColor(240, 200, 90));
  p.drawPolygon(QPolygonF() << QPointF(2, 6) << QPointF(8, 6) << QPointF(10, 8) << QPointF(20, 8) << QPointF(20, 20)
                            << QPointF(2, 20));
  p.setBrush(QColor(250, 220, 120));
  p.drawPolygon(QPolygonF() << QPointF(5, 11) << QPointF(23, 11) << QPointF(20, 20) << QPointF(2, 20));
}

void PaintSave(QPainter& p) {
  p.setPen(Pen(QColor(30, 50, 110), 1.2));
  p.setBrush(QColor(60, 90, 170));
  p.drawRoundedRect(QRectF(3, 3, 18, 18), 1.5, 1.5);
  p.setBrush(kPaper);
  p.drawRect(QRectF(6, 3, 12, 7));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRectF(7, 14, 10, 7));
}

void PaintPrintPreview(QPainter& p) {
  Page(p, QRectF(3, 2, 13, 18));
  p.setPen(Pen(kInk, 0.8));
  // Three text lines, at y 8, 11 and 14; the lens drawn next hides part of them.
  for (int y = 8; y <= 14; y += 3) p.drawLine(QPointF(6, y), QPointF(13, y));
  Magnifier(p, QPointF(14, 14), 4.5);
}

void PaintSnapGrid(QPainter& p) {
  p.setPen(Pen(kInk, 2.0));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) p.drawPoint(QPointF(4 + i * 5.33, 4 + j * 5.33));
  p.setPen(Pen(kLoadRed, 1.6));
  // The cross is centred on the grid point i = j = 2, at 4 + 2 * 5.33 = 14.66, with arms of 5
  // units.
  p.drawLine(QPointF(14.66, 9.33), QPointF(14.66, 19.33));
  p.drawLine(QPointF(9.66, 14.66), QPointF(19.66, 14.66));
}

void PaintSnapObjects(QPainter& p) {
  p.setPen(Pen(kInk, 1.6));
  p.drawLine(QPointF(3, 20), QPointF(12, 8));
  p.drawLine(QPointF(12, 8), QPointF(21, 16));
  p.setPen(Pen(kLoadRed, 1.6));
  p.setBrush(Qt::NoBrush);
  // Centred on (12, 8), the corner where the two lines meet.
  p.drawRect(QRectF(9, 5, 6, 6));
}

void PaintZoomArea(QPainter& p) {
  // Built directly because Pen makes solid lines only.
  p.setPen(QPen(kInk, 1.0, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(2, 2, 14, 11));
  Magnifier(p, QPointF(12, 12), 4.5);
}

void PaintZoomPage(QPainter& p) {
  Page(p, QRectF(2, 2, 14, 18));
  Magnifier(p, QPointF(13, 13), 4.5);
}

// A magnifier with a minus, or a plus.
void PaintZoom(QPainter& p, bool In) {
  Magnifier(p, QPointF(10, 10), 7);
  p.setPen(Pen(kInk, 2.0));
  p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
  // The upright stroke turns the minus into a plus; both are 7 long and centred on the lens.
  if (In) p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
}

void PaintCentreGrid(QPainter& p) {
  p.setPen(QPen(QColor(120, 120, 120), 0.8, Qt::DotLine));
  p.drawRect(QRectF(3, 3, 18, 18));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) Dot(p, QPointF(6 + i * 6, 6 + j * 6), 1.6, QColor(30, 30, 30));
}

void PaintControlPoints(QPainter& p) {
  p.setPen(Pen(kEarth, 1.4));
  p.drawPolyline(QPolygonF() << QPointF(2, 12) << QPointF(10, 12) << QPointF(22, 20));
  Dot(p, QPointF(6, 12), 2.6, QColor(230, 30, 30));
  // Halfway between (10, 12) and (22, 20), so the dot sits on the slope.
  Dot(p, QPointF(16, 16), 2.6, QColor(230, 30, 30));
}

void PaintUtilities(QPainter& p) {
  p.setPen(Pen(kInk, 1.2));
  p.drawLine(QPointF(3, 20), QPointF(21, 20));
  p.drawLine(QPointF(3, 17), QPointF(3, 23));
  p.drawLine(QPointF(21, 17), QPointF(21, 23));
  QFont f(QStringLiteral("Tahoma"));
  // A pixel size is scaled with the painter like the other lengths, so the letter keeps its
  // proportion at each icon size.
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(2, 1, 20, 16), Qt::AlignCenter, QStringLiteral("A"));
}

void PaintSoilProfile(QPainter& p) {
  p.setPen(Pen(QColor(110, 70, 30), 1.2));
  p.setBrush(kSoil);
  p.drawPolygon(QPolygonF() << QPointF(2, 10) << QPointF(22, 14) << QPointF(22, 22) << QPointF(2, 22));
  p.setBrush(QColor(220, 190, 120));
  // Shares the edge from (2, 10) to (22, 14) with the lower layer, so no gap shows between them.
  p.drawPolygon(QPolygonF() << QPointF(2, 4) << QPointF(22, 8) << QPointF(22, 14) << QPointF(2, 10));
}

void PaintWater(QPainter& p) {
  Slope(p);
  p.setPen(Pen(kWaterBlue, 1.8));
  p.drawLine(QPointF(2, 12), QPointF(22, 12));
  p.setBrush(kWaterBlue);
  p.setPen(Pen(kWaterBlue, 1.0));
  p.drawPolygon(QPolygonF() << QPointF(15, 6) << QPointF(21, 6) << QPointF(18, 10));
}

void PaintLoads(QPainter& p) {
  p.setPen(Pen(kLoadRed, 1.5));
  p.drawLine(QPointF(3, 4), QPointF(21, 4));
  // The arrows take the red pen set above, so the ground's pen is set only after them.
  for (double x : {4.0, 9.3, 14.6, 20.0}) DownArrow(p, x, 4, 15);
  p.setPen(Pen(kEarth, 2.0));
  p.drawLine(QPointF(2, 19), QPointF(22, 19));
}

void PaintTangentLine(QPainter& p) {
  p.setPen(Pen(kInk, 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(11, 9), 7, 7);
  p.setPen(Pen(QColor(30, 90, 170), 1.8));
  // The circle's centre at y 9 plus its radius 7 gives 16, so the line just touches it.
  p.drawLine(QPointF(1, 16), QPointF(23, 16));
}

void PaintSliceInfo(QPainter& p) {
  p.setPen(Pen(kInk, 1.0));
  p.setBrush(QColor(210, 210, 210));
  for (int i = 0; i < 4; ++i) {
    const double x = 3 + i * 4;
    // The outer slices end at y 16 and the inner two at 19, which suggests a curved base. Each is
    // 4 wide, so they join without gaps.
    const double bottom = 12 + (i == 0 || i == 3 ? 4 : 7);
    p.drawRect(QRectF(x, 8, 4, bottom - 8));
  }
  Dot(p, QPointF(18, 17), 5, QColor(30, 90, 170));
  p.setPen(Pen(kPaper, 1.8));
  // The stroke and the point above it form a white "i" on the disc.
  p.drawLine(QPointF(18, 16), QPointF(18, 20));
  p.drawPoint(QPointF(18, 14));
}

void PaintRichText(QPainter& p) {
  Page(p, QRectF(3, 2, 18, 20));
  QFont f(QStringLiteral("Times New Roman"));
  f.setPixelSize(12);
  f.setBold(true);
  f.setItalic(true);
  p.setFont(f);
  p.setPen(QColor(200, 30, 30));
  p.drawText(QRectF(4, 3, 10, 11), Qt::AlignCenter, QStringLiteral("A"));
  p.setPen(Pen(kInk, 1.0));
  p.drawLine(QPointF(14, 8), QPointF(18, 8));
  for (double y : {14.0, 17.0}) p.drawLine(QPointF(6, y), QPointF(18, y));
}

void PaintMathGraph(QPainter& p) {
  p.setPen(Pen(kInk, 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(2, 3, 20, 18));
  p.drawLine(QPointF(2, 12), QPointF(22, 12));
  p.drawLine(QPointF(12, 3), QPointF(12, 21));
  QPolygonF wave;
  for (int i = 0; i <= 40; ++i) {
    const double x = 2 + i * 0.5;
    // The minus makes positive values point up. The sine is zero at x = 12, on the upright axis,
    // and the edges give about -3.1 and 3.1, so nearly one full wave fits; its height of 6 keeps
    // it within the frame.
    wave << QPointF(x, 12 - 6 * std::sin((x - 12) / 3.2));
  }
  p.setPen(Pen(QColor(200, 30, 30), 1.5));
  p.drawPolyline(wave);
}

void PaintSelectPointer(QPainter& p) {
  p.setPen(Pen(kInk, 1.2));
  p.setBrush(kPaper);
  p.drawPolygon(QPolygonF() << QPointF(6, 3) << QPointF(6, 19) << QPointF(10, 15) << QPointF(13, 21)
                            << QPointF(15, 20) << QPointF(12, 14) << QPointF(17, 14));
}

// A framed landscape: sky, sun and a hill.
void PaintPicture(QPainter& p) {
  p.setPen(Pen(kInk, 1.2));
  p.setBrush(kLens);
  p.drawRect(QRectF(2, 4, 18, 14));
  p.setPen(Qt::NoPen);
  p.setBrush(kEarth);
  p.drawPolygon(QPolygonF() << QPointF(2.6, 17.4) << QPointF(9, 10) << QPointF(13, 14) << QPointF(15, 12)
                            << QPointF(19.4, 17.4));
  Dot(p, QPointF(15.5, 8), 1.8, QColor(250, 200, 40));
}

// A wand over a dashed outline.
void PaintMagicWand(QPainter& p) {
  p.setPen(QPen(kInk, 1.0, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(3, 9, 12, 10));
  p.setPen(Pen(kInk, 2.2));
  p.drawLine(QPointF(9, 14), QPointF(18, 5));
  p.setPen(Pen(QColor(250, 200, 40), 1.4));
  p.drawLine(QPointF(18, 1.5), QPointF(18, 3.5));
  p.drawLine(QPointF(20, 5), QPointF(21.5, 5));
  p.drawLine(QPointF(15, 2.5), QPointF(16, 3.5));
}

void Paint(QPainter& p, TIconId Id) {
  // There is no default label, so a compiler can warn when a new id has no case here.
  switch (Id) {
    case TIconId::None: break;
    case TIconId::New: Page(p, QRectF(5, 2, 14, 20)); break;
    case TIconId::Open: PaintOpen(p); break;
    case TIconId::Save: PaintSave(p); break;
    case TIconId::Undo: CurvedArrow(p, true); break;
    case TIconId::Redo: CurvedArrow(p, false); break;
    case TIconId::PrintPreview: PaintPrintPreview(p); break;
    case TIconId::Grid: GridLines(p, QColor(90, 90, 90)); break;
    case TIconId::SnapGrid: PaintSnapGrid(p); break;
    case TIconId::SnapObjects: PaintSnapObjects(p); break;
    case TIconId::ZoomArea: PaintZoomArea(p); break;
    case TIconId::ZoomPage: PaintZoomPage(p); break;
    case TIconId::ZoomIn: PaintZoom(p, true); break;
    case TIconId::ZoomOut: PaintZoom(p, false); break;
    case TIconId::CentreGrid: PaintCentreGrid(p); break;
    case TIconId::ControlPoints: PaintControlPoints(p); break;
    case TIconId::Utilities: PaintUtilities(p); break;
    case TIconId::Surface: Slope(p); break;
    case TIconId::SoilProfile: PaintSoilProfile(p); break;
    case TIconId::Water: PaintWater(p); break;
    case TIconId::Loads: PaintLoads(p); break;
    case TIconId::TangentLine: PaintTangentLine(p); break;
    case TIconId::SliceInfo: PaintSliceInfo(p); break;
    case TIconId::RichText: PaintRichText(p); break;
    case TIconId::MathGraph: PaintMathGraph(p); break;
    case TIconId::HorizontalDimension: Dimension(p, false); break;
    case TIconId::VerticalDimension: Dimension(p, true); break;
    case TIconId::SelectPointer: PaintSelectPointer(p); break;
    case TIconId::Picture: PaintPicture(p); break;
    case TIconId::MagicWand: PaintMagicWand(p); break;
  }
}

QPixmap Render(TIconId Id, int Size) {
  QPixmap pm(Size, Size);
  // A new pixmap has undefined contents, so it is cleared before painting.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The cast avoids integer division, which would give 0 for size 16 and 1 for size 32 instead of
  // 0.67 and 1.33.
  p.scale(Size / double(kGrid), Size / double(kGrid));
  Paint(p, Id);
  return pm;
}

}  // namespace

// Gives an empty icon for None. The pictures are painted anew on each call; nothing is cached.
QIcon ProgramIcon(TIconId Id) {
  if (Id == TIconId::None) return {};
  QIcon icon;
  // Painting each size separately keeps the strokes crisper than scaling one bitmap would; 24 is
  // also the tool bar's icon size.
  for (int size : {16, 24, 32, 48}) icon.addPixmap(Render(Id, size));
  return icon;
}

// The numbers repeat the k...Code constants of TWorkingLayer and have to change with them. The
// utilities code 2 has no case of its own and falls to the default, as does an unknown code.
TIconId WorkingLayerIconId(std::int32_t Code) {
  switch (Code) {
    case 0: return TIconId::CentreGrid;
    case 1: return TIconId::ControlPoints;
    case 3: return TIconId::Surface;
    case 5: return TIconId::SoilProfile;
    case 10: return TIconId::Water;
    case 15: return TIconId::Loads;
    default: return TIconId::Utilities;
  }
}

}  // namespace orv
