// The view on its own: panel state and GUI registry, page table, layout,
// coordinate maps, zoom and scroll, and the page as painted.
#include "cad/editor/drawbox.h"
#include "platform/system/scripted_prompts.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace orv {
namespace {

// Ordinals of the page and view settings are stored in documents.
TEST(EditorTypes, EnumerationOrdinals) {
  // A value late in the list catches an enumerator inserted anywhere before it: with one more
  // ahead of plTabloid, its ordinal would become 10.
  EXPECT_EQ(static_cast<int>(TPageLayout::plTabloid), 9);
  EXPECT_EQ(static_cast<int>(TPageLayout::plCustom), 11);
  EXPECT_EQ(static_cast<int>(TGuideTraces::gtNinty), 1);
  EXPECT_EQ(static_cast<int>(TGuideTraces::gtSixty), 4);
  EXPECT_EQ(static_cast<int>(TGridType::grtCross), 2);
  EXPECT_EQ(static_cast<int>(TPageOrient::poPortrait), 1);
  EXPECT_EQ(static_cast<int>(TDetailStyle::dsIsometry), 1);
}

// A view of a given surface size with its page laid out.
struct SizedView {
  explicit SizedView(int W = 600, int H = 500) {
    view.resize(W, H);
    // resize on a widget that has not been shown sends no resize event, so the layout is worked
    // out by hand.
    view.RecalcLayout();
  }
  TDLDrawBox view;
};

// A drawing stand-in with a number of layers.
class FakeClient : public IViewClient {
 public:
  explicit FakeClient(std::int32_t Layers) : FLayers(Layers) {}
  std::int32_t GetLayerCount() const override { return FLayers; }
  void ActiveLayerChanged(std::int32_t Index) override { Activated.push_back(Index); }
  void Refresh() override { ++Refreshes; }
  bool Modified() const override { return FModified; }
  void SetModified(bool V) override { FModified = V; }
  std::vector<std::int32_t> Activated;
  int Refreshes = 0;
  bool FModified = false;

