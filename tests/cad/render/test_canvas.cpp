/*
 * Draws on small white images, or records paths on a canvas without a device, and checks single
 * pixels, ink boxes, path points and regions against worked-out values. A pixel test builds the
 * image first, lays a canvas over it, draws, and calls Release before it reads the image; the same
 * canvas may draw again afterwards. Path tests put the drawing calls between BeginPath and
 * EndPath, then read the points or use the path up. The last tests take a hit region slot through
 * its empty, built and suppressed states, where the order of Offer, Free and Suppress decides what
 * it answers.
 */
#include "cad/render/canvas.h"

#include "render_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace orv {
namespace {

using test::InkBox;
using test::InkCount;
using test::IsInk;
using test::WhiteImage;

TEST(Canvas, KeepsPenAndBrushBetweenCalls) {
  QImage Img = WhiteImage(40, 40);
  TCanvas C(&Img);
  C.SetPen(clRed, 1, psSolid);
  C.MoveTo(2, 5);
  C.LineTo(30, 5);
  C.MoveTo(2, 9);
  C.LineTo(30, 9);  // no new pen: still red
  C.Release();
  EXPECT_EQ(Img.pixelColor(10, 5), QColor(255, 0, 0));
  EXPECT_EQ(Img.pixelColor(10, 9), QColor(255, 0, 0));
}

// The end coordinate is exclusive: a line from x 2 to 10 inks columns 2 to 9. Code that joins
// shapes pixel by pixel depends on this.
TEST(Canvas, LineLeavesOutItsLastPixelAndBoxesTheirRightAndBottomEdges) {
  QImage Img = WhiteImage(40, 40);
  TCanvas C(&Img);
  C.SetPen(clBlack, 1, psSolid);
  C.MoveTo(2, 2);
  C.LineTo(10, 2);
  C.SetBrush(clBlack, bsSolid);
  C.Rectangle(5, 10, 15, 20);
  C.Release();
  EXPECT_TRUE(IsInk(Img, 2, 2));
  EXPECT_TRUE(IsInk(Img, 9, 2));
  EXPECT_FALSE(IsInk(Img, 10, 2));
  // The copy starts at row 8 to cut off the line at row 2, so the box's top row 10 reads as 2
  // here.
  EXPECT_EQ(InkBox(Img.copy(0, 8, 40, 32)), QRect(5, 2, 10, 10));  // columns 5..14, rows 10..19
}

TEST(Canvas, XorTwiceRestoresTheImageExactly) {
  QImage Img = WhiteImage(60, 60);
  // Varied colours in all three channels make a wrong restore visible that plain white could hide;
  // the mask keeps blue within a byte, as 59 * 59 exceeds 255.
  for (int Y = 0; Y < 60; ++Y)
    for (int X = 0; X < 60; ++X) Img.setPixel(X, Y, qRgb(X * 4, Y * 4, (X * Y) & 0xFF));
  const QImage Before = Img.copy();
  TCanvas C(&Img);
  // The mode is set on the pen itself and has to survive the SetPen call that follows, which
  // passes just colour, width and style.
  C.Pen.Mode = pmXor;
  C.SetPen(clLime, 1, psDash);
  C.SetBrush(clBlue, bsDiagCross);
  for (int Pass = 0; Pass < 2; ++Pass) {
    const TPoint Star[] = {{30, 2}, {40, 55}, {2, 20}, {58, 20}, {20, 55}};
    C.Polygon(Star);
    C.Ellipse(5, 5, 50, 40);
    C.MoveTo(0, 0);
    C.LineTo(59, 59);
    C.TextOut(3, 30, QStringLiteral("Xor text"));
    C.Release();
    if (Pass == 0) {
      // Without this check the final comparison would also pass if nothing had been drawn at all.
      EXPECT_NE(Img, Before);
    }
  }
  EXPECT_EQ(Img, Before);
}

TEST(Canvas, XorShapeWithOutlineAndFillIsInvertedOnceEverywhere) {
  QImage Img = WhiteImage(40, 40);
  TCanvas C(&Img);
  C.Pen.Mode = pmXor;
  C.SetPen(clLime, 1, psSolid);
  C.SetBrush(clLime, bsSolid);
  C.Ellipse(5, 5, 30, 30);
  C.Release();
  // White xor lime is magenta; no pixel where outline and fill meet may fall back to white.
  const QRect Box = InkBox(Img);
  // The box 5 to 30 leaves out its right and bottom edges, which gives 25 columns and rows, 5 to
  // 29.
  EXPECT_EQ(Box, QRect(5, 5, 25, 25));
  for (int X = Box.left(); X <= Box.right(); ++X) {
    // White pixels are skipped here, so a pixel inverted twice is not caught by this loop but by
    // the count below, which wants all 25 columns of the row inked.
    if (IsInk(Img, X, 17)) {
      EXPECT_EQ(Img.pixelColor(X, 17), QColor(255, 0, 255)) << X;
    }
  }
  EXPECT_EQ(InkCount(Img, QRect(5, 17, 25, 1)), 25);
}

TEST(Canvas, PathRecordsInsteadOfDrawingAndStrokesLater) {
  QImage Img = WhiteImage(50, 50);
  TCanvas C(&Img);
  C.SetPen(clBlack, 1, psSolid);
  C.SetBrush(clRed, bsSolid);
  C.BeginPath();
  C.MoveTo(10, 10);
  C.LineTo(40, 10);
  C.LineTo(40, 40);
  C.LineTo(10, 40);
  C.LineTo(10, 10);
  C.EndPath();
  C.Release();
  EXPECT_EQ(InkCount(Img), 0);
  const std::vector<TPathPoint> Path = C.GetPath();
  ASSERT_EQ(Path.size(), 4u);  // the line back to the start becomes the closing flag
  EXPECT_EQ(Path[0].Type, PT_MOVETO);
  EXPECT_EQ(Path[1].Type, PT_LINETO);
  EXPECT_EQ(Path[3].Type, PT_LINETO | PT_CLOSEFIGURE);
  // Reading the path with GetPath left it in place; stroking and filling it uses it up. The pen
  // and brush set before BeginPath still apply.
  C.StrokeAndFillPath();
  C.Release();
  EXPECT_EQ(Img.pixelColor(25, 25), QColor(255, 0, 0));
  EXPECT_EQ(Img.pixelColor(10, 25), QColor(0, 0, 0));
  EXPECT_FALSE(C.HasPath());
}

TEST(Canvas, PathToRegionUsesTheAlternateRule) {
  TCanvas C;  // no device needed for paths
  C.BeginPath();
  const TPoint Outer[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const TPoint Inner[] = {{30, 30}, {70, 30}, {70, 70}, {30, 70}};
  C.Polygon(Outer);
  C.Polygon(Inner);
  C.EndPath();
  // A point is inside when an odd number of contours encloses it: (10, 10) lies in one, (50, 50)
  // in two. Making the region also consumes the path.
  const QRegion R = C.PathToRegion();
  EXPECT_TRUE(R.contains(QPoint(10, 10)));
  EXPECT_FALSE(R.contains(QPoint(50, 50)));  // inside both contours: a hole
  EXPECT_FALSE(R.contains(QPoint(150, 50)));
  EXPECT_FALSE(C.HasPath());
}

TEST(Canvas, TextGoesIntoThePathAsClosedOutlines) {
  TCanvas C;
  C.Font.Name = "Arial";
  C.Font.Height = 80;
  C.BeginPath();
  C.TextOut(10, 10, QStringLiteral("O"));
  C.EndPath();
  const std::vector<TPathPoint> Path = C.GetPath();
  int Moves = 0, Curves = 0, Closed = 0;
  for (const TPathPoint& P : Path) {
    Moves += P.Type == PT_MOVETO;
    // The closing flag may sit on the last point of a curve, so it is masked off before the type
    // is compared.
    Curves += (P.Type & ~PT_CLOSEFIGURE) == PT_BEZIERTO;
    Closed += (P.Type & PT_CLOSEFIGURE) != 0;
  }
  EXPECT_EQ(Moves, 2);  // outer and inner contour of the letter
  EXPECT_EQ(Closed, 2);
  EXPECT_GT(Curves, 0);
  // Each Bezier segment records three points, two controls and an end, so a remainder would mean a
  // broken curve.
  EXPECT_EQ(Curves % 3, 0);
}

TEST(Canvas, ClipRegionLimitsDrawing) {
  QImage Img = WhiteImage(40, 40);
  TCanvas C(&Img);
  const QRegion Clip(QRect(0, 0, 20, 40));
  C.SelectClipRegion(&Clip);
  C.SetPen(clBlack, 1, psClear);
  C.SetBrush(clBlack, bsSolid);
  C.FillRect(0, 0, 40, 40);
  C.SelectClipRegion(nullptr);
  C.Release();
  EXPECT_TRUE(IsInk(Img, 19, 10));
  EXPECT_FALSE(IsInk(Img, 20, 10));
}

TEST(Canvas, RotationTransformTurnsTheDrawing) {
  QImage Img = WhiteImage(60, 60);
  TCanvas C(&Img);
  // The line lands on x 30, from (30, 10) to (30, 40); unrotated, at y -30, it would miss the
  // image.
  C.SetRotationTransform(std::numbers::pi / 2);  // (x, y) -> (-y, x)
  C.SetPen(clBlack, 1, psSolid);
  C.MoveTo(10, -30);
  C.LineTo(40, -30);
  // This replaces the rotation rather than adding to it: x 5 becomes 45 while the rows stay 45 to
  // 55.
  C.SetWorldTransform(QTransform(-1, 0, 0, 1, 50, 0));  // x' = 50 - x
  C.MoveTo(5, 45);
  C.LineTo(5, 55);
  C.ResetTransform();
  C.Release();
  EXPECT_TRUE(IsInk(Img, 30, 20));
  EXPECT_FALSE(IsInk(Img, 20, 30));
  EXPECT_TRUE(IsInk(Img, 45, 50));
  EXPECT_FALSE(IsInk(Img, 5, 50));
}

TEST(Canvas, ExtremeCoordinatesDrawWithoutFault) {
  QImage Img = WhiteImage(50, 50);
  const QImage Blank = Img.copy();
  TCanvas C(&Img);
  // The distance from Lo to Hi does not fit in an int, so any width or height taken from these
  // corners must be computed in a wider type.
  const int Lo = std::numeric_limits<int>::min(), Hi = std::numeric_limits<int>::max();
  for (const TPenMode Mode : {pmCopy, pmXor}) {
    C.Pen.Mode = Mode;
    for (int Pass = 0; Pass < 2; ++Pass) {
      C.SetPen(clRed, Pass ? 5 : 1, Pass ? psDash : psSolid);
      C.SetBrush(clBlue, Pass ? bsCross : bsSolid);
      C.MoveTo(Lo, Lo);
      C.LineTo(Hi, Hi);
      const TPoint Poly[] = {{Lo, 0}, {Hi, Lo}, {Hi, Hi}, {0, Hi}};
      C.Polygon(Poly);
      C.Polyline(Poly);
      C.Ellipse(Lo, Lo, Hi, Hi);
      // The corners are passed in reverse, so swapped edges are covered together with the extreme
      // values.
      C.Rectangle(Hi, Hi, Lo, Lo);
      C.FillRect(Lo, 10, Hi, 12);
      C.TextOut(Lo, Hi, QStringLiteral("far away"));
    }
  }
  C.Release();
  EXPECT_NE(Img, Blank);  // the parts that cross the image are drawn
  const TPoint Poly[] = {{Lo, Lo}, {Hi, Lo}, {Hi, Hi}, {Lo, Hi}};
  const QRegion R = PolygonRgn(Poly);
  EXPECT_TRUE(R.contains(QPoint(0, 0)));
  EXPECT_TRUE(EllipticRgn(Lo, Lo, Hi, Hi).contains(QPoint(100, -100)));
  // The point is inside the bounding box but outside the ellipse: 0.999 squared, taken twice, is
  // about 1.996, above 1.
  EXPECT_FALSE(EllipticRgn(-1000000, -1000000, 1000000, 1000000).contains(QPoint(-999000, -999000)));
}

TEST(HitRegion, SlotStates) {
  const TPoint Tri[] = {{0, 0}, {40, 0}, {0, 40}};
  const QRegion R = PolygonRgn(Tri);
  EXPECT_TRUE(R.contains(QPoint(5, 5)));
  EXPECT_FALSE(R.contains(QPoint(35, 35)));

  THitRegion Empty;
  EXPECT_TRUE(Empty.Offer(R));
  EXPECT_TRUE(Empty.Contains(5, 5));
  // The refused square contains (35, 35) and the triangle does not, since 35 + 35 exceeds 40, so
  // the next check shows which region was kept.
  EXPECT_FALSE(Empty.Offer(QRegion(0, 0, 100, 100)));  // a built region is kept
  EXPECT_FALSE(Empty.Contains(35, 35));

  THitRegion Suppressed = THitRegion::MakeSuppressed();
  bool Built = false;
  // A suppressed slot must refuse before it calls the builder, which spares the cost of making a
  // region nobody will use.
  EXPECT_FALSE(Suppressed.OfferWith([&] {
    Built = true;
    return R;
  }));
  EXPECT_FALSE(Built);
  EXPECT_TRUE(Suppressed.IsSuppressed());
  EXPECT_FALSE(Suppressed.Contains(5, 5));

  Empty.Free();
  EXPECT_TRUE(Empty.IsEmptySlot());
}

// A polygon offered to a slot reads as the region made from it, also in a
// copy taken before it was first read; the slot then keeps it like any region.
TEST(HitRegion, OfferedPolygonReadsAsItsRegion) {
  const TPoint Tri[] = {{0, 0}, {40, 0}, {0, 40}};
  const QRegion R = PolygonRgn(Tri);
  THitRegion Slot;
  EXPECT_TRUE(Slot.OfferPolygon({Tri[0], Tri[1], Tri[2]}));
  EXPECT_TRUE(Slot.IsBuilt());
  // Taken while the polygon is still unread, so the copy must be able to make the region by
  // itself.
  const THitRegion Copy = Slot;
  EXPECT_EQ(Slot.Region(), R);
  EXPECT_EQ(Copy.Region(), R);
  EXPECT_TRUE(Slot.Contains(5, 5));
  EXPECT_FALSE(Slot.Contains(35, 35));
  EXPECT_FALSE(Slot.OfferPolygon({{0, 0}, {100, 0}, {100, 100}}));
  EXPECT_FALSE(Slot.Offer(QRegion(0, 0, 100, 100)));
  EXPECT_FALSE(Slot.Contains(35, 35));
  Slot.Free();
  EXPECT_FALSE(Slot.Contains(5, 5));
  EXPECT_TRUE(Slot.OfferPolygon({{0, 0}, {1, 1}}));  // too few corners: an empty region
  EXPECT_TRUE(Slot.Region().isEmpty());
  // The slot holds a built, empty region at this point; suppressing it overrides that state and
  // blocks later offers.
  Slot.Suppress();
  EXPECT_FALSE(Slot.OfferPolygon({Tri[0], Tri[1], Tri[2]}));
  EXPECT_FALSE(Slot.Contains(5, 5));
}

// A slot keeps a short polygon in itself and a longer one apart: whichever
// came before (longer, shorter, read or not), the region read is the one of
// the polygon offered last, offered whole or point by point.
TEST(HitRegion, PolygonOfAnyLengthReadsAsItsOwnRegionAfterAnother) {
  // The four shapes lie in different places, so corners left over from an earlier polygon would
  // change the region that is read.
  const std::vector<TPoint> Triangle = {{0, 0}, {40, 0}, {0, 40}};
  const std::vector<TPoint> Square = {{50, 0}, {90, 0}, {90, 40}, {50, 40}};
  const std::vector<TPoint> Pentagon = {{0, 50}, {40, 50}, {50, 70}, {20, 90}, {0, 70}};
  const std::vector<TPoint> Octagon = {{60, 50}, {80, 50}, {95, 65}, {95, 80},
                                       {80, 95}, {60, 95}, {50, 80}, {50, 65}};
  const std::vector<const std::vector<TPoint>*> Polygons = {&Triangle, &Square, &Pentagon, &Octagon};
  // Two ways to offer, read or unread, and four by four polygons give 64 cases, including a
  // polygon followed by itself.
  for (const bool PointByPoint : {false, true})
    for (const bool ReadFirst : {false, true})
      for (const auto* Before : Polygons)
        for (const auto* After : Polygons) {
          SCOPED_TRACE(std::to_string(Before->size()) + " then " + std::to_string(After->size()) +
                       (PointByPoint ? ", point by point" : "") + (ReadFirst ? ", read between" : ""));
          THitRegion Slot;
          auto Offer = [&](const std::vector<TPoint>& P) {
            return PointByPoint ? Slot.OfferPolygonOf(P.size(), [&](std::size_t i) { return P[i]; })
                                : Slot.OfferPolygon(P);
          };
          ASSERT_TRUE(Offer(*Before));
          if (ReadFirst) {
            EXPECT_EQ(Slot.Region(), PolygonRgn(*Before));
          }
          // A built slot refuses new offers, so it has to be freed before the second polygon can
          // go in.
          Slot.Free();
          ASSERT_TRUE(Offer(*After));
          const THitRegion Copy = Slot;
          EXPECT_EQ(Slot.Region(), PolygonRgn(*After));
          EXPECT_EQ(Copy.Region(), PolygonRgn(*After));
        }
}

}  // namespace
}  // namespace orv
