#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "analysis/calculation/circle_solver.h"
#include "analysis/calculation/input_check.h"
#include "analysis/searches/circular_search.h"
#include "analysis/support/text_fields.h"
#include "tests/analysis/analysis_fixtures.h"
#include "app/section/result_labels.h"
#include "tests/analysis/command_run_seam.h"

namespace orv {
namespace {

using test::TCircleRun;
using test::TM;
using test::TransformSection;
using test::TSectionTransform;

const char* const NoCircles = "*** NO VALID SLIP CIRCLES FOUND. PLEASE MODIFY SLIP CIRCLE CENTERS GRID ***";
const char* const NoFs = "*** No valid FS was calculated ***";

std::size_t CountCalls(const TRecordingHost& h, const std::string& tag) {
  return static_cast<std::size_t>(std::count(h.Calls.begin(), h.Calls.end(), tag));
}

TEST(ComputeByCircle, MessagesOfANormalRun) {
  TCircleRun bishop(test::ReferenceSection(), mtBishop);
  bishop.Run(test::ReferenceCentre, test::ReferenceRadius);
  EXPECT_EQ(bishop.host.Info, (std::vector<std::string>{"Calculating valid slip circles...",
                                                         "Done calculating slip circles. Found 1 valid circles.",
                                                         "Calculating circle slice.....",
                                                         "Minimum calculated FOS : 2.296"}));
  TCircleRun janbu(test::ReferenceSection(), mtJanbu);
  janbu.Run(test::ReferenceCentre, test::ReferenceRadius);
  EXPECT_EQ(janbu.host.Info, (std::vector<std::string>{"Calculating valid slip circles...",
                                                        "Done calculating slip circles. Found 1 valid circles.",
                                                        "Calculating circle slice.....",
                                                        "Janbu correction factor f0 = 1.067",
                                                        "Corrected FOS = 2.242", "Minimum calculated FOS : 2.101"}));
  // The label shows the uncorrected minimum.
  EXPECT_EQ(CriticalSurfaceLabels(janbu.analysis.Result().Critical).at(2).Text, "F.O.S.: 2.101");
}

TEST(ComputeByCircle, ResultHoldsTheCriticalCircle) {
  TCircleRun run(test::ReferenceSection(), mtBishop);
  run.Run(test::ReferenceCentre, test::ReferenceRadius);
  const TAnalysisResult r = run.analysis.TakeResult();
  // The command began; the information lines are the host's, and the result
  // is handed over whole: the analysis keeps its circles, not a second copy.
  EXPECT_TRUE(r.Began);
  EXPECT_EQ(r.Information, run.host.Info);
  EXPECT_TRUE(run.analysis.Result().Information.empty());
  EXPECT_EQ(run.analysis.Result().Critical.Kind, TSurfaceKind::None);
  EXPECT_EQ(r.Circles, 1);
  ASSERT_EQ(run.analysis.Circles().size(), 1u);
  ASSERT_EQ(r.Critical.Kind, TSurfaceKind::Circle);
  EXPECT_TRUE(r.Critical.Trace.empty());

  const std::vector<TResultSlice>& slices = r.Critical.Slices;
  ASSERT_EQ(slices.size(), 20u);
  EXPECT_EQ(slices.front().Number, 1);
  EXPECT_EQ(slices.back().Number, 20);
  EXPECT_EQ(slices.front().Outline.size(), 3u);  // the end slices are triangles
  EXPECT_EQ(slices.back().Outline.size(), 3u);

  ASSERT_EQ(r.Critical.RadiusLines.size(), 2u);
  const TSlipCircle& c = run.analysis.Circles().at(0);
  for (const TRadiusLine& l : r.Critical.RadiusLines) EXPECT_EQ(l.To.x, c.FCenter.x);
  EXPECT_EQ(r.Critical.RadiusLines[0].From.x, c.FEntry.x);
  EXPECT_EQ(r.Critical.RadiusLines[1].From.x, c.FExit.x);

  const std::vector<TResultLabel> labels = CriticalSurfaceLabels(r.Critical);
  ASSERT_EQ(labels.size(), 3u);
  const char* texts[] = {"R=23.41 m", "C (32.000,32.000)", "F.O.S.: 2.296"};
  const TLabelKind kinds[] = {TLabelKind::Radius, TLabelKind::Centre, TLabelKind::Fos};
  const double dy[] = {4, 2, 6};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(labels[i].Text, texts[i]);
    EXPECT_EQ(labels[i].Kind, kinds[i]);
    EXPECT_DOUBLE_EQ(labels[i].At.x, c.FCenter.x);
    EXPECT_DOUBLE_EQ(labels[i].At.y, c.FCenter.y + dy[i]);
  }

