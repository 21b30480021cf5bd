// The circle commands: the circle slicer's break points, early tests and
// reuse of a list's records on a ground of many bends, what a search's slices
// carry of the full cut's, and the order of the result lines against the
// critical drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/calculation/circle_solver.h"
#include "analysis/searches/circular_search.h"
#include "analysis/section/geometry.h"
#include "app/section/result_labels.h"
#include "tests/analysis/analysis_fixtures.h"

namespace orv {
namespace {

using test::TM;
using test::ToUnits;

// A section scanned as a circle command scans it, on a run of its own, for a
// test that then drives the stages by hand: the host, the analysis whose
// input the section is (with `slices` slices, where given) and the run.
struct TScannedRun {
  TRecordingHost Host;
  TAnalysis Analysis{Host};
  TCommandRun Run;
  explicit TScannedRun(const TSectionData& section, std::int32_t slices = 0)
      : Run([&] {
          Analysis.Section = section;
          if (slices > 0) Analysis.Params.FNumSlices = slices;
          return Analysis.StageRun();
        }()) {}
};

// Calls visit(circle) for each valid circle of a fixed grid of centres and
// radii about the slope (drawn at 1 : 50), validated on `stages` one at a
// time, with its centre and radius in the trace.
template <class Visit>
void ForEachGridCircle(TCommandRun& stages, Visit&& visit) {
  for (const double cx : {22.0, 28.0, 32.0, 38.0})
    for (const double cy : {24.0, 30.0, 40.0})
      for (double r = 6.0; r < 40.0; r += 1.7) {
        stages.ClearCircles();
        const TSlipCircle* c = stages.ValidateCircle(ToUnits({cx, cy}, 50), r * 1000.0 / 50);
        if (c == nullptr) continue;
        SCOPED_TRACE(testing::Message() << cx << " " << cy << " " << r);
        visit(*c);
      }
}

// Index of the first information line starting with `prefix`, or -1.
std::ptrdiff_t InfoIndex(const TRecordingHost& h, const std::string& prefix) {
  for (std::size_t k = 0; k < h.Info.size(); ++k)
    if (h.Info[k].rfind(prefix, 0) == 0) return static_cast<std::ptrdiff_t>(k);
  return -1;
}

// The reference slope digitised at `vertices` points, each a millimetre's sine
// off it (so every vertex is a bend and a slice boundary), over one soil down
// to `bottom` metres.
TSectionData WavySection(std::int32_t vertices, double bottom) {
  std::vector<TM> ground;
  for (std::int32_t i = 0; i < vertices; ++i) {
    const double x = 70.0 * i / (vertices - 1);
    ground.push_back({x, (x <= 20 ? 20.0 : x <= 40 ? 20.0 - (x - 20) / 2 : 10.0) + 0.001 * std::sin(i)});
  }
  TSectionData s = test::ReferenceSection();
  s.SurfacePoints = ToUnits(ground, 50);
  ground.push_back({70, bottom});
  ground.push_back({0, bottom});
  s.Profiles = {{1, ToUnits(ground, 50)}};
  return s;
}

// The water line the tests of the wavy slope put through it, falling from
// 15 m at the left to 11 m at the right, with its water polygon.
void AddWaterLine(TSectionData& s) {
  s.WaterLine = ToUnits({{0, 15}, {30, 13}, {70, 11}}, 50);
  s.WaterPolygon = BuildWaterPolygon(s.SurfacePoints, s.WaterLine);
}

// One way of cutting: a solver, whether its slices are shown, its scratch.
struct TCutWay {
  const TCircleSolver& Solver;
  bool Shown;
  TCircleScratch& Scratch;
};

// The circles of a 3 x 3 grid of centres over the slope (WavySection), radii
// 6 m to 40 m, that `run` finds valid, each cut the two ways; where both agree
// on whether it is cut and whether its slices are too many, `compare` reads
// the two scratches with that answer. A fatal failure ends the walk.
template <class Compare>
void CutEachGridCircleTwoWays(TCommandRun& run, TCutWay one, TCutWay two, Compare&& compare) {
  for (const double cx : {26.0, 32.0, 38.0})
    for (const double cy : {26.0, 32.0, 40.0})
      for (double r = 6.0; r < 40.0; r += 2.9) {
        SCOPED_TRACE(testing::Message() << "centre " << cx << " " << cy << ", radius " << r);
        run.ClearCircles();
        const TSlipCircle* c = run.ValidateCircle(ToUnits({cx, cy}, 50), r * 1000.0 / 50);
        if (c == nullptr) continue;
        bool tooMany1 = false, tooMany2 = false;
        const bool cut1 = one.Solver.Cut(*c, one.Scratch, one.Scratch.Slices, tooMany1, one.Shown);
        const bool cut2 = two.Solver.Cut(*c, two.Scratch, two.Scratch.Slices, tooMany2, two.Shown);
        ASSERT_EQ(cut1, cut2);
        ASSERT_EQ(tooMany1, tooMany2);
        compare(cut1);
        if (testing::Test::HasFatalFailure()) return;
      }
}

// The break points two scratches hold are the same list, bit for bit.
void ExpectSameBreakPoints(const TCircleScratch& one, const TCircleScratch& two) {
  const std::vector<TXYPoint>&p = one.Breaks.Items(), &q = two.Breaks.Items();
  ASSERT_EQ(p.size(), q.size());
  for (std::size_t k = 0; k < p.size(); ++k) {
    ASSERT_EQ(std::bit_cast<std::uint64_t>(p[k].X), std::bit_cast<std::uint64_t>(q[k].X)) << k;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(p[k].Y), std::bit_cast<std::uint64_t>(q[k].Y)) << k;
  }
}

// A circle whose span holds many ground vertices has the ground's bends
// merged into its other break points a run at a time; the list is, bit for
// bit, the one the bends gathered with the others and sorted give, for the
// circles of a grid: on a wavy ground of bends each one with the next (as
// the slicer's test of near points goes), under loads, a water line and the
// boundary of a second profile, and on a ground of near vertices (within
// 0.001 in x, or 0.02 in both), steps up, and one step down, where the merge
// gives way to the sort.
TEST(CircleSlicer, BendsMergedAreTheBreakPointsOfTheSort) {
  TSectionData wavy = WavySection(2000, 8.0);
  TSectionData loaded = WavySection(1200, 8.0);
  loaded.Loads.push_back({ToUnits({{24, 18}, {34, 13}}, 50), 30.0, 1});
  AddWaterLine(loaded);
  loaded.Profiles.push_back({1, ToUnits({{0, 14}, {70, 12}, {70, 10}, {0, 10}}, 50)});
  TSectionData near = WavySection(1200, 8.0);
  for (std::size_t i = 1; i + 1 < near.SurfacePoints.size(); ++i) {
    TDoublePoint& v = near.SurfacePoints[i];
    const TDoublePoint& before = near.SurfacePoints[i - 1];
    switch (i % 7) {
      case 1: v.x = before.x + 0.0008; break;                       // within 0.001 in x
      case 3: v = {before.x + 0.015, before.y + 0.01, 0.0}; break;  // within 0.02
      case 5: v.x = before.x; v.y = before.y + 0.5; break;          // a step up
      default: break;
    }
  }
  near.SurfacePoints[1100].x = near.SurfacePoints[1099].x;  // a step down, near the toe
  near.SurfacePoints[1100].y = near.SurfacePoints[1099].y - 0.5;
  const TSectionData* sections[] = {&wavy, &loaded, &near};
  std::size_t merged[3] = {}, sorted[3] = {};
  for (std::size_t n = 0; n < 3; ++n) {
    const TSectionData* section = sections[n];
    TScannedRun scanned(*section);
    TCommandRun& stages = scanned.Run;
    ASSERT_TRUE(stages.SectionScan());
    const TCircleSolver solver(stages.Inputs());
    TCircleScratch fast, plain;
    ForEachGridCircle(stages, [&](const TSlipCircle& c) {
      (solver.BreakPoints(c, fast, false) ? merged : sorted)[n] += 1;
      EXPECT_FALSE(solver.BreakPoints(c, plain, true));
      ExpectSameBreakPoints(fast, plain);
    });
  }
  for (std::size_t n = 0; n < 3; ++n) EXPECT_GT(merged[n], 20u) << n;
  EXPECT_GT(sorted[2], 0u);
}

// The water line's points among a circle's break points are sought only on
// the segments that reach the circle's span or its x-extent; the list is,
// bit for bit, the one the pass over every segment gives, for the circles
// of a grid: under a long wavering line that crosses the ground and the
// circles again and again, one of steep segments, and one that lies under
// the ground far beyond the circles.
TEST(CircleSlicer, WaterBreakPointsAreThoseOfEverySegment) {
  const auto wavy = [](std::int32_t n, double y, double amp, double step) {
    std::vector<TM> line;
    for (std::int32_t i = 0; i < n; ++i) line.push_back({70.0 * i / (n - 1), y + amp * std::sin(step * i)});
    return line;
  };
  const std::vector<TM> lines[] = {wavy(3000, 13.0, 2.5, 0.05), wavy(4000, 12.0, 1.5, 0.37),
                                   wavy(500, 6.0, 0.5, 0.2)};
  std::size_t withWater = 0;
  for (const std::vector<TM>& line : lines) {
    TSectionData s = test::ReferenceSection();
    s.WaterLine = ToUnits(line, 50);
    s.WaterPolygon = BuildWaterPolygon(s);
    TScannedRun scanned(s);
    TCommandRun& stages = scanned.Run;
    ASSERT_TRUE(stages.SectionScan());
    const TCircleSolver solver(stages.Inputs());
    const TCircleSolver dry([&] {
      TAnalysisInputs in = stages.Inputs();
      in.HasWater = false;
      return in;
    }());
    TCircleScratch near, every, none;
    ForEachGridCircle(stages, [&](const TSlipCircle& c) {
      solver.BreakPoints(c, near, false);
      solver.BreakPoints(c, every, false, true);
      dry.BreakPoints(c, none, false);
      ExpectSameBreakPoints(near, every);
      const std::vector<TXYPoint>& p = near.Breaks.Items();
      withWater += p.size() > none.Breaks.Items().size() + 10 ? 1 : 0;
    });
  }
  EXPECT_GT(withWater, 50u);
}

// A slope `length` m long, flat at `crest` m up to crestX, falling to `toe`
// m at toeX and flat beyond, whose ground is surveyed in vertices `step` m
// apart (closer than the point tolerance, 1 mm at 1 : 50, where below it),
// each a bend of a wave of half a millimetre; its soil a block cut to the
// ground.
TSectionData FinelySurveyed(double length, double crest, double crestX, double toe, double toeX, double step) {
  std::vector<TM> ground;
  const auto n = static_cast<std::int32_t>(length / step);
  for (std::int32_t i = 0; i <= n; ++i) {
    const double x = length * i / n;
    const double y = x <= crestX ? crest : x <= toeX ? crest + (x - crestX) / (toeX - crestX) * (toe - crest) : toe;
    ground.push_back({x, y + 0.0005 * std::sin(50.0 * x)});
  }
  TSectionData s = test::ReferenceSection();
  s.SurfacePoints = ToUnits(ground, 50);
  s.Profiles = {{1, ToUnits({{0, 0}, {length, 0}, {length, crest + 1}, {0, crest + 1}}, 50)}};
  return s;
}

// Where the ground's vertices lie closer than the point tolerance, the
// slicer takes each for one with the next, and a run of them from the
// circle's entry used to take the entry with it: the slices, laid from the
// entry, then left the stretch to the run's last point out (the circle was
// given a wrong factor of safety, or, where the run reached the exit, no
// slices at all and "Every slice weighs nothing"). The entry is kept: the
// slices cover the span from the entry to the exit, each weighs what it
// holds, and the factor of safety is that of the same slope surveyed
// coarsely, within what the slicing changes.
TEST(CircleSlicer, GroundVerticesCloserThanThePointToleranceAreSliced) {
  const TSectionData fine = FinelySurveyed(7.0, 2.0, 2.0, 1.0, 4.0, 0.0009);
  TSectionData coarse = fine;
  coarse.SurfacePoints = ToUnits({{0, 2}, {2, 2}, {4, 1}, {7, 1}}, 50);
  const auto run = [](const TSectionData& s) {
    auto r = std::make_unique<test::TCircleRun>(s, mtBishop);
    r->Run({3.5, 4.0}, 3.0);
    return r;
  };
  const auto f = run(fine), c = run(coarse);
  ASSERT_TRUE(std::isfinite(c->Fos()));
  ASSERT_TRUE(std::isfinite(f->Fos())) << ::testing::PrintToString(f->host.Info);
  EXPECT_NEAR(f->Fos(), c->Fos(), 0.01 * c->Fos());
  for (const std::string& line : f->host.Info) EXPECT_EQ(line.find("weighs nothing"), std::string::npos) << line;
  // The slices run from the entry to the exit, each of some weight.
  const TCriticalSurface& critical = f->analysis.Result().Critical;
  ASSERT_GE(critical.Slices.size(), 10u);
  const TSlipCircle& circle = f->analysis.Circles().front();
  const auto xs = [](const TResultSlice& slice) {
    const auto [lo, hi] = std::minmax_element(slice.Outline.begin(), slice.Outline.end(),
                                              [](const TDoublePoint& a, const TDoublePoint& b) { return a.x < b.x; });
    return std::pair{lo->x, hi->x};
  };
  EXPECT_NEAR(xs(critical.Slices.front()).first, circle.FEntry.x, 1e-9);
  EXPECT_NEAR(xs(critical.Slices.back()).second, circle.FExit.x, 1e-9);
  for (const TResultSlice& slice : critical.Slices) EXPECT_GT(slice.Slice.FWeight, 0.0f);
}

// The area between the ground and the lower arc of `circle` from its entry
// to its exit, in square metres (drawing units at 1 : 50): the ground's
// vertices over the span and the arc at many points, by the shoelace formula.
double AreaOverArc(const TSectionData& s, const TSlipCircle& circle) {
  constexpr double M = 50.0 / 1000.0;
  std::vector<TM> outline{{circle.FEntry.x * M, circle.FEntry.y * M}};
  for (const TDoublePoint& p : s.SurfacePoints)
    if (p.x > circle.FEntry.x && p.x < circle.FExit.x) outline.push_back({p.x * M, p.y * M});
  const double cx = circle.FCenter.x * M, cy = circle.FCenter.y * M, r = circle.FRadius * M;
  const double a0 = std::atan2(circle.FExit.y * M - cy, circle.FExit.x * M - cx);
  const double a1 = std::atan2(circle.FEntry.y * M - cy, circle.FEntry.x * M - cx);
  constexpr std::int32_t Arc = 100000;
  for (std::int32_t k = 0; k <= Arc; ++k) {
    const double a = a0 + (a1 - a0) * k / Arc;
    outline.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  double twice = 0.0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const TM& p = outline[i];
    const TM& q = outline[(i + 1) % outline.size()];
    twice += p.x * q.y - q.x * p.y;
  }
  return std::fabs(twice) / 2;
}

// Where the circle's span holds more ground vertices than a circle may have
// break intervals, a millimetre or more apart or closer than the point
// tolerance, the circle is cut without the ground's bends into at most the
// limit's slices, and one line counts it. Each slice is weighed under the
// ground itself: together they weigh the unit weight (18) times the area
// between the ground and the arc. The factor of safety is that of the slope
// surveyed every centimetre, whose every vertex is a break point.
TEST(CircleSlicer, GroundOfMoreVerticesThanTheSliceLimitIsCutUnderTheGround) {
  test::TCircleRun reference(FinelySurveyed(20.0, 6.0, 6.0, 3.0, 12.0, 0.01), mtBishop);
  reference.Run({10.0, 14.0}, 11.5);
  ASSERT_TRUE(reference.analysis.LastRun().MinimumFos.has_value());
  for (const double step : {0.0011, 0.0009}) {
    SCOPED_TRACE(step);
    const TSectionData s = FinelySurveyed(20.0, 6.0, 6.0, 3.0, 12.0, step);
    test::TCircleRun r(s, mtBishop);
    r.Run({10.0, 14.0}, 11.5);
    ASSERT_TRUE(r.analysis.LastRun().MinimumFos.has_value()) << ::testing::PrintToString(r.host.Info);
    EXPECT_NEAR(r.Fos(), reference.Fos(), 0.001 * reference.Fos());
    EXPECT_EQ(std::count(r.host.Info.begin(), r.host.Info.end(), CutOverGroundLine(1, 1)), 1)
        << ::testing::PrintToString(r.host.Info);
    const TCriticalSurface& critical = r.analysis.Result().Critical;
    EXPECT_LE(critical.Slices.size(), static_cast<std::size_t>(MaxSlicesPerCircle));
    double weight = 0.0;
    for (const TResultSlice& slice : critical.Slices) weight += slice.Slice.FWeight;
    EXPECT_NEAR(weight, 18.0 * AreaOverArc(s, r.analysis.Circles().front()), 1e-5 * weight);
  }
}

// An interval's slices without the division are the rounded quotient's, to
// the number: about a half of the span, a few units in the last place
// either side, at every scale down to the smallest spans, for parts below 0,
// parts whose double overflows, infinities and parts that are no number.
TEST(CircleSlicer, IntervalSlicesAreTheRoundedQuotient) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double tiny = std::numeric_limits<double>::denorm_min(), huge = std::numeric_limits<double>::max();
  std::vector<std::pair<double, double>> cases = {
      {0.0, 1.0},     {-0.0, 1.0},   {0.5, 1.0},   {1.5, 1.0},   {2.5, 1.0},    {-0.5, 1.0},  {-0.7, 1.0},
      {-1e300, 1.0},  {0.05, 0.1},   {0.15, 0.1},  {tiny, tiny}, {tiny, 2 * tiny}, {tiny, 3 * tiny},
      {huge, huge},   {huge, inf},   {inf, inf},   {inf, 1.0},   {-inf, 1.0},   {nan, 1.0},   {1e308, 1e308}};
  std::mt19937 random(62);
  for (const double span : {1.0, 3.0, 0.1, 1e-300, 3 * tiny, 700.0, 1e300, huge}) {
    for (const double share : {0.5, 1.5, 2.5, 1.0, 0.25}) {
      double part = span * share;
      for (int k = 0; k < 4; ++k) part = std::nextafter(part, 0.0);
      for (int k = 0; k < 9; ++k, part = std::nextafter(part, inf)) {
        cases.push_back({part, span});
        cases.push_back({-part, span});
      }
    }
    for (int k = 0; k < 200; ++k)
      cases.push_back({span * std::uniform_real_distribution<double>(-0.1, 1.2)(random), span});
  }
  std::size_t none = 0;
  for (const auto& [part, span] : cases) {
    EXPECT_EQ(IntervalSlices(part, span), SafeRound(part / span)) << part << " / " << span;
    none += IntervalSlices(part, span) == 0 ? 1 : 0;
  }
  EXPECT_GT(none, 500u);
}

