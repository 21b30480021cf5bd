// The document without a window: construction, layers, figure ownership,
// the class registry, the map scale with rescaling, the user hooks.
#include "cad/model/drawing.h"
#include "cad/figures/dimension.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "platform/system/scripted_prompts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

// The document takes ownership and places the line above the figures already there, so the order
// of AddLine calls gives the index. The returned pointer is borrowed and ends when the document
// frees the line.
TLine* AddLine(TDLDrawing& Doc, std::int32_t Layer, double X1, double Y1, double X2, double Y2,
               TColor Colour = clBlack) {
  auto line = TLine::Create(1, X1, Y1, X2, Y2, 0, Colour, 0, Doc.GetLayer(Layer), 1, &Doc);
  return static_cast<TLine*>(Doc.AppendFigure(std::move(line)));
}

TEST(Document, NewDocumentState) {
  TDLDrawing doc;
  ASSERT_EQ(doc.LayerCount(), 1);
  EXPECT_EQ(doc.GetLayer(0)->FName, "Base Layer");
  EXPECT_EQ(doc.FigureCount(), 0);
  EXPECT_EQ(doc.SelectedCount(), 0);
  EXPECT_EQ(doc.MapScale(), 50);
  EXPECT_EQ(doc.UndoCount(), 24);
  EXPECT_TRUE(doc.RecordUndo());
  EXPECT_EQ(doc.DefaultPenColor(), clBlack);
  EXPECT_EQ(doc.DefaultBrushColor(), 0x00FFFF);
  EXPECT_EQ(doc.DefaultPenWidth(), 1);
  EXPECT_EQ(doc.DefaultPenStyle(), psSolid);
  EXPECT_EQ(doc.DefaultBrushStyle(), bsClear);
  EXPECT_EQ(doc.DefaultRowStyle(), TRowStyle::rsNone);
  EXPECT_DOUBLE_EQ(doc.DefaultTextHeight(), 8.0);
  EXPECT_FALSE(doc.DefaultPLineClosed());
  EXPECT_EQ(doc.DefaultArcStyle(), TArcStyle::asOpen);
  EXPECT_EQ(doc.RescaleToMap(), TMapRescale::rsNever);
  EXPECT_EQ(doc.RulerMode(), TRulerMode::rmPage);
  EXPECT_TRUE(doc.AutoSelect());
  EXPECT_TRUE(doc.KeyCommands());
  EXPECT_TRUE(doc.SaveWithPreview());
  EXPECT_TRUE(doc.AutoTilePrint());
  EXPECT_TRUE(doc.FigureGuides());
  EXPECT_FALSE(doc.RangeCheck());
  EXPECT_FALSE(doc.ZoomRect());
  EXPECT_FALSE(doc.Modified());
  EXPECT_EQ(doc.GetFileVersion(), 290);
  EXPECT_EQ(doc.GetBrushPatternCount(), 0);

  // Patterns are looked up by index, so their order is checked as well as their names. Indexes 6
  // and -1 lie just outside on either side and give null.
  const std::vector<std::string> names = {"Zig Zag", "Flower", "Sinus", "Buttons", "Square", "MiniSinus"};
  ASSERT_EQ(doc.GetPatternCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(doc.GetPattern(i)->Name, names[static_cast<std::size_t>(i)]);
  EXPECT_EQ(doc.GetPattern(6), nullptr);
  EXPECT_EQ(doc.GetPattern(-1), nullptr);

  // Custom undo replaces recording.
  doc.OnCustomUndo = [](void*, bool) {};
  EXPECT_FALSE(doc.RecordUndo());
}

TEST(Document, BuiltInClassesAreRegisteredOnce) {
  TDLDrawing first;
  // The class list is shared by all documents in the process. The count is taken after one
  // document exists, so neither a second document nor an explicit repeat may add an entry.
  const std::size_t count = FigureClassList().Count();
  TDLDrawing second;
  EXPECT_EQ(FigureClassList().Count(), count);
  second.RegisterFigureClass(TLine::Class());
  EXPECT_EQ(FigureClassList().Count(), count);
  EXPECT_EQ(FigureClassList().Find("TLine"), &TLine::Class());
  // Find compares letter case exactly; FindIgnoreCase is the one to use for names in another case.
  EXPECT_EQ(FigureClassList().Find("tpolyline"), nullptr);
  EXPECT_EQ(FigureClassList().FindIgnoreCase("tpolyline"), &TPolyline::Class());
  EXPECT_EQ(FigureClassList().Find("TRectangle"), &TRectangle::Class());
}

TEST(Document, BuiltInClassesInTheirOrder) {
  TDLDrawing doc;
  const std::vector<std::string> order = {
      "TLine",          "THellical",     "TPolyline",  "TFreeHand",   "TEllipse",           "TArc",
      "TElpArc",        "TCircle",       "TRectangle", "TVertex",     "TCircleVertex",      "TText",
      "TFigureGrp",     "TBlock",        "TRotate",    "TMove",       "TDuplicate",         "TDuplicateAsBezier",
      "TMirror",        "TArrayPol",     "TArrayRect", "THDimLine",   "TVDimLine",          "TADimLine",
      "TCDimLine",      "TArcDimLine",   "TUserRectangle", "TUserLine", "TUserVertex",      "TUserCircle",
      "TUserArc",       "TUserEllipse",  "TUserPolyline", "TKnife",   "TTextPanel",         "TPointSet",
      "TAngleLine",     "TCalibrate"};
  // Collects the list position of each expected class. Only the relative order is required, so
  // further classes may stand in between. A class registered twice would add a second position and
  // fail the size check below.
  std::vector<std::size_t> at;
  for (const std::string& name : order) {
    const TFigureClass* c = FigureClassList().Find(name);
    ASSERT_NE(c, nullptr) << name;
    for (std::size_t i = 0; i < FigureClassList().Count(); ++i)
      if (FigureClassList().At(i) == c) at.push_back(i);
  }
  ASSERT_EQ(at.size(), order.size());
  for (std::size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i - 1], at[i]) << order[i];
}

