// Selection and figure lookup: clicks with and without Add, locked and hidden
// figures, rectangles, all and none by layer, inverting, selection order,
// grip lookup, the status text and grip blinking.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QTimer>

#include "cad/editor/drawbox.h"
#include "cad/model/drawing.h"
#include "cad/model/selection.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"

using namespace orv;

namespace {

// Diagonal lines 10 units long, each starting at (X, Y).
TLine* AddLine(TDLDrawing& Doc, std::int32_t Layer, double X, double Y = 0) {
  auto line = TLine::Create(1, X, Y, X + 10, Y + 10, 0, clBlack, 0, Doc.GetLayer(Layer), 1, &Doc);
  return static_cast<TLine*>(Doc.AppendFigure(std::move(line)));
}

std::vector<TFigure*> Selected(const TDLDrawing& Doc) {
  std::vector<TFigure*> v;
  for (const auto& f : Doc.Figures())
    if (f->FSelected) v.push_back(f.get());
  return v;
}

// A view that keeps the status text the drawing reports.
class TStatusView : public TDLDrawBox {
 public:
  std::string Status = "unset";
  void SetStatusText(const std::string& Text) override { Status = Text; }
};

class Selection : public ::testing::Test {
 protected:
  TDLDrawing Doc;
  TLine* A = nullptr;  // layer 0 at x 0
  TLine* B = nullptr;  // layer 1 at x 20
  TLine* C = nullptr;  // layer 0 at x 40
  void SetUp() override {
    Doc.AddLayer("one");
    A = AddLine(Doc, 0, 0);
    B = AddLine(Doc, 1, 20);
    C = AddLine(Doc, 0, 40);
  }
};

}  // namespace

TEST_F(Selection, ClicksWithAndWithoutAdd) {
  struct Step {
    const char* What;
    double X;
    bool Add;
    bool Result;
    std::vector<int> After;  // 0 A, 1 B, 2 C
  };
  const Step Steps[] = {
      {"click A", 5, false, true, {0}},
      {"click empty with Add keeps", 100, true, false, {0}},
      {"Add B", 25, true, true, {0, 1}},
      {"Add on selected B deselects it only", 25, true, false, {0}},
      {"click C replaces", 45, false, true, {2}},
      {"click selected C again", 45, false, true, {2}},
      {"click empty without Add empties", 100, false, false, {}},
  };
  TLine* F[] = {A, B, C};
  for (const Step& s : Steps) {
    EXPECT_EQ(ClickSelect(Doc, 0, s.Add, s.X, s.X - (s.X >= 40 ? 40 : s.X >= 20 ? 20 : 0)), s.Result) << s.What;
    std::vector<TFigure*> Want;
    for (int i : s.After) Want.push_back(F[i]);
    EXPECT_EQ(Selected(Doc), Want) << s.What;
    EXPECT_EQ(Doc.HasSelection(), !Want.empty()) << s.What;
  }
  // A layer index out of range does nothing.
  EXPECT_FALSE(ClickSelect(Doc, 7, false, 5, 5));
  EXPECT_TRUE(Selected(Doc).empty());
}

TEST_F(Selection, LockedFigureIsFoundButNotSelected) {
  B->FLockSelect = 1;
  EXPECT_EQ(FigureAtPoint(Doc, 0, 25, 5), B);
  ClickSelect(Doc, 0, false, 5, 5);
  EXPECT_FALSE(ClickSelect(Doc, 0, false, 25, 5));  // without Add: the selection empties
  EXPECT_TRUE(Selected(Doc).empty());
  ClickSelect(Doc, 0, false, 5, 5);
  EXPECT_FALSE(ClickSelect(Doc, 0, true, 25, 5));  // with Add: kept
  EXPECT_EQ(Selected(Doc), (std::vector<TFigure*>{A}));
  SelectAll(Doc, 0);
  EXPECT_EQ(Selected(Doc), (std::vector<TFigure*>{A, C}));
  EXPECT_FALSE(SelectInRect(Doc, 0, TDoubleRect{15, 15, 35, -5}, false));
}

TEST_F(Selection, HiddenLayerOnlyByInvert) {
  Doc.GetLayer(1)->FMode = 1;
  EXPECT_EQ(FigureAtPoint(Doc, 0, 25, 5), nullptr);
  EXPECT_FALSE(ClickSelect(Doc, 0, false, 25, 5));
  EXPECT_FALSE(SelectInRect(Doc, 0, TDoubleRect{15, 15, 35, -5}, false));
  SelectAll(Doc, 0);
  EXPECT_EQ(Selected(Doc), (std::vector<TFigure*>{A, C}));
  DeselectAll(Doc, 0);
  InvertSelection(Doc);  // nothing selected: nothing happens
  EXPECT_TRUE(Selected(Doc).empty());
  ClickSelect(Doc, 0, false, 5, 5);
  InvertSelection(Doc);
  EXPECT_EQ(Selected(Doc), (std::vector<TFigure*>{B, C}));
}

