// The editor component driven through its surface with mouse and key events:
// drawing figures through their rubber bands, the host's veto, Esc, the file
// and cut keys, moving the selection, grip drags, status texts, double click
// and the frame it shows.
#include "cad/editor/draftel.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "cad/editor/block_files.h"
#include "cad/model/edit_selection.h"
#include "cad/model/insertion.h"
#include "cad/model/selection.h"
#include "cad/figures/arc.h"
#include "cad/figures/dimension.h"
#include "cad/figures/group.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"
#include "cad/figures/math_graph.h"
#include "cad/figures/ole_object.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rich_text.h"
#include "cad/figures/text.h"
#include "cad/figures/user_figures.h"
#include "cad/figures/vertex.h"
#include "editor_fixture.h"
#include "platform/system/scripted_prompts.h"
#include "platform/system/system.h"

namespace orv {
namespace {

using Editor = test::TEditorFixture;

// Points are numbered from 1 here, unlike the array CopyPoints returns. The tolerance takes up the
// rounding of pixel-to-page conversions and rotations; the point's number is streamed so that a
// failure names the point that missed.
void ExpectPoint(const TFigure& F, std::int32_t I, double X, double Y) {
  EXPECT_NEAR(F.ReadPoint(I).x, X, 1e-9) << "point " << I;
  EXPECT_NEAR(F.ReadPoint(I).y, Y, 1e-9) << "point " << I;
}

// ---------------------------------------------------------------------------
// Drawing figures with a tool

TEST(DraftelTools, TwoClicksInsertOneSnappedSelectedLineWithOneUndoStep) {
  Editor e;
  // With a step of 5 the clicks go to the nearest multiple: (10.6, 20.3) becomes (10, 20) and
  // (30.4, 40.9) becomes (30, 40). The raw positions are off the grid on purpose, as clicks on it
  // would pass with snapping off too.
  e.cad.View()->SetSnapToGrids(true);  // grid of 5 mm
  int inserted = 0;
  // The handler checks the reason and counts its calls, so the test below can tell one
  // notification from none or two.
  e.D().OnObjectInserted = [&](void*, TInsertReason R) {
    EXPECT_EQ(R, TInsertReason::irInserted);
    ++inserted;
  };
  e.cad.SetTool(TDraftel::tkCreate, "TLine");
  e.Click(10.6, 20.3);
  // After the first click the figure exists only as the tool's rubber band. It enters the drawing
  // with the last click, which is why the figure count is asked for only after that.
  ASSERT_NE(e.cad.ToolFigure(), nullptr);
  EXPECT_EQ(e.cad.ClickCount(), 1);
  e.Move(22, 31, Qt::NoButton);
  e.Click(30.4, 40.9);
  ASSERT_EQ(e.D().FigureCount(), 1);
  TFigure* f = e.D().FigureAt(0);
  EXPECT_STREQ(f->ClassName(), "TLine");
  ExpectPoint(*f, 1, 10, 20);
  ExpectPoint(*f, 2, 30, 40);
  EXPECT_TRUE(f->FSelected);
  EXPECT_EQ(inserted, 1);
  EXPECT_EQ(e.UndoSteps(), 1);
  EXPECT_TRUE(e.D().Modified());
  // The tool stays for the next figure; no rubber band runs.
  EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkCreate);
  EXPECT_EQ(e.cad.ToolFigure(), nullptr);
  EXPECT_EQ(e.cad.ClickCount(), 0);
  e.D().Undo();
  EXPECT_EQ(e.D().FigureCount(), 0);
}

// The curved figures from their clicks, each inserted as one undo step.
TEST(DraftelTools, CurvedFiguresFromTheirClicks) {
  constexpr double Pi = std::numbers::pi;
  // Each case gives the clicks in order and the geometry they must produce. For the ellipse (40,
  // 40) is the centre, (70, 40) gives the x radius 70 - 40 = 30 and (40, 50) the y radius 50 - 40
  // = 10. Stored angles follow the page, whose y grows downwards, so a click straight below the
  // centre lies at Pi / 2. Exchanging the arc's last clicks therefore exchanges its start and end
  // angle, and they are not put in ascending order.
  struct Case {
    const char* Name;
    const char* Tool;
    std::vector<std::pair<double, double>> Clicks;
    std::function<void(TFigure&)> Check;
  } Cases[] = {
      {"ellipse", "TEllipse", {{40, 40}, {70, 40}, {40, 50}},
       [](TFigure& F) {
         auto& E = dynamic_cast<TEllipse&>(F);
         EXPECT_DOUBLE_EQ(E.FRadiusX, 30);
         EXPECT_DOUBLE_EQ(E.FRadiusY, 10);
         EXPECT_DOUBLE_EQ(E.FAngle2, 0.0);
         ExpectPoint(E, 2, 70, 40);
       }},
      {"arc", "TArc", {{40, 40}, {50, 40}, {40, 50}},
       [](TFigure& F) {
         auto& A = dynamic_cast<TArc&>(F);
         EXPECT_DOUBLE_EQ(A.FRadius, 10);
         EXPECT_DOUBLE_EQ(A.FStartAngle, 0.0);
         EXPECT_DOUBLE_EQ(A.FEndAngle, Pi / 2);
       }},
      {"arc, last clicks exchanged", "TArc", {{40, 40}, {40, 50}, {50, 40}},
       [](TFigure& F) {
         auto& A = dynamic_cast<TArc&>(F);
         EXPECT_DOUBLE_EQ(A.FStartAngle, Pi / 2);
         EXPECT_DOUBLE_EQ(A.FEndAngle, 0.0);
       }},
      {"circle", "TCircle", {{40, 40}, {40, 55}},
       [](TFigure& F) {
         EXPECT_DOUBLE_EQ(F.FRadius, 15);
         ExpectPoint(F, 1, 40, 40);
       }},
      {"elliptic arc", "TElpArc", {{40, 40}, {60, 40}, {40, 50}, {30, 40}},
       [](TFigure& F) {
         // The third click, 10 below the centre, fits both the y radius 10 and the start angle Pi
         // / 2; the fourth, left of the centre, gives the end angle Pi. Its distance of 10 does
         // not change the x radius of 20 set by the second click.
         auto& A = dynamic_cast<TElpArc&>(F);
         EXPECT_DOUBLE_EQ(A.FRadiusX, 20);
         EXPECT_DOUBLE_EQ(A.FRadiusY, 10);
         EXPECT_DOUBLE_EQ(A.FStartAngle, Pi / 2);
         EXPECT_DOUBLE_EQ(A.FEndAngle, Pi);
       }},
  };
  for (const Case& C : Cases) {
    // A fresh editor for each case keeps the figure count and the undo count of 1 from adding up
    // over the table.
    Editor e;
    e.cad.SetTool(TDraftel::tkCreate, C.Tool);
    for (const auto& [X, Y] : C.Clicks) {
      // Checked before each click, so a figure that finishes one click too early fails here and
      // not only by its geometry.
      EXPECT_EQ(e.D().FigureCount(), 0) << C.Name;
      e.Click(X, Y);
    }
    ASSERT_EQ(e.D().FigureCount(), 1) << C.Name;
    TFigure* F = e.D().FigureAt(0);
    EXPECT_STREQ(F->ClassName(), C.Tool);
    EXPECT_EQ(F->FPermanent, 1) << C.Name;
    C.Check(*F);
    EXPECT_EQ(e.UndoSteps(), 1) << C.Name;
    EXPECT_EQ(e.cad.ToolFigure(), nullptr) << C.Name;
    e.D().Undo();
    EXPECT_EQ(e.D().FigureCount(), 0) << C.Name;
  }
}

// The embedded boxes' commands: two clicks make the box with the drawing's
// default pen, in one undo step (the object box too, though nothing can be
// put in it here); a graph's origin starts in the middle.
TEST(DraftelTools, EmbeddedBoxesFromTheirCommands) {
  // The first pair fixes the element type of the list, with the class name as a plain character
  // pointer; the later pairs can then be written as bare braces.
  for (const auto& [Command, Class] : {std::pair{TGUICommand::RichTextTool, "TRichText"}, {TGUICommand::OleObjectTool, "TOLEObject"},
                                    {TGUICommand::MathGraphTool, "TMathGraph"}}) {
    SCOPED_TRACE(Class);
    Editor e;
    // Set before the tool is chosen, so that the box can only get its width of 3 from the
    // drawing's default.
    e.D().SetDefaultPenWidth(3);
    e.cad.DoGUICommand(Command);
    e.Click(20, 60);
    e.Move(40, 40, Qt::NoButton);
    e.Click(60, 20);
    ASSERT_EQ(e.D().FigureCount(), 1);
    TFigure* F = e.D().FigureAt(0);
    EXPECT_STREQ(F->ClassName(), Class);
    EXPECT_EQ(F->FPenWidth, 3);
    // The two clicks are opposite corners and become points 1 and 3. A graph has its origin as
    // point 5, halfway between them: (20 + 60) / 2 = 40 on both axes.
    ExpectPoint(*F, 1, 20, 60);
    ExpectPoint(*F, 3, 60, 20);
    if (auto* G = dynamic_cast<TMathGraph*>(F)) ExpectPoint(*G, 5, 40, 40);
    EXPECT_EQ(e.UndoSteps(), 1);
  }
}

TEST(DraftelTools, ClassNameIsFoundWithoutRegardToCaseAndSplitsTheUserKey) {
  Editor e;
  // The text before '>' names the class and the text after it is the user key. ToolClass returns
  // the name as it was given, in lower case, while the lookup still finds the line class, as the
  // two clicks show.
  e.cad.SetTool(TDraftel::tkCreate, "tline>Key7");
  EXPECT_EQ(e.cad.ToolClass(), "tline");
  EXPECT_EQ(e.cad.UserFigureKey(), "Key7");
  e.Click(10, 10);
  e.Click(20, 10);
  EXPECT_EQ(e.D().FigureCount(), 1);
}

TEST(DraftelTools, UnknownClassDrawsNothing) {
  Editor e;
  e.cad.SetTool(TDraftel::tkCreate, "TNoSuchFigure");
  e.Click(10, 10);
  // A class that is not found leaves no band and counts no click, so the second click cannot
  // finish a figure either.
  EXPECT_EQ(e.cad.ClickCount(), 0);
  EXPECT_EQ(e.cad.ToolFigure(), nullptr);
  e.Click(20, 10);
  EXPECT_EQ(e.D().FigureCount(), 0);
  EXPECT_EQ(e.UndoSteps(), 0);
}

// A rubber band that ends where it began (a double click, or a right click on
// the first point) makes a figure of one point, which nobody can see or pick:
// it is not inserted, and the tool stays ready for the next figure.
TEST(DraftelTools, FigureEndingWhereItBeganIsNotInserted) {
  // The ways in which a band can end on its first point. They are kept apart because each reaches
  // the finishing step through different events: a double-click event, a right button at once, or
  // repeated clicks ended by the right button.
  enum class TEnd { DoubleClick, RightClickFirst, ClicksThenRight };
  const struct {
    const char* Class;
    TEnd End;
  } cases[] = {{"TLine", TEnd::DoubleClick},       {"TLine", TEnd::RightClickFirst},
               {"TRectangle", TEnd::DoubleClick},  {"TRectangle", TEnd::RightClickFirst},
               {"TPolyline", TEnd::ClicksThenRight}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Class);
    Editor e;
    // The modified flag is cleared first, so that it can show whether the abandoned figure touched
    // the drawing.
    e.D().SetModified(false);
    bool asked = false;
    // The host must not even be asked about a figure without extent, so this handler only records
    // that it was called and leaves the figure and the state alone.
    e.cad.BeforeFigureInsert = [&](void*, std::unique_ptr<TFigure>&, std::int32_t&) { asked = true; };
    e.cad.SetTool(TDraftel::tkCreate, c.Class);
    const bool polyline = c.End == TEnd::ClicksThenRight;
    switch (c.End) {
      case TEnd::DoubleClick:
        e.Click(15, 25);
        // Qt delivers a double click as press, release, double-click event, release: the
        // double-click event stands in for the second press. Click gives the first half, and the
        // two calls here give the rest.
        e.Send(QEvent::MouseButtonDblClick, 15, 25, Qt::LeftButton, Qt::LeftButton);
        e.Release(15, 25);
        break;
      case TEnd::RightClickFirst: e.Click(15, 25, Qt::RightButton); break;
      case TEnd::ClicksThenRight:
        e.Click(15, 25);
        e.Click(15, 25);
        e.Click(15, 25, Qt::RightButton);
        break;
    }
    EXPECT_EQ(e.D().FigureCount(), 0);
    EXPECT_EQ(e.UndoSteps(), 0);
    EXPECT_FALSE(e.D().Modified());
    EXPECT_FALSE(asked);
    EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkCreate);
    EXPECT_EQ(e.cad.ToolFigure(), nullptr);
    EXPECT_EQ(e.cad.ClickCount(), 0);
    // The next figure is drawn as usual; a right click adds its point and finishes it.
    e.Click(10, 10);
    // Only the polyline takes a further left click, because the line and the rectangle are
    // complete with their second point, which the right click below supplies.
    if (polyline) e.Click(30, 10);
    e.Click(30, 40, Qt::RightButton);
    ASSERT_EQ(e.D().FigureCount(), 1);
    ExpectPoint(*e.D().FigureAt(0), 1, 10, 10);
    EXPECT_EQ(e.UndoSteps(), 1);
  }
}

