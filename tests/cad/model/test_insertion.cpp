// The insertion interface: layers by index, selection, the one insert event
// per call, undo only for lines, and polylines with too few points.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <numbers>
#include <vector>

#include "cad/model/drawing.h"
#include "cad/model/insertion.h"
#include "cad/figures/arc.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/group.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "cad/figures/text.h"
#include "cad/figures/vertex.h"
#include "cad/figures/wmf_object.h"
#include "tests/support/metafile_builder.h"

using namespace orv;

namespace {

// The three vectors run in parallel: index i in each describes the same event. The count and
// selection are read while the event is running, which lets a test prove that the figure was
// already appended and selected by then.
struct TInsertLog {
  std::vector<TInsertReason> Reasons;
  std::vector<int> CountAtEvent;
  std::vector<bool> SelectedAtEvent;
};

// The handler keeps references to both arguments, so the log must stay alive for as long as the
// document can raise the event.
void Watch(TDLDrawing& Doc, TInsertLog& Log) {
  Doc.OnObjectInserted = [&Doc, &Log](void*, TInsertReason R) {
    Log.Reasons.push_back(R);
    Log.CountAtEvent.push_back(Doc.FigureCount());
    // A new figure goes to the end of the list, so the last one is the one just inserted. The
    // count is tested first so that an empty document never asks for index -1.
    Log.SelectedAtEvent.push_back(Doc.FigureCount() > 0 && Doc.FigureAt(Doc.FigureCount() - 1)->FSelected);
  };
}

const TDoublePointArr kTriangle{{0, 0, 0}, {10, 0, 0}, {5, 8, 0}};

}  // namespace

TEST(Insertion, LayerIndexOutOfRangeMeansLayerZero) {
  TDLDrawing Doc;
  Doc.AddLayer("one");
  // The document has layers 0 and 1, so these are one below the range, the first index past it and
  // one far past it.
  for (std::int32_t Index : {-1, 2, 99}) {
    TLine* L = AddLine(Doc, Index, 1, 0, 0, 5, 5, 0, clRed, 0, false);
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(L->FLayer, Doc.GetLayer(0)) << Index;
  }
  EXPECT_EQ(AddLine(Doc, 1, 1, 0, 0, 5, 5, 0, clRed, 0, false)->FLayer, Doc.GetLayer(1));
  EXPECT_EQ(AddRectangle(Doc, 5, 1, 0, 0, 5, 5, 0, clRed, 1, clWhite, false)->FLayer, Doc.GetLayer(0));
  EXPECT_EQ(AddPolyline(Doc, -3, kTriangle, 1, 0, clRed, 0, 1, clWhite, false, false)->FLayer, Doc.GetLayer(0));
}

TEST(Insertion, EachCallRaisesOneEventAfterAppendAndSelect) {
  TDLDrawing Doc;
  TInsertLog Log;
  Watch(Doc, Log);
  TLine* L = AddLine(Doc, 0, 2, 1, 2, 3, 4, 1, clBlue, 1, true);
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->FPenWidth, 2);
  EXPECT_EQ(L->FPenColor, clBlue);
  EXPECT_EQ(L->FDrawing, &Doc);
  EXPECT_EQ(L->FPermanent, 1);
  // Points count from 1, so point 2 is the end of the line, (3, 4).
  EXPECT_DOUBLE_EQ(L->GetPoint(2).y, 4.0);
  EXPECT_TRUE(Doc.HasSelection());
  TRectangle* R = AddRectangle(Doc, 0, 1, 0, 0, 10, 20, 0, clRed, 1, clWhite, false);
  ASSERT_NE(R, nullptr);
  const double Corners[4][2] = {{0, 0}, {10, 0}, {10, 20}, {0, 20}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(R->GetPoint(i + 1).x, Corners[i][0]) << i;
    EXPECT_DOUBLE_EQ(R->GetPoint(i + 1).y, Corners[i][1]) << i;
  }
  TPolyline* P = AddPolygon(Doc, 0, kTriangle, 1, 0, clRed, 0, clGreen, true);
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->FClosed, 1);
  EXPECT_EQ(P->FRowStyle, 0);
  EXPECT_EQ(P->FPointCount, 3);
  // The line is made without a layer or drawing, so the checks below can hold only if AddFigure
  // sets both. Index 9 does not exist and falls back to layer 0.
  auto Own = TLine::Create(1, 0, 0, 1, 1, 0, clBlack, 0, nullptr, 1, nullptr);
  TFigure* F = AddFigure(Doc, 9, std::move(Own), false);
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(F->FDrawing, &Doc);
  EXPECT_EQ(F->FLayer, Doc.GetLayer(0));
  EXPECT_EQ(AddFigure(Doc, 0, nullptr, false), nullptr);

  // Four calls put a figure in; the null one adds no entry. Counts of 1 to 4 show that each event
  // follows its append, and the selected flags repeat the last argument of the four calls.
  EXPECT_EQ(Log.Reasons, std::vector<TInsertReason>(4, TInsertReason::irInserted));
  EXPECT_EQ(Log.CountAtEvent, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Log.SelectedAtEvent, (std::vector<bool>{true, false, true, false}));
  EXPECT_TRUE(Doc.Modified());
}

