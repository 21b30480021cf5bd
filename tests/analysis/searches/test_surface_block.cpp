// The block-line search.
#include <algorithm>
#include <chrono>
#include <cmath>

#include <gtest/gtest.h>

#include "analysis/calculation/input_check.h"
#include "analysis/searches/block_search.h"
#include "analysis/section/geometry.h"
#include "tests/analysis/test_surface_util.h"
#include "tests/support/result_lines.h"

namespace orv::test {
namespace {

TBlockLineData Line(TM a, TM b, std::int32_t count, std::int32_t mapScale = 1000) {
  TBlockLineData l;
  l.Points = ToUnits({a, b}, mapScale);
  l.FNumSurfaces = count;
  return l;
}

struct TBlockRun {
  TSurfaceHost host;
  TAnalysis a{host};
  TSurfaceRunSummary summary;
  explicit TBlockRun(const TSectionData& section) { a.Section = section; }
  TBlockRun& Run(std::uint64_t seed) {
    TFixedSeedRandom random(seed);
    summary = calc_block_lineExecute(a, random);
    return *this;
  }
};

TSectionData WithLine(TBlockLineData line, TSectionData s = MetreSection()) {
  s.BlockLines.push_back(std::move(line));
  return s;
}

// Inclination of the segment a-b over the horizontal, in degrees (0 to 90).
double Inclination(const TDoublePoint& a, const TDoublePoint& b) {
  return std::atan2(std::fabs(b.y - a.y), std::fabs(b.x - a.x)) / DegToRad;
}

TEST(BlockLineSearch, SeededRunMakesItsSurfacesAndReportsTheMinimum) {
  TBlockRun r1(WithLine(Line({15, 6}, {50, 4}, 12)));
  TBlockRun r2(WithLine(Line({15, 6}, {50, 4}, 12)));
  r1.a.SetResultLines({{1.5, 0}, {1.4, 1}});
  r1.Run(3);
  r2.Run(3);
  const TSurfaceRunSummary& s = r1.summary;
  ASSERT_TRUE(s.MinimumFos.has_value());
  EXPECT_EQ(s.Surfaces, 12);
  EXPECT_EQ(s.Results, r2.summary.Results);
  EXPECT_EQ(s.MinimumFos, r2.summary.MinimumFos);
  ASSERT_EQ(s.Results.size(), 12u);
  double smallest = 1e300;
  for (std::size_t i = 0; i < s.Results.size(); ++i) {
    double fos = 0;
    std::int32_t index = -1;
    ASSERT_TRUE(test::ReadResultLine(s.Results[i], fos, index)) << s.Results[i];
    EXPECT_EQ(index, static_cast<std::int32_t>(i));
    // Written in the general format with full precision, not with 3 decimals
    // (500 where a surface has no factor of safety).
    EXPECT_EQ(s.Results[i].substr(0, s.Results[i].find(';')), FormatGeneral(fos));
    if (fos != FailureFos) {
      EXPECT_GT(s.Results[i].find(';'), 5u);
    }
    smallest = std::min(smallest, fos);
  }
  EXPECT_NEAR(*s.MinimumFos, smallest, 1e-13 * smallest);

  const TSurfaceHost& h = r1.host;
  EXPECT_EQ(h.Info.front(), "Calculating slip surfaces...");
  ASSERT_GE(h.Info.size(), 3u);
  EXPECT_EQ(h.Info[h.Info.size() - 2], "Done calculating slip surfaces.");
  EXPECT_EQ(h.Info.back(), "F.O.S. : " + FormatFixed(*s.MinimumFos, 10, 3));
  EXPECT_EQ(h.ProgressMax, 12);
  EXPECT_EQ(h.Progress, 0);
  // The search began (the window is left marking an insertion).
  EXPECT_TRUE(r1.a.Result().Began);
  // The circle results stay as they were: "View all FOS" never reads block lines.
  EXPECT_EQ(ResultTexts(r1.a.ResultLines()), (std::vector<std::string>{"1.500;0", "1.400;1"}));

  // The critical surface, its slices outlined when shown.
  ASSERT_GT(s.CriticalSlices, 0);
  EXPECT_EQ(r1.a.Result().Critical.Kind, TSurfaceKind::Polygonal);
  EXPECT_EQ(static_cast<std::int32_t>(r1.a.Result().Critical.Slices.size()), s.CriticalSlices);
  ASSERT_EQ(s.CriticalPoints.size(), 4u);
}

TEST(BlockLineSearch, ProjectionsKeepTheirAngleLimitsWhereverTheSectionLies) {
  for (double shift : {0.0, 300.0, -120.0}) {
    TSectionData sec = MetreSection();
    for (TDoublePoint& p : sec.SurfacePoints) p.x += shift;
    for (TDoublePoint& p : sec.Profiles[0].Points) p.x += shift;
    TBlockLineData line = Line({15 + shift, 6}, {50 + shift, 4}, 4);
    line.FLeftMinAngle = line.FLeftMaxAngle = 135;  // rising at 45 degrees to the left
    line.FRightMinAngle = line.FRightMaxAngle = 30;
    TBlockRun r(WithLine(line, sec));
    r.Run(8);
    ASSERT_TRUE(r.summary.MinimumFos.has_value()) << shift;
    const TDoublePointArr& v = r.summary.CriticalPoints;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(Inclination(v[0], v[1]), 45.0, 1e-6) << shift;
    EXPECT_NEAR(Inclination(v[2], v[3]), 30.0, 1e-6) << shift;
    static double first = 0;
    if (shift == 0.0)
      first = *r.summary.MinimumFos;
    else
      EXPECT_NEAR(*r.summary.MinimumFos, first, 1e-6 * first) << shift;
  }
  // With the default limits every critical wedge keeps within them.
  std::int32_t solved = 0;
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    TBlockRun r(WithLine(Line({15, 6}, {50, 4}, 3)));
    r.Run(seed);
    if (!r.summary.MinimumFos.has_value()) continue;
    ++solved;
    const TDoublePointArr& v = r.summary.CriticalPoints;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_GE(Inclination(v[0], v[1]), 15 - 1e-6);
    EXPECT_LE(Inclination(v[0], v[1]), 85 + 1e-6);
    EXPECT_GE(Inclination(v[2], v[3]), 15 - 1e-6);
    EXPECT_LE(Inclination(v[2], v[3]), 85 + 1e-6);
    EXPECT_GT(ageom::Distance2D(v[1], v[2]), 5.0);
  }
  EXPECT_GE(solved, 4);
}

TEST(BlockLineSearch, LineDrawnRightToLeftIsTheSameLine) {
  TBlockRun forward(WithLine(Line({15, 6}, {50, 4}, 5)));
  TBlockRun backward(WithLine(Line({50, 4}, {15, 6}, 5)));
  forward.Run(21);
  backward.Run(21);
  EXPECT_EQ(forward.summary.Results, backward.summary.Results);
  ASSERT_EQ(backward.summary.CriticalPoints.size(), 4u);
  EXPECT_LT(backward.summary.CriticalPoints[1].x, 15 + 35.0 / 3 + 1e-9);
}

TEST(BlockLineSearch, ImpossibleLinesEndWithAMessage) {
  struct TCase {
    const char* Name;
    TSectionData Section;
  };
  const TCase cases[] = {
      // 40 units at scale 100: 4 m, never a base over 5 m.
      {"short", WithLine(Line({15, 6}, {19, 6}, 2, 100), ReferenceSection(100))},
      {"vertical", WithLine(Line({30, 2}, {30, 8}, 2))},
      // Above the ground: the projections never meet it.
      {"above_ground", WithLine(Line({5, 40}, {65, 40}, 2))},
      // Projection heights never above the surface ends.
      {"flat_angles", [] {
         TBlockLineData l = Line({15, 6}, {50, 4}, 2);
         l.FLeftMinAngle = l.FLeftMaxAngle = 179;
         l.FRightMinAngle = l.FRightMaxAngle = 1;
         return WithLine(l);
       }()},
  };
  for (const TCase& c : cases) {
    TBlockRun r(c.Section);
    const auto start = std::chrono::steady_clock::now();
    r.Run(1);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0) << c.Name;
    EXPECT_FALSE(r.summary.MinimumFos.has_value()) << c.Name;
    EXPECT_EQ(r.summary.Surfaces, 0) << c.Name;
    ASSERT_GE(r.host.Info.size(), 3u) << c.Name;
    EXPECT_EQ(r.host.Info[1].rfind("No admissible block surface was found", 0), 0u) << c.Name;
    EXPECT_EQ(r.host.Info.back(), "*** No valid FS was calculated ***") << c.Name;
    EXPECT_TRUE(r.a.Result().Critical.Slices.empty()) << c.Name;
    EXPECT_TRUE(r.a.Result().Began) << c.Name;
  }
  // A 6 m line makes its surfaces, every base longer than 5 m.
  TBlockRun six(WithLine(Line({15, 6}, {21, 6}, 2, 100), ReferenceSection(100)));
  six.Run(1);
  EXPECT_EQ(six.summary.Surfaces, 2);
}