TEST(DraftelTools, CtrlConstrainsTheSecondPointToTheNearerAxis) {
  Editor e;
  e.cad.SetTool(TDraftel::tkCreate, "TLine");
  e.Click(10, 10);
  // From (10, 10) the pointer went 20 across and 4 down, so the line becomes horizontal and keeps
  // y = 10. The second line goes 3 across and 30 down, so it becomes vertical and keeps x = 50.
  e.Click(30, 14, Qt::LeftButton, Qt::ControlModifier);  // mostly horizontal
  e.Click(50, 50);
  e.Click(53, 80, Qt::LeftButton, Qt::ControlModifier);  // mostly vertical
  ASSERT_EQ(e.D().FigureCount(), 2);
  ExpectPoint(*e.D().FigureAt(0), 2, 30, 10);
  ExpectPoint(*e.D().FigureAt(1), 2, 50, 80);
}

TEST(DraftelTools, EscAbandonsThePolylineAndKeepsTheToolThenEndsIt) {
  Editor e;
  e.cad.SetTool(TDraftel::tkCreate, "TPolyline");
  e.Click(10, 10);
  e.Click(30, 10);
  e.Click(30, 30);
  e.Move(40, 40);
  ASSERT_NE(e.cad.ToolFigure(), nullptr);
  EXPECT_EQ(e.cad.ClickCount(), 3);
  EXPECT_TRUE(e.cad.OverlayShown());
  // A deep copy, so that later painting into the back buffer cannot change the picture kept for
  // the comparison.
  const QImage withBand = e.cad.View()->BackBuffer().copy();
  e.Key(Qt::Key_Escape);
  EXPECT_EQ(e.cad.ToolFigure(), nullptr);
  EXPECT_EQ(e.cad.ClickCount(), 0);
  EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkCreate);
  EXPECT_EQ(e.D().FigureCount(), 0);
  EXPECT_EQ(e.UndoSteps(), 0);
  // The band is gone from the frame.
  const QPointF mid = e.Px(20, 10);
  // The pixel at (20, 10) lies in the middle of the band's first side, from (10, 10) to (30, 10).
  // It must differ between the two frames, or the band was left standing after Esc.
  EXPECT_NE(withBand.pixelColor(mid.toPoint()), e.cad.View()->BackBuffer().pixelColor(mid.toPoint()));
  e.Key(Qt::Key_Escape);
  EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkSelect);
}

// Undo and redo called on the drawing, as a host's buttons do, end the
// running tool as Esc does: a figure with clicks is abandoned (its band gone
// from the frame, its tool kept, the next click begins a new figure), and with
// no clicks the select tool comes back.
TEST(DraftelTools, UndoAndRedoOnTheDrawingEndTheRunningTool) {
  const struct {
    const char* Name;
    bool Redo;
  } cases[] = {{"undo", false}, {"redo", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Editor e;
    e.cad.SetTool(TDraftel::tkCreate, "TLine");
    e.Click(70, 70);
    e.Click(80, 80);
    // Undoing the first line gives Redo a step to bring back. In the undo case the line stays, so
    // that Undo has one to take away.
    if (c.Redo) e.D().Undo();  // something to redo
    e.cad.SetTool(TDraftel::tkCreate, "TPolyline");
    e.Click(10, 10);
    e.Click(30, 10);
    e.Move(40, 40);
    ASSERT_TRUE(e.cad.OverlayShown());
    const QImage withBand = e.cad.View()->BackBuffer().copy();
    // The call acts on the finished line, not on the polyline's clicks, which have no undo step of
    // their own. Hence one figure after the redo and none after the undo, with the band abandoned
    // in both cases.
    c.Redo ? e.D().Redo() : e.D().Undo();
    EXPECT_EQ(e.D().FigureCount(), c.Redo ? 1 : 0);
    EXPECT_EQ(e.cad.ToolFigure(), nullptr);
    EXPECT_EQ(e.cad.ClickCount(), 0);
    EXPECT_FALSE(e.cad.OverlayShown());
    EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkCreate);
    const QPoint mid = e.Px(20, 10).toPoint();
    EXPECT_NE(withBand.pixelColor(mid), e.cad.View()->BackBuffer().pixelColor(mid));
    // The next clicks begin a figure of their own.
    e.Click(50, 50);
    ASSERT_NE(e.cad.ToolFigure(), nullptr);
    EXPECT_EQ(e.cad.ClickCount(), 1);
    ExpectPoint(*e.cad.ToolFigure(), 1, 50, 50);
    // With no clicks given, the tool ends.
    e.Key(Qt::Key_Escape);
    ASSERT_EQ(e.cad.ToolKind(), TDraftel::tkCreate);
    // By now the history has nothing left in the direction called: the one line has already been
    // undone or redone. The tool must end all the same, so ending it may not depend on a step
    // being found.
    c.Redo ? e.D().Redo() : e.D().Undo();
    EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkSelect);
  }
}

TEST(DraftelKeys, FileKeysGoToTheHostAndTheCutKeyStaysWithTheDrawing) {
  Editor e;
  TScriptedPrompts prompts;
  e.D().SetPrompts(&prompts);
  // A mark on this drawing: the count of 2 layers at the end shows that none of the file keys
  // replaced or emptied it.
  e.cad.Drawing()->AddLayer("kept");
  // Without a host handler the file keys run the editor's own file commands
  // (here Save, whose dialog is cancelled).
  EXPECT_TRUE(e.cad.TakesKey(Qt::Key_N, 2));
  EXPECT_TRUE(e.cad.KeyCommand(Qt::Key_S, 2));
  ASSERT_EQ(prompts.Calls().size(), 1u);
  EXPECT_EQ(prompts.Calls()[0].Kind, TPromptKind::SaveDrawingFile);

  std::string heard;
  // Each call appends one letter, so the string tells which command reached the host and also how
  // many times. A key handled twice would give "NN" and fail.
  e.cad.OnFileKey = [&](TDraftel::TFileKey K) {
    heard += K == TDraftel::TFileKey::New ? 'N' : K == TDraftel::TFileKey::Open ? 'O' : 'S';
  };
  // Two questions are kept apart here: whether the editor takes the key, and what the host hears
  // of it. Ctrl+X and Ctrl+Q are taken but not passed on, Ctrl+Shift+S counts as Save, and N
  // without Ctrl is left alone.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool taken;
    const char* heard;
  } cases[] = {
      {Qt::Key_N, Qt::ControlModifier, true, "N"},
      {Qt::Key_O, Qt::ControlModifier, true, "O"},
      {Qt::Key_S, Qt::ControlModifier, true, "S"},
      {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, true, "S"},
      {Qt::Key_N, Qt::NoModifier, false, ""},
      {Qt::Key_X, Qt::ControlModifier, true, ""},  // the drawing's cut key, never the host's
      {Qt::Key_Q, Qt::ControlModifier, true, ""},
      {Qt::Key_F5, Qt::ControlModifier, false, ""},
  };
  for (const auto& c : cases) {
    // The handler keeps appending to the same string, so it is emptied before each key.
    heard.clear();
    // Claimed before any shortcut of a window around the drawing...
    QKeyEvent over(QEvent::ShortcutOverride, c.key, c.mods);
    // Qt creates events in the accepted state. Without this call the check below would find every
    // key taken, even if the surface never looked at it.
    over.ignore();
    QApplication::sendEvent(e.Surface(), &over);
    EXPECT_EQ(over.isAccepted(), c.taken) << QKeySequence(c.key | c.mods).toString().toStdString();
    // ... and then handled as a key of the surface.
    QTest::keyClick(e.Surface(), c.key, c.mods);
    EXPECT_EQ(heard, c.heard) << QKeySequence(c.key | c.mods).toString().toStdString();
  }
  EXPECT_EQ(e.cad.Drawing()->LayerCount(), 2);
}

