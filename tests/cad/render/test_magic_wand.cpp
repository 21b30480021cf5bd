// Magic wand: the similar-colour fill and the contour walk.
#include "cad/render/magic_wand.h"

#include <gtest/gtest.h>

#include <QColor>

namespace orv {
namespace {

tbool2darray NewMask(int W, int H) { return tbool2darray(W, std::vector<bool>(H, false)); }

int Marked(const tbool2darray& M) {
  int N = 0;
  for (const auto& C : M)
    for (bool b : C) N += b;
  return N;
}

QImage Filled(int W, int H, QColor C) {
  QImage I(W, H, QImage::Format_RGB888);
  I.fill(C);
  return I;
}

TEST(MagicWand, FillMarksTheSimilarRegionOnly) {
  // A 5 x 5 white square inside black, with a near-white pixel (within 45) and a grey one (beyond).
  QImage I = Filled(9, 9, Qt::black);
  for (int y = 2; y <= 6; ++y)
    for (int x = 2; x <= 6; ++x) I.setPixelColor(x, y, Qt::white);
  I.setPixelColor(3, 3, QColor(220, 220, 220));
  I.setPixelColor(5, 5, QColor(200, 200, 200));
  auto M = NewMask(9, 9);
  MagicWandFill(I, 4, 4, M, 0.3, qRgb(255, 255, 255));
  EXPECT_EQ(Marked(M), 24);
  EXPECT_TRUE(M[3][3]);
  EXPECT_FALSE(M[5][5]);
  EXPECT_FALSE(M[1][4]);
}

TEST(MagicWand, SeedsWithoutARegion) {
  // An isolated seed: its neighbours differ, nothing is marked, the seed neither.
  QImage I = Filled(5, 5, Qt::black);
  I.setPixelColor(2, 2, Qt::white);
  auto M = NewMask(5, 5);
  MagicWandFill(I, 2, 2, M, 0.3, qRgb(255, 255, 255));
  EXPECT_EQ(Marked(M), 0);
  // Seeds outside the bitmap, or a mask smaller than the bitmap, mark nothing.
  for (auto [X, Y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{5, 2}, std::pair{2, 5}}) {
    auto N = NewMask(5, 5);
    MagicWandFill(Filled(5, 5, Qt::white), X, Y, N, 0.3, qRgb(255, 255, 255));
    EXPECT_EQ(Marked(N), 0) << X << "," << Y;
  }
  auto Small = NewMask(3, 3);
  MagicWandFill(Filled(5, 5, Qt::white), 1, 1, Small, 0.3, qRgb(255, 255, 255));
  EXPECT_EQ(Marked(Small), 0);
}

TEST(MagicWand, LargeRegionCompletes) {
  // 360,000 pixels: far more than any fixed queue would hold.
  auto M = NewMask(605, 605);
  MagicWandFill(Filled(600, 600, Qt::white), 300, 300, M, 0.3, qRgb(255, 255, 255));
  EXPECT_EQ(Marked(M), 600 * 600);
  TPointArray P;
  bool Closed = true;
  TraceRegionContour(M, P, Closed);
  EXPECT_FALSE(P.empty());
}

TEST(MagicWand, ContourCases) {
  struct Case {
    const char* Name;
    int W, H;
    std::vector<std::pair<int, int>> Marks;
    std::size_t Points;
    bool Closed;
    std::vector<std::pair<int, int>> Path = {};  // checked when given
  };
  std::vector<std::pair<int, int>> Square, Border;
  for (int x = 2; x <= 4; ++x)
    for (int y = 2; y <= 4; ++y) Square.push_back({x, y});
  // A region over the left border: the border column is never an edge.
  for (int x = 0; x <= 3; ++x)
    for (int y = 1; y <= 4; ++y) Border.push_back({x, y});
  const Case Cases[] = {
      {"one pixel", 5, 5, {{2, 2}}, 1, true},
      {"mask under 3 x 3", 2, 5, {{1, 2}}, 0, false},
      {"nothing marked", 5, 5, {}, 0, false},
      {"3 x 3 square (back at its start)", 7, 7, Square, 9, true},
      {"border region", 6, 6, Border, 8, false},
      // The walk comes back through the start once; its mark goes then, so the
      // last step cannot return to it a second time.
      {"L of three pixels", 5, 4, {{2, 1}, {3, 1}, {2, 2}}, 4, true, {{2, 1}, {3, 1}, {2, 1}, {2, 2}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto M = NewMask(C.W, C.H);
    for (auto [x, y] : C.Marks) M[x][y] = true;
    TPointArray P;
    bool Closed = !C.Closed;
    TraceRegionContour(M, P, Closed);
    EXPECT_EQ(P.size(), C.Points);
    EXPECT_EQ(Closed, C.Closed);
    if (C.Path.empty()) continue;
    std::vector<std::pair<int, int>> Walked;
    for (const TPoint& p : P) Walked.push_back({p.x, p.y});
    EXPECT_EQ(Walked, C.Path);
  }
}

}  // namespace
}  // namespace orv
