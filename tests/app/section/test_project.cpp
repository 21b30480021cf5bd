// The project: the section a calculation reads from it is the one read from
// the drawing's figures, and its results and shown surface.
#include <gtest/gtest.h>

#include "analysis/calculation/analysis.h"
#include "app/section/project.h"
#include "app/section/section_reader.h"
#include "section_fixture.h"

namespace orv::test {
namespace {

// Builds a small drawing for each mix of surface, profile and water line, and checks that the
// section the project keeps equals one read afresh from the same figures and soils. One side goes
// through Rebuild and then AnalysisSection, so Rebuild has to come first; the other goes straight
// through ReadAnalysisSection.
TEST(SlopeProject, ItsAnalysisSectionIsTheSectionReadFromTheFigures) {
  const struct {
    const char* name;
    bool surface, water, profile;
  } cases[] = {{"surface, profile and water", true, true, true},
               {"surface without water", true, false, true},
               {"water without surface", false, true, false},
               {"empty drawing", false, false, false}};
  for (const auto& c : cases) {
    TSectionFixture f;
    if (c.surface) f.AddTagged("surface", {{0, 40}, {30, 40}, {60, 10}});
    if (c.profile) f.AddTagged("soilprofile", {{0, 40}, {60, 10}, {60, -300}, {0, -300}});
    if (c.water) f.AddTagged("water", {{0, 35}, {60, -50}});
    TSlopeProject project;
    project.Soils() = {Soil("18.00", "20.00", "30.00", "5.00"), Soil("19.00", "21.00", "28.00", "0.00", "Sand")};
    ASSERT_TRUE(project.Section().Rebuild(f.D())) << c.name;

    const TSectionData read = ReadAnalysisSection(f.D(), project.Soils());
    const TSectionData kept = project.AnalysisSection();
    EXPECT_EQ(kept.MapScale, read.MapScale) << c.name;
    EXPECT_TRUE(SameXY(kept.SurfacePoints, read.SurfacePoints)) << c.name;
    EXPECT_TRUE(SameXY(kept.WaterLine, read.WaterLine)) << c.name;
    EXPECT_EQ(kept.WaterPolygon.Empty(), read.WaterPolygon.Empty()) << c.name;
    // The check above shows that both sides agree; this one pins the rule itself. A water polygon
    // needs both a surface and a water line, so "water without surface" must leave it empty.
    EXPECT_EQ(kept.WaterPolygon.Empty(), !(c.surface && c.water)) << c.name;
    EXPECT_TRUE(SameXY(ContourPoints(kept.WaterPolygon), ContourPoints(read.WaterPolygon))) << c.name;
    EXPECT_EQ(kept.Profiles.size(), read.Profiles.size()) << c.name;
    EXPECT_EQ(kept.FSoils, project.Soils()) << c.name;
  }
}

}  // namespace
}  // namespace orv::test
