// The slice figure of a result: the values it takes from its slice, its
// number at the centroid, the yellow fill while selected, a figure read back
// from a project (its number and values with it; hatched without a number
// from a file saved without them) and one drawn with the polyline tool.
#include <gtest/gtest.h>

#include "analysis/section/geometry.h"
#include "analysis/slices/slice.h"
#include "app/section/slice_figure.h"
#include "cad/model/selection.h"
#include "cad/model/undo_history.h"
#include "cad/figures/figure.h"
#include "section_fixture.h"

namespace orv::test {
namespace {

TSlice LoadedSlice(float Q, float Omega) {
  TSlice s;
  s.FWeight = 120.5f;
  s.FAlpha = -12.25f;
  s.FPhi = 30.0f;
  s.FCohesion = 10.0f;
  s.FWidth = 1.5f;
  s.FHeight = 4.75f;
  s.FPoreForce = 7.0f;
  s.FPondedForce = 3.5f;
  s.FPressureHead = 0.75f;
  s.FLoad = Q;
  s.FLoadAngle = Omega;
  s.FCentroid = DoublePoint(38, 30);
  return s;
}

TEST(SliceFigure, TakesTheSlicesValuesAndSplitsItsLoadByItsAngle) {
  struct Case {
    float Omega;
    float Vertical, Horizontal;
  };
  // Q cos w and Q sin w, each as a 32-bit float: at 90 degrees the cosine of
  // pi/2 in doubles leaves a trace.
  const Case cases[] = {{0.0f, 20.0f, 0.0f}, {90.0f, 20.0f * 6.123233995736766e-17f, 20.0f}, {30.0f, 17.3205081f, 10.0f}};
  for (const Case& c : cases) {
    auto figure = NewFigure<TSliceFigure>(nullptr, 0, nullptr);
    TSliceFigure& f = *figure;
    f.AssignSlice(LoadedSlice(20.0f, c.Omega));
    EXPECT_FLOAT_EQ(f.FVerticalLoad, c.Vertical) << c.Omega;
    EXPECT_FLOAT_EQ(f.FHorizontalLoad, c.Horizontal) << c.Omega;
    EXPECT_EQ(f.FWeight, 120.5f);
    EXPECT_EQ(f.FAlpha, -12.25f);
    EXPECT_EQ(f.FPhi, 30.0f);
    EXPECT_EQ(f.FCohesion, 10.0f);
    EXPECT_EQ(f.FWidth, 1.5f);
    EXPECT_EQ(f.FHeight, 4.75f);
    EXPECT_EQ(f.FPoreForce, 7.0f);
    EXPECT_EQ(f.FPondedForce, 3.5f);
    EXPECT_EQ(f.FPressureHead, 0.75f);
    EXPECT_EQ(f.FCentroid.x, 38.0);
    EXPECT_EQ(f.FCentroid.y, 30.0);
    EXPECT_EQ(f.FSliceNumber, 0);
  }
}

// The number stays centred on its slice whatever the figure takes.
TEST(SliceFigure, TheNumberStaysOnItsSliceThroughEveryTransform) {
  for (const TFigureTransform& t : FigureTransforms()) {
    SCOPED_TRACE(t.Name);
    TSectionFixture f;
    const TDoublePointArr outline = {{20, 10}, {56, 10}, {56, 50}, {20, 30}};
    TSlice slice = LoadedSlice(0, 0);
    slice.FCentroid = ageom::PolygonCentroid(outline);
    auto* figure = static_cast<TSliceFigure*>(
        f.D().AppendFigure(MakeResultSliceFigure(slice, 3, outline, f.D().GetLayer(0), &f.D())));
    t.Apply(*figure);
    const TDoublePoint expected = ageom::PolygonCentroid(figure->CopyPoints());
    EXPECT_NEAR(figure->FCentroid.x, expected.x, 1e-9);
    EXPECT_NEAR(figure->FCentroid.y, expected.y, 1e-9);
  }
}

struct TSliceFixture : TSectionFixture {
  TSliceFixture() {
    const TDoublePointArr outline = {{20, 10}, {56, 10}, {56, 50}, {20, 50}};
    slice = static_cast<TSliceFigure*>(
        D().AppendFigure(MakeResultSliceFigure(LoadedSlice(0, 0), 12, outline, D().GetLayer(0), &D())));
    D().Refresh();
  }
  int Count(double X1, double Y1, double X2, double Y2, const std::function<bool(const QColor&)>& Test) {
    const QImage img = cad.View()->BackBuffer();
    const QPointF a = Px(X1, Y2), b = Px(X2, Y1);
    int n = 0;
    for (int y = static_cast<int>(a.y()); y <= static_cast<int>(b.y()); ++y)
      for (int x = static_cast<int>(a.x()); x <= static_cast<int>(b.x()); ++x)
        if (img.valid(x, y) && Test(img.pixelColor(x, y))) ++n;
    return n;
  }
  // The number's ink around the centroid (38, 30); the hatch is silver, the outline far away.
  int NumberInk() {
    return Count(34, 27, 42, 33, [](const QColor& c) { return c.red() < 96 && c.green() < 96 && c.blue() < 96; });
  }
  int Silver() {
    return Count(22, 12, 54, 48, [](const QColor& c) { return c.red() == 192 && c.green() == 192 && c.blue() == 192; });
  }
  int Yellow() {
    return Count(22, 12, 54, 48, [](const QColor& c) { return c.red() == 255 && c.green() == 255 && c.blue() == 0; });
  }
  TSliceFigure* slice = nullptr;
};

TEST(SliceFigureLook, HatchedWithItsNumberAndLockedAsAResult) {
  TSliceFixture f;
  EXPECT_TRUE(f.slice->FLockMove && f.slice->FLockEdit);
  EXPECT_EQ(f.slice->FPenColor, clBlack);
  EXPECT_EQ(f.slice->FPenWidth, 0);
  EXPECT_TRUE(f.slice->FClosed);
  EXPECT_GT(f.Silver(), 20);
  EXPECT_GT(f.NumberInk(), 5);
  EXPECT_EQ(f.Yellow(), 0);
}

TEST(SliceFigureLook, SelectedItIsFilledYellowUnlessJustInserted) {
  TSliceFixture f;
  SelectByClick(f.D(), 0, f.slice, false);
  f.host.Mode = emIdle;
  f.D().Refresh();
  EXPECT_GT(f.Yellow(), 100);
  EXPECT_GT(f.NumberInk(), 5);
  f.host.Mode = emInserted;
  f.D().Refresh();
  EXPECT_EQ(f.Yellow(), 0);
  f.host.Mode = emIdle;
  DeselectAll(f.D(), 0);
  f.D().Refresh();
  EXPECT_EQ(f.Yellow(), 0);
  EXPECT_GT(f.Silver(), 20);
}

// A saved project's slices come back with their numbers and values, the
// floats to the bit; a copy keeps them too.
TEST(SliceFigureLook, ReadBackFromAProjectItKeepsItsNumberAndValues) {
  TSliceFixture f;
  TSlice loaded = LoadedSlice(20.0f, 30.0f);
  loaded.FWeight = 123.456789f;
  f.slice->AssignSlice(loaded);
  auto written = NewFigure<TSliceFigure>(nullptr, 0, nullptr);
  written->AssignSlice(loaded);
  const ByteBuffer record = f.slice->RecordBytes();
  auto read = ReadFigureRecord(ByteSpan(record.data(), record.size()), f.D().GetLayer(0), 1, &f.D());
  auto* back = dynamic_cast<TSliceFigure*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->HoldsResults());
  EXPECT_EQ(back->FSliceNumber, 12);
  const float TSliceFigure::* values[] = {&TSliceFigure::FWeight,      &TSliceFigure::FAlpha,
                                          &TSliceFigure::FPhi,         &TSliceFigure::FCohesion,
                                          &TSliceFigure::FWidth,       &TSliceFigure::FHeight,
                                          &TSliceFigure::FVerticalLoad, &TSliceFigure::FHorizontalLoad,
                                          &TSliceFigure::FPoreForce,   &TSliceFigure::FPondedForce,
                                          &TSliceFigure::FPressureHead};
  for (const auto v : values) EXPECT_EQ(back->*v, written.get()->*v);
  EXPECT_EQ(back->FCentroid.x, 38.0);
  EXPECT_EQ(back->FCentroid.y, 30.0);
  EXPECT_TRUE(back->FLockMove && back->FLockEdit);
  auto copy = back->CloneFigure();
  EXPECT_EQ(static_cast<TSliceFigure&>(*copy).FSliceNumber, 12);
  EXPECT_EQ(static_cast<TSliceFigure&>(*copy).FWeight, 123.456789f);
  f.D().DeleteAllFigures();
  f.D().AppendFigure(std::move(read));
  f.D().Refresh();
  EXPECT_GT(f.Silver(), 20);
  EXPECT_GT(f.NumberInk(), 5);
}

// A slice of a file saved without its results (the polyline's record alone)
// is hatched without a number and holds none; an undo that reads such a
// record over a numbered slice leaves none of the old values.
TEST(SliceFigureLook, ReadWithoutResultsItHoldsNoneAndShowsNoNumber) {
  TSliceFixture f;
  TMemoryStream st;
  static_cast<TPolyline&>(*f.slice).TPolyline::WriteRecord(st);
  const ByteBuffer record = st.TakeBytes();
  auto read = ReadFigureRecord(ByteSpan(record.data(), record.size()), f.D().GetLayer(0), 1, &f.D());
  auto* back = dynamic_cast<TSliceFigure*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->HoldsResults());
  EXPECT_EQ(back->FWeight, 0.0f);
  EXPECT_EQ(back->FBrushStyle, bsFDiagonal);
  RestoreFigureRecord(*f.slice, record);
  EXPECT_FALSE(f.slice->HoldsResults());
  EXPECT_EQ(f.slice->FPoreForce, 0.0f);
  f.D().DeleteAllFigures();
  f.D().AppendFigure(std::move(read));
  f.D().Refresh();
  EXPECT_GT(f.Silver(), 20);
  EXPECT_EQ(f.NumberInk(), 0);
}

TEST(SliceFigureTool, DrawnWithThePolylineToolItIsAnOpenGreenOutline) {
  TSectionFixture f;
  f.DrawAndEnd(TSliceFigure::kClassName, {{20, 20}, {40, 20}, {40, 40}}, {40, 40});
  auto* s = dynamic_cast<TSliceFigure*>(f.Last());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->FPenColor, clGreen);
  EXPECT_EQ(s->FPenWidth, 1);
  EXPECT_EQ(s->FBrushStyle, bsClear);
  EXPECT_FALSE(s->FClosed);
  EXPECT_EQ(s->FSliceNumber, 0);
  EXPECT_TRUE(s->FCaption.empty());
  EXPECT_EQ(s->FPointCount, 3);
}

}  // namespace
}  // namespace orv::test
