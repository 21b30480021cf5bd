// Ruler levels, divisions and units, the ruler picture and the cursor trace.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include "cad/render/canvas.h"
#include "cad/editor/drawbox.h"
#include "cad/model/drawing.h"
#include "cad/model/insertion.h"
#include "cad/editor/rulers.h"

using namespace orv;

namespace {

// Checks the rulers from the numbers to the pixels: a zoom gives a level, the level gives tick
// spacing, units and labels, and DrawRulers turns these into a picture whose pixels are sampled.
// Zooms are percentages, and 100 stands for 4 pixels per millimetre, so 300 becomes a factor of
// 12. Where a test draws on its own QImage through a TCanvas, the canvas is released or destroyed
// before the pixels are read. The cursor trace tests keep one state across calls, because a call
// needs the last position to wipe the trace drawn there.
double ZoomToFactor(int Zoom) { return Zoom / 100.0 * 4.0; }

// The rulers of a W x H surface showing a page at (115, 65) at zoom 100.
TRulerView PageAtZoom100(int W, int H) {
  TRulerView V;
  V.SurfaceWidth = W;
  V.SurfaceHeight = H;
  V.Origin = {115, 65};
  V.ZoomFactor = 4.0;
  // Goes with the factor above: 4.0 is zoom 100, for which RulerLevelFor gives 3 in both systems.
  V.Level = 3;
  return V;
}

}  // namespace

TEST(RulerLevel, FollowsTheZoom) {
  struct Case {
    int Zoom;
    TRulerSystem System;
    int Level;
  };
  // The metric rows sit on both sides of each limit: 300 still gives 3 while 301 gives 2, and 61
  // gives 3 while 60 gives 4.
  const Case Cases[] = {
      {100, TRulerSystem::rsMetric, 3},    {300, TRulerSystem::rsMetric, 3},
      {301, TRulerSystem::rsMetric, 2},    {600, TRulerSystem::rsMetric, 2},
      {601, TRulerSystem::rsMetric, 1},    {1000, TRulerSystem::rsMetric, 1},
      {1001, TRulerSystem::rsMetric, 0},   {61, TRulerSystem::rsMetric, 3},
      {60, TRulerSystem::rsMetric, 4},     {31, TRulerSystem::rsMetric, 4},
      {30, TRulerSystem::rsMetric, 5},     {1, TRulerSystem::rsMetric, 5},
      {100, TRulerSystem::rsWhitworth, 3}, {12, TRulerSystem::rsWhitworth, 4},
      {10, TRulerSystem::rsWhitworth, 5},  {1000, TRulerSystem::rsWhitworth, 1},
      {3000, TRulerSystem::rsWhitworth, 0},
  };
  for (const Case& c : Cases)
    EXPECT_EQ(RulerLevelFor(ZoomToFactor(c.Zoom), c.System), c.Level) << c.Zoom;
}

TEST(RulerDivision, TicksPerLevel) {
  const TRulerDivision M3 = RulerDivision(3, TRulerSystem::rsMetric);
  EXPECT_DOUBLE_EQ(M3.TickLength * 4.0, 20.0);  // 5 mm at zoom 100
  // Middle and Major count ticks: at 5 mm a tick, every 2nd falls on 10 mm and every 20th on 100
  // mm, which is 40 and 400 pixels at zoom 100.
  EXPECT_EQ(M3.Middle, 2);
  EXPECT_EQ(M3.Major, 20);
  EXPECT_TRUE(M3.LabelMiddle);
  const TRulerDivision I3 = RulerDivision(3, TRulerSystem::rsWhitworth);
  EXPECT_DOUBLE_EQ(I3.TickLength, 12.7);  // half an inch
  EXPECT_FALSE(RulerDivision(1, TRulerSystem::rsMetric).LabelMiddle);
  EXPECT_FALSE(RulerDivision(2, TRulerSystem::rsWhitworth).LabelMiddle);
  EXPECT_DOUBLE_EQ(RulerDivision(0, TRulerSystem::rsWhitworth).TickLength, 25.4 / 128.0);
}