TEST(DraftelTools, RightClickFinishesAPolyline) {
  Editor e;
  e.cad.SetTool(TDraftel::tkCreate, "TPolyline");
  e.Click(10, 10);
  e.Click(30, 10);
  e.Click(30, 30, Qt::RightButton);
  ASSERT_EQ(e.D().FigureCount(), 1);
  TFigure* p = e.D().FigureAt(0);
  EXPECT_STREQ(p->ClassName(), "TPolyline");
  // Only a lower limit, so this test leaves the right click's own point open; the two points
  // clicked with the left button are held exactly.
  EXPECT_GE(p->FPointCount, 2);
  ExpectPoint(*p, 1, 10, 10);
  ExpectPoint(*p, 2, 30, 10);
}

TEST(DraftelTools, HostVetoInsertsNothingAndRecordsNoUndo) {
  Editor e;
  int seen = 0;
  // The handler leaves the figure in its pointer and answers with state 2. That alone must stop
  // the insertion, the undo step and the inserted notification, after the host has been asked
  // exactly once.
  e.cad.BeforeFigureInsert = [&](void*, std::unique_ptr<TFigure>& F, std::int32_t& State) {
    ASSERT_NE(F, nullptr);
    ++seen;
    State = 2;
  };
  bool inserted = false;
  e.D().OnObjectInserted = [&](void*, TInsertReason) { inserted = true; };
  e.cad.SetTool(TDraftel::tkCreate, "TLine");
  e.Click(10, 10);
  e.Click(20, 20);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(e.D().FigureCount(), 0);
  EXPECT_EQ(e.UndoSteps(), 0);
  EXPECT_FALSE(inserted);
}

TEST(DraftelTools, HostTakingTheFigureOwnsIt) {
  Editor e;
  std::unique_ptr<TFigure> taken;
  // The pointer is passed by reference, so the host can move the figure out of it. With state 1
  // the drawing then neither inserts nor records anything. The taken pointer is declared after the
  // editor, so the figure is destroyed while the drawing it came from still exists.
  e.cad.BeforeFigureInsert = [&](void*, std::unique_ptr<TFigure>& F, std::int32_t& State) {
    taken = std::move(F);
    State = 1;
  };
  e.cad.SetTool(TDraftel::tkCreate, "TLine");
  e.Click(10, 10);
  e.Click(20, 20);
  ASSERT_NE(taken, nullptr);
  ExpectPoint(*taken, 2, 20, 20);
  EXPECT_EQ(e.D().FigureCount(), 0);
  EXPECT_EQ(e.UndoSteps(), 0);
}

TEST(DraftelTools, ModifyKindReturnsToTheSelectToolAfterOneFigure) {
  Editor e;
  // The same class and clicks as with the create kind, which stays active for the next figure;
  // this kind gives the select tool back after one.
  e.cad.SetTool(TDraftel::tkModify, "TLine");
  e.Click(10, 10);
  e.Click(20, 20);
  EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkSelect);
}

// ---------------------------------------------------------------------------
// Selecting and deleting

TEST(DraftelSelect, RubberRectangleSelectsWhatLiesInsideButNotWhenFlat) {
  Editor e;
  TLine* a = e.AddLine(10, 10, 20, 10);
  TLine* b = e.AddLine(60, 60, 70, 70);
  e.Press(5, 5);
  EXPECT_EQ(e.cad.ClickCount(), 1);
  EXPECT_NE(e.cad.ToolFigure(), nullptr);
  e.Move(30, 30, Qt::LeftButton);
  // The last move had reached (30, 30), but the release decides: from (5, 5) to (30, 5) the
  // rectangle has no height, so the first line is not selected. The second try ends at (30, 30)
  // and holds the first line, from (10, 10) to (20, 10), but not the one beginning at (60, 60).
  e.Release(30, 5);  // same y as the start: nothing
  EXPECT_FALSE(a->FSelected);
  e.Press(5, 5);
  e.Move(30, 30, Qt::LeftButton);
  e.Release(30, 30);
  EXPECT_TRUE(a->FSelected);
  EXPECT_FALSE(b->FSelected);
  EXPECT_EQ(e.cad.ToolFigure(), nullptr);
  EXPECT_EQ(e.cad.ClickCount(), 0);
}

TEST(DraftelSelect, PressAndReleaseOnOnePointOnEmptySpaceNeitherSelectsNorZooms) {
  Editor e;
  // With the zoom rectangle switched on, a rectangle without size is the risky case, since no
  // scale can be worked out from it. The scale must stay at 100 and the band must be gone.
  e.D().SetZoomRect(true);
  e.AddLine(10, 10, 20, 10);
  e.Click(50, 50);
  EXPECT_EQ(e.cad.View()->ZoomScale(), 100);
  EXPECT_EQ(e.cad.ClickCount(), 0);
  EXPECT_EQ(e.cad.ToolFigure(), nullptr);
}

TEST(DraftelSelect, ZoomAreaToolZoomsToTheRectangle) {
  Editor e;
  e.cad.SetTool(TDraftel::tkZoomArea, "");
  e.Press(10, 10);
  e.Move(35, 30, Qt::LeftButton);
  e.Release(35, 30);
  // Only the direction is checked, because the exact scale of an area of 25 by 20 depends on the
  // size of the surface.
  EXPECT_GT(e.cad.View()->ZoomScale(), 100);
}

TEST(DraftelSelect, DeleteToolWithShiftDeletesTheWholeSelectionWithTheClickedFigure) {
  Editor e;
  TLine* a = e.AddLine(10, 10, 20, 10);
  e.AddLine(10, 30, 20, 30);
  e.AddLine(10, 50, 20, 50);
  a->SelectFigure();
  e.D().Refresh();
  e.cad.SetTool(TDraftel::tkDelete, "");
  // With Shift the click on the second line also takes the first, which was selected but not
  // clicked. The line at y = 50 stays, and one undo brings both others back, so the deletions
  // share a step.
  e.Click(15, 30, Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_EQ(e.D().FigureCount(), 1);
  ExpectPoint(*e.D().FigureAt(0), 1, 10, 50);
  EXPECT_EQ(e.UndoSteps(), 1);
  e.D().Undo();
  EXPECT_EQ(e.D().FigureCount(), 3);
}

// ---------------------------------------------------------------------------
// Drags

TEST(DraftelDrag, PressAnyMoveAndReleaseMoveTheSelectionWithOneUndoStep) {
  Editor e;
  TLine* l = e.AddLine(10, 10, 30, 10);
  std::vector<TFigure*> before;
  // Collects the figures announced, so that the check below can show one call for the whole drag
  // and not one for each mouse move.
  e.D().OnBeforeMove = [&](void*, TFigure* F) { before.push_back(F); };
  e.Press(20, 10);
  EXPECT_TRUE(l->FSelected);
  EXPECT_EQ(e.cad.Mouse().MouseMode, 1);
  // Page coordinates are handed to the surface directly here. A step of 0.05 is a fifth of a pixel
  // at 4 pixels per unit, so the drag may not wait for a whole pixel of movement.
  e.cad.SurfaceMouseMove(8, 20.05, 10);  // less than a pixel still starts the drag
  EXPECT_TRUE(e.cad.Dragging());
  ASSERT_NE(e.cad.ToolFigure(), nullptr);  // the line's edit copy
  e.Move(24, 14, Qt::LeftButton);
  EXPECT_TRUE(e.cad.OverlayShown());
  e.Release(25, 15);
  EXPECT_FALSE(e.cad.Dragging());
  EXPECT_EQ(e.cad.Mouse().MouseMode, 0);
  // The offset runs from the press at (20, 10) to the release at (25, 15), which is (5, 5), not to
  // the last move at (24, 14). So (10, 10) becomes (15, 15) and (30, 10) becomes (35, 15).
  ExpectPoint(*l, 1, 15, 15);
  ExpectPoint(*l, 2, 35, 15);
  EXPECT_EQ(e.UndoSteps(), 1);
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0], l);
  EXPECT_EQ(e.cad.ToolFigure(), nullptr);
  e.D().Undo();
  ExpectPoint(*e.D().FigureAt(0), 1, 10, 10);
}

