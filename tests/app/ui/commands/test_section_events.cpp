// The window's answers to the drawing's events: the pointer position, new
// figures and the section layers' stacking, a new soil profile's doubled
// vertices, moved and reshaped section figures, the questions before a
// deletion, and the section's derived data kept up to date through every kind
// of edit, at no more than one rebuild for each.
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/section/control_point.h"
#include "app/section/section_kinds.h"
#include "app/section/section_state.h"
#include "app/section/soil_profile.h"
#include "app/section/surface.h"
#include "app/section/water_line.h"
#include "app/section/section_scan.h"
#include "app/ui/commands/file_commands.h"
#include "app/ui/commands/section_events.h"
#include "app/ui/commands/section_menu.h"
#include "app/ui/dialogs/move_objects_dialog.h"
#include "app/ui/dialogs/scale_setup.h"
#include "app/ui/widgets/number_edit.h"
#include "app/section/edit_modes.h"
#include "cad/editor/draftel.h"
#include "cad/model/edit_selection.h"
#include "cad/model/insertion.h"
#include "cad/editor/page_output.h"
#include "cad/model/selection.h"
#include "modal_answer.h"
#include "tests/support/soil_materials.h"
#include "window_fixture.h"

namespace orv {
namespace {

using test::SectionWindowTest;

TDoublePointArr Points(const TFigure* F) { return F->CopyPoints(); }

void ExpectPoints(const TDoublePointArr& Got, const TDoublePointArr& Want, const char* Name) {
  ASSERT_EQ(Got.size(), Want.size()) << Name;
  for (std::size_t i = 0; i < Got.size(); ++i) {
    EXPECT_NEAR(Got[i].x, Want[i].x, 1e-9) << Name << " vertex " << i + 1;
    EXPECT_NEAR(Got[i].y, Want[i].y, 1e-9) << Name << " vertex " << i + 1;
  }
}

// ---------------------------------------------------------------------------
// Pointer

TEST(SectionEvents, PositionTextIsInMetresWithTwoDecimals) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double X, Y;
    std::int32_t Scale;
    const char* Text;
  } rows[] = {
      {250, 100, 50, "X : 12.50 m, Y : 5.00 m"},
      {0, 0, 100, "X : 0.00 m, Y : 0.00 m"},
      {-10, 3.3, 200, "X : -2.00 m, Y : 0.66 m"},
      {nan, 1e6, 1, "X : 0.00 m, Y : 1000.00 m"},
  };
  for (const auto& r : rows) EXPECT_EQ(TSectionEvents::PositionText(r.X, r.Y, r.Scale), QString::fromLatin1(r.Text));
}

TEST_F(SectionWindowTest, PointerOverTheDrawingShowsItsPositionInMetres) {
  View().SetZoomScale(100);  // 4 pixels a millimetre: world (250, 100) is a whole pixel
  ASSERT_EQ(D().MapScale(), 50);
  Move(250, 100);
  EXPECT_EQ(W().StatusText(0), QStringLiteral("X : 12.50 m, Y : 5.00 m"));
}

// ---------------------------------------------------------------------------
// New figures

// A ground surface and a water line drawn from the menu with the mouse: each
// is one undo step, the section layers end up in their fixed stacking, the
// segment read-out is cleared and the window is in its "just inserted" mode.
TEST_F(SectionWindowTest, SurfaceAndWaterDrawnWithTheMouseAreOneUndoStepEach) {
  const TWindowLayers& l = W().Layers();
  Put(l.FLayerTmpNodes, "", {{5, 5}, {10, 5}});
  Put(l.FLayerLoads, "", {{5, 10}, {10, 10}});
  Put(l.FLayerControlPoints, "", {{5, 15}, {10, 15}});
  Put(0, "", {{5, 20}, {10, 20}});
  Put(l.FLayerSoilProfile, "", {{5, 25}, {10, 25}});

  Action("soil_surface1")->trigger();
  Click(20, 100);
  Click(100, 90);
  Move(150, 85);
  EXPECT_FALSE(W().StatusText(1).isEmpty());  // the running segment's read-out
  Click(200, 80);
  Click(240, 60, Qt::RightButton);
  ASSERT_TRUE(State().HasSurface());
  EXPECT_EQ(W().FEditMode, emInserted);
  EXPECT_TRUE(W().StatusText(1).isEmpty());
  EXPECT_EQ(D().UndoCursor(), 1);

  Action("water")->trigger();
  EXPECT_EQ(W().FEditMode, emDrawWater);
  Click(10, 95);
  Click(100, 85);
  Click(230, 82);  // beyond the surface's right end: the line ends there
  ASSERT_EQ(D().FigureCount(), 7);
  TFigure* water = nullptr;
  for (const auto& f : D().Figures())
    if (f->FCaption == "water") water = f.get();
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(State().FWaterLine, water->FHandle);
  EXPECT_EQ(W().FEditMode, emInserted);
  EXPECT_EQ(D().UndoCursor(), 2);
  EXPECT_EQ(Stacking(), (std::vector<std::string>{"Base Layer", "soilprofile", "surface", "controlpoints", "water",
                                                  "fortia", "tmpnodes"}));
  EXPECT_EQ(FPrompts.Calls().size(), 0u);

  Action("ToolButton30")->trigger();  // "Undo actions": the water line goes
  EXPECT_EQ(D().FigureCount(), 6);
  EXPECT_EQ(State().FWaterLine, -1);
  EXPECT_TRUE(State().Section().WaterLine.empty());
  EXPECT_TRUE(State().HasSurface());
  Action("ToolButton30")->trigger();  // then the surface
  EXPECT_EQ(D().FigureCount(), 5);
  EXPECT_FALSE(State().HasSurface());
  EXPECT_TRUE(State().SurfacePolygon().Empty());
}

