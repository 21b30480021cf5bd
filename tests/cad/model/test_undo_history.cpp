// Undo history over a plain figure list: bounds, redo clearing, z positions
// restored, lazily taken after-records, chains, replace, custom undo, and the
// figures the actions keep alive and free.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cad/model/undo_history.h"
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
  int Before = 0, After = 0, Refreshes = 0, Cancels = 0;

  std::int32_t UndoIndexOf(const TFigure* F) const override {
    for (std::size_t i = 0; i < Figures.size(); ++i)
      if (Figures[i].get() == F) return static_cast<std::int32_t>(i);
    return -1;
  }
  std::unique_ptr<TFigure> UndoTakeFigure(std::int32_t I) override {
    std::unique_ptr<TFigure> f = std::move(Figures[static_cast<std::size_t>(I)]);
    Figures.erase(Figures.begin() + I);
    f->FSelected = 0;
    return f;
  }
  void UndoPutFigure(std::int32_t I, std::unique_ptr<TFigure> F) override {
    const auto n = static_cast<std::int32_t>(Figures.size());
    if (I < 0 || I > n) I = n;
    Figures.insert(Figures.begin() + I, std::move(F));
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
  void TearDown() override { H.Clear(); }
  TFakeDrawing D;
  TUndoActions List;
  std::int32_t Cursor = 0;
  std::int32_t UndoCount = 24;
  TUndoHistory H{D, List, Cursor};

  void Push(std::unique_ptr<TUndoAction> A) { H.Add(std::move(A), UndoCount); }
  void Insert(TFigure* F, std::int32_t Chain = 0) { Push(TUndoHistory::InsertAction(F, Chain)); }
  void Snapshot(TFigure* F) {
    auto A = std::make_unique<TUndoAction>(TUndoKind::ukModify);
    TUndoHistory::SnapshotFigure(*A, F);
    Push(std::move(A));
  }
  std::unique_ptr<TUndoAction> DeleteAction(std::initializer_list<TFigure*> Figs) {
    auto A = std::make_unique<TUndoAction>(TUndoKind::ukDelete);
    for (TFigure* f : Figs) H.RemoveInto(*A, f);
    return A;
  }
};

}  // namespace

TEST_F(UndoHistory, BoundedListDropsTheOldest) {
  TFigure* Deleted = D.Add(0);
  TFigure* Kept = D.Add(1);
  Push(DeleteAction({Deleted}));  // the oldest action keeps the deleted figure
  EXPECT_EQ(Deleted->FUndoRefs, 1);
  EXPECT_EQ(Deleted->FRemoved, 1);
  for (int i = 0; i < 23; ++i) Insert(Kept);
  EXPECT_EQ(List.size(), 24u);
  EXPECT_EQ(gDestroyed, 0);
  Insert(Kept);  // the 25th
  EXPECT_EQ(List.size(), 24u);
  EXPECT_EQ(Cursor, 24);
  EXPECT_EQ(gDestroyed, 1);  // the deleted figure went with its action
  EXPECT_EQ(List.front()->Kind, TUndoKind::ukInsert);
  EXPECT_EQ(Kept->FUndoRefs, 24);  // the inserted figure stays in the drawing
  // UndoCount 0 keeps everything.
  UndoCount = 0;
  for (int i = 0; i < 30; ++i) Insert(Kept);
  EXPECT_EQ(List.size(), 54u);
  H.Clear();
  EXPECT_TRUE(List.empty());
  EXPECT_EQ(Cursor, 0);
  EXPECT_EQ(Kept->FUndoRefs, 0);
  EXPECT_EQ(D.Figures.size(), 1u);
}

TEST_F(UndoHistory, NewEditAfterUndoClearsRedo) {
  TFigure* A = D.Add(0);
  Insert(A);
  Insert(D.Add(1));
  Insert(D.Add(2));
  H.Undo();
  H.Undo();
  EXPECT_EQ(Cursor, 1);
  EXPECT_EQ(D.Order(), (std::vector<TFigure*>{A}));
  EXPECT_EQ(D.Before, 2);
  EXPECT_EQ(D.After, 2);
  Insert(D.Add(3));
  EXPECT_EQ(List.size(), 2u);
  EXPECT_EQ(Cursor, 2);
  EXPECT_EQ(gDestroyed, 2);  // the two undone figures lived only in the dropped actions
  const auto Kept = D.Order();
  H.Redo();  // nothing to redo
  EXPECT_EQ(D.Order(), Kept);
  EXPECT_EQ(D.Refreshes, 2);
}

TEST_F(UndoHistory, DeletedFiguresReturnToTheirPositions) {
  for (int i = 0; i < 5; ++i) D.Add(i);
  const auto Start = D.Order();
  Push(DeleteAction({Start[1], Start[3]}));
  EXPECT_EQ(D.Figures.size(), 3u);
  H.Undo();
  EXPECT_EQ(D.Order(), Start);
  EXPECT_EQ(Start[1]->FRemoved, 0);
  EXPECT_EQ(Start[1]->FSelected, 1);
  EXPECT_EQ(Start[3]->FSelected, 1);
  EXPECT_EQ(Start[0]->FSelected, 0);
  H.Redo();
  EXPECT_EQ(D.Order(), (std::vector<TFigure*>{Start[0], Start[2], Start[4]}));
  H.Undo();
  EXPECT_EQ(D.Order(), Start);
}