// Where no soil value can raise an error, a circle of many slices has its
// slices' depths and materials tested before any is weighed; what it gives
// is what the slices tested one by one give. A soil record that no profile
// uses, whose friction angle is no number, turns the early tests off and
// changes nothing else: every circle of a grid on a ground of many bends,
// dry and under water, is kept or refused alike and its slices are the same
// to the bit; the circles that dip below the soil (y = 8 m) are refused.
// With a minimum depth, the last slices of many circles are too shallow
// (the early tests try the last slice and the one over the centre first,
// and the circles a minimum depth refuses, or the soil's bottom, are mostly
// refused there). The first pass writes the same edges and runs either way.
// The soil follows the ground, or is the plain slope of a few vertices under
// it (its materials found along the base before the slices are made).
// Where a used soil's value is broken, the error comes from the first slice
// that reads it, though a slice after it lies below the soil.
TEST(CircleSlicer, EarlyTestsOfManySlicesChangeNoSlice) {
  for (const auto& [wet, minDepth, plainSoil] :
       {std::tuple{false, -1.0f, false}, {true, -1.0f, false}, {false, 0.0f, false}, {false, 0.05f, false},
        {true, 0.0f, false}, {true, 0.4f, false}, {false, -1.0f, true}, {false, 0.05f, true}, {true, 0.0f, true}}) {
    SCOPED_TRACE(testing::Message() << wet << " " << minDepth << " " << plainSoil);
    TSectionData section = WavySection(1200, 8.0);
    if (plainSoil) section.Profiles = {{1, ToUnits({{0, 20}, {20, 20}, {40, 10}, {70, 10}, {70, 8}, {0, 8}}, 50)}};
    if (wet) AddWaterLine(section);
    TSectionData broken = section;
    broken.FSoils.push_back(test::Soil("18", "20", "abc", "10"));
    TRecordingHost host, brokenHost;
    TAnalysis a(host), b(brokenHost);
    a.Section = section;
    b.Section = broken;
    a.Params.FMinDepth = b.Params.FMinDepth = minDepth;
    TCommandRun stages = a.StageRun(), brokenStages = b.StageRun();
    ASSERT_TRUE(stages.SectionScan());
    ASSERT_TRUE(brokenStages.SectionScan());
    const TCircleSolver early(stages.Inputs()), plain(brokenStages.Inputs());
    TCircleScratch s1, s2;
    std::size_t kept = 0, refused = 0;
    CutEachGridCircleTwoWays(stages, {early, false, s1}, {plain, false, s2}, [&](bool cut1) {
      (cut1 ? kept : refused) += 1;
      ASSERT_EQ(s1.Slices.size(), s2.Slices.size());
      for (std::size_t k = 0; k < s1.Slices.size(); ++k) {
        const TSlice &p = s1.Slices[k], &q = s2.Slices[k];
        ASSERT_EQ(std::memcmp(&p.FBaseMid, &q.FBaseMid, sizeof p.FBaseMid), 0) << k;
        ASSERT_EQ(std::memcmp(&p.FTopMid, &q.FTopMid, sizeof p.FTopMid), 0) << k;
        ASSERT_EQ(p.FMaterial, q.FMaterial) << k;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(p.FHeight), std::bit_cast<std::uint32_t>(q.FHeight)) << k;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(p.FWeight), std::bit_cast<std::uint32_t>(q.FWeight)) << k;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(p.FPoreForce), std::bit_cast<std::uint32_t>(q.FPoreForce)) << k;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(p.FSinAlpha), std::bit_cast<std::uint64_t>(q.FSinAlpha)) << k;
        // Nor the first pass: each slice's right edge.
        const TCircleScratch::TEdgeCorners &e = s1.Edges[k], &f = s2.Edges[k];
        ASSERT_EQ(std::bit_cast<std::uint64_t>(e.X), std::bit_cast<std::uint64_t>(f.X)) << k;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(e.Top), std::bit_cast<std::uint64_t>(f.Top)) << k;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(e.Base), std::bit_cast<std::uint64_t>(f.Base)) << k;
      }
      // And each break interval's run, which the column weights read.
      if (!cut1) return;
      ASSERT_EQ(s1.Runs.size(), s2.Runs.size());
      for (std::size_t k = 0; k < s1.Runs.size(); ++k) {
        const TCircleScratch::TRun &u = s1.Runs[k], &v = s2.Runs[k];
        ASSERT_EQ(u.End, v.End) << k;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(u.Low), std::bit_cast<std::uint64_t>(v.Low)) << k;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(u.High), std::bit_cast<std::uint64_t>(v.High)) << k;
      }
    });
    // A minimum depth above zero refuses every circle here: its last slice
    // is a few centimetres wide.
    if (minDepth <= 0.0f) {
      EXPECT_GT(kept, 10u);
    }
    EXPECT_GT(refused, 10u);
  }
  // The used soil broken (as the slicer alone may meet it; the input check
  // refuses it before a command): a circle whose bottom lies below the soil
  // raises the error at its first slice, which alone stays in the list.
  TScannedRun scanned(WavySection(1200, 8.0));
  TCommandRun& stages = scanned.Run;
  ASSERT_TRUE(stages.SectionScan());
  const TSlipCircle* c = stages.ValidateCircle(ToUnits({32, 32}, 50), 25.0 * 1000.0 / 50);  // its bottom at y = 7
  ASSERT_NE(c, nullptr);
  const TSoilTable broken({test::Soil("18", "20", "abc", "10")});
  TCircleScratch scratch;
  bool tooMany = false;
  EXPECT_FALSE(TCircleSolver(stages.Inputs()).Cut(*c, scratch, scratch.Slices, tooMany, false));
  EXPECT_THROW(TCircleSolver(test::WithSoils(stages.Inputs(), broken)).Cut(*c, scratch, scratch.Slices, tooMany, false),
               EConvertError);
  EXPECT_EQ(scratch.Slices.size(), 1u);
}