// Only an insertion in a drawing mode restacks the section layers and moves
// to "just inserted"; idle and the text tool's inserting leave both alone.
TEST_F(SectionWindowTest, InsertionRestacksOnlyInADrawingMode) {
  const struct {
    const char* Name;
    TEditMode Mode, ModeAfter;
    bool Restacked;
  } rows[] = {
      {"idle", emIdle, emIdle, false},
      {"text insert", emTextInsert, emTextInsert, false},
      {"line loads", emDrawLoad, emInserted, true},
  };
  for (const auto& r : rows) {
    D().ClearUndo();
    D().DeleteAllFigures();
    const TWindowLayers& l = W().Layers();
    Put(l.FLayerTmpNodes, "", {{5, 5}, {10, 5}});
    Put(l.FLayerWater, "", {{5, 10}, {10, 10}});
    TFigure* selected = Put(0, "", {{5, 15}, {10, 15}});
    Put(l.FLayerSurface, "", {{5, 20}, {10, 20}});
    W().FEditMode = r.Mode;
    const std::size_t steps = D().UndoList().size();
    AddLine(D(), l.FLayerLoads, 1, 5, 30, 10, 30, 0, clBlack, 0, false);
    EXPECT_EQ(W().FEditMode, r.ModeAfter) << r.Name;
    const std::vector<std::string> restacked = {"Base Layer", "surface", "water", "fortia", "tmpnodes"};
    const std::vector<std::string> asPut = {"tmpnodes", "water", "Base Layer", "surface", "fortia"};
    EXPECT_EQ(Stacking(), r.Restacked ? restacked : asPut) << r.Name;
    // The line itself is the only step: restacking records nothing.
    EXPECT_EQ(D().UndoList().size(), steps + 1) << r.Name;
    (void)selected;
  }
}

TEST_F(SectionWindowTest, AnInsertedWaterLineIsTheWindowsWaterLine) {
  W().FEditMode = emIdle;
  auto water = TPolyline::Create({{20, 95}, {200, 85}}, 1, 0, clBlue, 1, clWhite, 0, false, nullptr, 1, &D());
  water->FCaption = "water";
  TFigure* f = AddFigure(D(), W().Layers().FLayerWater, std::move(water), false);
  EXPECT_EQ(State().FWaterLine, f->FHandle);
  EXPECT_EQ(State().Section().WaterLine.size(), 2u);
}

// A paste may bring a ground surface or a water line along: the section is
// rebuilt whatever was pasted last.
TEST_F(SectionWindowTest, PasteRebuildsTheSection) {
  W().FEditMode = emIdle;
  Put(W().Layers().FLayerSurface, "surface", {{20, 100}, {200, 80}});
  Put(0, "", {{5, 5}, {10, 5}});
  D().OnObjectInserted(&D(), TInsertReason::irPasted);
  EXPECT_TRUE(State().HasSurface());
}

