// The random irregular search.
#include <chrono>
#include <cmath>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "analysis/searches/block_search.h"
#include "analysis/searches/circular_search.h"
#include "analysis/searches/irregular_search.h"
#include "analysis/searches/specified_surface.h"
#include "tests/analysis/test_surface_util.h"

namespace orv::test {
namespace {

TIrregularSearchParams SmallParams(std::int32_t trials = 3, std::int32_t vertices = 5) {
  TIrregularSearchParams p;
  p.Trials = trials;
  p.Slices = 12;
  p.Vertices = vertices;
  return p;
}

struct TSearchRun {
  TSurfaceHost host;
  TAnalysis a{host};
  TSurfaceRunSummary summary;
  explicit TSearchRun(const TSectionData& section) { a.Section = section; }
  void Run(const TIrregularSearchParams& p, std::uint64_t seed) {
    TFixedSeedRandom random(seed);
    summary = RunIrregularSearch(a, random, p);
  }
};

TEST(IrregularSearch, SeededRunsRepeatAndReportOneSurface) {
  TSearchRun r1(MetreSection()), r2(MetreSection());
  r1.Run(SmallParams(), 5);
  r2.Run(SmallParams(), 5);
  ASSERT_TRUE(r1.summary.MinimumFos.has_value());
  EXPECT_EQ(r1.summary.MinimumFos, r2.summary.MinimumFos);
  ASSERT_EQ(r1.summary.CriticalPoints.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(r1.summary.CriticalPoints[i].x, r2.summary.CriticalPoints[i].x);
    EXPECT_EQ(r1.summary.CriticalPoints[i].y, r2.summary.CriticalPoints[i].y);
  }
  EXPECT_EQ(r1.host.Info, r2.host.Info);
  EXPECT_EQ(SliceLines(r1.a), SliceLines(r2.a));

  // The slices, the trace of the best trial and the reported FOS belong to
  // one surface: solving the trace again gives the same (to the last bits the
  // trace's round trip through the working frame of 1 : 50 may round).
  const TSurfaceHost& h = r1.host;
  const TCriticalSurface& critical = r1.a.Result().Critical;
  EXPECT_EQ(critical.Kind, TSurfaceKind::Searched);
  ASSERT_EQ(critical.Trace.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(critical.Trace[i].x, r1.summary.CriticalPoints[i].x);

  TSurfaceHost checkHost;
  TAnalysis check(checkHost);
  check.Section = MetreSection();
  check.Params.FNumSlices = 12;
  check.Section.SpecificSurface = r1.summary.CriticalPoints;
  const TSurfaceRunSummary again = Fullyspecified1Click(check);
  ASSERT_TRUE(again.MinimumFos.has_value());
  EXPECT_NEAR(*again.MinimumFos, *r1.summary.MinimumFos, 1e-9);
  EXPECT_EQ(SliceLines(check), SliceLines(r1.a));
  const std::vector<TResultSlice>& slices = critical.Slices;
  const std::vector<TResultSlice>& checked = check.Result().Critical.Slices;
  ASSERT_EQ(checked.size(), slices.size());
  for (std::size_t k = 0; k < slices.size(); ++k) {
    EXPECT_EQ(slices[k].Number, static_cast<std::int32_t>(k) + 1);
    ASSERT_EQ(slices[k].Outline.size(), checked[k].Outline.size());
    for (std::size_t j = 0; j < slices[k].Outline.size(); ++j)
      EXPECT_DOUBLE_EQ(slices[k].Outline[j].x, checked[k].Outline[j].x);
  }

  // The information lines.
  ASSERT_GE(h.Info.size(), 3u);
  EXPECT_EQ(h.Info[0], "Calculating FOS for trial surface 3");
  EXPECT_EQ(h.Info[1].rfind("Current F.S. = ", 0), 0u);
  EXPECT_EQ(h.Info[2].rfind("Minimum F.S. = " + FormatFixed(*r1.summary.MinimumFos, 10, 3), 0), 0u);
  EXPECT_NE(h.Info[2].find(" vertices"), std::string::npos);

  // The search ran to its end (its result replaces the slices shown), began,
  // and left the cancel button off.
  EXPECT_EQ(r1.a.Result().Critical.Kind, TSurfaceKind::Searched);
  EXPECT_FALSE(h.CancelEnabled);
  EXPECT_TRUE(r1.a.Result().Began);
  EXPECT_EQ(h.ProgressMax, 3);
}

TEST(IrregularSearch, MomentumCandidateRepeatsTheLastMoveAndKeepsItsEndsOnTheGround) {
  TSurfaceInputs a;
  a.Section = MetreSection();
  const TSoilTable soils(a.Section.FSoils);
  auto s = SurfaceThrough(a, soils, ToUnits({{10, 20}, {20, 12}, {40, 8}, {62, 10}}, 1000));
  s->FAnyShape = true;
  const TDoublePoint moves[] = {{-1, 0, 0}, {1, -2, 0}, {0, 1, 0}, {3, 0, 0}};
  for (std::int32_t j = 1; j <= 4; ++j) {
    TSurfacePoint& v = s->FVertices.Get(j);
    v.FPrevPos = TDoublePoint{v.FPos.x - moves[j - 1].x, v.FPos.y - moves[j - 1].y, 0.0};
  }
  TSeededRandom random(1);
  bool onGround = false;
  auto m = MomentumCandidate(*s, a.Section.SurfacePoints, onGround, random);
  EXPECT_TRUE(onGround);
  EXPECT_TRUE(m->FAnyShape);
  ASSERT_EQ(m->FVertices.Count(), 4);
  EXPECT_DOUBLE_EQ(m->FVertices.Get(1).FPos.x, 9.0);
  EXPECT_DOUBLE_EQ(m->FVertices.Get(1).FPos.y, 20.0);  // on the ground, not 20 + 0
  EXPECT_DOUBLE_EQ(m->FVertices.Get(2).FPos.x, 21.0);
  EXPECT_DOUBLE_EQ(m->FVertices.Get(2).FPos.y, 10.0);
  EXPECT_DOUBLE_EQ(m->FVertices.Get(4).FPos.x, 65.0);
  EXPECT_DOUBLE_EQ(m->FVertices.Get(4).FPos.y, 10.0);

  // An end pushed beyond the ground is not put at height 0: the candidate is refused.
  s->FVertices.Get(4).FPrevPos.x = 62.0 - 20.0;  // would land at x = 82 m
  m = MomentumCandidate(*s, a.Section.SurfacePoints, onGround, random);
  EXPECT_FALSE(onGround);
  EXPECT_LE(m->FVertices.Get(4).FPos.y, -10000.0);
}

TEST(IrregularSearch, FourVerticesAddNone) {
  TSearchRun r(MetreSection());
  r.Run(SmallParams(2, 4), 9);
  ASSERT_TRUE(r.summary.MinimumFos.has_value());
  EXPECT_EQ(r.summary.CriticalPoints.size(), 4u);
  ASSERT_GE(r.host.Info.size(), 3u);
  EXPECT_EQ(r.host.Info[2], "Minimum F.S. = " + FormatFixed(*r.summary.MinimumFos, 10, 3));
}

TEST(IrregularSearch, NoTrialsShowsTheOpeningLinesOnly) {
  TSearchRun r(MetreSection());
  r.a.SetResultLines({{1.2, 0}});
  r.Run(SmallParams(0), 1);
  EXPECT_EQ(r.host.Info, (std::vector<std::string>{"Calculating FOS for trial surfaces...", ""}));
  EXPECT_TRUE(r.a.Result().Critical.Slices.empty());
  EXPECT_FALSE(r.summary.MinimumFos.has_value());
  EXPECT_EQ(ResultTexts(r.a.ResultLines()), std::vector<std::string>{"1.200;0"});  // circle results untouched
}

TEST(IrregularSearch, CancelEndsPromptlyWithTheBestSoFar) {
  for (std::int64_t after : {1, 4, 40}) {
    TSearchRun r(MetreSection());
    r.host.CancelAfter = after;
    const auto start = std::chrono::steady_clock::now();
    // Far more trials than 40 pumps (10 ms apart) can see done, however fast they run.
    r.Run(SmallParams(20000, 7), 2);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(r.summary.Cancelled) << after;
    EXPECT_LT(seconds, 5.0) << after;
    // A cancel in the vertex-adding stage finishes that trial's additions with one step each.
    EXPECT_LE(r.host.Pumps, after + 20) << after;
    EXPECT_EQ(static_cast<std::size_t>(r.summary.CriticalSlices), r.a.Result().Critical.Slices.size());
    EXPECT_FALSE(r.host.CancelEnabled);
    EXPECT_EQ(r.host.Info.back(), CancelledLine(r.host.Progress, "surfaces")) << after;
    // The bar counts the trials shown, the last of which the first line names.
    EXPECT_EQ(r.host.ProgressMax, 20000) << after;
    EXPECT_LT(r.host.Progress, 20000) << after;
    if (r.host.Progress > 0) {
      EXPECT_EQ(r.host.Info[0], "Calculating FOS for trial surface " + std::to_string(r.host.Progress)) << after;
    }
  }
  // Without a cancel the bar ends at the last trial.
  TSearchRun r(MetreSection());
  r.Run(SmallParams(6), 3);
  EXPECT_FALSE(r.summary.Cancelled);
  EXPECT_EQ(r.host.ProgressMax, 6);
  EXPECT_EQ(r.host.Progress, 6);
  EXPECT_EQ(r.host.Info[0], "Calculating FOS for trial surface 6");
}

TEST(IrregularSearch, SectionWithoutAdmissibleSurfaceEndsEachTrialWithAMessage) {
  TSectionData s = MetreSection();
  // The only soil profile lies in the air above the ground: no inner vertex can lie in a soil.
  s.Profiles = {{1, test::ToUnits({{0, 30}, {70, 30}, {70, 40}, {0, 40}}, s.MapScale)}};
  TSearchRun r(s);
  r.Run(SmallParams(2), 1);
  EXPECT_FALSE(r.summary.MinimumFos.has_value());
  EXPECT_EQ(r.summary.Surfaces, 2 * MaxFirstSurfaceAttempts);
  std::int32_t messages = 0;
  for (const std::string& line : r.host.Info)
    messages += line.rfind("No admissible trial surface was found for trial surface", 0) == 0 ? 1 : 0;
  EXPECT_EQ(messages, 2);
}

TEST(IrregularSearch, DialogAnswers) {
  {
    TSurfaceHost host;
    TAnalysis a(host);
    a.Section = MetreSection();
    a.Params.FDirection = 1;
    TSeededRandom random(1);
    Irregularsurfaces1Click(a, random);  // dialog cancelled
    EXPECT_EQ(host.AskedDirection, 1);
    EXPECT_FALSE(a.Result().Began);  // nothing began
    EXPECT_TRUE(host.Info.empty());
  }
  // Counts that do not read, or that the search does not take, are refused
  // with their limits before anything runs.
  const struct {
    const char* trials;
    const char* slices;
    const char* message;
  } refused[] = {
      {"abc", "15", "'abc' is not a valid integer value"},
      {"100001", "15", "Number of trial surfaces 100001 must lie between 0 and 100000."},
      {"-1", "15", "Number of trial surfaces -1 must lie between 0 and 100000."},
      {"20", "1000000", "Number of slices 1000000 must lie between 1 and 1000."},
      {"20", "0", "Number of slices 0 must lie between 1 and 1000."},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.message);
    TSurfaceHost host;
    TAnalysis a(host);
    a.Section = MetreSection();
    TIrregularSearchAnswer answer;
    answer.Trials = c.trials;
    answer.Slices = c.slices;
    host.IrregularAnswers.push_back(answer);
    TSeededRandom random(1);
    Irregularsurfaces1Click(a, random);
    ASSERT_EQ(host.Errors.size(), 1u);
    EXPECT_EQ(host.Errors[0].Text, c.message);
    EXPECT_EQ(host.Errors[0].Caption, "Error");
    EXPECT_FALSE(a.Result().Began);  // nothing began
  }
  {
    TSurfaceHost host;
    TAnalysis a(host);
    a.Section = MetreSection();
    TIrregularSearchAnswer answer;
    answer.Trials = "2";
    answer.Slices = "10";
    answer.Vertices = 4;
    host.IrregularAnswers.push_back(answer);
    TFixedSeedRandom random(4);
    const TSurfaceRunSummary r = Irregularsurfaces1Click(a, random);
    EXPECT_TRUE(r.MinimumFos.has_value());
    EXPECT_EQ(host.ProgressMax, 2);
  }
}

// On a slope with a thin weak layer, the polyline search follows the layer and
// beats the best circle of the grid auto search.
TEST(IrregularSearch, FindsAThinWeakLayerThatCirclesMiss) {
  TSurfaceHost gridHost;
  TAnalysis grid(gridHost);
  grid.Section = WeakLayerSection();
  TCentersData centres;
  centres.P1 = ToUnits(TM{20, 70}, 1000);
  centres.P2 = ToUnits(TM{60, 70}, 1000);
  centres.P4 = ToUnits(TM{20, 22}, 1000);
  centres.FXIntervals = 10;
  centres.FYIntervals = 12;
  grid.Section.Centers.push_back(centres);
  gridHost.AutoGridAnswers.push_back(0.5);
  Gridsearch1Click(grid);
  ASSERT_TRUE(grid.LastRun().MinimumFos.has_value());
  const double bestCircle = *grid.LastRun().MinimumFos;

  TSearchRun r(WeakLayerSection());
  TIrregularSearchParams p;
  p.Trials = 8;
  p.Slices = 15;
  p.Vertices = 7;
  p.EntranceMin = 0;  // the surface leaves the slope along the layer
  p.EntranceMax = 45;
  r.Run(p, 2);
  ASSERT_TRUE(r.summary.MinimumFos.has_value());
  // About 1.30 against 1.88.
  EXPECT_LT(*r.summary.MinimumFos, 0.9 * bestCircle);
  RecordProperty("best_circle", std::to_string(bestCircle));
  RecordProperty("irregular", std::to_string(*r.summary.MinimumFos));
  // Its lowest part runs in the weak layer.
  std::int32_t inLayer = 0;
  for (const TDoublePoint& v : r.summary.CriticalPoints) inLayer += (v.y > 10.5 && v.y < 12.5) ? 1 : 0;
  EXPECT_GE(inLayer, 2);
}

// --- An error in the midst of a command -----------------------------------------

// An error without a text of its own.
struct TSilentError : std::exception {
  const char* what() const noexcept override { return ""; }
};

// A host whose progress bar fails the first time a command moves it past 0
// while it is armed: in the midst of the command's work.
class TFailingHost : public TSurfaceHost {
public:
  bool Armed = false;
  bool Silent = false;  // the error has no text
  void ProgressSetPosition(std::int32_t position) override {
    TSurfaceHost::ProgressSetPosition(position);
    if (!Armed || position <= 0) return;
    Armed = false;
    if (Silent) throw TSilentError();
    throw std::runtime_error("Soil Surface Creation");
  }
};

// Every command ends on an error with one message box under one caption, and
// the same analysis runs the command to its end afterwards.
TEST(CommandError, EveryCommandReportsItOnceAndEnds) {
  struct TCommand {
    const char* Name;
    std::function<void(TAnalysis&, TFailingHost&)> Prepare;  // before each run
    // Runs the command; answers the factor of safety it found, if any.
    std::function<std::optional<double>(TAnalysis&)> Run;
  };
  const auto circleFos = [](TAnalysis& a) { return a.LastRun().MinimumFos; };
  const TCommand commands[] = {
      {"compute by circle", [](TAnalysis&, TFailingHost&) {},
       [&](TAnalysis& a) {
         ComputeByCircle(a, ToUnits(ReferenceCentre, 1000), ReferenceRadius);
         return circleFos(a);
       }},
      {"grid auto search",
       [](TAnalysis& a, TFailingHost& h) {
         a.Section.Centers.assign(1, CentreGrid({36, 36}, {28, 36}, {36, 28}, 2, 2, 1000));
         h.AutoGridAnswers.push_back(1.0);
       },
       [&](TAnalysis& a) {
         Gridsearch1Click(a);
         return circleFos(a);
       }},
      {"random circular search",
       [](TAnalysis&, TFailingHost& h) {
         TCircularSearchAnswer answer;
         answer.Count = "10";
         h.CircularSearchAnswers.push_back(answer);
       },
       [&](TAnalysis& a) {
         TFixedSeedRandom random(1);
         Circularsurfaces1Click(a, random);
         return circleFos(a);
       }},
      {"irregular search",
       [](TAnalysis&, TFailingHost& h) {
         TIrregularSearchAnswer answer;
         answer.Trials = "2";
         answer.Slices = "10";
         answer.Vertices = 4;
         h.IrregularAnswers.push_back(answer);
       },
       [](TAnalysis& a) {
         TFixedSeedRandom random(4);
         return Irregularsurfaces1Click(a, random).MinimumFos;
       }},
      {"block line",
       [](TAnalysis& a, TFailingHost&) {
         TBlockLineData line;
         line.Points = ToUnits({{15, 6}, {50, 4}}, 1000);
         line.FNumSurfaces = 4;
         a.Section.BlockLines.assign(1, line);
       },
       [](TAnalysis& a) {
         TFixedSeedRandom random(3);
         return calc_block_lineExecute(a, random).MinimumFos;
       }},
      {"fully specified surface",
       [](TAnalysis& a, TFailingHost&) {
         a.Section.SpecificSurface = ToUnits({{10, 20}, {25, 9}, {45, 7}, {62, 10}}, 1000);
       },
       [](TAnalysis& a) { return Fullyspecified1Click(a).MinimumFos; }},
  };
  for (const TCommand& c : commands) {
    for (const bool silent : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (silent ? ", error without a text" : ""));
      TFailingHost host;
      TAnalysis a(host);
      a.Section = MetreSection();
      c.Prepare(a, host);
      host.Armed = true;
      host.Silent = silent;
      c.Run(a);
      ASSERT_FALSE(host.Armed) << "the command never moved its progress bar";
      ASSERT_EQ(host.Errors.size(), 1u);
      EXPECT_EQ(host.Errors[0].Text, silent ? "Calculation error" : "Soil Surface Creation");
      EXPECT_EQ(host.Errors[0].Caption, "Orvale");
      EXPECT_FALSE(host.CancelEnabled);
      // Nothing of the failed run is left in the way of the next one.
      host.Errors.clear();
      c.Prepare(a, host);
      const std::optional<double> fos = c.Run(a);
      EXPECT_TRUE(host.Errors.empty());
      ASSERT_TRUE(fos.has_value());
      EXPECT_GT(*fos, 0.5);
      EXPECT_LT(*fos, 5.0);
    }
  }
}

}  // namespace
}  // namespace orv::test