TEST_F(UndoHistory, MoveUndoRedoUndoEndsAtTheStart) {
  TFigure* L = D.Add(10);
  Snapshot(L);
  L->MoveBy(5, 7);
  H.Undo();
  EXPECT_DOUBLE_EQ(L->GetPoint(1).x, 10.0);
  EXPECT_DOUBLE_EQ(L->GetPoint(2).y, 1.0);
  ASSERT_EQ(List[0]->After.size(), 1u);  // taken at the first undo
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
  Push(std::move(Del));
  TFigure* Joined = D.Add(5);
  Insert(Joined, 1);
  H.Undo();
  EXPECT_EQ(D.Order(), (std::vector<TFigure*>{A, B}));
  EXPECT_EQ(Cursor, 0);
  EXPECT_EQ(D.Before, 2);  // the chained step raises its own pair inside the outer one
  EXPECT_EQ(D.After, 2);
  H.Redo();
  EXPECT_EQ(D.Order(), (std::vector<TFigure*>{Joined}));
  EXPECT_EQ(Cursor, 2);
  H.Clear();
  EXPECT_EQ(gDestroyed, 2);
}

TEST_F(UndoHistory, ReplaceAndZOrder) {
  TFigure* A = D.Add(0);
  TFigure* B = D.Add(1);
  TFigure* C = D.Add(2);
  // C becomes two pieces.
  TFigure* P1 = D.Add(3);
  TFigure* P2 = D.Add(4);
  Push(H.BuildReplace({P1, P2}, {C}));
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
  Push(std::move(Z));
  H.Undo();
  EXPECT_EQ(D.Order(), (std::vector<TFigure*>{A, B, P1, P2}));
  H.Redo();
  EXPECT_EQ(D.Order(), (std::vector<TFigure*>{B, P1, P2, A}));
  // Undo both, then a new edit drops them: the pieces go.
  H.Undo();
  H.Undo();
  EXPECT_EQ(D.Order(), (std::vector<TFigure*>{A, B, C}));
  Insert(D.Add(9));
  EXPECT_EQ(gDestroyed, 2);
}

TEST_F(UndoHistory, CustomUndoTakesOver) {
  std::vector<bool> Calls;
  H.OnCustomUndo = [&](bool isRedo) { Calls.push_back(isRedo); };
  Insert(D.Add(0));
  H.Undo();
  H.Redo();
  EXPECT_EQ(Calls, (std::vector<bool>{false, true}));
  EXPECT_EQ(D.Cancels, 2);
  EXPECT_EQ(D.Before, 0);
  EXPECT_EQ(D.Figures.size(), 1u);
}

TEST_F(UndoHistory, NothingToUndoOrRedo) {
  H.Undo();
  H.Redo();
  EXPECT_EQ(D.Before, 0);
  EXPECT_EQ(D.Refreshes, 0);
  EXPECT_EQ(D.Cancels, 2);
  // A built action that is never pushed frees what it took out.
  TFigure* A = D.Add(0);
  { auto Unused = DeleteAction({A}); }
  EXPECT_EQ(gDestroyed, 1);
  EXPECT_TRUE(D.Figures.empty());
}

TEST_F(UndoHistory, AFigureRemovedBehindTheHistoryIsNotTouched) {
  TFigure* A = D.Add(0);
  Snapshot(A);
  Insert(A);
  // The host takes the figure out without recording and frees it.
  D.Figures.clear();
  EXPECT_EQ(gDestroyed, 1);
  H.Undo();
  H.Undo();
  H.Redo();
  H.Redo();
  EXPECT_TRUE(D.Figures.empty());
  // Told of it, the history drops its references altogether.
  TFigure* B = D.Add(1);
  Insert(B);
  Snapshot(B);
  H.Forget(B);
  D.Figures.clear();
  EXPECT_TRUE(List.back()->Figures.empty());
  EXPECT_TRUE(List.back()->Before.empty());
  H.Undo();
  H.Undo();
  H.Redo();
  H.Redo();
  EXPECT_TRUE(D.Figures.empty());
}

TEST_F(UndoHistory, FigureNamedBySeveralActionsIsFreedOnce) {
  TFigure* A = D.Add(0);
  Insert(A);
  Snapshot(A);
  Push(DeleteAction({A}));
  EXPECT_EQ(A->FUndoRefs, 2);
  H.Undo();  // A back
  H.Undo();  // modify undone
  H.Undo();  // insert undone: A out again
  EXPECT_TRUE(List[0]->Keeps(A));
  H.Redo();
  H.Redo();
  H.Redo();
  EXPECT_TRUE(List[2]->Keeps(A));
  UndoCount = 1;
  Insert(D.Add(1));  // drops all three older actions
  EXPECT_EQ(gDestroyed, 1);
  EXPECT_EQ(List.size(), 1u);
}