  // The slices: numbered from 1, dry, and their widths add up to the span.
  double widths = 0;
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(slices[i].Number, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(slices[i].Slice.FPressureHead, 0.0f);
    widths += slices[i].Slice.FWidth;
  }
  EXPECT_NEAR(widths, (c.FExit.x - c.FEntry.x) * 50 / 1000.0, 1e-4);
  EXPECT_EQ(ResultTexts(run.analysis.ResultLines()), std::vector<std::string>{"2.296;0"});
  // The one trial: its centre and value, as "View all FOS" labels it.
  ASSERT_EQ(r.Trials.size(), 1u);
  EXPECT_TRUE(r.Trials[0].NamesCircle);
  EXPECT_FALSE(r.Trials[0].Sentinel);
  EXPECT_EQ(r.Trials[0].ShownFos, 2.296);
  EXPECT_EQ(r.Trials[0].Centre.x, c.FCenter.x);
  EXPECT_EQ(r.Trials[0].Line().Text(), "2.296;0");
  EXPECT_EQ(r.Circles, 1);
  // The run's numbers, as its lines state them; Bishop has no Janbu values.
  EXPECT_EQ(r.MinimumFos, 2.296);
  EXPECT_EQ(r.ValidCircles, 1);
  EXPECT_FALSE(r.JanbuF0.has_value());
  EXPECT_FALSE(r.CorrectedFos.has_value());
}

// A result carries Simplified Janbu's correction as the run made it, and
// nothing of a run the analysis has forgotten.
TEST(ComputeByCircle, ResultHoldsTheNumbersOfItsRun) {
  TCircleRun janbu(test::ReferenceSection(), mtJanbu);
  janbu.Run(test::ReferenceCentre, test::ReferenceRadius);
  const TAnalysisResult r = janbu.analysis.TakeResult();
  EXPECT_EQ(r.MinimumFos, 2.101);
  ASSERT_TRUE(r.JanbuF0.has_value() && r.CorrectedFos.has_value());
  EXPECT_EQ(FormatFixed(*r.JanbuF0, 10, 3), "1.067");
  EXPECT_EQ(*r.CorrectedFos, *r.MinimumFos * *r.JanbuF0);
  EXPECT_EQ(r.ValidCircles, 1);

  janbu.analysis.DropResults();
  const TAnalysisResult dropped = janbu.analysis.TakeResult();
  EXPECT_EQ(dropped.Circles, 0);
  EXPECT_TRUE(dropped.Trials.empty());
  EXPECT_FALSE(dropped.MinimumFos || dropped.JanbuF0 || dropped.CorrectedFos);
  EXPECT_EQ(dropped.ValidCircles, 0);
}

TEST(ComputeByCircle, CirclesThatAreNotSlipCircles) {
  struct Case {
    const char* name;
    TM centre;
    double radius;
    std::int32_t direction;
  } cases[] = {
      // Closer to the surface's first point than the radius, though it crosses the slope twice.
      {"first point inside", {10, 25}, 15, 0},
      {"misses the ground", {30, 60}, 10, 0},
      {"radius zero", {30, 15}, 0, 0},
      // Both crossings lie above the centre: the slicer could not cut it.
      {"ends above the centre", {42, 8}, 6, 0},
      {"negative radius", {32, 32}, -23.4094, 0},
  };
  for (const Case& c : cases) {
    TCircleRun run(test::ReferenceSection(), mtBishop);
    run.analysis.Params.FDirection = c.direction;
    run.Run(c.centre, c.radius);
    EXPECT_EQ(run.host.Info, (std::vector<std::string>{"Calculating valid slip circles...", NoCircles})) << c.name;
    // No surface to show: the one shown before stays.
    EXPECT_EQ(run.analysis.Result().Critical.Kind, TSurfaceKind::None) << c.name;
  }
}

TEST(ComputeByCircle, NoValidFactorOfSafety) {
  struct Case {
    const char* name;
    TSectionData section;
    std::int32_t method;
    std::int32_t direction;
    float minDepth;
  } cases[] = {
      // The circle's base leaves the only soil profile: rejected while slicing.
      {"base outside the soils",
       [] {
         auto s = test::ReferenceSection();
         s.Profiles[0].Points = test::ToUnits({{0, 20}, {20, 20}, {40, 10}, {70, 10}, {70, 9}, {0, 9}}, 50);
         return s;
       }(),
       mtBishop, 0, 0.0f},
      {"slices too shallow", test::ReferenceSection(), mtOrdinary, 0, 100.0f},
      // Moving uphill: the driving sum is negative. Bishop's steps all fail;
      // Carter converges to a negative value and writes 500, which is no FOS.
      {"uphill, Bishop", test::ReferenceSection(), mtBishop, 1, 0.0f},
      {"uphill, Carter", test::ReferenceSection(), mtCarter, 1, 0.0f},
  };
  for (const Case& c : cases) {
    TCircleRun run(c.section, c.method);
    run.analysis.Params.FDirection = c.direction;
    run.analysis.Params.FMinDepth = c.minDepth;
    run.Run(test::ReferenceCentre, test::ReferenceRadius);
    ASSERT_GE(run.host.Info.size(), 2u) << c.name;
    EXPECT_EQ(run.host.Info.back(), NoFs) << c.name;
    EXPECT_FALSE(run.analysis.LastRun().MinimumFos.has_value()) << c.name;
    EXPECT_TRUE(run.analysis.Result().Critical.Slices.empty()) << c.name;
    EXPECT_TRUE(CriticalSurfaceLabels(run.analysis.Result().Critical).empty()) << c.name;
  }
  TCircleRun carter(test::ReferenceSection(), mtCarter);
  carter.analysis.Params.FDirection = 1;
  carter.Run(test::ReferenceCentre, test::ReferenceRadius);
  // Its failure value is no result: no line is kept where no factor of safety is.
  EXPECT_TRUE(carter.analysis.ResultLines().empty());
}

// Every run that ends without a factor of safety says why, before the line
// that says so: one line per reason, with the circles it stopped and the
// first one's number; the result lines hold nothing then. The reference
// circle of the reference slope, the section or the parameters changed. A
// drawing scale changed with the drawing as it stands (the section in drawing
// units drawn at 1:50) makes it a slope of 0.4 m or of 400 km. The
// reference circle leaves the ground on the toe a hair past its corner
// (5e-7 m on the reference slope, 1 cm on the 400 km one), where the face's
// line, within the crossing tolerance of the face's end (5 mm of ground),
// crosses it too: on the 400 km slope it is no slip circle, and the command
// says so.
TEST(ComputeByCircle, EveryRunWithoutAFactorOfSafetySaysWhy) {
  const auto soil = [](const char* weight, const char* phi, const char* c) {
    return [=](TAnalysis& a) { a.Section.FSoils = {test::Soil(weight, weight, phi, c)}; };
  };
  const auto slices = [](std::int32_t n) { return [=](TAnalysis& a) { a.Params.FNumSlices = n; }; };
  const auto scale = [](std::int32_t s) { return [=](TAnalysis& a) { a.Section.MapScale = s; }; };
  const std::string weightless = "Every slice weighs nothing: no factor of safety (circle No 1).";
  const std::string mpDivides = "No valid FS for circle No 1: its forces divide by zero.";
  const std::string noStrength =
      "The bases have no strength: no cohesion and no friction on any slice base (circle No 1).";
  const struct {
    const char* Name;
    std::int32_t Method;
    std::function<void(TAnalysis&)> Change;
    std::vector<std::string> LastLines;  // before NoFs
    bool NoCircle = false;  // ends with NoCircles instead
  } cases[] = {
      {"unit weights 0", mtBishop, soil("0", "30", "10"), {weightless}},
      {"unit weights 0", mtMorgensternPrice, soil("0", "30", "10"), {mpDivides, weightless}},
      {"unit weights -0", mtJanbu, soil("-0", "30", "10"), {weightless}},
      {"unit weights 1e-300", mtCarter, soil("1e-300", "30", "10"), {weightless}},
      {"unit weights 1e-300", mtOrdinary, soil("1e-300", "30", "10"), {weightless}},
      {"cohesion 1e9", mtBishop, soil("18", "30", "1e9"),
       {"Circles with a factor of safety above 1000000 were left out (circle No 1)."}},
      {"cohesion 1e9", mtOrdinary, soil("18", "30", "1e9"),
       {"Circles with a factor of safety above 1000000 were left out (circle No 1)."}},
      {"cohesion 1e9", mtMorgensternPrice, soil("18", "30", "1e9"),
       {"Circles with a factor of safety above 1000000 were left out (circle No 1)."}},
      {"c and phi 0", mtJanbu, soil("18", "0", "0"), {noStrength}},
      {"c and phi 0", mtBishop, soil("18", "0", "0"), {noStrength}},
      {"c and phi 0", mtCarter, soil("18", "0", "0"), {noStrength}},
      {"c and phi 0", mtMorgensternPrice, soil("18", "0", "0"),
       {"No valid FS for circle No 1: no F balances the forces where every base denominator is positive."}},
      {"1 slice", mtMorgensternPrice, slices(1),
       {"Cannot perform calculation for slice 1",
        "Morgenstern-Price needs at least 3 slices: no factor of safety (circle No 1)."}},
      {"2 slices", mtMorgensternPrice, slices(2),
       {"Cannot perform calculation for slice 1",
        "Morgenstern-Price needs at least 3 slices: no factor of safety (circle No 1)."}},
      {"moving uphill", mtBishop, [](TAnalysis& a) { a.Params.FDirection = 1; },
       {"Nothing drives the slip: the driving forces are not positive (circle No 1)."}},
      // The minimum depth against the deepest slice of the circle: at x = 21.5 m
      // the ground lies at 19.25 m, the circle at 11.1 m.
      {"a minimum depth below the circle", mtBishop, [](TAnalysis& a) { a.Params.FMinDepth = 50.0f; },
       {"Circles with a slice no deeper than the minimum depth of 50 m were left out (valid circle No 1): the "
        "deepest slice of it is 8.15 m."}},
      // The resisting forces made negative by what the section holds: here
      // no water, so no pore forces.
      {"kh -0.999", mtCarter, [](TAnalysis& a) { a.Params.FKh = -0.999f; },
       {"The resisting forces are negative: the seismic forces (kh -0.999, kv 0) beyond the bases' normal forces, "
        "on a section without water (circle No 1)."}},
      {"drawing scale 1", mtBishop, scale(1), {}},
      {"drawing scale 1", mtMorgensternPrice, scale(1), {}},
      {"drawing scale 1000000", mtBishop, scale(1000000), {}, true},
      {"drawing scale 1000000", mtMorgensternPrice, scale(1000000), {}, true},
      {"a surface point at 1e308", mtBishop,
       [](TAnalysis& a) { a.Section.SurfacePoints.push_back({1e308, a.Section.SurfacePoints.back().y, 0.0}); }, {}},
      {"a surface point at -1e308", mtBishop,
       [](TAnalysis& a) {
         a.Section.SurfacePoints.insert(a.Section.SurfacePoints.begin(),
                                        {-1e308, a.Section.SurfacePoints.front().y, 0.0});
       },
       {}},
      {"phi 89.9", mtCarter, soil("18", "89.9", "10"), {}},
      {"phi 89.9", mtMorgensternPrice, soil("18", "89.9", "10"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + ", method " + std::to_string(c.Method));
    TCircleRun run(test::ReferenceSection(), c.Method);
    // The circle in drawing units at 1:50, before any change of scale.
    const double k = 1000.0 / run.analysis.Section.MapScale;
    c.Change(run.analysis);
    ComputeByCircle(run.analysis, {test::ReferenceCentre.x * k, test::ReferenceCentre.y * k, 0.0},
                                 test::ReferenceRadius * k);
    EXPECT_TRUE(run.host.Errors.empty());
    if (c.NoCircle) {
      EXPECT_FALSE(run.analysis.LastRun().MinimumFos.has_value());
      ASSERT_FALSE(run.host.Info.empty());
      EXPECT_EQ(run.host.Info.back(), NoCircles);
      continue;
    }
    if (run.analysis.LastRun().MinimumFos) {
      // A run with a factor of safety has its minimum line.
      EXPECT_TRUE(c.LastLines.empty()) << *run.analysis.LastRun().MinimumFos;
      continue;
    }
    std::vector<std::string> want = c.LastLines;
    want.push_back(NoFs);
    ASSERT_GE(run.host.Info.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(run.host.Info.end() - static_cast<std::ptrdiff_t>(want.size()),
                                       run.host.Info.end()),
              want);
    EXPECT_FALSE(c.LastLines.empty()) << "no reason expected";
    EXPECT_TRUE(run.analysis.ResultLines().empty());
  }
  // A circle with a factor of safety says nothing of the kind.
  TCircleRun reference(test::ReferenceSection(), mtBishop);
  reference.Run(test::ReferenceCentre, test::ReferenceRadius);
  EXPECT_EQ(reference.host.Info.back(), "Minimum calculated FOS : 2.296");
}

// A soil profile drawn past the ground, whose edge meets the upper arc of the
// circle left of the entry: those crossings are no slice boundaries.
TEST(ComputeByCircle, CrossingsOutsideTheSlipZoneAreIgnored) {
  TSectionData s = test::ReferenceSection();
  s.Profiles.clear();
  s.Profiles.push_back({1, test::ToUnits({{0, 0}, {10, 0}, {10, 45}, {0, 45}}, 50)});
  s.Profiles.push_back({1, test::ToUnits({{10, 20}, {20, 20}, {40, 10}, {70, 10}, {70, 0}, {10, 0}}, 50)});
  for (std::int32_t method : {mtOrdinary, mtBishop, mtMorgensternPrice}) {
    TCircleRun split(s, method);
    split.Run(test::ReferenceCentre, test::ReferenceRadius);
    TCircleRun whole(test::ReferenceSection(), method);
    whole.Run(test::ReferenceCentre, test::ReferenceRadius);
    ASSERT_TRUE(split.analysis.LastRun().MinimumFos.has_value()) << method;
    EXPECT_EQ(split.Fos(), whole.Fos()) << method;
    EXPECT_EQ(split.analysis.Result().Critical.Slices.size(), 20u);
    for (const auto& f : split.analysis.Result().Critical.Slices) EXPECT_GT(f.Slice.FWidth, 0.0f);
  }
}

// A ground line that turns back on itself puts ground vertices far outside a
// narrow slip span; they must not become slice boundaries (they made the
// slice count explode into hundreds of thousands).
TEST(ComputeByCircle, GroundTurningBackGivesNoFloodOfSlices) {
  TSectionData s = test::ReferenceSection();
  s.SurfacePoints = test::ToUnits({{-3000, 10.1}, {40, 10}, {-3000, 10}}, 50);
  s.Profiles.clear();
  s.Profiles.push_back({1, test::ToUnits({{-3000, 10.1}, {40, 10}, {40, 0}, {-3000, 0}}, 50)});
  TCircleRun run(s, mtBishop);
  run.analysis.Params.FNumSlices = 15;
  run.Run({30, 34}, 29.7);
  for (std::size_t i = 0; i < run.analysis.Circles().size(); ++i)
    EXPECT_LE(run.analysis.Circles().CutSlices(i).size(), 40u);
  EXPECT_LE(run.analysis.Result().Critical.Slices.size(), 40u);
}

// The reference ground with every segment cut into `pieces` pieces: straight
// runs of many vertices, or with `jag` (m) every other vertex raised between
// x = 15 and 35 m, inside the slip span of the circles used here.
TDoublePointArr DenseGround(std::int32_t pieces, double jag, std::int32_t mapScale) {
  const std::vector<TM> corners = {{0, 20}, {20, 20}, {40, 10}, {70, 10}};
  std::vector<TM> pts;
  for (std::size_t k = 0; k + 1 < corners.size(); ++k)
    for (std::int32_t i = 0; i < pieces; ++i) {
      const double t = static_cast<double>(i) / pieces;
      const double x = corners[k].x + (corners[k + 1].x - corners[k].x) * t;
      const double up = (i % 2 == 1 && x > 15 && x < 35) ? jag : 0.0;
      pts.push_back({x, corners[k].y + (corners[k + 1].y - corners[k].y) * t + up});
    }
  pts.push_back(corners.back());
  return test::ToUnits(pts, mapScale);
}

// Vertices on a straight run of the ground change nothing there, so they are
// no slice boundaries: 27,000 of them once made every slice too thin to keep
// and the run ended with no result and no reason.
TEST(ComputeByCircle, CollinearGroundVerticesSliceLikeAStraightLine) {
  TSectionData s = test::ReferenceSection();
  s.SurfacePoints = DenseGround(9000, 0.0, 50);
  ASSERT_EQ(s.SurfacePoints.size(), 27001u);
  TCircleRun dense(s, mtBishop);
  dense.Run(test::ReferenceCentre, test::ReferenceRadius);
  TCircleRun plain(test::ReferenceSection(), mtBishop);
  plain.Run(test::ReferenceCentre, test::ReferenceRadius);
  ASSERT_TRUE(dense.analysis.LastRun().MinimumFos.has_value()) << dense.host.Info.back();
  EXPECT_NEAR(dense.Fos(), plain.Fos(), 1e-9);
  EXPECT_EQ(dense.analysis.Result().Critical.Slices.size(), plain.analysis.Result().Critical.Slices.size());

  // The grid search finds the same circles: a crossing reported by a short
  // neighbouring segment (segment mode reaches 0.1 beyond its ends) still
  // names the segment that holds it, so the ground between the crossings is
  // read right.
  const auto grid = [](const TSectionData& section) {
    auto run = std::make_unique<TCircleRun>(section, mtBishop);
    run->analysis.Section.Centers.push_back({test::ToUnits({44, 44}, 50), test::ToUnits({24, 44}, 50),
                                             test::ToUnits({44, 24}, 50), 1, 1});
    run->host.AutoGridAnswers.push_back(2.0);
    Gridsearch1Click(run->analysis);
    return run;
  };
  const auto denseGrid = grid(s), plainGrid = grid(test::ReferenceSection());
  ASSERT_GT(plainGrid->analysis.LastRun().ValidCircles, 10);
  EXPECT_EQ(denseGrid->analysis.LastRun().ValidCircles, plainGrid->analysis.LastRun().ValidCircles);
  EXPECT_NEAR(denseGrid->Fos(), plainGrid->Fos(), 1e-9);
}

// The limit counts the slices asked: at 10,000 the break points (three soils
// here) add their edges, and the circle gets the value of 9,990 slices.
TEST(ComputeByCircle, SlicesAskedUpToTheLimitAreCutWithTheBreakPoints) {
  TCircleRun fine(test::LayeredSection(), mtBishop), limit(test::LayeredSection(), mtBishop);
  fine.analysis.Params.FNumSlices = 9990;
  limit.analysis.Params.FNumSlices = MaxSlicesPerCircle;
  fine.Run(test::ReferenceCentre, test::ReferenceRadius);
  limit.Run(test::ReferenceCentre, test::ReferenceRadius);
  ASSERT_TRUE(fine.analysis.LastRun().MinimumFos.has_value()) << fine.host.Info.back();
  ASSERT_TRUE(limit.analysis.LastRun().MinimumFos.has_value()) << limit.host.Info.back();
  EXPECT_GT(limit.analysis.Result().Critical.Slices.size(), static_cast<std::size_t>(MaxSlicesPerCircle));
  EXPECT_NEAR(limit.Fos(), fine.Fos(), 1e-4 * fine.Fos());
  EXPECT_EQ(limit.host.Info.back(), fine.host.Info.back());
}

// A ground of very many real bends is cut without them into at most the
// limit's slices, each weighed under the ground itself, and one line counts
// the circles cut so. The jags rise a millimetre above the soil, which ends
// at the straight ground: the circle weighs what it does under the straight
// ground, and gets its factor of safety cut into as many slices.
TEST(ComputeByCircle, CircleUnderTooManyBendsIsCutUnderTheGround) {
  TSectionData many = test::ReferenceSection();
  many.SurfacePoints = DenseGround(12000, 0.001, 50);
  TCircleRun plain(test::ReferenceSection(), mtBishop), dense(many, mtBishop);
  plain.analysis.Params.FNumSlices = 9000;
  plain.Run(test::ReferenceCentre, test::ReferenceRadius);
  dense.Run(test::ReferenceCentre, test::ReferenceRadius);
  ASSERT_TRUE(plain.analysis.LastRun().MinimumFos.has_value()) << plain.host.Info.back();
  ASSERT_TRUE(dense.analysis.LastRun().MinimumFos.has_value()) << dense.host.Info.back();
  EXPECT_NEAR(dense.Fos(), plain.Fos(), 0.0005);
  EXPECT_LE(dense.analysis.Result().Critical.Slices.size(), static_cast<std::size_t>(MaxSlicesPerCircle));
  EXPECT_EQ(std::count(dense.host.Info.begin(), dense.host.Info.end(), CutOverGroundLine(1, 1)), 1)
      << ::testing::PrintToString(dense.host.Info);
  EXPECT_EQ(std::count(plain.host.Info.begin(), plain.host.Info.end(), CutOverGroundLine(1, 1)), 0);
}

// Break points that keep a slice under one stretch of load are kept however
// many: a load of more points than the limit over the span leaves the circle
// out, and one line counts every circle left out so, naming the first.
TEST(ComputeByCircle, CirclesNeedingTooManySlicesAreCountedInOneLine) {
  TSectionData s = test::ReferenceSection();
  TLoadData load;
  load.FMagnitude1 = 10.0;
  std::vector<TM> points;
  for (std::int32_t i = 0; i <= 40000; ++i) points.push_back({70.0 * i / 40000, 30.0});
  load.Points = test::ToUnits(points, 50);
  s.Loads = {load};
  TCircleRun one(s, mtBishop);
  one.Run(test::ReferenceCentre, test::ReferenceRadius);
  EXPECT_EQ(one.host.Info, (std::vector<std::string>{"Calculating valid slip circles...",
                                                      "Done calculating slip circles. Found 1 valid circles.",
                                                      "Calculating circle slice.....",
                                                      "Circle 1 needs more than 10000 slices; it was skipped.",
                                                      NoFs}));

  TRecordingHost host;
  TAnalysis grid(host);
  grid.Section = s;
  grid.Section.TangentLines = {test::ToUnits({{50, 4}, {60, 4}}, 50)};
  grid.Section.Centers.push_back({test::ToUnits({34, 34}, 50), test::ToUnits({30, 34}, 50),
                                  test::ToUnits({34, 30}, 50), 2, 2});
  Computetangenttopoint1Click(grid);
  const TRunSummary::TNoValueCount skipped = grid.LastRun().TooManySlices;
  ASSERT_GT(skipped.Circles, 1);
  EXPECT_EQ(std::count(host.Info.begin(), host.Info.end(), TooManySlicesLine(skipped.FirstNo, skipped.Circles)), 1)
      << ::testing::PrintToString(host.Info);
  EXPECT_EQ(TooManySlicesLine(2, 3), "3 circles need more than 10000 slices; they were skipped (the first No 2).");
}

// Circles made in the list's blocks keep their places and addresses as the
// list grows over several blocks, beside blocks and circles kept from
// elsewhere, and the list starts afresh after Clear().
TEST(CircleList, CirclesMadeInItsBlocksStayPut) {
  TCircleList list;
  for (int round = 0; round < 2; ++round) {
    std::vector<TSlipCircle*> made;
    for (int i = 0; i < 3000; ++i) {
      if (i == 100) {
        // A block made elsewhere, one of its circles joining the list.
        TCircleList::TBlock block(new TSlipCircle[2]);
        TSlipCircle& kept = block[0];
        list.KeepBlock(std::move(block));
        list.Put(list.OpenPlaces(1), kept);
        made.push_back(&list.back());
      }
      TSlipCircle& c = list.Add();
      EXPECT_EQ(c.FRadius, 0.0);
      c.FId = i;
      made.push_back(&c);
    }
    ASSERT_EQ(list.size(), made.size());
    EXPECT_TRUE(std::equal(list.begin(), list.end(), made.begin(),
                           [](const TSlipCircle& c, const TSlipCircle* m) { return &c == m; }));
    for (std::size_t k = 0, id = 0; k < made.size(); ++k)
      if (k != 100) {
        EXPECT_EQ(made[k]->FId, static_cast<std::int32_t>(id++));
      }
    list.Clear();
    EXPECT_TRUE(list.empty());
  }
}

// A circle left out is told what its slices met, and only that: a base 5 cm
// below the section's bottom, with the minimum depth off or on (a slice that
// deep is no shallow one), or a base beyond the soil, which ends under the
// slope's face, above the bottom.
TEST(ComputeByCircle, ACircleLeftOutIsToldItsOwnReason) {
  TSectionData endsUnderTheFace = test::ReferenceSection();
  endsUnderTheFace.Profiles[0].Points = test::ToUnits({{0, 20}, {20, 20}, {30, 15}, {30, 0}, {0, 0}}, 50);
  const struct {
    const char* name;
    TSectionData section;
    float minDepth;
    double radius;
    TNotCut why;
  } cases[] = {
      {"below the bottom, minimum depth off", test::ReferenceSection(), -1.0f, 32.05, TNotCut::BelowBottom},
      {"below the bottom, minimum depth on", test::ReferenceSection(), 0.5f, 32.05, TNotCut::BelowBottom},
      {"beyond the soil", endsUnderTheFace, -1.0f, test::ReferenceRadius, TNotCut::OutsideSoil},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCircleRun run(c.section, mtBishop);
    run.analysis.Params.FMinDepth = c.minDepth;
    run.Run(test::ReferenceCentre, c.radius);
    EXPECT_EQ(run.host.Info, (std::vector<std::string>{"Calculating valid slip circles...",
                                                        "Done calculating slip circles. Found 1 valid circles.",
                                                        "Calculating circle slice.....",
                                                        NotCutLine(1, 1, c.why), NoFs}));
    EXPECT_EQ(run.analysis.LastRun().NotCut[static_cast<std::size_t>(c.why)].Circles, 1);
  }
}

TEST(ComputeByCircle, MinimumDepthOffRejectsNothing) {
  TCircleRun run(test::ReferenceSection(), mtOrdinary);
  run.analysis.Params.FMinDepth = -1.0f;
  run.Run(test::ReferenceCentre, test::ReferenceRadius);
  EXPECT_NEAR(run.Fos(), 2.121, 0.003);
}

// Values no soil or circle can have stop the command before it runs, with one
// message that names the value; they never come out as a result.
TEST(ComputeByCircle, RefusedInputStopsTheCommandWithOneMessage) {
  struct Case {
    std::optional<TSoilMaterial> soil;    // the reference soil, or another
    std::function<void(TAnalysis&)> set;  // parameters or section changed
    const char* message;
  } cases[] = {
      {test::Soil("18", "20", "abc", "10"), {}, "Soil 1: friction angle 'abc' is not a number."},
      {test::Soil("18", "20", "30", ""), {}, "Soil 1: cohesion '' is not a number."},
      {test::Soil("18", "20", "90", "0"), {}, "Soil 1: friction angle 90 must be at least 0 and below 90 degrees."},
      {test::Soil("18", "20", "-5", "0"), {}, "Soil 1: friction angle -5 must be at least 0 and below 90 degrees."},
      {test::Soil("-18", "20", "30", "10"), {}, "Soil 1: unit weight -18 must not be negative."},
      {test::Soil("18", "-0.5", "30", "10"), {}, "Soil 1: saturated unit weight -0.5 must not be negative."},
      {test::Soil("18", "20", "30", "-10"), {}, "Soil 1: cohesion -10 must not be negative."},
      {std::nullopt, [](TAnalysis& a) { a.Params.FDirection = 1000; },
       "Direction of movement 1000 must be 0 (left to right) or 1 (right to left)."},
      {std::nullopt, [](TAnalysis& a) { a.Params.FNumSlices = 0; }, "Number of slices 0 must be at least 1."},
      {std::nullopt, [](TAnalysis& a) { a.Params.FNumSlices = 10001; },
       "Number of slices 10001 must be at most 10000."},
      {std::nullopt, [](TAnalysis& a) { a.Params.FNumSlices = 2147483647; },
       "Number of slices 2147483647 must be at most 10000."},
      {std::nullopt, [](TAnalysis& a) { a.Params.FTolerance = 0.0f; }, "Tolerance 0 must be greater than zero."},
      {std::nullopt, [](TAnalysis& a) { a.Params.FTolerance = -1.0f; }, "Tolerance -1 must be greater than zero."},
      {std::nullopt, [](TAnalysis& a) { a.Params.FKh = 1.0f; },
       "Horizontal seismic coefficient 1 must lie between -1 and 1."},
      {std::nullopt, [](TAnalysis& a) { a.Params.FKv = -1e30f; },
       "Vertical seismic coefficient -1e+30 must lie between -1 and 1."},
      {std::nullopt, [](TAnalysis& a) { a.Section.MapScale = 1000001; },
       "Drawing scale 1:1000001 must lie between 1:1 and 1:1000000."},
      {std::nullopt, [](TAnalysis& a) { a.Section.UnusedStoredMapScale = 0; },
       "Drawing scale 1:0 stored in the file must lie between 1:1 and 1:1000000: set the drawing scale."},
      {std::nullopt, [](TAnalysis& a) { a.Section.UnusedStoredMapScale = -50; },
       "Drawing scale 1:-50 stored in the file must lie between 1:1 and 1:1000000: set the drawing scale."},
      {std::nullopt, [](TAnalysis& a) { a.Section.Profiles[0].FMaterial = 0; },
       "Soil profile 1 has no material: choose one from its right-click menu."},
      {std::nullopt, [](TAnalysis& a) { a.Section.Profiles[0].FMaterial = 4; },
       "Soil profile 1 uses material 4, which is not in the soils list."},
      {std::nullopt,
       [](TAnalysis& a) {
         a.Section.Profiles.push_back(a.Section.Profiles[0]);
         a.Section.FSoils.clear();
       },
       "Soil profile 1 uses material 1, which is not in the soils list."},
      {std::nullopt, [](TAnalysis& a) { a.Params.FCFactor = -1.0f; },
       "Partial factor for cohesion -1 must be greater than zero."},
      {std::nullopt, [](TAnalysis& a) { a.Params.FPhiFactor = 0.0f; },
       "Partial factor for the friction angle 0 must be greater than zero."},
      // The factored strength as the slices would take it: 30 degrees times 7
      // is 210, whose tangent is that of 30; times 3 it is 90, tan(90) has no
      // finite value. 29.99 times 3 (89.97) is taken, the cohesion times a
      // factor beyond the float range is not. Only a soil a profile uses.
      {std::nullopt, [](TAnalysis& a) { a.Params.FPhiFactor = 7.0f; },
       "Soil 1: the factored friction angle 210 (30 x partial factor 7) must be at least 0 and below 90 degrees."},
      {std::nullopt, [](TAnalysis& a) { a.Params.FPhiFactor = 3.0f; },
       "Soil 1: the factored friction angle 90 (30 x partial factor 3) must be at least 0 and below 90 degrees."},
      {test::Soil("18", "20", "29.99", "1e12"), [](TAnalysis& a) {
         a.Params.FPhiFactor = 3.0f;
         a.Params.FCFactor = 1e30f;
       },
       "Soil 1: the factored cohesion inf (1e12 x partial factor 1e+30) must be a finite number and not "
       "negative."},
      {std::nullopt,
       [](TAnalysis& a) {
         a.Section.FSoils.push_back(test::Soil("18", "20", "45", "10"));
         a.Section.FSoils.push_back(test::Soil("18", "20", "32", "10"));
         a.Section.Profiles.push_back(a.Section.Profiles[0]);
         a.Section.Profiles.back().FMaterial = 3;
         a.Params.FPhiFactor = 2.9f;
       },
       "Soil 3: the factored friction angle 92.8 (32 x partial factor 2.9) must be at least 0 and below 90 "
       "degrees."},
      {std::nullopt, [](TAnalysis& a) { a.Params.FKh = std::numeric_limits<float>::infinity(); },
       "Horizontal seismic coefficient is not a finite number."},
      {std::nullopt, [](TAnalysis& a) { a.Params.FTolerance = std::numeric_limits<float>::quiet_NaN(); },
       "Tolerance is not a finite number."},
      {std::nullopt, [](TAnalysis& a) { a.Section.SurfacePoints[1].y = std::numeric_limits<double>::infinity(); },
       "The ground surface has a point that is not a finite number."},
      {std::nullopt, [](TAnalysis& a) { a.Section.Loads.push_back({a.Section.SurfacePoints, std::nan(""), 0}); },
       "Load 1: magnitude is not a finite number."},
      // Morgenstern-Price with no function of the three: each circle's
      // balance never met, and that was the run's reason.
      {std::nullopt,
       [](TAnalysis& a) {
         a.Params.FMethod = mtMorgensternPrice;
         a.Params.FFunctionType = 0;
       },
       "Interslice function type 0 must lie between 1 (constant) and 3 (clipped sine) for Morgenstern-Price."},
      {std::nullopt,
       [](TAnalysis& a) {
         a.Params.FMethod = mtMorgensternPrice;
         a.Params.FFunctionType = 4;
       },
       "Interslice function type 4 must lie between 1 (constant) and 3 (clipped sine) for Morgenstern-Price."},
  };
  for (const Case& c : cases) {
    TCircleRun run(c.soil ? test::ReferenceSection(50, *c.soil) : test::ReferenceSection(), mtBishop);
    if (c.set) c.set(run.analysis);
    run.Run(test::ReferenceCentre, test::ReferenceRadius);
    EXPECT_EQ(run.host.InputErrors, std::vector<std::string>{c.message});
    ASSERT_EQ(run.host.Errors.size(), 1u) << c.message;
    EXPECT_EQ(run.host.Errors[0].Caption, "Error");
    // Nothing ran: no information dialog, no circle, no result; the bracket closed.
    EXPECT_EQ(CountCalls(run.host, "InfoClear"), 0u) << c.message;
    EXPECT_TRUE(run.analysis.Circles().empty()) << c.message;
    EXPECT_FALSE(run.analysis.LastRun().MinimumFos.has_value()) << c.message;
  }
  // The function type is read by Morgenstern-Price alone: the other methods
  // run whatever a project stored there.
  TCircleRun bishop(test::ReferenceSection(), mtBishop);
  bishop.analysis.Params.FFunctionType = 0;
  bishop.Run(test::ReferenceCentre, test::ReferenceRadius);
  EXPECT_TRUE(bishop.host.Errors.empty());
  EXPECT_NEAR(bishop.Fos(), 2.296, 0.003);
}

// A parameter read as a double (slopecalc's JSON) is judged as the float it
// is kept in, and quoted as given: 1e300 is beyond the floats, not "not a
// finite number"; a factor of 1e-300 is 0 as a float, and was quoted so.
TEST(ComputeByCircle, ParametersGivenAsDoublesAreQuotedAsGiven) {
  const struct {
    TFloatParameter parameter;
    double value;
    std::optional<std::string> message;
  } cases[] = {
      {TFloatParameter::CFactor, 1e300,
       "Partial factor for cohesion 1e+300 is beyond the stored precision: the parameters are kept as 32-bit floats, "
       "between -3.4028235e+38 and 3.4028235e+38."},
      {TFloatParameter::MinDepth, -1e39,
       "Minimum slice depth -1e+39 is beyond the stored precision: the parameters are kept as 32-bit floats, "
       "between -3.4028235e+38 and 3.4028235e+38."},
      {TFloatParameter::CFactor, 1e-300,
       "Partial factor for cohesion 1e-300 must be greater than zero (as a 32-bit float, as the parameters are "
       "kept, it is 0)."},
      {TFloatParameter::Tolerance, 1e-46,
       "Tolerance 1e-46 must be greater than zero (as a 32-bit float, as the parameters are kept, it is 0)."},
      {TFloatParameter::Kh, 0.99999999,
       "Horizontal seismic coefficient 0.99999999 must lie between -1 and 1 (as a 32-bit float, as the parameters "
       "are kept, it is 1)."},
      {TFloatParameter::PhiFactor, -1e-300, "Partial factor for the friction angle -1e-300 must be greater than zero."},
      {TFloatParameter::Kv, -1.5, "Vertical seismic coefficient -1.5 must lie between -1 and 1."},
      {TFloatParameter::FunctionMu, std::numeric_limits<double>::infinity(),
       "Interslice function parameter mu is not a finite number."},
      {TFloatParameter::CFactor, 3e38, std::nullopt},
      {TFloatParameter::PhiFactor, 1e-40, std::nullopt},  // a float below the normal ones, above 0
      {TFloatParameter::MinDepth, 1e-300, std::nullopt},  // 0 is a depth
      {TFloatParameter::Kh, -0.999, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FloatParameterProblem(c.parameter, c.value), c.message);
  }
}

// On a dry section of one soil the slicer weighs a slice inside the soil
// from its corners where that gives the weight to the last bit: every slice
// of every circle of a sweep weighs, to the bit, what the weight of its
// outline alone comes to. The soil's top on the ground, a hair under it or
// well above it; a vertex on a straight run of the ground (no break point);
// a ground of many bends, each a slice boundary (a break interval of one
// slice, under one ground edge); far from the origin and in other units.
TEST(ComputeByCircle, OneSoilSlicesWeighWhatTheirOutlinesDo) {
  struct TCase {
    const char* name;
    double lift;      // of the soil's top above the ground, m
    bool straightVertex;
    double offset;    // of every point, m
    std::int32_t mapScale;
    int bends;        // vertices of a wavering ground, 0 for the plain one
  };
  const TCase cases[] = {{"top on the ground", 0.0, false, 0.0, 50, 0},
                         {"top a hair under the ground", -1e-9, false, 0.0, 50, 0},
                         {"top well above the ground", 3.0, false, 0.0, 50, 0},
                         {"a vertex on a straight run", 0.0, true, 0.0, 50, 0},
                         {"far from the origin", 0.0, true, 2e4, 200, 0},
                         {"small units", 0.0, false, 0.0, 1, 0},
                         {"a ground of many bends", 0.0, false, 0.0, 50, 700},
                         {"many bends, the soil a hair under", -1e-9, false, 0.0, 50, 700},
                         {"many bends far from the origin", 0.0, false, 2e4, 200, 700}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const double o = c.offset;
    std::vector<TM> ground = {{o, 20 + o}, {20 + o, 20 + o}, {40 + o, 10 + o}, {70 + o, 10 + o}};
    if (c.straightVertex) ground.insert(ground.begin() + 2, TM{30 + o, 15 + o});
    if (c.bends > 0) {
      ground.clear();
      for (int i = 0; i < c.bends; ++i) {
        const double x = 70.0 * i / (c.bends - 1);
        ground.push_back({x + o, (x <= 20 ? 20.0 : x <= 40 ? 20.0 - (x - 20) / 2 : 10.0) + 0.01 * std::sin(i) + o});
      }
    }
    std::vector<TM> soil = ground;
    for (std::size_t k = 1; k + 1 < soil.size(); ++k) soil[k].y += c.lift;
    soil.push_back({70 + o, o});
    soil.push_back({o, o});
    TSectionData section;
    section.MapScale = c.mapScale;
    section.SurfacePoints = test::ToUnits(ground, c.mapScale);
    section.Profiles.push_back({1, test::ToUnits(soil, c.mapScale)});
    section.FSoils = {test::Soil("18.5", "20", "30", "10")};
    TCircleRun run(section, mtBishop);
    TAnalysis& a = run.analysis;
    TCommandRun stages = a.StageRun();
    ASSERT_TRUE(stages.SectionScan());
    const TCircleSolver solver(stages.Inputs());
    const double k = 1000.0 / c.mapScale, scale = c.mapScale * 0.001;
    // The soils as every slice's own weighing prepares them, prepared once.
    const TPreparedSoils soils(TCommandRunSeam::SoilPolygons(stages));
    TCircleScratch scratch;
    std::size_t sliced = 0, differ = 0;
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j)
        for (int r = 0; r < 12; ++r) {
          stages.ClearCircles();
          TSlipCircle* circle =
              stages.ValidateCircle({(26 + 2 * i + o) * k, (26 + 2 * j + o) * k, 0.0}, (14 + 1.5 * r) * k);
          if (circle == nullptr) continue;
          bool tooMany = false;
          if (!solver.Cut(*circle, scratch, scratch.Slices, tooMany)) continue;
          ++sliced;
          for (const TSlice& s : scratch.Slices) {
            TSlice outline = s;
            TSliceScratch weighing;
            EXPECT_TRUE(outline.ComputeWeight(soils, stages.Inputs().Soils, nullptr, scale, TClipPolygon{}, weighing));
            if (std::bit_cast<std::uint32_t>(s.FWeight) != std::bit_cast<std::uint32_t>(outline.FWeight) &&
                differ++ == 0)
              ADD_FAILURE() << "circle " << i << " " << j << " " << r << ", slice " << s.FNumber << ": "
                            << s.FWeight << " " << outline.FWeight;
          }
        }
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(sliced, 100u);
  }
}

// Each slice carries its soil's friction angle and cohesion times the
// command's factors, rounded once to float, for the search's cut as for the
// full one; a record that no slice reads may be broken.
TEST(ComputeByCircle, SlicesCarryTheFactoredSoilValues) {
  TCircleRun run(test::LayeredSection(), mtBishop);
  TAnalysis& a = run.analysis;
  a.Params.FPhiFactor = 0.7f;
  a.Params.FCFactor = 0.9f;
  TCommandRun stages = a.StageRun();
  stages.SectionScan();
  const double k = 1000.0 / a.Section.MapScale;
  TSlipCircle* circle =
      stages.ValidateCircle({test::ReferenceCentre.x * k, test::ReferenceCentre.y * k, 0.0}, test::ReferenceRadius * k);
  ASSERT_NE(circle, nullptr);
  TSoilMaterials soils = a.Section.FSoils;
  soils.push_back(test::Soil("18", "20", "x", "x", "Unused"));
  const TSoilTable table(soils);
  const TCircleSolver solver(test::WithSoils(stages.Inputs(), table));
  for (const bool shownAngles : {true, false}) {
    TCircleScratch scratch;
    bool tooMany = false;
    TSliceList slices;
    ASSERT_TRUE(solver.Cut(*circle, scratch, slices, tooMany, shownAngles));
    ASSERT_FALSE(slices.empty());
    for (const TSlice& s : slices) {
      EXPECT_EQ(s.FPhi, static_cast<float>(table.Phi(s.FMaterial) * static_cast<double>(0.7f))) << s.FNumber;
      EXPECT_EQ(s.FCohesion, static_cast<float>(table.Cohesion(s.FMaterial) * static_cast<double>(0.9f)))
          << s.FNumber;
    }
  }
}

// A soil value that is no number stops the slicing at the first slice that
// reads it (the input check refuses such a soil before a command runs; the
// slicer alone may still meet one): the slices before it are those of the
// whole cut, to the bit, and the list ends with that slice.
TEST(ComputeByCircle, SlicingStopsAtTheFirstSliceReadingABrokenSoilValue) {
  TCircleRun run(test::LayeredSection(), mtBishop);
  TAnalysis& a = run.analysis;
  TCommandRun stages = a.StageRun();
  stages.SectionScan();
  const double k = 1000.0 / a.Section.MapScale;
  TSlipCircle* circle =
      stages.ValidateCircle({test::ReferenceCentre.x * k, test::ReferenceCentre.y * k, 0.0}, test::ReferenceRadius * k);
  ASSERT_NE(circle, nullptr);
  TCircleScratch scratch;
  bool tooMany = false;
  TSliceList whole;
  ASSERT_TRUE(TCircleSolver(stages.Inputs()).Cut(*circle, scratch, whole, tooMany));
  const auto first = std::find_if(whole.begin(), whole.end(), [](const TSlice& s) { return s.FMaterial == 2; });
  ASSERT_NE(first, whole.end());
  const std::size_t stop = static_cast<std::size_t>(first - whole.begin());
  ASSERT_GT(stop, 0u);
  TSoilMaterials soils = a.Section.FSoils;
  soils[1] = test::Soil("18", "20", "30", "x", "Middle");
  const TSoilTable broken(soils);
  TSliceList cut;
  EXPECT_THROW(TCircleSolver(test::WithSoils(stages.Inputs(), broken)).Cut(*circle, scratch, cut, tooMany),
               EConvertError);
  ASSERT_EQ(cut.size(), stop + 1);
  for (std::size_t i = 0; i <= stop; ++i) {
    const TSlice &x = cut[i], &y = whole[i];
    EXPECT_EQ(x.FNumber, y.FNumber);
    EXPECT_EQ(x.FBaseMid.x, y.FBaseMid.x) << i;
    EXPECT_EQ(x.FBaseMid.y, y.FBaseMid.y) << i;
    EXPECT_EQ(x.FTopMid.y, y.FTopMid.y) << i;
    EXPECT_EQ(x.FSinAlpha, y.FSinAlpha) << i;
    EXPECT_EQ(x.FBaseLength, y.FBaseLength) << i;
    EXPECT_EQ(x.FHeight, y.FHeight) << i;
    EXPECT_EQ(x.FMaterial, y.FMaterial) << i;
    EXPECT_EQ(x.FPhi, y.FPhi) << i;
    if (i == stop) break;  // its cohesion raised the error
    EXPECT_EQ(x.FCohesion, y.FCohesion) << i;
    EXPECT_EQ(x.FWeight, y.FWeight) << i;
    EXPECT_EQ(x.FPolygon.Count(), y.FPolygon.Count()) << i;
  }
}

TEST(ComputeByCircle, SoilRecordsNoProfileUsesAreNotChecked) {
  TSectionData s = test::ReferenceSection();
  s.FSoils.push_back(test::Soil("x", "-1", "95", "y", "Unused"));
  TCircleRun run(s, mtBishop);
  run.Run(test::ReferenceCentre, test::ReferenceRadius);
  EXPECT_TRUE(run.host.Errors.empty());
  EXPECT_NEAR(run.Fos(), 2.296, 0.003);
}

TEST(ComputeByCircle, SectionWithoutGround) {
  TSectionData s = test::ReferenceSection();
  s.SurfacePoints.resize(1);
  TCircleRun run(s, mtBishop);
  run.Run(test::ReferenceCentre, test::ReferenceRadius);
  ASSERT_EQ(run.host.Errors.size(), 1u);
  EXPECT_EQ(run.host.Errors[0].Caption, "Error");
  EXPECT_TRUE(run.host.Info.empty());
}

TEST(ComputeByCircle, CriticalChoiceFirstOfEqualMinima) {
  TRecordingHost host;
  TAnalysis a(host);
  TCommandRun stages = a.StageRun();
  for (int i = 0; i < 4; ++i) TCommandRunSeam::AdoptCircle(stages, {});
  TCommandRunSeam::SetResultLines(stages, {{1.3, 0}, {1.25, 1}, {1.25, 2}});
  std::int32_t index = -1;
  double fos = 0;
  ASSERT_TRUE(TCommandRunSeam::ChooseCritical(stages, index, fos));
  EXPECT_EQ(index, 1);
  EXPECT_DOUBLE_EQ(fos, 1.25);
  // The choice is on the values as shown: of two that read alike the first
  // wins, however their unrounded values lie.
  struct {
    std::vector<double> Fos;
    std::int32_t Index;
    double Shown;
  } cases[] = {
      {{1.2504, 1.2496, 1.2499}, 0, 1.25},   // all read 1.250: the first, not the lowest
      {{1.2515, 1.2505}, 1, 1.25},           // 1.2505 is stored a hair below the half
      {{1.3, 1.2994999, 1.29951}, 1, 1.299},
      {{2.0, 1.0009999, 1.0005, 1.00049}, 2, 1.0},
  };
  for (const auto& c : cases) {
    TResultList lines;
    for (std::size_t i = 0; i < c.Fos.size(); ++i) lines.push_back({c.Fos[i], static_cast<std::int32_t>(i)});
    TCommandRunSeam::SetResultLines(stages, lines);
    ASSERT_TRUE(TCommandRunSeam::ChooseCritical(stages, index, fos));
    EXPECT_EQ(index, c.Index) << c.Fos[1];
    EXPECT_DOUBLE_EQ(fos, c.Shown) << c.Fos[1];
  }
  // A failure value as the minimum is no factor of safety.
  TCommandRunSeam::SetResultLines(stages, {{500.0, 0, true}, {500.0, 2, true}});
  EXPECT_FALSE(TCommandRunSeam::ChooseCritical(stages, index, fos));
  EXPECT_EQ(host.Info.back(), NoFs);
}

// The results depend on the section, not on where or at what scale it is drawn.
TEST(ComputeByCircle, ShiftMirrorAndScaleLeaveResultsAlone) {
  struct Transform {
    const char* name;
    TSectionTransform t;
  } transforms[] = {
      {"shifted", {50, 137.5, -62.25, false}}, {"scale 200", {200, 0, 0, false}},
      {"scale 10", {10, 0, 0, false}},         {"mirrored", {50, 0, 0, true}},
      {"mirrored, shifted, scale 100", {100, -40, 300, true}},
  };
  for (const bool wet : {false, true}) {
  TSectionData base = test::LayeredSection();
  if (wet) {
    base.WaterLine = test::ToUnits({{0, 16}, {30, 13}, {70, 11}}, 50);
    base.WaterPolygon = BuildWaterPolygon(base);
    base.Loads.push_back({test::ToUnits({{5, 20}, {15, 20}}, 50), 20.0, 0});
    base.Loads.push_back({test::ToUnits({{24, 18}, {30, 15}}, 50), 8.0, 1});
  }
  const TDoublePoint centre = test::ToUnits(test::ReferenceCentre, 50);
  const double radius = test::ReferenceRadius * 1000 / 50;
  for (std::int32_t method = 0; method <= 4; ++method) {
    for (std::int32_t fn : {1, 3}) {
      if (fn == 3 && method != mtMorgensternPrice) continue;
      TCircleRun ref(base, method);
      ref.analysis.Params.FFunctionType = fn;
      ComputeByCircle(ref.analysis, centre, radius);
      ASSERT_TRUE(ref.analysis.LastRun().MinimumFos.has_value()) << method;
      for (const auto& [name, t] : transforms) {
        TCircleRun run(TransformSection(base, t), method);
        run.analysis.Params.FFunctionType = fn;
        run.analysis.Params.FDirection = t.Mirror ? 1 : 0;
        ComputeByCircle(run.analysis, t.Apply(centre, 50), radius * 50.0 / t.MapScale);
        EXPECT_NEAR(run.Fos(), ref.Fos(), 0.0015)
            << name << ", method " << method << ", function " << fn << (wet ? ", wet" : "");
        if (method == mtJanbu) {
          EXPECT_NEAR(*run.analysis.LastRun().JanbuF0, *ref.analysis.LastRun().JanbuF0, 1e-5) << name;
        }
      }
    }
  }
  }
}

// Slices narrower than the point tolerance (1 mm of ground) weigh what their
// outlines hold and keep their base chords, so a circle's factor of safety
// settles as its slices grow in number and stays there, at every drawing
// scale and by every method. Among the circles, two slivers at the crest
// corner of a steep cut, 7.5 mm and 5 cm inside it: the first one's 20 slices
// are 1 mm wide. Worked separately (Simpson's rule on each slice's height,
// 2,000 equal slices), their Ordinary and Bishop factors are 2986.79 and
// 446.435; the wet, loaded, shaken circle's Bishop factor is 2.592. The
// tolerances are lengths of the ground, so the 7.5 mm sliver is a slip circle
// at 1 : 1000 as at 1 : 50.
TEST(ComputeByCircle, NarrowSlicesConvergeAtEveryScale) {
  struct TCase {
    const char* name;
    TSectionData section;  // at 1 : 50
    TM centre;
    double radius;
    double kh, kv;
    double bishop;  // the separate calculation's, or 0
  };
  TSectionData cut;
  cut.MapScale = 50;
  cut.SurfacePoints = test::ToUnits({{0, 30}, {20, 30}, {26, 10}, {60, 10}}, 50);
  cut.Profiles.push_back({1, test::ToUnits({{0, 30}, {20, 30}, {26, 10}, {60, 10}, {60, 0}, {0, 0}}, 50)});
  cut.FSoils = {test::Soil("16", "16", "5", "80")};
  TSectionData wet;
  wet.MapScale = 50;
  wet.SurfacePoints = test::ToUnits({{0, 23.4078}, {19.221, 23.4078}, {33.8173, 11.85}, {59.1565, 11.85}}, 50);
  wet.Profiles.push_back(
      {1, test::ToUnits({{0, 0}, {0, 23.4078}, {19.221, 23.4078}, {33.8173, 11.85}, {59.1565, 11.85}, {59.1565, 0}},
                        50)});
  wet.FSoils = {test::Soil("16.00", "16.00", "37.59", "0.00")};
  wet.WaterLine = test::ToUnits({{0, 22.9001}, {26.6491, 17.526}, {59.1565, 17.526}}, 50);
  wet.WaterPolygon = BuildWaterPolygon(wet);
  wet.Loads.push_back({test::ToUnits({{24.951, 18.8704}, {29.008, 15.6585}}, 50), 12.68, 1});
  const double corner = std::sqrt(405.0);  // from the centre (29, 48) to the crest corner (20, 30)
  const TCase cases[] = {
      {"reference circle", test::ReferenceSection(), test::ReferenceCentre, test::ReferenceRadius, 0, 0, 0},
      {"sliver 7.5 mm inside the crest corner", cut, {29, 48}, 20.132096331752024, 0, 0, 2986.79},
      {"sliver 5 cm inside the crest corner", cut, {29, 48}, corner + 0.05, 0, 0, 446.435},
      {"wet, loaded and shaken", wet, {20.1006, 23.7844}, 4.5618, 0.144, 0.064, 2.592},
  };
  const std::int32_t counts[] = {20, 200, 500, 2000, 10000};
  for (const TCase& c : cases) {
    for (const std::int32_t scale : {1, 50, 200, 1000}) {
      const TSectionData section = TransformSection(c.section, {scale, 0, 0, false});
      const double k = 1000.0 / scale;
      for (std::int32_t method = mtOrdinary; method <= mtMorgensternPrice; ++method) {
        std::optional<double> at500;
        for (const std::int32_t n : counts) {
          SCOPED_TRACE(testing::Message() << c.name << ", 1 : " << scale << ", method " << method << ", " << n
                                          << " slices");
          TCircleRun run(section, method);
          run.analysis.Params.FNumSlices = n;
          run.analysis.Params.CheckMalpha = false;
          run.analysis.Params.FTolerance = 0.001f;
          run.analysis.Params.FKh = static_cast<float>(c.kh);
          run.analysis.Params.FKv = static_cast<float>(c.kv);
          ComputeByCircle(run.analysis, {c.centre.x * k, c.centre.y * k, 0.0}, c.radius * k);
          ASSERT_TRUE(run.analysis.LastRun().MinimumFos.has_value());
          const double fos = *run.analysis.LastRun().MinimumFos;
          if (n == 500) at500 = fos;
          if (n > 500) {
            EXPECT_LT(std::fabs(fos - *at500), 0.001 * *at500) << fos << " against " << *at500;
          }
          if (n >= 500 && c.bishop > 0 && (method == mtBishop || (method == mtOrdinary && c.kh == 0))) {
            EXPECT_NEAR(fos, c.bishop, 0.001 * c.bishop);
          }
        }
      }
    }
  }
}

TEST(ComputeByCircle, DialogAnswers) {
  TSectionData s = test::ReferenceSection();
  // A control point on the reference circle, straight below the centre.
  s.ControlPoints = {{3, test::ToUnits({32, 32 - test::ReferenceRadius}, 50)},
                     {7, test::ToUnits({0, 0}, 50)}};
  {
    TCircleRun run(s, mtBishop);
    TCircleDialogAnswer a;
    a.CenterX = 32;
    a.CenterY = 32;
    a.ByDistance = false;
    a.ControlPoint = "3";
    run.host.CircleAnswers.push_back(a);
    full_circleExecute(run.analysis);
    EXPECT_EQ(run.host.LastControlPointNumbers, (std::vector<std::int32_t>{3, 7}));
    EXPECT_NEAR(run.Fos(), 2.296, 0.003);
  }
  // A control point that is not there is refused by its number (it made a
  // radius of 0, and the centre grid was blamed).
  const struct {
    std::vector<TControlPointData> points;
    const char* text;
    const char* error;
  } missing[] = {
      {s.ControlPoints, "5", "There is no control point 5: the control points are 3, 7."},
      {{}, "5", "There is no control point 5: the section has none."},
      {{}, "", MsgNoControlPoint},
      {s.ControlPoints, "x", "Control point 'x' is not a valid integer value."},
  };
  for (const auto& m : missing) {
    SCOPED_TRACE(m.text);
    TSectionData section = s;
    section.ControlPoints = m.points;
    TCircleRun run(section, mtBishop);
    TCircleDialogAnswer a;
    a.CenterX = 32;
    a.CenterY = 32;
    a.ByDistance = false;
    a.ControlPoint = m.text;
    run.host.CircleAnswers.push_back(a);
    full_circleExecute(run.analysis);
    EXPECT_EQ(run.host.InputErrors, std::vector<std::string>{m.error});
    EXPECT_TRUE(run.host.Info.empty());
  }
  {
    // Cancel: nothing happens.
    TCircleRun run(s, mtBishop);
    full_circleExecute(run.analysis);
    EXPECT_EQ(run.host.Calls, std::vector<std::string>{"AskCircleProperties"});
  }
}

// --- Hand-checkable loads in the whole pipeline ------------------------------

// A water line at y = 15 m under the crest and above the toe of the reference
// slope: crest slices weigh saturated below it, slices under the slope face
// carry ponded water, and every base below it carries 9.81 * l * hw.
TEST(ComputeByCircle, WaterLineOverTheSlope) {
  TSectionData s = test::ReferenceSection();
  s.WaterLine = test::ToUnits({{0, 15}, {70, 15}}, 50);
  s.WaterPolygon = BuildWaterPolygon(s.SurfacePoints, s.WaterLine);
  TCircleRun wet(s, mtBishop);
  wet.Run(test::ReferenceCentre, test::ReferenceRadius);
  TCircleRun dry(test::ReferenceSection(), mtBishop);
  dry.Run(test::ReferenceCentre, test::ReferenceRadius);
  ASSERT_TRUE(wet.analysis.LastRun().MinimumFos.has_value());
  EXPECT_LT(wet.Fos(), dry.Fos());

  const double m = 50 / 1000.0;
  int crest = 0, ponded = 0;
  for (const auto& f : wet.analysis.Result().Critical.Slices) {
    const TSlice& sl = f.Slice;
    const double baseY = sl.FBaseMid.y * m, topY = sl.FTopMid.y * m;
    if (baseY < 15) {
      EXPECT_NEAR(sl.FPressureHead, 15 - baseY, 1e-4);
      EXPECT_NEAR(sl.FPoreForce, 9.81 * sl.FBaseLength * (15 - baseY), 1e-3);
    } else {
      EXPECT_EQ(sl.FPoreForce, 0.0f);
    }
    if (topY < 15 - 1e-6) {
      ++ponded;
      EXPECT_NEAR(sl.FPondedForce, (15 - topY) * sl.FWidth * 9.81, 1e-3);
    } else {
      EXPECT_EQ(sl.FPondedForce, 0.0f);
    }
    // A crest slice with four corners: a flat top at 20, a straight base.
    const auto& o = f.Outline;
    if (o.size() == 4 && o[0].y * m > 19.999 && o[1].y * m > 19.999 && o[1].x * m < 20 + 1e-9 &&
        o[2].y * m < 15 && o[3].y * m < 15) {
      ++crest;
      const double b = sl.FWidth;
      const double yl = o[3].y * m, yr = o[2].y * m;  // base corners
      const double wetArea = b * ((15 - yl) + (15 - yr)) / 2;
      const double dryArea = b * 5;
      EXPECT_NEAR(sl.FWeight, 20 * wetArea + 18 * dryArea, 2e-3);
    }
  }
  EXPECT_GT(crest, 0);
  EXPECT_GT(ponded, 0);
  // The slice table carries the water values too.
  EXPECT_NE(wet.analysis.Result().Critical.Slices.back().Slice.FPoreForce, 0.0f);
}

TEST(ComputeByCircle, LoadsSeismicAndPartialFactors) {
  const auto fos = [](const TSectionData& s, std::int32_t method, float kh, float kv, float cf, float pf) {
    auto run = std::make_unique<TCircleRun>(s, method);
    run->analysis.Params.FKh = kh;
    run->analysis.Params.FKv = kv;
    run->analysis.Params.FCFactor = cf;
    run->analysis.Params.FPhiFactor = pf;
    run->Run(test::ReferenceCentre, test::ReferenceRadius);
    return run;
  };
  TSectionData loaded = test::ReferenceSection();
  // 20 kN/m on the crest from x = 10 to 20 m, vertical; and one normal to the slope face.
  loaded.Loads.push_back({test::ToUnits({{10, 20}, {20, 20}}, 50), 20.0, 0});
  loaded.Loads.push_back({test::ToUnits({{25, 17.5}, {35, 12.5}}, 50), 5.0, 1});
  for (std::int32_t method = 0; method <= 4; ++method) {
    auto plain = fos(test::ReferenceSection(), method, 0, 0, 1, 1);
    auto load = fos(loaded, method, 0, 0, 1, 1);
    auto quake = fos(test::ReferenceSection(), method, 0.1f, 0, 1, 1);
    auto factored = fos(test::ReferenceSection(), method, 0, 0, 0.8f, 0.8f);
    ASSERT_TRUE(load->analysis.LastRun().MinimumFos && quake->analysis.LastRun().MinimumFos &&
                factored->analysis.LastRun().MinimumFos)
        << method;
    EXPECT_LT(load->Fos(), plain->Fos()) << method;  // the crest load drives the slide
    EXPECT_LT(quake->Fos(), plain->Fos()) << method;
    EXPECT_LT(factored->Fos(), plain->Fos()) << method;
    if (method == mtOrdinary) {
      for (const auto& f : load->analysis.Result().Critical.Slices) {
        const double x = f.Slice.FBaseMid.x * 50 / 1000.0;
        if (x >= 10 && x <= 20) {
          EXPECT_NEAR(f.Slice.FLoad, 20 * f.Slice.FWidth, 1e-4);
          EXPECT_EQ(f.Slice.FLoadAngle, 0.0f);
        } else if (x >= 25 && x <= 35) {
          EXPECT_NEAR(f.Slice.FLoad, 5 * f.Slice.FWidth, 1e-4);
          EXPECT_EQ(f.Slice.FLoadAngle, f.Slice.FTopAngle);
        } else {
          EXPECT_EQ(f.Slice.FLoad, 0.0f);
        }
      }
      for (const auto& f : factored->analysis.Result().Critical.Slices) {
        EXPECT_FLOAT_EQ(f.Slice.FPhi, 24.0f);
        EXPECT_FLOAT_EQ(f.Slice.FCohesion, 8.0f);
      }
    }
  }
  // Vertical acceleration with phi = 0: the ordinary FOS is c*L / ((1 - kv) * sum W sin a).
  const auto undrained = test::ReferenceSection(50, test::Soil("18", "20", "0", "30"));
  auto base = fos(undrained, mtOrdinary, 0, 0, 1, 1);
  auto up = fos(undrained, mtOrdinary, 0, 0.2f, 1, 1);
  EXPECT_NEAR(up->Fos(), base->Fos() / 0.8, 0.002);
}

// A load figure drawn twice (the same points, magnitude and orientation)
// acts once; loads that share a range but differ in any of these add up,
// as a user superposes them.
TEST(ComputeByCircle, ALoadDrawnTwiceActsOnce) {
  const TLoadData crest{test::ToUnits({{10, 20}, {20, 20}}, 50), 20.0, 0};
  TLoadData heavier = crest, normal = crest, longer = crest;
  heavier.FMagnitude1 = 30.0;
  normal.FOrientation = 1;
  longer.Points.push_back(test::ToUnits({25, 17.5}, 50));
  const TLoadData edge{test::ToUnits({{0, 20}, {10, 20}}, 50), 20.0, 0};
  TLoadData edgeAtMinusZero = edge;
  edgeAtMinusZero.Points[0].x = -0.0;
  std::vector<TLoadData> loads = {crest, heavier, crest, normal, longer, edge, edgeAtMinusZero, heavier};
  EXPECT_EQ(DropRepeatedLoads(loads), 3u);
  ASSERT_EQ(loads.size(), 5u);
  const TLoadData* kept[] = {&crest, &heavier, &normal, &longer, &edge};
  for (std::size_t k = 0; k < 5; ++k) EXPECT_TRUE(SameLoad(loads[k], *kept[k])) << k;

  const auto run = [](std::vector<TLoadData> loads) {
    TSectionData s = test::ReferenceSection();
    s.Loads = std::move(loads);
    auto r = std::make_unique<TCircleRun>(s, mtBishop);
    r->Run(test::ReferenceCentre, test::ReferenceRadius);
    return r;
  };
  const auto once = run({crest}), twice = run({crest, crest}), both = run({crest, heavier});
  ASSERT_TRUE(once->analysis.LastRun().MinimumFos && both->analysis.LastRun().MinimumFos);
  EXPECT_EQ(twice->Fos(), once->Fos());
  EXPECT_EQ(test::SliceLines(twice->analysis), test::SliceLines(once->analysis));
  EXPECT_LT(both->Fos(), once->Fos());
  for (const auto& f : both->analysis.Result().Critical.Slices) {
    const double x = f.Slice.FBaseMid.x * 50 / 1000.0;
    if (x >= 10 && x <= 20) {
      EXPECT_NEAR(f.Slice.FLoad, 50 * f.Slice.FWidth, 1e-4);
    }
  }
}

// A command works on its copy of the section: the profile it made to bound
// its ground once and the load it dropped as drawn twice come back as given,
// so the same command run again says and finds what the first run did, at
// 1 : 50 near the origin as on a page the command redraws.
TEST(ComputeByCircle, ACommandRunAgainFindsWhatTheFirstRunFound) {
  for (const std::int32_t scale : {50, 500}) {
    TSectionData s = test::ReferenceSection(scale);
    TDoublePointArr traced;
    for (int k = 0; k < 3; ++k)
      traced.insert(traced.end(), s.Profiles[0].Points.begin(), s.Profiles[0].Points.end());
    s.Profiles[0].Points = traced;
    const TLoadData crest{test::ToUnits({{10, 20}, {20, 20}}, scale), 20.0, 0};
    s.Loads = {crest, crest};
    TCircleRun run(s, mtBishop);
    run.Run(test::ReferenceCentre, test::ReferenceRadius);
    const std::vector<std::string> first = run.host.Info;
    const double fos = run.Fos();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first.front().find("Soil profile 1"), std::string::npos) << first.front();
    EXPECT_EQ(run.analysis.Section.Profiles[0].Points.size(), traced.size());
    EXPECT_EQ(run.analysis.Section.Loads.size(), 2u);
    run.host.Info.clear();
    run.Run(test::ReferenceCentre, test::ReferenceRadius);
    EXPECT_EQ(run.host.Info, first) << scale;
    EXPECT_EQ(run.Fos(), fos) << scale;
  }
}