TEST(BlockLineSearch, RefusesCountsAndAnglesOutsideTheirRangesAndDoesNothingWithoutALine) {
  const struct {
    std::int32_t Count, LeftMin, RightMax;
    const char* Message;
  } cases[] = {
      {0, 95, 85, "Block line: number of surfaces 0 must lie between 1 and 100000."},
      {-3, 95, 85, "Block line: number of surfaces -3 must lie between 1 and 100000."},
      // Ran for hours, keeping every result line.
      {2147483647, 95, 85, "Block line: number of surfaces 2147483647 must lie between 1 and 100000."},
      {2, -99999, 85, "Block line: left minimum angle -99999 must lie between -360 and 360 degrees."},
      // The angle range overflowed a 32-bit integer.
      {2, -2147483647 - 1, 2147483647,
       "Block line: left minimum angle -2147483648 must lie between -360 and 360 degrees."},
      {2, 95, 361, "Block line: right maximum angle 361 must lie between -360 and 360 degrees."},
  };
  for (const auto& c : cases) {
    TBlockLineData line = Line({15, 6}, {50, 4}, c.Count);
    line.FLeftMinAngle = c.LeftMin;
    line.FRightMaxAngle = c.RightMax;
    TBlockRun r(WithLine(line));
    r.Run(1);
    EXPECT_EQ(r.host.InputErrors, std::vector<std::string>{c.Message});
    ASSERT_EQ(r.host.Errors.size(), 1u) << c.Message;
    EXPECT_EQ(r.host.Errors[0].Caption, "Error");
    EXPECT_TRUE(r.host.Info.empty());
    EXPECT_TRUE(r.summary.Results.empty());
  }
  // The limits themselves are accepted.
  TBlockLineData edge = Line({15, 6}, {50, 4}, 1);
  edge.FLeftMinAngle = 95;
  edge.FLeftMaxAngle = 360;
  edge.FRightMinAngle = -360;
  TBlockRun ok(WithLine(edge));
  ok.Run(1);
  EXPECT_TRUE(ok.host.Errors.empty());
  TBlockRun none(MetreSection());
  none.Run(1);
  EXPECT_TRUE(none.host.Errors.empty());
  EXPECT_TRUE(none.host.Info.empty());
  EXPECT_TRUE(none.host.Calls.empty());
}