TEST(DraftelDrag, TwoFiguresDragABoxAroundTheSelection) {
  Editor e;
  TLine* a = e.AddLine(10, 10, 30, 10);
  TLine* b = e.AddLine(10, 40, 30, 50);
  b->SelectFigure();
  e.D().Refresh();
  // Shift keeps the second line selected while the press adds the first. With two figures
  // selected, the band is one rectangle and no longer an edit copy of a figure.
  e.Press(20, 10, Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_TRUE(a->FSelected);
  e.Move(21, 10, Qt::LeftButton);
  ASSERT_NE(e.cad.ToolFigure(), nullptr);
  EXPECT_STREQ(e.cad.ToolFigure()->ClassName(), "TRectangle");
  e.Move(22, 12, Qt::LeftButton);
  e.Release(22, 12);
  // The offset from (20, 10) to (22, 12) is applied to both figures: (10, 10) gives (12, 12) and
  // (30, 50) gives (32, 52).
  ExpectPoint(*a, 1, 12, 12);
  ExpectPoint(*b, 2, 32, 52);
  EXPECT_EQ(e.UndoSteps(), 1);
}

TEST(DraftelDrag, OneGroupDragsABoxAndMovesWithItsMembers) {
  Editor e;
  TLine* a = e.AddLine(10, 10, 30, 10);
  TLine* b = e.AddLine(10, 20, 30, 20);
  a->SelectFigure();
  b->SelectFigure();
  GroupSelection(e.D());
  // The members span x 10 to 30 and y 10 to 20, so the middle of the top side is at (20, 10). A
  // press there could take a grip, while x = 15 lies between that point and the corner and starts
  // a move.
  e.Press(15, 10);  // on a member, away from the group's grips
  EXPECT_EQ(e.cad.Mouse().MouseMode, 1);
  e.Move(16, 10, Qt::LeftButton);
  ASSERT_NE(e.cad.ToolFigure(), nullptr);
  EXPECT_STREQ(e.cad.ToolFigure()->ClassName(), "TRectangle");
  e.Move(20, 15, Qt::LeftButton);
  e.Release(20, 15);
  ExpectPoint(*a, 1, 15, 15);
  ExpectPoint(*b, 2, 35, 25);
}

TEST(DraftelDrag, GroupSideGripScalesAboutTheOppositeSide) {
  Editor e;
  TLine* a = e.AddLine(10, 10, 30, 10);
  TLine* b = e.AddLine(10, 20, 30, 20);
  a->SelectFigure();
  b->SelectFigure();
  GroupSelection(e.D());
  e.Press(30, 15);  // the middle of the right side
  // Mode 2 is a grip drag, where mode 1 moves the selection. A failure must end the test here,
  // since the moves below would otherwise test something else.
  ASSERT_EQ(e.cad.Mouse().MouseMode, 2);
  e.Move(31, 15, Qt::LeftButton);
  e.Move(40, 15, Qt::LeftButton);
  e.Release(40, 15);
  // The width grows from 20 to 30, a factor of 1.5 about the left side at x = 10: 10 stays and 30
  // becomes 40. The y values keep their places.
  ExpectPoint(*a, 1, 10, 10);
  ExpectPoint(*a, 2, 40, 10);
  ExpectPoint(*b, 2, 40, 20);
  // One step for the grouping and one for the scaling. The single undo below therefore takes back
  // the scaling and leaves the group.
  EXPECT_EQ(e.UndoSteps(), 2);
  e.D().Undo();
  ExpectPoint(*a, 2, 30, 10);
}

TEST(DraftelDrag, MoveLockedFirstFigureArmsNoDrag) {
  Editor e;
  TLine* l = e.AddLine(10, 10, 30, 10);
  l->FLockMove = 1;
  e.Press(20, 10);
  // The lock is decided at the press: no drag is armed, so the moves and the release that follow
  // find nothing to carry.
  EXPECT_EQ(e.cad.Mouse().MouseMode, 0);
  e.Move(25, 15, Qt::LeftButton);
  e.Release(25, 15);
  ExpectPoint(*l, 1, 10, 10);
  EXPECT_EQ(e.UndoSteps(), 0);
}

TEST(DraftelDrag, GripDragMovesOneEndWithOneUndoStep) {
  Editor e;
  TLine* l = e.AddLine(10, 10, 30, 10);
  l->SelectFigure();
  e.D().Refresh();
  std::vector<std::string> status2;
  e.cad.OnStatusMessages = [&](void*, const std::string&, const std::string& S2, const std::string&,
                               const std::string&) { status2.push_back(S2); };
  e.Press(30, 10);
  EXPECT_EQ(e.cad.Mouse().MouseMode, 2);
  ASSERT_NE(e.cad.GrabbedGrip(), nullptr);
  e.Move(31, 10, Qt::LeftButton);
  e.Move(40, 10, Qt::LeftButton);
  // The length is measured from the end that stays, at (10, 10), to the pointer at (40, 10). In
  // brackets stands the length on the page, 30, and after it the length at the map scale, here 50
  // times as much: 1500.
  EXPECT_EQ(e.cad.Status2(), " L: (30.00)  1500.00");
  e.Release(40, 10);
  ExpectPoint(*l, 1, 10, 10);
  ExpectPoint(*l, 2, 40, 10);
  EXPECT_EQ(e.UndoSteps(), 1);
  EXPECT_EQ(e.cad.Status2(), "");  // emptied by the release
  e.D().Undo();
  ExpectPoint(*e.D().FigureAt(0), 2, 30, 10);
}

// Dragging a circle's radius grip shows the length from the centre (the
// radius, and at the map scale) and the angle, as for a line's end.
TEST(DraftelDrag, CircleGripDragShowsTheRadiusAndItsAngle) {
  Editor e;
  TCircle* c = AddCircle(e.D(), 0, 1, 40, 40, 10, 0, clBlack, 1, clWhite, true);
  ASSERT_NE(c, nullptr);
  e.D().Refresh();
  // The grip lies on the circle at the centre's x plus the radius, 40 + 10 = 50. Drawn out to x =
  // 55 it gives a radius of 15, and 15 * 50 = 750 at the map scale.
  e.Press(50, 40);
  ASSERT_NE(e.cad.GrabbedGrip(), nullptr);
  e.Move(51, 40, Qt::LeftButton);
  e.Move(55, 40, Qt::LeftButton);
  EXPECT_EQ(e.cad.Status2(), " L: (15.00)  750.00");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // holds the angle to begin with 0 and leaves the rest of the text open.
  EXPECT_EQ(e.cad.Status3().rfind(" <: 0", 0), 0u) << e.cad.Status3();
  e.Release(55, 40);
  EXPECT_DOUBLE_EQ(c->FRadius, 15.0);
}

TEST(DraftelDrag, EditLockedGripDragDoesNothing) {
  Editor e;
  TLine* l = e.AddLine(10, 10, 30, 10);
  l->SelectFigure();
  l->FLockEdit = 1;
  e.D().Refresh();
  e.Press(30, 10);
  // The line is selected, so the press falls where its end grip would be. The edit lock must keep
  // that press from arming a grip drag, and also from falling back to moving the whole line.
  EXPECT_EQ(e.cad.Mouse().MouseMode, 0);
  e.Move(35, 15, Qt::LeftButton);
  e.Move(40, 20, Qt::LeftButton);
  e.Release(40, 20);
  EXPECT_FALSE(e.cad.Dragging());
  ExpectPoint(*l, 1, 10, 10);
  ExpectPoint(*l, 2, 30, 10);
  EXPECT_EQ(e.UndoSteps(), 0);
}

TEST(DraftelDrag, MiddleKnotOfAPolylineShowsTheCornerAngle) {
  Editor e;
  auto p = TPolyline::Create({DoublePoint(10, 10), DoublePoint(30, 10), DoublePoint(30, 30)}, 1, 0, clBlack, 1,
                             clWhite, 0, false, e.D().GetLayer(0), 1, &e.D());
  TFigure* raw = e.D().AppendFigure(std::move(p));
  raw->SelectFigure();
  e.D().Refresh();
  e.Press(30, 10);
  ASSERT_EQ(e.cad.Mouse().MouseMode, 2);
  // The knot is moved away and back, so that the drag is running while the corner again has its
  // exact right angle between (10, 10) and (30, 30).
  e.Move(30.5, 10, Qt::LeftButton);
  e.Move(30, 10, Qt::LeftButton);
  // The degree sign is the single Latin-1 byte B0, not UTF-8. A hex escape takes in all hex digits
  // that follow it, so text added behind it needs a string literal of its own.
  EXPECT_EQ(e.cad.Status3(), " <<: 90\xB0");
  e.Release(30, 10);
}

TEST(DraftelDrag, MoveAllToolMovesEveryFigureIncludingLockedOnes) {
  Editor e;
  TLine* a = e.AddLine(10, 10, 30, 10);
  a->FLockMove = 1;
  TLine* b = e.AddLine(10, 40, 30, 40);
  e.cad.SetTool(TDraftel::tkMoveAll, "");
  // The press is on empty page, as this tool needs no figure under the pointer. The offset to (55,
  // 45) is (5, -5), applied to the locked line as well: (10, 10) gives (15, 5).
  e.Press(50, 50);
  e.Move(51, 50, Qt::LeftButton);
  e.Move(55, 45, Qt::LeftButton);
  e.Release(55, 45);
  ExpectPoint(*a, 1, 15, 5);
  ExpectPoint(*b, 1, 15, 35);
  EXPECT_EQ(e.UndoSteps(), 1);
  e.D().Undo();
  ExpectPoint(*e.D().FigureAt(0), 1, 10, 10);
  ExpectPoint(*e.D().FigureAt(1), 1, 10, 40);
}

// ---------------------------------------------------------------------------
// Status texts

TEST(DraftelStatus, PositionLengthAndAngleTexts) {
  Editor e;
  // The fourth text starts with a value the editor would not send, so finding it empty proves that
  // the handler was called with an empty text.
  std::string s1, s2, s3, s4 = "unset";
  e.cad.OnStatusMessages = [&](void*, const std::string& A, const std::string& B, const std::string& C,
                               const std::string& D) {
    s1 = A;
    s2 = B;
    s3 = C;
    s4 = D;
  };
  e.cad.SurfaceMouseMove(0, 25.4, 10);
  EXPECT_EQ(s1, " x: 25.40   y: 10.00");
  EXPECT_EQ(s4, "");
  // The position is now shown in inches of 25.4 mm, so 25.4 reads 1.00 and 50.8 reads 2.00. The
  // switch back to metric matters, because the length texts below are in millimetres.
  e.cad.View()->SetRulerSystem(TRulerSystem::rsWhitworth);
  e.cad.SurfaceMouseMove(0, 25.4, 50.8);
  EXPECT_EQ(s1, " x: 1.00   y: 2.00");
  e.cad.View()->SetRulerSystem(TRulerSystem::rsMetric);

  e.cad.SetTool(TDraftel::tkCreate, "TLine");
  e.Click(10, 10);
  e.Move(20, 10);
  EXPECT_EQ(s2, " L: (10.00)  500.00");
  EXPECT_EQ(s3, " <: 0\xB0");
  e.Move(10, 20);  // down the page, y growing downwards
  EXPECT_EQ(s3, " <: 270\xB0");
  // The same length text is also kept in the view's own status element, apart from what the host's
  // handler receives. The length is still 10, since the pointer only went from one side of the
  // first click to below it.
  EXPECT_EQ(e.cad.View()->FindGUIEngine(TDraftel::gsStatus2)->StrVal(), " L: (10.00)  500.00");
}

TEST(DraftelStatus, PolylineShowsTheAngleAtTheLastKnot) {
  Editor e;
  e.cad.SetTool(TDraftel::tkCreate, "TPolyline");
  e.Click(10, 10);
  e.Click(30, 10);
  e.Move(30, 30);
  // The angle is taken at (30, 10), between the side back to (10, 10) and the band to the pointer
  // at (30, 30). The doubled sign marks a corner angle, where a single one marks a direction.
  EXPECT_EQ(e.cad.Status3(), " <<: 90\xB0");
}

TEST(DraftelStatus, SelectionNameBecomesTheThirdText) {
  Editor e;
  TLine* l = e.AddLine(10, 10, 30, 10);
  e.Press(20, 10);
  ASSERT_TRUE(l->FSelected);
  EXPECT_EQ(e.cad.Status3(), std::string("TLine>") + l->FName);
  e.Release(20, 10);
  EXPECT_EQ(e.cad.Status3(), "");  // a release empties the length and angle texts
}

// The select tool's pop-up menu opens on the right button's press, over the
// figure the press selected; the release does not open it again.
TEST(DraftelSelect, PopupMenuOpensOnTheRightPress) {
  Editor e;
  TLine* l = e.AddLine(10, 10, 30, 10);
  e.Move(20, 10);
  e.Press(20, 10, Qt::RightButton);
  ASSERT_NE(e.cad.PopupMenu(), nullptr);
  // The menu is visible as soon as the press has been handled, so it is opened without blocking. A
  // blocking menu would hold the test at the press.
  EXPECT_TRUE(e.cad.PopupMenu()->isVisible());
  EXPECT_TRUE(l->FSelected);
  // Closed by hand before the release, so that a menu visible afterwards could only have been
  // opened again by the release. The pointer is tested once more below because there may be no
  // menu left by then.
  e.cad.PopupMenu()->hide();
  e.Release(20, 10, Qt::RightButton);
  EXPECT_FALSE(e.cad.PopupMenu() && e.cad.PopupMenu()->isVisible());
}

// ---------------------------------------------------------------------------
// Double click

TEST(DraftelDoubleClick, EditsTheSelectedFigureUnderThePressAndIgnoresTheNextPress) {
  Editor e;
  TLine* l = e.AddLine(10, 10, 30, 10);
  std::vector<std::string> order;
  e.D().OnBeforeModify = [&](void*, TFigure* F) {
    EXPECT_EQ(F, l);
    order.push_back("before");
  };
  e.D().OnFigureEdit = [&](void*, TFigure* F) {
    EXPECT_EQ(F, l);
    order.push_back("edit");
  };
  // The first click selects the line; the double-click event then edits the selected figure. The
  // modify notice must come before the edit, so that a host can still see the figure unchanged.
  e.Click(20, 10);
  ASSERT_TRUE(l->FSelected);
  e.Send(QEvent::MouseButtonDblClick, 20, 10, Qt::LeftButton, Qt::LeftButton);
  e.Release(20, 10);
  EXPECT_EQ(order, (std::vector<std::string>{"before", "edit"}));
  // On the page the edit point is the world point of the press.
  EXPECT_DOUBLE_EQ(l->FEditPoint.x, 20.0);
  EXPECT_DOUBLE_EQ(l->FEditPoint.y, 10.0);
  EXPECT_EQ(e.cad.Mouse().MouseMode, 0);  // the press of the double click armed nothing
  // With the mouse commands off a double click reaches neither handler, so the list keeps its two
  // entries.
  e.cad.SetMouseCommands(false);
  e.Send(QEvent::MouseButtonDblClick, 20, 10, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(order.size(), 2u);
}

TEST(DraftelDoubleClick, ObjectBoxTellsItCannotBeOpenedAndStaysAsItWas) {
  Editor e;
  TScriptedPrompts prompts;
  TScopedUserPrompts scope(prompts);
  auto Box = TOLEObject::CreateBox(1, 10, 40, 40, 10, 0, clBlack, 1, clWhite, e.D().GetLayer(0), 1, &e.D());
  // Any content will do: it gives the record something to lose, so the byte comparison below would
  // show if the failed opening changed the stored object.
  Box->FStream = ByteBuffer(1024, 0x5A);
  TFigure* F = e.D().AppendFigure(std::move(Box));
  e.D().Refresh();
  // Taken before the clicks, so the comparison also shows that selecting the box leaves its record
  // alone.
  const ByteBuffer Before = F->RecordBytes();
  e.Click(25, 25);
  ASSERT_TRUE(F->FSelected);
  e.Send(QEvent::MouseButtonDblClick, 25, 25, Qt::LeftButton, Qt::LeftButton);
  e.Release(25, 25);
  ASSERT_EQ(prompts.Calls().size(), 1u);
  EXPECT_EQ(prompts.Calls()[0].Text, kOleUnavailableText);
  EXPECT_EQ(F->RecordBytes(), Before);
  EXPECT_EQ(e.D().FigureCount(), 1);
}

TEST(DraftelDoubleClick, CircleOpensItsRadiusPrompt) {
  Editor e;
  TScriptedPrompts prompts;
  TScopedUserPrompts scope(prompts);
  TCircle* c = AddCircle(e.D(), 0, 1, 40, 40, 10, 0, clBlack, 1, clWhite, true);
  e.D().Refresh();
  int before = 0;
  e.D().OnBeforeModify = [&](void*, TFigure* F) {
    EXPECT_EQ(F, c);
    ++before;
  };
  // The answer is queued first, because the prompt is answered while the double-click event is
  // still being handled.
  prompts.AnswerText("12.5");
  e.Click(50, 40);
  e.Send(QEvent::MouseButtonDblClick, 50, 40, Qt::LeftButton, Qt::LeftButton);
  e.Release(50, 40);
  ASSERT_EQ(prompts.Calls().size(), 1u);
  EXPECT_EQ(prompts.Calls()[0].Caption, "Circle Radius");
  // The prompt starts with the current radius, 10. The answer 12.5 is then applied to the same
  // circle, with one notice before the change.
  EXPECT_EQ(prompts.Calls()[0].Initial, "10");
  EXPECT_DOUBLE_EQ(c->FRadius, 12.5);
  EXPECT_EQ(before, 1);
}

TEST(DraftelDoubleClick, GroupWithoutAHandlerTurnsToItsRotationGrips) {
  Editor e;
  TLine* a = e.AddLine(10, 10, 30, 10);
  TLine* b = e.AddLine(10, 20, 30, 20);
  a->SelectFigure();
  b->SelectFigure();
  TFigure* g = GroupSelection(e.D());
  // Counted before the clicks, so that a growing count shows the frame was drawn again.
  const std::int64_t paints = e.cad.View()->PaintCount();
  e.Click(15, 10);
  e.Send(QEvent::MouseButtonDblClick, 15, 10, Qt::LeftButton, Qt::LeftButton);
  e.Release(15, 10);
  EXPECT_TRUE(g->FRotateMode);
  EXPECT_GT(e.cad.View()->PaintCount(), paints);
  bool rotate = false;
  // The mode flag alone would not show that the grips were rebuilt, so the drawing's grips are
  // searched for the one at the rotation centre.
  for (const auto& grip : e.D().Grips()) rotate = rotate || grip->FKind == gkRotateCentre;
  EXPECT_TRUE(rotate);
}

// ---------------------------------------------------------------------------
// Text, point, free-hand and user figures

TEST(DraftelText, OneClickAsksForTheTextAndCancelLeavesNoTrace) {
  Editor e;
  TScriptedPrompts prompts;
  TScopedUserPrompts scope(prompts);
  e.cad.SetTool(TDraftel::tkCreate, "TText");
  prompts.AnswerText("Orvale");
  e.Click(30, 40);
  ASSERT_EQ(e.D().FigureCount(), 1);
  auto* t = dynamic_cast<TText*>(e.D().FigureAt(0));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->FText, "Orvale");
  ExpectPoint(*t, 1, 30, 40);
  EXPECT_DOUBLE_EQ(t->FHeight, e.D().DefaultTextHeight());
  // The drawing keeps no default width: a new text has the font's natural width.
  EXPECT_DOUBLE_EQ(t->FFontWidth, 0.0);
  EXPECT_EQ(e.UndoSteps(), 1);
  // Drawn and measured: the box runs right and down the page from the click.
  EXPECT_EQ(t->FBoundsStale, 0);
  // The text begins at x = 30, so its right side beyond 40 means a measured width of more than 10.
  // Point 4 is held one text height below the click, with a tolerance of 1.
  EXPECT_GT(t->GetPoint(2).x, 40.0);
  EXPECT_NEAR(t->GetPoint(4).y, 40 + t->FHeight, 1.0);

  prompts.AnswerCancel();
  // The prompt is shown, as the second call proves, but cancelling it leaves one figure and one
  // undo step from the first text, and no band behind.
  e.Click(30, 70);
  EXPECT_EQ(e.D().FigureCount(), 1);
  EXPECT_EQ(e.UndoSteps(), 1);
  ASSERT_EQ(prompts.Calls().size(), 2u);
  EXPECT_EQ(prompts.Calls()[1].Caption, "Text Tool");
  EXPECT_EQ(prompts.Calls()[1].Text, "Enter Text");
  EXPECT_EQ(e.cad.ToolFigure(), nullptr);
}

TEST(DraftelText, ToolTextShowsInkAtTheClickAndADoubleClickEditsIt) {
  Editor e;
  TScriptedPrompts prompts;
  TScopedUserPrompts scope(prompts);
  e.cad.SetTool(TDraftel::tkCreate, "TText");
  prompts.AnswerText("Orvale");
  e.Click(30, 40);
  ASSERT_EQ(e.D().FigureCount(), 1);
  TFigure* t = e.D().FigureAt(0);
  // Deselected, so that selection marks are not counted as ink of the letters.
  e.D().DeselectFigure(t);
  e.D().Refresh();
  QApplication::processEvents();
  const QImage shot = e.cad.grab().toImage();
  shot.save(QDir::temp().filePath(QStringLiteral("orvale_editor_text.png")));
  const QPoint at = e.Px(30, 40).toPoint();
  // Counts dark pixels in a field 120 wide and 32 high, right of and below the click. The row 6
  // pixels above the click must have none, which shows that the text hangs down from the clicked
  // point and does not stand on it.
  int ink = 0;
  for (int y = at.y(); y < at.y() + 32; ++y)
    for (int x = at.x(); x < at.x() + 120; ++x) ink += shot.pixelColor(x, y).lightness() < 100 ? 1 : 0;
  EXPECT_GT(ink, 100);
  int above = 0;
  for (int x = at.x(); x < at.x() + 120; ++x) above += shot.pixelColor(x, at.y() - 6).lightness() < 100 ? 1 : 0;
  EXPECT_EQ(above, 0);

  e.cad.SetTool(TDraftel::tkSelect, "");
  e.Click(35, 43);
  ASSERT_TRUE(t->FSelected);
  prompts.AnswerText("Slope");
  e.Send(QEvent::MouseButtonDblClick, 35, 43, Qt::LeftButton, Qt::LeftButton);
  e.Release(35, 43);
  ASSERT_EQ(prompts.Calls().size(), 2u);
  EXPECT_EQ(prompts.Calls()[1].Text, "Enter New Text");
  EXPECT_EQ(prompts.Calls()[1].Initial, "Orvale");
  EXPECT_EQ(dynamic_cast<TText&>(*t).FText, "Slope");
}

TEST(DraftelTools, VertexAndFreeHandFromTheirClicks) {
  Editor e;
  e.cad.SetTool(TDraftel::tkCreate, "TVertex");
  e.Click(20, 20);
  ASSERT_EQ(e.D().FigureCount(), 1);
  EXPECT_STREQ(e.D().FigureAt(0)->ClassName(), "TVertex");
  ExpectPoint(*e.D().FigureAt(0), 1, 20, 20);
  EXPECT_EQ(e.UndoSteps(), 1);

  e.cad.SetTool(TDraftel::tkCreate, "TFreehand");  // found without regard to case
  e.Click(40, 40);
  for (const auto& [X, Y] : {std::pair{45.0, 40.0}, std::pair{50.0, 45.0}, std::pair{50.0, 50.0},
                             std::pair{45.0, 50.0}, std::pair{41.0, 41.0}})
    e.Move(X, Y);
  e.Click(41, 41);
  ASSERT_EQ(e.D().FigureCount(), 2);
  TFigure* f = e.D().FigureAt(1);
  EXPECT_STREQ(f->ClassName(), "TPolyline");
  // The trace came back onto its start (40, 40) as its sixth point; the
  // polyline takes the traced points but the last two.
  EXPECT_EQ(f->FPointCount, 4);
  // The trace is (40, 40), (45, 40), (50, 45), (50, 50), (45, 50) and the start again. Without the
  // last two, four points remain and the fourth is (50, 50).
  ExpectPoint(*f, 4, 50, 50);
  EXPECT_EQ(e.UndoSteps(), 2);
}

TEST(DraftelDrag, CircleVertexDropsUnderThePointerAPlainVertexByTheMove) {
  struct Case {
    const char* Name;
    bool Circle;
    double EndX, EndY;
  } Cases[] = {{"circle vertex", true, 70, 60}, {"vertex", false, 68, 60}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Editor e;
    TFigure* v = C.Circle ? e.D().AppendFigure(TVertex::Create<TCircleVertex>(e.D().GetLayer(0), 50, 50, 1, &e.D()))
                          : e.D().AppendFigure(TVertex::Create(e.D().GetLayer(0), 50, 50, 1, &e.D()));
    e.D().Refresh();
    // Both presses miss the centre at x = 50 a little, because a press exactly on it would make
    // the two rules give the same result.
    const double PressX = C.Circle ? 52 : 50.5;
    e.Press(PressX, 50);
    ASSERT_TRUE(v->FSelected);
    e.Move(60, 55, Qt::LeftButton);
    e.Move(70, 60, Qt::LeftButton);
    e.Release(70, 60);
    // The circle vertex jumps to the pointer, x = 70. The plain vertex keeps its distance from the
    // press: 50 + 70 - 50.5 = 69.5.
    ExpectPoint(*v, 1, C.Circle ? 70 : 50 + 70 - PressX, 60);
    EXPECT_EQ(e.UndoSteps(), 1);
  }
}

TEST(DraftelTools, UserFigureTakesTheToolsKeyAndOnlyTheInsertedFigureReachesTheHost) {
  Editor e;
  std::vector<std::string> draws;
  // The handler records the key of every call and reports that it drew nothing. An empty list
  // after the moves shows that the band does not go through the host.
  e.D().OnUserDraw = [&](void*, const std::string& Key, TCanvas*, TFigure*, bool, bool& Drawn) {
    draws.push_back(Key);
    Drawn = false;
  };
  e.cad.SetTool(TDraftel::tkCreate, "TUserLine>pipe");
  e.Click(10, 10);
  e.Move(20, 15);
  e.Move(30, 20);
  EXPECT_TRUE(draws.empty());  // the band is a plain line
  e.Click(30, 20);
  ASSERT_EQ(e.D().FigureCount(), 1);
  TFigure* f = e.D().FigureAt(0);
  EXPECT_STREQ(f->ClassName(), "TUserLine");
  EXPECT_EQ(f->FUserKey, "pipe");
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back(), "pipe");
  // The key is the tool's: a later tool without one makes user figures without a key.
  e.cad.SetTool(TDraftel::tkCreate, "TUserLine");
  e.Click(10, 30);
  e.Click(30, 30);
  ASSERT_EQ(e.D().FigureCount(), 2);
  EXPECT_EQ(e.D().FigureAt(1)->FUserKey, "");
}