TEST(Document, Layers) {
  TDLDrawing doc;
  std::vector<TLayer*> inits;
  doc.OnLayerInitData = [&](void* Sender, TLayer* Layer) {
    EXPECT_EQ(Sender, &doc);
    inits.push_back(Layer);
  };
  // The base layer holds index 0, so the first added layer gets 1 and the i-th gets i.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(doc.AddLayer("L" + std::to_string(i)), i);
  EXPECT_EQ(inits.size(), 10u);
  EXPECT_EQ(inits.back(), doc.GetLayer(10));
  EXPECT_TRUE(doc.Modified());
  // Names are cut to twenty characters, and the twentieth is the "t" of "than".
  EXPECT_EQ(doc.GetLayer(doc.AddLayer("A name much longer than twenty characters"))->FName,
            "A name much longer t");

  // Both bounds are checked.
  EXPECT_EQ(doc.GetLayer(doc.LayerCount()), nullptr);
  EXPECT_EQ(doc.GetLayer(-1), nullptr);
  EXPECT_EQ(doc.LayerAt(-1), nullptr);

  const std::int32_t before = doc.LayerCount();
  // The base layer cannot be deleted. The refusal shows in the return value, and the layer count
  // stays as it was.
  EXPECT_FALSE(doc.DeleteLayer(0));
  EXPECT_FALSE(doc.DeleteLayer(-1));
  EXPECT_FALSE(doc.DeleteLayer(before));
  EXPECT_EQ(doc.LayerCount(), before);

  // Deleting layer 2 moves the later ones down an index without replacing the objects, so layer
  // pointers stay good while layer numbers do not.
  TLayer* third = doc.GetLayer(3);
  EXPECT_TRUE(doc.DeleteLayer(2));
  EXPECT_EQ(doc.GetLayer(2), third);  // later layers move down

  doc.DeleteLayersButBase();
  ASSERT_EQ(doc.LayerCount(), 1);
  EXPECT_EQ(doc.GetLayer(0)->FName, "Base Layer");
}

