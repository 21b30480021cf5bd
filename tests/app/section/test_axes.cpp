// The axes frame: where its ticks stand (multiples of the step from the
// drawing's origin, strictly inside the side, bounded in number), their
// labels, which way they point, the sides named by the corners, the titles,
// the show flag, hit testing, the record (a record without steps paints and
// ends), the copy, and its dialog when it is drawn and edited.
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/section/axes.h"
#include "cad/render/canvas.h"
#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "section_fixture.h"

namespace orv::test {
namespace {

TEST(Axes, MajorTicksAreMultiplesStrictlyInsideTheSide) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* Name;
    double Low, High, Step;
    std::vector<double> Ticks;
  } cases[] = {
      {"inside", 30, 420, 100, {100, 200, 300, 400}},
      {"ends on multiples", 100, 400, 100, {200, 300}},
      {"positive multiples only", -150, 250, 100, {100, 200}},
      {"negative side", -500, -10, 100, {}},
      {"no step", 0, 400, 0, {}},
      {"negative step", 0, 400, -100, {}},
      {"step not a number", 0, 400, nan, {}},
      {"end not a number", nan, 400, 100, {}},
      {"endless side", 0, inf, 100, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(AxisMajorTicks(c.Low, c.High, c.Step), c.Ticks) << c.Name;

  // However long the side, the walk stops after the largest number of ticks.
  const std::vector<double> many = AxisMajorTicks(0, 1e9, 1);
  ASSERT_EQ(many.size(), static_cast<std::size_t>(TAxis1::kMaxTicks));
  EXPECT_EQ(many.front(), 1);
  EXPECT_EQ(many.back(), TAxis1::kMaxTicks);
  // Far from the origin the walk starts at the side, not at the first multiple.
  EXPECT_EQ(AxisMajorTicks(1e12, 1e12 + 250, 100), (std::vector<double>{1e12 + 100, 1e12 + 200}));
  // Where the multiples no longer differ the walk still ends.
  EXPECT_LE(AxisMajorTicks(1e300, 1.1e300, 1).size(), static_cast<std::size_t>(TAxis1::kMaxTicks));
}

TEST(Axes, LabelsAreMetresRoundedToTwoDecimalsInTheShortestForm) {
  const struct {
    double Value;
    std::int32_t MapScale;
    const char* Label;
  } cases[] = {{100, 50, "5"},       {150, 50, "7.5"},    {1, 50, "0.05"},   {123.456, 50, "6.17"},
               {-100, 50, "-5"},     {1000, 1000, "1000"}, {0.04, 50, "0"},
               {std::numeric_limits<double>::infinity(), 50, "0"}};
  for (const auto& c : cases) EXPECT_EQ(AxisLabel(c.Value, c.MapScale), c.Label) << c.Value;
}

// The ticks drawn are those that differ on the device from the last one of
// their kind: at 2 pixels a unit every tick of a side; seen from so far that
// a side of 10,000 ticks spans 500 pixels, no more ticks than pixels, each
// major one with its label, in order along the side.
TEST(Axes, OnlyTicksThatDifferOnTheDeviceAreDrawn) {
  const auto scaled = [](double PixelsPerUnit) {
    return [PixelsPerUnit](const TDoublePoint& P) { return RoundXY(P.x * PixelsPerUnit, -P.y * PixelsPerUnit); };
  };
  // Step 100 on a bottom side from x 30 to 420, offset 8.
  const std::vector<TAxisMark> near = AxisMarks({30, 20}, {420, 20}, false, 8, 100, scaled(2));
  std::vector<double> majors, minors;
  for (const TAxisMark& m : near) (m.Major ? majors : minors).push_back(m.From.x);
  EXPECT_EQ(majors, (std::vector<double>{100, 200, 300, 400}));
  EXPECT_EQ(minors, (std::vector<double>{150, 250, 350}));
  ASSERT_EQ(near.size(), 7u);
  EXPECT_TRUE(near[0].Major && !near[1].Major && near[2].Major);  // each major, then its minor
  EXPECT_EQ(near[0].To.y, 16.0);                                  // the tick D/2 from the side
  EXPECT_EQ(near[1].To.y, 18.0);                                  // the minor one D/4
  EXPECT_EQ(near[0].LabelAt.y, 24.0);                             // its label across the side
  EXPECT_EQ(near[0].Value, 100.0);
  // A left side from y 0 to 3,000,000 with D -8: 9,999 ticks every 300 units
  // (the last at the side's end is not drawn).
  const double side = 3e6;
  EXPECT_EQ(AxisMarks({0, 0}, {0, side}, true, -8, 300, scaled(2)).size(), 9999u + 9999u);
  const std::vector<TAxisMark> far = AxisMarks({0, 0}, {0, side}, true, -8, 300, scaled(500 / side));
  std::size_t farMajors = 0;
  double last = 0;
  for (const TAxisMark& m : far) {
    farMajors += m.Major;
    if (!m.Major) continue;
    EXPECT_GT(m.From.y, last);
    EXPECT_EQ(m.LabelAt.x, -8 / -4.4);
    last = m.From.y;
  }
  EXPECT_GE(farMajors, 499u);
  EXPECT_LE(farMajors, 501u);
  EXPECT_LE(far.size(), 1002u);
}

// A drawing that paints into a 1000 x 300 picture of world x 0..500 and
// y 0..150 (y up, 2 pixels per unit), at 1 : 50, y growing upwards unless told.
class TAxesPicture : public IDrawingServices {
 public:
  static constexpr int kWidth = 1000, kHeight = 300;
  TAxesPicture() {
    Image.fill(Qt::white);
    Canvas.Bind(&Image);
    Engine_.Bind(
        &Canvas, false, [](double& X, double& Y, double&) { X = X * 2; Y = kHeight - Y * 2; },
        [](double& X, double& Y, double&) { X = X / 2; Y = (kHeight - Y) / 2; }, [](double& V) { V *= 2; },
        [](double& V) { V /= 2; }, nullptr);
  }
  std::int32_t MapScale() const override { return 50; }
  std::int32_t VerticalZero() const override { return static_cast<std::int32_t>(Zero); }
  const TDrawingDefaults& Defaults() const override { return Default; }
  TDLDrawEngine* Engine() const override { return const_cast<TDLDrawEngine*>(&Engine_); }
  std::int32_t LayerCount() const override { return 1; }
  TLayer* LayerAt(std::int32_t I) const override { return I == 0 ? const_cast<TLayer*>(&Layer) : nullptr; }
  std::int32_t IndexOfLayer(const TLayer* L) const override { return L == &Layer ? 0 : -1; }
  std::int32_t FigureCount() const override { return 0; }
  TFigure* FigureAt(std::int32_t) const override { return nullptr; }
  std::int32_t IndexOfFigure(const TFigure*) const override { return -1; }
  void SetHasSelection() override {}
  TModPoint* AddGrip(TFigure*, std::uint8_t, std::uint8_t, TColor, double, double, double, std::int32_t, double,
                     std::uint8_t, std::uint8_t) override {
    return nullptr;
  }
  void RemoveGrip(TModPoint*) override {}
  void JoinEndAtPoint(TLine*, std::int32_t, const TDoublePoint&) override {}

  // A frame from corner A (where the band started) to corner B, only the given sides on.
  TAxis1& Frame(const TDoublePoint& A, const TDoublePoint& B, bool Left, bool Right, bool Top, bool Bottom) {
    FrameFigure = TRectangle::Create<TAxis1>(1, A.x, A.y, B.x, B.y, 0, clBlack, 1, clWhite, &Layer, 1, this);
    FrameFigure->FLeftAxis = Left;
    FrameFigure->FRightAxis = Right;
    FrameFigure->FTopAxis = Top;
    FrameFigure->FBottomAxis = Bottom;
    FrameFigure->FXStep = 5;
    FrameFigure->FYStep = 5;
    return *FrameFigure;
  }
  void Paint() {
    Image.fill(Qt::white);
    FrameFigure->DrawFigure(Engine_, 0);
    Canvas.Release();
  }
  int PxX(double X) const { return static_cast<int>(std::lrint(X * 2)); }
  int PxY(double Y) const { return static_cast<int>(std::lrint(kHeight - Y * 2)); }
  bool Ink(int X, int Y) const { return Image.valid(X, Y) && (Image.pixel(X, Y) & 0xFFFFFF) != 0xFFFFFF; }
  // The world x of every run of ink along the pixel row of world y.
  std::vector<double> InkAlongRow(double Y) const {
    std::vector<double> runs;
    const int y = PxY(Y);
    for (int x = 0; x < kWidth; ++x) {
      if (!Ink(x, y)) continue;
      int end = x;
      while (end + 1 < kWidth && Ink(end + 1, y)) ++end;
      runs.push_back((x + end) / 2 / 2.0);
      x = end;
    }
    return runs;
  }
  // The world y of every run of ink along the pixel column of world x.
  std::vector<double> InkAlongColumn(double X) const {
    std::vector<double> runs;
    const int x = PxX(X);
    for (int y = 0; y < kHeight; ++y) {
      if (!Ink(x, y)) continue;
      int end = y;
      while (end + 1 < kHeight && Ink(x, end + 1)) ++end;
      runs.push_back((kHeight - (y + end) / 2) / 2.0);
      y = end;
    }
    return runs;
  }
  int InkIn(double X1, double Y1, double X2, double Y2) const {
    int n = 0;
    for (int x = PxX(X1); x <= PxX(X2); ++x)
      for (int y = PxY(Y2); y <= PxY(Y1); ++y) n += Ink(x, y) ? 1 : 0;
    return n;
  }

  TVertZero Zero = TVertZero::vzBottom;
  TDrawingDefaults Default;
  TLayer Layer{"0"};
  QImage Image{kWidth, kHeight, QImage::Format_RGB32};
  TCanvas Canvas;
  TDLDrawEngine Engine_;
  std::unique_ptr<TAxis1> FrameFigure;
};

// Step 5 m at 1 : 50 is 100 units: on a bottom side from x 30 to 420 the
// major ticks rise 4 units at 100 to 400, the minor ones 2 units at 150 to
// 350 (450 lies beyond the side), the labels hang from 4/3 below the side.
TEST(Axes, BottomAxisTicksAndLabelsWithYGrowingUpwards) {
  TAxesPicture p;
  p.Frame({30, 110}, {420, 20}, false, false, false, true);
  p.Paint();
  EXPECT_EQ(p.InkAlongRow(23), (std::vector<double>{100, 200, 300, 400}));
  EXPECT_EQ(p.InkAlongRow(21), (std::vector<double>{100, 150, 200, 250, 300, 350, 400}));
  EXPECT_TRUE(p.InkAlongRow(25).empty());
  // The axis line runs the side's length.
  EXPECT_TRUE(p.Ink(p.PxX(31), p.PxY(20)) && p.Ink(p.PxX(419), p.PxY(20)));
  EXPECT_FALSE(p.Ink(p.PxX(425), p.PxY(20)));
  // One label under each major tick ("5" to "20"), starting 4/3 below the side.
  for (double x : {100, 200, 300, 400}) {
    EXPECT_GT(p.InkIn(x, 20 - 4.5, x + 4, 20 - 4.0 / 3), 0) << x;
    EXPECT_EQ(p.InkIn(x - 3, 20 - 4.5, x - 0.5, 18.5), 0) << x;
  }
  EXPECT_EQ(p.InkIn(150, 14, 190, 19), 0);
  EXPECT_GT(p.InkIn(400, 14, 408, 19), p.InkIn(100, 14, 108, 19)) << "\"20\" has more ink than \"5\"";
}

// Which way ticks and labels go follows the drawing's vertical origin; each
// side's ticks point into the frame when y grows upwards.
TEST(Axes, TicksPointIntoTheFrameWhenYGrowsUpwards) {
  const struct {
    const char* Side;
    TVertZero Zero;
    bool Vertical;
    double Probe;  // the row (or column) 3 units from the side
  } cases[] = {
      {"bottom", TVertZero::vzBottom, false, 23}, {"bottom", TVertZero::vzTop, false, 17},
      {"top", TVertZero::vzBottom, false, 107},   {"top", TVertZero::vzTop, false, 113},
      {"left", TVertZero::vzBottom, true, 33},    {"left", TVertZero::vzTop, true, 27},
      {"right", TVertZero::vzBottom, true, 417},  {"right", TVertZero::vzTop, true, 423},
  };
  for (const auto& c : cases) {
    TAxesPicture p;
    p.Zero = c.Zero;
    const std::string side = c.Side;
    p.Frame({30, 110}, {420, 20}, side == "left", side == "right", side == "top", side == "bottom");
    p.Paint();
    const std::vector<double> ticks = c.Vertical ? p.InkAlongColumn(c.Probe) : p.InkAlongRow(c.Probe);
    const std::vector<double> expected =
        c.Vertical ? std::vector<double>{100} : std::vector<double>{100, 200, 300, 400};
    EXPECT_EQ(ticks, expected) << c.Side << " " << static_cast<int>(c.Zero);
  }
}

// The sides are named by the corners: dragged from the lower right to the
// upper left, the "Left Axis" stands on the right of the page (its ticks,
// turned with the side, point away from the frame).
TEST(Axes, SidesAreNamedByTheCornersNotByThePage) {
  TAxesPicture p;
  p.Frame({420, 20}, {30, 120}, true, false, false, false);
  p.Paint();
  EXPECT_FALSE(p.InkAlongColumn(420).empty());
  EXPECT_TRUE(p.InkAlongColumn(30).empty());
  EXPECT_EQ(p.InkAlongColumn(423), (std::vector<double>{100}));
}

TEST(Axes, TitlesStandWithoutAxesAndNothingIsDrawnWhenHidden) {
  TAxesPicture p;
  TAxis1& a = p.Frame({30, 110}, {420, 20}, false, false, false, false);
  a.FXTitle = "Distance (m)";
  a.FYTitle = "Height (m)";
  a.FFontHeight = 5.0;
  p.Paint();
  // No side, no tick: the frame's own lines stay white.
  EXPECT_TRUE(p.InkAlongRow(20).empty());
  EXPECT_TRUE(p.InkAlongColumn(30).empty());
  // The bottom title hangs from 16/3 below the bottom side's middle, centred on it.
  EXPECT_GT(p.InkIn(200, 20 - 16.0 / 3 - 5, 250, 20 - 16.0 / 3), 0);
  EXPECT_EQ(p.InkIn(200, 20 - 16.0 / 3 + 0.5, 250, 19), 0);
  EXPECT_GT(p.InkIn(196, 5, 225, 15), 0);
  EXPECT_GT(p.InkIn(225, 5, 254, 15), 0);
  // The left title reads upwards 10 units left of the left side, centred on its middle.
  // (its letters' tops face the left, so they lie between the anchor and the side).
  EXPECT_GT(p.InkIn(30 - 10, 50, 30 - 4, 65), 0);
  EXPECT_GT(p.InkIn(30 - 10, 65, 30 - 4, 80), 0);
  EXPECT_EQ(p.InkIn(5, 40, 30 - 10.5, 90), 0);
  EXPECT_EQ(p.InkIn(30 - 3, 40, 29, 90), 0);

  a.FShowAxes = 0;
  a.FLeftAxis = a.FBottomAxis = 1;
  p.Paint();
  EXPECT_EQ(p.InkIn(0, 0, 499, 149), 0);
  // Hidden, the frame is still found inside its corners, and only there.
  EXPECT_TRUE(a.HitTest(200, 60));
  EXPECT_FALSE(a.HitTest(450, 60));
  EXPECT_FALSE(a.HitTest(200, 130));
}

// The steps come from the record; a record without them (or with a step
// below 1) paints its axis lines only, and editing shows such a step as 1.
TEST(Axes, AStepBelowOneDrawsTheAxisLineWithoutTicks) {
  TAxesPicture p;
  TAxis1& a = p.Frame({30, 110}, {420, 20}, true, false, false, true);
  ByteBuffer record = a.RecordBytes();
  // Cut the two step items (tag, digits, NUL) out of the record.
  for (const std::uint8_t tag : {TAxis1::tagXStep, TAxis1::tagYStep}) {
    const std::vector<std::uint8_t> item = {tag, '5', 0};
    auto at = std::search(record.begin(), record.end(), item.begin(), item.end());
    ASSERT_NE(at, record.end());
    record.erase(at, at + static_cast<std::ptrdiff_t>(item.size()));
  }
  auto read = ReadFigureRecord(ByteSpan(record.data(), record.size()), &p.Layer, 1, &p);
  auto* stepless = dynamic_cast<TAxis1*>(read.get());
  ASSERT_NE(stepless, nullptr);
  EXPECT_EQ(stepless->FXStep, 0);
  EXPECT_EQ(stepless->FYStep, 0);
  p.FrameFigure.reset(static_cast<TAxis1*>(read.release()));
  p.Paint();
  EXPECT_TRUE(p.Ink(p.PxX(200), p.PxY(20)));
  EXPECT_TRUE(p.Ink(p.PxX(30), p.PxY(60)));
  EXPECT_EQ(p.InkIn(32, 20.5, 418, 25), 0);
  EXPECT_EQ(p.InkIn(32, 14, 418, 19.5), 0);
  EXPECT_EQ(p.InkIn(25, 22, 29.5, 108) + p.InkIn(30.5, 22, 36, 108), 0);
  EXPECT_EQ(p.FrameFigure->Properties().XStep, 1);
  p.FrameFigure->FYStep = -7;
  EXPECT_EQ(p.FrameFigure->Properties().YStep, 1);
}

TEST(Axes, RecordKeepsEveryFieldInItsOrderAndTheCopyReadsIt) {
  TAxesPicture p;
  TAxis1& a = p.Frame({30, 110}, {420, 20}, false, true, true, false);
  a.FShowAxes = 0;
  a.FXTitle = "x \xE1";
  a.FYTitle = "y";
  a.FFontName = "Arial";
  a.FFontHeight = 4.5;
  a.FBold = 1;
  a.FItalic = 1;
  a.FXStep = 7;
  a.FYStep = 12;
  a.FCaption = "axes1";
  const ByteBuffer record = a.RecordBytes();

  std::vector<int> tags;
  TByteReader r(ByteSpan(record.data(), record.size()));
  std::string name;
  ReadStreamString(r, name);  // class
  ReadStreamString(r, name);  // figure
  TTaggedItem item;
  bool afterBase = false;
  while (ReadTaggedItem(r, item)) {
    if (afterBase) tags.push_back(item.Tag);
    if (item.Kind == TagPayload::String && item.Text == "BaseEnd") afterBase = true;
  }
  ASSERT_GE(tags.size(), 13u);
  EXPECT_EQ(std::vector<int>(tags.end() - 13, tags.end()),
            (std::vector<int>{95, 96, 97, 98, 99, 100, 101, 180, 181, 182, 183, 184, 220}));

  auto read = ReadFigureRecord(ByteSpan(record.data(), record.size()), &p.Layer, 1, &p);
  auto copy = a.CloneFigure();
  for (TFigure* f : {read.get(), copy.get()}) {
    auto* b = dynamic_cast<TAxis1*>(f);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, &a);
    EXPECT_EQ(b->Properties(), a.Properties());
    EXPECT_EQ(b->FShowAxes, 0);
    EXPECT_EQ(b->FCaption, "axes1");
    EXPECT_EQ(b->GetTypeName(), "Axis1");
    EXPECT_EQ(b->FRowStyle, 1);
    EXPECT_TRUE(SameXY(b->CopyPoints(), a.CopyPoints()));
  }
}

// Drawn with the figure tool, the frame exists only when its dialog ends with
// OK; editing writes every field back, or none on Cancel.
TEST(Axes, TheDialogDecidesCreationAndEditing) {
  TSectionFixture f;
  EXPECT_NE(FigureClassList().Find("TAxis1"), nullptr);
  f.host.OnEditAxes = [](TAxesProperties&) { return false; };
  f.Draw("TAxis1", {{20, 80}, {90, 30}});
  EXPECT_EQ(f.D().FigureCount(), 0);
  EXPECT_EQ(f.host.AxesDialogs, 1);
  EXPECT_EQ(f.host.SelectToolCalls, 1);

  TAxesProperties chosen;
  chosen.XStep = 5;
  chosen.TopAxis = true;
  chosen.XTitle = "x";
  f.host.OnEditAxes = [&](TAxesProperties& P) {
    P = chosen;
    return true;
  };
  f.Draw("TAxis1", {{20, 80}, {90, 30}});
  ASSERT_EQ(f.D().FigureCount(), 1);
  auto* a = dynamic_cast<TAxis1*>(f.D().FigureAt(0));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(f.host.AxesShown, TAxesProperties{});
  EXPECT_EQ(a->Properties(), chosen);
  EXPECT_EQ(a->FCaption, "axes1");
  EXPECT_TRUE(SameXY(f.Points(a), {{20, 80}, {90, 80}, {90, 30}, {20, 30}}));
  EXPECT_EQ(a->FPenWidth, f.D().Defaults().PenWidth);

  TAxesProperties edited = chosen;
  edited.YStep = 20;
  edited.Bold = true;
  f.host.OnEditAxes = [&](TAxesProperties& P) {
    P = edited;
    return true;
  };
  EXPECT_TRUE(a->EditFigure());
  EXPECT_EQ(f.host.AxesShown, chosen);
  EXPECT_EQ(a->Properties(), edited);
  f.host.OnEditAxes = [](TAxesProperties& P) {
    P.LeftAxis = false;
    return false;
  };
  EXPECT_FALSE(a->EditFigure());
  EXPECT_EQ(a->Properties(), edited);
}

}  // namespace
}  // namespace orv::test
