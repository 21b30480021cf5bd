// Groups in the document's selection state, selected-figure drawing and face
// collection: a group counts as a group and is taken whatever its layer's mode.
#include "cad/editor/drawbox.h"
#include "cad/model/drawing.h"
#include "cad/figures/group.h"
#include "cad/figures/line.h"

#include <gtest/gtest.h>

#include <memory>

namespace orv {
namespace {

// Counts DrawFigure calls so that a test can tell which lines were drawn without looking at
// pixels; the base class still does the real drawing.
class DrawCountingLine : public TLine {
 public:
  using TLine::TLine;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override {
    ++Draws;
    TLine::DrawFigure(Engine, Greyed);
  }
  int Draws = 0;
};

// The view is declared before the document, so the document is destroyed first, while the view it
// points to still exists. The pointers in members do not own their lines: the group does, and the
// document owns the group.
struct GroupScene {
  GroupScene() {
    view.resize(600, 500);
    doc = std::make_unique<TDLDrawing>(&view);
    hidden = doc->AddLayer("hidden");
    doc->GetLayer(hidden)->FMode = 1;
  }
  // A group of two lines of layer 0, itself on Layer.
  TFigureGrp* Group(std::int32_t Layer) {
    auto g = TFigureGrp::Create(doc->GetLayer(Layer), doc.get());
    for (double y : {20.0, 40.0}) {
      auto l = TLine::Create<DrawCountingLine>(1, 10, y, 90, y, 0, clBlack, 0, doc->GetLayer(0), 1, doc.get());
      // The pointer is taken before the move, since l is empty once AddMember has the line.
      members.push_back(l.get());
      g->AddMember(std::move(l));
    }
    return static_cast<TFigureGrp*>(doc->AppendFigure(std::move(g)));
  }
  DrawCountingLine* Line(std::int32_t Layer) {
    auto l = TLine::Create<DrawCountingLine>(1, 10, 60, 90, 60, 0, clBlack, 0, doc->GetLayer(Layer), 1, doc.get());
    return static_cast<DrawCountingLine*>(doc->AppendFigure(std::move(l)));
  }
  bool Enabled(std::int32_t Id) const { return view.FindGUIEngine(Id)->Enabled(); }

  TDLDrawBox view;
  std::unique_ptr<TDLDrawing> doc;
  std::int32_t hidden = 0;
  std::vector<DrawCountingLine*> members;
};

TEST(GroupSelectionState, SelectedGroupIsCountedAndEnablesItsState) {
  GroupScene s;
  TFigureGrp* g = s.Group(0);
  s.doc->Refresh();
  EXPECT_FALSE(s.Enabled(178));
  g->SelectFigure();
  s.doc->RedrawSelection();
  ASSERT_EQ(s.doc->SelectedCount(), 1);
  EXPECT_EQ(s.doc->SelectionCounts().Groups, 1);
  EXPECT_TRUE(s.Enabled(178));
  EXPECT_TRUE(s.Enabled(179));
  EXPECT_FALSE(s.Enabled(176));  // a group is no line
  g->DeselectFigure();
  s.doc->RedrawSelection();
  EXPECT_EQ(s.doc->SelectionCounts().Groups, 0);
  EXPECT_FALSE(s.Enabled(178));
}

TEST(GroupSelectionState, SelectedGroupOnAHiddenLayerIsStillDrawn) {
  GroupScene s;
  TFigureGrp* g = s.Group(s.hidden);
  DrawCountingLine* plain = s.Line(s.hidden);
  g->SelectFigure();
  plain->SelectFigure();
  s.view.BindEngineToBufferPlain();
  s.doc->DrawSelectedFigures(s.view.Engine());
  // The members and the plain line are all selected or in a selected group, yet only the members
  // are drawn: the group's hidden layer does not stop it, while the same layer stops the plain
  // line.
  for (DrawCountingLine* m : s.members) EXPECT_EQ(m->Draws, 1);
  EXPECT_EQ(plain->Draws, 0);
}

TEST(GroupSelectionState, GroupOnAHiddenLayerGivesFaces) {
  GroupScene s;
  TFigureGrp* g = s.Group(s.hidden);
  DrawCountingLine* plain = s.Line(s.hidden);
  DrawCountingLine* shown = s.Line(0);
  std::vector<TFigure*> asked;
  // The callback adds no faces and only notes which figures are asked. The expected list holds the
  // group and the shown line in insertion order, so the plain line between them was skipped for
  // its hidden layer.
  s.doc->OnCollectFigureFaces = [&](void*, TFigure* Figure, TFaceList&) { asked.push_back(Figure); };
  s.doc->CollectFaces();
  EXPECT_EQ(asked, (std::vector<TFigure*>{g, shown}));
  (void)plain;
}

}  // namespace
}  // namespace orv