TEST(Document, DeleteLayerFreesItsFiguresOnly) {
  TDLDrawing doc;
  doc.AddLayer("one");
  doc.AddLayer("two");
  // The doomed layer's lines stand at positions 0 and 2, between those that stay. Removal
  // therefore has to cope with gaps, and the survivors must keep their order.
  AddLine(doc, 1, 0, 0, 1, 1);
  TLine* keep0 = AddLine(doc, 0, 0, 0, 2, 2);
  AddLine(doc, 1, 0, 0, 3, 3);
  TLine* keep2 = AddLine(doc, 2, 0, 0, 4, 4);
  int afterDeletes = 0;
  doc.OnAfterDelete = [&](void*) { ++afterDeletes; };
  ASSERT_TRUE(doc.DeleteLayer(1));
  // The event comes once for each freed figure, not once for the layer.
  EXPECT_EQ(afterDeletes, 2);
  ASSERT_EQ(doc.FigureCount(), 2);
  EXPECT_EQ(doc.FigureAt(0), keep0);
  EXPECT_EQ(doc.FigureAt(1), keep2);
  // The figure points at its layer object and not at a number, so it stays correct after that
  // layer has moved from index 2 to 1.
  EXPECT_EQ(keep2->FLayer, doc.GetLayer(1));
}

TEST(Document, DeleteLayerDropsTheUndoHistoryThatRefersToItsFigures) {
  TDLDrawing doc;
  doc.AddLayer("one");
  TLine* doomed = AddLine(doc, 1, 0, 0, 1, 1);
  AddLine(doc, 1, 0, 0, 2, 2);
  TLine* other = AddLine(doc, 0, 0, 0, 3, 3);
  // A modify action naming a live figure of the layer, and a delete action
  // keeping removed figures of the same layer.
  auto modify = std::make_unique<TUndoAction>(TUndoKind::ukModify);
  modify->Figures = {doomed, other};
  // Filling Figures by hand skips the bookkeeping, so the counts are raised here. FUndoRefs says
  // how many undo entries name a figure and must match them.
  doomed->FUndoRefs++;
  other->FUndoRefs++;
  doc.AddUndoAction(std::move(modify));
  AddLine(doc, 1, 5, 5, 6, 6);
  // Appending a figure directly records no undo action, so the list still holds just the modify
  // action.
  ASSERT_EQ(doc.UndoList().size(), 1u);

  ASSERT_TRUE(doc.DeleteLayer(1));
  // The action goes as a whole, although it also names a line on another layer. Its reference to
  // that line has to be given back, which is why the count ends at 0.
  EXPECT_TRUE(doc.UndoList().empty());
  EXPECT_EQ(doc.UndoCursor(), 0);
  ASSERT_EQ(doc.FigureCount(), 1);
  EXPECT_EQ(doc.FigureAt(0), other);
  EXPECT_EQ(other->FUndoRefs, 0);
}

TEST(Document, ClearLayer) {
  TDLDrawing doc;
  doc.AddLayer("one");
  AddLine(doc, 0, 0, 0, 1, 1);
  AddLine(doc, 1, 0, 0, 2, 2);
  AddLine(doc, 1, 0, 0, 3, 3);
  int clears = 0, afterDeletes = 0;
  doc.OnBeforeClear = [&](void*) { ++clears; };
  doc.OnAfterDelete = [&](void*) { ++afterDeletes; };

  // Recording: one delete action keeps the removed figures alive.
  doc.ClearLayer(1, true);
  EXPECT_EQ(clears, 1);
  // The event fires for both figures although the undo action keeps them alive, so a handler
  // cannot take it to mean that the memory is gone.
  EXPECT_EQ(afterDeletes, 2);
  EXPECT_EQ(doc.FigureCount(), 1);
  ASSERT_EQ(doc.UndoList().size(), 1u);
  // The reference ends with the action it points at, so it must not be used after the history is
  // cleared further down.
  const TUndoAction& a = *doc.UndoList()[0];
  EXPECT_EQ(a.Kind, TUndoKind::ukDelete);
  ASSERT_EQ(a.Figures.size(), 2u);
  // The removed figures now belong to the action: KeptCount counts them, FRemoved marks them as
  // out of the drawing, and each has one undo reference.
  EXPECT_EQ(a.KeptCount(), 2u);
  EXPECT_TRUE(a.Figures[0]->FRemoved);
  EXPECT_EQ(a.Figures[0]->FUndoRefs, 1);
  // The two lines stood at 1 and 2 above the line on the base layer. Positions are those before
  // anything was taken out.
  EXPECT_EQ(a.Before[0].Position, 2);  // top first
  EXPECT_EQ(a.Before[1].Position, 1);

  // Recording an empty layer still pushes an action.
  doc.ClearLayer(1, true);
  EXPECT_EQ(doc.UndoList().size(), 2u);

  // Not recording clears the history, even for an empty layer.
  doc.ClearLayer(1, false);
  EXPECT_TRUE(doc.UndoList().empty());

  // Out of range: only the event.
  doc.ClearLayer(7, false);
  // Four calls so far, counting the empty layer and the index out of range: the event comes before
  // any check for work to do.
  EXPECT_EQ(clears, 4);

  // Index 0 is every layer.
  AddLine(doc, 1, 0, 0, 2, 2);
  // The line left on the base layer goes together with the new one, so index 0 cannot be used to
  // clear the base layer alone.
  doc.ClearLayer(0, false);
  EXPECT_EQ(doc.FigureCount(), 0);
}