// The text and slice-information tools hear of clicks and selections only in
// their own modes.
TEST_F(SectionWindowTest, TextToolHooksFollowTheMode) {
  TSectionEvents& events = W().SectionEvents();
  std::vector<std::string> heard;
  events.InsertText = [&](double X, double Y) {
    heard.push_back(std::abs(X - 100) < 1 && std::abs(Y - 150) < 1 ? "text at the click" : "text elsewhere");
  };
  events.PopupAlignmentMenu = [&](const QPoint&) { heard.push_back("align"); };
  events.TextFigureSelected = [&](TFigure&) { heard.push_back("selected"); };
  events.SliceFigureSelected = [&](TFigure&) { heard.push_back("slice"); };
  TFigure* f = Put(0, "", {{20, 150}, {200, 150}});
  View().SetActiveLayer(0);
  for (const TEditMode mode : {emIdle, emTextInsert, emTextEdit, emSliceInfo}) {
    DeselectAll(D(), 0);
    W().FEditMode = mode;
    Click(100, 150, Qt::RightButton);
    ASSERT_TRUE(f->FSelected);
  }
  // A selected line is no slice figure; the surface layer's menu is not the alignment menu.
  EXPECT_EQ(heard, (std::vector<std::string>{"text at the click", "selected", "align"}));
}

