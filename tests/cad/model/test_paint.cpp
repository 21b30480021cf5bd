// The document shown in a view: the painted figures, layer modes, the clean
// frame behind selection repaints, and the published GUI states.
#include "cad/editor/drawbox.h"
#include "cad/model/drawing.h"
#include "cad/model/edit_selection.h"
#include "cad/model/insertion.h"
#include "cad/figures/arc.h"
#include "cad/figures/dimension.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "cad/figures/text.h"
#include "cad/figures/vertex.h"
#include "platform/system/scripted_prompts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orv {
namespace {

// A line that counts how often it is drawn and how often its extras are.
class CountingLine : public TLine {
 public:
  using TLine::TLine;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override {
    ++Draws;
    LastGreyed = Greyed;
    TLine::DrawFigure(Engine, Greyed);
  }
  void DrawExtras(TDLDrawEngine& Engine) override {
    ++Extras;
    TLine::DrawExtras(Engine);
  }
  int Draws = 0;
  int Extras = 0;
  std::uint8_t LastGreyed = 0;
};

// A 100 x 100 page at zoom 100 on a 600 x 500 surface: the page spans
// (115, 65) to (515, 465), 4 pixels per millimetre, y down from the top.
struct Shown {
  Shown() {
    view.resize(600, 500);
    view.SetGrids(false);  // the probes count pixels of the grid's colour
    doc = std::make_unique<TDLDrawing>(&view);
  }
  CountingLine* Line(std::int32_t Layer, double X1, double Y1, double X2, double Y2, TColor Colour = clBlack) {
    auto l = TLine::Create<CountingLine>(1, X1, Y1, X2, Y2, 0, Colour, 0, doc->GetLayer(Layer), 1, doc.get());
    return static_cast<CountingLine*>(doc->AppendFigure(std::move(l)));
  }
  TColor Px(int X, int Y) const { return QColorToColor(view.BackBuffer().pixelColor(X, Y)); }
  // Pixels of a colour in row Y between the page's inner edges.
  int CountInRow(int Y, TColor Colour, int* First = nullptr, int* Last = nullptr) const {
    int n = 0;
    for (int x = 116; x < 514; ++x)
      if (Px(x, Y) == Colour) {
        if (First && n == 0) *First = x;
        if (Last) *Last = x;
        ++n;
      }
    return n;
  }
  TDLDrawBox view;
  std::unique_ptr<TDLDrawing> doc;
};

TEST(Paint, EmptyDrawingShowsThePage) {
  Shown s;
  ASSERT_TRUE(s.view.RepaintEnabled());
  int painted = 0;
  s.doc->OnSurfacePaint = [&](void*) { ++painted; };
  s.doc->Refresh();
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(s.Px(115, 65), clBlack);
  EXPECT_EQ(s.Px(300, 300), clWhite);
  EXPECT_EQ(s.Px(516, 300), clBlack);  // shadow
  EXPECT_EQ(s.view.CleanBuffer(), s.view.BackBuffer());
}

TEST(Paint, LineOfTwentyFiveMillimetresMeasuresOneHundredPixels) {
  Shown s;
  s.Line(0, 10, 50, 35, 50);
  s.doc->Refresh();
  int first = 0, last = 0;
  EXPECT_EQ(s.CountInRow(265, clBlack, &first, &last), 100);
  EXPECT_EQ(first, 155);
  EXPECT_EQ(last, 254);
  EXPECT_EQ(s.CountInRow(264, clBlack), 0);

  // The same on the widget as it is shown.
  s.view.show();
  const QImage shot = s.view.Surface()->grab().toImage();
  int shown = 0;
  for (int x = 116; x < 514; ++x)
    if (QColorToColor(shot.pixelColor(x, 265)) == clBlack) ++shown;
  EXPECT_EQ(shown, 100);

  // At zoom 200 the same line is twice as long.
  s.view.SetZoomScale(200);
  double x1 = 10, y1 = 50, x2 = 35, y2 = 50;
  s.view.WorldToScreen(x1, y1);
  s.view.WorldToScreen(x2, y2);
  EXPECT_DOUBLE_EQ(x2 - x1, 200.0);
}

TEST(Paint, LayerModes) {
  Shown s;
  const std::int32_t hidden = s.doc->AddLayer("hidden");
  const std::int32_t greyed = s.doc->AddLayer("greyed");
  s.doc->GetLayer(hidden)->FMode = 1;
  s.doc->GetLayer(greyed)->FMode = 2;
  CountingLine* a = s.Line(hidden, 10, 20, 90, 20);
  CountingLine* b = s.Line(greyed, 10, 40, 90, 40);
  CountingLine* c = s.Line(0, 10, 60, 90, 60);
  s.doc->Refresh();
  EXPECT_EQ(a->Draws, 0);
  EXPECT_EQ(s.CountInRow(65 + 80, clBlack), 0);
  EXPECT_EQ(s.CountInRow(65 + 80, clSilver), 0);
  EXPECT_EQ(b->Draws, 1);
  EXPECT_EQ(b->LastGreyed, 1);
  EXPECT_EQ(s.CountInRow(65 + 160, clBlack), 0);
  EXPECT_EQ(s.CountInRow(65 + 160, clSilver), 320);
  EXPECT_EQ(c->LastGreyed, 0);
  EXPECT_EQ(s.CountInRow(65 + 240, clBlack), 320);
  // A figure without a layer is drawn normally.
  CountingLine* d = s.Line(0, 10, 80, 90, 80);
  d->FLayer = nullptr;
  s.doc->Refresh();
  EXPECT_EQ(s.CountInRow(65 + 320, clBlack), 320);
}

TEST(Paint, RangeCheckSkipsFiguresOutsideTheVisibleArea) {
  Shown s;
  CountingLine* inside = s.Line(0, 10, 10, 20, 20);
  CountingLine* outside = s.Line(0, 500, 500, 520, 520);
  s.doc->Refresh();
  EXPECT_EQ(outside->Draws, 1);
  s.doc->SetRangeCheck(true);  // repaints
  EXPECT_EQ(inside->Draws, 2);
  EXPECT_EQ(outside->Draws, 1);
}

// ---------------------------------------------------------------------------
// Passing over figures that paint nothing on the device

// A line that says what box it paints in (its points, grown by Margin
// pixels) unless Bounded is off, and logs its drawings and the questions.
class BoundedLine : public TLine {
 public:
  using TLine::TLine;
  bool GetPaintExtent(TPaintExtent& E) const override {
    ++Asked;
    const TDoubleRect b = GetBoundsRect();
    E = TPaintExtent{b.x1, b.y1, b.x2, b.y2, Margin};
    return Bounded;
  }
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override {
    ++Draws;
    if (Log) Log->push_back(this);
    TLine::DrawFigure(Engine, Greyed);
  }
  mutable int Asked = 0;
  int Draws = 0;
  double Margin = 2.0;
  bool Bounded = true;
  std::vector<const BoundedLine*>* Log = nullptr;
};

// The view shows x from -28.75 to 121.25 and y from -16.25 to 108.75.
BoundedLine* Bounded(Shown& S, double X1, double Y1, double X2, double Y2, double Margin = 2.0) {
  auto l = TLine::Create<BoundedLine>(1, X1, Y1, X2, Y2, 0, clBlack, 0, S.doc->GetLayer(0), 1, S.doc.get());
  l->Margin = Margin;
  return static_cast<BoundedLine*>(S.doc->AppendFigure(std::move(l)));
}

// A repaint draws the figures that can paint on the surface, and every one
// that cannot say, in figure order; a figure whose box lies off the surface
// is drawn when its margin reaches in (6 pixels off, margin 8), not when it
// falls short (margin 2).
TEST(Paint, FiguresThatPaintNothingOnTheSurfaceArePassedOver) {
  Shown s;
  std::vector<const BoundedLine*> log;
  BoundedLine* in1 = Bounded(s, 10, 10, 20, 20);
  BoundedLine* far = Bounded(s, 500, 500, 520, 520);
  BoundedLine* unsure = Bounded(s, 600, 600, 620, 620);
  unsure->Bounded = false;
  BoundedLine* reaching = Bounded(s, 122.75, 10, 130, 10, 8.0);  // 1.5 units = 6 pixels past the right edge
  BoundedLine* short_ = Bounded(s, 122.75, 20, 130, 20, 2.0);
  BoundedLine* in2 = Bounded(s, 50, 50, 60, 40);
  for (BoundedLine* l : {in1, far, unsure, reaching, short_, in2}) l->Log = &log;
  s.doc->Refresh();
  EXPECT_EQ(log, (std::vector<const BoundedLine*>{in1, unsure, reaching, in2}));
  EXPECT_EQ(far->Draws, 0);
  EXPECT_EQ(short_->Draws, 0);
  EXPECT_GT(s.CountInRow(65 + 4 * 15, clBlack), 0);  // in1 crosses y = 15
}

// Zooming and scrolling ask no figure again: the index stands until the
// figures change. Scrolling brings a figure in and another out, and so do a
// zoom to a rectangle and a zoom that changes the rulers' level.
TEST(Paint, ZoomAndScrollUseTheIndexAsItStands) {
  Shown s;
  BoundedLine* left = Bounded(s, 5, 10, 8, 12);
  BoundedLine* right = Bounded(s, 92, 10, 95, 12);
  s.doc->Refresh();
  const int asked = left->Asked;
  s.view.SetZoomScale(300);  // about 50 units of the page's 100 show
  s.view.SetScrollPosX(0, true);
  const int leftDraws = left->Draws, rightDraws = right->Draws;
  s.view.SetScrollPosX(100000, true);  // as far right as the page goes
  EXPECT_EQ(left->Draws, leftDraws);
  EXPECT_EQ(right->Draws, rightDraws + 1);
  s.view.SetScrollPosX(0, true);
  EXPECT_EQ(left->Draws, leftDraws + 1);
  EXPECT_EQ(right->Draws, rightDraws + 1);
  s.view.ZoomToRect(DoubleRect(85, 20, 100, 5));  // around the right one
  EXPECT_EQ(left->Draws, leftDraws + 1);
  EXPECT_EQ(right->Draws, rightDraws + 2);
  const std::uint8_t level = s.view.RulerLevel();
  s.view.ZoomToRect(DoubleRect(0, 20, 15, 5));  // around the left one, at another level
  s.view.SetZoomScale(300);
  EXPECT_NE(s.view.RulerLevel(), level);
  EXPECT_EQ(right->Draws, rightDraws + 2);
  EXPECT_GT(left->Draws, leftDraws + 1);
  EXPECT_EQ(left->Asked, asked);
  EXPECT_EQ(right->Asked, asked);
}

// Whatever changes the figures, the next repaint, even one the view makes
// by itself (a scroll), draws what now shows and passes over what is gone.
TEST(Paint, EveryChangeOfTheFiguresReachesTheNextRepaint) {
  struct Case {
    const char* Name;
    // Changes the drawing so that Off (off the surface) comes into view and
    // On (in view) leaves it, or goes.
    std::function<void(Shown&, BoundedLine*& Off, BoundedLine*& On)> Change;
  } Cases[] = {
      {"moved by the selection's move, then undone and redone",
       [](Shown& S, BoundedLine*& Off, BoundedLine*& On) {
         Off->SelectFigure();
         On->SelectFigure();
         MoveSelection(*S.doc, -300, 0);  // Off comes from x 300, On leaves from x 10
         S.doc->Undo();
         S.doc->Redo();
       }},
      {"points written and reported as a modification",
       [](Shown&, BoundedLine*& Off, BoundedLine*& On) {
         Off->WritePoint(1, DoublePoint(5, 5));
         Off->NotifyModified();
         On->WritePoint(2, DoublePoint(400, 400));
         On->WritePoint(1, DoublePoint(390, 390));
         On->NotifyModified();
       }},
      {"points written and refreshed",
       [](Shown& S, BoundedLine*& Off, BoundedLine*& On) {
         Off->MoveBy(-300, 0);
         On->MoveBy(300, 0);
         S.doc->Refresh();
       }},
      {"a new figure, and a deleted one",
       [](Shown& S, BoundedLine*& Off, BoundedLine*& On) {
         Off = Bounded(S, 30, 30, 40, 40);
         DeleteFigures(*S.doc, {On});
         On = nullptr;
       }},
      {"the map scale, with the figures rescaled",
       [](Shown& S, BoundedLine*&, BoundedLine*& On) {
         S.doc->SetRescaleToMap(TMapRescale::rsAlways);
         // A tenth of the size about the drawing's lower-left corner (10, 20):
         // Off comes to x 40.
         S.doc->SetMapScale(S.doc->MapScale() * 10);
         On = nullptr;  // it shrinks in place
       }},
      {"read back from the drawing's own file",
       [](Shown& S, BoundedLine*& Off, BoundedLine*& On) {
         Off->MoveBy(-300, 0);
         On->MoveBy(300, 0);
         TMemoryStream stream;
         S.doc->SaveToStream(stream);
         Off = On = nullptr;
         ASSERT_TRUE(S.doc->LoadFromStream(stream.Bytes()));
       }},
  };
  // Each change also after a zoom to a rectangle, which keeps the index,
  // and shown by such a zoom.
  for (const bool Zoomed : {false, true})
    for (const Case& c : Cases) {
      SCOPED_TRACE(c.Name);
      SCOPED_TRACE(Zoomed ? "after a zoom to a rectangle" : "at the first zoom");
      Shown s;
      BoundedLine* off = Bounded(s, 310, 20, 320, 30);
      BoundedLine* on = Bounded(s, 10, 20, 20, 30);
      s.doc->Refresh();
      if (Zoomed) s.view.ZoomToRect(DoubleRect(0, 100, 100, 0));
      ASSERT_EQ(off->Draws, 0);
      c.Change(s, off, on);
      const int offDraws = off ? off->Draws : 0, onDraws = on ? on->Draws : 0;
      // The view's own repaint.
      if (Zoomed)
        s.view.ZoomToRect(DoubleRect(0, 100, 100, 0));
      else
        s.view.SetScrollPosX(0, true);
      if (off) {
        EXPECT_EQ(off->Draws, offDraws + 1);
      }
      if (on) {
        EXPECT_EQ(on->Draws, onDraws);
      }
      // What shows is what a repaint that asks every figure again shows.
      const QImage shown = s.view.BackBuffer().copy();
      s.doc->Refresh();
      EXPECT_EQ(s.view.BackBuffer(), shown);
    }
}

// An isometric view shows no world box: every figure is drawn.
TEST(Paint, AnIsometricViewDrawsEveryFigure) {
  Shown s;
  BoundedLine* far = Bounded(s, 500, 500, 520, 520);
  s.view.SetIsometric(true);
  s.doc->Refresh();
  EXPECT_GT(far->Draws, 0);
}

TEST(Paint, SelectionChangeRepaintsWithoutDrawingFigures) {
  Shown s;
  CountingLine* line = s.Line(0, 10, 50, 35, 50);
  s.doc->Refresh();
  const std::int64_t paints = s.view.PaintCount();
  const int draws = line->Draws;
  const QImage before = s.view.BackBuffer();

  line->SelectFigure();
  s.doc->RedrawSelection();
  EXPECT_EQ(line->Draws, draws);
  EXPECT_EQ(s.view.PaintCount(), paints);
  ASSERT_EQ(s.doc->SelectedCount(), 1);
  EXPECT_EQ(s.doc->Selection()[0], line);
  EXPECT_EQ(s.doc->Grips().size(), 2u);
  EXPECT_NE(s.view.BackBuffer(), before);           // the grips are drawn
  EXPECT_EQ(s.view.CleanBuffer(), before);          // over the unchanged clean frame

  s.doc->DeselectFigure(line);
  EXPECT_EQ(line->Draws, draws);
  EXPECT_EQ(s.doc->SelectedCount(), 0);
  EXPECT_TRUE(s.doc->Grips().empty());
  EXPECT_EQ(s.view.BackBuffer(), before);
}

TEST(Paint, DrawSelectedFiguresDrawsOnlyTheVisibleSelection) {
  Shown s;
  const std::int32_t hidden = s.doc->AddLayer("hidden");
  s.doc->GetLayer(hidden)->FMode = 1;
  CountingLine* a = s.Line(0, 10, 20, 90, 20);
  CountingLine* b = s.Line(0, 10, 40, 90, 40);
  CountingLine* c = s.Line(hidden, 10, 60, 90, 60);
  a->SelectFigure();
  c->SelectFigure();
  s.view.BindEngineToBufferPlain();
  s.doc->DrawSelectedFigures(s.view.Engine());
  EXPECT_EQ(a->Draws, 1);
  EXPECT_EQ(b->Draws, 0);
  EXPECT_EQ(c->Draws, 0);
}

TEST(Paint, RedrawDetailRedrawsGripsWithoutRebuildingTheSelection) {
  Shown s;
  CountingLine* line = s.Line(0, 10, 50, 35, 50);
  line->SelectFigure();
  s.doc->Refresh();
  ASSERT_EQ(s.doc->SelectedCount(), 1);
  const QImage withGrips = s.view.BackBuffer();
  int changes = 0;
  s.doc->OnSelectionChange = [&](void*) { ++changes; };
  for (auto& g : s.doc->Grips()) g->FHidden = 1;  // as a blink phase would
  s.doc->RedrawDetail();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(s.doc->SelectedCount(), 1);
  EXPECT_EQ(s.view.BackBuffer(), s.view.CleanBuffer());
  EXPECT_NE(s.view.BackBuffer(), withGrips);
  EXPECT_EQ(line->Draws, 1);
  s.doc->SetBlinkRepaint(true);  // a blink phase reports no selection change
  s.doc->RedrawDetail();
  EXPECT_EQ(changes, 1);
}

TEST(Paint, FigureExtrasFollowFigureGuides) {
  Shown s;
  CountingLine* line = s.Line(0, 10, 50, 35, 50);
  s.doc->Refresh();
  EXPECT_EQ(line->Extras, 1);
  s.doc->SetFigureGuides(false);
  EXPECT_EQ(line->Extras, 1);
  EXPECT_EQ(line->Draws, 2);
}

TEST(Paint, GuiStatesWithNothingSelected) {
  Shown s;
  s.doc->Refresh();
  for (std::int32_t id : {50, 51, 52, 175, 176, 177, 178, 179, 174}) {
    ASSERT_NE(s.view.FindGUIEngine(id), nullptr) << id;
    EXPECT_FALSE(s.view.FindGUIEngine(id)->Enabled()) << id;
  }
  EXPECT_EQ(s.view.FindGUIEngine(95)->NumVal(), bsClear);
  EXPECT_DOUBLE_EQ(s.view.FindGUIEngine(126)->DblVal(), 80.0);
  EXPECT_EQ(s.view.FindGUIEngine(92)->NumVal(), clBlack);
  EXPECT_EQ(s.view.FindGUIEngine(97)->NumVal(), 0);
  EXPECT_EQ(s.view.FindGUIEngine(98)->StrVal(), "Tahoma");
  EXPECT_EQ(s.view.FindGUIEngine(185)->NumVal(), 0);
}

TEST(Paint, GuiStatesOfASelection) {
  Shown s;
  s.doc->SetDefaultPenColor(clGreen);
  CountingLine* a = s.Line(0, 10, 20, 90, 20, clRed);
  CountingLine* b = s.Line(0, 10, 40, 90, 40, clBlue);
  std::vector<std::int32_t> pen;
  s.view.SubscribeGUI(92, &s, [&](void*, std::int32_t, std::int32_t Num, const std::string&, double, bool) {
    pen.push_back(Num);
  });
  s.doc->Refresh();
  a->SelectFigure();
  b->SelectFigure();
  s.doc->RedrawSelection();
  ASSERT_EQ(s.doc->SelectedCount(), 2);
  EXPECT_EQ(s.view.FindGUIEngine(92)->NumVal(), clGreen);  // the colours differ: the default
  EXPECT_EQ(pen.back(), clGreen);
  EXPECT_TRUE(s.view.FindGUIEngine(176)->Enabled());
  EXPECT_TRUE(s.view.FindGUIEngine(179)->Enabled());
  EXPECT_FALSE(s.view.FindGUIEngine(177)->Enabled());
  EXPECT_TRUE(s.view.FindGUIEngine(52)->Enabled());
  EXPECT_EQ(s.view.FindGUIEngine(52)->NumVal(), 0);

  b->FPenColor = clRed;
  b->FPenWidth = 3;
  a->FPenWidth = 3;
  s.doc->RedrawSelection();
  EXPECT_EQ(s.view.FindGUIEngine(92)->NumVal(), clRed);
  EXPECT_EQ(s.view.FindGUIEngine(97)->NumVal(), 2);

  // A polyline among them.
  auto poly = TPolyline::Create(TDoublePointArr{DoublePoint(10, 60), DoublePoint(50, 70), DoublePoint(90, 60)}, 1, 0,
                                clRed, bsClear, clWhite, 0, true, s.doc->GetLayer(0), 1, s.doc.get());
  TFigure* p = s.doc->AppendFigure(std::move(poly));
  p->SelectFigure();
  s.doc->RedrawSelection();
  EXPECT_EQ(s.doc->SelectionCounts().Lines, 3);
  EXPECT_EQ(s.doc->SelectionCounts().Polylines, 1);
  EXPECT_TRUE(s.view.FindGUIEngine(177)->Enabled());
  EXPECT_EQ(s.view.FindGUIEngine(56)->NumVal(), 1);

  // A rectangle: counted on its own; its brush joins the shared values.
  auto rect = TRectangle::Create(1, 20, 20, 40, 40, 0, clRed, bsSolid, clAqua, s.doc->GetLayer(0), 1, s.doc.get());
  TFigure* r = s.doc->AppendFigure(std::move(rect));
  r->SelectFigure();
  s.doc->RedrawSelection();
  EXPECT_EQ(s.doc->SelectionCounts().Rectangles, 1);
  EXPECT_EQ(s.doc->SelectionCounts().Lines, 3);
  EXPECT_EQ(s.view.FindGUIEngine(92)->NumVal(), clRed);
}

TEST(Paint, GuiStatesOfCurvedFigures) {
  Shown s;
  TDLDrawing& d = *s.doc;
  d.SetDefaultArcStyle(TArcStyle::asChord);
  AddCircle(d, 0, 1, 20, 20, 5, 0, clBlack, 1, clWhite, true);
  AddEllipse(d, 0, 1, 50, 50, 8, 4, 0.0, 0, clBlack, 1, clWhite, true);
  d.Refresh();
  EXPECT_EQ(d.SelectionCounts().Circles, 1);
  EXPECT_EQ(d.SelectionCounts().Ellipses, 1);
  EXPECT_EQ(d.SelectionCounts().Arcs, 0);
  EXPECT_FALSE(s.view.FindGUIEngine(174)->Enabled());
  EXPECT_EQ(s.view.FindGUIEngine(104)->NumVal(), 2);  // no arc: the default

  TArc* a = AddArc(d, 0, 1, 70, 70, 5, 0, 1, 0, clBlack, 1, clWhite, TArcStyle::asPie, true);
  d.Refresh();
  EXPECT_EQ(d.SelectionCounts().Arcs, 1);
  EXPECT_TRUE(s.view.FindGUIEngine(174)->Enabled());
  EXPECT_EQ(s.view.FindGUIEngine(104)->NumVal(), 1);
  // An elliptic arc counts among the arcs; two styles disagree.
  auto e = TElpArc::Create(1, 30, 70, 6, 3, 0, 1, 0, 0, clBlack, 1, clWhite, TArcStyle::asOpen, d.GetLayer(0), 1, &d);
  d.AppendFigure(std::move(e))->SelectFigure();
  d.Refresh();
  EXPECT_EQ(d.SelectionCounts().Arcs, 2);
  EXPECT_EQ(s.view.FindGUIEngine(104)->NumVal(), 2);
  a->SetArcStyle(TArcStyle::asOpen);
  d.Refresh();
  EXPECT_EQ(s.view.FindGUIEngine(104)->NumVal(), 0);
}

TEST(Paint, DimensionFiguresAreCountedAsDimensionLines) {
  Shown s;
  TDLDrawing& d = *s.doc;
  TLayer* l = d.GetLayer(0);
  std::vector<std::unique_ptr<TFigure>> figures;
  figures.push_back(TCDimLine::Create(DoublePoint(10, 10), DoublePoint(30, 10), l, 1, &d));
  figures.push_back(TArcDimLine::Create(l, 50, 50, 10, 0, 1, 1, &d));
  figures.push_back(TADimLine::Create(DoublePoint(10, 80), DoublePoint(30, 80), DoublePoint(20, 86), &d));
  for (auto& f : figures) d.AppendFigure(std::move(f))->SelectFigure();
  AddLine(d, 0, 1, 60, 10, 90, 10, 0, clBlack, 0, true);
  d.Refresh();
  EXPECT_EQ(d.SelectionCounts().DimLines, 3);
  EXPECT_EQ(d.SelectionCounts().Arcs, 1);  // the arc dimension is an arc too
  EXPECT_EQ(d.SelectionCounts().Lines, 1);
}

TEST(Paint, TextStatesComeFromTheSelectedText) {
  Shown s;
  TDLDrawing& d = *s.doc;
  TText* t = AddText(d, 0, "Abc", 20, 50, 0.0, 6.0, 0.0, "Courier New", GREEK_CHARSET, clRed, true);
  t->FFont.Style = fsBold | fsUnderline;
  d.Refresh();
  auto num = [&](std::int32_t Id) { return s.view.FindGUIEngine(Id)->NumVal(); };
  EXPECT_EQ(num(91), clRed);
  EXPECT_EQ(s.view.FindGUIEngine(98)->StrVal(), "Courier New");
  EXPECT_EQ((std::vector<std::int32_t>{num(28), num(29), num(30), num(31)}), (std::vector<std::int32_t>{1, 0, 1, 0}));
  EXPECT_EQ(num(125), 11);  // the Greek entry of the character-set table
  EXPECT_DOUBLE_EQ(s.view.FindGUIEngine(126)->DblVal(), 6.0);

  // Two texts: the drawing's font; their heights differ until one is set.
  TText* u = AddText(d, 0, "x", 20, 20, 0.0, 4.0, 0.0, "Arial", 0, clBlue, true);
  d.Refresh();
  EXPECT_EQ(s.view.FindGUIEngine(98)->StrVal(), d.Font().Name);
  EXPECT_EQ(num(91), d.Font().Color);
  EXPECT_EQ(num(125), CharsetIndex(d.Font().Charset));
  EXPECT_DOUBLE_EQ(s.view.FindGUIEngine(126)->DblVal(), 80.0);
  u->FBoundsStale = 0;
  TDLDrawing::SetTextHeight(u, 6.0);
  EXPECT_EQ(u->FBoundsStale, 1);
  d.Refresh();
  EXPECT_DOUBLE_EQ(s.view.FindGUIEngine(126)->DblVal(), 6.0);
  EXPECT_EQ(u->FBoundsStale, 0);  // drawn and measured again

  u->FBoundsStale = 0;
  TDLDrawing::SetTextColor(u, clGreen);
  EXPECT_EQ(u->FPenColor, clGreen);
  EXPECT_EQ(u->FFont.Color, clGreen);
  EXPECT_EQ(u->FBoundsStale, 1);
  u->FBoundsStale = 0;
  TDLDrawing::SetTextFontName(u, "Tahoma");
  EXPECT_EQ(u->FFont.Name, "Tahoma");
  EXPECT_EQ(u->FBoundsStale, 1);
  TDLDrawing::SetTextHeight(nullptr, 1.0);  // nothing for none
}

TEST(Paint, TextAddedWithoutACharacterWidthIsHorizontalAtTheFontsOwnWidth) {
  Shown s;
  TDLDrawing& d = *s.doc;
  TText* t = AddText(d, 0, "Natural", 10, 50, 0.0, 8.0, 0.0, "Arial", 0, clBlack, false);
  TText* n = AddText(d, 0, "Natural", 10, 30, 0.0, 8.0, 0.5, "Arial", 0, clBlack, false);
  d.Refresh();
  double W = 0, H = 0;
  s.view.Engine().MeasureSpacedText(W, H, "Natural", t->FFont, 8.0, 0.0, 0.0);
  ASSERT_GT(W, 10.0);
  EXPECT_EQ(t->FBoundsStale, 0);
  EXPECT_DOUBLE_EQ(t->GetPoint(2).y, t->GetPoint(1).y);
  EXPECT_NEAR(t->GetPoint(2).x - t->GetPoint(1).x, W, 1e-9);
  // A narrow character width gives a narrower text.
  EXPECT_LT(n->GetPoint(2).x - n->GetPoint(1).x, 0.8 * W);
  // Ink on the page inside the box: the view's y runs down from the top.
  int ink = 0;
  for (int y = 65 + 200; y < 65 + 240; ++y) ink += s.CountInRow(y, clBlack);
  EXPECT_GT(ink, 50);
}

TEST(Paint, VerticesAreCounted) {
  Shown s;
  TDLDrawing& d = *s.doc;
  AddVertex(d, 0, true, 10, 10);
  d.AppendFigure(TVertex::Create<TCircleVertex>(d.GetLayer(0), 30, 30, 1, &d))->SelectFigure();
  AddLine(d, 0, 1, 0, 0, 5, 5, 0, clBlack, 0, true);
  d.Refresh();
  EXPECT_EQ(d.SelectionCounts().Vertices, 2);
  EXPECT_EQ(d.SelectionCounts().Lines, 1);
}

TEST(Paint, ZoomCentresOnTheSelectionElseTheDrawing) {
  Shown s;
  ASSERT_TRUE(s.view.SetWorkWidth(300));
  ASSERT_TRUE(s.view.SetWorkHeight(300));
  s.Line(0, 200, 200, 220, 220);
  CountingLine* other = s.Line(0, 40, 60, 60, 100);
  s.view.SetZoomScale(100);
  // The drawing's bounds (40..220 x 60..220): e = rnd(600 - 720) / 2 = -60, x = 4 * 40 + 60;
  // e = rnd(500 - 640) / 2 = -70, y (top origin: the least y) = 4 * 60 + 70.
  EXPECT_EQ(s.view.ScrollPosX(), 220);
  EXPECT_EQ(s.view.ScrollPosY(), 310);
  other->SelectFigure();
  s.view.SetZoomScale(100);
  // The selection (40..60 x 60..100): e = (600 - 80) / 2 = 260, e = (500 - 160) / 2 = 170.
  EXPECT_EQ(s.view.ScrollPosX(), 160 - 260);
  EXPECT_EQ(s.view.ScrollPosY(), 240 - 170);
  // A wheel step centres on the 20 x 20 square around the pointer.
  s.view.ApplyZoom(true, 150, 150);
  EXPECT_EQ(s.view.ScrollPosX(), 560 - 260);
  EXPECT_EQ(s.view.ScrollPosY(), 560 - 210);
}

TEST(Paint, SelectionChangeReportsOneFigure) {
  Shown s;
  CountingLine* line = s.Line(0, 10, 20, 90, 20);
  int changes = 0;
  s.doc->OnSelectionChange = [&](void*) {
    ++changes;
    EXPECT_FALSE(s.view.RepaintEnabled());
  };
  line->SelectFigure();
  s.doc->Refresh();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(s.view.RepaintEnabled());
}

TEST(Paint, ActiveLayerFollowsDeletionsAndLayerPageSize) {
  Shown s;
  TScriptedPrompts prompts;
  TScopedUserPrompts scope(prompts);
  for (int i = 1; i <= 5; ++i) s.doc->AddLayer("L" + std::to_string(i));
  s.view.SetActiveLayer(3);
  ASSERT_TRUE(s.doc->DeleteLayer(3));
  EXPECT_EQ(s.view.ActiveLayer(), 0);
  s.view.SetActiveLayer(4);  // "L5"
  ASSERT_TRUE(s.doc->DeleteLayer(1));
  EXPECT_EQ(s.view.ActiveLayer(), 3);
  EXPECT_EQ(s.doc->GetLayer(3)->FName, "L5");
  EXPECT_TRUE(prompts.Calls().empty());

  s.doc->GetLayer(2)->FWorkWidth = 420;
  s.view.SetActiveLayer(2);
  EXPECT_DOUBLE_EQ(s.view.WorkWidth(), 420);
  EXPECT_DOUBLE_EQ(s.view.WorkHeight(), 100);
  s.view.SetActiveLayer(1);  // no page size of its own
  EXPECT_DOUBLE_EQ(s.view.WorkWidth(), 420);
}

TEST(Paint, AxisCornersReachTheLayers) {
  Shown s;
  const std::int32_t l = s.doc->AddLayer("x");
  EXPECT_EQ(s.doc->GetLayer(l)->FVertZero, static_cast<int>(TVertZero::vzTop));
  EXPECT_EQ(s.doc->GetLayer(l)->FEngine, &s.view.Engine());
  s.view.SetVerticalZero(TVertZero::vzBottom);
  s.view.SetHorizontalZero(THorzZero::vzRight);
  for (const auto& layer : s.doc->Layers()) {
    EXPECT_EQ(layer->FVertZero, static_cast<int>(TVertZero::vzBottom));
    EXPECT_EQ(layer->FHorzZero, static_cast<int>(THorzZero::vzRight));
  }
}

TEST(Paint, ViewAndDocumentMayGoInEitherOrder) {
  {
    auto view = std::make_unique<TDLDrawBox>();
    TDLDrawing doc(view.get());
    doc.AddLayer("a");
    view.reset();
    EXPECT_EQ(doc.View(), nullptr);
    EXPECT_EQ(doc.Engine(), nullptr);
    doc.Refresh();
  }
  {
    TDLDrawBox view;
    auto doc = std::make_unique<TDLDrawing>(&view);
    doc.reset();
    EXPECT_EQ(view.Client(), nullptr);
    view.SetRepaintEnabled(true);
    view.Refresh();
  }
}

}  // namespace
}  // namespace orv