// A layer's figures go in whatever order the drawing frees them: lines
// joined to figures below and above them in the z-order leave each other
// without touching a freed one (the sanitizer build checks), and each goes
// with its event; a joined figure on another layer is left with no join.
TEST(Document, ClearedLayerOfJoinedFiguresFreesThemAll) {
  // Clearing without recording and deleting the layer both free the figures at once, so each path
  // runs on the same joins.
  for (const bool Delete : {false, true}) {
    SCOPED_TRACE(Delete ? "delete layer" : "clear layer");
    TDLDrawing doc;
    doc.AddLayer("one");
    TLine* below = AddLine(doc, 1, 0, 0, 1, 1);
    TLine* middle = AddLine(doc, 1, 1, 1, 2, 2);
    TLine* above = AddLine(doc, 1, 2, 2, 3, 3);
    TLine* other = AddLine(doc, 0, 3, 3, 4, 4);
    // The middle line is joined downwards and upwards, and the upper one points back at it.
    // Whichever is freed first, another line still refers to it and has to let go.
    middle->SetStartJoin(below);
    middle->SetEndJoin(above);
    above->SetStartJoin(middle);
    other->SetStartJoin(above);
    int afterDeletes = 0;
    doc.OnAfterDelete = [&](void*) { ++afterDeletes; };
    if (Delete)
      ASSERT_TRUE(doc.DeleteLayer(1));
    else
      doc.ClearLayer(1, false);
    EXPECT_EQ(afterDeletes, 3);
    ASSERT_EQ(doc.FigureCount(), 1);
    EXPECT_EQ(doc.FigureAt(0), other);
    // The line on the base layer was joined to one that is now freed. Its pointer must be reset,
    // or the next use would read freed memory.
    EXPECT_EQ(other->FStartJoin, nullptr);
  }
}

// The figures of a layer spread among others go in one pass; undoing the
// recorded clearing puts each back where it stood.
TEST(Document, ClearedLayerComesBackInPlaceOnUndo) {
  TDLDrawing doc;
  doc.AddLayer("one");
  std::vector<TFigure*> before;
  for (int i = 0; i < 9; ++i) before.push_back(AddLine(doc, i % 3 == 1 ? 0 : 1, 0, 0, i, i));
  before[3]->SelectFigure();
  // SelectFigure marks the figure; the document's own selection list is brought into line by this
  // call.
  doc.RebuildSelectionState();
  ASSERT_EQ(doc.Selection().size(), 1u);
  doc.ClearLayer(1, true);
  ASSERT_EQ(doc.FigureCount(), 3);
  // The survivors close up without changing order: positions 0, 1 and 2 hold the former 1, 4 and
  // 7.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(doc.FigureAt(i), before[static_cast<std::size_t>(3 * i + 1)]);
  EXPECT_TRUE(doc.Selection().empty());
  EXPECT_TRUE(doc.Grips().empty());
  doc.Undo();
  ASSERT_EQ(doc.FigureCount(), 9);
  // Pointers are compared, so undo has to put back the same objects at their old positions. Copies
  // would not do.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(doc.FigureAt(i), before[static_cast<std::size_t>(i)]) << i;
}