// ---------------------------------------------------------------------------
// Keys

TEST(DraftelKeys, RedoAnswersCtrlYAndThePlatformRedoKeys) {
  std::vector<QKeyCombination> keys{QKeyCombination(Qt::ControlModifier, Qt::Key_Y)};
  // A binding may consist of several key presses; its first one is taken. If the platform's own
  // redo key is Ctrl+Y, it is simply tested twice.
  for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::Redo)) keys.push_back(k[0]);
  for (const QKeyCombination& key : keys) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    Editor e;
    e.cad.SetTool(TDraftel::tkCreate, "TLine");
    e.Click(10, 10);
    e.Click(20, 20);
    e.D().Undo();
    ASSERT_EQ(e.D().FigureCount(), 0);
    QTest::keyClick(e.Surface(), key.key(), key.keyboardModifiers());
    EXPECT_EQ(e.D().FigureCount(), 1);
    EXPECT_EQ(e.UndoSteps(), 1);
  }
  // Plain Y redoes nothing, nor Ctrl+Y while the built-in keys are off.
  Editor e;
  e.cad.SetTool(TDraftel::tkCreate, "TLine");
  e.Click(10, 10);
  e.Click(20, 20);
  e.D().Undo();
  // A redo step is waiting all the time, so a figure count of 0 after both keys shows that neither
  // was taken as redo and not that there was nothing to bring back.
  QTest::keyClick(e.Surface(), Qt::Key_Y);
  e.D().SetKeyCommands(false);
  QTest::keyClick(e.Surface(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(e.D().FigureCount(), 0);
}

// ---------------------------------------------------------------------------
// The frame

TEST(DraftelFrame, DrawnPolylineShowsOnThePage) {
  Editor e;
  e.cad.SetTool(TDraftel::tkCreate, "TPolyline");
  e.Click(10, 10);
  e.Click(60, 10);
  e.Click(60, 60);
  e.Click(20, 80, Qt::RightButton);
  ASSERT_EQ(e.D().FigureCount(), 1);
  e.D().DeselectFigure(e.D().FigureAt(0));
  e.D().Refresh();
  QApplication::processEvents();
  const QImage shot = e.cad.grab().toImage();
  const QString path = QDir::temp().filePath(QStringLiteral("orvale_editor_polyline.png"));
  shot.save(path);
  // Turns a page position into a pixel of the grabbed picture. The probes are the middle of the
  // first side, the middle of the second side, and a place away from all the sides.
  auto dark = [&](double X, double Y) {
    const QPoint p = e.Px(X, Y).toPoint();
    return shot.pixelColor(p).lightness() < 100;
  };
  EXPECT_TRUE(dark(35, 10));
  EXPECT_TRUE(dark(60, 35));
  EXPECT_FALSE(dark(35, 35));
}

TEST(DraftelFrame, CircleToolDrawsACircleWithItsRedCentre) {
  Editor e;
  e.cad.SetTool(TDraftel::tkCreate, "TCircle");
  e.Click(50, 50);
  e.Move(60, 50);
  e.Click(70, 50);
  ASSERT_EQ(e.D().FigureCount(), 1);
  e.D().DeselectFigure(e.D().FigureAt(0));
  e.D().Refresh();
  QApplication::processEvents();
  const QImage shot = e.cad.grab().toImage();
  shot.save(QDir::temp().filePath(QStringLiteral("orvale_editor_circle.png")));
  // Counts matching pixels in a square of 5 by 5 around the position, so that rounding to whole
  // pixels or smoothing of the line cannot make a probe miss it.
  auto count = [&](double X, double Y, const std::function<bool(const QColor&)>& Is) {
    const QPoint p = e.Px(X, Y).toPoint();
    int n = 0;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) n += Is(shot.pixelColor(p + QPoint(dx, dy))) ? 1 : 0;
    return n;
  };
  auto dark = [](const QColor& C) { return C.lightness() < 100; };
  auto red = [](const QColor& C) { return C.red() > 200 && C.green() < 60 && C.blue() < 60; };
  for (const auto& [X, Y] : {std::pair{70.0, 50.0}, std::pair{30.0, 50.0}, std::pair{50.0, 30.0}, std::pair{50.0, 70.0}})
    EXPECT_GT(count(X, Y, dark), 0) << X << " " << Y;
  // The point (60, 60) is about 14 from the centre, well inside the radius of 20, so dark pixels
  // there would mean a filled circle.
  EXPECT_EQ(count(60, 60, dark), 0);
  EXPECT_GT(count(50, 50, red), 3);  // the centre cross
}

