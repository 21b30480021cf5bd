// Undo and redo through the drawing: the sequences the commands produce, the
// events, custom undo, and the figures' selection and grips on the way.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cad/model/drawing.h"
#include "cad/model/edit_selection.h"
#include "cad/model/insertion.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/line.h"

using namespace orv;

namespace {

TLine* AddLine(TDLDrawing& Doc, std::int32_t Layer, double X) {
  auto line = TLine::Create(1, X, 0, X + 10, 10, 0, clBlack, 0, Doc.GetLayer(Layer), 1, &Doc);
  return static_cast<TLine*>(Doc.AppendFigure(std::move(line)));
}

std::vector<TFigure*> Order(const TDLDrawing& Doc) {
  std::vector<TFigure*> v;
  for (const auto& f : Doc.Figures()) v.push_back(f.get());
  return v;
}

}  // namespace

TEST(DrawingUndo, ClearedLayerComesBackInPlace) {
  TDLDrawing doc;
  doc.AddLayer("one");
  AddLine(doc, 0, 0);
  AddLine(doc, 1, 1);
  AddLine(doc, 0, 2);
  AddLine(doc, 1, 3);
  AddLine(doc, 0, 4);
  const auto start = Order(doc);
  int before = 0, after = 0;
  doc.OnBeforeUndo = [&](void*) { ++before; };
  doc.OnAfterUndo = [&](void*) { ++after; };
  doc.ClearLayer(1, true);
  ASSERT_EQ(doc.FigureCount(), 3);
  doc.Undo();
  EXPECT_EQ(Order(doc), start);
  EXPECT_EQ(start[1]->FSelected, 1);
  EXPECT_EQ(start[3]->FSelected, 1);
  EXPECT_EQ(start[1]->FRemoved, 0);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  doc.Redo();
  EXPECT_EQ(doc.FigureCount(), 3);
  EXPECT_EQ(before, 1);  // redo raises neither event
  doc.Undo();
  EXPECT_EQ(Order(doc), start);
}

TEST(DrawingUndo, MoveUndoRedoUndoEndsAtTheStart) {
  TDLDrawing doc;
  TLine* line = AddLine(doc, 0, 20);
  line->SelectFigure();
  doc.SnapshotSelection(nullptr);
  line->MoveBy(5, -3);
  doc.Undo();
  EXPECT_DOUBLE_EQ(line->GetPoint(1).x, 20.0);
  doc.Redo();
  EXPECT_DOUBLE_EQ(line->GetPoint(1).x, 25.0);
  EXPECT_DOUBLE_EQ(line->GetPoint(2).y, 7.0);
  doc.Undo();
  EXPECT_DOUBLE_EQ(line->GetPoint(1).x, 20.0);
  EXPECT_DOUBLE_EQ(line->GetPoint(2).y, 10.0);
  EXPECT_EQ(doc.FigureCount(), 1);
}

TEST(DrawingUndo, UndoTwiceThenANewEditClearsRedo) {
  TDLDrawing doc;
  for (int i = 0; i < 3; ++i) doc.RecordInsertUndo(AddLine(doc, 0, i), 0);
  TFigure* last = doc.FigureAt(2);
  last->SelectFigure();
  EXPECT_FALSE(doc.Grips().empty());
  doc.Undo();
  EXPECT_TRUE(doc.Grips().empty());  // the removed figure took its grips along
  doc.Undo();
  EXPECT_EQ(doc.FigureCount(), 1);
  EXPECT_EQ(doc.UndoCursor(), 1);
  doc.RecordInsertUndo(AddLine(doc, 0, 9), 0);
  EXPECT_EQ(doc.UndoList().size(), 2u);
  doc.Redo();
  EXPECT_EQ(doc.FigureCount(), 2);
  // Undo of the new insert and redo put it back selected.
  doc.Undo();
  EXPECT_EQ(doc.FigureCount(), 1);
  doc.Redo();
  ASSERT_EQ(doc.FigureCount(), 2);
  EXPECT_EQ(doc.FigureAt(1)->FSelected, 1);
}

// A step of three recorded actions (an insert, a move, a second insert) is
// one press of Undo and one of Redo, whatever came before it; a nested step
// belongs to the outer one; OnAfterRedo follows every redo.
TEST(DrawingUndo, UndoStepChainsWhatIsRecordedInside) {
  TDLDrawing doc;
  TLine* before = AddLine(doc, 0, 0);
  doc.RecordInsertUndo(before, 0);
  TLine* a = nullptr;
  TLine* b = nullptr;
  {
    TUndoStep outer(doc);
    a = AddLine(doc, 0, 10);
    doc.RecordInsertUndo(a, 0);
    {
      TUndoStep inner(doc);
      doc.SnapshotSelection(a);
      a->MoveBy(5, 0);
    }
    b = AddLine(doc, 0, 30);
    doc.RecordInsertUndo(b, 0);
  }
  ASSERT_EQ(doc.UndoList().size(), 4u);
  int redone = 0;
  doc.OnAfterRedo = [&](void*) { ++redone; };

  doc.Undo();
  EXPECT_EQ(doc.FigureCount(), 1);
  EXPECT_EQ(doc.UndoCursor(), 1);
  doc.Redo();
  ASSERT_EQ(doc.FigureCount(), 3);
  EXPECT_DOUBLE_EQ(a->GetPoint(1).x, 15.0);
  EXPECT_EQ(doc.UndoCursor(), 4);
  EXPECT_EQ(redone, 3);
  doc.Undo();
  doc.Undo();
  EXPECT_EQ(doc.FigureCount(), 0);
}