TEST(ComputeByCircle, BreakPointsFollowSoilsLoadsAndWater) {
  // Profile edges, load ends and water crossings inside the slip zone all
  // become slice boundaries.
  TSectionData s = test::LayeredSection();
  s.Loads.push_back({test::ToUnits({{12.3, 20}, {17.7, 20}}, 50), 10.0, 0});
  s.WaterLine = test::ToUnits({{0, 14}, {70, 14}}, 50);
  s.WaterPolygon = BuildWaterPolygon(s.SurfacePoints, s.WaterLine);
  TCircleRun run(s, mtOrdinary);
  run.Run(test::ReferenceCentre, test::ReferenceRadius);
  ASSERT_TRUE(run.analysis.LastRun().MinimumFos.has_value());
  std::vector<double> edges;
  for (const auto& f : run.analysis.Result().Critical.Slices) edges.push_back(f.Outline[1].x * 50 / 1000.0);
  const auto has = [&](double x) {
    return std::any_of(edges.begin(), edges.end(), [&](double e) { return std::fabs(e - x) < 1e-6; });
  };
  EXPECT_TRUE(has(12.3));
  EXPECT_TRUE(has(17.7));
  EXPECT_TRUE(has(20.0));  // the crest vertex
  EXPECT_TRUE(has(32.0));  // where the water line leaves the ground (y = 14 on the face)
  // Where the circle crosses the layer boundary y = 12.
  const double x12 = 32 + std::sqrt(test::ReferenceRadius * test::ReferenceRadius - 20 * 20);
  const double xl12 = 32 - std::sqrt(test::ReferenceRadius * test::ReferenceRadius - 20 * 20);
  EXPECT_TRUE(has(x12) || has(xl12));
}