// ---------------------------------------------------------------------------
// Dimension figures

TEST(DraftelTools, DimensionFiguresFromTheirClicks) {
  // The third click only places the dimension line, and each class corrects it by its own rule.
  // The horizontal one keeps the click's y and takes the middle x, (20 + 60) / 2 = 40; the
  // vertical one keeps x = 40 and takes the middle y, 40. The aligned one moves (30, 30) onto the
  // perpendicular bisector, to (40, 30). The fourth class is complete with two clicks.
  struct Case {
    const char* Tool;
    std::vector<std::pair<double, double>> Clicks;
    std::function<void(TFigure&)> Check;
  } Cases[] = {
      {"THDimLine", {{20, 40}, {60, 45}, {35, 30}}, [](TFigure& F) { ExpectPoint(F, 3, 40, 30); }},
      {"TVDimLine", {{20, 20}, {25, 60}, {40, 35}}, [](TFigure& F) { ExpectPoint(F, 3, 40, 40); }},
      {"TADimLine", {{20, 20}, {60, 20}, {30, 30}}, [](TFigure& F) { ExpectPoint(F, 3, 40, 30); }},
      {"TCDimLine", {{20, 20}, {60, 20}},
       [](TFigure& F) {
         EXPECT_EQ(F.FPointCount, 2);
         ExpectPoint(F, 2, 60, 20);
       }},
      {"TArcDimLine", {{40, 40}, {50, 40}, {40, 50}},
       [](TFigure& F) {
         auto& A = dynamic_cast<TArcDimLine&>(F);
         EXPECT_DOUBLE_EQ(A.FRadius, 10);
         EXPECT_DOUBLE_EQ(A.FGuideLength, 10);
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Tool);
    Editor e;
    e.cad.SetTool(TDraftel::tkCreate, C.Tool);
    for (const auto& [X, Y] : C.Clicks) {
      EXPECT_EQ(e.D().FigureCount(), 0);
      e.Click(X, Y);
    }
    ASSERT_EQ(e.D().FigureCount(), 1);
    TFigure* F = e.D().FigureAt(0);
    EXPECT_STREQ(F->ClassName(), C.Tool);
    EXPECT_EQ(F->FPermanent, 1);
    C.Check(*F);
    EXPECT_EQ(e.UndoSteps(), 1);
    EXPECT_EQ(e.cad.ToolFigure(), nullptr);
  }
}

// Dragging an end of a horizontal dimension puts its label outside while the
// ends are less than 10 units apart; the vertical dimension keeps its labeling.
TEST(DraftelDrag, HorizontalLabelingFollowsEndDragsButVerticalKeepsIt) {
  Editor e;
  e.cad.SetTool(TDraftel::tkCreate, "THDimLine");
  e.Click(20, 40);
  e.Click(60, 40);
  e.Click(40, 30);
  e.cad.SetTool(TDraftel::tkCreate, "TVDimLine");
  e.Click(80, 20);
  e.Click(80, 60);
  e.Click(90, 40);
  ASSERT_EQ(e.D().FigureCount(), 2);
  auto& H = dynamic_cast<THDimLine&>(*e.D().FigureAt(0));
  auto& V = dynamic_cast<TVDimLine&>(*e.D().FigureAt(1));
  e.cad.SetTool(TDraftel::tkSelect, "");
  H.SelectFigure();
  V.SelectFigure();
  e.D().Refresh();
  // Goes halfway first and then to the end, so each drag has a move that starts it and one that
  // carries the grip. The mode is checked at each press, because a grip that was missed would
  // leave the later numbers without meaning.
  auto Drag = [&](double X1, double Y1, double X2, double Y2) {
    e.Press(X1, Y1);
    ASSERT_EQ(e.cad.Mouse().MouseMode, 2) << X1 << "," << Y1;
    e.Move(X1 + (X2 - X1) / 2, Y1 + (Y2 - Y1) / 2, Qt::LeftButton);
    e.Move(X2, Y2, Qt::LeftButton);
    e.Release(X2, Y2);
  };
  Drag(20, 40, 52, 40);
  ExpectPoint(H, 1, 52, 40);
  // The ends are now at x 52 and 60, 8 apart and so under the limit of 10; point 3 follows to
  // their middle, 56. The next drag puts them 12 apart and the label goes back inside.
  ExpectPoint(H, 3, 56, 30);
  EXPECT_EQ(H.FLabeling, 2);  // "Right"
  Drag(52, 40, 48, 40);
  EXPECT_EQ(H.FLabeling, 0);  // "Inside"
  Drag(80, 20, 80, 52);
  ExpectPoint(V, 1, 80, 52);
  // The vertical ends are also 8 apart, from 52 to 60, yet the labeling stays as it was.
  EXPECT_EQ(V.FLabeling, 0);
  // Two steps for the insertions and three for the drags; selecting the figures records nothing.
  EXPECT_EQ(e.UndoSteps(), 5);
}

// A sideways drag of point 3 only moves the dimension line: the horizontal
// one stays centred, the aligned one on the perpendicular bisector.
TEST(DraftelDrag, ThirdPointStaysByItsKindsRule) {
  Editor e;
  auto H = std::make_unique<THDimLine>(e.D().GetLayer(0), 1, &e.D());
  H->InitName();
  H->InitDefaults();
  for (auto [I, X, Y] : {std::tuple{1, 20.0, 40.0}, std::tuple{2, 60.0, 40.0}, std::tuple{3, 40.0, 30.0}})
    H->SetBothPoints(I, DoublePoint(X, Y));
  TFigure* h = e.D().AppendFigure(std::move(H));
  auto A = TADimLine::Create(DoublePoint(20, 60), DoublePoint(60, 80), DoublePoint(36, 78), &e.D());
  // This way of creating the figure takes no layer, so it is set before the drawing receives the
  // figure.
  A->FLayer = e.D().GetLayer(0);
  TFigure* a = e.D().AppendFigure(std::move(A));
  h->SelectFigure();
  a->SelectFigure();
  e.D().Refresh();
  e.Press(40, 30);
  e.Move(50, 25, Qt::LeftButton);
  e.Move(55, 20, Qt::LeftButton);
  e.Release(55, 20);
  // The pointer went 15 to the side and 10 up. Only the y is taken over; the x stays at the middle
  // of 20 and 60.
  ExpectPoint(*h, 3, 40, 20);
  e.Press(36, 78);
  e.Move(40, 76, Qt::LeftButton);
  e.Move(46, 80, Qt::LeftButton);
  e.Release(46, 80);
  // On the bisector of (20,60)-(60,80) and on the parallel through (46,80).
  const TDoublePoint P3 = a->ReadPoint(3);
  // The measured line has its middle at (40, 70) and the direction (40, 20). A scalar product of 0
  // puts point 3 on the bisector, and a cross product of 0 in the next check puts it on the
  // parallel through the pointer. Together they allow one point only, (37.2, 75.6).
  EXPECT_NEAR((P3.x - 40) * 40 + (P3.y - 70) * 20, 0.0, 1e-9);
  EXPECT_NEAR((P3.x - 46) * 20 - (P3.y - 80) * 40, 0.0, 1e-9);
}

// Turning and mirroring the selection leaves horizontal and vertical
// dimensions as they are and turns the aligned one.
TEST(DraftelSelect, RotatingAndMirroringTheSelectionOnlyTurnsTheAlignedDimension) {
  Editor e;
  for (const char* Tool : {"THDimLine", "TVDimLine", "TADimLine"}) {
    e.cad.SetTool(TDraftel::tkCreate, Tool);
    e.Click(30, 30);
    e.Click(60, 50);
    e.Click(50, 20);
  }
  e.cad.SetTool(TDraftel::tkSelect, "");
  DeselectAll(e.D(), 0);
  e.D().Refresh();
  // A rubber rectangle around all three.
  e.Press(5, 5);
  e.Move(50, 50, Qt::LeftButton);
  e.Move(95, 95, Qt::LeftButton);
  e.Release(95, 95);
  ASSERT_EQ(e.D().SelectedCount(), 3);
  // The points are copied before anything is turned. The copies count from 0 while the figures'
  // points count from 1, hence the k - 1 in the comparison.
  std::vector<TDoublePointArr> Before;
  for (std::int32_t i = 0; i < 3; ++i) Before.push_back(e.D().FigureAt(i)->CopyPoints());
  for (std::int32_t i = 0; i < 3; ++i) {
    TFigure* F = e.D().FigureAt(i);
    // A quarter turn followed by a mirroring about the vertical line x = 50. Both are called on
    // all three figures, so the first two must refuse the change themselves.
    e.D().RotateFigure(F, std::numbers::pi / 2);
    F->MirrorAbout(DoublePoint(50, 0), DoublePoint(50, 100));
  }
  for (std::int32_t i = 0; i < 2; ++i)
    for (std::int32_t k = 1; k <= 3; ++k) ExpectPoint(*e.D().FigureAt(i), k, Before[i][k - 1].x, Before[i][k - 1].y);
  // The measured points were 30 apart in x and 20 in y. The quarter turn exchanges the two
  // distances; the mirroring can only change the sign in x, which is why absolute values are
  // compared.
  const TFigure& A = *e.D().FigureAt(2);
  // Turned a right angle: the measured points are now one above the other, 30 apart.
  EXPECT_NEAR(std::fabs(A.ReadPoint(1).x - A.ReadPoint(2).x), 20, 1e-9);
  EXPECT_NEAR(std::fabs(A.ReadPoint(1).y - A.ReadPoint(2).y), 30, 1e-9);
}

TEST(DraftelDoubleClick, DimensionOpensItsLabelPrompt) {
  Editor e;
  TScriptedPrompts prompts;
  TScopedUserPrompts scope(prompts);
  e.cad.SetTool(TDraftel::tkCreate, "THDimLine");
  e.Click(20, 40);
  e.Click(60, 40);
  e.Click(40, 30);
  e.cad.SetTool(TDraftel::tkSelect, "");
  auto& H = dynamic_cast<THDimLine&>(*e.D().FigureAt(0));
  // The automatic label shows the length at the map scale: 40 units times 50 are 2000 mm, or 2 m.
  EXPECT_EQ(H.LabelText(), "2 m");
  prompts.AnswerText("Crest");
  // The dimension line runs at y = 30 from x 20 to 60, with point 3 in its middle at 40. A click
  // at x = 30 meets the line without touching that grip.
  e.Click(30, 30);  // on the dimension line
  e.Send(QEvent::MouseButtonDblClick, 30, 30, Qt::LeftButton, Qt::LeftButton);
  e.Release(30, 30);
  ASSERT_EQ(prompts.Calls().size(), 1u);
  EXPECT_EQ(prompts.Calls()[0].Caption, "Dimension Label");
  EXPECT_EQ(prompts.Calls()[0].Text, "Enter New Label Text");
  // A text given by hand turns the automatic label off, so the measured length no longer replaces
  // it.
  EXPECT_EQ(H.FAutoLabel, 0);
  EXPECT_EQ(H.LabelText(), "Crest");
}

// Three clicks with the horizontal dimension tool show the label between its extension lines.
TEST(DraftelFrame, HorizontalDimensionShowsItsLabelBetweenItsExtensionLines) {
  Editor e;
  e.cad.SetTool(TDraftel::tkCreate, "THDimLine");
  e.Click(20, 60);
  e.Move(50, 62);
  e.Click(80, 60);
  e.Move(60, 45);
  e.Click(60, 40);
  ASSERT_EQ(e.D().FigureCount(), 1);
  e.D().DeselectFigure(e.D().FigureAt(0));
  e.D().Refresh();
  QApplication::processEvents();
  const QImage shot = e.cad.grab().toImage();
  shot.save(QDir::temp().filePath(QStringLiteral("orvale_editor_hdimension.png")));
  const QPoint A = e.Px(20, 40).toPoint(), B = e.Px(80, 40).toPoint();
  // Counts dark pixels in a rectangle whose borders are all included; a row from y to y is
  // therefore one pixel high.
  auto ink = [&](int X1, int Y1, int X2, int Y2) {
    int n = 0;
    for (int y = Y1; y <= Y2; ++y)
      for (int x = X1; x <= X2; ++x) n += shot.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    return n;
  };
  // The extension lines at both ends, the line between them, and the label
  // "3 m" above the line's middle (4 px per unit, 16 px high).
  EXPECT_GT(ink(A.x() - 1, A.y() + 10, A.x() + 1, A.y() + 60), 40);
  EXPECT_GT(ink(B.x() - 1, B.y() + 10, B.x() + 1, B.y() + 60), 40);
  // The line is 60 units or 240 pixels long. Leaving out 20 at each end gives 200 columns, of
  // which more than 100 must be inked, so arrow heads or stubs alone would not be enough.
  EXPECT_GT(ink(A.x() + 20, A.y() - 1, B.x() - 20, A.y() + 1), 100);
  const int Mid = (A.x() + B.x()) / 2;
  const int Label = ink(Mid - 30, A.y() - 18, Mid + 30, A.y() - 3);
  EXPECT_GT(Label, 20);
  EXPECT_EQ(ink(A.x() + 3, A.y() + 7, B.x() - 3, A.y() + 60), 0);  // nothing between the extension lines below
  EXPECT_EQ(ink(A.x() + 20, A.y() - 18, Mid - 35, A.y() - 3), 0);   // the label stays in the middle
}

// ---------------------------------------------------------------------------
// Modify tools and blocks

TEST(DraftelTools, RotateShowsItsAngleAndTurnsTheSelectionInOneStep) {
  Editor e;
  std::string s3;
  e.cad.OnStatusMessages = [&](void*, const std::string&, const std::string&, const std::string& C,
                               const std::string&) { s3 = C; };
  TLine* l = e.AddLine(0, 0, 10, 0);
  l->SelectFigure();
  e.D().SetHasSelection();
  e.cad.SetTool(TDraftel::tkModify, "TRotate");
  e.Click(0, 0);
  e.Click(10, 0);
  // The first click is the centre, the second gives the starting direction and the pointer the new
  // one. Here a turn towards (0, 10), down the page, reads 90, although the line tool shows 270
  // for that direction.
  e.Move(0, 10);
  EXPECT_EQ(s3, " <: 90\xB0");
  ExpectPoint(*l, 2, 10, 0);  // nothing turns before the last click
  e.Click(0, 10);
  ExpectPoint(*l, 1, 0, 0);
  ExpectPoint(*l, 2, 0, 10);
  EXPECT_EQ(e.D().FigureCount(), 1);  // the tool makes no figure
  EXPECT_EQ(e.UndoSteps(), 1);
  EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkSelect);
  EXPECT_EQ(e.cad.ToolFigure(), nullptr);
  e.D().Undo();
  ExpectPoint(*l, 2, 10, 0);
}