// The slices the early tests try before all others (the last, and the one
// over the centre) are made as Cut makes them, to the bit: on a ground of
// many bends, where each break interval gets one slice, and where the slices
// asked for outnumber the bends, so that the edges of an interval are steps
// from its start, carried on from interval to interval.
TEST(CircleSlicer, SlicesTestedFirstAreTheOnesCutMakes) {
  struct TCase {
    std::int32_t Vertices, Slices;
  };
  for (const TCase& t : {TCase{1200, 20}, TCase{1200, 3000}, TCase{4, 400}, TCase{40, 1000}}) {
    SCOPED_TRACE(testing::Message() << t.Vertices << " vertices, " << t.Slices << " slices");
    TScannedRun scanned(WavySection(t.Vertices, 8.0), t.Slices);
    TCommandRun& stages = scanned.Run;
    ASSERT_TRUE(stages.SectionScan());
    const TCircleSolver solver(stages.Inputs());
    TCircleScratch scratch;
    std::size_t compared = 0;
    // Circles entering near the ground's first vertex (x = 0) too, where a
    // break interval's steps need not end on its break point.
    for (const double cx : {2.0, 6.0, 26.0, 33.0, 38.0})
      for (const double cy : {26.0, 31.0, 40.0})
        for (double r = 6.0; r < 40.0; r += 2.3) {
          stages.ClearCircles();
          const TSlipCircle* c = stages.ValidateCircle(ToUnits({cx, cy}, 50), r * 1000.0 / 50);
          if (c == nullptr) continue;
          bool tooMany = false;
          if (!solver.Cut(*c, scratch, scratch.Slices, tooMany, false)) continue;
          const std::vector<TCircleSolver::TLikelySlice> likely = solver.LikelySlices(*c);
          ASSERT_FALSE(likely.empty());
          EXPECT_EQ(likely[0].Number + 1, static_cast<std::int64_t>(scratch.Slices.size()));
          for (const TCircleSolver::TLikelySlice& l : likely) {
            ASSERT_LT(l.Number, static_cast<std::int64_t>(scratch.Slices.size()));
            const TSlice& s = scratch.Slices[static_cast<std::size_t>(l.Number)];
            EXPECT_EQ(std::memcmp(&l.TopMid, &s.FTopMid, sizeof l.TopMid), 0) << cx << " " << cy << " " << r;
            EXPECT_EQ(std::memcmp(&l.BaseMid, &s.FBaseMid, sizeof l.BaseMid), 0) << cx << " " << cy << " " << r;
            ++compared;
          }
        }
    EXPECT_GT(compared, 20u);
  }
}