TEST(Insertion, PolylineNeedsTwoPoints) {
  TDLDrawing Doc;
  TInsertLog Log;
  Watch(Doc, Log);
  // An empty list and a single point are both below the minimum. Selection is asked for in each
  // call, so the checks after the loop also show that a refused call selects nothing.
  for (const TDoublePointArr& Pts : {TDoublePointArr{}, TDoublePointArr{{1, 1, 0}}}) {
    EXPECT_EQ(AddPolyline(Doc, 0, Pts, 1, 0, clRed, 0, 1, clWhite, false, true), nullptr);
    EXPECT_EQ(AddPolygon(Doc, 0, Pts, 1, 0, clRed, 1, clWhite, true), nullptr);
  }
  EXPECT_EQ(Doc.FigureCount(), 0);
  EXPECT_TRUE(Log.Reasons.empty());
  EXPECT_FALSE(Doc.Modified());
  EXPECT_FALSE(Doc.HasSelection());
  // Two points are the smallest list that is accepted.
  EXPECT_NE(AddPolyline(Doc, 0, {{0, 0, 0}, {1, 1, 0}}, 1, 0, clRed, 0, 1, clWhite, false, false), nullptr);
}

TEST(Insertion, OnlyLinesAreRecordedForUndo) {
  TDLDrawing Doc;
  AddRectangle(Doc, 0, 1, 0, 0, 5, 5, 0, clRed, 1, clWhite, false);
  AddPolyline(Doc, 0, kTriangle, 1, 0, clRed, 0, 1, clWhite, false, false);
  // Recording is on here, as the line added next does make a step, so the empty list is due to the
  // kind of figure.
  EXPECT_TRUE(Doc.UndoList().empty());
  TLine* L = AddLine(Doc, 0, 1, 0, 0, 5, 5, 0, clRed, 0, false);
  ASSERT_EQ(Doc.UndoList().size(), 1u);
  EXPECT_EQ(Doc.UndoList()[0]->Kind, TUndoKind::ukInsert);
  EXPECT_EQ(Doc.UndoList()[0]->Chain, 0);
  EXPECT_EQ(L->FUndoRefs, 1);
  Doc.Undo();
  EXPECT_EQ(Doc.FigureCount(), 2);
  Doc.Redo();
  EXPECT_EQ(Doc.FigureCount(), 3);
  // Redo puts the same object back at its old index, not a copy, so L stays valid through undo and
  // redo.
  EXPECT_EQ(Doc.FigureAt(2), L);
  // Not recording: no step.
  Doc.SetRecordUndo(false);
  AddLine(Doc, 0, 1, 0, 0, 5, 5, 0, clRed, 0, false);
  EXPECT_EQ(Doc.UndoList().size(), 1u);
}