// A block file of two lines 10 long, made in a drawing of its own.
QString MakeBlockFile(const QTemporaryDir& Dir) {
  TDLDrawing source;
  for (double y : {0.0, 4.0})
    source.AppendFigure(TLine::Create(1, 0, y, 10, y, 0, clBlack, 0, source.GetLayer(0), 1, &source))->SelectFigure();
  // The file lies in the caller's temporary folder and is removed with it, so that folder has to
  // outlive every use of the returned path.
  const QString file = Dir.filePath("door.dfb");
  // A check that goes on after a failure, because the fatal kind returns without a value and
  // cannot be used in a function that returns one.
  EXPECT_TRUE(SaveSelectionAsBlock(source, file));
  return file;
}

void ExpectCentredAt(const TFigure& F, double X, double Y) {
  const TDoubleRect r = F.GetBoundsRect();
  EXPECT_NEAR((r.x1 + r.x2) / 2, X, 1e-9);
  EXPECT_NEAR((r.y1 + r.y2) / 2, Y, 1e-9);
}

// The settings of this test program kept in Dir, with "BlockDir" naming Dir;
// the user's own settings place again afterwards.
struct TScopedBlockDir {
  explicit TScopedBlockDir(const QTemporaryDir& Dir) {
    // The path affects only settings objects created after this call, so it has to come first. The
    // local object writes its value out when it is destroyed at the end of the constructor, before
    // the editor reads it.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Dir.filePath("settings"));
    QSettings set(QSettings::IniFormat, QSettings::UserScope, kSettingsOrganization, kSettingsApplication);
    set.setValue("Software/Corvantis/Draftel/Settings/BlockDir", Dir.path());
  }
  // The path holds for the whole process, so later tests would otherwise read and write in a
  // folder that no longer exists. The guard is declared after its folder and therefore ends before
  // the folder is removed.
  ~TScopedBlockDir() {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  }
};