// Profiles drawn over one another weigh the ground they share once, with the
// first profile that holds it, as the slice bases take their material from
// it: each section drawn with an overlap gives the factor of safety and the
// slice weights of the same section drawn without one, and its run says
// first, once, which profiles overlap and over what area. Profiles that only
// touch along an edge say nothing.
TEST(ComputeByCircle, OverlappingProfilesWeighTheirGroundOnce) {
  constexpr std::int32_t ms = 50;
  const auto at = [](std::vector<TM> points) { return test::ToUnits(points, ms); };
  const TDoublePointArr whole = at({{0, 20}, {20, 20}, {40, 10}, {70, 10}, {70, 0}, {0, 0}});
  const TDoublePointArr upper = at({{0, 20}, {20, 20}, {40, 10}, {70, 10}, {70, 5}, {0, 5}});
  const TDoublePointArr lower = at({{0, 5}, {70, 5}, {70, 0}, {0, 0}});
  const TDoublePointArr block = at({{0, 20}, {70, 20}, {70, 0}, {0, 0}});  // reaching over the ground
  const TDoublePointArr band = at({{0, 8}, {70, 8}, {70, 0}, {0, 0}});
  // Soil 3 holds soil 1's values: a lens of it changes nothing but the
  // polygon around it, which keeps a hole where the lens is.
  const TSoilMaterials soils = {test::Soil("18", "20", "30", "10"), test::Soil("22", "23", "35", "5", "Heavy"),
                                test::Soil("18", "20", "30", "10", "Lens")};
  const auto section = [&](std::vector<TSoilProfileData> profiles) {
    TSectionData s = test::ReferenceSection();
    s.Profiles = std::move(profiles);
    s.FSoils = soils;
    return s;
  };
  // A lens of 0.2 m by 0.2 m within slice 6 of the section without overlap,
  // so that one slice holds the whole hole.
  TCircleRun plain(section({{1, whole}}), mtBishop);
  plain.Run(test::ReferenceCentre, test::ReferenceRadius);
  ASSERT_GE(plain.analysis.Result().Critical.Slices.size(), 6u);
  const TSlice& sixth = plain.analysis.Result().Critical.Slices[5].Slice;
  const TM mid{sixth.FCentroid.x * ms / 1000.0, sixth.FCentroid.y * ms / 1000.0};
  const double x0 = mid.x - 0.1, x1 = mid.x + 0.1, y0 = mid.y - 0.1, y1 = mid.y + 0.1;
  const TDoublePointArr lens = at({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});

  const auto notice = [](const char* pair, const char* area) {
    return fmt::format("Soil profiles {} overlap over {} m2; each point is weighed with the first.", pair, area);
  };
  const struct {
    const char* name;
    std::vector<TSoilProfileData> drawn, meant;
    std::vector<std::string> notices;
    bool sameBits;  // every later profile lies wholly within the earlier ones, and is left out
  } cases[] = {
      {"the same profile twice", {{1, whole}, {2, whole}}, {{1, whole}}, {notice("1 and 2", "1000.00")}, true},
      {"a block under the profile above",
       {{1, upper}, {2, block}},
       {{1, upper}, {2, lower}},
       {notice("1 and 2", "650.00")},
       false},
      {"a partial overlap", {{1, upper}, {2, band}}, {{1, upper}, {2, lower}}, {notice("1 and 2", "210.00")}, false},
      {"three profiles over one ground",
       {{1, whole}, {1, whole}, {2, block}},
       {{1, whole}},
       {notice("1 and 2", "1000.00"), notice("1 and 3", "1000.00"), notice("2 and 3", "1000.00")},
       false},
      {"a lens drawn before the layer around it", {{3, lens}, {1, whole}}, {{1, whole}}, {notice("1 and 2", "0.04")},
       false},
      {"profiles that only touch along an edge", {{1, upper}, {2, lower}}, {{1, upper}, {2, lower}}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCircleRun drawn(section(c.drawn), mtBishop), meant(section(c.meant), mtBishop);
    drawn.Run(test::ReferenceCentre, test::ReferenceRadius);
    meant.Run(test::ReferenceCentre, test::ReferenceRadius);
    ASSERT_TRUE(meant.analysis.LastRun().MinimumFos.has_value());
    ASSERT_TRUE(drawn.analysis.LastRun().MinimumFos.has_value());
    std::vector<std::string> info = c.notices;
    info.insert(info.end(), meant.host.Info.begin(), meant.host.Info.end());
    EXPECT_EQ(drawn.host.Info, info);
    const auto& a = drawn.analysis.Result().Critical.Slices;
    const auto& b = meant.analysis.Result().Critical.Slices;
    ASSERT_EQ(a.size(), b.size());
    if (c.sameBits) {
      EXPECT_EQ(drawn.Fos(), meant.Fos());
      EXPECT_EQ(test::SliceLines(drawn.analysis), test::SliceLines(meant.analysis));
      continue;
    }
    // What is left of a profile that lost ground in several pieces (or with
    // a hole) is weighed through the clipper, on its grid of 1e-4 drawing
    // units: within a few millionths. (The lens counted twice, or its hole
    // added, would move slice 6 by 0.8 %.)
    EXPECT_NEAR(drawn.Fos(), meant.Fos(), 1e-6);
    for (std::size_t k = 0; k < a.size(); ++k)
      EXPECT_NEAR(a[k].Slice.FWeight, b[k].Slice.FWeight, 1e-5 * b[k].Slice.FWeight) << "slice " << k + 1;
  }
}

// The slice table writes each slice's ten fields as the floats they are.
TEST(SliceTableLine, TenFieldsOfTheFloatValues) {
  TSlice s;
  s.FWidth = 1.1f;
  s.FHeight = 2.5f;
  s.FAlpha = -12.75f;
  s.FBaseLength = 1.25f;
  s.FWeight = 40.0f;
  s.FPoreForce = 0.0f;
  s.FPondedForce = 3.0f;
  s.FLoad = 22.0f;
  s.FPressureHead = 0.5f;
  EXPECT_EQ(SliceTableLine(s, 7), "7;1.10000002384186;2.5;-12.75;1.25;40;0;3;22;0.5");
}

}  // namespace
}  // namespace orv