// The float fields of a slice record, and which cuts' records carry them: a
// search's cut (shown angles off) leaves out the base angle, the top angle
// where no load or water line reads it, and Morgenstern-Price's working
// values.
enum class TCarried { ByEveryCut, ByShownCut, WithTopAngle };
struct TFloatField {
  const char* Name;
  float TSlice::*Field;
  TCarried Carried;
};
const TFloatField FloatFields[] = {
    {"height", &TSlice::FHeight, TCarried::ByEveryCut},
    {"width", &TSlice::FWidth, TCarried::ByEveryCut},
    {"weight", &TSlice::FWeight, TCarried::ByEveryCut},
    {"load", &TSlice::FLoad, TCarried::ByEveryCut},
    {"load angle", &TSlice::FLoadAngle, TCarried::ByEveryCut},
    {"base angle", &TSlice::FAlpha, TCarried::ByShownCut},
    {"top angle", &TSlice::FTopAngle, TCarried::WithTopAngle},
    {"normal force", &TSlice::FNormalForce, TCarried::ByEveryCut},
    {"base length", &TSlice::FBaseLength, TCarried::ByEveryCut},
    {"resisting force", &TSlice::FResisting, TCarried::ByEveryCut},
    {"cohesion", &TSlice::FCohesion, TCarried::ByEveryCut},
    {"friction angle", &TSlice::FPhi, TCarried::ByEveryCut},
    {"side force", &TSlice::FSideForce, TCarried::ByShownCut},
    {"side force before", &TSlice::FSideForcePrev, TCarried::ByShownCut},
    {"transfer coefficient", &TSlice::FPsi, TCarried::ByShownCut},
    {"coefficient", &TSlice::FPhiCoef, TCarried::ByShownCut},
    {"coefficient before", &TSlice::FPhiCoefPrev, TCarried::ByShownCut},
    {"centroid height", &TSlice::FCentroidHeight, TCarried::ByEveryCut},
    {"ponded force", &TSlice::FPondedForce, TCarried::ByEveryCut},
    {"pressure head", &TSlice::FPressureHead, TCarried::ByEveryCut},
    {"pore force", &TSlice::FPoreForce, TCarried::ByEveryCut},
};