TEST(DraftelBlocks, TheDialogToolInsertsTheChosenBlockAtTheClickAndOneUndoTakesItOut) {
  QTemporaryDir dir;
  const QString file = MakeBlockFile(dir);
  TScopedBlockDir blockDir(dir);
  Editor e;
  TScriptedPrompts prompts;
  e.D().SetPrompts(&prompts);
  TLine* other = e.AddLine(80, 80, 90, 90);
  // Selected beforehand, to show that inserting the block moves the selection to the block and
  // does not add to it.
  other->SelectFigure();
  e.cad.SetTool(TDraftel::tkBlockDialog, "");
  prompts.AnswerFile(file);
  e.Click(30, 40);
  ASSERT_EQ(prompts.Calls().size(), 1u);
  EXPECT_EQ(prompts.Calls()[0].Kind, TPromptKind::OpenFile);
  EXPECT_EQ(prompts.Calls()[0].Filter, QStringLiteral("Draftel Blocks (*.dfb)|*.DFB"));
  EXPECT_EQ(prompts.Calls()[0].Initial, dir.path());  // the dialog opens in the block folder
  ASSERT_EQ(e.D().FigureCount(), 2);
  auto* b = dynamic_cast<TBlock*>(e.D().FigureAt(1));
  ASSERT_NE(b, nullptr);
  ExpectCentredAt(*b, 30, 40);
  EXPECT_TRUE(b->FSelected);
  EXPECT_FALSE(other->FSelected);
  // The line put in by the fixture left no undo step, so the single step belongs to the block.
  // After it is undone the line remains, and a further undo finds nothing.
  EXPECT_EQ(e.UndoSteps(), 1);
  EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkBlockDialog);  // the tool stays
  // A cancelled dialog inserts nothing.
  prompts.AnswerCancel();
  e.Click(60, 40);
  EXPECT_EQ(e.D().FigureCount(), 2);

  e.D().Undo();
  EXPECT_EQ(e.D().FigureCount(), 1);
  e.D().Undo();  // nothing older
  e.D().Redo();
  e.D().Redo();
  EXPECT_EQ(e.D().FigureCount(), 2);
  // The prompts are declared after the editor and so are destroyed before it. The drawing lets go
  // of them here and is not left with a pointer to a destroyed object.
  e.D().SetPrompts(nullptr);
}

TEST(DraftelBlocks, TheNamedToolInsertsItsFileAtEachClickButNotAtARightClick) {
  QTemporaryDir dir;
  const QString file = MakeBlockFile(dir);
  Editor e;
  // The tool takes the path as bytes, so it is turned into the encoding the system uses for file
  // names.
  e.cad.SetTool(TDraftel::tkBlockFile, QFile::encodeName(file).toStdString());
  e.Click(20, 20);
  e.Click(50, 60, Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_EQ(e.D().FigureCount(), 2);
  ExpectCentredAt(*e.D().FigureAt(0), 20, 20);
  ExpectCentredAt(*e.D().FigureAt(1), 50, 60);
  EXPECT_FALSE(e.D().FigureAt(0)->FSelected);  // the insertion selects only its block
  EXPECT_TRUE(e.D().FigureAt(1)->FSelected);
  EXPECT_EQ(e.UndoSteps(), 2);
  // The right button inserts nothing and also does not end the tool, which stays ready with its
  // file.
  e.Click(70, 70, Qt::RightButton);
  EXPECT_EQ(e.D().FigureCount(), 2);
  EXPECT_EQ(e.cad.ToolKind(), TDraftel::tkBlockFile);
}

TEST(DraftelBlocks, APaletteDropInsertsItsBlockWhileTheMouseCommandsAreOn) {
  QTemporaryDir dir;
  const QString file = MakeBlockFile(dir);
  // What a block palette drags: the block file's path under the block-path type.
  auto data = std::make_unique<QMimeData>();
  data->setData(QString::fromLatin1(kBlockPathMimeType), file.toUtf8());
  QMimeData text;
  // The same path as plain text. It must be refused, which shows that the data type decides and
  // not the content.
  text.setText(file);

  Editor e;
  // Sends one event straight to the surface and returns whether it was accepted. The drop is sent
  // on its own, so its refusal is tested even where a real drag would already have ended with the
  // refused entry.
  auto drag = [&](const QMimeData* Data, QEvent::Type Type) {
    const QPointF p = e.Px(40, 30);
    if (Type == QEvent::Drop) {
      QDropEvent ev(p, Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(e.Surface(), &ev);
      return ev.isAccepted();
    }
    QDragEnterEvent ev(p.toPoint(), Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e.Surface(), &ev);
    return ev.isAccepted();
  };
  EXPECT_FALSE(drag(&text, QEvent::DragEnter));
  EXPECT_FALSE(drag(&text, QEvent::Drop));
  EXPECT_EQ(e.D().FigureCount(), 0);

  // The block data itself is good, as the accepted drop below shows, so the refusal here comes
  // from the switched-off mouse commands alone.
  e.cad.SetMouseCommands(false);
  EXPECT_FALSE(drag(data.get(), QEvent::DragEnter));
  EXPECT_FALSE(drag(data.get(), QEvent::Drop));
  EXPECT_EQ(e.D().FigureCount(), 0);

  e.cad.SetMouseCommands(true);
  EXPECT_TRUE(drag(data.get(), QEvent::DragEnter));
  EXPECT_TRUE(drag(data.get(), QEvent::Drop));
  ASSERT_EQ(e.D().FigureCount(), 1);
  ExpectCentredAt(*e.D().FigureAt(0), 40, 30);
  EXPECT_EQ(e.UndoSteps(), 1);
  e.D().Undo();
  EXPECT_EQ(e.D().FigureCount(), 0);
}

}  // namespace
}  // namespace orv