// A new soil profile keeps one of each pair of vertices closer than 0.02 in
// x and y, and two vertices at least; other figures keep theirs.
TEST_F(SectionWindowTest, NewSoilProfileLosesItsDoubledVertices) {
  const struct {
    const char* Name;
    const char* Kind;
    TDoublePointArr In, Out;
  } rows[] = {
      {"double click", "soilprofile", {{0, 0}, {10, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
      {"within 0.02", "soilprofile", {{0, 0}, {10, 0}, {10.015, 0.01}, {10, 10}}, {{0, 0}, {10.015, 0.01}, {10, 10}}},
      {"0.03 apart", "soilprofile", {{0, 0}, {10, 0}, {10.03, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10.03, 0}, {10, 10}}},
      {"three at one place", "soilprofile", {{5, 5}, {5, 5}, {5, 5}}, {{5, 5}, {5, 5}}},
      {"not a profile", "surface", {{0, 0}, {10, 0}, {10, 0}}, {{0, 0}, {10, 0}, {10, 0}}},
  };
  for (const auto& r : rows) {
    auto p = TPolyline::Create(r.In, 1, 0, clBlack, 1, clWhite, 0, true, D().GetLayer(0), 1, &D());
    p->FCaption = r.Kind;
    std::unique_ptr<TFigure> figure = std::move(p);
    std::int32_t state = 0;
    ASSERT_TRUE(Cad().BeforeFigureInsert);
    Cad().BeforeFigureInsert(&Cad(), figure, state);
    ASSERT_NE(figure, nullptr) << r.Name;
    EXPECT_EQ(state, 0) << r.Name;
    ExpectPoints(Points(figure.get()), r.Out, r.Name);
  }
}

// ---------------------------------------------------------------------------
// Moved figures

class MovedFigureTest : public SectionWindowTest {
 protected:
  void SetUp() override {
    SectionWindowTest::SetUp();
    FSurface = Put<TSurface>(W().Layers().FLayerSurface, "", {{50, 100}, {100, 90}, {150, 80}});
    FWater = Put<TWaterPolyLine>(W().Layers().FLayerWater, "", {{60, 95}, {100, 92}, {140, 85}});
    W().RebuildSection();
    W().FEditMode = emIdle;
  }
  void MoveOnly(TFigure* F, double DX, double DY) {
    DeselectAll(D(), 0);
    F->SelectFigure();
    MoveSelection(D(), DX, DY);
  }
  TSurface* FSurface = nullptr;
  TWaterPolyLine* FWater = nullptr;
};

// A water line moved past an end of the ground surface is brought back onto
// the vertical through that end: where its segment towards the inside crosses
// it, else at the vertex's own height.
TEST_F(MovedFigureTest, MovedWaterLineStaysOverTheSurface) {
  const struct {
    const char* Name;
    double DX;
    TDoublePointArr Want;
  } rows[] = {
      {"first vertex past the left end", -30, {{50, 93.5}, {70, 92}, {110, 85}}},
      {"last vertex past the right end", 20, {{80, 95}, {120, 92}, {150, 86.75}}},
      {"wholly past the right end", 200, {{150, 95}, {150, 92}, {150, 85}}},
      {"wholly past the left end", -200, {{50, 95}, {50, 92}, {50, 85}}},
  };
  const TDoublePointArr start = Points(FWater);
  for (const auto& r : rows) {
    for (std::size_t i = 0; i < start.size(); ++i) FWater->WritePoint(static_cast<std::int32_t>(i + 1), start[i]);
    W().RebuildSection();
    MoveOnly(FWater, r.DX, 0);
    ExpectPoints(Points(FWater), r.Want, r.Name);
    ExpectPoints(State().Section().WaterLine, r.Want, r.Name);
  }
  EXPECT_EQ(FPrompts.Calls().size(), 0u);
}

TEST_F(MovedFigureTest, MovedSurfaceCarriesTheSectionAlong) {
  MoveOnly(FSurface, 10, -5);
  ExpectPoints(State().SurfacePoints(), {{60, 95}, {110, 85}, {160, 75}}, "surface points");
  EXPECT_EQ(State().SurfacePolygon().Contours.at(0).Vertices.at(1).x, 60.0);
  // The water area closes under the moved surface's ends.
  const auto& water = State().WaterPolygon().Contours.at(0).Vertices;
  EXPECT_EQ(water.front().x, 60.0);
  EXPECT_EQ(water.back().x, 160.0);
}

// A soil profile moved with the document's move is cut to the soil region as
// after a drag; moved wholly into the air it is refused and put back.
TEST_F(MovedFigureTest, MovedSoilProfileIsCutOrPutBack) {
  const TDoublePointArr start = {{60, 60}, {140, 60}, {140, 70}, {60, 70}};
  auto* profile = Put<TSoilProfile>(W().Layers().FLayerSoilProfile, "", start);
  W().RebuildSection();
  MoveOnly(profile, 0, 25);  // its top now above the ground at the right
  // The surface runs straight from (50, 100) to (150, 80): every vertex lies on or under it.
  for (const TDoublePoint& p : profile->CopyPoints()) EXPECT_LE(p.y, 100 - 0.2 * (p.x - 50) + 1e-6);
  // The right of the moved rectangle (up to x = 140) was in the air.
  double right = 0;
  for (const TDoublePoint& p : profile->CopyPoints()) right = std::max(right, p.x);
  EXPECT_NEAR(right, 125.0, 1e-6);
  ExpectPoints(State().Section().Profiles.at(0).Points, profile->CopyPoints(), "section profile");

  const TDoublePointArr cut = profile->CopyPoints();
  FPrompts.AnswerMessage(TMsgResult::Ok);
  MoveOnly(profile, 0, 200);
  ASSERT_EQ(FPrompts.Calls().size(), 1u);
  EXPECT_EQ(FPrompts.Calls()[0].Text, QStringLiteral("Soil profiles must lie beneath soil surface area."));
  ExpectPoints(profile->CopyPoints(), cut, "put back");
}

// ---------------------------------------------------------------------------
// A reshaped ground surface

// Dragging a surface vertex asks whether to refit the profiles; Yes cuts a
// profile to the lowered surface, No leaves it. The water area follows the new
// surface on either answer. One Undo takes the drag back with the refit (and
// one Redo brings both again), the section rebuilt, the parameters kept.
TEST_F(MovedFigureTest, DraggingASurfaceVertexAsksAndTheSectionFollows) {
  const TDoublePointArr profileStart = {{60, 60}, {140, 60}, {140, 75}, {60, 85}};
  auto* profile = Put<TSoilProfile>(W().Layers().FLayerSoilProfile, "", profileStart);
  W().RebuildSection();
  W().SetParameters({1, 2, 35, 0.001f});
  auto highest = [&] {
    double y = -1e9;
    for (const TDoublePoint& p : profile->CopyPoints()) y = std::max(y, p.y);
    return y;
  };
  for (const TMsgResult answer : {TMsgResult::No, TMsgResult::Yes}) {
    const bool yes = answer == TMsgResult::Yes;
    const char* name = yes ? "Yes" : "No";
    FPrompts.Clear();
    View().SetActiveLayer(W().Layers().FLayerSurface);
    DeselectAll(D(), 0);
    FSurface->SelectFigure();
    D().Refresh();
    const std::int32_t cursor = D().UndoCursor();
    FPrompts.AnswerMessage(answer);
    // The surface's left end goes down below the profile's upper left corner.
    Drag({50, 100}, {30, 70});
    ASSERT_EQ(FPrompts.Calls().size(), 1u) << name;
    const TPromptCall& q = FPrompts.Calls()[0];
    EXPECT_EQ(q.Caption, QStringLiteral("Message"));
    EXPECT_EQ(q.Text, QStringLiteral("Do you wish to modify soil profiles according to new position of surface?"));
    EXPECT_EQ(q.Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(q.Icon, TMsgIcon::Warning);
    // Where the pointer let go, to the nearest pixel.
    const TDoublePoint end = FSurface->ReadPoint(1);
    ASSERT_NEAR(end.x, 30.0, 0.5) << name;
    ASSERT_NEAR(end.y, 70.0, 0.5) << name;
    EXPECT_EQ(State().SurfaceFirstPoint().x, end.x) << name;
    EXPECT_EQ(State().WaterPolygon().Contours.at(0).Vertices.front().x, end.x) << name;
    // Yes cuts off the upper left corner: the highest vertex is where the
    // profile's top meets the new surface, near (75.7, 83.0).
    EXPECT_EQ(highest() < 84.0, yes) << name;

    Action("ToolButton30")->trigger();
    EXPECT_EQ(D().UndoCursor(), cursor) << name;
    EXPECT_EQ(FSurface->ReadPoint(1).x, 50.0) << name;
    EXPECT_EQ(profile->CopyPoints().size(), profileStart.size()) << name;
    EXPECT_EQ(highest(), 85.0) << name;
    EXPECT_EQ(State().WaterPolygon().Contours.at(0).Vertices.front().x, 50.0) << name;
    Action("ToolButton32")->trigger();
    EXPECT_EQ(State().SurfaceFirstPoint().x, end.x) << name;
    EXPECT_EQ(highest() < 84.0, yes) << name;
    Action("ToolButton30")->trigger();
    EXPECT_EQ(State().SurfaceFirstPoint().x, 50.0) << name;
    EXPECT_EQ(W().Parameters(), (TCalculationParameters{1, 2, 35, 0.001f})) << name;
  }
}

// ---------------------------------------------------------------------------
// Deletions by the user

TEST_F(SectionWindowTest, DeletionAsksBySectionKindAndNoKeepsTheFigure) {
  const char* kLoad = "Are you sure you wish to delete the selected load?";
  const char* kLayer = "Are you sure you wish to delete the selected layer?";
  const char* kSurface = "Are you sure you wish to delete the soil surface?";
  const struct {
    const char* Kind;
    const char* Question;  // none: deleted without a question
    TMsgResult Answer;
  } rows[] = {
      {"fortio", kLoad, TMsgResult::No},         {"fortio", kLoad, TMsgResult::Yes},
      {"soilprofile", kLayer, TMsgResult::No},   {"soilprofile", kLayer, TMsgResult::Yes},
      {"surface", kSurface, TMsgResult::No},     {"surface", kSurface, TMsgResult::Yes},
      {"water", nullptr, TMsgResult::Yes},       {"control_point", nullptr, TMsgResult::Yes},
      {"soil", nullptr, TMsgResult::Yes},
  };
  for (const auto& r : rows) {
    const std::string name = std::string(r.Kind) + (r.Answer == TMsgResult::Yes ? " Yes" : " No");
    D().ClearUndo();
    D().DeleteAllFigures();
    FPrompts.Clear();
    TFigure* f = Put(0, r.Kind, {{20, 100}, {200, 80}});
    W().RebuildSection();
    const std::int32_t handle = f->FHandle;
    if (r.Question) FPrompts.AnswerMessage(r.Answer);
    f->SelectFigure();
    DeleteSelection(D());
    if (r.Question) {
      ASSERT_EQ(FPrompts.Calls().size(), 1u) << name;
      EXPECT_EQ(FPrompts.Calls()[0].Caption, QStringLiteral("Message")) << name;
      EXPECT_EQ(FPrompts.Calls()[0].Text, QString::fromLatin1(r.Question)) << name;
      EXPECT_EQ(FPrompts.Calls()[0].Buttons, TMsgButtons::YesNo) << name;
    } else {
      EXPECT_EQ(FPrompts.Calls().size(), 0u) << name;
    }
    const bool deleted = r.Answer == TMsgResult::Yes;
    EXPECT_EQ(D().FigureCount(), deleted ? 0 : 1) << name;
    EXPECT_EQ(State().HasSurface(), r.Kind == std::string("surface") && !deleted) << name;
    if (r.Kind == std::string("water")) {
      EXPECT_EQ(State().FWaterLine, -1) << name;
      Action("ToolButton30")->trigger();
      EXPECT_EQ(State().FWaterLine, handle) << name;
    }
  }
}

// What the window records while a control point is deleted (the points
// above it renumbered) is undone and redone with the deletion.
TEST_F(SectionWindowTest, ControlPointDeletionAndItsRenumberingAreOneUndoStep) {
  TFigure* kept = Put(0, "control_point", {{20, 100}, {20, 100}});
  TFigure* gone = Put(0, "control_point", {{40, 100}, {40, 100}});
  W().SectionEvents().RenumberControlPoints = [&](TFigure& Deleted) {
    EXPECT_EQ(&Deleted, gone);
    D().SnapshotSelection(kept);
    kept->FCaption = "control_point renumbered";
  };
  gone->SelectFigure();
  DeleteSelection(D());
  ASSERT_EQ(D().FigureCount(), 1);
  EXPECT_EQ(kept->FCaption, "control_point renumbered");
  Action("ToolButton30")->trigger();
  EXPECT_EQ(D().FigureCount(), 2);
  EXPECT_EQ(kept->FCaption, "control_point");
  Action("ToolButton32")->trigger();
  EXPECT_EQ(D().FigureCount(), 1);
  EXPECT_EQ(kept->FCaption, "control_point renumbered");
  EXPECT_EQ(FPrompts.Calls().size(), 0u);
}

// The window's own renumbering: deleting point 2 of 1 to 4 leaves 1, 2, 3;
// one Undo brings back 1 to 4, one Redo 1, 2, 3 again.
TEST_F(SectionWindowTest, DeletingAControlPointRenumbersTheOthersInOneUndoStep) {
  std::vector<TControlPoint*> points;
  for (std::int32_t n = 1; n <= 4; ++n) {
    auto p = TVertex::Create<TControlPoint>(D().GetLayer(W().Layers().FLayerControlPoints), 30.0 * n, 150, 1, &D());
    p->FNumber = n;
    p->FCaption = kKindControlPoint;
    points.push_back(static_cast<TControlPoint*>(D().AppendFigure(std::move(p))));
  }
  auto numbers = [&] {
    std::vector<std::int32_t> out;
    for (const auto& f : D().Figures())
      if (auto* p = dynamic_cast<TControlPoint*>(f.get())) out.push_back(p->FNumber);
    return out;
  };
  points[1]->SelectFigure();
  DeleteSelection(D());
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{1, 2, 3}));
  Action("ToolButton30")->trigger();
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(D().IndexOfFigure(points[1]), 1);
  Action("ToolButton32")->trigger();
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{1, 2, 3}));
  // Two at once: the one left is number 1.
  DeselectAll(D(), 0);
  points[0]->SelectFigure();
  points[3]->SelectFigure();
  DeleteSelection(D());
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(points[2]->FNumber, 1);
  EXPECT_EQ(FPrompts.Calls().size(), 0u);
}