// A step in which something was undone again chains nothing: the undone
// action and the ones recorded after it no longer stand together.
TEST(DrawingUndo, UndoStepWithAnUndoInsideChainsNothing) {
  TDLDrawing doc;
  {
    TUndoStep step(doc);
    doc.RecordInsertUndo(AddLine(doc, 0, 0), 0);
    doc.RecordInsertUndo(AddLine(doc, 0, 10), 0);
    doc.Undo();
  }
  for (const auto& action : doc.UndoList()) EXPECT_EQ(action->Chain, 0);
  // A step holding one action changes nothing either.
  {
    TUndoStep step(doc);
    doc.RecordInsertUndo(AddLine(doc, 0, 20), 0);
  }
  EXPECT_EQ(doc.UndoList().back()->Chain, 0);
}

// The map-scale change tells the host once the figures have been rescaled.
TEST(DrawingUndo, AfterMapScaleSeesTheRescaledFigures) {
  TDLDrawing doc;
  doc.SetRescaleToMap(TMapRescale::rsAlways);
  TLine* line = AddLine(doc, 0, 0);
  double seenBefore = -1, seenAfter = -1;
  doc.OnMapScaleChanged = [&](void*) { seenBefore = line->GetPoint(2).x; };
  doc.OnAfterMapScale = [&](void*) { seenAfter = line->GetPoint(2).x; };
  doc.SetMapScale(100);
  EXPECT_DOUBLE_EQ(seenBefore, 10.0);
  EXPECT_DOUBLE_EQ(seenAfter, 5.0);
}

// Whoever keeps data derived from the figures hears of each change once it is
// done: after the change's own event, with the figure when one changed.
TEST(DrawingUndo, EachDoneChangeIsReportedOnceAfterItsOwnEvent) {
  TDLDrawing doc;
  TLine* line = AddLine(doc, 0, 0);
  AddLine(doc, 0, 20);
  std::vector<std::string> log;
  auto name = [&](TFigure* F) { return F == line ? std::string("line") : F ? std::string("other") : std::string(); };
  doc.OnDocumentChanged = [&](void*, TFigure* F) { log.push_back("changed " + name(F)); };
  doc.OnFigureMoved = [&](void*, TFigure* F, double, double) { log.push_back("moved " + name(F)); };
  doc.OnFigureModify = [&](void*, TFigure* F) { log.push_back("modified " + name(F)); };
  doc.OnAfterDelete = [&](void*) { log.push_back("deleted"); };
  doc.OnAfterUndo = [&](void*) { log.push_back("undone"); };
  doc.OnAfterRedo = [&](void*) { log.push_back("redone"); };
  doc.OnAfterMapScale = [&](void*) { log.push_back("scaled"); };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("d.dwg"));
  const struct {
    const char* Name;
    std::function<void()> Change;
    std::vector<std::string> Log;
  } rows[] = {
      {"a move",
       [&] {
         line->SelectFigure();
         MoveSelection(doc, 5, 0);
       },
       {"moved line", "changed line"}},
      {"a modification", [&] { line->NotifyModified(); }, {"modified line", "changed line"}},
      {"a deletion of two figures", [&] { doc.ClearLayer(0, true); }, {"deleted", "deleted", "changed "}},
      {"an undo step", [&] { doc.Undo(); }, {"undone", "changed "}},
      {"a redo step", [&] { doc.Redo(); }, {"redone", "changed "}},
      {"a map scale", [&] { doc.SetMapScale(100); }, {"scaled", "changed "}},
      {"a file read in",
       [&] {
         ASSERT_TRUE(doc.SaveToFile(path));
         ASSERT_TRUE(doc.LoadFromFile(path));
       },
       {"scaled", "changed ", "changed "}},
  };
  for (const auto& r : rows) {
    log.clear();
    r.Change();
    EXPECT_EQ(log, r.Log) << r.Name;
  }
}