TEST(Insertion, CurvedFiguresOnTheirLayerWithoutUndo) {
  TDLDrawing Doc;
  Doc.AddLayer("one");
  TInsertLog Log;
  Watch(Doc, Log);
  TCircle* C = AddCircle(Doc, -1, 2, 10, 20, 5, 1, clRed, 0, clBlue, false);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->FLayer, Doc.GetLayer(0));
  EXPECT_DOUBLE_EQ(C->FRadius, 5);
  EXPECT_DOUBLE_EQ(C->GetPoint(1).y, 20);
  EXPECT_EQ(C->FBrushColor, clBlue);
  // A quarter turn carries the end of the first axis from (8, 0) to (0, 8). The cosine of pi / 2
  // is not exactly zero in floating point, so x is compared with a tolerance.
  TEllipse* E = AddEllipse(Doc, 1, 1, 0, 0, 8, 3, std::numbers::pi / 2, 0, clBlack, 1, clWhite, true);
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->FLayer, Doc.GetLayer(1));
  EXPECT_DOUBLE_EQ(E->FRadiusX, 8);
  EXPECT_DOUBLE_EQ(E->FRadiusY, 3);
  EXPECT_NEAR(E->GetPoint(2).x, 0, 1e-12);  // the first axis turned upright
  EXPECT_DOUBLE_EQ(E->GetPoint(2).y, 8);
  TArc* A = AddArc(Doc, 7, 1, 1, 1, 4, 0.5, 1.5, 0, clBlack, 1, clWhite, TArcStyle::asChord, false);
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->FLayer, Doc.GetLayer(0));
  EXPECT_DOUBLE_EQ(A->FStartAngle, 0.5);
  EXPECT_DOUBLE_EQ(A->FEndAngle, 1.5);
  EXPECT_EQ(A->FArcStyle, TArcStyle::asChord);
  EXPECT_EQ(A->FPermanent, 1);
  EXPECT_EQ(A->FDrawing, &Doc);
  EXPECT_EQ(Log.Reasons, std::vector<TInsertReason>(3, TInsertReason::irInserted));
  EXPECT_EQ(Log.SelectedAtEvent, (std::vector<bool>{false, true, false}));
  // Checked so that the empty undo list below cannot be explained by recording being switched off.
  EXPECT_TRUE(Doc.RecordUndo());
  EXPECT_TRUE(Doc.UndoList().empty());
  EXPECT_TRUE(Doc.Modified());
}

TEST(Insertion, VertexAndTextOnTheirLayerWithoutUndo) {
  TDLDrawing Doc;
  Doc.AddLayer("one");
  TInsertLog Log;
  Watch(Doc, Log);
  TVertex* V = AddVertex(Doc, 9, true, 10, 20);
  ASSERT_NE(V, nullptr);
  EXPECT_STREQ(V->ClassName(), "TVertex");
  EXPECT_EQ(V->FLayer, Doc.GetLayer(0));
  EXPECT_DOUBLE_EQ(V->GetPoint(1).y, 20);
  TText* T = AddText(Doc, 1, "R=", 5, 6, 0.5, 2.5, 0.0, "Tahoma", GREEK_CHARSET, clRed, false);
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->FLayer, Doc.GetLayer(1));
  EXPECT_EQ(T->FDrawing, &Doc);
  EXPECT_EQ(T->FPermanent, 1);
  EXPECT_EQ(T->FText, "R=");
  EXPECT_DOUBLE_EQ(T->FAngle2, 0.5);  // the rotation, stored after construction
  EXPECT_DOUBLE_EQ(T->FHeight, 2.5);
  EXPECT_DOUBLE_EQ(T->FFontWidth, 0.0);
  EXPECT_EQ(T->FFont.Name, "Tahoma");
  EXPECT_EQ(T->FFont.Charset, GREEK_CHARSET);
  EXPECT_EQ(T->FPenColor, clRed);
  EXPECT_EQ(T->FBoundsStale, 1);  // the box follows at the next drawing
  EXPECT_EQ(Log.Reasons, std::vector<TInsertReason>(2, TInsertReason::irInserted));
  EXPECT_EQ(Log.SelectedAtEvent, (std::vector<bool>{true, false}));
  EXPECT_TRUE(Doc.UndoList().empty());
  EXPECT_TRUE(Doc.Modified());
}

