#include <gtest/gtest.h>

#include "foundation/records/undo_action.h"

namespace orv {
// The undo record only knows figures as opaque pointers; a stand-in is enough here.
class TFigure {
 public:
  explicit TFigure(int* destroyed) : FDestroyed(destroyed) {}
  // The counter belongs to the test and must outlive every figure that points to it.
  virtual ~TFigure() { ++*FDestroyed; }

 private:
  int* FDestroyed;
};

namespace {

TEST(UndoAction, CreatedEmpty) {
  TUndoAction a(TUndoKind::ukZOrder);
  EXPECT_EQ(static_cast<int>(a.Kind), 3);
  EXPECT_EQ(a.Param, 0);
  EXPECT_EQ(a.Chain, 0);
  EXPECT_TRUE(a.Figures.empty());
  EXPECT_TRUE(a.Before.empty());
  EXPECT_TRUE(a.After.empty());
  EXPECT_EQ(static_cast<int>(TUndoKind::ukReplace), 8);
}

TEST(UndoAction, HoldsFiguresWithoutOwningThemUnlessKept) {
  int destroyed = 0;
  TFigure shown(&destroyed);
  {
    TUndoAction a(TUndoKind::ukDelete);
    a.Figures.push_back(&shown);
    a.Before.push_back(TUndoState::FromRecord({1, 2, 3}));
    auto deleted = std::make_unique<TFigure>(&destroyed);
    // Taken before the move, since the unique_ptr is empty afterwards.
    TFigure* raw = deleted.get();
    a.Figures.push_back(raw);
    a.KeepFigure(std::move(deleted));
    EXPECT_TRUE(a.Keeps(raw));
    EXPECT_FALSE(a.Keeps(&shown));
    EXPECT_EQ(a.Before[0].Record.size(), 3u);
  }
  EXPECT_EQ(destroyed, 1);  // only the kept figure went with the action

  TUndoAction b(TUndoKind::ukInsert);
  auto fig = std::make_unique<TFigure>(&destroyed);
  TFigure* raw = fig.get();
  b.KeepFigure(std::move(fig));
  // ReleaseKept returns a plain pointer that the caller now owns, so it goes straight into a
  // unique_ptr.
  std::unique_ptr<TFigure> back(b.ReleaseKept(raw));
  EXPECT_EQ(back.get(), raw);
  EXPECT_EQ(b.KeptCount(), 0u);
  EXPECT_EQ(b.ReleaseKept(raw), nullptr);

  TUndoAction z(TUndoKind::ukZOrder);
  z.Param = 1;
  z.Before.push_back(TUndoState::FromPosition(4));
  EXPECT_EQ(z.Before[0].Position, 4);
  EXPECT_TRUE(z.Before[0].Record.empty());
}

}  // namespace
}  // namespace orv