// Which fields two slice records are compared on: all of them, or what a
// search's record carries of the full cut's (`TopAngle`: a load or water
// line reads the top angle): the fields above, the mid points and the
// centroid's height (not the points' z, nor the centroid's x), and the
// outline only where the search's record has one (its weight was worked out
// from it).
struct TSliceFields {
  bool Every = true;
  bool TopAngle = true;
};
constexpr TSliceFields SearchCarries(bool topAngle) { return {false, topAngle}; }

// The fields of two slice records, bit for bit (the outline's vertices in
// use, not the room after them). Answers whether the second has an outline.
bool ExpectSameSliceRecord(const TSlice& p, const TSlice& q, std::size_t k, TSliceFields fields = {}) {
  SCOPED_TRACE(testing::Message() << "slice " << k);
  const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
  const auto bits64 = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  EXPECT_EQ(p.FNumber, q.FNumber);
  EXPECT_EQ(p.FMaterial, q.FMaterial);
  for (const TFloatField& f : FloatFields) {
    const bool carried = f.Carried == TCarried::ByEveryCut ||
                         (f.Carried == TCarried::WithTopAngle && fields.TopAngle) || fields.Every;
    if (carried) {
      EXPECT_EQ(bits(p.*f.Field), bits(q.*f.Field)) << f.Name;
    }
  }
  for (const auto& [a, b] : {std::pair{p.FBaseMid, q.FBaseMid}, std::pair{p.FTopMid, q.FTopMid}}) {
    EXPECT_EQ(bits64(a.x), bits64(b.x));
    EXPECT_EQ(bits64(a.y), bits64(b.y));
    if (fields.Every) {
      EXPECT_EQ(bits64(a.z), bits64(b.z));
    }
  }
  EXPECT_EQ(bits64(p.FCentroid.y), bits64(q.FCentroid.y));
  if (fields.Every) {
    EXPECT_EQ(bits64(p.FCentroid.x), bits64(q.FCentroid.x));
    EXPECT_EQ(bits64(p.FCentroid.z), bits64(q.FCentroid.z));
  }
  EXPECT_EQ(bits64(p.FSinAlpha), bits64(q.FSinAlpha));
  EXPECT_EQ(bits64(p.FCosAlpha), bits64(q.FCosAlpha));
  if (!fields.Every && q.FPolygon.Empty()) return false;
  EXPECT_EQ(p.FPolygon.Count(), q.FPolygon.Count());
  if (p.FPolygon.Count() != q.FPolygon.Count()) return true;
  for (std::int32_t v = 0; v < p.FPolygon.Count(); ++v) {
    EXPECT_EQ(bits64(p.FPolygon[v].x), bits64(q.FPolygon[v].x)) << "outline vertex " << v;
    EXPECT_EQ(bits64(p.FPolygon[v].y), bits64(q.FPolygon[v].y)) << "outline vertex " << v;
  }
  return true;
}