// ---------------------------------------------------------------------------
// The section after undo, redo and a new map scale

TEST_F(MovedFigureTest, NewMapScaleRebuildsTheSectionFromTheRescaledFigures) {
  D().SetRescaleToMap(TMapRescale::rsAlways);
  D().SetMapScale(100);
  EXPECT_EQ(State().Section().MapScale, 100);
  // Halved about the lower left corner of the drawing (50, 80).
  ExpectPoints(State().SurfacePoints(), {{50, 90}, {75, 85}, {100, 80}}, "surface points");
}

TEST_F(MovedFigureTest, RightClickEndsTheZoomToolAndKeepsTheMode) {
  Action("zoom_area")->trigger();
  ASSERT_EQ(Cad().ToolKind(), TDraftel::tkZoomArea);
  Click(250, 20, Qt::RightButton);
  EXPECT_EQ(Cad().ToolKind(), TDraftel::tkSelect);
  EXPECT_EQ(W().FEditMode, emZoomArea);
}

// ---------------------------------------------------------------------------
// The section follows every edit

// Whether the derived section is the one the drawing's figures give now: the
// ground surface, the soil profiles with their materials, the water line, the
// map scale and both polygons built from them.
::testing::AssertionResult FollowsTheFigures(TSectionState& State, TDLDrawing& D) {
  const TSectionData now = ScanSection(D);
  const TSectionData& kept = State.Section();
  auto same = [](const TDoublePointArr& A, const TDoublePointArr& B) {
    if (A.size() != B.size()) return false;
    for (std::size_t i = 0; i < A.size(); ++i)
      if (A[i].x != B[i].x || A[i].y != B[i].y) return false;
    return true;
  };
  auto contours = [](const TClipPolygon& P) {
    TDoublePointArr out;
    for (const auto& c : P.Contours)
      for (const auto& v : c.Vertices) out.push_back(DoublePoint(v.x, v.y));
    return out;
  };
  if (kept.MapScale != now.MapScale) return ::testing::AssertionFailure() << "map scale";
  if (!same(kept.SurfacePoints, now.SurfacePoints)) return ::testing::AssertionFailure() << "ground surface";
  if (!same(kept.WaterLine, now.WaterLine)) return ::testing::AssertionFailure() << "water line";
  if (kept.Profiles.size() != now.Profiles.size()) return ::testing::AssertionFailure() << "profile count";
  for (std::size_t i = 0; i < now.Profiles.size(); ++i)
    if (!same(kept.Profiles[i].Points, now.Profiles[i].Points) ||
        kept.Profiles[i].FMaterial != now.Profiles[i].FMaterial)
      return ::testing::AssertionFailure() << "soil profile " << i + 1;
  TSectionData built = now;
  const TClipPolygon region = BuildSurfacePolygon(built);
  if (!same(contours(State.SurfacePolygon()), contours(region))) return ::testing::AssertionFailure() << "soil region";
  if (!same(contours(State.WaterPolygon()), contours(BuildWaterPolygon(built))))
    return ::testing::AssertionFailure() << "water area";
  return ::testing::AssertionSuccess();
}