TEST_F(Selection, RectangleMarksTheFirstInZOrder) {
  int Events = 0;
  Doc.OnFigureSelect = [&](void*, TFigure*) { ++Events; };
  EXPECT_TRUE(SelectInRect(Doc, 0, TDoubleRect{15, 15, 55, -5}, false));
  EXPECT_EQ(Selected(Doc), (std::vector<TFigure*>{B, C}));
  EXPECT_EQ(B->FFirstSelected, 1);
  EXPECT_EQ(C->FFirstSelected, 0);
  EXPECT_EQ(Events, 2);
  // Adding to a selection marks nothing new.
  EXPECT_TRUE(SelectInRect(Doc, 0, TDoubleRect{-1, 11, 11, -1}, true));
  EXPECT_EQ(A->FFirstSelected, 0);
  // Without Add the old selection goes first; a figure sticking out is not taken.
  EXPECT_FALSE(SelectInRect(Doc, 0, TDoubleRect{-1, 11, 9, -1}, false));
  EXPECT_TRUE(Selected(Doc).empty());
  // One layer only.
  EXPECT_TRUE(SelectInRect(Doc, 1, TDoubleRect{-5, 20, 60, -5}, false));
  EXPECT_EQ(Selected(Doc), (std::vector<TFigure*>{B}));
}

TEST_F(Selection, AllAndNoneByLayer) {
  SelectAll(Doc, 1);
  EXPECT_EQ(Selected(Doc), (std::vector<TFigure*>{B}));
  SelectAll(Doc, 0);
  EXPECT_EQ(Selected(Doc).size(), 3u);
  DeselectAll(Doc, 1);
  EXPECT_EQ(Selected(Doc), (std::vector<TFigure*>{A, C}));
  EXPECT_TRUE(Doc.HasSelection());  // figures of another layer stay selected
  DeselectAll(Doc, 9);
  EXPECT_EQ(Selected(Doc).size(), 2u);
  DeselectAll(Doc, 0);
  EXPECT_TRUE(Selected(Doc).empty());
  EXPECT_FALSE(Doc.HasSelection());
}

TEST_F(Selection, OrderOfSelection) {
  ClickSelect(Doc, 0, false, 45, 5);
  ClickSelect(Doc, 0, true, 5, 5);
  ClickSelect(Doc, 0, true, 25, 5);
  std::vector<TFigure*> L{A};
  CollectSelectedInOrder(Doc, L);
  EXPECT_EQ(L, (std::vector<TFigure*>{C, A, B}));
}

// Deselecting everything starts the count of selections again, whatever is
// selected and whatever layer index is given.
TEST_F(Selection, DeselectAllRestartsTheSelectionCount) {
  struct Case {
    const char* Label;
    bool SelectFirst;
    std::int32_t LayerIndex;
  };
  const Case cases[] = {
      {"all layers", true, 0},
      {"one layer", true, 1},
      {"layer out of range", true, 9},
      {"nothing selected", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    DeselectAll(Doc, 0);
    ClickSelect(Doc, 0, false, 5, 5);
    DeselectAll(Doc, 0);
    if (c.SelectFirst) SelectAll(Doc, 0);
    ASSERT_EQ(SelectionCounter() > 0, c.SelectFirst);
    DeselectAll(Doc, c.LayerIndex);
    EXPECT_EQ(SelectionCounter(), 0);
  }
  DeselectAll(Doc, 0);
  ClickSelect(Doc, 0, false, 45, 5);
  EXPECT_EQ(C->FSelectSerial, 1);
}

TEST_F(Selection, GripWithinThreePixels) {
  ClickSelect(Doc, 0, false, 5, 5);
  ASSERT_FALSE(Doc.Grips().empty());
  // No view: zoom 100, 3 pixels = 0.75 units around the grip at (0, 0).
  TModPoint* G = FindSelectedGrip(Doc, 0.7, -0.7);
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->FFigure, A);
  EXPECT_EQ(FindSelectedGrip(Doc, 0.8, 0.0), nullptr);
  G->FHidden = 1;
  EXPECT_EQ(FindSelectedGrip(Doc, 0.0, 0.0), nullptr);
  G->FScreenPos = {100, 100};
  G->FAltScreenPos = {50, 50};
  EXPECT_EQ(FindIsometricGrip(Doc, 103, 97), nullptr);  // hidden
  EXPECT_EQ(FindDetailGrip(Doc, 53, 47), G);            // the detail lookup ignores hiding
  EXPECT_EQ(FindDetailGrip(Doc, 54, 50), nullptr);
  G->FHidden = 0;
  EXPECT_EQ(FindIsometricGrip(Doc, 103, 97), G);
}

