// The dimension renderers, probed on offscreen pictures: pixels where heads,
// marks and labels must (or must not) be, label ink against the dimension
// line, and the hit region each builds.
#include "cad/render/engine.h"

#include "render_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace orv {
namespace {

using test::BindScaled;
using test::IsInk;

constexpr double kPi = std::numbers::pi;

// Label ink: the labels below are red, every line black.
bool IsRed(const QImage& I, int X, int Y) {
  if (!I.rect().contains(X, Y)) return false;
  const QColor C = I.pixelColor(X, Y);
  return C.red() - C.green() > 60 && C.red() - C.blue() > 60;
}

QRect BoxOf(const QImage& I, const std::function<bool(int, int)>& Take) {
  QRect B;
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X)
      if (Take(X, Y)) B = B.isNull() ? QRect(X, Y, 1, 1) : B.united(QRect(X, Y, 1, 1));
  return B;
}

QRect RedBox(const QImage& I) {
  return BoxOf(I, [&](int X, int Y) { return IsRed(I, X, Y); });
}

TDimensionStyle Style(const char* Text, std::uint8_t Labeling, std::uint8_t TextPosition, std::uint8_t EndType) {
  TDimensionStyle S;
  S.Text = Text;
  S.FontName = "Courier New";
  S.LineColor = clBlack;
  S.TextColor = clRed;
  S.FontHeight = 6.0;
  S.Labeling = Labeling;
  S.TextPosition = TextPosition;
  S.EndType = EndType;
  return S;
}

// A 400 x 300 picture of world (0..100, 0..75) at 4 pixels per unit, y up.
class DimensionRender : public test::TImageTest<400, 300> {
 protected:
  void SetUp() override { BindScaled(Engine, Canvas, 4.0, 0, 0, 300); }
  TPoint Px(double X, double Y) { return Engine.ToDevice(DoublePoint(X, Y)); }
  // The horizontal dimension of (X1, 20)-(X2, 20) with its line at y = 40,
  // given right to left.
  QImage& Horizontal(const TDimensionStyle& S, double X1 = 20, double X2 = 80) {
    Engine.DrawHorzDimension(DoublePoint(X2, 20), DoublePoint(X1, 20), DoublePoint(50, 40), S, Region);
    return Done();
  }
  THitRegion Region;
};

TEST_F(DimensionRender, InsideLabelWithHeadsSitsOnAWhiteBoxCentredOnTheLine) {
  const QImage& I = Horizontal(Style("1 1", 0, 0, 1));
  const TPoint A = Px(20, 40), B = Px(80, 40);
  // Solid heads at both ends, on the line's height: 1.2 units wide at their base (3.5 from the tip).
  for (const int Dx : {8, 12}) {
    EXPECT_TRUE(IsInk(I, A.x + Dx, A.y - 2) && IsInk(I, A.x + Dx, A.y + 2)) << Dx;
    EXPECT_TRUE(IsInk(I, B.x - Dx, B.y - 2) && IsInk(I, B.x - Dx, B.y + 2)) << Dx;
  }
  EXPECT_FALSE(IsInk(I, A.x + 20, A.y - 2));  // beyond the head only the line
  // The label is centred between the extension lines, on the line; the blank
  // between its two characters shows the white box over the line.
  const QRect Label = RedBox(I);
  ASSERT_FALSE(Label.isNull());
  EXPECT_NEAR(Label.center().x(), (A.x + B.x) / 2.0, 3);
  EXPECT_LT(Label.top(), A.y);
  EXPECT_GT(Label.bottom(), A.y);
  EXPECT_FALSE(IsInk(I, (A.x + B.x) / 2, A.y));
  EXPECT_TRUE(IsInk(I, A.x + 30, A.y));  // the line itself
}