class FollowingTest : public SectionWindowTest {
 protected:
  void SetUp() override {
    SectionWindowTest::SetUp();
    const TWindowLayers& l = W().Layers();
    FSurface = Put<TSurface>(l.FLayerSurface, "", {{50, 100}, {100, 90}, {150, 80}});
    FWater = Put<TWaterPolyLine>(l.FLayerWater, "", {{60, 95}, {100, 92}, {140, 85}});
    FProfile = Put<TSoilProfile>(l.FLayerSoilProfile, "", {{60, 60}, {140, 60}, {140, 75}, {60, 85}});
    W().Project().Soils() = {test::Soil("18.00", "20.00", "30.00", "5.00"),
                             test::Soil("19.00", "21.00", "32.00", "0.00", "Sand", "clYellow")};
    W().RebuildSection();
    W().FEditMode = emIdle;
  }
  void SelectOnly(std::initializer_list<TFigure*> Figures) {
    DeselectAll(D(), 0);
    for (TFigure* f : Figures) f->SelectFigure();
  }
  QString Path(const char* Name) const { return FDir.filePath(QString::fromLatin1(Name)); }

  TSurface* FSurface = nullptr;
  TWaterPolyLine* FWater = nullptr;
  TSoilProfile* FProfile = nullptr;
};