 private:
  std::int32_t FLayers;
};

TEST(Panel, FreshStateAndRegistry) {
  TDLPanel panel;
  EXPECT_EQ(panel.VerticalZero(), TVertZero::vzTop);
  EXPECT_EQ(panel.HorizontalZero(), THorzZero::vzLeft);
  EXPECT_TRUE(panel.RulerVisible());
  EXPECT_DOUBLE_EQ(panel.ZoomFactor(), 4.0);
  EXPECT_EQ(panel.Origin(), (TPoint{-5000, -5000}));
  EXPECT_FALSE(panel.RepaintEnabled());
  ASSERT_EQ(panel.GUIEngines().Count(), 1u);
  EXPECT_EQ(panel.GUIEngines().At(0)->EventId(), 135);
  EXPECT_EQ(panel.GUIEngines().At(0)->NumVal(), 1);

  int calls = 0;
  auto cb = [&](void*, std::int32_t, std::int32_t, const std::string&, double, bool) { ++calls; };
  EXPECT_EQ(panel.FindGUIEngine(999), nullptr);
  EXPECT_EQ(panel.SubscribeGUI(999, &panel, cb), nullptr);
  EXPECT_EQ(calls, 0);
  // An empty callback is refused before anything is registered; the count below stays 0.
  EXPECT_EQ(panel.SubscribeGUI(135, &panel, nullptr), nullptr);
  EXPECT_EQ(panel.FindGUIEngine(135)->SubscriberCount(), 0u);

  std::vector<std::pair<std::int32_t, std::int32_t>> seen;
  TEventItem* item = panel.SubscribeGUI(135, &panel, [&](void*, std::int32_t Id, std::int32_t Num,
                                                         const std::string&, double, bool) {
    seen.emplace_back(Id, Num);
  });
  ASSERT_NE(item, nullptr);
  panel.SetRulerVisible(false);
  // The first pair comes from SubscribeGUI itself, which reports the current value at once; the
  // second from hiding the rulers. A subscriber must therefore be ready before it subscribes.
  EXPECT_EQ(seen, (std::vector<std::pair<std::int32_t, std::int32_t>>{{135, 1}, {135, 0}}));
  panel.UnsubscribeGUI(135, item);
  panel.SetRulerVisible(true);
  EXPECT_EQ(seen.size(), 2u);
}

TEST(Panel, AxisChangeRefreshesBeforeNotifying) {
  struct Probe : TDLPanel {
    std::vector<std::string> Log;
    void Refresh() override { Log.push_back("Refresh"); }
    void AxisZeroChanged() override { Log.push_back("AxisZeroChanged"); }
  } p;
  p.SetVerticalZero(TVertZero::vzBottom);
  p.SetHorizontalZero(THorzZero::vzRight);
  // Each axis change logs its own pair, so a handler in AxisZeroChanged finds the view already
  // refreshed.
  EXPECT_EQ(p.Log, (std::vector<std::string>{"Refresh", "AxisZeroChanged", "Refresh", "AxisZeroChanged"}));
  EXPECT_EQ(p.VerticalZero(), TVertZero::vzBottom);
}

TEST(View, Defaults) {
  TDLDrawBox v;
  EXPECT_DOUBLE_EQ(v.WorkWidth(), 100.0);
  EXPECT_DOUBLE_EQ(v.WorkHeight(), 100.0);
  EXPECT_EQ(v.PageLayout(), TPageLayout::plCustom);
  EXPECT_EQ(v.PageOrient(), TPageOrient::poPortrait);
  EXPECT_EQ(v.ZoomScale(), 100);
  EXPECT_DOUBLE_EQ(v.ZoomFactor(), 4.0);
  EXPECT_EQ(v.BackGround(), clWhite);
  EXPECT_TRUE(v.DrawPageBorder());
  EXPECT_TRUE(v.DrawShadow());
  EXPECT_TRUE(v.ScrollBars());
  EXPECT_DOUBLE_EQ(v.GridStep(), 5.0);
  ASSERT_NE(v.FindGUIEngine(147), nullptr);
  EXPECT_EQ(v.FindGUIEngine(147)->NumVal(), static_cast<int>(TPageLayout::plCustom));
  EXPECT_EQ(v.FindGUIEngine(181)->NumVal(), 1);
  EXPECT_EQ(v.FindGUIEngine(135)->NumVal(), 1);
}

struct LayoutCase {
  const char* name;
  int surfaceW, surfaceH;
  double pageW, pageH;
  int zoom;
  bool rulers, scrollBars;
  int left, top, widthPx, heightPx;
  bool hBar, vBar;
  int hRange, hPage;
};

TEST(View, LayoutTable) {
  // Rulers take 30 pixels at the left and top, and the page is centred in the rest: 100 mm at zoom
  // 100 is 400 pixels, so left is (570 - 400) / 2 + 30 = 115 and top (470 - 400) / 2 + 30 = 65. A
  // page at least as wide as the room starts 5 pixels after the ruler instead, at 35, or at 5
  // without rulers.
  const LayoutCase cases[] = {
      {"centred with rulers", 600, 500, 100, 100, 100, true, true, 115, 65, 400, 400, false, false, 0, 0},
      {"centred without rulers", 600, 500, 100, 100, 100, false, true, 100, 50, 400, 400, false, false, 0, 0},
      {"wide page scrolls", 600, 500, 200, 50, 100, true, true, 35, 165, 800, 200, true, false, 825, 570},
      {"wide page without bars is cut", 600, 500, 200, 50, 100, true, false, 35, 165, 800, 200, false, false, 0, 0},
      {"zoom 50 halves the page", 600, 500, 100, 100, 50, true, true, 215, 165, 200, 200, false, false, 0, 0},
      {"page exactly as wide as the room", 400, 500, 100, 100, 100, false, true, 5, 50, 400, 400, true, false, 425, 400},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDLDrawBox v;
    v.resize(c.surfaceW, c.surfaceH);
    v.SetRulerVisible(c.rulers);
    v.SetScrollBars(c.scrollBars);
    ASSERT_TRUE(v.SetWorkWidth(c.pageW));
    ASSERT_TRUE(v.SetWorkHeight(c.pageH));
    v.SetZoomScale(c.zoom);
    v.RecalcLayout();
    EXPECT_EQ(v.PageLeft(), c.left);
    EXPECT_EQ(v.PageTop(), c.top);
    EXPECT_EQ(v.PageWidthPx(), c.widthPx);
    EXPECT_EQ(v.PageHeightPx(), c.heightPx);
    EXPECT_EQ(v.HorzScroll().Shown, c.hBar);
    EXPECT_EQ(v.VertScroll().Shown, c.vBar);
    // Range and Page are compared only with the bar shown. Range is the page width plus 25 and
    // Page the room: 800 + 25 = 825 against 600 - 30 = 570. A page exactly as wide as the room
    // still gets a bar, having no space left for margins.
    if (c.hBar) {
      EXPECT_EQ(v.HorzScroll().Range, c.hRange);
      EXPECT_EQ(v.HorzScroll().Page, c.hPage);
    }
  }
}

TEST(View, CoordinateMapsFollowTheOriginCorner) {
  SizedView s;
  TDLDrawBox& v = s.view;
  // The page's top-left corner on the surface, as laid out in SizedView. With the zero at the
  // bottom, y grows upwards, so this corner is 100 mm high.
  double x = 115, y = 65;
  v.SetVerticalZero(TVertZero::vzBottom);
  v.ScreenToWorld(x, y);
  EXPECT_DOUBLE_EQ(x, 0.0);
  EXPECT_DOUBLE_EQ(y, 100.0);
  x = 0, y = 0;
  v.WorldToScreen(x, y);  // bottom-left corner of the page
  EXPECT_DOUBLE_EQ(x, 115.0);
  EXPECT_DOUBLE_EQ(y, 465.0);

  v.SetVerticalZero(TVertZero::vzTop);
  v.SetHorizontalZero(THorzZero::vzRight);
  x = 0, y = 0;
  v.WorldToScreen(x, y);  // top-right corner
  EXPECT_DOUBLE_EQ(x, 515.0);
  EXPECT_DOUBLE_EQ(y, 65.0);
  x = 12.5, y = 40.25;
  v.WorldToScreen(x, y);
  v.ScreenToWorld(x, y);
  EXPECT_DOUBLE_EQ(x, 12.5);
  EXPECT_DOUBLE_EQ(y, 40.25);

  // A length is only scaled by the 4 pixels per millimetre; the origin and its corner play no
  // part.
  double d = 25.0;
  v.WorldToScreenLength(d);
  EXPECT_DOUBLE_EQ(d, 100.0);
  v.ScreenToWorldLength(d);
  EXPECT_DOUBLE_EQ(d, 25.0);

  v.SetHorizontalZero(THorzZero::vzLeft);
  // The area spans the whole surface, rulers included: the left edge lies 115 pixels before the
  // page and the right edge 600 - 115 = 485 after its start.
  const TDoubleRect vis = v.GetVisibleArea();
  EXPECT_DOUBLE_EQ(vis.x1, -115.0 / 4);
  EXPECT_DOUBLE_EQ(vis.y1, -65.0 / 4);
  EXPECT_DOUBLE_EQ(vis.x2, 485.0 / 4);
  EXPECT_DOUBLE_EQ(vis.y2, 435.0 / 4);
}

TEST(View, PageSizesRoundHalfToEven) {
  SizedView s;
  // 4 px/mm * 0.625 mm = 2.5 px -> 2; 4 * 0.875 = 3.5 -> 4.
  ASSERT_TRUE(s.view.SetWorkWidth(100.625));
  ASSERT_TRUE(s.view.SetWorkHeight(100.875));
  EXPECT_EQ(s.view.PageWidthPx(), 402);
  EXPECT_EQ(s.view.PageHeightPx(), 404);
}

TEST(View, ZoomRangeAndCommands) {
  SizedView s;
  TDLDrawBox& v = s.view;
  // Zooms outside 1 to 3000 are dropped, not clamped, so the old 100 stays.
  for (int bad : {0, -5, 3001}) {
    v.SetZoomScale(bad);
    EXPECT_EQ(v.ZoomScale(), 100) << bad;
  }
  v.SetZoomScale(1);
  EXPECT_EQ(v.ZoomScale(), 1);
  EXPECT_DOUBLE_EQ(v.ZoomFactor(), 0.04);
  v.SetZoomScale(3000);
  EXPECT_EQ(v.ZoomScale(), 3000);

  int zoomIns = 0, scaleChanges = 0;
  v.OnZoomIn = [&](void*) { ++zoomIns; };
  v.OnScaleChanged = [&](void*) { ++scaleChanges; };
  // Close enough to 3000 that one more step would pass it. ZoomIn then leaves the zoom alone but
  // still reports through OnZoomIn.
  v.SetZoomScale(2995);
  EXPECT_EQ(scaleChanges, 1);
  v.ZoomIn();
  EXPECT_EQ(v.ZoomScale(), 2995);
  EXPECT_EQ(zoomIns, 1);
  v.ZoomActualSize();
  EXPECT_EQ(v.ZoomScale(), 100);

  // 570 / 400 * 100 = 142.5 -> 142 (half to even), minus 1; 470 / 400 * 100 = 117.5 -> 118, minus 1.
  v.ZoomFitToWindow();
  // The smaller of 141 and 117 is taken so that both sides fit: 400 * 1.17 = 468 stays within 470.
  EXPECT_EQ(v.ZoomScale(), 117);
}

TEST(View, ZoomToRectFillsTheSurfaceAndIgnoresFlatRects) {
  SizedView s;
  TDLDrawBox& v = s.view;
  int areas = 0;
  v.OnZoomArea = [&](void*) { ++areas; };
  v.ZoomToRect(DoubleRect(10, 10, 10, 50));  // no width
  v.ZoomToRect(DoubleRect(10, 10, 50, 10));  // no height
  v.ZoomToRect(DoubleRect(std::nan(""), 0, 10, 10));
  EXPECT_EQ(v.ZoomScale(), 100);
  EXPECT_EQ(areas, 0);

  // (600 - 35) / (4 * 50) = 2.825, (500 - 35) / (4 * 20) = 5.8125: 282.5 rounds to 282 %.
  v.ZoomToRect(DoubleRect(60, 10, 10, 30));
  // The smaller of the two factors wins. The rectangle was given with its right side first, so its
  // corners may come in either order.
  EXPECT_EQ(v.ZoomScale(), 282);
  EXPECT_EQ(areas, 1);
  EXPECT_TRUE(v.RepaintEnabled());
  // Scrolled so that the rectangle's left edge sits at the margin plus half the
  // spare width: 35 + (600 - 50 * 11.28) / 2 = 53, its centre near 53 + 25 * 11.28 = 335.
  double x = 35, y = 20;
  v.WorldToScreen(x, y);
  // x 35 is the middle of the rectangle's 10 to 60. One pixel of tolerance is left because
  // scrolling goes in whole pixels.
  EXPECT_NEAR(x, 335, 1);
}

TEST(View, PaperTableAndOrientation) {
  SizedView s;
  TDLDrawBox& v = s.view;
  // Set while the layout is still custom, it is kept and decides how the A4 sides are laid: 297
  // wide by 210 high.
  v.SetPageOrient(TPageOrient::poLandscape);
  v.SetPageLayout(TPageLayout::plA4);
  EXPECT_DOUBLE_EQ(v.WorkWidth(), 297);
  EXPECT_DOUBLE_EQ(v.WorkHeight(), 210);
  EXPECT_EQ(v.FindGUIEngine(147)->NumVal(), static_cast<int>(TPageLayout::plA4));
  v.SetPageOrient(TPageOrient::poPortrait);
  EXPECT_DOUBLE_EQ(v.WorkWidth(), 210);
  EXPECT_DOUBLE_EQ(v.WorkHeight(), 297);
  EXPECT_EQ(v.FindGUIEngine(148)->NumVal(), static_cast<int>(TPageOrient::poPortrait));

  struct Paper {
    TPageLayout layout;
    double w, h;
  };
  for (const Paper& p : {Paper{TPageLayout::plA6, 74, 105}, Paper{TPageLayout::plA3, 297, 421},
                         Paper{TPageLayout::plA2, 421, 594}, Paper{TPageLayout::plLetter, 215, 279},
                         Paper{TPageLayout::plTabloid, 279, 431}, Paper{TPageLayout::plA0, 841, 1189}}) {
    v.SetPageLayout(p.layout);
    EXPECT_DOUBLE_EQ(v.WorkWidth(), p.w) << static_cast<int>(p.layout);
    EXPECT_DOUBLE_EQ(v.WorkHeight(), p.h) << static_cast<int>(p.layout);
  }
  v.SetPageLayout(TPageLayout::plCustom);  // keeps the size
  EXPECT_DOUBLE_EQ(v.WorkWidth(), 841);

  v.SetPageLayout(TPageLayout::plA4);
  ASSERT_TRUE(v.SetWorkWidth(297));  // equal to the height: landscape
  EXPECT_EQ(v.PageLayout(), TPageLayout::plCustom);
  EXPECT_EQ(v.PageOrient(), TPageOrient::poLandscape);
  // The width is still 297, so 400 makes the page taller than wide and turns it back to portrait.
  ASSERT_TRUE(v.SetWorkHeight(400));
  EXPECT_EQ(v.PageOrient(), TPageOrient::poPortrait);
}

TEST(View, BadPageValuesAreRefused) {
  SizedView s;
  TDLDrawBox& v = s.view;
  const double inf = std::numeric_limits<double>::infinity();
  // 1.0e12 is finite and positive but above the upper limit, while 1.0e6 further down is accepted.
  // NaN needs its own care, as any ordered comparison with it is false.
  for (double bad : {0.0, -1.0, std::nan(""), inf, -inf, 1.0e12}) {
    EXPECT_FALSE(v.SetWorkWidth(bad)) << bad;
    EXPECT_FALSE(v.SetWorkHeight(bad)) << bad;
  }
  EXPECT_DOUBLE_EQ(v.WorkWidth(), 100.0);
  EXPECT_DOUBLE_EQ(v.WorkHeight(), 100.0);
  EXPECT_FALSE(v.Modified());
  v.SetGridStep(0.0);
  v.SetGridStep(std::nan(""));
  EXPECT_DOUBLE_EQ(v.GridStep(), 5.0);
  // The largest page at the largest zoom still lays out in whole pixels.
  ASSERT_TRUE(v.SetWorkWidth(1.0e6));
  v.SetZoomScale(3000);
  // 1.0e6 mm times 120 pixels per millimetre, which fits a 32-bit integer; the scroll range has to
  // fit as well, with its extra margin.
  EXPECT_EQ(v.PageWidthPx(), 120000000);
  EXPECT_GT(v.HorzScroll().Range, v.PageWidthPx());
}

TEST(View, ScrollPositionsAreClamped) {
  SizedView s;
  TDLDrawBox& v = s.view;
  ASSERT_TRUE(v.SetWorkWidth(300));  // 1200 px in 570: range 1225, page 570
  ASSERT_TRUE(v.HorzScroll().Shown);
  v.SetScrollPosX(5000, false);
  EXPECT_EQ(v.ScrollPosX(), 1225 - 570);
  v.SetScrollPosX(-3, false);
  EXPECT_EQ(v.ScrollPosX(), 0);
  v.SetScrollPosY(40, false);  // no vertical bar: range 0
  EXPECT_EQ(v.ScrollPosY(), 0);

  v.SetRepaintEnabled(true);
  v.PaintSurface();  // records the bar length
  const int len = v.HorzScroll().BarLength;
  // A single bar runs along the whole surface; with both bars shown the horizontal one is shorter,
  // 586 in the test further down.
  ASSERT_EQ(len, 600);
  v.SetScrollPosX(300, false);
  // Keeps the position 300 as the base for the whole drag. The second move gives 300 - 122 = 178,
  // not 302 - 122 = 180, because its offset counts from here.
  v.BeginThumbDrag();
  v.DragHorzThumb(false, 1);  // 1 * 1225 / 600 = 2.04 -> 2
  EXPECT_EQ(v.ScrollPosX(), 302);
  v.DragHorzThumb(false, -60);  // from the drag's start: -122.5 -> -122
  EXPECT_EQ(v.ScrollPosX(), 178);
}

TEST(View, ActiveLayerChecksBothBounds) {
  TScriptedPrompts prompts;
  // Sends the view's message boxes to prompts for as long as scope lives, so an invalid layer
  // shows no real dialog.
  TScopedUserPrompts scope(prompts);
  FakeClient client(3);
  TDLDrawBox v;
  v.SetClient(&client);
  // With three layers the valid ones are 0 to 2, so 3 is the first index too high.
  for (int bad : {-1, 3, 100}) {
    v.SetActiveLayer(bad);
    EXPECT_EQ(v.ActiveLayer(), 0) << bad;
  }
  ASSERT_EQ(prompts.Calls().size(), 3u);
  EXPECT_EQ(prompts.Calls()[0].Text, QStringLiteral("Invalid Layer Number"));
  EXPECT_EQ(prompts.Calls()[0].Buttons, TMsgButtons::Ok);
  EXPECT_TRUE(client.Activated.empty());
  EXPECT_FALSE(client.FModified);
  v.SetActiveLayer(2);
  EXPECT_EQ(v.ActiveLayer(), 2);
  EXPECT_TRUE(client.FModified);
  EXPECT_EQ(client.Activated, std::vector<std::int32_t>{2});
  v.SetClient(nullptr);
}

TEST(View, PaintedPageHasBorderAndShadow) {
  SizedView s;
  TDLDrawBox& v = s.view;
  v.SetBackGround(clSilver);
  v.SetRepaintEnabled(true);
  v.PaintSurface();
  const QImage& img = v.BackBuffer();
  ASSERT_EQ(img.width(), 600);
  ASSERT_EQ(img.height(), 500);
  auto px = [&](int x, int y) { return QColorToColor(img.pixelColor(x, y)); };
  // Page (115, 65) to (515, 465): black outline, white inside, silver around.
  EXPECT_EQ(px(115, 65), clBlack);
  // The page covers columns 115 to 514 and rows 65 to 464, as 515 and 465 are exclusive, so the
  // outline's far sides lie at 514 and 464.
  EXPECT_EQ(px(514, 300), clBlack);
  EXPECT_EQ(px(300, 464), clBlack);
  EXPECT_EQ(px(300, 300), clWhite);
  EXPECT_EQ(px(100, 300), clSilver);
  // Shadow: 2 px at x = 516 from y = 65 + 8 down, and at y = 466.
  EXPECT_EQ(px(516, 200), clBlack);
  EXPECT_EQ(px(300, 466), clBlack);
  EXPECT_EQ(px(516, 70), clSilver);  // starts 8 px below the top
  // The clean copy matches the frame when nothing is selected.
  EXPECT_EQ(v.CleanBuffer(), v.BackBuffer());

  // Repaints by itself now that repainting is on, so the back buffer is read without another
  // PaintSurface. Without the border the page is not filled white either, and its inside shows the
  // background.
  v.SetDrawPageBorder(false);
  const QImage& flat = v.BackBuffer();
  EXPECT_EQ(QColorToColor(flat.pixelColor(115, 65)), clSilver);
  EXPECT_EQ(QColorToColor(flat.pixelColor(300, 300)), clSilver);
  EXPECT_EQ(QColorToColor(flat.pixelColor(516, 200)), clBlack);  // the shadow stays

  v.SetBackGround(clBlack);  // the outline turns white on black
  v.SetDrawPageBorder(true);
  EXPECT_EQ(QColorToColor(v.BackBuffer().pixelColor(115, 65)), clWhite);
}

TEST(View, CentreGuideIsDrawnDotted) {
  SizedView s;
  TDLDrawBox& v = s.view;
  v.SetRepaintEnabled(true);
  v.SetCenterGuide(true);
  const QImage& img = v.BackBuffer();
  int green = 0;
  // Column 315 is the page's middle, 115 + 400 / 2. The rows leave out the outline, which gives
  // 464 - 66 = 398 pixels; a solid line would colour them all.
  for (int y = 66; y < 464; ++y)
    if (QColorToColor(img.pixelColor(315, y)) == clGreen) ++green;
  EXPECT_GT(green, 100);
  EXPECT_LT(green, 398);  // dotted, not solid
}

TEST(View, ScrollBarsArePaintedAlongTheEdges) {
  SizedView s;
  TDLDrawBox& v = s.view;
  ASSERT_TRUE(v.SetWorkWidth(300));
  ASSERT_TRUE(v.SetWorkHeight(300));
  v.SetRepaintEnabled(true);
  v.PaintSurface();
  EXPECT_TRUE(v.HorzScroll().Shown);
  EXPECT_TRUE(v.VertScroll().Shown);
  EXPECT_EQ(v.HorzScroll().BarLength, 586);
  const TRect t = v.HorzScroll().Thumb;
  EXPECT_EQ(t.top, 485);
  EXPECT_EQ(t.bottom, 500);
  EXPECT_GT(t.right - t.left, 100);
  // The corner square is drawn in button colours.
  EXPECT_NE(QColorToColor(v.BackBuffer().pixelColor(592, 492)), clWhite);
  // The rulers take 30 pixels at the left and top, the bars 15 at the right and bottom: 600 - 15 =
  // 585 and 500 - 15 = 485.
  const TRect area = v.DrawingAreaRect();
  EXPECT_EQ(area, (TRect{30, 30, 585, 485}));
}

TEST(View, SurfaceGrabShowsTheBackBuffer) {
  SizedView s;
  TDLDrawBox& v = s.view;
  v.SetRepaintEnabled(true);
  v.show();
  v.PaintSurface();
  // grab renders the widget through its paint event, so this checks what the surface shows and not
  // just the buffer behind it.
  const QImage shot = v.Surface()->grab().toImage();
  ASSERT_EQ(shot.size(), QSize(600, 500));
  EXPECT_EQ(QColorToColor(shot.pixelColor(115, 65)), clBlack);
  EXPECT_EQ(QColorToColor(shot.pixelColor(300, 300)), clWhite);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST(View, ForeignTargetIsMeasuredAndPaintedInto) {
  SizedView s;
  TDLDrawBox& v = s.view;
  QImage target(300, 460, QImage::Format_RGB32);
  target.fill(Qt::red);
  // Lays the page out anew for the image's size; no RecalcLayout is needed.
  v.SetTargetWindow(&target);
  EXPECT_EQ(v.SurfaceWidth(), 300);
  EXPECT_EQ(v.SurfaceHeight(), 460);
  // 400 px of page in 270 px of room: the horizontal bar appears, the page starts at the margin.
  EXPECT_TRUE(v.HorzScroll().Shown);
  EXPECT_EQ(v.PageLeft(), 35);
  EXPECT_EQ(v.PageTop(), 45);  // (430 - 400) / 2 + 30
  v.SetRepaintEnabled(true);
  v.PaintSurface();
  EXPECT_EQ(QColorToColor(target.pixelColor(35, 45)), clBlack);
  EXPECT_EQ(QColorToColor(target.pixelColor(100, 100)), clWhite);
  // Lets go of the image before target is destroyed, which happens before s since it was declared
  // later.
  v.SetTargetWindow(nullptr);
  EXPECT_EQ(v.SurfaceWidth(), 600);
}

TEST(Panel, KeysGoToHandleShortcutFirst) {
  struct Probe : TDLPanel {
    std::vector<int> Keys;
    bool HandleShortcut(int Key, Qt::KeyboardModifiers) override {
      Keys.push_back(Key);
      // True claims the key, which leaves the event accepted; false lets the panel ignore it.
      return Key == Qt::Key_F2;
    }
  } p;
  QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QCoreApplication::sendEvent(&p, &f2);
  QCoreApplication::sendEvent(&p, &a);
  EXPECT_TRUE(f2.isAccepted());
  // A key event starts out accepted, so this shows that the panel really ignored it and it can go
  // on to a parent.
  EXPECT_FALSE(a.isAccepted());
  EXPECT_EQ(p.Keys, (std::vector<int>{Qt::Key_F2, Qt::Key_A}));
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST(View, BackBufferFollowsTheDevicePixelRatio) {
  SizedView s;
  s.view.SetRepaintEnabled(true);
  s.view.PaintSurface();
  EXPECT_DOUBLE_EQ(s.view.BackBuffer().devicePixelRatio(), s.view.devicePixelRatioF());
  // In logical pixels the size stays 600 x 500 whatever the ratio; the stored pixels grow with it.
  EXPECT_EQ(s.view.BackBuffer().deviceIndependentSize().toSize(), QSize(600, 500));
}

TEST(View, PressedThumbIsSunken) {
  SizedView s;
  TDLDrawBox& v = s.view;
  ASSERT_TRUE(v.SetWorkWidth(300));
  v.SetRepaintEnabled(true);
  v.PaintSurface();
  const TRect t = v.HorzScroll().Thumb;
  // A pixel on the thumb's top edge, where a raised button has its light line. The same pixel is
  // read again once pressed.
  const TColor raised = QColorToColor(v.BackBuffer().pixelColor(t.left + 2, t.top));
  v.SetThumbsPressed(true, false);
  v.PaintSurface();
  const TColor sunken = QColorToColor(v.BackBuffer().pixelColor(t.left + 2, t.top));
  EXPECT_EQ(raised, clWhite);
  EXPECT_NE(sunken, raised);
}

}  // namespace
}  // namespace orv