// A search cuts circle after circle into one list, whose records the slicer
// makes over rather than anew: a circle cut after others (larger ones,
// smaller ones, refused ones; with a load, whose force a slice adds to what
// its record holds, and a water line) gives the slices, every field to the
// bit, that it gives cut into a list of its own.
TEST(CircleSlicer, CircleCutAfterOthersGivesTheSlicesOfAFreshList) {
  for (const bool wet : {false, true}) {
    SCOPED_TRACE(wet);
    TSectionData section = WavySection(1200, 8.0);
    section.Loads.push_back({ToUnits({{24, 18}, {34, 13}}, 50), 30.0, 1});
    section.Loads.push_back({ToUnits({{2, 20}, {16, 20}}, 50), 15.0, 0});
    if (wet) AddWaterLine(section);
    TScannedRun scanned(section);
    TCommandRun& stages = scanned.Run;
    ASSERT_TRUE(stages.SectionScan());
    const TCircleSolver solver(stages.Inputs());
    TCircleScratch reused;
    std::size_t kept = 0, refused = 0;
    for (const bool shown : {false, true})
      for (const double cx : {38.0, 26.0, 32.0})
        for (const double cy : {40.0, 26.0, 32.0})
          for (double r = 39.0; r > 6.0; r -= 4.3) {
            stages.ClearCircles();
            const TSlipCircle* c = stages.ValidateCircle(ToUnits({cx, cy}, 50), r * 1000.0 / 50);
            if (c == nullptr) continue;
            TCircleScratch fresh;
            bool tooMany1 = false, tooMany2 = false;
            const bool cut1 = solver.Cut(*c, reused, reused.Slices, tooMany1, shown);
            const bool cut2 = solver.Cut(*c, fresh, fresh.Slices, tooMany2, shown);
            ASSERT_EQ(cut1, cut2) << cx << " " << cy << " " << r;
            ASSERT_EQ(tooMany1, tooMany2);
            (cut1 ? kept : refused) += 1;
            ASSERT_EQ(reused.Slices.size(), fresh.Slices.size());
            for (std::size_t k = 0; k < fresh.Slices.size(); ++k)
              ExpectSameSliceRecord(reused.Slices[k], fresh.Slices[k], k);
          }
    EXPECT_GT(kept, 10u);
    EXPECT_GT(refused, 10u);
  }
}

