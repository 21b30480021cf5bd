// The undo history over a plain figure list: bounds, redo clearing, z positions
// restored, lazily taken after-records, chains, replace, custom undo, and the
// figures the history keeps alive and frees.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cad/document/undo_history.h"
#include "cad/figures/figure.h"
#include "cad/figures/line.h"

using namespace orv;

namespace {

int gDestroyed = 0;

// A line that counts its destruction.
class TCountedLine : public TLine {
 public:
  using TLine::TLine;
  ~TCountedLine() override { ++gDestroyed; }
};

// A figure list standing in for the drawing.
class TFakeDrawing : public IUndoTarget {
 public:
  std::vector<std::unique_ptr<TFigure>> Figures;
  int Before = 0, After = 0, Refreshes = 0, Cancels = 0, Deselects = 0;

  std::int32_t UndoFigureCount() const override { return static_cast<std::int32_t>(Figures.size()); }
  std::int32_t UndoIndexOf(const TFigure* F) const override {
    for (std::size_t i = 0; i < Figures.size(); ++i)
      if (Figures[i].get() == F) return static_cast<std::int32_t>(i);
    return -1;
  }
  std::unique_ptr<TFigure> UndoTakeFigure(std::int32_t I) override {
    std::unique_ptr<TFigure> f = std::move(Figures[static_cast<std::size_t>(I)]);
    Figures.erase(Figures.begin() + I);
    return f;
  }
  void UndoPutFigure(std::int32_t I, std::unique_ptr<TFigure> F) override {
    if (I < 0 || I > UndoFigureCount()) I = UndoFigureCount();
    Figures.insert(Figures.begin() + I, std::move(F));
  }
  void UndoDeselect(TFigure* F) override {
    ++Deselects;
    F->FSelected = 0;
  }
  void CancelTool() override { ++Cancels; }
  void BeforeUndo() override { ++Before; }
  void AfterUndo() override { ++After; }
  void UndoRefresh() override { ++Refreshes; }

  TFigure* Add(double X) {
    Figures.push_back(TLine::Create<TCountedLine>(1, X, 0, X + 1, 1, 0, clBlack, 0, nullptr, 1, nullptr));
    return Figures.back().get();
  }
  std::vector<TFigure*> Order() const {
    std::vector<TFigure*> v;
    for (const auto& f : Figures) v.push_back(f.get());
    return v;
  }
};

class UndoHistory : public ::testing::Test {
 protected:
  void SetUp() override { gDestroyed = 0; }
  TFakeDrawing D;
  TUndoHistory H{D};

  std::unique_ptr<TUndoAction> DeleteAction(std::initializer_list<TFigure*> Figs) {
    auto A = std::make_unique<TUndoAction>(TUndoKind::ukDelete);
    for (TFigure* f : Figs) H.RemoveInto(*A, f);
    return A;
  }
};

}  // namespace

TEST_F(UndoHistory, BoundedListDropsTheOldest) {
  TFigure* Deleted = D.Add(0);
  D.Add(1);
  H.AddUndoAction(DeleteAction({Deleted}));  // the oldest holds the only reference to Deleted
  EXPECT_EQ(Deleted->FUndoRefs, 1);
  EXPECT_EQ(H.HeldCount(), 1);
  for (int i = 0; i < 23; ++i) H.RecordInsertUndo(D.Figures[0].get(), 0);
  EXPECT_EQ(H.ActionCount(), 24);
  EXPECT_EQ(gDestroyed, 0);
  H.RecordInsertUndo(D.Figures[0].get(), 0);  // the 25th
  EXPECT_EQ(H.ActionCount(), 24);
  EXPECT_EQ(gDestroyed, 1);  // the deleted figure went with its action
  EXPECT_EQ(H.HeldCount(), 0);
  EXPECT_EQ(D.Figures[0]->FUndoRefs, 24);  // the inserted figure stays in the drawing
  // UndoCount 0 keeps everything.
  H.SetUndoCount(0);
  for (int i = 0; i < 30; ++i) H.RecordInsertUndo(D.Figures[0].get(), 0);
  EXPECT_EQ(H.ActionCount(), 54);
  H.ClearUndo();
  EXPECT_EQ(H.ActionCount(), 0);
  EXPECT_EQ(D.Figures[0]->FUndoRefs, 0);
  EXPECT_EQ(D.Figures.size(), 1u);
}

