// The methods of slices against each other over every circle of a grid
// search. On circles without seismic forces, Morgenstern-Price keeps both
// equilibria and Simplified Bishop the moments with level side forces: they
// differ by a few per cent at most, and so do their minima. And no method's
// value falls to a fifth of the Ordinary Method's on the same circle: a root
// that far below every other method balances the slices with bases that pull,
// and is no factor of safety.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analysis/searches/circular_search.h"
#include "tests/analysis/analysis_fixtures.h"
#include "tools/slopecalc/slopecalc.h"

namespace orv {
namespace {

using test::TM;

struct TSearchCase {
  std::string Name;
  std::function<void(TAnalysis&)> Prepare;  // the section and its parameters
  TM P1, P2, P4;
  std::int32_t Nx, Ny;
  double Decrement;
};

// A section fixture with its own parameters, searched over the grid the
// stored outputs use for it.
TSearchCase FromFixture(const std::string& name) {
  std::ifstream f(std::string(ORV_FIXTURES) + "/sections/" + name);
  EXPECT_TRUE(f.good()) << name;
  const slopecalc::json doc = slopecalc::json::parse(f);
  return {name, [doc](TAnalysis& a) { slopecalc::ReadInput(doc, a); }, {44, 44}, {24, 44}, {44, 24}, 10, 10, 1.0};
}

struct TSearchOutcome {
  std::map<std::int32_t, TResultLine> Lines;  // by circle index
  std::optional<double> Minimum;
};

TSearchOutcome GridSearch(const TSearchCase& c, std::int32_t method) {
  TRecordingHost host;
  TAnalysis a(host);
  c.Prepare(a);
  a.Section.Centers = {test::CentreGrid(c.P1, c.P2, c.P4, c.Nx, c.Ny, a.Section.MapScale)};
  a.Params.FMethod = method;
  host.AutoGridAnswers.push_back(c.Decrement);
  Gridsearch1Click(a);
  EXPECT_TRUE(a.LastRun().Completed) << c.Name << ", method " << method;
  TSearchOutcome out;
  for (const TResultLine& line : a.ResultLines()) out.Lines[line.Index] = line;
  out.Minimum = a.LastRun().MinimumFos;
  return out;
}

TEST(MethodAgreement, EveryCircleOfGridSearches) {
  const std::vector<TSearchCase> cases = {
      FromFixture("layered_dry.json"),
      // Water, a load on the crest and the half-sine interslice function.
      FromFixture("layered_wet.json"),
      // A cohesive slope whose shallow circles through the face put the
      // crest slices in tension; movement to the left.
      {"homogeneous slope",
       [](TAnalysis& a) {
         a.Section = test::HomogeneousSlope();
         a.Params.FDirection = 1;
         a.Params.FNumSlices = 30;
         a.Params.FTolerance = 0.001f;
       },
       {50, 70}, {10, 70}, {50, 30}, 20, 20, 1.0},
  };
  for (const TSearchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::map<std::int32_t, TSearchOutcome> runs;
    for (const std::int32_t method : {mtOrdinary, mtJanbu, mtBishop, mtCarter, mtMorgensternPrice})
      runs[method] = GridSearch(c, method);
    const auto value = [&](std::int32_t method, std::int32_t index, double& fos) {
      const auto& lines = runs[method].Lines;
      const auto it = lines.find(index);
      if (it == lines.end() || it->second.Sentinel) return false;
      fos = it->second.Fos;
      return true;
    };

    std::int32_t compared = 0;
    for (const auto& [index, line] : runs[mtMorgensternPrice].Lines) {
      double mp = 0, bishop = 0;
      if (!value(mtMorgensternPrice, index, mp) || !value(mtBishop, index, bishop)) continue;
      ++compared;
      EXPECT_NEAR(mp, bishop, 0.10 * bishop) << "circle " << index;
    }
    EXPECT_GT(compared, 1000);

    for (const auto& [index, line] : runs[mtOrdinary].Lines) {
      double ordinary = 0;
      if (!value(mtOrdinary, index, ordinary)) continue;
      for (const std::int32_t method : {mtJanbu, mtBishop, mtCarter, mtMorgensternPrice}) {
        double fos = 0;
        if (value(method, index, fos)) {
          EXPECT_GE(fos, 0.2 * ordinary) << "method " << method << ", circle " << index;
        }
      }
    }

    const auto& mpMinimum = runs[mtMorgensternPrice].Minimum;
    const auto& bishopMinimum = runs[mtBishop].Minimum;
    ASSERT_TRUE(mpMinimum && bishopMinimum);
    EXPECT_NEAR(*mpMinimum, *bishopMinimum, 0.02 * *bishopMinimum);
  }
}

}  // namespace
}  // namespace orv