TEST(DrawingUndo, CustomUndoAndRecordingOff) {
  TDLDrawing doc;
  std::vector<bool> calls;
  doc.OnCustomUndo = [&](void*, bool isRedo) { calls.push_back(isRedo); };
  doc.RecordInsertUndo(AddLine(doc, 0, 0), 0);
  doc.SnapshotSelection(doc.FigureAt(0));
  EXPECT_TRUE(doc.UndoList().empty());
  doc.Undo();
  doc.Redo();
  EXPECT_EQ(calls, (std::vector<bool>{false, true}));
  EXPECT_EQ(doc.FigureCount(), 1);
  doc.OnCustomUndo = nullptr;
  doc.SetRecordUndo(false);
  doc.RecordInsertUndo(doc.FigureAt(0), 0);
  EXPECT_TRUE(doc.UndoList().empty());
}

TEST(DrawingUndo, BadLayerIndexBeginsNoAction) {
  TDLDrawing doc;
  AddLine(doc, 0, 0);
  doc.RecordInsertUndo(doc.FigureAt(0), 0);
  int clears = 0;
  doc.OnBeforeClear = [&](void*) { ++clears; };
  doc.ClearLayer(5, true);
  doc.ClearLayer(-1, true);
  EXPECT_EQ(clears, 2);
  EXPECT_EQ(doc.UndoList().size(), 1u);
  EXPECT_EQ(doc.FigureCount(), 1);
}

TEST(DrawingUndo, FigureFreedWithoutUndoIsForgotten) {
  TDLDrawing doc;
  TLine* a = AddLine(doc, 0, 0);
  doc.RecordInsertUndo(a, 0);
  doc.SnapshotSelection(a);
  // The host deletes the figure directly, as its own commands do.
  doc.ForgetInUndo(a);
  doc.ExtractFigure(a).reset();
  doc.Undo();
  doc.Undo();
  doc.Redo();
  doc.Redo();
  EXPECT_EQ(doc.FigureCount(), 0);
  doc.ClearUndo();
}

TEST(DrawingUndo, DeletingEveryFigureLeavesNoActionNamingThem) {
  TDLDrawing doc;
  TLine* a = AddLine(doc, 0, 0);
  doc.RecordInsertUndo(a, 0);
  doc.SnapshotSelection(a);
  doc.DeleteAllFigures();
  // Trimming and clearing the history must not touch the freed figure.
  doc.SetUndoCount(1);
  doc.RecordInsertUndo(AddLine(doc, 0, 5), 0);
  doc.Undo();
  doc.Redo();
  doc.ClearUndo();
  EXPECT_EQ(doc.FigureCount(), 1);
}

// A circle scaled by two factors gives its index and selection to an ellipse;
// the history, the grips and the joined line let go of the circle, which is
// freed once the scaling has returned.
TEST(DrawingUndo, CircleScaledIntoAnEllipseLeavesNoReferenceBehind) {
  TDLDrawing doc;
  TLine* before = AddLine(doc, 0, 0);
  TCircle* circle = AddCircle(doc, 0, 1, 50, 50, 5, 0, clBlack, 1, clWhite, true);
  TLine* after = AddLine(doc, 0, 100);
  after->SetStartJoin(circle);
  doc.RecordInsertUndo(after, 0);
  doc.SnapshotSelection(nullptr);  // the modify step of the scaling command
  ASSERT_EQ(doc.UndoList().size(), 2u);
  ASSERT_EQ(doc.UndoList()[1]->Figures.front(), circle);

  circle->ScaleAbout(DoublePoint(50, 50), 2, 1);
  auto* ellipse = dynamic_cast<TEllipse*>(doc.FigureAt(1));
  ASSERT_NE(ellipse, nullptr);
  EXPECT_DOUBLE_EQ(ellipse->FRadiusX, 10);
  EXPECT_DOUBLE_EQ(ellipse->FRadiusY, 5);
  EXPECT_EQ(doc.FigureAt(0), before);
  EXPECT_EQ(doc.FigureAt(2), after);
  EXPECT_TRUE(ellipse->FSelected);
  EXPECT_EQ(ellipse->FDrawing, &doc);
  ASSERT_FALSE(doc.Grips().empty());
  for (const auto& g : doc.Grips()) EXPECT_EQ(g->FFigure, ellipse);
  EXPECT_EQ(after->FStartJoin, nullptr);
  for (const auto& a : doc.UndoList())
    for (TFigure* f : a->Figures) EXPECT_NE(f, static_cast<TFigure*>(circle));
  EXPECT_EQ(doc.RetiredFigureCount(), 1u);
  EXPECT_TRUE(doc.Modified());

  doc.Undo();  // the modify step: nothing of the circle is left in it
  EXPECT_EQ(doc.RetiredFigureCount(), 0u);
  EXPECT_EQ(doc.FigureAt(1), ellipse);
  doc.Undo();  // the insert of the line
  EXPECT_EQ(doc.FigureCount(), 2);
  doc.Redo();
  doc.Redo();
  EXPECT_EQ(doc.FigureCount(), 3);
  EXPECT_EQ(doc.FigureAt(1), ellipse);
  doc.ClearUndo();
  doc.Refresh();
  ASSERT_FALSE(doc.Selection().empty());
  EXPECT_EQ(doc.Selection().front(), ellipse);
}