TEST_F(UndoHistory, NewEditAfterUndoClearsRedo) {
  TFigure* A = D.Add(0);
  H.RecordInsertUndo(A, 0);
  TFigure* B = D.Add(1);
  H.RecordInsertUndo(B, 0);
  TFigure* C = D.Add(2);
  H.RecordInsertUndo(C, 0);
  H.Undo();
  H.Undo();
  EXPECT_EQ(H.Cursor(), 2);
  EXPECT_EQ(D.Figures.size(), 1u);
  EXPECT_EQ(H.HeldCount(), 2);
  EXPECT_EQ(D.Before, 2);
  EXPECT_EQ(D.After, 2);
  TFigure* E = D.Add(3);
  H.RecordInsertUndo(E, 0);
  EXPECT_EQ(H.ActionCount(), 2);
  EXPECT_EQ(H.Cursor(), 0);
  EXPECT_FALSE(H.CanRedo());
  EXPECT_EQ(gDestroyed, 2);  // B and C lived only in the dropped actions
  const auto Kept = D.Order();
  H.Redo();
  EXPECT_EQ(D.Order(), Kept);
  EXPECT_EQ(D.Refreshes, 2);  // the two undos; the empty redo does not refresh
}

TEST_F(UndoHistory, DeletedFiguresReturnToTheirPositions) {
  for (int i = 0; i < 5; ++i) D.Add(i);
  const auto Start = D.Order();
  H.AddUndoAction(DeleteAction({Start[1], Start[3]}));
  EXPECT_EQ(D.Figures.size(), 3u);
  EXPECT_EQ(Start[1]->FRemoved, 1);
  H.Undo();
  EXPECT_EQ(D.Order(), Start);
  EXPECT_EQ(Start[1]->FRemoved, 0);
  EXPECT_EQ(Start[1]->FSelected, 1);
  EXPECT_EQ(Start[3]->FSelected, 1);
  H.Redo();
  EXPECT_EQ(D.Order(), (std::vector<TFigure*>{Start[0], Start[2], Start[4]}));
  H.Undo();
  EXPECT_EQ(D.Order(), Start);
}

TEST_F(UndoHistory, MoveUndoRedoUndoEndsAtTheStart) {
  TFigure* L = D.Add(10);
  H.SnapshotFigures({L});
  L->MoveBy(5, 7);
  H.Undo();
  EXPECT_DOUBLE_EQ(L->GetPoint(1).x, 10.0);
  EXPECT_DOUBLE_EQ(L->GetPoint(2).y, 1.0);
  ASSERT_EQ(H.ActionAt(0)->After.size(), 1u);
  H.Redo();
  EXPECT_DOUBLE_EQ(L->GetPoint(1).x, 15.0);
  EXPECT_DOUBLE_EQ(L->GetPoint(2).y, 8.0);
  H.Undo();
  EXPECT_DOUBLE_EQ(L->GetPoint(1).x, 10.0);
  EXPECT_DOUBLE_EQ(L->GetPoint(1).y, 0.0);
  EXPECT_EQ(L->FPointCount, 2);
  EXPECT_EQ(D.Figures.size(), 1u);
}

TEST_F(UndoHistory, ChainedDeleteAndInsertStepTogether) {
  TFigure* A = D.Add(0);
  TFigure* B = D.Add(1);
  auto Del = DeleteAction({A, B});
  Del->Chain = 2;
  H.AddUndoAction(std::move(Del));
  TFigure* Joined = D.Add(5);
  H.RecordInsertUndo(Joined, 1);
  H.Undo();
  EXPECT_EQ(D.Order(), (std::vector<TFigure*>{A, B}));
  EXPECT_EQ(H.Cursor(), 2);
  EXPECT_EQ(D.Before, 2);  // the chained step raises its own pair inside the outer one
  H.Redo();
  EXPECT_EQ(D.Order(), (std::vector<TFigure*>{Joined}));
  EXPECT_EQ(H.Cursor(), 0);
  H.ClearUndo();
  EXPECT_EQ(gDestroyed, 2);
}

