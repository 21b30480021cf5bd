// Circles from the centre grid: the grid itself, "Compute by one point",
// "Compute by tangent to line" and "Grid auto search".
#include <gtest/gtest.h>

#include <optional>

#include <limits>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "analysis/searches/circular_search.h"
#include "analysis/section/geometry.h"
#include "app/section/result_labels.h"
#include "tests/analysis/analysis_fixtures.h"

namespace orv {
namespace {

using test::TM;
using test::ToUnits;

constexpr auto Grid = test::CentreGrid;

// The reference slope with a 4 x 4 grid above its face.
struct TGridRun {
  TRecordingHost host;
  TAnalysis analysis{host};
  std::int32_t scale = 50;

  explicit TGridRun(std::int32_t method = mtBishop, TSectionData section = test::ReferenceSection()) {
    analysis.Section = std::move(section);
    scale = analysis.Section.MapScale;
    analysis.Params.FMethod = method;
    analysis.Section.Centers.push_back(Grid({36, 36}, {28, 36}, {36, 28}, 4, 4, scale));
  }
  double M(double units) const { return units * scale / 1000.0; }
  double U(double metres) const { return metres * 1000.0 / scale; }
  std::vector<std::string> ErrorTexts() const {
    std::vector<std::string> t;
    for (const auto& e : host.Errors) t.push_back(e.Text + "|" + e.Caption);
    return t;
  }
  // Index of the first information line starting with `prefix`, or -1.
  std::ptrdiff_t Line(const std::string& prefix) const {
    for (std::size_t i = 0; i < host.Info.size(); ++i)
      if (host.Info[i].rfind(prefix, 0) == 0) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }
  std::string Label(const std::string& prefix) const {
    for (const auto& t : CriticalSurfaceLabels(analysis.Result().Critical))
      if (t.Text.rfind(prefix, 0) == 0) return t.Text;
    return {};
  }
};

// --- The grid -----------------------------------------------------------------

TEST(CentreGrid, NodesRunFromCornerOneInThePartsOrder) {
  struct TCase {
    const char* name;
    TDoublePoint p1, p2, p4;
    std::int32_t nx, ny;
    std::vector<TDoublePoint> nodes;  // i outer, j inner
  };
  const std::vector<TCase> cases = {
      {"2 x 1 from the left corner", {0, 10}, {10, 10}, {0, 0}, 2, 1,
       {{0, 10}, {0, 0}, {5, 10}, {5, 0}, {10, 10}, {10, 0}}},
      {"corner 1 on the right: x falls as i grows", {10, 10}, {0, 10}, {10, 4}, 2, 1,
       {{10, 10}, {10, 4}, {5, 10}, {5, 4}, {0, 10}, {0, 4}}},
      {"corner 1 at the bottom: y rises as j grows", {0, 0}, {4, 0}, {0, 6}, 1, 2,
       {{0, 0}, {0, 3}, {0, 6}, {4, 0}, {4, 3}, {4, 6}}},
      {"no x intervals: one column on corner 1", {3, 10}, {9, 10}, {3, 0}, 0, 2, {{3, 10}, {3, 5}, {3, 0}}},
      {"no y intervals: one row on corner 1", {0, 7}, {8, 7}, {0, 1}, 2, 0, {{0, 7}, {4, 7}, {8, 7}}},
      {"no intervals at all: corner 1 alone", {2, 2}, {8, 2}, {2, 0}, 0, 0, {{2, 2}}},
      {"negative counts count as none", {2, 2}, {8, 2}, {2, 0}, -3, 0, {{2, 2}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCentersData g;
    g.P1 = c.p1;
    g.P2 = c.p2;
    g.P4 = c.p4;
    g.FXIntervals = c.nx;
    g.FYIntervals = c.ny;
    const TCenterGrid grid = BuildCenterGrid(g);
    ASSERT_EQ(grid.size(), static_cast<std::size_t>(std::max(c.nx, 0) + 1));
    const TDoublePointArr nodes = CenterGridNodes(grid);
    ASSERT_EQ(nodes.size(), c.nodes.size());
    EXPECT_EQ(CenterGridNodeCount(grid), static_cast<std::int32_t>(c.nodes.size()));
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      EXPECT_DOUBLE_EQ(nodes[k].x, c.nodes[k].x) << "node " << k;
      EXPECT_DOUBLE_EQ(nodes[k].y, c.nodes[k].y) << "node " << k;
    }
  }
}

TEST(CentreGrid, DamagedGridsGiveNoNodes) {
  TCentersData huge;
  huge.P2 = {10, 0, 0};
  huge.P4 = {0, -10, 0};
  huge.FXIntervals = 2000000000;
  huge.FYIntervals = 2000000000;
  EXPECT_TRUE(BuildCenterGrid(huge).empty());
  TCentersData nan;
  nan.P1 = {std::nan(""), 0, 0};
  EXPECT_TRUE(BuildCenterGrid(nan).empty());
}

TEST(CentreGrid, TangentLineIsUnbounded) {
  EXPECT_DOUBLE_EQ(*DistanceToLine({0, 0, 0}, {10, 0, 0}, {5, 7, 0}), 7.0);
  EXPECT_DOUBLE_EQ(*DistanceToLine({0, 0, 0}, {10, 0, 0}, {20, 7, 0}), 7.0);
  EXPECT_NEAR(*DistanceToLine({0, 0, 0}, {1, 1, 0}, {0, 2, 0}), std::sqrt(2.0), 1e-12);
  EXPECT_FALSE(DistanceToLine({3, 4, 0}, {3, 4, 0}, {0, 0, 0}).has_value());
}

TEST(GridSearchRadii, ShrinkFromTheNearerEndUntilTheGroundIsLeft) {
  struct TCase {
    double r0, delta;
    double meetsDownTo;  // the circle meets the ground for radii >= this
    std::vector<double> tried;
  };
  const std::vector<TCase> cases = {
      {10, 3, 0.0, {10, 7, 4, 1}},   // 1 m still meets: -2 m is not tried
      {10, 3, 5.0, {10, 7, 4}},      // 4 m no longer meets: the loop ends there
      {10, 10, 0.0, {10}},           // a step equal to R0 tries R0, then 0 is not a radius
      {10, 0, 0.0, {}},              // a step of 0 never shrinks: nothing is tried
      {10, -1, 0.0, {}},
      {0, 1, 0.0, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "r0 " << c.r0 << " delta " << c.delta);
    std::vector<double> tried;
    ForEachSearchRadius(c.r0, c.delta, [&](double r) {
      tried.push_back(r);
      return r >= c.meetsDownTo;
    });
    ASSERT_EQ(tried.size(), c.tried.size());
    for (std::size_t i = 0; i < tried.size(); ++i) EXPECT_NEAR(tried[i], c.tried[i], 1e-12);
  }
}

// --- Compute by one point ------------------------------------------------------

TEST(ComputeByOnePoint, EveryCircleRunsThroughTheTickedPoint) {
  TGridRun run;
  auto& sec = run.analysis.Section;
  sec.ControlPoints.push_back({1, ToUnits(TM{40, 10}, run.scale)});
  sec.ControlPoints.push_back({2, ToUnits(TM{42, 10}, run.scale)});
  // A later point with the same number wins.
  sec.ControlPoints.push_back({2, ToUnits(TM{44, 10}, run.scale)});
  run.host.ControlPointAnswers.push_back(2);
  Computebyonepoint1Click(run.analysis);

  EXPECT_EQ(run.host.LastControlPointNumbers, (std::vector<std::int32_t>{1, 2, 2}));
  ASSERT_FALSE(run.analysis.Circles().empty());
  const TDoublePoint p = ToUnits(TM{44, 10}, run.scale);
  for (std::size_t i = 0; i < run.analysis.Circles().size(); ++i) {
    const TSlipCircle& c = run.analysis.Circles()[i];
    EXPECT_NEAR(ageom::Distance2D(c.FCenter, p), c.FRadius, 1e-9);
    EXPECT_LT(c.FEntry.x, c.FExit.x);
    EXPECT_GT(run.analysis.Circles().CutSlices(i).size(), 0u);  // cut again when asked
    EXPECT_FLOAT_EQ(c.FEntryAngle, static_cast<float>(ageom::PointAngle(c.FCenter, c.FEntry)));
  }
}

TEST(ComputeByOnePoint, MessagesInTheirOrderWithRadiusToThreeDecimals) {
  for (const std::int32_t method : {mtBishop, mtJanbu}) {
    SCOPED_TRACE(method);
    TGridRun run(method);
    run.analysis.Section.ControlPoints.push_back({1, ToUnits(TM{42, 10}, run.scale)});
    run.host.ControlPointAnswers.push_back(1);
    Computebyonepoint1Click(run.analysis);

    const auto& info = run.host.Info;
    ASSERT_GE(info.size(), 5u) << ::testing::PrintToString(info);
    const std::size_t n = run.analysis.Circles().size();
    EXPECT_EQ(info[0], "Calculating valid slip circles...");
    EXPECT_EQ(info[1].rfind("Done calculating slip circles. Found ", 0), 0u);
    EXPECT_EQ(info[2], "Calculating circle slice.....");
    EXPECT_EQ(info[3], std::to_string(n) + " valid circles found");
    const std::ptrdiff_t minimum = run.Line("Minimum calculated FOS : ");
    ASSERT_GE(minimum, 4);
    if (method == mtJanbu) {
      // Minimum first, then the Janbu lines.
      EXPECT_EQ(run.Line("Janbu correction factor f0 = "), minimum + 1);
      EXPECT_EQ(run.Line("Corrected FOS = "), minimum + 2);
    } else {
      EXPECT_EQ(run.Line("Janbu correction factor f0 = "), -1);
      EXPECT_EQ(static_cast<std::size_t>(minimum), info.size() - 1);
    }
    const auto critical = static_cast<std::size_t>(run.analysis.LastRun().CriticalIndex);
    const TSlipCircle& c = run.analysis.Circles()[critical];
    EXPECT_EQ(run.Label("R="), "R=" + FormatFixed(run.M(c.FRadius), 10, 3) + " m");
    EXPECT_EQ(run.analysis.Result().Critical.Slices.size(), run.analysis.Circles().CutSlices(critical).size());
  }
}

TEST(ComputeByOnePoint, MissingInputsAndCancel) {
  {
    SCOPED_TRACE("no control point");
    TGridRun run;
    Computebyonepoint1Click(run.analysis);
    EXPECT_EQ(run.ErrorTexts(),
              std::vector<std::string>{"There must be at least one control point to perfrom that calculation.|Error"});
    EXPECT_TRUE(run.host.Info.empty());
  }
  for (const bool noGrid : {true, false}) {
    SCOPED_TRACE(noGrid ? "no grid" : "dialog cancelled (or OK with nothing ticked)");
    TGridRun run;
    run.analysis.Section.ControlPoints.push_back({1, ToUnits(TM{42, 10}, run.scale)});
    if (noGrid) run.analysis.Section.Centers.clear();
    // A previous run's circles and results stay as they were.
    run.analysis.AdoptCircle({});
    run.analysis.SetResultLines({{1.5, 0}});
    Computebyonepoint1Click(run.analysis);
    // Without a grid, the grid search's message (it ended without a word).
    EXPECT_EQ(run.ErrorTexts(), noGrid ? std::vector<std::string>{"There is no grid present.|Error"}
                                       : std::vector<std::string>{});
    EXPECT_TRUE(run.host.Info.empty());
    EXPECT_EQ(run.analysis.Circles().size(), 1u);
    EXPECT_EQ(run.analysis.ResultLines().size(), 1u);
    EXPECT_TRUE(run.analysis.Result().Critical.Slices.empty());
  }
}

// A grid box with no intervals either way has no centres for these two
// commands: they are refused with the counts and their range, without asking
// for a control point (they ended without a word).
TEST(ComputeByOnePoint, GridWithoutIntervalsIsRefused) {
  for (const bool tangent : {false, true}) {
    SCOPED_TRACE(tangent ? "tangent to line" : "one point");
    TGridRun run;
    auto& sec = run.analysis.Section;
    sec.Centers = {Grid({30, 24}, {28, 24}, {30, 22}, 0, 0, run.scale)};
    sec.ControlPoints.push_back({1, ToUnits(TM{42, 10}, run.scale)});
    sec.TangentLines.push_back(ToUnits({{50, 4}, {60, 4}}, run.scale));
    run.host.ControlPointAnswers.push_back(1);
    run.analysis.SetResultLines({{1.5, 0}});
    if (tangent)
      Computetangenttopoint1Click(run.analysis);
    else
      Computebyonepoint1Click(run.analysis);
    EXPECT_EQ(run.host.InputErrors,
              std::vector<std::string>{"The centre grid has 0 x 0 intervals: the number of intervals in X direction "
                                       "or in Y direction must be at least 1 (the grid may have at most 100000 "
                                       "nodes)."});
    EXPECT_TRUE(run.host.Info.empty());
    EXPECT_TRUE(run.host.LastControlPointNumbers.empty());
    EXPECT_EQ(run.analysis.ResultLines().size(), 1u);
    EXPECT_TRUE(run.analysis.Result().Critical.Slices.empty());
  }
}

TEST(ComputeByOnePoint, NoCircleLeftAfterSlicing) {
  // The soil ends under the slope's face: every circle's base leaves it.
  TSectionData s = test::ReferenceSection();
  s.Profiles[0].Points = ToUnits({{0, 20}, {20, 20}, {30, 15}, {30, 0}, {0, 0}}, 50);
  TGridRun run(mtBishop, s);
  run.analysis.Section.ControlPoints.push_back({1, ToUnits(TM{42, 10}, run.scale)});
  run.host.ControlPointAnswers.push_back(1);
  Computebyonepoint1Click(run.analysis);
  // The line that says so, why, and the closing line the other commands have.
  ASSERT_GE(run.host.Info.size(), 3u);
  EXPECT_EQ(run.host.Info[run.host.Info.size() - 3], "No valid slip circles due to slice problems");
  EXPECT_EQ(run.host.Info[run.host.Info.size() - 2].rfind("Circles that could not be cut into slices were left out",
                                                           0),
            0u)
      << run.host.Info[run.host.Info.size() - 2];
  EXPECT_EQ(run.host.Info.back(), "*** No valid FS was calculated ***");
  EXPECT_TRUE(run.analysis.Circles().empty());
  EXPECT_TRUE(run.analysis.ResultLines().empty());
  EXPECT_TRUE(run.analysis.Result().Critical.Slices.empty());
}

// The point ticked must be there: it is refused by its number, and the
// command asks nothing more (it ended without a word).
TEST(ComputeByOnePoint, ATickedPointThatIsNotThereIsRefused) {
  TGridRun run;
  run.analysis.Section.ControlPoints = {{4, ToUnits(TM{42, 10}, run.scale)}, {2, ToUnits(TM{40, 10}, run.scale)}};
  run.analysis.SetResultLines({{1.5, 0}});
  run.host.ControlPointAnswers.push_back(7);
  Computebyonepoint1Click(run.analysis);
  EXPECT_EQ(run.host.InputErrors,
            std::vector<std::string>{"There is no control point 7: the control points are 2, 4."});
  EXPECT_TRUE(run.host.Info.empty());
  EXPECT_EQ(run.analysis.ResultLines().size(), 1u);
}

// A minimum depth deeper than any slice leaves out every circle of every grid
// command: each says so with the depth and the deepest slice, then the line
// that no FS was calculated (one point and the grid search said only "No
// valid slip circles due to slice problems").
TEST(GridCommands, AMinimumDepthBeyondEverySliceIsNamed) {
  enum TKind { OnePoint, Tangent, Search };
  for (const TKind kind : {OnePoint, Tangent, Search}) {
    SCOPED_TRACE(kind);
    TGridRun run;
    auto& sec = run.analysis.Section;
    sec.ControlPoints.push_back({1, ToUnits(TM{42, 10}, run.scale)});
    sec.TangentLines.push_back(ToUnits({{50, 4}, {60, 4}}, run.scale));
    run.analysis.Params.FMinDepth = 25.0f;
    run.host.ControlPointAnswers.push_back(1);
    run.host.AutoGridAnswers.push_back(1.0);
    if (kind == OnePoint) Computebyonepoint1Click(run.analysis);
    if (kind == Tangent) Computetangenttopoint1Click(run.analysis);
    if (kind == Search) Gridsearch1Click(run.analysis);
    const auto& info = run.host.Info;
    ASSERT_GE(info.size(), 2u);
    EXPECT_EQ(info.back(), "*** No valid FS was calculated ***");
    const std::ptrdiff_t depth =
        run.Line("Circles with a slice no deeper than the minimum depth of 25 m were left out (");
    ASSERT_GE(depth, 0) << ::testing::PrintToString(info);
    // The deepest slice, in metres, lies below the depth asked and within the section's 20 m.
    const std::string& line = info[static_cast<std::size_t>(depth)];
    const std::size_t at = line.rfind("): the deepest slice of ");
    ASSERT_NE(at, std::string::npos) << line;
    const double deepest = std::stod(line.substr(line.rfind(" is ") + 4));
    EXPECT_GT(deepest, 5.0) << line;
    EXPECT_LT(deepest, 20.0) << line;
    EXPECT_EQ(run.Line("No valid slip circles due to slice problems") >= 0, kind != Tangent);
    EXPECT_FALSE(run.analysis.LastRun().MinimumFos.has_value());
  }
}

// --- Compute by tangent to line -------------------------------------------------

TEST(ComputeTangentToLine, RadiusIsTheDistanceToTheLine) {
  for (const std::int32_t method : {mtOrdinary, mtJanbu}) {
    SCOPED_TRACE(method);
    TGridRun run(method);
    // A line 4 m under the toe, longer on one side than the slope.
    run.analysis.Section.TangentLines.push_back(ToUnits({{50, 4}, {60, 4}}, run.scale));
    Computetangenttopoint1Click(run.analysis);
    ASSERT_FALSE(run.analysis.Circles().empty());
    for (const auto& c : run.analysis.Circles()) EXPECT_NEAR(c.FCenter.y - c.FRadius, run.U(4), 1e-9);

    const auto& info = run.host.Info;
    const std::ptrdiff_t minimum = run.Line("Minimum calculated FOS : ");
    ASSERT_GE(minimum, 3);
    EXPECT_EQ(run.Line(" valid circles found"), -1);
    EXPECT_EQ(info[static_cast<std::size_t>(minimum) - 1], "Calculating circle slice.....");
    if (method == mtJanbu) {
      EXPECT_EQ(run.Line("Janbu correction factor f0 = "), minimum + 1);
    }
    // The minimum line, and Janbu's two lines after it, end the information.
    EXPECT_EQ(run.host.Info.back().rfind(method == mtJanbu ? "Corrected FOS = " : "Minimum calculated FOS : ", 0), 0u);
    const TSlipCircle& c = run.analysis.Circles()[static_cast<std::size_t>(run.analysis.LastRun().CriticalIndex)];
    EXPECT_EQ(run.Label("R="), "R=" + FormatFixed(run.M(c.FRadius), 10, 2) + " m");
  }
}

TEST(ComputeTangentToLine, MissingOrDegenerateLine) {
  for (const bool coincide : {false, true}) {
    TGridRun run;
    if (coincide) run.analysis.Section.TangentLines.push_back(ToUnits({{50, 4}, {50, 4}}, run.scale));
    Computetangenttopoint1Click(run.analysis);
    EXPECT_EQ(run.ErrorTexts(),
              std::vector<std::string>{"There must be a control line to perfrom that calculation.|Error"});
    EXPECT_TRUE(run.host.Info.empty());
  }
}

TEST(ComputeTangentToLine, RadiusLabelRoundsToTwoDecimals) {
  // One node, 12.3456 m above the line: the critical radius is 12.3456 m.
  TGridRun run(mtOrdinary);
  auto& sec = run.analysis.Section;
  sec.Centers = {Grid({30, 24}, {30, 24}, {30, 24}, 0, 0, run.scale)};
  sec.TangentLines.push_back(ToUnits({{0, 24 - 12.3456}, {1, 24 - 12.3456}}, run.scale));
  sec.Centers[0].FXIntervals = 1;  // a single column of two equal nodes
  Computetangenttopoint1Click(run.analysis);
  ASSERT_TRUE(run.analysis.LastRun().Completed) << ::testing::PrintToString(run.host.Info);
  EXPECT_EQ(run.Label("R="), "R=12.35 m");

  TGridRun one(mtOrdinary);
  one.analysis.Section.Centers = sec.Centers;
  one.analysis.Section.ControlPoints.push_back({1, ToUnits(TM{30, 24 - 12.3456}, one.scale)});
  one.host.ControlPointAnswers.push_back(1);
  Computebyonepoint1Click(one.analysis);
  ASSERT_TRUE(one.analysis.LastRun().Completed) << ::testing::PrintToString(one.host.Info);
  EXPECT_EQ(one.Label("R="), "R=12.346 m");
}

// --- Grid auto search ------------------------------------------------------------

TEST(GridAutoSearch, MessagesInTheirOrder) {
  for (const std::int32_t method : {mtBishop, mtJanbu}) {
    SCOPED_TRACE(method);
    TGridRun run(method);
    run.host.AutoGridAnswers.push_back(1.0);
    Gridsearch1Click(run.analysis);
    const auto& info = run.host.Info;
    ASSERT_TRUE(run.analysis.LastRun().Completed) << ::testing::PrintToString(info);
    const std::size_t n = run.analysis.Circles().size();
    const std::size_t lines = run.analysis.ResultLines().size();
    std::vector<std::string> expected = {
        "Calculating valid slip circles...",
        "Done calculating slip circles. Found " + std::to_string(run.analysis.LastRun().ValidCircles) + " valid circles.",
        "Calculating circle slice.....",
        std::to_string(n) + " valid slip surfaces created",
        std::to_string(n - lines) + " circles were rejected due to convergence problems",
    };
    if (method == mtJanbu) {
      expected.push_back("Janbu correction factor f0 = " + FormatFixed(*run.analysis.LastRun().JanbuF0, 10, 3));
      expected.push_back("Corrected FOS = " + FormatFixed(*run.analysis.LastRun().CorrectedFos, 10, 3));
    }
    expected.push_back("Minimum calculated FOS : " + FormatFixed(*run.analysis.LastRun().MinimumFos, 6, 3));
    EXPECT_EQ(info, expected);
    // Circles are numbered in the order they were made.
    for (std::size_t i = 1; i < n; ++i) EXPECT_LT(run.analysis.Circles()[i - 1].FId, run.analysis.Circles()[i].FId);
    EXPECT_GE(run.analysis.Circles().front().FId, 1);
    EXPECT_EQ(run.Label("R=").find('.') + 3, run.Label("R=").size() - 2);  // two decimals
  }
}

TEST(GridAutoSearch, EntryIsTheLeftCrossingInBothDirections) {
  for (const std::int32_t direction : {0, 1}) {
    SCOPED_TRACE(direction);
    TSectionData s = test::ReferenceSection();
    if (direction == 1) {
      // The slope mirrored: it rises to the right and the mass moves left.
      for (auto* pts : {&s.SurfacePoints, &s.Profiles[0].Points})
        for (auto& p : *pts) p.x = 1400.0 - p.x;
      std::reverse(s.SurfacePoints.begin(), s.SurfacePoints.end());
    }
    TGridRun run(mtBishop, s);
    run.analysis.Params.FDirection = direction;
    if (direction == 1) run.analysis.Section.Centers = {Grid({34, 36}, {42, 36}, {34, 28}, 4, 4, run.scale)};
    run.host.AutoGridAnswers.push_back(1.0);
    Gridsearch1Click(run.analysis);
    ASSERT_TRUE(run.analysis.LastRun().Completed) << ::testing::PrintToString(run.host.Info);
    for (std::size_t i = 0; i < run.analysis.Circles().size(); ++i) {
      const TSlipCircle& c = run.analysis.Circles()[i];
      EXPECT_LT(c.FEntry.x, c.FExit.x);
      EXPECT_LE(c.FFirstIndex, c.FLastIndex);
      EXPECT_GE(run.analysis.Circles().CutSlices(i).size(), 15u);
      EXPECT_LE(c.FEntry.y, c.FCenter.y);
      EXPECT_LE(c.FExit.y, c.FCenter.y);
      EXPECT_EQ(c.FEntryAngle, 0.0f);
      // Every surface vertex between the crossings lies in the disc.
      for (std::int32_t v = c.FFirstIndex + 1; v <= c.FLastIndex; ++v)
        EXPECT_TRUE(ageom::InsideCircle(c.FCenter, c.FRadius, s.SurfacePoints[static_cast<std::size_t>(v - 1)]));
    }
  }
}

TEST(GridAutoSearch, RefusedInputs) {
  {
    SCOPED_TRACE("no grid");
    TGridRun run;
    run.analysis.Section.Centers.clear();
    run.host.AutoGridAnswers.push_back(1.0);
    Gridsearch1Click(run.analysis);
    EXPECT_EQ(run.ErrorTexts(), std::vector<std::string>{"There is no grid present.|Error"});
    EXPECT_TRUE(run.host.Info.empty());
  }
  {
    SCOPED_TRACE("dialog cancelled");
    TGridRun run;
    Gridsearch1Click(run.analysis);
    EXPECT_TRUE(run.host.Errors.empty());
    EXPECT_TRUE(run.host.Info.empty());
  }
  {
    SCOPED_TRACE("grid too large");
    TGridRun run;
    run.analysis.Section.Centers[0].FXIntervals = 400;
    run.analysis.Section.Centers[0].FYIntervals = 400;
    run.host.AutoGridAnswers.push_back(1.0);
    Gridsearch1Click(run.analysis);
    EXPECT_EQ(run.ErrorTexts(), std::vector<std::string>{std::string(MsgGridTooLarge) +
                                                         " This one has 401 x 401 = 160801 nodes.|Error"});
    EXPECT_TRUE(run.host.Info.empty());
  }
  const struct {
    double Step;
    const char* Message;
  } steps[] = {{0.0, "Radii decrement must be greater than zero.|Error"},
               {-1.0, "Radii decrement must be greater than zero.|Error"},
               {std::nan(""), "Radii decrement must be greater than zero.|Error"},
               {std::numeric_limits<double>::infinity(), "Radii decrement is too large.|Error"}};
  for (const auto& c : steps) {
    SCOPED_TRACE(c.Step);
    TGridRun run;
    run.host.AutoGridAnswers.push_back(c.Step);
    Gridsearch1Click(run.analysis);
    EXPECT_EQ(run.ErrorTexts(), std::vector<std::string>{c.Message});
    EXPECT_TRUE(run.host.Info.empty());
  }
  {
    // A direction other than 0 or 1 made no circle valid, so a tiny step ran
    // its radius loops for days: it is refused before any node is tried.
    TGridRun run;
    run.analysis.Params.FDirection = 1000;
    run.host.AutoGridAnswers.push_back(1e-9);
    Gridsearch1Click(run.analysis);
    EXPECT_EQ(run.ErrorTexts(),
              std::vector<std::string>{"Direction of movement 1000 must be 0 (left to right) or 1 (right to left).|Error"});
    EXPECT_TRUE(run.host.Info.empty());
  }
}

TEST(GridAutoSearch, StepLargerThanANodesRadiusEndsAtOnceWithoutStaleResults) {
  TGridRun run;
  run.host.AutoGridAnswers.push_back(1.0);
  Gridsearch1Click(run.analysis);
  ASSERT_FALSE(run.analysis.ResultLines().empty());

  // The grid's last column reaches within 10 m of the crest end only for the
  // later nodes: the first nodes make circles, then the step is refused.
  run.analysis.Section.Centers = {Grid({20, 30}, {4, 30}, {20, 29}, 2, 1, run.scale)};
  run.host.AutoGridAnswers.push_back(10.5);
  Gridsearch1Click(run.analysis);
  // With the step and the largest the grid allows: the distance from its
  // node (4, 29) to the crest end (0, 20) is sqrt(97) = 9.85 m.
  EXPECT_EQ(run.ErrorTexts(),
            std::vector<std::string>{"Radii decrement is too large. It is 10.5 m; this grid allows at most 9.84 m, the "
                                     "distance from its centre No 6 at (4, 29) m to the nearer end of the ground "
                                     "surface.|Error"});
  EXPECT_EQ(run.host.Info, std::vector<std::string>{"Calculating valid slip circles..."});
  // The circles of the earlier nodes stay unsliced; no result line names them.
  ASSERT_FALSE(run.analysis.Circles().empty());
  for (const auto& c : run.analysis.Circles()) EXPECT_TRUE(c.FSlices.empty());
  EXPECT_EQ(run.analysis.Circles().Solver(), nullptr);
  EXPECT_TRUE(run.analysis.ResultLines().empty());
  EXPECT_TRUE(run.analysis.Result().Critical.Slices.empty());
}

// A section drawn at its surveyed place, lifted 10 km and moved 1,000 km
// sideways at 1 : 1000: the texts that name a place give it where it is drawn
// (the analysis works near the section's own origin).
TEST(GridAutoSearch, TextsNamePlacesWhereTheyAreDrawn) {
  const double dx = 1e6, dy = 1e4;
  // The moves in the reference section's drawing units (1 : 50).
  TGridRun run(mtBishop, test::TransformSection(test::ReferenceSection(), {1000, dx * 20, dy * 20, false}));
  run.analysis.Section.Centers = {Grid({36 + dx, 36 + dy}, {28 + dx, 36 + dy}, {36 + dx, 28 + dy}, 4, 4, 1000)};
  run.host.AutoGridAnswers.push_back(1.0);
  Gridsearch1Click(run.analysis);
  TGridRun origin;
  origin.host.AutoGridAnswers.push_back(1.0);
  Gridsearch1Click(origin.analysis);
  ASSERT_TRUE(origin.analysis.LastRun().MinimumFos.has_value());
  ASSERT_TRUE(run.analysis.LastRun().MinimumFos.has_value());
  EXPECT_NEAR(*run.analysis.LastRun().MinimumFos, *origin.analysis.LastRun().MinimumFos,
              1e-9 * *origin.analysis.LastRun().MinimumFos);
  // The critical centre's label.
  const TDoublePoint c = origin.analysis.Result().Critical.Circle.Centre;
  EXPECT_EQ(run.Label("C ("), "C (" + FormatFixed(origin.M(c.x) + dx, 10, 3) + "," +
                                  FormatFixed(origin.M(c.y) + dy, 10, 3) + ")");

  // The refusal of a step too large names its centre No 6 at (4, 29) m, moved.
  run.analysis.Section.Centers = {Grid({20 + dx, 30 + dy}, {4 + dx, 30 + dy}, {20 + dx, 29 + dy}, 2, 1, 1000)};
  run.host.AutoGridAnswers.push_back(10.5);
  Gridsearch1Click(run.analysis);
  EXPECT_EQ(run.ErrorTexts(),
            std::vector<std::string>{"Radii decrement is too large. It is 10.5 m; this grid allows at most 9.84 m, the "
                                     "distance from its centre No 6 at (1000004, 10029) m to the nearer end of the "
                                     "ground surface.|Error"});
}

TEST(GridAutoSearch, TinyStepIsBounded) {
  // One node and a step of 0.1 mm: hundreds of thousands of radii. Every
  // radius tried counts towards the bound, valid circle or not: a node under
  // the ground (all its circles end above the centre) has no valid circle and
  // once tried radii for as long as the step allowed.
  const struct {
    const char* Name;
    TM Node;
    bool Circles;  // whether its radii give valid circles
  } cases[] = {{"above the ground", {30, 30}, true}, {"under the slope", {34, 8}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TGridRun run;
    run.analysis.Section.Centers = {Grid(c.Node, c.Node, c.Node, 0, 0, run.scale)};
    run.host.AutoGridAnswers.push_back(0.0001);
    Gridsearch1Click(run.analysis);
    ASSERT_EQ(run.host.Errors.size(), 1u);
    EXPECT_EQ(run.host.Errors[0].Text.rfind(MsgTooManyCircles, 0), 0u) << run.host.Errors[0].Text;
    EXPECT_EQ(run.analysis.Circles().empty(), !c.Circles);
    EXPECT_LE(run.analysis.Circles().size(), MaxGridSearchRadii);
    EXPECT_TRUE(run.analysis.ResultLines().empty());
    EXPECT_TRUE(run.analysis.Result().Critical.Slices.empty());
  }
}

// A search stopped by the bound on its radii says how many the grid would
// make, the bound, and what would let it run: a larger decrement, or where
// even the largest the grid allows makes too many (a node next to an end of
// the ground allows only a tiny one), fewer intervals. Each suggestion is
// taken and runs; a step just below the one suggested still makes too many.
TEST(GridAutoSearch, TooManyTrialCirclesSaysWhatWouldLetItRun) {
  const auto number = [](const std::string& text, const std::string& before) {
    const std::size_t at = text.find(before);
    EXPECT_NE(at, std::string::npos) << before << " in " << text;
    return at == std::string::npos ? std::nan("") : std::stod(text.substr(at + before.size()));
  };
  {
    SCOPED_TRACE("a larger decrement");
    TGridRun run;
    run.host.AutoGridAnswers.push_back(0.002);
    Gridsearch1Click(run.analysis);
    ASSERT_EQ(run.host.Errors.size(), 1u);
    const std::string text = run.host.Errors[0].Text;
    EXPECT_EQ(text.rfind(std::string(MsgTooManyCircles) + " With a decrement of 0.002 m its 25 centres would make about ",
                         0),
              0u)
        << text;
    EXPECT_GT(number(text, "would make about "), 100000.0);
    EXPECT_NE(text.find("; at most 100000 may be made. A decrement of "), std::string::npos) << text;
    const double step = number(text, "A decrement of ");
    for (const double tried : {step, step - 0.01}) {
      TGridRun again;
      again.host.AutoGridAnswers.push_back(tried);
      Gridsearch1Click(again.analysis);
      EXPECT_EQ(again.host.Errors.empty(), tried == step) << tried;
    }
  }
  {
    SCOPED_TRACE("fewer intervals");
    TGridRun run;
    // The corner node lies 2.8 mm from the crest end (0, 20).
    run.analysis.Section.Centers = {Grid({20, 40}, {0.002, 40}, {20, 20.002}, 20, 20, run.scale)};
    run.host.AutoGridAnswers.push_back(0.001);
    Gridsearch1Click(run.analysis);
    ASSERT_EQ(run.host.Errors.size(), 1u);
    const std::string text = run.host.Errors[0].Text;
    const double largest = number(text, "No decrement lets this grid run: even the largest it allows, ");
    EXPECT_NEAR(largest, 0.00282, 0.000005) << text;
    const double intervals = number(text, "such as ");
    EXPECT_NE(text.find(" intervals instead of 20 x 20."), std::string::npos) << text;
    ASSERT_TRUE(intervals >= 1 && intervals < 20) << text;
    const auto n = static_cast<std::int32_t>(intervals);
    TGridRun fewer;
    fewer.analysis.Section.Centers = {Grid({20, 40}, {0.002, 40}, {20, 20.002}, n, n, fewer.scale)};
    fewer.host.AutoGridAnswers.push_back(largest);
    Gridsearch1Click(fewer.analysis);
    EXPECT_TRUE(fewer.host.Errors.empty()) << fewer.ErrorTexts().front();
  }
}

// The circles the search keeps, their numbers and result lines do not depend
// on the worker threads, also where the bound on the radii stops it partway.
TEST(GridAutoSearch, SameCirclesAndNumbersOnAnyNumberOfThreads) {
  struct TCircleRecord {
    std::int32_t Id;
    double X, Y, R;
    bool operator==(const TCircleRecord&) const = default;
  };
  const struct {
    const char* Name;
    double Step;
  } cases[] = {{"whole search", 1.0}, {"fine step", 0.02}, {"stopped by the bound", 0.002}};
  // The fine step gives about 19,000 circles: many per thread and per node,
  // and result lines made a block at a time on the threads.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TCircleRecord> want;
    TResultList wantLines;
    std::vector<std::string> wantErrors;
    for (const std::int32_t threads : {1, 3, 8}) {
      SCOPED_TRACE(threads);
      TGridRun run;
      run.analysis.Threads = threads;
      run.host.AutoGridAnswers.push_back(c.Step);
      Gridsearch1Click(run.analysis);
      std::vector<TCircleRecord> got;
      for (const auto& circle : run.analysis.Circles())
        got.push_back({circle.FId, circle.FCenter.x, circle.FCenter.y, circle.FRadius});
      ASSERT_FALSE(got.empty());
      if (threads == 1) {
        want = got;
        wantLines = run.analysis.ResultLines();
        wantErrors = run.ErrorTexts();
        continue;
      }
      EXPECT_TRUE(got == want);
      EXPECT_EQ(run.analysis.ResultLines(), wantLines);
      EXPECT_EQ(run.ErrorTexts(), wantErrors);
    }
    // Numbered from 1 in the order the nodes and radii made them; the slicing
    // drops some, a search stopped before it none.
    if (c.Step < 0.01) {
      ASSERT_EQ(wantErrors.size(), 1u);
      EXPECT_EQ(wantErrors[0].rfind(MsgTooManyCircles, 0), 0u) << wantErrors[0];
      for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(want[i].Id, static_cast<std::int32_t>(i) + 1);
    } else {
      EXPECT_TRUE(wantErrors.empty());
      EXPECT_FALSE(wantLines.empty());
      EXPECT_GE(want.front().Id, 1);
      for (std::size_t i = 1; i < want.size(); ++i) EXPECT_LT(want[i - 1].Id, want[i].Id);
    }
  }
}

TEST(GridAutoSearch, NodeOnTheGroundStopsAtPositiveRadii) {
  // One node right on the slope face: its radii shrink to just above 0.
  TGridRun run;
  run.analysis.Section.Centers = {Grid({30, 15}, {30, 15}, {30, 15}, 0, 0, run.scale)};
  run.host.AutoGridAnswers.push_back(3.0);
  Gridsearch1Click(run.analysis);
  for (const auto& c : run.analysis.Circles()) EXPECT_GT(c.FRadius, 0.0);
}

// Whether a run of ground vertices lies inside a circle, answered a block at
// a time where a block's box shows it, is the answer of the test vertex by
// vertex (ageom::InsideCircle): for circles through a vertex, their radii a
// few units in the last place either way, one exactly through vertices
// whose sum of squares is the radius squared, runs begun and ended inside
// blocks and on their bounds, at the origin, far from it, huge and tiny,
// vertices that are no number or infinite, and centres that are not finite.
TEST(GridAutoSearch, VerticesInsideByBlocksAreEachVertexsOwn) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct TCase {
    const char* name;
    double unit, offset;
    double odd;  // a vertex's x in every 97th (0: none)
  };
  const TCase cases[] = {
      {"at the origin", 1.0, 0.0, 0.0},        {"far from it", 37.0, 1e6, 0.0},  {"huge", 1e150, 0.0, 0.0},
      {"tiny", 1e-150, 0.0, 0.0},              {"a vertex no number", 1.0, 0.0, nan},
      {"an infinite vertex", 1.0, 0.0, inf},
  };
  const std::size_t n = 10 * TVertexBlocks::BlockSize + 7;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDoublePointArr ground;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = 0.1 * static_cast<double>(i);
      ground.push_back({x * c.unit + c.offset, (10.0 + std::sin(1.3 * static_cast<double>(i))) * c.unit + c.offset, 0.0});
      if (c.odd != 0.0 && i % 97 == 50) ground.back().x = c.odd;
    }
    // Vertices at (3, 4) and (4, 3) times a power of two from the centre at
    // the origin: on the circle of radius 5 times it, exactly; and a block
    // along the ray out to (3, 4), its box's far corner that vertex.
    const double k = std::ldexp(1.0, std::ilogb(c.unit));
    ground[150] = {3.0 * k, 4.0 * k, 0.0};
    ground[151] = {4.0 * k, 3.0 * k, 0.0};
    const std::size_t ray = 5 * TVertexBlocks::BlockSize, last = TVertexBlocks::BlockSize - 1;
    for (std::size_t j = 0; j <= last; ++j) {
      const double f = static_cast<double>(j) / static_cast<double>(last);
      ground[ray + j] = {3.0 * k * f, 4.0 * k * f, 0.0};
    }
    const TVertexBlocks blocks(ground);
    const auto each = [&](const TDoublePoint& centre, double r, std::size_t first, std::size_t end) {
      for (std::size_t i = first; i < end; ++i)
        if (!ageom::InsideCircle(centre, r, ground[i])) return false;
      return true;
    };
    std::mt19937_64 draw(11);
    const auto below = [&](std::size_t m) { return static_cast<std::size_t>(draw() % m); };
    std::size_t inside = 0, outside = 0;
    for (int t = 0; t < 3000; ++t) {
      TDoublePoint centre{(3.0 + 0.01 * static_cast<double>(below(3000))) * c.unit + c.offset,
                          (40.0 + 0.01 * static_cast<double>(below(3000))) * c.unit + c.offset, 0.0};
      double r = std::sqrt(ageom::SquaredDistance(centre, ground[below(n)]));
      if (t % 10 == 0) {
        centre = {0.0, 0.0, 0.0};
        r = 5.0 * k;
      }
      if (t % 97 == 3) centre.x = t % 2 == 0 ? inf : nan;
      for (int u = static_cast<int>(below(7)) - 3; u != 0; u += u > 0 ? -1 : 1) r = std::nextafter(r, u > 0 ? inf : 0.0);
      // Runs begun and ended on block bounds and inside blocks.
      const std::size_t bs = TVertexBlocks::BlockSize;
      std::size_t first = t % 3 == 0 ? bs * below(n / bs) : below(n);
      std::size_t end = t % 4 == 0 ? bs * below(n / bs + 1) : below(n + 1);
      if (end < first) std::swap(first, end);
      if (t % 10 == 0) first = t % 20 == 0 ? 150 : ray, end = t % 20 == 0 ? 152 : ray + last + 1;
      const bool expected = each(centre, r, first, end);
      ASSERT_EQ(blocks.AllInside(centre, r, first, end), expected)
          << t << ": " << centre.x << " " << centre.y << " " << r << " " << first << " " << end;
      (expected ? inside : outside) += 1;
    }
    EXPECT_GT(inside, 300u);
    EXPECT_GT(outside, 300u);
  }
}