TEST(Insertion, GroupMembersTakeTheLayerAndDrawing) {
  TDLDrawing Doc;
  Doc.AddLayer("one");
  std::unique_ptr<TFigureGrp> G = TFigureGrp::Create(nullptr, nullptr);
  // Both lines start with no layer or drawing, so what the loop finds on them must have come from
  // AddFigure passing its values down through the group.
  G->AddMember(TLine::Create(1, 0, 0, 1, 1, 0, clBlack, 0, nullptr, 1, nullptr));
  G->AddMember(TLine::Create(1, 2, 2, 3, 3, 0, clBlack, 0, nullptr, 1, nullptr));
  // Kept before the move to show that AddFigure returns the very group it was given.
  TFigureGrp* Raw = G.get();
  ASSERT_EQ(AddFigure(Doc, 1, std::move(G), true), Raw);
  for (const auto& m : Raw->FMembers) {
    EXPECT_EQ(m->FLayer, Doc.GetLayer(1));
    EXPECT_EQ(m->FDrawing, &Doc);
  }
  EXPECT_EQ(Raw->FSelected, 1);
  EXPECT_TRUE(Doc.UndoList().empty());
}

// Many figures at a time: all on one layer (group members too), after the
// figures already there in their order, one event once all are in, nothing
// selected or recorded; an empty list (or one of nothing) changes nothing.
TEST(Insertion, AddFiguresPutsAllInWithOneEvent) {
  TDLDrawing Doc;
  Doc.AddLayer("one");
  AddVertex(Doc, 0, false, 0, 0);
  // Adding the vertex marked the document as modified. The flag is cleared so that the check after
  // the two empty calls can detect a change made by AddFigures.
  Doc.SetModified(false);
  TInsertLog Log;
  Watch(Doc, Log);
  TFigureList None;
  None.push_back(nullptr);
  AddFigures(Doc, 1, std::move(None));
  AddFigures(Doc, 1, TFigureList{});
  EXPECT_TRUE(Log.Reasons.empty());
  EXPECT_FALSE(Doc.Modified());

  TFigureList Figures;
  std::vector<TFigure*> Made;
  for (int i = 0; i < 3; ++i) {
    Figures.push_back(TText::Create(std::to_string(i), i, i, 2, 0, "Arial", 0, clRed, nullptr, 1, nullptr));
    // AddFigures takes ownership of the list, so plain pointers are kept for checking identity and
    // order afterwards.
    Made.push_back(Figures.back().get());
  }
  std::unique_ptr<TFigureGrp> G = TFigureGrp::Create(nullptr, nullptr);
  G->AddMember(TLine::Create(1, 0, 0, 1, 1, 0, clBlack, 0, nullptr, 1, nullptr));
  Made.push_back(G.get());
  Figures.push_back(std::move(G));
  Figures.push_back(nullptr);
  AddFigures(Doc, 7, std::move(Figures));  // no layer 7: layer 0
  // One vertex, three texts and one group make five; the null at the end of the list is skipped.
  ASSERT_EQ(Doc.FigureCount(), 5);
  for (int i = 0; i < 4; ++i) {
    // The offset of 1 steps over the vertex that was there first: Made[0] is at index 1 and the
    // group, Made[3], at index 4.
    EXPECT_EQ(Doc.FigureAt(i + 1), Made[static_cast<std::size_t>(i)]);
    EXPECT_EQ(Made[static_cast<std::size_t>(i)]->FLayer, Doc.GetLayer(0));
    EXPECT_EQ(Made[static_cast<std::size_t>(i)]->FDrawing, &Doc);
    EXPECT_EQ(Made[static_cast<std::size_t>(i)]->FSelected, 0);
  }
  EXPECT_EQ(static_cast<TFigureGrp*>(Made[3])->FMembers[0]->FLayer, Doc.GetLayer(0));
  EXPECT_EQ(Log.Reasons, std::vector<TInsertReason>{TInsertReason::irInserted});
  // The only event sees all five figures, so it is raised after the last append.
  EXPECT_EQ(Log.CountAtEvent, std::vector<int>{5});
  EXPECT_TRUE(Doc.Modified());
  EXPECT_TRUE(Doc.UndoList().empty());
}

