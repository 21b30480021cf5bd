// Order of the result lines against the critical drawing, and the interslice
// function, for the circle commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/circular_search.h"
#include "tests/analysis/analysis_fixtures.h"

namespace orv {
namespace {

using test::TM;
using test::ToUnits;

// Position of the call that added information line `prefix` among all recorded calls.
std::ptrdiff_t InfoCallIndex(const TRecordingHost& h, const std::string& prefix) {
  std::size_t info = 0;
  for (std::size_t k = 0; k < h.Calls.size(); ++k) {
    if (h.Calls[k] != "InfoAdd") continue;
    if (info < h.Info.size() && h.Info[info].rfind(prefix, 0) == 0) return static_cast<std::ptrdiff_t>(k);
    ++info;
  }
  return -1;
}

std::ptrdiff_t LastCall(const TRecordingHost& h, const std::string& tag) {
  const auto it = std::find(h.Calls.rbegin(), h.Calls.rend(), tag);
  return it == h.Calls.rend() ? -1 : static_cast<std::ptrdiff_t>(h.Calls.rend() - it) - 1;
}

std::ptrdiff_t FirstCall(const TRecordingHost& h, const std::string& tag) {
  const auto it = std::find(h.Calls.begin(), h.Calls.end(), tag);
  return it == h.Calls.end() ? -1 : it - h.Calls.begin();
}

TEST(ReviewCriticalDrawing, MinimumLineFollowsTheLabelsInTheGridSearch) {
  for (const std::int32_t method : {mtBishop, mtJanbu}) {
    SCOPED_TRACE(method);
    TRecordingHost host;
    TAnalysis a(host);
    a.Section = test::ReferenceSection();
    a.FMethod = method;
    TCentersData g;
    g.P1 = ToUnits(TM{36, 36}, 50);
    g.P2 = ToUnits(TM{28, 36}, 50);
    g.P4 = ToUnits(TM{36, 28}, 50);
    g.FXIntervals = 2;
    g.FYIntervals = 2;
    a.Section.Centers.push_back(g);
    host.AutoGridAnswers.push_back(1.0);
    Gridsearch1Click(a);
    ASSERT_TRUE(a.LastRun.Completed) << ::testing::PrintToString(host.Info);
    const std::ptrdiff_t minimum = InfoCallIndex(host, "Minimum calculated FOS : ");
    ASSERT_GE(minimum, 0);
    // After the three labels, as the last information line.
    EXPECT_GT(minimum, LastCall(host, "AddText"));
    EXPECT_EQ(host.Info.back().rfind("Minimum calculated FOS : ", 0), 0u);
    if (method == mtJanbu) {
      // The Janbu lines come with the critical choice, before the drawing.
      EXPECT_LT(InfoCallIndex(host, "Corrected FOS = "), FirstCall(host, "AddSliceFigure"));
    }
  }
}

TEST(ReviewCriticalDrawing, MinimumLineBetweenSlicesAndLinesInComputeByCircle) {
  TRecordingHost host;
  TAnalysis a(host);
  a.Section = test::ReferenceSection();
  a.FMethod = mtBishop;
  a.ComputeByCircle(ToUnits(test::ReferenceCentre, 50), test::ReferenceRadius * 1000.0 / 50);
  ASSERT_TRUE(a.LastRun.Completed);
  const std::ptrdiff_t minimum = InfoCallIndex(host, "Minimum calculated FOS : ");
  EXPECT_GT(minimum, LastCall(host, "AddSliceFigure"));
  EXPECT_LT(minimum, FirstCall(host, "AddLine"));
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST(ReviewInterSliceFunction, TypeThreeKeepsThePowerOfANegativeSine) {
  TRecordingHost host;
  TAnalysis a(host);
  a.FFunctionType = 3;
  struct TCase {
    double x, mu, nu, want;
  };
  const double s = std::sin(1.25 * std::numbers::pi);  // -sqrt(2)/2
  const TCase cases[] = {
      {8.0, 2.0, -1.0, 0.5},            // xi = 0.8: g = 1.25 pi
      {8.0, 3.0, -1.0, s * s * s},      // odd power stays negative
      {8.0, 0.5, -1.0, 0.0},            // no real root: 0
      {2.5, 2.0, 0.5, 1.0},             // xi = 0.25 with the defaults
      {0.000001, 2.0, -1.0, 0.0},       // at the left end
  };
  for (const TCase& c : cases) {
    EXPECT_NEAR(a.InterSliceFunction(0.0, 10.0, c.x, c.mu, c.nu), c.want, 1e-12)
        << "x " << c.x << " mu " << c.mu << " nu " << c.nu;
  }
}

}  // namespace
}  // namespace orv