// Each kind of edit, one after the other on one drawing: afterwards the
// derived section is what the figures give, no question is left unanswered,
// and the edit cost no more rebuilds (scans of the figures) than listed. The
// edits that move or reshape the ground surface rebuild once on the way (the
// profiles and the water line refitted in the same step are cut to the new
// surface) and once when done; drawing a surface or a water line builds the
// section with the new figure before it goes in (a section that cannot be
// built keeps it out) and once it is in; a file is read in two steps (its map
// scale, then its figures).
TEST_F(FollowingTest, TheSectionFollowsEveryKindOfEditAtOneRebuildEach) {
  const TWindowLayers& l = W().Layers();
  TFigure* added = nullptr;  // the inserted soil profile
  const struct {
    const char* Name;
    std::function<void()> Edit;
    std::int64_t Scans;
  } rows[] = {
      {"move the ground surface", [&] { SelectOnly({FSurface}); MoveSelection(D(), 5, 0); }, 2},
      {"move the surface and the water line at once",
       [&] { SelectOnly({FSurface, FWater}); MoveSelection(D(), -5, 0); }, 3},
      {"move a soil profile", [&] { SelectOnly({FProfile}); MoveSelection(D(), 0, -2); }, 1},
      {"drag a surface vertex, profiles kept",
       [&] {
         View().SetActiveLayer(l.FLayerSurface);
         SelectOnly({FSurface});
         D().Refresh();
         FPrompts.AnswerMessage(TMsgResult::No);
         Drag({50, 100}, {40, 95});
       },
       2},
      {"drag a surface vertex, profiles refitted",
       [&] {
         SelectOnly({FSurface});
         D().Refresh();
         FPrompts.AnswerMessage(TMsgResult::Yes);
         const TDoublePoint from = FSurface->ReadPoint(1);
         Drag(from, {30, 75});
       },
       2},
      {"insert a soil profile",
       [&] {
         added = AddFigure(D(), l.FLayerSoilProfile,
                   TPolyline::Create<TSoilProfile>({{70, 50}, {130, 50}, {130, 58}, {70, 58}}, 1, 0, clBlack, 1,
                                                   clWhite, 0, true, nullptr, 1, nullptr),
                   false);
       },
       1},
      {"paste a copy of the water line",
       [&] {
         SelectOnly({FWater});
         CopyToClipboard(D());
         PasteFromClipboard(D(), l.FLayerWater);
       },
       1},
      {"delete the inserted profile and the pasted water line together",
       [&] {
         TFigure* pasted = nullptr;
         for (const auto& f : D().Figures())
           if (f->FCaption == kKindWater && f.get() != FWater) pasted = f.get();
         ASSERT_NE(pasted, nullptr);
         ASSERT_NE(added, nullptr);
         SelectOnly({added, pasted});
         FPrompts.AnswerMessage(TMsgResult::Yes);  // "Are you sure you wish to delete the selected layer?"
         DeleteSelection(D());
         ASSERT_EQ(FPrompts.Calls().size(), 1u);
       },
       1},
      {"delete a water line", [&] { SelectOnly({FWater}); DeleteSelection(D()); }, 1},
      {"undo", [&] { Action("ToolButton30")->trigger(); }, 1},
      {"redo", [&] { Action("ToolButton32")->trigger(); }, 1},
      {"undo again", [&] { Action("ToolButton30")->trigger(); }, 1},
      {"the drawing's map scale", [&] { D().SetMapScale(100); }, 1},
      {"the map scale from the menu",
       [&] {
         test::AnswerModal<Tscale_setup>([](Tscale_setup& s) {
           s.s->setText(QStringLiteral("50"));
           s.button1->click();
         });
         Action("Drawingscale1")->trigger();
       },
       1},
      {"a material from the profile's menu",
       [&] {
         View().SetActiveLayer(l.FLayerSoilProfile);
         SelectOnly({FProfile});
         TSectionMenu& menu = W().SectionEvents().Menu();
         ASSERT_EQ(menu.Build(), TSectionMenu::TKind::SoilProfile);
         menu.Menu()->actions().at(3)->trigger();  // "2. Sand"
         ASSERT_EQ(FProfile->FMaterial, 2);
       },
       1},
      {"a drawing tool taken up",
       [&] {
         Action("water")->trigger();
         Cad().SetTool(TDraftel::tkSelect, "");
       },
       0},
      {"move objects",
       [&] {
         test::AnswerModal<TForm12>([](TForm12& d) {
           d.NumericEditor1->setText(QStringLiteral("1"));
           d.BitBtn1->click();
         });
         Action("Moveobjects1")->trigger();
       },
       1},
      {"centre objects", [&] { Action("Centerobjectstopage1")->trigger(); }, 1},
      {"delete the ground surface",
       [&] {
         SelectOnly({FSurface});
         FPrompts.AnswerMessage(TMsgResult::Yes);
         DeleteSelection(D());
         ASSERT_FALSE(State().HasSurface());
       },
       1},
      {"draw a ground surface",
       [&] {
         const std::int32_t figures = D().FigureCount();
         Action("soil_surface1")->trigger();
         Click(50, 100);
         Click(100, 90);
         Click(150, 80);
         Click(160, 80, Qt::RightButton);
         ASSERT_EQ(D().FigureCount(), figures + 1);
         FSurface = nullptr;
         for (const auto& f : D().Figures())
           if (f->FCaption == kKindSurface) FSurface = dynamic_cast<TSurface*>(f.get());
         ASSERT_NE(FSurface, nullptr);
       },
       2},
      {"draw a water line",
       [&] {
         const TDoublePoint a = FSurface->ReadPoint(1), b = FSurface->ReadPoint(3);
         const std::int32_t figures = D().FigureCount();
         Action("water")->trigger();
         Click(a.x + 5, a.y - 3);
         Click((a.x + b.x) / 2, (a.y + b.y) / 2 - 3);
         Click(b.x - 5, b.y - 3);
         Click(b.x - 4, b.y - 3, Qt::RightButton);
         ASSERT_EQ(D().FigureCount(), figures + 1);
       },
       2},
      {"save and open",
       [&] {
         FPrompts.AnswerFile(Path("following.orv"));
         ASSERT_TRUE(W().FileCommands().SaveAs());
         ASSERT_TRUE(W().FileCommands().LoadProject(Path("following.orv"), false));
         ASSERT_TRUE(State().HasSurface());
       },
       2},
  };
  for (const auto& r : rows) {
    FPrompts.Clear();
    const std::int64_t before = State().Rebuilds();
    r.Edit();
    EXPECT_EQ(State().Rebuilds() - before, r.Scans) << r.Name;
    EXPECT_TRUE(FollowsTheFigures(State(), D())) << r.Name;
    EXPECT_EQ(FPrompts.UnansweredCount(), 0) << r.Name;
    for (const TPromptCall& c : FPrompts.Calls())
      EXPECT_NE(c.Icon, TMsgIcon::Error) << r.Name << ": " << c.Text.toStdString();
  }
  // A new project: nothing left to follow.
  FPrompts.Clear();
  FPrompts.AnswerMessage(TMsgResult::No);
  Action("Action2")->trigger();
  EXPECT_TRUE(FollowsTheFigures(State(), D())) << "New";
  EXPECT_FALSE(State().HasSurface());
}

}  // namespace
}  // namespace orv
