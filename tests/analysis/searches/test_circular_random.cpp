// "Circular surfaces": the random circular search, its candidate circles and
// its own slicing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/calculation/input_check.h"
#include "analysis/searches/circular_search.h"
#include "analysis/section/geometry.h"
#include "app/section/result_labels.h"
#include "foundation/geom/map_scale.h"
#include "tests/analysis/analysis_fixtures.h"
#include "tests/support/result_lines.h"
#include "tests/analysis/command_run_seam.h"

namespace orv {
namespace {

using test::TM;
using test::ToUnits;

// A section in metres at scale 1000 (one drawing unit is one metre).
TSectionData Section(const std::vector<TM>& ground, double bottom = -20) {
  TSectionData s;
  s.MapScale = 1000;
  s.SurfacePoints = ToUnits(ground, 1000);
  std::vector<TM> outline = ground;
  outline.push_back({ground.back().x, bottom});
  outline.push_back({ground.front().x, bottom});
  s.Profiles.push_back({1, ToUnits(outline, 1000)});
  s.FSoils = {test::Soil("18", "20", "30", "10")};
  return s;
}

// Slopes over x = 0 ... 100: falling to the right (direction 0) and rising (direction 1).
TSectionData Falling() { return Section({{0, 20}, {30, 20}, {60, 5}, {100, 5}}); }
TSectionData Rising() { return Section({{0, 5}, {40, 5}, {70, 20}, {100, 20}}); }

TCircularSearchAnswer Answer(const std::string& count = "20", const std::string& slices = "15") {
  TCircularSearchAnswer a;
  a.Count = count;
  a.Slices = slices;
  return a;
}

std::vector<TRandomCandidate> Candidates(const TSectionData& s, std::int32_t direction,
                                         const TCircularSearchAnswer& answer, std::int32_t n) {
  TSeededRandom random(11);
  TXYPointList work;
  const auto ranges = RandomSearchRanges(s.SurfacePoints, s.MapScale, answer);
  const float chord = RandomChordLength(s.SurfacePoints);
  std::vector<TRandomCandidate> out;
  for (std::int32_t i = 0; i < n; ++i) {
    const auto c = DrawRandomCandidate(s.SurfacePoints, direction, ranges, chord, random, work);
    if (!c) break;
    out.push_back(*c);
  }
  return out;
}

TEST(RandomCircular, CircumcentreOfThreePoints) {
  struct TCase {
    TDoublePoint a, b, c;
    bool exists;
    TDoublePoint centre;
  };
  const std::vector<TCase> cases = {
      {{0, 0}, {2, 0}, {0, 2}, true, {1, 1}},
      // A horizontal chord has a vertical bisector: the centre is still found.
      {{0, 0}, {4, 0}, {2, 2}, true, {2, 0}},
      {{0, 5}, {10, 5}, {5, 0}, true, {5, 5}},
      {{1e6, 1e6}, {1e6 + 2, 1e6}, {1e6, 1e6 + 2}, true, {1e6 + 1, 1e6 + 1}},
      {{0, 0}, {1, 1}, {3, 3}, false, {}},
      {{2, 2}, {2, 2}, {5, 1}, false, {}},
  };
  for (const TCase& k : cases) {
    const auto c = Circumcentre(k.a, k.b, k.c);
    ASSERT_EQ(c.has_value(), k.exists);
    if (!c) continue;
    EXPECT_NEAR(c->x, k.centre.x, 1e-9);
    EXPECT_NEAR(c->y, k.centre.y, 1e-9);
  }
}

TEST(RandomCircular, ChordLengthAndRanges) {
  EXPECT_FLOAT_EQ(RandomChordLength({{0, 30}, {10, 20}, {20, 10}, {30, 0}}), 3.0f);
  EXPECT_FLOAT_EQ(RandomChordLength({{0, 0}, {100, 0}}), 30.0f);
  EXPECT_FLOAT_EQ(RandomChordLength({}), 0.0f);

  const TDoublePointArr surface = ToUnits({{0, 20}, {30, 20}, {60, 5}, {100, 5}}, 50);  // 0 ... 2000 units
  struct TCase {
    bool between;
    double xmin, xmax;  // m
    double r1, r2, k;   // drawing units
  };
  const std::vector<TCase> cases = {
      {false, 7, 9, 0, 2000, 2},
      {true, 10, 20, 200, 400, 1},
      {true, 20, 10, 200, 400, 1},     // typed the wrong way round
      {true, -30, 40, 0, 800, 1},      // reaches beyond the ground: clipped
      {true, 150, 300, 2000, 2000, 1},
  };
  for (const TCase& c : cases) {
    TCircularSearchAnswer a;
    a.EntryBetween = a.ExitBetween = c.between;
    a.EntryXMin = a.ExitXMin = c.xmin;
    a.EntryXMax = a.ExitXMax = c.xmax;
    const TRandomSearchRanges r = RandomSearchRanges(surface, 50, a);
    EXPECT_DOUBLE_EQ(r.A1, c.r1);
    EXPECT_DOUBLE_EQ(r.A2, c.r2);
    EXPECT_DOUBLE_EQ(r.KA, c.k);
    EXPECT_DOUBLE_EQ(r.B1, c.r1);
    EXPECT_DOUBLE_EQ(r.B2, c.r2);
    EXPECT_DOUBLE_EQ(r.KB, c.k);
  }
}

TEST(RandomCircular, CandidatesKeepToTheirRangesAndMeetTheGroundTwice) {
  TCircularSearchAnswer entry1020 = Answer();
  entry1020.EntryBetween = true;
  entry1020.EntryXMin = 10;
  entry1020.EntryXMax = 20;
  TCircularSearchAnswer both = entry1020;
  both.ExitBetween = true;
  both.ExitXMin = 55;
  both.ExitXMax = 56;
  TCircularSearchAnswer rising = Answer();
  rising.EntryBetween = rising.ExitBetween = true;
  rising.EntryXMin = 35;
  rising.EntryXMax = 45;
  rising.ExitXMin = 80;
  rising.ExitXMax = 90;
  struct TCase {
    const char* name;
    TSectionData section;
    std::int32_t direction;
    TCircularSearchAnswer answer;
    double entryLo, entryHi, exitLo, exitHi;
  };
  const std::vector<TCase> cases = {
      {"direction 1, any point", Rising(), 1, Answer(), 0, 50, 50, 100},
      {"direction 1, entry between 10 and 20 m", Rising(), 1, entry1020, 10, 20, 50, 100},
      {"direction 1, both ranges", Rising(), 1, rising, 35, 45, 80, 90},
      {"direction 0, any point", Falling(), 0, Answer(), 0, 50, 50, 100},
      {"direction 0, entry between 10 and 20 m", Falling(), 0, entry1020, 10, 20, 50, 100},
      {"direction 0, both ranges", Falling(), 0, both, 10, 20, 55, 56},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto list = Candidates(c.section, c.direction, c.answer, 200);
    ASSERT_EQ(list.size(), 200u);
    const double L = RandomChordLength(c.section.SurfacePoints);
    TXYPointList work;
    for (const TRandomCandidate& k : list) {
      EXPECT_GE(k.Entry.x, c.entryLo);
      EXPECT_LE(k.Entry.x, c.entryHi);
      EXPECT_GE(k.Exit.x, c.exitLo);
      EXPECT_LE(k.Exit.x, c.exitHi);
      // Centre test: more than L / 2 above the other end point.
      const TDoublePoint& other = c.direction == 1 ? k.Exit : k.Entry;
      EXPECT_GT(k.Centre.y, other.y + L / 2);
      EXPECT_LE(k.Entry.y, k.Centre.y);
      EXPECT_LE(k.Exit.y, k.Centre.y);
      EXPECT_NEAR(ageom::Distance2D(k.Centre, k.Entry), k.Radius, 1e-6);
      EXPECT_NEAR(ageom::Distance2D(k.Centre, k.Exit), k.Radius, 1e-6);
      EXPECT_NEAR(ageom::Distance2D(k.Centre, k.Third), k.Radius, 1e-6);
      // The circle meets the ground at its two end points only.
      CircleSurfaceCrossings(c.section.SurfacePoints, k.Centre, k.Radius, work);
      ASSERT_EQ(work.Count(), 2);
      EXPECT_TRUE(ageom::SamePoint({work.Get(1).X, work.Get(1).Y, 0}, k.Entry));
      EXPECT_TRUE(ageom::SamePoint({work.Get(2).X, work.Get(2).Y, 0}, k.Exit));
      // The segments under the end points.
      for (const auto& [p, seg] : {std::pair{k.Entry, k.FirstIndex}, std::pair{k.Exit, k.LastIndex}}) {
        std::int32_t index = 0;
        ageom::PolylineYAtX(c.section.SurfacePoints, static_cast<float>(p.x), index);
        EXPECT_EQ(seg, index);
      }
    }
  }
}

TEST(RandomCircular, ChordAngleLiesBetween45AndTheSlopeLess5) {
  struct TCase {
    double theta, lo, hi;
  };
  for (const TCase& c : std::vector<TCase>{{60, 45, 55}, {30, 25, 45}}) {
    SCOPED_TRACE(c.theta);
    const double t = c.theta * DegToRad;
    const double top = 10 * std::tan(t);
    // Entry on the face rising at theta under the start point.
    const TSectionData s = Section({{-20, 0}, {0, 0}, {10, top}, {100, top}});
    TCircularSearchAnswer a = Answer();
    a.EntryBetween = true;
    a.EntryXMin = 1;
    a.EntryXMax = 9;
    const auto list = Candidates(s, 1, a, 100);
    ASSERT_EQ(list.size(), 100u);
    for (const TRandomCandidate& k : list) {
      EXPECT_GE(k.ChordAngle, c.lo - 1e-4);
      EXPECT_LE(k.ChordAngle, c.hi + 1e-4);
    }
  }
}

struct TRandomRun {
  TRecordingHost host;
  TAnalysis analysis{host};
  explicit TRandomRun(TSectionData s, std::int32_t direction = 0, std::int32_t method = mtBishop) {
    analysis.Section = std::move(s);
    analysis.Params.FDirection = direction;
    analysis.Params.FMethod = method;
  }
  void Run(const TCircularSearchAnswer& a, std::uint64_t seed = 3) {
    host.CircularSearchAnswers.push_back(a);
    TFixedSeedRandom random(seed);
    Circularsurfaces1Click(analysis, random);
  }
};

// "Point between ..." holds in both directions of movement: every circle the
// search keeps enters within the entrance range and leaves within the exit
// range, whatever the seed; on the reference slope (1 : 50) and on its mirror
// image drawn at 1 : 500, lifted 480 m, where the search runs in its frame.
TEST(RandomCircularSearch, KeptCirclesEndWithinTheTypedRangesInBothDirections) {
  struct TCase {
    const char* Name;
    std::int32_t Direction, MapScale;
    double Lift;
    std::vector<TM> Ground;
    double EntryLo, EntryHi, ExitLo, ExitHi;
  };
  const std::vector<TCase> cases = {
      {"direction 0", 0, 50, 0, {{0, 20}, {20, 20}, {40, 10}, {70, 10}}, 5, 15, 35, 45},
      {"direction 1, lifted, 1 : 500", 1, 500, 480, {{0, 10}, {30, 10}, {50, 20}, {70, 20}}, 25, 35, 55, 65},
  };
  for (const TCase& c : cases) {
    std::vector<TM> ground = c.Ground;
    for (TM& p : ground) p.y += c.Lift;
    std::vector<TM> outline = ground;
    outline.push_back({70, c.Lift});
    outline.push_back({0, c.Lift});
    TSectionData s;
    s.MapScale = c.MapScale;
    s.SurfacePoints = ToUnits(ground, c.MapScale);
    s.Profiles.push_back({1, ToUnits(outline, c.MapScale)});
    s.FSoils = {test::Soil("18", "20", "30", "10")};
    TCircularSearchAnswer a = Answer("100", "15");
    a.EntryBetween = a.ExitBetween = true;
    a.EntryXMin = c.EntryLo;
    a.EntryXMax = c.EntryHi;
    a.ExitXMin = c.ExitLo;
    a.ExitXMax = c.ExitHi;
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE(std::string(c.Name) + ", seed " + std::to_string(seed));
      TRandomRun run(s, c.Direction);
      run.analysis.Params.FNumSlices = 20;
      run.Run(a, seed);
      ASSERT_EQ(run.analysis.Circles().size(), 100u);
      ASSERT_TRUE(run.analysis.LastRun().MinimumFos.has_value());
      for (const TSlipCircle& k : run.analysis.Circles()) {
        const double entry = UnitsToMetres(k.FEntry.x, c.MapScale), exit = UnitsToMetres(k.FExit.x, c.MapScale);
        EXPECT_GE(entry, c.EntryLo - 1e-9);
        EXPECT_LE(entry, c.EntryHi + 1e-9);
        EXPECT_GE(exit, c.ExitLo - 1e-9);
        EXPECT_LE(exit, c.ExitHi + 1e-9);
      }
    }
  }
}

TEST(RandomCircularSearch, SeededRunsRepeatAndReportInOrder) {
  for (const std::int32_t method : {mtBishop, mtJanbu}) {
    SCOPED_TRACE(method);
    TRandomRun a(Falling(), 0, method), b(Falling(), 0, method), c(Falling(), 0, method);
    a.Run(Answer("30"), 5);
    b.Run(Answer("30"), 5);
    c.Run(Answer("30"), 6);
    ASSERT_EQ(a.analysis.Circles().size(), 30u);
    ASSERT_EQ(b.analysis.Circles().size(), 30u);
    bool differs = false;
    for (std::size_t i = 0; i < 30; ++i) {
      const TSlipCircle& x = a.analysis.Circles()[i];
      EXPECT_EQ(x.FId, static_cast<std::int32_t>(i));
      EXPECT_EQ(x.FCenter.x, b.analysis.Circles()[i].FCenter.x);
      EXPECT_EQ(x.FRadius, b.analysis.Circles()[i].FRadius);
      differs = differs || x.FRadius != c.analysis.Circles()[i].FRadius;
      EXPECT_LT(x.FEntry.x, x.FExit.x);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.host.Info, b.host.Info);
    EXPECT_EQ(a.analysis.ResultLines(), b.analysis.ResultLines());

    const auto& info = a.host.Info;
    ASSERT_GE(info.size(), 2u);
    EXPECT_EQ(info[0], "Calculating FOS for trial surfaces...");
    std::vector<std::string> tail = {"Minimum calculated FOS : " + FormatFixed(*a.analysis.LastRun().MinimumFos, 6, 3)};
    if (method == mtJanbu) {
      tail.push_back("Janbu correction factor f0 = " + FormatFixed(*a.analysis.LastRun().JanbuF0, 10, 3));
      tail.push_back("Corrected FOS = " + FormatFixed(*a.analysis.LastRun().CorrectedFos, 10, 3));
    }
    EXPECT_EQ(std::vector<std::string>(info.end() - static_cast<std::ptrdiff_t>(tail.size()), info.end()), tail);
    EXPECT_EQ(a.host.ProgressMax, 30);
    EXPECT_EQ(a.host.Progress, 30);
    const TSlipCircle& crit = a.analysis.Circles()[static_cast<std::size_t>(a.analysis.LastRun().CriticalIndex)];
    const std::vector<TResultLabel> labels = CriticalSurfaceLabels(a.analysis.Result().Critical);
    ASSERT_EQ(labels.size(), 3u);
    const TSectionData& drawn = a.analysis.Section;
    EXPECT_EQ(labels[0].Text,
              "R=" + FormatFixed(UnitsToMetres(crit.FRadius, drawn.MapScale), 10, 2) + " m");
    EXPECT_EQ(a.analysis.Result().Critical.Slices.size(),
              a.analysis.Circles().CutSlices(static_cast<std::size_t>(a.analysis.LastRun().CriticalIndex)).size());
  }
}

TEST(RandomCircularSearch, OwnSlicingRules) {
  TRandomRun run(Falling());
  run.analysis.Params.FPhiFactor = 0.5f;
  run.analysis.Params.FCFactor = 0.5f;
  run.analysis.Params.FMinDepth = 100.0f;  // no depth test in this search
  run.Run(Answer("10", "12"));
  ASSERT_EQ(run.analysis.Circles().size(), 10u);
  for (std::size_t i = 0; i < run.analysis.Circles().size(); ++i) {
    const TSlipCircle& c = run.analysis.Circles()[i];
    const TSliceList slices = run.analysis.Circles().CutSlices(i);
    EXPECT_GE(slices.size(), 10u);
    EXPECT_LE(slices.size(), 16u);
    double width = 0;
    for (const auto& s : slices) {
      // Strength without the partial factors.
      EXPECT_FLOAT_EQ(s.FPhi, 30.0f);
      EXPECT_FLOAT_EQ(s.FCohesion, 10.0f);
      // Direction 0 measures the top angle the other way round: flat tops
      // read 360 (or a hair above 0), the face (falling 1 in 2) 26.57 degrees.
      const bool flat = std::fabs(s.FTopAngle - 360.0f) < 0.01f || std::fabs(s.FTopAngle) < 0.01f;
      const bool face = std::fabs(s.FTopAngle - 26.565f) < 0.01f;
      EXPECT_TRUE(flat || face) << s.FTopAngle;
      width += s.FWidth;
    }
    // The slices' widths are in metres.
    const TSectionData& drawn = run.analysis.Section;
    EXPECT_NEAR(width, UnitsToMetres(c.FExit.x - c.FEntry.x, drawn.MapScale), 1e-3);
  }
}

// The reference slope with millimetre waves, its ground surveyed every
// `step` m: a ground of more vertices than a circle may have slices, 4 mm
// apart, or closer than the point tolerance (1 mm at 1 : 50), where a run of
// them from the entry once took the entry with it and the search kept no
// circle. Such circles are cut without the ground's bends, each slice weighed
// under the ground, and one line counts them: the search gives the factor of
// safety of the slope surveyed every 5 cm, whose every vertex is a break
// point, with the same seed, within what the slicing changes.
TEST(RandomCircularSearch, AFinelySurveyedGroundIsCutUnderTheGround) {
  const auto surveyed = [](double step) {
    const std::vector<TM> corners = {{0, 20}, {20, 20}, {40, 10}, {70, 10}};
    std::vector<TM> ground;
    const auto n = static_cast<std::int32_t>(70.0 / step);
    for (std::int32_t i = 0; i <= n; ++i) {
      const double x = 70.0 * i / n;
      const double y = x < 20 ? 20.0 : x < 40 ? 20.0 - (x - 20) * 0.5 : 10.0;
      ground.push_back({x, y + 0.001 * std::sin(50.0 * x)});
    }
    std::vector<TM> outline = ground;
    outline.push_back({70, 0});
    outline.push_back({0, 0});
    TSectionData s;
    s.MapScale = 50;
    s.SurfacePoints = ToUnits(ground, 50);
    s.Profiles.push_back({1, ToUnits(outline, 50)});
    s.FSoils = {test::Soil("18", "20", "30", "10")};
    return s;
  };
  TCircularSearchAnswer a = Answer("5", "20");
  a.EntryBetween = a.ExitBetween = true;
  a.EntryXMin = 5;
  a.EntryXMax = 15;
  a.ExitXMin = 45;
  a.ExitXMax = 55;
  TRandomRun coarse(surveyed(0.05));
  coarse.Run(a);
  ASSERT_TRUE(coarse.analysis.LastRun().MinimumFos.has_value()) << ::testing::PrintToString(coarse.host.Info);
  for (const double step : {0.004, 0.0009}) {
    SCOPED_TRACE(step);
    TRandomRun fine(surveyed(step));
    fine.Run(a);
    ASSERT_TRUE(fine.analysis.LastRun().MinimumFos.has_value()) << ::testing::PrintToString(fine.host.Info);
    EXPECT_NEAR(*fine.analysis.LastRun().MinimumFos, *coarse.analysis.LastRun().MinimumFos,
                0.005 * *coarse.analysis.LastRun().MinimumFos);
    // Those of the five circles whose span holds more than the limit's vertices.
    const std::string counted = CutOverGroundLine(1, 1).substr(0, CutOverGroundLine(1, 1).find(" ("));
    EXPECT_EQ(std::count_if(fine.host.Info.begin(), fine.host.Info.end(),
                            [&](const std::string& line) { return line.rfind(counted, 0) == 0; }),
              1)
        << ::testing::PrintToString(fine.host.Info);
  }
}

// The search's own slicing measures the top angle the other way round for
// direction 0; the methods still read the sideways parts of a normal load and
// of ponded water as pushing into the slope, like on a circle of "Compute by
// circle", in the section and in its mirror image.
TEST(RandomCircularSearch, OwnSlicesReadNormalLoadsAndPondedWaterLikeComputeByCircle) {
  TSectionData section = test::ReferenceSection(1000, test::Soil("18", "18", "30", "10"));
  section.Loads = {{ToUnits({{22, 19}, {34, 13}}, 1000), 40.0, 1}};
  section.WaterLine = ToUnits({{0, 5}, {30, 15}, {70, 15}}, 1000);
  section.WaterPolygon = BuildWaterPolygon(section);
  for (std::int32_t method = mtOrdinary; method <= mtMorgensternPrice; ++method) {
    for (const std::int32_t direction : {0, 1}) {
      const TSectionData s = direction == 0 ? section : test::TransformSection(section, {1000, 0, 0, true});
      test::TCircleRun run(s, method);
      run.analysis.Params.FDirection = direction;
      run.analysis.Params.FNumSlices = 20;
      run.Run({direction == 0 ? test::ReferenceCentre.x : -test::ReferenceCentre.x, test::ReferenceCentre.y},
              test::ReferenceRadius);
      ASSERT_TRUE(run.analysis.LastRun().MinimumFos.has_value()) << method << direction;
      // The same circle cut by the search's rules into as many slices, in the
      // working frame the command cut it in.
      TCommandRun stages = run.analysis.StageRun(TRunFrame::Working);
      const TFrameMap& frame = stages.Frame();
      ASSERT_TRUE(stages.Open(TCommandOpening::RandomCircles));
      const TSlipCircle& given = run.analysis.Circles().front();
      TSlipCircle circle;
      circle.FCenter = frame.In(given.FCenter);
      circle.FRadius = frame.InLength(given.FRadius);
      circle.FEntry = frame.In(given.FEntry);
      circle.FExit = frame.In(given.FExit);
      circle.FFirstIndex = given.FFirstIndex;
      circle.FLastIndex = given.FLastIndex;
      ASSERT_TRUE(SliceRandomCircle(stages, circle, 20));
      stages.ClearCircles();
      TCommandRunSeam::AdoptCircle(stages, std::move(circle));
      TCommandRunSeam::RunMethod(stages);
      ASSERT_EQ(TCommandRunSeam::ResultLines(stages).size(), 1u);
      double fos = 0;
      std::int32_t index = -1;
      ASSERT_TRUE(test::ReadResultLine(TCommandRunSeam::ResultLines(stages)[0].Text(), fos, index));
      EXPECT_NEAR(fos, run.Fos(), 0.005 * run.Fos()) << "method " << method << ", direction " << direction;
    }
  }
}

TEST(RandomCircularSearch, CirclesLeavingTheSoilAreDrawnAgain) {
  // The soil ends 3 m under the toe: deep circles are dropped and replaced.
  TRandomRun run(Section({{0, 20}, {30, 20}, {60, 5}, {100, 5}}, 2));
  run.Run(Answer("25"));
  ASSERT_EQ(run.analysis.Circles().size(), 25u);
  EXPECT_EQ(run.host.Progress, 25);
  for (std::size_t i = 0; i < run.analysis.Circles().size(); ++i)
    for (const auto& s : run.analysis.Circles().CutSlices(i)) EXPECT_GE(s.FMaterial, 1);
}

// The search refuses a section no analysis can take as every command does,
// after its question: the reason in a message box, no circle made.
TEST(RandomCircularSearch, RefusesASectionNoAnalysisCanTake) {
  struct TCase {
    const char* Name;
    std::function<void(TAnalysis&)> Spoil;
    std::string Error;
  };
  const std::vector<TCase> cases = {
      {"no ground surface", [](TAnalysis& a) { a.Section.SurfacePoints.clear(); }, MsgNoGroundSurface},
      {"no drawing scale", [](TAnalysis& a) { a.Section.MapScale = 0; }, MsgBadMapScale},
      {"a slice count of 0", [](TAnalysis& a) { a.Params.FNumSlices = 0; },
       *SectionInputProblem(TSectionData{}, [] {
         TCalculationParameters p;
         p.FNumSlices = 0;
         return p;
       }())},
  };
  for (const TCase& c : cases) {
    TRandomRun run(Falling());
    c.Spoil(run.analysis);
    run.Run(Answer());
    ASSERT_EQ(run.host.Errors.size(), 1u) << c.Name;
    EXPECT_EQ(run.host.Errors[0].Text, c.Error) << c.Name;
    EXPECT_TRUE(run.analysis.Circles().empty()) << c.Name;
    EXPECT_TRUE(run.host.Info.empty()) << c.Name;
  }
}

// A cancel keeps the circles taken so far (the first ones of the same run
// uncancelled), runs no method and draws nothing. The button is looked at
// between batches of candidates and while a batch is evaluated.
TEST(RandomCircularSearch, CancelLeavesNothingDrawn) {
  TRecordingHost fullHost;
  TAnalysis full(fullHost);
  full.Section = Falling();
  full.Threads = 1;
  fullHost.CircularSearchAnswers.push_back(Answer("300"));
  TFixedSeedRandom fullRandom(2);
  Circularsurfaces1Click(full, fullRandom);
  ASSERT_EQ(full.Circles().size(), 300u);

  test::TCancelAtPumpHost host(2);
  TAnalysis analysis(host);
  analysis.Section = Falling();
  analysis.Threads = 1;
  analysis.SetResultLines({{1.2, 0}});  // lines of an earlier run
  host.CircularSearchAnswers.push_back(Answer("300"));
  TFixedSeedRandom random(2);
  Circularsurfaces1Click(analysis, random);
  ASSERT_LT(analysis.Circles().size(), 300u);
  for (std::size_t i = 0; i < analysis.Circles().size(); ++i) {
    EXPECT_EQ(analysis.Circles()[i].FCenter.x, full.Circles()[i].FCenter.x) << i;
    EXPECT_EQ(analysis.Circles()[i].FRadius, full.Circles()[i].FRadius) << i;
    EXPECT_EQ(analysis.Circles()[i].FId, static_cast<std::int32_t>(i));
  }
  EXPECT_TRUE(analysis.ResultLines().empty());
  EXPECT_EQ(analysis.Result().Critical.Kind, TSurfaceKind::None);  // the surface shown stays
  EXPECT_EQ(host.Info, (std::vector<std::string>{"Calculating FOS for trial surfaces...",
                                                  "Calculation cancelled after " +
                                                      std::to_string(analysis.Circles().size()) + " circles."}));
  EXPECT_TRUE(analysis.Result().Cancelled);
  EXPECT_FALSE(analysis.LastRun().Completed);
}

// A cancel pressed while the last batch is evaluated: no method runs, nothing
// is drawn, even when the batch ends before the button is looked at again.
TEST(RandomCircularSearch, CancelDuringTheLastBatchLeavesNothingDrawn) {
  struct TCancelAtTheEndHost : TRecordingHost {
    bool Cancelled() const override { return CancelFlag || (ProgressMax > 0 && Progress >= ProgressMax); }
  };
  TCancelAtTheEndHost host;
  TAnalysis analysis(host);
  analysis.Section = Falling();
  host.CircularSearchAnswers.push_back(Answer("40"));
  TFixedSeedRandom random(2);
  Circularsurfaces1Click(analysis, random);
  EXPECT_EQ(analysis.Circles().size(), 40u);
  EXPECT_TRUE(analysis.ResultLines().empty());
  EXPECT_EQ(analysis.Result().Critical.Kind, TSurfaceKind::None);  // the surface shown stays
  EXPECT_EQ(host.Info.back(), "Calculation cancelled after 40 circles.");
  EXPECT_TRUE(analysis.Result().Cancelled);
  EXPECT_FALSE(analysis.LastRun().Completed);
}

TEST(RandomCircularSearch, RefusedParameters) {
  struct TCase {
    const char* name;
    bool answered;
    TCircularSearchAnswer answer;
    std::vector<std::string> errors;
  };
  TCircularSearchAnswer nowhere = Answer();
  nowhere.EntryBetween = nowhere.ExitBetween = true;
  nowhere.EntryXMin = nowhere.EntryXMax = nowhere.ExitXMin = nowhere.ExitXMax = 40;
  // The range, then the values given (a count of 0 ended the command without a word).
  const auto range = [](const char* given) { return std::string(MsgRandomCountRange) + " Given: " + given + "."; };
  const std::vector<TCase> cases = {
      {"cancelled", false, Answer(), {}},
      {"count 0", true, Answer("0"),
       {range("No of initial critical surfaces to create 0, No of vertical slices 15")}},
      {"count not a number", true, Answer("abc"), {"'abc' is not a valid integer value"}},
      {"slices not a number", true, Answer("10", "1.5"), {"'1.5' is not a valid integer value"}},
      {"negative count", true, Answer("-5"),
       {range("No of initial critical surfaces to create -5, No of vertical slices 15")}},
      {"no slices", true, Answer("10", "0"),
       {range("No of initial critical surfaces to create 10, No of vertical slices 0")}},
      {"count too large", true, Answer("100001"),
       {range("No of initial critical surfaces to create 100001, No of vertical slices 15")}},
      {"too many slices in all", true, Answer("10000", "201"),
       {range("No of initial critical surfaces to create 10000, No of vertical slices 201, 2010000 slices in all")}},
      {"no candidate fits", true, nowhere, {MsgNoRandomCandidate}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRandomRun run(Rising(), 1);
    run.analysis.SetResultLines({{1.2, 0}});
    if (c.answered) run.host.CircularSearchAnswers.push_back(c.answer);
    TFixedSeedRandom random(1);
    Circularsurfaces1Click(run.analysis, random);
    std::vector<std::string> errors;
    for (const auto& e : run.host.Errors) {
      errors.push_back(e.Text);
      EXPECT_EQ(e.Caption, "Error");
    }
    EXPECT_EQ(errors, c.errors);
    EXPECT_TRUE(run.analysis.Result().Critical.Slices.empty());
    EXPECT_TRUE(CriticalSurfaceLabels(run.analysis.Result().Critical).empty());
    // Results are cleared only once the old circles were freed.
    EXPECT_EQ(run.analysis.ResultLines().empty(), c.errors == std::vector<std::string>{MsgNoRandomCandidate});
  }
}

}  // namespace
}  // namespace orv
