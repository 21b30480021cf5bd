// A command's run: it works on its own copy of the analysis' inputs, which no
// command writes, and hands back what the command leaves in drawing units, so
// that a second command after a first finds what the first found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "analysis/calculation/command_run.h"
#include "analysis/commands/circle_commands.h"
#include "analysis/commands/surface_commands.h"
#include "analysis/searches/irregular_search.h"
#include "tests/analysis/analysis_fixtures.h"
#include "tests/analysis/test_surface_util.h"

namespace orv {
namespace {

using test::TM;

// Every number of a section but its soils, as text to the last bit.
std::string SectionText(const TSectionData& s) {
  std::string t = fmt::format("scale {} {} offset {} {}\n", s.MapScale, s.UnusedStoredMapScale.value_or(-1),
                              s.Offset.x, s.Offset.y);
  const auto points = [&](const char* what, const TDoublePointArr& pts) {
    t += what;
    for (const TDoublePoint& p : pts) t += fmt::format(" {} {} {};", p.x, p.y, p.z);
    t += "\n";
  };
  points("ground", s.SurfacePoints);
  for (const TSoilProfileData& p : s.Profiles) points(fmt::format("profile {}", p.FMaterial).c_str(), p.Points);
  points("water", s.WaterLine);
  for (const TClipContour& c : s.WaterPolygon.Contours) {
    t += fmt::format("water area {}", c.Hole);
    for (const TClipVertex& v : c.Vertices) t += fmt::format(" {} {};", v.x, v.y);
    t += "\n";
  }
  for (const TLoadData& l : s.Loads) points(fmt::format("load {} {}", l.FMagnitude1, l.FOrientation).c_str(), l.Points);
  for (const TControlPointData& c : s.ControlPoints)
    t += fmt::format("control point {} {} {}\n", c.FNumber, c.Location.x, c.Location.y);
  for (const TCentersData& c : s.Centers)
    t += fmt::format("grid {} {} {} {} {} {} {} {}\n", c.P1.x, c.P1.y, c.P2.x, c.P2.y, c.P4.x, c.P4.y, c.FXIntervals,
                     c.FYIntervals);
  for (const TDoublePointArr& l : s.TangentLines) points("tangent line", l);
  for (const TBlockLineData& b : s.BlockLines)
    points(fmt::format("block line {} {} {} {} {}", b.FLeftMinAngle, b.FLeftMaxAngle, b.FRightMinAngle,
                       b.FRightMaxAngle, b.FNumSurfaces)
               .c_str(),
           b.Points);
  points("specified", s.SpecificSurface);
  return t;
}

// The reference slope at 1 : `scale`, moved `dx` m to the right, with what
// every command's preparation works on: a profile traced three times over (its
// outline made to bound its ground once), a load drawn twice (dropped once), a
// water line without its area (built by the section scan), and the figures of
// every search.
TSectionData PreparedOnEveryCount(std::int32_t scale, double dx) {
  const auto at = [&](const std::vector<TM>& pts) {
    std::vector<TM> moved = pts;
    for (TM& p : moved) p.x += dx;
    return test::ToUnits(moved, scale);
  };
  TSectionData s = test::ReferenceSection(scale);
  s.SurfacePoints = at({{0, 20}, {20, 20}, {40, 10}, {70, 10}});
  const TDoublePointArr outline = at({{0, 20}, {20, 20}, {40, 10}, {70, 10}, {70, 0}, {0, 0}});
  s.Profiles[0].Points.clear();
  for (int k = 0; k < 3; ++k) s.Profiles[0].Points.insert(s.Profiles[0].Points.end(), outline.begin(), outline.end());
  const TLoadData crest{at({{10, 20}, {18, 20}}), 20.0, 0};
  s.Loads = {crest, crest};
  s.WaterLine = at({{0, 14}, {30, 12}, {70, 8}});
  s.ControlPoints = {{1, at({{44, 10}}).front()}};
  s.Centers = {{at({{36, 36}}).front(), at({{28, 36}}).front(), at({{36, 28}}).front(), 2, 2}};
  s.TangentLines = {at({{30, 4}, {60, 4}})};
  TBlockLineData block;
  block.Points = at({{20, 8}, {60, 8}});
  block.FNumSurfaces = 3;
  s.BlockLines = {block};
  s.SpecificSurface = at({{10, 20}, {25, 9}, {45, 7}, {62, 10}});
  return s;
}

struct TCommandCase {
  const char* Name;
  std::function<void(TAnalysis&, test::TSurfaceHost&)> Run;
};

std::vector<TCommandCase> EveryCommand(double dx, std::int32_t scale) {
  const double k = 1000.0 / scale;
  const TDoublePoint centre{(32 + dx) * k, 32 * k, 0.0};
  TCircleDialogAnswer circle;
  circle.CenterX = 32 + dx;
  circle.CenterY = 32;
  circle.ByDistance = true;
  circle.Distance = test::ReferenceRadius;
  TCircularSearchAnswer random;
  random.Count = "20";
  random.Slices = "15";
  TIrregularSearchAnswer irregular;
  irregular.Trials = "2";
  irregular.Slices = "10";
  irregular.Vertices = 5;
  TIrregularSearchParams params;
  params.Trials = 2;
  params.Slices = 10;
  params.Vertices = 5;
  return {
      {"Compute by circle",
       [=](TAnalysis& a, test::TSurfaceHost&) { ComputeByCircle(a, centre, test::ReferenceRadius * k); }},
      {"Compute by circle, asked",
       [=](TAnalysis& a, test::TSurfaceHost& host) {
         host.CircleAnswers.push_back(circle);
         full_circleExecute(a);
       }},
      {"Compute by one point",
       [](TAnalysis& a, test::TSurfaceHost& host) {
         host.ControlPointAnswers.push_back(1);
         Computebyonepoint1Click(a);
       }},
      {"Compute by tangent to line", [](TAnalysis& a, test::TSurfaceHost&) { Computetangenttopoint1Click(a); }},
      {"Grid auto search",
       [](TAnalysis& a, test::TSurfaceHost& host) {
         host.AutoGridAnswers.push_back(2.0);
         Gridsearch1Click(a);
       }},
      {"Circular surfaces",
       [=](TAnalysis& a, test::TSurfaceHost& host) {
         host.CircularSearchAnswers.push_back(random);
         TFixedSeedRandom source(3);
         Circularsurfaces1Click(a, source);
       }},
      {"Irregular surfaces",
       [=](TAnalysis& a, test::TSurfaceHost& host) {
         host.IrregularAnswers.push_back(irregular);
         TFixedSeedRandom source(3);
         Irregularsurfaces1Click(a, source);
       }},
      {"Irregular surfaces, given",
       [=](TAnalysis& a, test::TSurfaceHost&) {
         TFixedSeedRandom source(3);
         RunIrregularSearch(a, source, params);
       }},
      {"Compute by block line",
       [](TAnalysis& a, test::TSurfaceHost&) {
         TFixedSeedRandom source(3);
         calc_block_lineExecute(a, source);
       }},
      {"Fully specified", [](TAnalysis& a, test::TSurfaceHost&) { Fullyspecified1Click(a); }},
  };
}

// Every command reads the analysis' section and parameters and writes
// neither: each prepares, frames and changes its own run's copy. At 1 : 50
// near the origin and on a page the commands redraw, with a minimum depth.
TEST(CommandRun, NoCommandWritesTheSectionOrTheParameters) {
  for (const auto& [scale, dx] : {std::pair{50, 0.0}, std::pair{500, 3000.0}}) {
    for (const TCommandCase& c : EveryCommand(dx, scale)) {
      SCOPED_TRACE(fmt::format("{}, 1 : {}", c.Name, scale));
      test::TSurfaceHost host;
      TAnalysis a(host);
      a.Threads = 2;
      a.Section = PreparedOnEveryCount(scale, dx);
      a.Params.FMinDepth = 0.5f;
      a.Params.FNumSlices = 15;
      const std::string section = SectionText(a.Section);
      const TSoilMaterials soils = a.Section.FSoils;
      const TCalculationParameters params = a.Params;
      c.Run(a, host);
      EXPECT_TRUE(a.Result().Began);
      EXPECT_FALSE(host.Info.empty());
      EXPECT_TRUE(host.Errors.empty()) << host.Errors.front().Text;
      EXPECT_EQ(SectionText(a.Section), section);
      EXPECT_EQ(a.Section.FSoils, soils);
      EXPECT_EQ(a.Params, params);
    }
  }
}

// "Cancel calculations" pressed while a command prepares its section (here
// before its first look at the button, which comes after the first profile)
// ends the command there, whichever it is: with the line that says so after
// no trials, no trial kept and nothing more asked of the preparation. The
// section has 2,000 overlapping profiles besides its own, which take a
// moment to prepare, and the progress bar runs over the preparation's steps.
// An error while the section is prepared ends the command with its message,
// once.
TEST(CommandRun, CancelPressedWhileTheSectionIsPreparedEndsTheCommandThere) {
  TSectionData section = PreparedOnEveryCount(50, 0.0);
  for (int i = 1; i <= 2000; ++i) {
    const double a = 0.01 * i;
    section.Profiles.push_back({1, test::ToUnits({{-a, -a}, {70 + a, -a}, {70 + a, 21 + a}, {-a, 21 + a}}, 50)});
  }
  for (const TCommandCase& c : EveryCommand(0.0, 50)) {
    SCOPED_TRACE(c.Name);
    const std::string name = c.Name;
    const bool surfaces = name.starts_with("Irregular") || name == "Compute by block line" || name == "Fully specified";
    test::TSurfaceHost host;
    host.CancelFlag = true;
    TAnalysis a(host);
    a.Threads = 2;
    a.Section = section;
    c.Run(a, host);
    EXPECT_TRUE(host.Errors.empty());
    ASSERT_FALSE(host.Info.empty());
    EXPECT_EQ(host.Info.back(), CancelledLine(0, surfaces ? "surfaces" : "circles"));
    EXPECT_TRUE(a.Result().Cancelled);
    EXPECT_TRUE(a.Result().Trials.empty());
    EXPECT_EQ(a.Result().Critical.Kind, TSurfaceKind::None);
    EXPECT_EQ(host.ProgressMax, 3 * static_cast<std::int32_t>(section.Profiles.size()) + 1);
    // The preparation looked at the button once it was pressed and went no further.
    EXPECT_LE(host.PollsAfterCancel, 3);

    struct TFailingHost : test::TSurfaceHost {
      void InfoShow() override { throw std::runtime_error("Soil Surface Creation"); }
    } failing;
    TAnalysis b(failing);
    b.Section = section;
    c.Run(b, failing);
    ASSERT_EQ(failing.Errors.size(), 1u);
    EXPECT_EQ(failing.Errors[0].Text, "Soil Surface Creation");
    EXPECT_FALSE(b.LastRun().MinimumFos.has_value());
  }
}

// "Compute by circle" looks at "Cancel calculations" while its one circle is
// cut (a soil outline of tens of thousands of vertices makes that a while):
// pressed then, the command ends cancelled, with no factor of safety.
TEST(CommandRun, ComputeByCircleStopsOnCancel) {
  struct TCancelWhileCuttingHost : test::TSurfaceHost {
    void InfoAdd(const std::string& line) override {
      test::TSurfaceHost::InfoAdd(line);
      if (line == "Calculating circle slice.....") CancelFlag = true;
    }
  } host;
  TAnalysis a(host);
  a.Section = PreparedOnEveryCount(50, 0.0);
  ComputeByCircle(a, test::ToUnits(test::ReferenceCentre, 50), test::ReferenceRadius * 20);
  EXPECT_GT(host.PollsAfterCancel, 0);
  ASSERT_FALSE(host.Info.empty());
  EXPECT_EQ(host.Info.back().rfind("Calculation cancelled after ", 0), 0u) << host.Info.back();
  EXPECT_FALSE(a.LastRun().MinimumFos.has_value());
  EXPECT_TRUE(a.Result().Cancelled);
  EXPECT_TRUE(a.ResultLines().empty());
}

// A run redraws its own copy of the section in the working frame, and hands
// back what it leaves in drawing units: the circles, the critical circle of
// the result with the drawing's scale, its slices and the soil polygons.
TEST(CommandRun, WhatARunLeavesIsInDrawingUnits) {
  const std::int32_t scale = 500;
  const double dx = 3000.0, k = 1000.0 / scale;
  test::TSurfaceHost host;
  TAnalysis a(host);
  a.Section = PreparedOnEveryCount(scale, dx);
  {
    TCommandRun run = a.StageRun(TRunFrame::Working);
    ASSERT_TRUE(run.Frame().Active);
    EXPECT_EQ(run.Section().MapScale, WorkingMapScale);
    EXPECT_NE(run.Section().Offset.x, 0.0);
    EXPECT_EQ(a.Section.MapScale, scale);
  }
  const TDoublePoint centre{(32 + dx) * k, 32 * k, 0.0};
  const double radius = test::ReferenceRadius * k;
  ComputeByCircle(a, centre, radius);
  ASSERT_EQ(a.Circles().size(), 1u);
  ASSERT_TRUE(a.LastRun().MinimumFos.has_value());
  const TSlipCircle& c = a.Circles()[0];
  EXPECT_NEAR(c.FCenter.x, centre.x, 1e-9 * centre.x);
  EXPECT_NEAR(c.FCenter.y, centre.y, 1e-9 * centre.y);
  EXPECT_NEAR(c.FRadius, radius, 1e-9 * radius);
  const TCriticalSurface& critical = a.Result().Critical;
  EXPECT_EQ(critical.Circle.MapScale, scale);
  EXPECT_NEAR(critical.Circle.Centre.x, centre.x, 1e-9 * centre.x);
  EXPECT_NEAR(critical.Circle.Radius, radius, 1e-9 * radius);
  // The circle's slices, cut again through the frame it was made in, lie
  // where the result's do.
  const TSliceList slices = a.Circles().CutSlices(0);
  ASSERT_EQ(slices.size(), critical.Slices.size());
  for (std::size_t i = 0; i < slices.size(); ++i) {
    EXPECT_NEAR(slices[i].FBaseMid.x, critical.Slices[i].Slice.FBaseMid.x, 1e-6) << i;
    EXPECT_NEAR(slices[i].FBaseMid.y, critical.Slices[i].Slice.FBaseMid.y, 1e-6) << i;
    EXPECT_EQ(slices[i].FWeight, critical.Slices[i].Slice.FWeight) << i;
  }
  EXPECT_GT(slices.front().FBaseMid.x, a.Section.SurfacePoints.front().x);
  EXPECT_LT(slices.back().FBaseMid.x, a.Section.SurfacePoints.back().x);
  // The soil polygons cover the section as drawn.
  ASSERT_FALSE(a.SoilPolygons().empty());
  for (const TSoilPolygon& p : a.SoilPolygons())
    for (const TClipContour& contour : p.Polygon.Contours)
      for (const TClipVertex& v : contour.Vertices) {
        EXPECT_GE(v.x, a.Section.SurfacePoints.front().x - 1e-6);
        EXPECT_LE(v.x, a.Section.SurfacePoints.back().x + 1e-6);
      }
}

// The same command run again, and after other commands, says and finds what
// it did the first time; a command that makes no circles (a surface
// command) leaves the circles and lines of the last one.
TEST(CommandRun, ASecondCommandFindsWhatTheFirstFound) {
  const std::int32_t scale = 500;
  const double dx = 3000.0;
  test::TSurfaceHost host;
  TAnalysis a(host);
  a.Section = PreparedOnEveryCount(scale, dx);
  host.AutoGridAnswers.push_back(2.0);
  Gridsearch1Click(a);
  const std::vector<std::string> info = host.Info;
  const TResultList lines = a.ResultLines();
  const std::size_t circles = a.Circles().size();
  ASSERT_TRUE(a.LastRun().MinimumFos.has_value());
  const double fos = *a.LastRun().MinimumFos;
  const TAnalysisResult first = a.TakeResult();

  Fullyspecified1Click(a);
  EXPECT_EQ(a.Circles().size(), circles);
  EXPECT_EQ(a.ResultLines(), lines);
  ComputeByCircle(a, test::ToUnits(TM{32 + dx, 32}, scale), test::ReferenceRadius * 1000.0 / scale);
  EXPECT_EQ(a.Circles().size(), 1u);

  host.Info.clear();
  host.AutoGridAnswers.push_back(2.0);
  Gridsearch1Click(a);
  EXPECT_EQ(host.Info, info);
  EXPECT_EQ(a.ResultLines(), lines);
  EXPECT_EQ(a.Circles().size(), circles);
  EXPECT_EQ(a.LastRun().MinimumFos, fos);
  const TAnalysisResult again = a.TakeResult();
  ASSERT_EQ(again.Critical.Slices.size(), first.Critical.Slices.size());
  for (std::size_t i = 0; i < first.Critical.Slices.size(); ++i)
    EXPECT_EQ(SliceTableLine(again.Critical.Slices[i].Slice, again.Critical.Slices[i].Number),
              SliceTableLine(first.Critical.Slices[i].Slice, first.Critical.Slices[i].Number));
  EXPECT_EQ(again.Critical.Circle.Centre.x, first.Critical.Circle.Centre.x);
  EXPECT_EQ(again.Critical.Circle.Radius, first.Critical.Circle.Radius);
}

// The stages run in the one order, each able to end the command: a run
// whose circles were cut and solved as they were made starts at the method
// run; one whose validation found no circle ends at its end.
TEST(CircleStages, RunInTheirOrderFromTheFirstAsked) {
  EXPECT_TRUE(std::is_sorted(CircleStageOrder.begin(), CircleStageOrder.end()));
  test::TSurfaceHost host;
  TAnalysis a(host);
  a.Section = test::ReferenceSection();
  a.Params.FMethod = mtBishop;
  {
    TCommandRun run = a.StageRun();
    ASSERT_TRUE(run.SectionScan());
    EXPECT_FALSE(run.RunCircleStages(TCircleStage::ValidationEnd, {}));
    EXPECT_EQ(host.Info.back(), "*** NO VALID SLIP CIRCLES FOUND. PLEASE MODIFY SLIP CIRCLE CENTERS GRID ***");
  }
  host.Info.clear();
  {
    TCommandRun run = a.StageRun();
    ASSERT_TRUE(run.SectionScan());
    ASSERT_NE(run.ValidateCircle(test::ToUnits(test::ReferenceCentre, 50), test::ReferenceRadius * 1000.0 / 50),
              nullptr);
    ASSERT_TRUE(run.RunCircleStages(TCircleStage::ValidationEnd, {}));
    EXPECT_TRUE(run.LastRun().Completed);
    EXPECT_EQ(run.Result().Critical.Kind, TSurfaceKind::Circle);
    EXPECT_EQ(host.Info.back(), "Minimum calculated FOS : 2.296");
  }
}

// Where each command counts as begun (the window then leaves its editing
// mode): a grid command, the random search and a fully specified surface
// whatever stops them, "Compute by circle" once its circle is known, a block
// line once the section and the line passed their checks, the irregular
// search once its section is prepared. Stopped by a section without ground,
// by "Cancel calculations" while the section is prepared, and by its
// question cancelled.
TEST(CommandRun, EachCommandBeginsWhereItsKindDoes) {
  struct TBegan {
    bool WithoutGround;
    bool CancelledInPreparation;
  };
  const std::map<std::string, TBegan> began = {
      {"Compute by circle", {true, true}},          {"Compute by circle, asked", {true, true}},
      {"Compute by one point", {true, true}},       {"Compute by tangent to line", {true, true}},
      {"Grid auto search", {true, true}},           {"Circular surfaces", {true, true}},
      {"Irregular surfaces", {false, false}},       {"Irregular surfaces, given", {false, false}},
      {"Compute by block line", {false, true}},     {"Fully specified", {true, true}},
  };
  for (const TCommandCase& c : EveryCommand(0.0, 50)) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(began.count(c.Name), 1u);
    test::TSurfaceHost flat;
    TAnalysis a(flat);
    a.Section = PreparedOnEveryCount(50, 0.0);
    a.Section.SurfacePoints.clear();
    c.Run(a, flat);
    EXPECT_EQ(a.Result().Began, began.at(c.Name).WithoutGround);
    EXPECT_FALSE(flat.Errors.empty());

    test::TSurfaceHost cancelling;
    cancelling.CancelFlag = true;
    TAnalysis b(cancelling);
    b.Section = PreparedOnEveryCount(50, 0.0);
    c.Run(b, cancelling);
    ASSERT_TRUE(b.Result().Cancelled);
    EXPECT_EQ(b.Result().Began, began.at(c.Name).CancelledInPreparation);
  }
  const std::vector<std::pair<const char*, std::function<void(TAnalysis&)>>> unanswered = {
      {"Compute by circle", [](TAnalysis& a) { full_circleExecute(a); }},
      {"Compute by one point", [](TAnalysis& a) { Computebyonepoint1Click(a); }},
      {"Grid auto search", [](TAnalysis& a) { Gridsearch1Click(a); }},
      {"Circular surfaces",
       [](TAnalysis& a) {
         TFixedSeedRandom source(3);
         Circularsurfaces1Click(a, source);
       }},
      {"Irregular surfaces",
       [](TAnalysis& a) {
         TFixedSeedRandom source(3);
         Irregularsurfaces1Click(a, source);
       }},
  };
  for (const auto& [name, run] : unanswered) {
    SCOPED_TRACE(name);
    test::TSurfaceHost host;
    TAnalysis a(host);
    a.Section = PreparedOnEveryCount(50, 0.0);
    run(a);
    EXPECT_TRUE(host.Info.empty());
    EXPECT_EQ(a.Result().Began, std::string(name) != "Compute by circle" && std::string(name) != "Irregular surfaces");
  }
}

// A host that keeps every call as its name and arguments, and answers each
// question and query with a value of its own. It implements the host's
// functions itself, none left to a default, so a function added to the host
// has to be added here too.
class TEveryCallHost final : public IAnalysisHost {
public:
  // The queries are const; what they were asked is a call all the same.
  mutable std::vector<std::string> Calls;

