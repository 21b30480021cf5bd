// The fully specified surface command, and a planar block against the closed
// form as a specified surface and as a block.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/calculation/trial_surface.h"
#include "analysis/searches/specified_surface.h"
#include "analysis/section/geometry.h"
#include "tests/analysis/test_surface_util.h"
#include "tests/analysis/command_run_seam.h"

namespace orv::test {
namespace {

double Shoelace(const std::vector<TM>& p) {
  double a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const TM& u = p[i];
    const TM& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return std::fabs(a) / 2;
}

// --- A planar block against the closed form ------------------------------------------

struct TPlanarCase {
  const char* Name;
  std::vector<TM> Ground;
  std::vector<TM> Soil;
  TM From, To;              // the slip plane, on the ground at both ends
  std::vector<TM> Wedge;    // the sliding mass above the plane
  double Gamma, Phi, C;
  std::int32_t Direction;
  std::int32_t MapScale;
};

double ClosedForm(const TPlanarCase& c) {
  const double W = Shoelace(c.Wedge) * c.Gamma;
  const double L = std::hypot(c.To.x - c.From.x, c.To.y - c.From.y);
  const double psi = std::atan(std::fabs(c.To.y - c.From.y) / std::fabs(c.To.x - c.From.x));
  return (c.C * L + W * std::cos(psi) * std::tan(c.Phi * DegToRad)) / (W * std::sin(psi));
}

std::vector<TPlanarCase> PlanarCases() {
  const std::vector<TM> g0 = {{0, 20}, {20, 20}, {40, 10}, {70, 10}};
  const std::vector<TM> s0 = {{0, 20}, {20, 20}, {40, 10}, {70, 10}, {70, 0}, {0, 0}};
  const std::vector<TM> g1 = {{0, 10}, {30, 10}, {50, 20}, {70, 20}};
  const std::vector<TM> s1 = {{0, 10}, {30, 10}, {50, 20}, {70, 20}, {70, 0}, {0, 0}};
  return {
      {"c_phi", g0, s0, {10, 20}, {40, 10}, {{10, 20}, {20, 20}, {40, 10}}, 18, 30, 10, 0, 1000},
      {"phi_only", g0, s0, {5, 20}, {40, 10}, {{5, 20}, {20, 20}, {40, 10}}, 18, 35, 0, 0, 1000},
      {"c_only", g0, s0, {14, 20}, {40, 10}, {{14, 20}, {20, 20}, {40, 10}}, 20, 0, 25, 0, 1000},
      {"scale_50", g0, s0, {10, 20}, {40, 10}, {{10, 20}, {20, 20}, {40, 10}}, 18, 30, 10, 0, 50},
      {"direction_1", g1, s1, {30, 10}, {60, 20}, {{30, 10}, {50, 20}, {60, 20}}, 18, 30, 10, 1, 200},
  };
}

class PlanarBlock : public ::testing::TestWithParam<TPlanarCase> {};

TEST_P(PlanarBlock, MatchesClosedFormAsSpecifiedSurfaceAndAsBlock) {
  const TPlanarCase& c = GetParam();
  TSurfaceHost host;
  TAnalysis a(host);
  a.Section.MapScale = c.MapScale;
  a.Section.SurfacePoints = ToUnits(c.Ground, c.MapScale);
  a.Section.Profiles.push_back({1, ToUnits(c.Soil, c.MapScale)});
  a.Section.FSoils = {MakeSoilMaterial(c.Gamma, c.Gamma + 2, c.Phi, c.C, "Soil", "clRed")};
  a.Params.FDirection = c.Direction;
  a.Params.FNumSlices = 20;
  const double expected = ClosedForm(c);

  // The user's surface: a single plane.
  a.Section.SpecificSurface = ToUnits({c.From, c.To}, c.MapScale);
  const TSurfaceRunSummary r = Fullyspecified1Click(a);
  ASSERT_TRUE(r.MinimumFos.has_value()) << c.Name;
  EXPECT_NEAR(*r.MinimumFos, expected, 0.005 * expected) << c.Name;

  // The same plane as a four-vertex block with its inner vertices on the plane.
  const TSoilTable soils(a.Section.FSoils);
  const TM p1{c.From.x + (c.To.x - c.From.x) / 3, c.From.y + (c.To.y - c.From.y) / 3};
  const TM p2{c.From.x + 2 * (c.To.x - c.From.x) / 3, c.From.y + 2 * (c.To.y - c.From.y) / 3};
  TCommandRun stages = a.StageRun();
  TCommandRunSeam::BuildSoilPolygons(stages);
  auto block = TTrialSurface::CreateBlock(4, 20, TSurfaceSection::From(test::WithSoils(stages.Inputs(), soils)),
                                          ToUnits(c.From, c.MapScale),
                                          ToUnits(p1, c.MapScale), ToUnits(p2, c.MapScale),
                                          ToUnits(c.To, c.MapScale));
  block->MakeSlices(a.Section.SurfacePoints, a.Section.Loads);
  EXPECT_NEAR(block->CarterFos(), expected, 0.005 * expected) << c.Name;
  // The ordinary FOS of a plane without water is the same closed form.
  EXPECT_NEAR(block->OrdinaryFos(block->FSlices), expected, 0.005 * expected) << c.Name;
}

// Slices narrower than the point tolerance (0.02 drawing units: 2 cm at
// 1 : 1000) keep their weights and base chords: the plane's closed form holds
// from 20 slices to the most the dialogs accept, at every drawing scale.
TEST_P(PlanarBlock, ClosedFormHoldsForNarrowSlicesAtEveryScale) {
  const TPlanarCase& c = GetParam();
  const double expected = ClosedForm(c);
  for (const std::int32_t scale : {1, 50, 1000}) {
    for (const std::int32_t slices : {20, 500, 2000, 10000}) {
      SCOPED_TRACE(testing::Message() << c.Name << ", 1 : " << scale << ", " << slices << " slices");
      TSurfaceHost host;
      TAnalysis a(host);
      a.Section.MapScale = scale;
      a.Section.SurfacePoints = ToUnits(c.Ground, scale);
      a.Section.Profiles.push_back({1, ToUnits(c.Soil, scale)});
      a.Section.FSoils = {MakeSoilMaterial(c.Gamma, c.Gamma + 2, c.Phi, c.C, "Soil", "clRed")};
      a.Params.FDirection = c.Direction;
      a.Params.FNumSlices = slices;
      a.Section.SpecificSurface = ToUnits({c.From, c.To}, scale);
      const TSurfaceRunSummary r = Fullyspecified1Click(a);
      ASSERT_TRUE(r.MinimumFos.has_value());
      EXPECT_NEAR(*r.MinimumFos, expected, 0.005 * expected);
      const TSoilTable soils(a.Section.FSoils);
      const TM p1{c.From.x + (c.To.x - c.From.x) / 3, c.From.y + (c.To.y - c.From.y) / 3};
      const TM p2{c.From.x + 2 * (c.To.x - c.From.x) / 3, c.From.y + 2 * (c.To.y - c.From.y) / 3};
      TCommandRun stages = a.StageRun();
      TCommandRunSeam::BuildSoilPolygons(stages);
      auto block = TTrialSurface::CreateBlock(4, slices, TSurfaceSection::From(test::WithSoils(stages.Inputs(), soils)),
                                              ToUnits(c.From, scale),
                                              ToUnits(p1, scale), ToUnits(p2, scale), ToUnits(c.To, scale));
      block->MakeSlices(a.Section.SurfacePoints, a.Section.Loads);
      EXPECT_NEAR(block->CarterFos(), expected, 0.005 * expected);
      EXPECT_NEAR(block->OrdinaryFos(block->FSlices), expected, 0.005 * expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, PlanarBlock, ::testing::ValuesIn(PlanarCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Fully specified surface ---------------------------------------------------------------

TEST(FullySpecified, WithoutSurfaceAsksForOne) {
  TSurfaceHost host;
  TAnalysis a(host);
  a.Section = MetreSection();
  const TSurfaceRunSummary r = Fullyspecified1Click(a);
  ASSERT_EQ(host.Errors.size(), 1u);
  EXPECT_EQ(host.Errors[0].Text, "You must define a surface first.");
  EXPECT_EQ(host.Errors[0].Caption, "Error");
  EXPECT_FALSE(r.Completed);
  // The command began at once (the window goes idle with the selection
  // tool); no surface to show.
  EXPECT_TRUE(a.Result().Began);
  EXPECT_EQ(a.Result().Critical.Kind, TSurfaceKind::None);
}

TEST(FullySpecified, ReportsTwoDecimalsAndDrawsTheSlices) {
  TSurfaceHost host;
  TAnalysis a(host);
  a.Section = MetreSection();
  a.Section.SpecificSurface = ToUnits({{10, 20}, {25, 9}, {45, 7}, {62, 10}}, 1000);
  a.SetResultLines({{1.5, 0}});
  const TSurfaceRunSummary r = Fullyspecified1Click(a);
  ASSERT_TRUE(r.MinimumFos.has_value());
  ASSERT_EQ(host.Info.size(), 2u);
  EXPECT_EQ(host.Info[0], "Done calculation.....");
  EXPECT_EQ(host.Info[1], "Calculated FOS : " + FormatFixed(*r.MinimumFos, 10, 2));
  EXPECT_EQ(host.Info[1].size(), std::string("Calculated FOS : 1.23").size());
  EXPECT_EQ(host.Progress, 1);
  ASSERT_GT(r.CriticalSlices, 0);
  const TCriticalSurface& critical = a.Result().Critical;
  EXPECT_EQ(critical.Kind, TSurfaceKind::Polygonal);
  ASSERT_EQ(static_cast<std::int32_t>(critical.Slices.size()), r.CriticalSlices);
  for (std::size_t k = 0; k < critical.Slices.size(); ++k) {
    EXPECT_EQ(critical.Slices[k].Number, static_cast<std::int32_t>(k) + 1);
    EXPECT_GE(critical.Slices[k].Outline.size(), 3u);
  }
  // The circle results are not touched.
  EXPECT_EQ(ResultTexts(a.ResultLines()), std::vector<std::string>{"1.500;0"});
}

TEST(FullySpecified, UnsolvableSurfaceIsNotReportedAsAFactorOfSafety) {
  TSurfaceHost host;
  TAnalysis a(host);
  a.Section = MetreSection();
  a.Section.SpecificSurface = ToUnits({{10, 20}, {30, -5}, {62, 10}}, 1000);
  const TSurfaceRunSummary r = Fullyspecified1Click(a);
  EXPECT_FALSE(r.MinimumFos.has_value());
  // Its base leaves the soils: the line before the last says so.
  ASSERT_EQ(host.Info.size(), 3u);
  EXPECT_EQ(host.Info[1],
            "The surface could not be cut into slices: a slice lies outside the ground or every soil (surface No 1).");
  EXPECT_EQ(host.Info[2], "*** No valid FS was calculated ***");
  for (const std::string& line : host.Info) EXPECT_EQ(line.find("500"), std::string::npos);
}

// A slope under still water stands as the same slope dry at its buoyant unit
// weight (20 - 9.81 kN/m3): pore and ponded forces balance the water's part.
// The Newton steps from the submerged surface's ordinary value (-1.9, which
// leaves the ponded water out) run off below zero; bracketed above the poles
// of the sum where every m_alpha is positive, the root is the dry slope's.
// Likewise a block surface of a slope under a horizontal seismic force, whose
// steps from 3.49 jump past the poles to 0.281, has its root at 1.764 (the
// same sum worked out by bisection from its slice table).
TEST(FullySpecified, SteppedPastThePolesTheSurfaceStillHasItsRoot) {
  const auto fos = [](const TSectionData& section, std::int32_t slices, double kh) {
    TSurfaceHost host;
    TAnalysis a(host);
    a.Section = section;
    a.Params.FNumSlices = slices;
    a.Params.FKh = static_cast<float>(kh);
    return Fullyspecified1Click(a).MinimumFos;
  };
  TSectionData submerged = MetreSection(test::Soil("18", "20", "30", "10"));
  submerged.SpecificSurface = ToUnits({{5, 20}, {20, 9}, {35, 7}, {44, 10}}, 1000);
  submerged.WaterLine = ToUnits({{-10, 30}, {80, 30}}, 1000);
  submerged.WaterPolygon = BuildWaterPolygon(submerged);
  TSectionData dry = submerged;
  dry.FSoils = {test::Soil("10.19", "10.19", "30", "10")};
  dry.WaterLine.clear();
  dry.WaterPolygon = BuildWaterPolygon(dry);
  const auto wet = fos(submerged, 20, 0.0), buoyant = fos(dry, 20, 0.0);
  ASSERT_TRUE(wet && buoyant);
  EXPECT_NEAR(*buoyant, 2.7338, 1e-4);
  EXPECT_NEAR(*wet, *buoyant, 1e-5 * *buoyant);

  TSectionData block = MetreSection(test::Soil("18", "18", "30", "10"));
  block.SpecificSurface = ToUnits({{18.178443813859540, 20.0}, {26.145842173187408, 5.36309473296072},
                                   {39.391325937095170, 4.606209946451705}, {47.42590414950032, 10.0}},
                                  1000);
  const auto seismic = fos(block, 20, 0.15);
  ASSERT_TRUE(seismic.has_value());
  EXPECT_NEAR(*seismic, 1.7644, 1e-4);
}

// A load normal to the slope face and water ponded against it push into the
// slope whichever way the mass moves: the mirrored section, with the mass moving
// the other way, has the same factor of safety.
TEST(FullySpecified, MirroredSectionWithNormalLoadOrPondedWaterKeepsItsFos) {
  struct TCase {
    const char* Name;
    std::vector<TLoadData> Loads;  // in metres at scale 1000
    std::vector<TM> WaterLine;
  };
  const std::vector<TCase> cases = {
      {"normal load on the face", {{ToUnits({{24, 18}, {36, 12}}, 1000), 40.0, 1}}, {}},
      {"ponded water", {}, {{0, 5}, {30, 15}, {70, 15}}},
      {"both", {{ToUnits({{22, 19}, {30, 15}}, 1000), 25.0, 1}}, {{0, 5}, {30, 15}, {70, 15}}},
  };
  const TSectionTransform mirror{1000, 0, 0, true};
  for (const TCase& c : cases) {
    TSectionData base = MetreSection();
    base.SpecificSurface = ToUnits({{10, 20}, {25, 9}, {45, 7}, {62, 10}}, 1000);
    base.Loads = c.Loads;
    base.WaterLine = ToUnits(c.WaterLine, 1000);
    base.WaterPolygon = BuildWaterPolygon(base);
    const auto fos = [](const TSectionData& section, std::int32_t direction) {
      TSurfaceHost host;
      TAnalysis a(host);
      a.Section = section;
      a.Params.FDirection = direction;
      return Fullyspecified1Click(a).MinimumFos;
    };
    const auto ref = fos(base, 0);
    const auto mirrored = fos(TransformSection(base, mirror), 1);
    ASSERT_TRUE(ref.has_value()) << c.Name;
    ASSERT_TRUE(mirrored.has_value()) << c.Name;
    EXPECT_NEAR(*mirrored, *ref, 1e-4 * *ref) << c.Name;
    // The sideways part of a normal load matters here: taken as vertical it
    // gives another value.
    if (c.Loads.empty()) continue;
    TSectionData vertical = base;
    for (TLoadData& l : vertical.Loads) l.FOrientation = 0;
    const auto other = fos(vertical, 0);
    ASSERT_TRUE(other.has_value()) << c.Name;
    EXPECT_GT(std::fabs(*other - *ref), 0.01) << c.Name;
  }
}

// A polyline along a slip circle is solved like Carter's Method on the circle,
// whose force formulation it shares, and takes the sideways parts of a normal
// load and of ponded water the same way round.
TEST(FullySpecified, PolylineAlongACircleMatchesCartersMethodWithNormalLoadAndPondedWater) {
  for (const bool normal : {false, true}) {
    // Both weigh the soil below the water line at its saturated unit weight.
    TSectionData section = MetreSection(test::Soil("18", "20", "30", "10"));
    section.Loads = {{ToUnits({{22, 19}, {34, 13}}, 1000), 40.0, normal ? 1 : 0}};
    section.WaterLine = ToUnits({{0, 5}, {30, 15}, {70, 15}}, 1000);
    section.WaterPolygon = BuildWaterPolygon(section);
    for (const std::int32_t direction : {0, 1}) {
      const TSectionData s = direction == 0 ? section : TransformSection(section, {1000, 0, 0, true});
      const double mx = direction == 0 ? 1.0 : -1.0;
      TCircleRun circle(s, mtCarter);
      circle.analysis.Params.FDirection = direction;
      circle.Run({mx * ReferenceCentre.x, ReferenceCentre.y}, ReferenceRadius);
      ASSERT_TRUE(circle.analysis.LastRun().MinimumFos.has_value()) << normal << direction;
      // The circle as drawn.
      const TSlipCircle& c = circle.analysis.Circles().front();

      TSurfaceHost host;
      TAnalysis a(host);
      a.Section = s;
      a.Params.FDirection = direction;
      const double from = std::atan2(c.FEntry.y - c.FCenter.y, c.FEntry.x - c.FCenter.x);
      const double to = std::atan2(c.FExit.y - c.FCenter.y, c.FExit.x - c.FCenter.x);
      a.Section.SpecificSurface = {c.FEntry};
      for (int k = 1; k < 60; ++k) {
        const double t = from + (to - from) * k / 60;
        a.Section.SpecificSurface.push_back(
            {c.FCenter.x + c.FRadius * std::cos(t), c.FCenter.y + c.FRadius * std::sin(t), 0.0});
      }
      a.Section.SpecificSurface.push_back(c.FExit);
      const auto fos = Fullyspecified1Click(a).MinimumFos;
      ASSERT_TRUE(fos.has_value()) << normal << direction;
      EXPECT_NEAR(*fos, circle.Fos(), 0.005 * circle.Fos())
          << "normal " << normal << ", direction " << direction;
    }
  }
}

TEST(FullySpecified, BadSoilRecordStopsWithAMessageAndRestoresTheDrawing) {
  TSurfaceHost host;
  TAnalysis a(host);
  a.Section = MetreSection(test::Soil("18", "20", "abc", "10"));
  a.Section.SpecificSurface = ToUnits({{10, 20}, {40, 10}}, 1000);
  const TSurfaceRunSummary r = Fullyspecified1Click(a);
  EXPECT_FALSE(r.Completed);
  ASSERT_EQ(host.Errors.size(), 1u);
  EXPECT_NE(host.Errors[0].Text.find("abc"), std::string::npos);
}

}  // namespace
}  // namespace orv::test