TEST(RulerUnits, PaperAndWorldCaptions) {
  struct Case {
    int Level;
    TRulerSystem System;
    bool World;
    int MapScale;
    const char* Caption;
    double Multiplier;
  };
  // With World set the multiplier is the paper unit times the map scale, in the unit of the
  // caption: 1 mm at 1:50 is 50 mm or 5 cm, at 1:500 it is 0.5 M, and a sixteenth of an inch at
  // 1:960 is 60 inches or 5 feet. Without World the scale is ignored.
  const Case Cases[] = {
      {0, TRulerSystem::rsMetric, false, 50, "mm", 1.0},
      {0, TRulerSystem::rsMetric, true, 50, "cm", 5.0},
      {0, TRulerSystem::rsMetric, true, 500, "M", 0.5},
      {3, TRulerSystem::rsMetric, false, 50, "cm", 1.0},
      {2, TRulerSystem::rsMetric, true, 200, "M", 2.0},
      {4, TRulerSystem::rsMetric, true, 50, "M", 5.0},
      {5, TRulerSystem::rsMetric, false, 50, "cm", 10.0},
      {0, TRulerSystem::rsWhitworth, false, 50, "Inch/16", 1.0},
      {0, TRulerSystem::rsWhitworth, true, 32, "Inch", 2.0},
      {0, TRulerSystem::rsWhitworth, true, 960, "Feet", 5.0},
      {1, TRulerSystem::rsWhitworth, false, 50, "Inch", 1.0},
      {3, TRulerSystem::rsWhitworth, false, 50, "inch", 1.0},
      {3, TRulerSystem::rsWhitworth, true, 24, "feet", 2.0},
      {4, TRulerSystem::rsWhitworth, true, 24, "feet", 20.0},
  };
  for (const Case& c : Cases) {
    const TRulerUnits U = RulerUnits(c.Level, c.System, c.World, c.MapScale);
    EXPECT_EQ(U.Caption, c.Caption) << c.Level << " " << c.MapScale;
    EXPECT_DOUBLE_EQ(U.Multiplier, c.Multiplier) << c.Level << " " << c.MapScale;
  }
  EXPECT_EQ(RulerLabel(5.0), "5.0");
  EXPECT_EQ(RulerLabel(12.5), "12.5");
  EXPECT_EQ(RulerLabel(0.5), "0.5");
}

TEST(RulerPicture, TicksAndRegionsAtZoom100) {
  QImage Img(600, 500, QImage::Format_RGB32);
  Img.fill(Qt::white);
  TCanvas C(&Img);
  const TRulerRegions R = DrawRulers(C, PageAtZoom100(600, 500));
  C.Release();
  const QRgb Black = qRgb(0, 0, 0), Silver = qRgb(192, 192, 192);
  // Top ruler: a tick of 5 every 20 pixels, 10 every 40, 20 every 400.
  EXPECT_EQ(Img.pixel(135, 27), Black);
  // Rows 27, 22 and 12 tell the tick lengths apart, counted up from the ruler's edge at 30: x 135
  // stops short of 22, x 155 reaches 22 but not 12, and x 515, which is 400 past the origin,
  // reaches 12.
  EXPECT_EQ(Img.pixel(135, 22), Silver);
  EXPECT_EQ(Img.pixel(155, 22), Black);
  EXPECT_EQ(Img.pixel(155, 12), Silver);
  EXPECT_EQ(Img.pixel(515, 12), Black);
  EXPECT_EQ(Img.pixel(95, 27), Black);   // left of the origin
  EXPECT_EQ(Img.pixel(115, 12), Black);  // the origin line
  // Left ruler: ticks below the origin every 20 pixels.
  EXPECT_EQ(Img.pixel(27, 85), Black);
  EXPECT_EQ(Img.pixel(22, 85), Silver);
  EXPECT_EQ(Img.pixel(22, 105), Black);
  EXPECT_EQ(Img.pixel(300, 300), qRgb(255, 255, 255));  // the surface is untouched
  EXPECT_TRUE(R.InTop(300, 10));
  EXPECT_FALSE(R.InTop(10, 10));
  EXPECT_TRUE(R.InLeft(10, 300));
  // The left ruler takes in its edge column 30, whereas the top ruler ends before row 30.
  EXPECT_TRUE(R.InLeft(30, 300));
  EXPECT_FALSE(R.InLeft(31, 300));
  EXPECT_FALSE(R.InTop(300, 30));
}

TEST(RulerPicture, NumbersAreUprightWhateverFontTheCanvasHad) {
  // A turned, narrowed font left on the canvas (as after a vertical text)
  // changes nothing of the ruler picture.
  auto Draw = [](int Escapement, int Width) {
    QImage Img(400, 300, QImage::Format_RGB32);
    Img.fill(Qt::white);
    TCanvas C(&Img);
    C.Font.Name = "Courier New";
    C.Font.Height = -30;
    C.Font.Escapement = Escapement;
    C.Font.Width = Width;
    DrawRulers(C, PageAtZoom100(400, 300));
    C.Release();
    return Img;
  };
  const QImage Plain = Draw(0, 0);
  EXPECT_EQ(Draw(900, 0), Plain);
  EXPECT_EQ(Draw(-900, 3), Plain);
}