// A cancel while the surfaces are solved keeps those solved in order before
// it: the first surfaces of the same run asked for that many.
TEST(BlockLineSearch, CancelStopsMakingSurfaces) {
  TBlockRun r(WithLine(Line({15, 6}, {50, 4}, MaxBlockLineSurfaces)));
  r.host.CancelAfter = 4;  // the opening pump, then three polls while the surfaces are solved
  r.Run(2);
  EXPECT_TRUE(r.summary.Cancelled);
  EXPECT_LT(r.summary.Surfaces, MaxBlockLineSurfaces);
  EXPECT_EQ(r.summary.Results.size(), static_cast<std::size_t>(r.summary.Surfaces));
  EXPECT_TRUE(r.a.Result().Began);
  // Said with the count, before the best of them is shown as the irregular search shows its best.
  EXPECT_NE(std::find(r.host.Info.begin(), r.host.Info.end(), CancelledLine(r.summary.Surfaces, "surfaces")),
            r.host.Info.end());
  EXPECT_FALSE(r.a.Result().Cancelled);
  if (r.summary.Surfaces == 0) return;
  TBlockRun full(WithLine(Line({15, 6}, {50, 4}, r.summary.Surfaces)));
  full.Run(2);
  EXPECT_FALSE(full.summary.Cancelled);
  EXPECT_EQ(full.summary.Results, r.summary.Results);
  EXPECT_EQ(full.summary.MinimumFos, r.summary.MinimumFos);
}

TEST(BlockLineSearch, UnsolvableSurfacesAreNotReportedAsAFactorOfSafety) {
  // The only soil lies above the block line: every base is outside the soils.
  TSectionData s = MetreSection();
  s.Profiles[0].Points = ToUnits({{0, 20}, {20, 20}, {40, 10}, {70, 10}, {70, 8}, {0, 8}}, 1000);
  TBlockRun r(WithLine(Line({15, 6}, {50, 4}, 3), s));
  r.Run(1);
  EXPECT_EQ(r.summary.Surfaces, 3);
  for (const std::string& line : r.summary.Results) EXPECT_EQ(line.rfind("500;", 0), 0u) << line;
  EXPECT_FALSE(r.summary.MinimumFos.has_value());
  ASSERT_GE(r.host.Info.size(), 2u);
  EXPECT_EQ(r.host.Info[r.host.Info.size() - 2],
            "The surface could not be cut into slices: a slice lies outside the ground or every soil (3 surfaces, "
            "the first No 1).");
  EXPECT_EQ(r.host.Info.back(), "*** No valid FS was calculated ***");
}

TEST(BlockLine, ProjectionMeetsTheGroundAtTheLastCrossingSegment) {
  // A ground that the projection segment crosses twice.
  const TDoublePointArr ground = ToUnits({{0, 10}, {10, 20}, {20, 10}, {30, 20}}, 1000);
  TDoublePoint e{-1, -1, 0};
  // Segment from (0, 15) to (30, 15): crossings at x = 5, 15 and 25; the last wins.
  ASSERT_TRUE(BlockLineSurfacePoint(ground, TDoublePoint{0, 15, 0}, TDoublePoint{30, 15, 0}, e));
  EXPECT_NEAR(e.x, 25.0, 1e-9);
  EXPECT_NEAR(e.y, 15.0, 1e-9);
  // No crossing: E keeps its value.
  e = TDoublePoint{-1, -1, 0};
  EXPECT_FALSE(BlockLineSurfacePoint(ground, TDoublePoint{0, 40, 0}, TDoublePoint{30, 40, 0}, e));
  EXPECT_EQ(e.x, -1.0);
  EXPECT_EQ(e.y, -1.0);
}

}  // namespace
}  // namespace orv::test