TEST_F(UndoHistory, ReplaceAndZOrder) {
  TFigure* A = D.Add(0);
  TFigure* B = D.Add(1);
  TFigure* C = D.Add(2);
  // C becomes two pieces.
  TFigure* P1 = D.Add(3);
  TFigure* P2 = D.Add(4);
  H.AddUndoAction(H.BuildReplace({P1, P2}, {C}));
  EXPECT_EQ(D.Order(), (std::vector<TFigure*>{A, B, P1, P2}));
  H.Undo();
  EXPECT_EQ(D.Order(), (std::vector<TFigure*>{A, B, C}));
  H.Redo();
  EXPECT_EQ(D.Order(), (std::vector<TFigure*>{A, B, P1, P2}));
  // Bring A to the front.
  auto Z = std::make_unique<TUndoAction>(TUndoKind::ukZOrder);
  Z->Figures.push_back(A);
  Z->Before.push_back(TUndoState::FromPosition(0));
  Z->After.push_back(TUndoState::FromPosition(3));
  D.Figures.push_back(D.UndoTakeFigure(0));
  H.AddUndoAction(std::move(Z));
  H.Undo();
  EXPECT_EQ(D.Order(), (std::vector<TFigure*>{A, B, P1, P2}));
  H.Redo();
  EXPECT_EQ(D.Order(), (std::vector<TFigure*>{B, P1, P2, A}));
  // Undo everything, then a new edit drops the redo chain: the pieces go.
  H.Undo();
  H.Undo();
  EXPECT_EQ(D.Order(), (std::vector<TFigure*>{A, B, C}));
  H.RecordInsertUndo(D.Add(9), 0);
  EXPECT_EQ(gDestroyed, 2);
  EXPECT_EQ(H.HeldCount(), 0);
}

TEST_F(UndoHistory, CustomUndoTakesOver) {
  std::vector<bool> Calls;
  H.OnCustomUndo = [&](bool isRedo) { Calls.push_back(isRedo); };
  EXPECT_FALSE(H.RecordUndo());
  EXPECT_TRUE(H.StoredRecordUndo());
  H.RecordInsertUndo(D.Add(0), 0);
  H.SnapshotFigures({D.Figures[0].get()});
  EXPECT_EQ(H.ActionCount(), 0);
  H.Undo();
  H.Redo();
  EXPECT_EQ(Calls, (std::vector<bool>{false, true}));
  EXPECT_EQ(D.Cancels, 2);
  EXPECT_EQ(D.Before, 0);
  H.OnCustomUndo = nullptr;
  H.SetRecordUndo(false);
  H.RecordInsertUndo(D.Figures[0].get(), 0);
  EXPECT_EQ(H.ActionCount(), 0);
}

TEST_F(UndoHistory, NothingToUndoOrRedo) {
  H.Undo();
  H.Redo();
  EXPECT_EQ(D.Before, 0);
  EXPECT_EQ(D.Refreshes, 0);
  // An action that was built and never pushed frees what it took out.
  TFigure* A = D.Add(0);
  H.DiscardAction(DeleteAction({A}));
  EXPECT_EQ(gDestroyed, 1);
  EXPECT_TRUE(D.Figures.empty());
}

TEST_F(UndoHistory, FiguresHeldAcrossSeveralActionsAreFreedOnce) {
  TFigure* A = D.Add(0);
  H.RecordInsertUndo(A, 0);
  H.SnapshotFigures({A});
  H.AddUndoAction(DeleteAction({A}));
  EXPECT_EQ(A->FUndoRefs, 3);
  H.Undo();  // A back
  H.Undo();  // modify undone
  H.Undo();  // insert undone: A held again
  EXPECT_TRUE(H.Holds(A));
  H.Redo();
  H.Redo();
  H.Redo();
  EXPECT_TRUE(H.Holds(A));
  H.SetUndoCount(1);
  H.RecordInsertUndo(D.Add(1), 0);  // drops all three older actions
  EXPECT_EQ(gDestroyed, 1);
  EXPECT_EQ(H.ActionCount(), 1);
}

TEST_F(UndoHistory, FiguresKeptByTheActionPassToTheHistory) {
  // A recorder that takes the figure out itself and leaves it in the action's keeping.
  D.Add(0);
  auto A = std::make_unique<TUndoAction>(TUndoKind::ukDelete);
  std::unique_ptr<TFigure> F = D.UndoTakeFigure(0);
  F->FRemoved = 1;
  TFigure* Raw = F.get();
  A->Figures.push_back(Raw);
  A->Before.push_back(TUndoState::FromPosition(0));
  A->KeepFigure(std::move(F));
  H.AddUndoAction(std::move(A));
  EXPECT_TRUE(H.Holds(Raw));
  EXPECT_EQ(Raw->FUndoRefs, 1);
  H.Undo();
  ASSERT_EQ(D.Figures.size(), 1u);
  EXPECT_EQ(D.Figures[0].get(), Raw);
  H.Redo();
  H.ClearUndo();
  EXPECT_EQ(gDestroyed, 1);
}