TEST(RulerPicture, AVerticalTextInTheViewLeavesTheRulersAsTheyWere) {
  TDLDrawBox view;
  view.resize(600, 500);
  TDLDrawing doc(&view);
  ASSERT_TRUE(view.RulerVisible());
  doc.Refresh();
  const QRect top(0, 0, 600, 30), left(0, 30, 30, 470), page(31, 31, 569, 469);
  const QImage topBefore = view.BackBuffer().copy(top), leftBefore = view.BackBuffer().copy(left);
  const QImage pageBefore = view.BackBuffer().copy(page);
  AddText(doc, 0, "Vertical 123", 50, 50, 1.57, 8, 0, "Tahoma", 0, clBlack, false);
  doc.Refresh();
  ASSERT_NE(view.BackBuffer().copy(page), pageBefore);  // the text was drawn
  EXPECT_EQ(view.BackBuffer().copy(top), topBefore);
  EXPECT_EQ(view.BackBuffer().copy(left), leftBefore);
}

TEST(RulerPicture, WildOriginStaysBounded) {
  QImage Img(200, 200, QImage::Format_RGB32);
  TCanvas C(&Img);
  TRulerView V;
  V.SurfaceWidth = 200;
  V.SurfaceHeight = 200;
  // Both values fit in 32 bits but lie far outside the surface, where stepping tick by tick from
  // the origin would take very long. No pixel is checked, just that the call returns with valid
  // regions.
  V.Origin = {-2000000000, 2000000000};
  V.ZoomFactor = 120.0;
  V.Level = 0;
  const TRulerRegions R = DrawRulers(C, V);
  C.Release();
  EXPECT_TRUE(R.Valid);
}

TEST(CursorTrace, DrawsInXorAndErasesOnLeave) {
  QImage Img(300, 300, QImage::Format_RGB32);
  Img.fill(Qt::white);
  auto CountChanged = [&] {
    int n = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x)
        if (Img.pixel(x, y) != qRgb(255, 255, 255)) ++n;
    return n;
  };
  TCursorTraceState S;
  TCursorTraceView V;
  V.SurfaceWidth = 300;
  V.SurfaceHeight = 300;
  V.GuideTrace = TGuideTraces::gtNinty;
  V.DrawInCursor = true;
  S.Snap = {150, 150};
  {
    TCanvas C(&Img);
    DrawCursorTrace(C, S, V, 100, 120);
  }
  EXPECT_GT(CountChanged(), 300);
  EXPECT_EQ(S.Trace, (TPoint{100, 120}));
  EXPECT_EQ(S.PrevSnap, (TPoint{150, 150}));
  // Hides the marker; its last place is still in PrevSnap, from which the next call wipes it.
  S.Snap = {kTraceNone, kTraceNone};
  {
    TCanvas C(&Img);
    // Drawing at (140, 60) first inverts the trace at (100, 120) back to white, and the call with
    // kTraceNone wipes the new one without drawing another. This works only on pixels unchanged
    // since the last call, as XOR restores them by a second pass.
    DrawCursorTrace(C, S, V, 140, 60);
    DrawCursorTrace(C, S, V, kTraceNone, kTraceNone);
  }
  EXPECT_EQ(CountChanged(), 0);
  EXPECT_EQ(S.Trace.x, kTraceNone);
}

TEST(CursorTrace, NoneWithoutRulersDrawsOnlyTheMarker) {
  QImage Img(100, 100, QImage::Format_RGB32);
  Img.fill(Qt::white);
  TCursorTraceState S;
  TCursorTraceView V;
  V.SurfaceWidth = 100;
  V.SurfaceHeight = 100;
  V.RulerVisible = false;
  {
    TCanvas C(&Img);
    DrawCursorTrace(C, S, V, 50, 50);
  }
  // Points on the vertical and horizontal lines through (50, 50), away from the centre, would be
  // coloured if a guide were drawn.
  EXPECT_EQ(Img.pixel(50, 10), qRgb(255, 255, 255));
  EXPECT_EQ(Img.pixel(10, 50), qRgb(255, 255, 255));
  S.Snap = {70, 70};
  {
    TCanvas C(&Img);
    DrawCursorTrace(C, S, V, 50, 50);
  }
  EXPECT_NE(Img.pixel(70, 70), qRgb(255, 255, 255));
}