TEST(Insertion, AMetafileObjectHoldsItsOwnCopyAndCopiesInAnEmptyFolder) {
  TDLDrawing Doc;
  Doc.AddLayer("one");
  TInsertLog Log;
  Watch(Doc, Log);
  std::vector<std::uint8_t> Bytes =
      test::TEmfBuilder({0, 0, 188, 94}, {0, 0, 5000, 2500}).Rectangle({0, 0, 50, 50}).Eof().Bytes();
  TWMFObject* M = AddMetafileObject(Doc, 1, ByteSpan(Bytes.data(), Bytes.size()), 10, 20, true);
  ASSERT_TRUE(M);
  const std::vector<std::uint8_t> Original = Bytes;
  Bytes.assign(Bytes.size(), 0);  // the caller's buffer goes away
  EXPECT_EQ(M->FMetafileBytes, Original);
  EXPECT_EQ(M->FLayer, Doc.GetLayer(1));
  EXPECT_TRUE(M->FSelected);
  EXPECT_TRUE(M->FFileName.empty());
  // The frame is 5000 hundredths of a millimetre wide, which is 50 mm, so point 3 lies 50 away
  // from the insertion x of 10. The absolute value accepts either direction.
  EXPECT_NEAR(std::fabs(M->ReadPoint(3).x - 10), 50, 1e-9);
  EXPECT_EQ(Log.Reasons, std::vector<TInsertReason>{TInsertReason::irInserted});
  EXPECT_TRUE(Log.SelectedAtEvent[0]);
  EXPECT_TRUE(Doc.UndoList().empty());
  EXPECT_TRUE(Doc.Modified());

  QTemporaryDir Dir;
  const QString Old = QDir::currentPath();
  // The clone is made in an empty folder, so it cannot get its picture from a file there. The old
  // folder is restored before the next ASSERT, which would leave the test early on failure and
  // skip the restoring.
  QDir::setCurrent(Dir.path());
  std::unique_ptr<TFigure> Copy = M->CloneFigure();
  QDir::setCurrent(Old);
  auto* C = dynamic_cast<TWMFObject*>(Copy.get());
  ASSERT_TRUE(C);
  EXPECT_TRUE(C->FMetafile);
  EXPECT_EQ(C->FMetafileBytes, Original);

  // Bytes that are no metafile make nothing.
  std::string Error;
  const std::uint8_t Junk[] = {1, 2, 3, 4};
  EXPECT_FALSE(AddMetafileObject(Doc, 0, ByteSpan(Junk, 4), 0, 0, false, &Error));
  EXPECT_FALSE(Error.empty());
  // Still only the first metafile: the refused bytes left no figure behind.
  EXPECT_EQ(Doc.FigureCount(), 1);
}

TEST(Insertion, CloneAsEditObjectsAddsOneGroupAndKeepsTheMetafile) {
  TDLDrawing Doc;
  const std::vector<std::uint8_t> Bytes =
      test::TEmfBuilder({0, 0, 188, 94}, {0, 0, 5000, 2500}).Rectangle({0, 0, 50, 50}).Ellipse({60, 0, 90, 30}).Eof().Bytes();
  TWMFObject* M = AddMetafileObject(Doc, 0, ByteSpan(Bytes.data(), Bytes.size()), 10, 20, false);
  ASSERT_TRUE(M);
  // The menu items are numbered from 100, so command 100 below runs the first of them.
  std::int32_t Tag = 100;
  M->AddMenuItems(nullptr, Tag);
  M->MenuCommand(100);
  ASSERT_EQ(Doc.FigureCount(), 2);
  EXPECT_EQ(Doc.FigureAt(0), M);
  auto* G = dynamic_cast<TFigureGrp*>(Doc.FigureAt(1));
  ASSERT_TRUE(G);
  // One member for the rectangle record and one for the ellipse record.
  EXPECT_EQ(G->FMembers.size(), 2u);
  Doc.Undo();
  // A single undo removes the whole group, and the metafile object stays because its own insertion
  // was never recorded.
  EXPECT_EQ(Doc.FigureCount(), 1);
}