TEST_F(DimensionRender, TextPositionPutsTheLabelAboveOrBelowTheLine) {
  struct Case {
    std::uint8_t Position;
    bool Above;
  };
  for (const Case C : {Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(int(C.Position));
    Img.fill(Qt::white);
    Region.Free();
    const QImage& I = Horizontal(Style("1 1", 0, C.Position, 1));
    const int Y3 = Px(50, 40).y;
    const QRect Label = RedBox(I);
    ASSERT_FALSE(Label.isNull());
    if (C.Above)
      EXPECT_LE(Label.bottom(), Y3);
    else
      EXPECT_GE(Label.top(), Y3);
    // Not on a box: the line runs on under the label's middle.
    EXPECT_TRUE(IsInk(I, Px(50, 40).x, Y3));
  }
}

// "Left": the left outside arrow is 8 units plus the label's width long and carries the label.
TEST_F(DimensionRender, LeftLabelingLengthensTheLeftArrowByTheLabel) {
  const TDimensionStyle S = Style("2.5 m", 1, 1, 1);
  const QImage& I = Horizontal(S, 35, 85);
  const TPoint A = Px(35, 40);
  int Left = A.x;
  while (IsInk(I, Left - 1, A.y)) --Left;
  // The label's width in its font: the height in pixels, characters at 90 % of their natural width.
  TCanvas M;
  M.Font.Name = S.FontName;
  M.Font.Height = 24;
  M.Font.Width = SafeRound(0.9 * M.GetTextMetrics().AveCharWidth);
  const int J = M.TextWidth(QString::fromLatin1(S.Text.c_str()));
  EXPECT_NEAR(A.x - Left, 32 + J, 2);
  const QRect Label = RedBox(I);
  ASSERT_FALSE(Label.isNull());
  EXPECT_GE(Label.left(), Left);
  EXPECT_LT(Label.right(), A.x - 32 + 4 + 2);
  EXPECT_LE(Label.bottom(), A.y);
  // The right arrow stays 8 units long.
  const TPoint B = Px(85, 40);
  EXPECT_TRUE(IsInk(I, B.x + 30, B.y));
  EXPECT_FALSE(IsInk(I, B.x + 34, B.y));
}

// End marks at (x, y3) on the device: dots of 1 unit (4 px) fill the
// diagonal neighbours, slashes run 1 unit up to the right and down to the
// left at 45 degrees, plain ends have neither.
TEST_F(DimensionRender, EndTypesMarkTheEnds) {
  struct Case {
    std::uint8_t EndType;
    bool UpRight, DownRight;  // ink at (x + 2, y - 2) and (x - 2, y + 2); at (x + 2, y + 2)
  };
  for (const Case C : {Case{0, false, false}, Case{2, true, true}, Case{3, true, false}}) {
    SCOPED_TRACE(int(C.EndType));
    Img.fill(Qt::white);
    Region.Free();
    const QImage& I = Horizontal(Style("", 0, 1, C.EndType));
    for (const TPoint P : {Px(20, 40), Px(80, 40)}) {
      EXPECT_EQ(IsInk(I, P.x + 2, P.y - 2), C.UpRight);
      EXPECT_EQ(IsInk(I, P.x - 2, P.y + 2), C.UpRight);
      EXPECT_EQ(IsInk(I, P.x + 2, P.y + 2), C.DownRight);
      if (C.EndType == 3) {
        EXPECT_TRUE(IsInk(I, P.x + 3, P.y - 3));
        EXPECT_TRUE(IsInk(I, P.x - 3, P.y + 3));
      }
      EXPECT_FALSE(IsInk(I, P.x + 6, P.y - 6));
    }
  }
}

// Labeling beyond the renderer's range: extension lines only.
TEST_F(DimensionRender, LabelingOutOfRangeDrawsNoLineAndNoLabel) {
  const QImage& I = Horizontal(Style("1 1", 7, 0, 1));
  EXPECT_TRUE(RedBox(I).isNull());
  const TPoint A = Px(20, 40);
  EXPECT_TRUE(IsInk(I, A.x, A.y));  // the extension line passes the line's height
  for (int X = A.x + 3; X < Px(80, 40).x - 2; ++X) ASSERT_FALSE(IsInk(I, X, A.y)) << X;
}

// The region covers the lines and the label's rectangle, and is only built into an empty slot.
TEST_F(DimensionRender, RegionHoldsTheLabelRectangleAndOnlyFillsAnEmptySlot) {
  const QImage& I = Horizontal(Style("1 1", 0, 1, 1));
  ASSERT_TRUE(Region.IsBuilt());
  const QRect Label = RedBox(I);
  EXPECT_TRUE(Region.Region().contains(Label.center()));
  EXPECT_TRUE(Region.Region().contains(QPoint(Label.left(), Label.bottom())));
  EXPECT_TRUE(Region.Contains(Px(30, 40).x, Px(30, 40).y + 1));  // the line's band
  EXPECT_TRUE(Region.Contains(Px(20, 30).x + 1, Px(20, 30).y));  // an extension line
  EXPECT_FALSE(Region.Contains(Px(50, 10).x, Px(50, 10).y));

  THitRegion Taken = THitRegion::MakeSuppressed();
  Engine.DrawHorzDimension(DoublePoint(20, 20), DoublePoint(80, 20), DoublePoint(50, 40), Style("1 1", 0, 1, 1),
                           Taken);
  EXPECT_TRUE(Taken.IsSuppressed());
  const QRegion Before = Region.Region();
  Engine.DrawHorzDimension(DoublePoint(0, 0), DoublePoint(10, 0), DoublePoint(5, 5), Style("1 1", 0, 1, 1), Region);
  EXPECT_EQ(Region.Region(), Before);
}

// The label is drawn at 90 % of the font's natural character width.
TEST_F(DimensionRender, LabelCharactersAreNinetyPercentOfTheirNaturalWidth) {
  TDimensionStyle S = Style("MMMMMMMMMM", 0, 1, 0);
  S.FontHeight = 10.0;  // 40 px
  Engine.DrawHorzDimension(DoublePoint(5, 20), DoublePoint(95, 20), DoublePoint(50, 40), S, Region);
  const int Narrow = RedBox(Done()).width();

  QImage Natural = test::WhiteImage(400, 300);
  {
    TCanvas C(&Natural);
    C.Font.Name = S.FontName;
    C.Font.Height = 40;
    C.Font.Color = clRed;
    C.BkMode = bkTransparent;
    C.TextOut(10, 10, QStringLiteral("MMMMMMMMMM"));
  }
  const int Full = RedBox(Natural).width();
  ASSERT_GT(Full, 100);
  EXPECT_NEAR(double(Narrow) / Full, 0.9, 0.03);
}

// The vertical renderer writes its inside label upright, centred on the line's middle.
TEST_F(DimensionRender, VerticalInsideLabelIsUpright) {
  Engine.DrawVertDimension(DoublePoint(20, 10), DoublePoint(20, 70), DoublePoint(50, 40), Style("12.5 m", 0, 1, 1),
                           Region);
  const QImage& I = Done();
  const QRect Label = RedBox(I);
  ASSERT_FALSE(Label.isNull());
  EXPECT_GT(Label.height(), 2 * Label.width());
  const TPoint M = Px(50, 40);
  EXPECT_NEAR(Label.center().y(), M.y, 3);
  EXPECT_LE(Label.right(), M.x);  // near side: left of the line
  EXPECT_TRUE(IsInk(I, M.x, Px(50, 20).y));
}

// The aligned label follows the line unless it is always horizontal.
TEST_F(DimensionRender, AlignedLabelTurnsWithTheLineUnlessAlwaysHorizontal) {
  for (const bool Horizontal : {false, true}) {
    SCOPED_TRACE(Horizontal);
    Img.fill(Qt::white);
    Region.Free();
    Engine.DrawAlignedDimension(DoublePoint(20, 10), DoublePoint(60, 50), DoublePoint(30, 40),
                                Style("MMMMMMMM", 0, 1, 1), Horizontal, Region);
    const QRect Label = RedBox(Done());
    ASSERT_FALSE(Label.isNull());
    if (Horizontal)
      EXPECT_GT(Label.width(), 3 * Label.height());
    else
      EXPECT_NEAR(double(Label.width()) / Label.height(), 1.0, 0.35);  // along the 45-degree line
  }
}

// A diameter dimension draws its inner guide between the points; without it
// "Inside" still draws the line, with outside labeling only the arrows.
TEST_F(DimensionRender, CentreDimensionGuides) {
  const TPoint M = Px(50, 40);
  struct Case {
    std::uint8_t Labeling;
    bool Inner;
    bool LineInside;
  };
  for (const Case C : {Case{0, false, true}, Case{1, false, false}, Case{1, true, true}}) {
    SCOPED_TRACE(::testing::Message() << int(C.Labeling) << " " << C.Inner);
    Img.fill(Qt::white);
    Region.Free();
    Engine.DrawCDimension(DoublePoint(20, 40), DoublePoint(80, 40), Style("", C.Labeling, 0, 1), false, true, C.Inner,
                          Region);
    EXPECT_EQ(IsInk(Done(), M.x, M.y), C.LineInside);
    EXPECT_EQ(IsInk(Done(), Px(20, 40).x - 10, M.y), C.Labeling == 1);  // the left outside arrow
    EXPECT_EQ(IsInk(Done(), Px(80, 40).x + 10, M.y), C.Labeling == 1);  // the outer guide's arrow
  }
}

// Outside arcs of 8 units: half a radian each at radius 16, none between the ends.
TEST_F(DimensionRender, ArcDimensionOutsideArcs) {
  const TDoublePoint C = DoublePoint(50, 35);
  auto At = [&](double Angle) { return Px(C.x + 16 * std::cos(Angle), C.y + 16 * std::sin(Angle)); };
  auto InkNear = [&](const QImage& I, TPoint P) {
    for (int Dy = -1; Dy <= 1; ++Dy)
      for (int Dx = -1; Dx <= 1; ++Dx)
        if (IsInk(I, P.x + Dx, P.y + Dy)) return true;
    return false;
  };
  struct Case {
    std::uint8_t Position;
    bool Middle, Outside, Beyond;  // ink at pi/4, at -0.3, at -0.7
  };
  for (const Case K : {Case{0, true, false, false}, Case{1, false, true, false}}) {
    SCOPED_TRACE(int(K.Position));
    Img.fill(Qt::white);
    Region.Free();
    TDoublePoint S = DoublePoint(-1, -1), E = S;
    Engine.DrawArcDimension(C, 16, 0, kPi / 2, Style("", 0, 0, 0), 0.0, K.Position, Region, S, E);
    const QImage& I = Done();
    EXPECT_EQ(InkNear(I, At(kPi / 4)), K.Middle);
    EXPECT_EQ(InkNear(I, At(-0.3)), K.Outside);
    EXPECT_EQ(InkNear(I, At(kPi / 2 + 0.3)), K.Outside);
    EXPECT_FALSE(InkNear(I, At(-0.7)));
    EXPECT_NEAR(S.x, 66, 1e-9);
    EXPECT_NEAR(S.y, 35, 1e-9);
    EXPECT_NEAR(E.x, 50, 1e-9);
    EXPECT_NEAR(E.y, 51, 1e-9);
  }
}

// Guides reach from beside the arc towards the centre; the label sits beyond the arc's middle.
TEST_F(DimensionRender, ArcDimensionGuidesAndLabel) {
  const TDoublePoint C = DoublePoint(50, 35);
  TDoublePoint S, E;
  Engine.DrawArcDimension(C, 20, 0, kPi / 2, Style("90", 0, 0, 0), 10.0, 0, Region, S, E);
  const QImage& I = Done();
  EXPECT_TRUE(IsInk(I, Px(C.x + 15, C.y).x, Px(C.x + 15, C.y).y));   // on the start guide
  EXPECT_FALSE(IsInk(I, Px(C.x + 5, C.y).x, Px(C.x + 5, C.y).y));    // short of the centre
  const QRect Label = RedBox(I);
  ASSERT_FALSE(Label.isNull());
  const TPoint Anchor = Px(C.x + 23 * std::cos(kPi / 4), C.y + 23 * std::sin(kPi / 4));
  EXPECT_NEAR(Label.center().x(), Anchor.x, 4);
  EXPECT_NEAR(Label.center().y(), Anchor.y, 4);
  EXPECT_TRUE(Region.Region().contains(Label.center()));
  EXPECT_TRUE(Region.Contains(Px(C.x + 15, C.y).x, Px(C.x + 15, C.y).y));
}

}  // namespace
}  // namespace orv