TEST(GridAutoSearch, CancelEndsWithNothingDrawn) {
  test::TCancelAtPumpHost host(3);
  TAnalysis analysis(host);
  analysis.Section = test::ReferenceSection();
  analysis.Section.Centers.push_back(Grid({36, 36}, {28, 36}, {36, 28}, 40, 40, 50));
  analysis.SetResultLines({{1.0, 0}});
  host.AutoGridAnswers.push_back(0.05);
  Gridsearch1Click(analysis);
  EXPECT_EQ(analysis.Result().Critical.Kind, TSurfaceKind::None);
  EXPECT_TRUE(analysis.ResultLines().empty());
  EXPECT_FALSE(analysis.LastRun().Completed);
  // The run ends saying so, with the circles it had tried; its result is no result to keep.
  EXPECT_TRUE(analysis.Result().Cancelled);
  EXPECT_EQ(host.Info.back().rfind("Calculation cancelled after ", 0), 0u) << host.Info.back();
}

// A cancel pressed while the circles are cut and solved stops the command
// before any result, also when the stage ends before the button is looked at
// again (the last look comes once every circle is done).
// The checks that end a grid command run before its question: the dialog is
// never shown for a section the command cannot take, and the check alone
// tells the same (a quiet end has no message).
TEST(GridCommands, ChecksComeBeforeTheQuestion) {
  const TCentersData grid = Grid({36, 36}, {28, 36}, {36, 28}, 2, 2, 50);
  const TCentersData flat = Grid({36, 36}, {28, 36}, {36, 28}, 0, 0, 50);
  const TControlPointData point{1, ToUnits(TM{42, 10}, 50)};
  const auto line = ToUnits({{50, 4}, {60, 4}}, 50);
  enum TKind { OnePoint, Tangent, Search };
  const struct {
    const char* name;
    TKind kind;
    std::vector<TCentersData> centres;
    bool withPoint, withLine;
    std::optional<std::string> stop;  // the message; "" for a quiet end
    const char* question;
  } cases[] = {
      {"one point without a control point", OnePoint, {grid}, false, false, MsgNoControlPoint, "AskControlPointSelection"},
      {"one point without a grid", OnePoint, {}, true, false, MsgNoGrid, "AskControlPointSelection"},
      {"one point on a grid without intervals", OnePoint, {flat}, true, false, GridWithoutIntervalsText(flat),
       "AskControlPointSelection"},
      {"tangent without a grid", Tangent, {}, false, true, MsgNoGrid, ""},
      {"one point ready", OnePoint, {grid}, true, false, std::nullopt, "AskControlPointSelection"},
      {"tangent without a line", Tangent, {grid}, false, false, MsgNoControlLine, ""},
      {"tangent ready", Tangent, {grid}, false, true, std::nullopt, ""},
      {"grid search without a grid", Search, {}, false, false, MsgNoGrid, "AskAutoGridParameter"},
      {"grid search ready", Search, {grid}, false, false, std::nullopt, "AskAutoGridParameter"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSectionData section = test::ReferenceSection();
    section.Centers = c.centres;
    if (c.withPoint) section.ControlPoints.push_back(point);
    if (c.withLine) section.TangentLines.push_back(line);
    const std::optional<TCommandStop> stop =
        c.kind == Search ? CheckGridSearch(section) : CheckGridCircles(section, c.kind == OnePoint);
    ASSERT_EQ(stop.has_value(), c.stop.has_value());
    if (stop) {
      EXPECT_EQ(stop->Text, *c.stop);
    }

    TRecordingHost host;  // every question is cancelled
    TAnalysis analysis(host);
    analysis.Section = section;
    if (c.kind == OnePoint) Computebyonepoint1Click(analysis);
    if (c.kind == Tangent) Computetangenttopoint1Click(analysis);
    if (c.kind == Search) Gridsearch1Click(analysis);
    const bool asked = *c.question && std::count(host.Calls.begin(), host.Calls.end(), c.question) > 0;
    EXPECT_EQ(asked, !c.stop.has_value() && *c.question);
    if (c.stop && !c.stop->empty()) {
      ASSERT_EQ(host.Errors.size(), 1u);
      EXPECT_EQ(host.Errors[0].Text, *c.stop);
    } else if (c.stop) {
      EXPECT_TRUE(host.Errors.empty());
    }
    // Whatever stopped it, the command had begun (the window goes idle with the selection tool).
    EXPECT_TRUE(analysis.Result().Began);
  }
}

TEST(GridCommands, CancelWhileCirclesAreSolvedShowsNoResult) {
  struct TCancelInSolvingHost : TRecordingHost {
    bool Cancelled() const override {
      return CancelFlag || std::find(Info.begin(), Info.end(), "Calculating circle slice.....") != Info.end();
    }
  };
  const std::function<void(TAnalysis&)> commands[] = {
      [](TAnalysis& a) { Gridsearch1Click(a); },
      [](TAnalysis& a) { Computebyonepoint1Click(a); },
      [](TAnalysis& a) { Computetangenttopoint1Click(a); },
  };
  for (std::size_t k = 0; k < std::size(commands); ++k) {
    SCOPED_TRACE(k);
    TCancelInSolvingHost host;
    TAnalysis analysis(host);
    analysis.Section = test::ReferenceSection();
    analysis.Section.Centers.push_back(Grid({36, 36}, {28, 36}, {36, 28}, 4, 4, 50));
    analysis.Section.ControlPoints.push_back({1, ToUnits(TM{42, 10}, 50)});
    analysis.Section.TangentLines.push_back(ToUnits({{50, 4}, {60, 4}}, 50));
    analysis.SetResultLines({{1.0, 0}});  // a line of an earlier run
    host.AutoGridAnswers.push_back(1.0);
    host.ControlPointAnswers.push_back(1);
    commands[k](analysis);
    EXPECT_FALSE(analysis.Circles().empty());
    EXPECT_TRUE(analysis.ResultLines().empty());
    EXPECT_EQ(analysis.Result().Critical.Kind, TSurfaceKind::None);
    // It ends saying so, with the circles solved by then (all of them when
    // the last look, once every circle is done, saw the cancel).
    ASSERT_GE(host.Info.size(), 2u);
    EXPECT_EQ(host.Info[host.Info.size() - 2], "Calculating circle slice.....");
    std::int64_t solved = -1;
    EXPECT_EQ(std::sscanf(host.Info.back().c_str(), "Calculation cancelled after %" SCNd64 " circles.", &solved), 1)
        << host.Info.back();
    EXPECT_GE(solved, 0);
    EXPECT_LE(solved, analysis.LastRun().ValidCircles);
    EXPECT_TRUE(analysis.Result().Cancelled);
    EXPECT_FALSE(analysis.LastRun().Completed);
  }
}

// On a homogeneous 2:1 slope the grid search finds the critical Bishop factor
// of a fine scan of centres and radii, computed here by an independent
// slicing of each circle.
namespace brute {

struct TSlope {
  // Ground (0, 20) (20, 20) (40, 10) (70, 10); soil 18 kN/m3, phi 30, c 10.
  double Y(double x) const {
    if (x <= 20) return 20;
    if (x >= 40) return 10;
    return 20 - (x - 20) / 2;
  }
  double gamma = 18, phi = 30 * M_PI / 180, c = 10;
};

// Simplified Bishop by 100 slices for the circle (xc, yc, r); nan when the
// circle does not cut a single slip mass into the slope, encloses an end of
// the ground or leaves the soil (bottom at y = 0).
double BishopFos(const TSlope& s, double xc, double yc, double r) {
  const auto depth = [&](double x) {  // ground above the lower arc, > 0 inside the mass
    const double d = r * r - (x - xc) * (x - xc);
    if (d < 0) return -1e9;
    return s.Y(x) - (yc - std::sqrt(d));
  };
  const double lo = std::max(0.0, xc - r), hi = std::min(70.0, xc + r);
  if (depth(lo) > 1e-9 || depth(hi) > 1e-9) return std::nan("");
  // Crossings by sampling, each refined by bisection.
  const auto refine = [&](double x0, double x1) {
    for (int k = 0; k < 40; ++k) {
      const double m = (x0 + x1) / 2;
      ((depth(m) > 0) == (depth(x0) > 0) ? x0 : x1) = m;
    }
    return (x0 + x1) / 2;
  };
  double a = std::nan(""), b = std::nan("");
  const int steps = 400;
  double prev = lo;
  bool in = depth(lo) > 0;
  for (int k = 1; k <= steps; ++k) {
    const double x = lo + (hi - lo) * k / steps;
    const bool now = depth(x) > 0;
    if (now && !in) {
      if (!std::isnan(a)) return std::nan("");  // two masses
      a = refine(prev, x);
    }
    if (!now && in) b = refine(prev, x);
    in = now;
    prev = x;
  }
  if (std::isnan(a) || std::isnan(b) || b - a < 1.0) return std::nan("");
  const int n = 100;
  const double w = (b - a) / n;
  double W[n], al[n];
  for (int i = 0; i < n; ++i) {
    const double x = a + (i + 0.5) * w;
    const double yb = yc - std::sqrt(std::max(0.0, r * r - (x - xc) * (x - xc)));
    if (yb < 0 || yb > yc) return std::nan("");
    W[i] = s.gamma * w * std::max(0.0, s.Y(x) - yb);
    al[i] = std::asin((xc - x) / r);  // positive where the base descends to the right
  }
  double drive = 0;
  for (int i = 0; i < n; ++i) drive += W[i] * std::sin(al[i]);
  if (drive <= 0) return std::nan("");
  double f = 1.0;
  for (int it = 0; it < 100; ++it) {
    double res = 0;
    for (int i = 0; i < n; ++i) {
      const double m = std::cos(al[i]) + std::sin(al[i]) * std::tan(s.phi) / f;
      if (!(m > 0)) return std::nan("");
      res += (s.c * w + W[i] * std::tan(s.phi)) / m;
    }
    const double g = res / drive;
    if (std::fabs(g - f) < 1e-6) return g;
    f = g;
  }
  return f;
}

// The smallest factor over centres and radii: a coarse scan, then a finer one
// around the coarse minimum.
double ScanMinimum(const TSlope& slope) {
  double best = 1e9, bx = 0, by = 0, br = 0;
  const auto scan = [&](double x0, double x1, double y0, double y1, double dc, double r0, double r1, double dr) {
    for (double xc = x0; xc <= x1; xc += dc)
      for (double yc = y0; yc <= y1; yc += dc) {
        const double rmax = std::min({std::hypot(xc, yc - 20), std::hypot(70 - xc, yc - 10), r1});
        for (double r = r0; r <= rmax; r += dr) {
          const double f = BishopFos(slope, xc, yc, r);
          if (std::isfinite(f) && f < best) {
            best = f;
            bx = xc;
            by = yc;
            br = r;
          }
        }
      }
  };
  scan(16, 56, 16, 56, 1.0, 2.0, 100.0, 0.5);
  scan(bx - 1, bx + 1, by - 1, by + 1, 0.1, br - 1, br + 1, 0.05);
  return best;
}

}  // namespace brute

TEST(GridAutoSearch, FindsTheBruteForceMinimumOnAHomogeneousSlope) {
  TGridRun run(mtBishop);
  run.analysis.Section.Centers = {Grid({44, 44}, {24, 44}, {44, 24}, 20, 20, run.scale)};
  run.host.AutoGridAnswers.push_back(0.5);
  Gridsearch1Click(run.analysis);
  ASSERT_TRUE(run.analysis.LastRun().MinimumFos) << ::testing::PrintToString(run.host.Info);
  const double found = *run.analysis.LastRun().MinimumFos;

  const double best = brute::ScanMinimum(brute::TSlope{});
  ASSERT_LT(best, 1e9);
  EXPECT_NEAR(found, best, 0.01 * best) << "search " << found << " brute force " << best;
}

}  // namespace
}  // namespace orv