// A search's circle is only solved: its slices carry, to the bit, every
// value of the full cut's records that the methods, the search's tests and
// the loads and water read; not the base angle, nor the top angle where no
// load or water line reads it, nor the centroid's x, and the outline only
// where the weight was worked out from it (then the full cut's). On one soil
// under a ground of many bends (slices weighed under the span's top edges)
// and of a few (in columns), each with the soil's top a hair under the
// ground (the strip sums deciding), on several soils, under a load and with
// a water line.
TEST(CircleSlicer, SearchSlicesCarryWhatTheFullCutsRecordsHold) {
  struct TCase {
    const char* Name;
    std::int32_t Vertices;  // of the wavy ground; 0 for the layered section
    double Lift;            // of the soil's top, units
    bool Loaded, Wet;
  };
  const TCase cases[] = {{"many bends", 1200, 0.0, false, false},
                         {"many bends, the soil a hair under", 1200, -1e-6, false, false},
                         {"a few bends", 40, 0.0, false, false},
                         {"a few bends, the soil a hair under", 40, -1e-6, false, false},
                         {"several soils", 0, 0.0, false, false},
                         {"a load", 1200, 0.0, true, false},
                         {"a water line", 1200, 0.0, false, true}};
  std::size_t withOutline = 0, without = 0;
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    TSectionData section = t.Vertices > 0 ? WavySection(t.Vertices, 8.0) : test::LayeredSection();
    if (t.Vertices > 0)
      for (std::size_t k = 1; k + 3 < section.Profiles[0].Points.size(); ++k) section.Profiles[0].Points[k].y += t.Lift;
    if (t.Loaded) section.Loads.push_back({ToUnits({{24, 18}, {34, 13}}, 50), 30.0, 1});
    if (t.Wet) AddWaterLine(section);
    TScannedRun scanned(section);
    TCommandRun& stages = scanned.Run;
    ASSERT_TRUE(stages.SectionScan());
    const TCircleSolver solver(stages.Inputs());
    const bool topAngle = t.Loaded || t.Wet;
    TCircleScratch full, search;
    std::size_t sliced = 0;
    CutEachGridCircleTwoWays(stages, {solver, true, full}, {solver, false, search}, [&](bool cut1) {
      ASSERT_EQ(full.Slices.size(), search.Slices.size());
      sliced += cut1 ? 1 : 0;
      for (std::size_t k = 0; k < full.Slices.size(); ++k)
        (ExpectSameSliceRecord(full.Slices[k], search.Slices[k], k, SearchCarries(topAngle)) ? withOutline
                                                                                                : without) += 1;
    });
    EXPECT_GT(sliced, 10u);
  }
  // Both kinds of search slices were met.
  EXPECT_GT(withOutline, 1000u);
  EXPECT_GT(without, 1000u);
}

// A strong soil (c 12, phi 28) over a weak one (c 4, phi 20), their
// boundary level at 8.0371 m under a slope from 20.3 m down to 9.85 m, in
// drawing units at `mapScale`, moved by `dx`, `dy` metres.
TSectionData StrongOverWeak(std::int32_t mapScale, double dx = 0.0, double dy = 0.0) {
  const auto at = [&](std::vector<TM> pts) {
    for (TM& p : pts) p = {p.x + dx, p.y + dy};
    return ToUnits(pts, mapScale);
  };
  const double level = 8.0371;
  TSectionData s;
  s.MapScale = mapScale;
  s.SurfacePoints = at({{0, 20.3}, {18.6, 20.3}, {41.2, 9.85}, {70, 9.85}});
  s.Profiles.push_back({1, at({{0, level}, {0, 20.3}, {18.6, 20.3}, {41.2, 9.85}, {70, 9.85}, {70, level}})});
  s.Profiles.push_back({2, at({{0, 0}, {0, level}, {70, level}, {70, 0}})});
  s.FSoils = {test::Soil("19", "20", "28", "12", "Upper"), test::Soil("18", "19", "20", "4", "Lower", "clRed")};
  return s;
}

// Bishop's factor of the circle about (30.41, 26.2) m whose lowest point
// lies `dip` metres below the boundary of StrongOverWeak, 20 slices, and
// the slices of its critical surface.
struct TDipRun {
  double Fos;
  std::vector<TResultSlice> Slices;
};
TDipRun DipCircle(double dip, std::int32_t mapScale = 50, double dx = 0.0, double dy = 0.0) {
  test::TCircleRun run(StrongOverWeak(mapScale, dx, dy), mtBishop);
  run.analysis.Params.FNumSlices = 20;
  run.analysis.Params.FTolerance = 0.001f;
  run.Run({30.41 + dx, 26.2 + dy}, 26.2 - 8.0371 + dip);
  return {run.Fos(), run.analysis.Result().Critical.Slices};
}