// Many figures out in one step: deselected with their grips, freed, no
// longer named by the undo history (a modify and a replace action that name
// some of them keep their other entries), one change report, no repaint.
TEST(Document, RemoveFiguresTakesThemOutInOneStep) {
  TDLDrawing doc;
  std::vector<TLine*> lines;
  // Odd lines are red, so the predicate below takes 1, 3 and 5 and leaves 0, 2 and 4.
  for (int i = 0; i < 6; ++i) lines.push_back(AddLine(doc, 0, 0, 0, i, i, i % 2 ? clRed : clBlack));
  // One selected line is red and the other black, so the test sees a figure leave the selection
  // while another stays in it.
  lines[1]->SelectFigure();
  lines[2]->SelectFigure();
  doc.RebuildSelectionState();
  ASSERT_FALSE(doc.Grips().empty());
  auto modify = std::make_unique<TUndoAction>(TUndoKind::ukModify);
  for (TLine* l : lines) TDLDrawing::SnapshotFigure(*modify, l);
  doc.AddUndoAction(std::move(modify));
  auto replace = std::make_unique<TUndoAction>(TUndoKind::ukReplace);
  replace->Figures = {lines[1], lines[2], lines[3]};  // two new figures, then the replaced one
  replace->Before.resize(3);
  // Param says how many entries at the front of Figures are new ones; the rest are the replaced
  // ones. Removing an entry from the front part must lower it, or undo would take a replaced
  // figure for a new one.
  replace->Param = 2;
  doc.AddUndoAction(std::move(replace));
  // Building the document may already have set the flag, so it is cleared to show that the removal
  // sets it.
  doc.SetModified(false);
  int changes = 0, afterDeletes = 0;
  doc.OnDocumentChanged = [&](void*, TFigure* f) {
    // The report covers several figures at once, so no single figure is named.
    EXPECT_EQ(f, nullptr);
    ++changes;
  };
  doc.OnAfterDelete = [&](void*) { ++afterDeletes; };

  EXPECT_EQ(doc.RemoveFigures([](const TFigure& f) { return f.FPenColor == clRed; }), 3u);
  ASSERT_EQ(doc.FigureCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(doc.FigureAt(i), lines[static_cast<std::size_t>(2 * i)]);
  EXPECT_EQ(changes, 1);
  // Unlike clearing or deleting a layer, this path does not raise OnAfterDelete.
  EXPECT_EQ(afterDeletes, 0);
  EXPECT_TRUE(doc.Modified());
  ASSERT_EQ(doc.Selection().size(), 1u);
  EXPECT_EQ(doc.Selection()[0], lines[2]);
  doc.RebuildSelectionState();
  for (const auto& g : doc.Grips()) EXPECT_EQ(g->FFigure, lines[2]);
  const TUndoAction& m = *doc.UndoList()[0];
  // Figures and Before are parallel lists, so an entry has to be removed from both at the same
  // index.
  ASSERT_EQ(m.Figures.size(), 3u);
  ASSERT_EQ(m.Before.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.Figures[static_cast<std::size_t>(i)], lines[static_cast<std::size_t>(2 * i)]);
  const TUndoAction& r = *doc.UndoList()[1];
  EXPECT_EQ(r.Figures, (std::vector<TFigure*>{lines[2]}));
  EXPECT_EQ(r.Before.size(), 1u);
  EXPECT_EQ(r.Param, 1);  // one of the two new figures is left
  // Nothing left to take: no report.
  EXPECT_EQ(doc.RemoveFigures([](const TFigure& f) { return f.FPenColor == clRed; }), 0u);
  EXPECT_EQ(changes, 1);
  doc.Undo();  // the modify and replace actions touch only what is left
}

TEST(Document, UndoHistoryKeepsAtMostUndoCountActions) {
  TDLDrawing doc;
  TLine* line = AddLine(doc, 0, 0, 0, 1, 1);
  for (int i = 0; i < 30; ++i) {
    // Param serves as a serial number here, to show which actions were dropped.
    auto a = std::make_unique<TUndoAction>(TUndoKind::ukModify);
    a->Param = i;
    if (i < 2) {  // the two oldest name a live figure
      a->Figures.push_back(line);
      ++line->FUndoRefs;
    }
    doc.AddUndoAction(std::move(a));
  }
  ASSERT_EQ(doc.UndoList().size(), 24u);
  // Thirty actions against a limit of 24 push out the six oldest, numbers 0 to 5. The cursor
  // stands behind the last of the 24 that remain.
  EXPECT_EQ(doc.UndoList().front()->Param, 6);
  EXPECT_EQ(line->FUndoRefs, 0);  // dropped actions let go of it
  EXPECT_EQ(doc.UndoCursor(), 24);
  // Zero means no limit and not an empty history: the 24 actions stay, and ten more make 34.
  doc.SetUndoCount(0);  // keeps all
  for (int i = 0; i < 10; ++i) doc.AddUndoAction(std::make_unique<TUndoAction>(TUndoKind::ukModify));
  EXPECT_EQ(doc.UndoList().size(), 34u);
}

TEST(Document, MapScale) {
  TScriptedPrompts prompts;
  TScopedUserPrompts scope(prompts);
  TDLDrawing doc;
  int changes = 0;
  doc.OnMapScaleChanged = [&](void*) { ++changes; };

  // The scale is held at 1 or above, so 0 and -5 both give 1.
  doc.SetMapScale(0);
  EXPECT_EQ(doc.MapScale(), 1);
  doc.SetMapScale(-5);
  EXPECT_EQ(doc.MapScale(), 1);
  doc.SetRescaleToMap(TMapRescale::rsAskUser);
  doc.SetMapScale(50);  // no figures: nobody is asked
  EXPECT_TRUE(prompts.Calls().empty());
  // Three calls but two events: 50 to 1 and 1 to 50. Setting -5 left the scale at 1, and an
  // unchanged scale is not reported.
  EXPECT_EQ(changes, 2);

  TLine* line = AddLine(doc, 0, 10, 10, 30, 20);
  struct Case {
    TMapRescale rule;
    bool answerYes;
    double expectX2, expectY2;
    bool asked;
  };
  // Each case goes 50 -> 100 from the line (10,10)-(30,20); halving keeps the lower-left corner.
  for (const Case& c : {Case{TMapRescale::rsNever, false, 30, 20, false}, Case{TMapRescale::rsAlways, false, 20, 15, false},
                        Case{TMapRescale::rsAskUser, false, 30, 20, true},
                        Case{TMapRescale::rsAskUser, true, 20, 15, true}}) {
    SCOPED_TRACE(static_cast<int>(c.rule));
    prompts.Clear();
    line->SetBothPoints(1, DoublePoint(10, 10));
    line->SetBothPoints(2, DoublePoint(30, 20));
    // The points were written directly, so the figure is told that what it derived from them is
    // out of date.
    line->MarkStale();
    // Returns to 50 before the rule of this case is set. The rule is put back to rsNever at the
    // end of a pass, so this step neither moves the restored line nor asks a question.
    doc.SetMapScale(50);
    doc.SetRescaleToMap(c.rule);
    prompts.Clear();
    // An answer is queued just for the cases that must ask, and the call count below checks that
    // the others stayed silent.
    if (c.asked) prompts.AnswerMessage(c.answerYes ? TMsgResult::Yes : TMsgResult::No);
    doc.SetMapScale(100);
    EXPECT_EQ(doc.MapScale(), 100);
    EXPECT_DOUBLE_EQ(line->ReadPoint(1).x, 10);
    EXPECT_DOUBLE_EQ(line->ReadPoint(1).y, 10);
    EXPECT_DOUBLE_EQ(line->ReadPoint(2).x, c.expectX2);
    EXPECT_DOUBLE_EQ(line->ReadPoint(2).y, c.expectY2);
    ASSERT_EQ(prompts.Calls().size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(prompts.Calls()[0].Text,
                QStringLiteral("Draftel will Rescale the drawing according to MapScale change."));
      EXPECT_EQ(prompts.Calls()[0].Buttons, TMsgButtons::YesNo);
    }
    doc.SetRescaleToMap(TMapRescale::rsNever);
  }
}

TEST(Document, DrawingBoundsAndRotation) {
  TDLDrawing doc;
  // A drawing without figures answers a zero rectangle, and so does an empty selection further
  // down.
  const TDoubleRect none = doc.GetDrawingBounds();
  EXPECT_EQ(none.x1, 0.0);
  EXPECT_EQ(none.y1, 0.0);
  EXPECT_EQ(none.x2, 0.0);
  EXPECT_EQ(none.y2, 0.0);
  AddLine(doc, 0, 10, 40, 30, 20);
  TLine* b = AddLine(doc, 0, -5, 25, 12, 60);
  // The rectangle runs from the top left to the bottom right with y up, so y1 is the larger value:
  // x spans -5 to 30, y1 is 60 and y2 is 20.
  const TDoubleRect r = doc.GetDrawingBounds();
  EXPECT_DOUBLE_EQ(r.x1, -5);
  EXPECT_DOUBLE_EQ(r.y1, 60);
  EXPECT_DOUBLE_EQ(r.x2, 30);
  EXPECT_DOUBLE_EQ(r.y2, 20);
  EXPECT_DOUBLE_EQ(doc.GetSelectionBounds().x1, 0.0);
  b->SelectFigure();
  EXPECT_DOUBLE_EQ(doc.GetSelectionBounds().y1, 60);
  EXPECT_DOUBLE_EQ(doc.GetSelectionBounds().x1, -5);

  // A null figure has angle 0, and rotating it does nothing.
  EXPECT_DOUBLE_EQ(TDLDrawing::GetFigureAngle(nullptr), 0.0);
  doc.RotateFigure(nullptr, 1.0);
  TLine* c = AddLine(doc, 0, 0, 0, 10, 0);
  // A positive angle turns counter-clockwise. Point 1 lies 5 left of the centre, and a quarter
  // turn puts it 5 below, at (5, -5). The tolerance allows for rounding in the sine and cosine.
  doc.RotateFigure(c, 3.14159265358979323846 / 2);  // about its centre (5, 0)
  EXPECT_NEAR(c->ReadPoint(1).x, 5, 1e-9);
  EXPECT_NEAR(c->ReadPoint(1).y, -5, 1e-9);
}

// A dimension that was never drawn has no hit region; its bounds are then its
// points', so the drawing's bounds and the rescaling's base point stay with it.
TEST(Document, UndrawnDimensionsBoundTheDrawingByTheirPoints) {
  TDLDrawing doc;
  auto a = TADimLine::Create(DoublePoint(100, 100), DoublePoint(110, 100), DoublePoint(105, 106), &doc);
  // This Create takes no layer, unlike the one used below for the second dimension, so the layer
  // is set by hand before the figure is appended.
  a->FLayer = doc.GetLayer(0);
  TFigure* f = doc.AppendFigure(std::move(a));
  const TDoubleRect r = doc.GetDrawingBounds();  // min x, max y, max x, min y
  EXPECT_DOUBLE_EQ(r.x1, 100);
  EXPECT_DOUBLE_EQ(r.y1, 106);
  EXPECT_DOUBLE_EQ(r.x2, 110);
  EXPECT_DOUBLE_EQ(r.y2, 100);
  auto c = TCDimLine::Create(DoublePoint(120, 90), DoublePoint(130, 95), doc.GetLayer(0), 1, &doc);
  doc.AppendFigure(std::move(c));
  // The second dimension reaches down to y 90 but starts at x 120, so the bottom edge moves while
  // the left edge stays at 100.
  EXPECT_DOUBLE_EQ(doc.GetDrawingBounds().y2, 90);
  EXPECT_DOUBLE_EQ(doc.GetDrawingBounds().x1, 100);

  doc.SetRescaleToMap(TMapRescale::rsAlways);
  // The default scale is 50, so 100 gives a factor of one half. The base point is (100, 90): x 100
  // stays where it is and 110 becomes 105.
  doc.SetMapScale(100);  // halves the drawing about its lower-left corner
  EXPECT_DOUBLE_EQ(f->ReadPoint(1).x, 100);
  EXPECT_DOUBLE_EQ(f->ReadPoint(2).x, 105);
}

TEST(Document, UserHooks) {
  TDLDrawing doc;
  TLine* line = AddLine(doc, 0, 0, 0, 1, 1);
  bool test = true;
  // With no handler the answer is false and the caller's flag is left alone, so the figure's own
  // hit test can go on.
  EXPECT_FALSE(doc.DoUserHitTest("key", line, test, 1, 2));
  EXPECT_TRUE(test);
  EXPECT_FALSE(doc.DoUserDraw("key", nullptr, false, line));

  doc.OnUserHitTest = [&](void*, const std::string& Key, TFigure* F, double X, double Y, bool& Test, bool& Tested) {
    EXPECT_EQ(Key, "key");
    EXPECT_EQ(F, line);
    // Two results travel separately: Tested becomes the return value and says that the handler
    // decided, while Test is the decision. With X 1 and Y 2 the call returns true and sets the
    // flag to false.
    Test = X > Y;
    Tested = true;
  };
  EXPECT_TRUE(doc.DoUserHitTest("key", line, test, 1, 2));
  EXPECT_FALSE(test);
  // Passing Greyed on as Drawed shows that the argument reaches the handler and that the return
  // value is what the handler reports. The null canvas is just handed through.
  doc.OnUserDraw = [&](void*, const std::string&, TCanvas*, TFigure*, bool Greyed, bool& Drawed) { Drawed = Greyed; };
  EXPECT_TRUE(doc.DoUserDraw("key", nullptr, true, line));
  EXPECT_FALSE(doc.DoUserDraw("key", nullptr, false, line));
}

// The document opens no window: a rich-text box is edited through the dialogs
// of whoever runs the document, with the document's prompts, and without them
// the edit is refused and the bytes stay as they were.
TEST(Document, RichTextIsEditedThroughTheDialogsItIsLent) {
  struct TDialogs : IDocumentDialogs {
    IUserPrompts* AskedWith = nullptr;
    bool EditRichText(std::string& Rtf, IUserPrompts& Prompts) override {
      AskedWith = &Prompts;
      Rtf += "edited";
      return true;
    }
  };
  TDLDrawing doc;
  // Figures reach the document through this interface, so the edit is called the same way here.
  IDrawingServices& services = doc;
  std::string rtf = "{\\rtf1 a}";
  EXPECT_FALSE(services.EditRichText(rtf));
  EXPECT_EQ(rtf, "{\\rtf1 a}");

  TDialogs dialogs;
  TScriptedPrompts prompts;
  // Prompts and dialogs are lent by pointer, and their owner has to keep them alive while they are
  // set. Passing null takes the dialogs away, and the edit is refused again.
  doc.SetPrompts(&prompts);
  doc.SetDialogs(&dialogs);
  EXPECT_EQ(doc.Dialogs(), &dialogs);
  EXPECT_TRUE(services.EditRichText(rtf));
  EXPECT_EQ(rtf, "{\\rtf1 a}edited");
  EXPECT_EQ(dialogs.AskedWith, &prompts);
  // The prompts are passed on to the dialogs, and the document itself asks nothing with them.
  EXPECT_TRUE(prompts.Calls().empty());

  doc.SetDialogs(nullptr);
  EXPECT_FALSE(services.EditRichText(rtf));
}

TEST(Document, CollectFacesWithoutHandlersCollectsNothing) {
  TDLDrawing doc;
  AddLine(doc, 0, 0, 0, 1, 1);
  doc.CollectFaces();
  EXPECT_TRUE(doc.Faces().empty());
  struct Face : TFace {};
  int perFigure = 0;
  // The handler runs once for each figure and appends to the list it is given, which takes
  // ownership of the faces.
  doc.OnCollectFigureFaces = [&](void*, TFigure*, TFaceList& Faces) {
    ++perFigure;
    Faces.push_back(std::make_unique<Face>());
  };
  doc.CollectFaces();
  doc.CollectFaces();  // starts afresh
  // One figure and two collections give two calls but a single face, because the list is emptied
  // before it is filled again. Face pointers from an earlier collection are therefore no longer
  // valid.
  EXPECT_EQ(perFigure, 2);
  EXPECT_EQ(doc.Faces().size(), 1u);
}

TEST(Document, DefaultSettersPublishOrApplyToTheSelection) {
  TDLDrawing doc;
  std::vector<std::int32_t> pen;
  // Subscribing reports the present value at once, which is why black comes before red in the list
  // below.
  doc.GUIStates().Find(92)->Subscribe(&doc, [&](void*, std::int32_t, std::int32_t Num, const std::string&, double,
                                                bool) { pen.push_back(Num); });
  doc.SetDefaultPenColor(clRed);
  EXPECT_EQ(doc.DefaultPenColor(), clRed);
  EXPECT_EQ(pen, (std::vector<std::int32_t>{clBlack, clRed}));
  doc.SetDefaultPenWidth(3);
  // The width is published one lower than it is set, 3 as 2, so a subscriber must not take the
  // number for the width itself.
  EXPECT_EQ(doc.GUIStates().Find(97)->NumVal(), 2);

  TLine* line = AddLine(doc, 0, 0, 0, 1, 1, clBlack);
  line->SelectFigure();
  // Brings the document's selection up to date after the figure was marked. Whether a setter
  // changes the default or the figures depends on that selection.
  doc.RedrawSelection();
  ASSERT_EQ(doc.SelectedCount(), 1);
  // With a figure selected, the colour goes to the figure and the default stays red. Without a
  // selection, the same setter changed the default above.
  doc.SetDefaultPenColor(clBlue);
  EXPECT_EQ(line->FPenColor, clBlue);
  EXPECT_EQ(doc.DefaultPenColor(), clRed);
}

}  // namespace
}  // namespace orv