TEST(SelectionStatus, ClassAndNameOfOneFigure) {
  TStatusView View;
  TDLDrawing Doc(&View);
  TLine* A = AddLine(Doc, 0, 0);
  AddLine(Doc, 0, 20);
  A->FName = "edge";
  ClickSelect(Doc, 0, false, 5, 5);
  EXPECT_EQ(View.Status, "TLine>edge");
  ClickSelect(Doc, 0, true, 25, 5);
  EXPECT_EQ(View.Status, "");
}

TEST(GripBlinking, TogglesWithFocusStopsWithout) {
  TDLDrawing Doc;
  AddLine(Doc, 0, 0)->SelectFigure();
  ASSERT_GE(Doc.Grips().size(), 2u);
  TModPoint* G = Doc.Grips()[0].get();
  G->FExtra = 1;  // blinking
  TGripBlinker Blinker(Doc);
  EXPECT_EQ(Blinker.Timer().interval(), 400);
  EXPECT_FALSE(Blinker.Active());
  Blinker.FocusEntered();  // never stopped: nothing starts
  EXPECT_FALSE(Blinker.Active());
  Blinker.Tick(true);
  EXPECT_EQ(G->FVisible, 0);
  EXPECT_EQ(Doc.Grips()[1]->FVisible, 1);  // not blinking
  Blinker.Tick(true);
  EXPECT_EQ(G->FVisible, 1);
  Blinker.Tick(true);
  Blinker.Tick(false);  // focus lost: steady and stopped
  EXPECT_EQ(G->FVisible, 1);
  EXPECT_FALSE(Blinker.Active());
  Blinker.FocusEntered();
  EXPECT_TRUE(Blinker.Active());
  EXPECT_EQ(G->FVisible, 0);
}

TEST_F(Selection, LookupsByRectangle) {
  EXPECT_DOUBLE_EQ(GetCrossingCentre(Doc, TDoubleRect{15, 15, 35, -5}), 0.0);
  EXPECT_DOUBLE_EQ(GetCrossingCentre(Doc, TDoubleRect{200, 200, 300, 100}), 0.0);
  // The figures' bounds: A from (0, 0) to C's end at (50, 10).
  double MaxX = 7, MaxY = 8, MinX = 1, MinY = 2;
  GetFigureExtents(Doc, MaxX, MaxY, MinX, MinY);
  EXPECT_DOUBLE_EQ(MinX, 0.0);
  EXPECT_DOUBLE_EQ(MinY, 0.0);
  EXPECT_DOUBLE_EQ(MaxX, 50.0);
  EXPECT_DOUBLE_EQ(MaxY, 10.0);
  TDLDrawing Empty;  // nothing: the variables keep their values
  GetFigureExtents(Empty, MaxX, MaxY, MinX, MinY);
  EXPECT_DOUBLE_EQ(MaxX, 50.0);
}

// The drawing's grip list holds exactly the grips of the selected figures
// after selecting, inverting, rebuilding and deselecting a drawing of
// thousands of figures (their grips leave the list in batches).
TEST(SelectionGrips, ListFollowsTheSelectionOfManyFigures) {
  TDLDrawing Doc;
  for (int i = 0; i < 3000; ++i) AddLine(Doc, 0, i * 20.0);
  auto expectGripsOfSelected = [&](std::size_t Selected) {
    std::size_t owned = 0, figures = 0;
    for (const auto& f : Doc.Figures())
      if (f->FSelected) {
        owned += f->FGrips.size();
        ++figures;
      } else {
        EXPECT_TRUE(f->FGrips.empty());
      }
    EXPECT_EQ(figures, Selected);
    EXPECT_EQ(Doc.Grips().size(), owned);
    for (const auto& f : Doc.Figures())
      for (TModPoint* g : f->FGrips)
        EXPECT_TRUE(std::any_of(Doc.Grips().begin(), Doc.Grips().end(),
                                [g](const std::unique_ptr<TModPoint>& p) { return p.get() == g; }));
  };
  SelectAll(Doc, 0);
  expectGripsOfSelected(3000);
  ASSERT_GT(Doc.Grips().size(), 3000u);
  Doc.RebuildSelectionState();
  expectGripsOfSelected(3000);
  Doc.FigureAt(7)->DeselectFigure();
  InvertSelection(Doc);
  expectGripsOfSelected(1);
  DeselectAll(Doc, 0);
  expectGripsOfSelected(0);
  EXPECT_TRUE(Doc.Grips().empty());
}