// A circle that dips a little below a straight soil boundary crosses it
// twice, and both crossings are slice boundaries. Where no other slice
// boundary falls between them, one slice's base runs from one to the other:
// its arc lies wholly in the weak soil, its chord along the boundary. That
// base takes the weak soil: the factor falls steadily as the circle goes
// deeper, with no step where another slice boundary comes to lie between
// the crossings (at about 3 cm: the strong soil under that base gave 2.393
// to 2.395 up to there, then 2.305). The values at 0.5 to 4 cm are those
// the circle gave with the weak soil under that base where the section lay
// elsewhere (rounding then picked the weak soil at the chord's midpoint).
TEST(CircleSlicer, BaseTakesTheSoilItsArcLiesIn) {
  const std::map<double, double> known = {{0.005, 2.361}, {0.015, 2.338}, {0.025, 2.323}, {0.04, 2.305}};
  std::optional<double> before;
  std::size_t along = 0;  // slices whose chord runs along the boundary
  for (std::int32_t mm = 5; mm <= 80; mm += 5) {
    const double dip = mm / 1000.0;
    SCOPED_TRACE(testing::Message() << "dip " << mm << " mm");
    const TDipRun run = DipCircle(dip);
    ASSERT_TRUE(std::isfinite(run.Fos));
    if (const auto it = known.find(dip); it != known.end()) EXPECT_NEAR(run.Fos, it->second, 0.003 * it->second);
    // Deeper, weaker; each 5 mm more of weak base takes off under 1 %.
    if (before) {
      EXPECT_LT(run.Fos, *before);
      EXPECT_LT(*before - run.Fos, 0.01 * *before);
    }
    before = run.Fos;
    const double level = 8.0371 * 1000.0 / 50;
    for (const TResultSlice& r : run.Slices) {
      const TSlice& s = r.Slice;
      // Every base lies at or below the boundary here, so in the weak soil
      // where it is below, chord on the boundary or not.
      if (std::fabs(s.FBaseMid.y - level) < 1e-6 * level) {
        ++along;
        EXPECT_EQ(s.FMaterial, 2) << "slice " << r.Number;
      }
    }
  }
  // The shallow dips have the slice whose chord runs along the boundary.
  EXPECT_GT(along, 0u);
}

// The same circle gives the same factor of safety at any drawing scale and
// wherever the section lies: near the origin, 250 km to the side, 1.2 km
// up.
TEST(CircleSlicer, BaseSoilIsTheSameAtEveryScaleAndPlace) {
  for (const double dip : {0.005, 0.015, 0.025}) {
    const double reference = DipCircle(dip).Fos;
    struct TPlace {
      std::int32_t MapScale;
      double Dx, Dy;
    };
    for (const TPlace& p : {TPlace{1, 0, 0}, TPlace{10, 0, 0}, TPlace{200, -250.25, 35.75}, TPlace{5000, 0, 0},
                            TPlace{50, 250000, 0}, TPlace{500, 0, 1200}, TPlace{5000, -250000, 1200}}) {
      SCOPED_TRACE(testing::Message() << "dip " << dip << ", 1 : " << p.MapScale << ", moved " << p.Dx << ", "
                                      << p.Dy);
      EXPECT_NEAR(DipCircle(dip, p.MapScale, p.Dx, p.Dy).Fos, reference, 1e-6 * reference);
    }
  }
}

TEST(MinimumLine, MinimumLineFollowsTheLabelsInTheGridSearch) {
  for (const std::int32_t method : {mtBishop, mtJanbu}) {
    SCOPED_TRACE(method);
    TRecordingHost host;
    TAnalysis a(host);
    a.Section = test::ReferenceSection();
    a.Params.FMethod = method;
    TCentersData g;
    g.P1 = ToUnits(TM{36, 36}, 50);
    g.P2 = ToUnits(TM{28, 36}, 50);
    g.P4 = ToUnits(TM{36, 28}, 50);
    g.FXIntervals = 2;
    g.FYIntervals = 2;
    a.Section.Centers.push_back(g);
    host.AutoGridAnswers.push_back(1.0);
    Gridsearch1Click(a);
    ASSERT_TRUE(a.LastRun().Completed) << ::testing::PrintToString(host.Info);
    const std::ptrdiff_t minimum = InfoIndex(host, "Minimum calculated FOS : ");
    // The last information line, with the critical circle and its three labels in the result.
    ASSERT_EQ(minimum, static_cast<std::ptrdiff_t>(host.Info.size()) - 1);
    EXPECT_EQ(a.Result().Critical.Kind, TSurfaceKind::Circle);
    EXPECT_EQ(CriticalSurfaceLabels(a.Result().Critical).size(), 3u);
    EXPECT_EQ(a.Result().Information, host.Info);
    if (method == mtJanbu) {
      // The Janbu lines come with the critical choice, before the minimum line.
      EXPECT_GE(InfoIndex(host, "Corrected FOS = "), 0);
      EXPECT_LT(InfoIndex(host, "Corrected FOS = "), minimum);
    }
  }
}

TEST(MinimumLine, MinimumLineEndsComputeByCircle) {
  TRecordingHost host;
  TAnalysis a(host);
  a.Section = test::ReferenceSection();
  a.Params.FMethod = mtBishop;
  ComputeByCircle(a, ToUnits(test::ReferenceCentre, 50), test::ReferenceRadius * 1000.0 / 50);
  ASSERT_TRUE(a.LastRun().Completed);
  EXPECT_EQ(InfoIndex(host, "Minimum calculated FOS : "), static_cast<std::ptrdiff_t>(host.Info.size()) - 1);
  EXPECT_EQ(InfoIndex(host, "Calculating circle slice....."), static_cast<std::ptrdiff_t>(host.Info.size()) - 2);
  EXPECT_EQ(a.Result().Critical.Kind, TSurfaceKind::Circle);
}

}  // namespace
}  // namespace orv