  void InfoClear() override { Calls.push_back("InfoClear"); }
  void InfoAdd(const std::string& line) override { Calls.push_back("InfoAdd " + line); }
  void InfoSetLine(std::int32_t index, const std::string& line) override {
    Calls.push_back(fmt::format("InfoSetLine {} {}", index, line));
  }
  void InfoShow() override { Calls.push_back("InfoShow"); }
  void ProcessMessages() override { Calls.push_back("ProcessMessages"); }
  void ProgressSetMax(std::int32_t max) override { Calls.push_back(fmt::format("ProgressSetMax {}", max)); }
  void ProgressSetPosition(std::int32_t position) override {
    Calls.push_back(fmt::format("ProgressSetPosition {}", position));
  }
  std::int32_t ProgressPosition() const override {
    Calls.push_back("ProgressPosition");
    return 41;
  }
  bool Cancelled() const override {
    Calls.push_back("Cancelled");
    return true;
  }
  void SetCancelEnabled(bool enabled) override { Calls.push_back(fmt::format("SetCancelEnabled {}", enabled)); }
  void ErrorMessage(const std::string& text, const std::string& caption) override {
    Calls.push_back("ErrorMessage " + text + " / " + caption);
  }
  void InputError(const std::string& text) override { Calls.push_back("InputError " + text); }
  void CommandFailed(const std::string& text, const std::string& caption) override {
    Calls.push_back("CommandFailed " + text + " / " + caption);
  }
  bool AskCircleProperties(const std::vector<std::int32_t>& numbers, TCircleDialogAnswer& answer) override {
    Calls.push_back(fmt::format("AskCircleProperties {}", numbers.size()));
    answer.Distance = 12.5;
    return true;
  }
  bool AskIrregularSearchParameters(std::int32_t direction, TIrregularSearchAnswer& answer) override {
    Calls.push_back(fmt::format("AskIrregularSearchParameters {}", direction));
    answer.Trials = "7";
    return true;
  }
  bool AskControlPointSelection(const std::vector<std::int32_t>& numbers, std::int32_t& chosen) override {
    Calls.push_back(fmt::format("AskControlPointSelection {}", numbers.size()));
    chosen = 3;
    return true;
  }
  bool AskAutoGridParameter(double& decrement) override {
    Calls.push_back("AskAutoGridParameter");
    decrement = 0.25;
    return true;
  }
  bool AskCircularSearchParameters(TCircularSearchAnswer& answer) override {
    Calls.push_back("AskCircularSearchParameters");
    answer.Count = "9";
    return true;
  }
};

// The host as a command sees it (the run's) passes every call on to the real
// host, with its arguments, and every answer back; the information lines
// also land in the run's result.
TEST(CommandRun, EveryCallOfTheHostReachesTheRealHost) {
  TEveryCallHost real;
  TAnalysis a(real);
  TCommandRun run = a.StageRun();
  IAnalysisHost& host = run.Host();
  ASSERT_NE(&host, static_cast<IAnalysisHost*>(&real));
  host.InfoClear();
  host.InfoAdd("first");
  host.InfoSetLine(0, "second");
  host.InfoShow();
  host.ProcessMessages();
  host.ProgressSetMax(5);
  host.ProgressSetPosition(2);
  EXPECT_EQ(host.ProgressPosition(), 41);
  EXPECT_TRUE(host.Cancelled());
  host.SetCancelEnabled(true);
  host.ErrorMessage("text", "caption");
  host.InputError("refused");
  host.CommandFailed("failed", "Orvale");
  TCircleDialogAnswer circle;
  EXPECT_TRUE(host.AskCircleProperties({1, 2}, circle));
  EXPECT_EQ(circle.Distance, 12.5);
  TIrregularSearchAnswer irregular;
  EXPECT_TRUE(host.AskIrregularSearchParameters(1, irregular));
  EXPECT_EQ(irregular.Trials, "7");
  std::int32_t chosen = 0;
  EXPECT_TRUE(host.AskControlPointSelection({4}, chosen));
  EXPECT_EQ(chosen, 3);
  double decrement = 0.0;
  EXPECT_TRUE(host.AskAutoGridParameter(decrement));
  EXPECT_EQ(decrement, 0.25);
  TCircularSearchAnswer circular;
  EXPECT_TRUE(host.AskCircularSearchParameters(circular));
  EXPECT_EQ(circular.Count, "9");
  EXPECT_EQ(real.Calls, (std::vector<std::string>{"InfoClear",
                                                  "InfoAdd first",
                                                  "InfoSetLine 0 second",
                                                  "InfoShow",
                                                  "ProcessMessages",
                                                  "ProgressSetMax 5",
                                                  "ProgressSetPosition 2",
                                                  "ProgressPosition",
                                                  "Cancelled",
                                                  "SetCancelEnabled true",
                                                  "ErrorMessage text / caption",
                                                  "InputError refused",
                                                  "CommandFailed failed / Orvale",
                                                  "AskCircleProperties 2",
                                                  "AskIrregularSearchParameters 1",
                                                  "AskControlPointSelection 1",
                                                  "AskAutoGridParameter",
                                                  "AskCircularSearchParameters"}));
  EXPECT_EQ(run.Result().Information, std::vector<std::string>{"second"});
}

}  // namespace
}  // namespace orv
