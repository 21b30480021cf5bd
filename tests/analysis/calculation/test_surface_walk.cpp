// Random walk of a trial surface: random surfaces, steps, one move, shape rules.
#include <cmath>

#include <gtest/gtest.h>

#include "analysis/calculation/trial_surface.h"
#include "tests/analysis/test_surface_util.h"

namespace orv::test {
namespace {

// Walk tests share this setup. The constructor body fills the section first, because both the soil
// table and the soil polygons are derived from it. A test that changes the section afterwards has
// to rebuild whatever depends on the change.
struct TWalkFixture {
  TSurfaceInputs a;
  TSoilTable soils;
  TWalkFixture() {
    a.Section = MetreSection();
    soils.Assign(a.Section.FSoils);
    a.BuildSoilPolygons();
  }
  // Points are given in metres. At scale 1000 a metre is one drawing unit, so the tests compare
  // vertex positions with the same numbers they passed in.
  std::unique_ptr<TTrialSurface> Through(const std::vector<TM>& pts) { return SurfaceThrough(a, soils, ToUnits(pts, 1000)); }
};

double Tan(double deg) { return std::tan(deg * DegToRad); }

// The expected values fit a horizontal step and limit of half the mean segment width, 60 / 3 / 2 =
// 10, and a vertical step of height over vertex count, 12 / 4 = 3. With seven vertices these
// become 60 / 6 / 2 = 5 and 13 / 7.
TEST(RandomWalk, InitStepsFromTheExtent) {
  TWalkFixture f;
  auto s = f.Through({{0, 0}, {20, -10}, {40, -12}, {60, 0}});
  s->InitSteps();
  EXPECT_DOUBLE_EQ(s->FStepLimit, 10.0);
  for (std::int32_t i = 1; i <= 4; ++i) {
    EXPECT_DOUBLE_EQ(s->FVertices.Get(i).FStepX, 10.0);
    EXPECT_DOUBLE_EQ(s->FVertices.Get(i).FStepY, 3.0);
  }
  auto seven = f.Through({{0, 20}, {10, 14}, {20, 10}, {30, 8}, {40, 7}, {50, 8}, {60, 10}});
  seven->InitSteps();
  EXPECT_DOUBLE_EQ(seven->FStepLimit, 5.0);
  EXPECT_DOUBLE_EQ(seven->FVertices.Get(4).FStepY, 13.0 / 7.0);
}

// One row of the admissibility table. The limit flags switch the entrance and exit angle ranges on
// separately, and AnyShape lifts the concavity rule but not the vertex order or the soil check.
struct TShapeCase {
  const char* Name;
  std::int32_t Direction;
  bool AnyShape, EntranceLimits, ExitLimits;
  std::vector<TM> Points;
  bool Admissible;
};

// First segment descending at `first` degrees from (10, 20), a middle vertex at
// (40, 7), last segment rising at `last` degrees.
std::vector<TM> Shape(double first, double last) {
  // Shape(60, 30) puts the second vertex at y = 20 - 10.39 = 9.61, so the middle segment falls at
  // about 6 degrees. With a first angle of 30 it falls at about 22 degrees. Either way each
  // segment turns upwards from the one before, and only the angle limits can reject the surface.
  return {{10, 20}, {16, 20 - 6 * Tan(first)}, {40, 7}, {45, 7 + 5 * Tan(last)}};
}

// For direction 0 the entrance is the last segment and the exit the first; direction 1 swaps them.
// Shape(60, 30) therefore passes the entrance range 15 to 45 in direction 0, where 30 counts, and
// fails it in direction 1, where 60 does.
TEST(RandomWalk, AdmissibilityTable) {
  const TShapeCase cases[] = {
      {"plain", 0, false, false, false, Shape(60, 30), true},
      {"dir0_entrance_rising_50", 0, false, true, false, Shape(60, 50), false},
      {"dir0_entrance_rising_30", 0, false, true, false, Shape(60, 30), true},
      {"dir0_exit_descending_60", 0, false, false, true, Shape(60, 30), true},
      {"dir0_exit_descending_30", 0, false, false, true, Shape(30, 30), false},
      {"dir0_both_limits", 0, false, true, true, Shape(50, 20), true},
      {"dir1_entrance_first_30", 1, false, true, false, Shape(30, 30), true},
      {"dir1_entrance_first_60", 1, false, true, false, Shape(60, 30), false},
      {"dir1_exit_last_60", 1, false, false, true, Shape(30, 60), true},
      {"dir1_exit_last_30", 1, false, false, true, Shape(30, 30), false},
      {"last_falling_is_negative", 0, false, true, false, {{10, 20}, {20, 10}, {40, 7}, {45, 6}}, false},
      {"third_steeper_than_second", 0, false, false, false, {{10, 20}, {20, 15}, {30, 5}, {60, 10}}, false},
      {"third_steeper_any_shape", 0, true, false, false, {{10, 20}, {20, 15}, {30, 5}, {60, 10}}, true},
      {"straight_is_concave", 0, false, false, false, {{10, 20}, {25, 15}, {40, 10}}, true},
      {"x_order_broken", 0, true, false, false, {{10, 20}, {30, 8}, {25, 7}, {60, 10}}, false},
      {"x_repeated", 0, true, false, false, {{10, 20}, {30, 8}, {30, 7}, {60, 10}}, false},
      {"inner_vertex_in_the_air", 0, true, false, false, {{10, 20}, {30, 25}, {60, 10}}, false},
      {"inner_vertex_below_soil", 0, true, false, false, {{10, 20}, {30, -1}, {60, 10}}, false},
  };
  TWalkFixture f;
  for (const TShapeCase& c : cases) {
    auto s = f.Through(c.Points);
    s->FSection.Params.Direction = c.Direction;
    s->FAnyShape = c.AnyShape;
    s->FEntranceLimits = c.EntranceLimits;
    s->FExitLimits = c.ExitLimits;
    // The ranges are set for every row but count only where the row's flag is on:
    // dir1_entrance_first_30 passes although its last segment, at 30 degrees, lies outside the
    // exit range.
    s->FEntranceMin = 15;
    s->FEntranceMax = 45;
    s->FExitMin = 45;
    s->FExitMax = 75;
    EXPECT_EQ(s->IsAdmissible(), c.Admissible) << c.Name;
  }
}

TEST(RandomWalk, VertexInTheMiddleOfASegmentKeepsTheSurfaceConcave) {
  TWalkFixture f;
  // One soil everywhere, so only the shape counts.
  f.a.Section.Profiles[0].Points = ToUnits({{-1000, 1000}, {1000, 1000}, {1000, -1000}, {-1000, -1000}}, 1000);
  // The fixture built its polygons from the original profile, so they must be built again after
  // the profile's points are replaced.
  f.a.BuildSoilPolygons();
  TSeededRandom random(5);
  std::int32_t tested = 0;
  for (std::int32_t k = 0; k < 300; ++k) {
    // A random bowl: descending, flatter, rising.
    const double x1 = 100 * random.Next(), y1 = 100 * random.Next();
    // The three angle ranges keep the bowl concave for random numbers from 0 to 1: a fall of 20 to
    // 80 degrees, then a flatter fall of 1 to 19, then a rise.
    const double a1 = 20 + 60 * random.Next(), a2 = 1 + 18 * random.Next(), a3 = 5 + 60 * random.Next();
    const double d1 = 1 + 30 * random.Next(), d2 = 1 + 30 * random.Next(), d3 = 1 + 30 * random.Next();
    std::vector<TM> pts = {{x1, y1}};
    pts.push_back({pts.back().x + d1, pts.back().y - d1 * Tan(a1)});
    pts.push_back({pts.back().x + d2, pts.back().y - d2 * Tan(a2)});
    pts.push_back({pts.back().x + d3, pts.back().y + d3 * Tan(a3)});
    auto s = f.Through(pts);
    ASSERT_TRUE(s->IsAdmissible()) << k;
    for (std::int32_t add = 0; add < 3; ++add) {
      // Vertices count from 1, and the count grows with each insertion, so j runs 1, 2, 3. All
      // three midpoints land in the original first segment, cutting it into pieces of 1/2, 1/4,
      // 1/8 and 1/8. Collinear neighbours, whose slopes may differ by rounding, must still pass as
      // concave.
      const std::int32_t j = 1 + add % (s->FVertices.Count() - 1);
      const TDoublePoint a = s->FVertices.Get(j).FPos, b = s->FVertices.Get(j + 1).FPos;
      TSurfacePoint mid;
      mid.FPos = TDoublePoint{(a.x + b.x) / 2, (a.y + b.y) / 2, 0.0};
      s->FVertices.Insert(j + 1, mid);
      EXPECT_TRUE(s->IsAdmissible()) << k << " " << add;
    }
    ++tested;
  }
  EXPECT_EQ(tested, 300);
}

TEST(RandomWalk, FailedMoveRestoresThePositionAndHalvesTheSteps) {
  TWalkFixture f;
  auto s = f.Through({{10, 20}, {20, 12}, {40, 8}, {62, 10}});
  s->InitSteps();
  TSeededRandom random(7);
  for (std::int32_t a = 1; a <= 4; ++a) {
    s->FMinFos = 0.0f;  // nothing can beat it
    // This has to be a copy, since the move changes the vertex in place.
    const TSurfacePoint before = s->FVertices.Get(a);
    s->PerturbVertex(f.a.Section.SurfacePoints, f.a.Section.Loads, a, random);
    const TSurfacePoint& after = s->FVertices.Get(a);
    // Exact equality holds because the old position must be put back as it was, not reached by
    // stepping back. Each failed move thus leaves the same surface for the next vertex.
    EXPECT_EQ(after.FPos.x, before.FPos.x) << a;
    EXPECT_EQ(after.FPos.y, before.FPos.y) << a;
    EXPECT_EQ(after.FStepX, before.FStepX / 2) << a;
    EXPECT_EQ(after.FStepY, before.FStepY / 2) << a;
    EXPECT_EQ(s->FMinFos, 0.0f);
  }
}

TEST(RandomWalk, SuccessfulMoveLowersTheMinimumAndGrowsTheSteps) {
  TWalkFixture f;
  auto s = f.Through({{10, 20}, {20, 12}, {40, 8}, {62, 10}});
  s->InitSteps();
  TSeededRandom random(3);
  // The end vertex keeps to the ground.
  s->FMinFos = 500.0f;
  // A starting minimum of 500 lets an ordinary solved surface count as a success. Vertex 4 is an
  // end, so its new y must follow the ground at its new x.
  s->PerturbVertex(f.a.Section.SurfacePoints, f.a.Section.Loads, 4, random);
  ASSERT_LT(s->FMinFos, 500.0f);
  const TSurfacePoint& end = s->FVertices.Get(4);
  EXPECT_NE(end.FPos.x, 62.0);
  EXPECT_NEAR(end.FPos.y, SurfaceYAt(f.a.Section.SurfacePoints, end.FPos.x), 1e-9);
  EXPECT_EQ(end.FPrevPos.x, 62.0);
  // An inner vertex: the steps grow by the distance to the position before the previous success.
  const TSurfacePoint before = s->FVertices.Get(2);
  const float fosBefore = s->FMinFos;
  // The minimum is raised again so that the inner vertex's move is judged alone, not against the
  // factor the end vertex has just reached.
  s->FMinFos = 500.0f;
  s->PerturbVertex(f.a.Section.SurfacePoints, f.a.Section.Loads, 2, random);
  const TSurfacePoint& after = s->FVertices.Get(2);
  ASSERT_LT(s->FMinFos, 500.0f);
  // Growth is measured from the old FPrevPos, not the old FPos. With FPrevPos.x at 20 and an
  // accepted x of 23, the horizontal step grows by 3. FPrevPos then takes over the position just
  // left.
  EXPECT_DOUBLE_EQ(after.FStepX, before.FStepX + std::fabs(after.FPos.x - before.FPrevPos.x));
  EXPECT_DOUBLE_EQ(after.FStepY, before.FStepY + std::fabs(after.FPos.y - before.FPrevPos.y));
  EXPECT_EQ(after.FPrevPos.x, before.FPos.x);
  EXPECT_EQ(after.FPrevPos.y, before.FPos.y);
  // The slices belong to the accepted surface: solving again gives the kept minimum.
  s->MakeSlices(f.a.Section.SurfacePoints, f.a.Section.Loads);
  // CarterFos works on the current slices, so they are cut again first. The small tolerance allows
  // for the minimum being kept in single precision.
  EXPECT_NEAR(s->CarterFos(), s->FMinFos, 1e-5);
  (void)fosBefore;
}

TEST(RandomWalk, SettledWhenEveryInnerStepIsSmall) {
  TWalkFixture f;
  auto s = f.Through({{10, 20}, {20, 12}, {40, 8}, {62, 10}});
  s->InitSteps();
  // Only the horizontal step, 52 / 6, equals the limit here; the vertical one, 12 / 4 = 3, is
  // already below it. A step must be strictly smaller than the limit to count as settled.
  EXPECT_FALSE(s->IsConverged());  // steps equal the limit
  for (std::int32_t i = 2; i <= 3; ++i) {
    s->FVertices.Get(i).FStepX = s->FStepLimit * 0.9;
    s->FVertices.Get(i).FStepY = s->FStepLimit * 0.9;
  }
  s->FVertices.Get(1).FStepX = 1e9;  // end vertices do not count
  EXPECT_TRUE(s->IsConverged());
  // Comparisons with NaN are false, so the check has to ask whether a step is below the limit, not
  // whether it is above.
  s->FVertices.Get(3).FStepY = std::nan("");
  EXPECT_FALSE(s->IsConverged());
  // With two vertices there is no inner step to wait for, so the surface is settled at once.
  auto two = f.Through({{10, 20}, {62, 10}});
  two->InitSteps();
  EXPECT_TRUE(two->IsConverged());
}

TEST(RandomWalk, RandomSurfacesKeepToTheGroundAndTheAngleLimits) {
  TWalkFixture f;
  const TSurfaceSection sec = TSurfaceSection::From(f.a.Inputs(&f.soils));
  const TDoublePointArr& g = f.a.Section.SurfacePoints;
  std::int32_t ordered = 0;
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    TSeededRandom random(seed);
    // The first true asks for placed vertices; the numbers after the section are the entrance
    // range, 15 to 45, and the exit range, 45 to 75. The last two flags apply those limits.
    auto s = TTrialSurface::CreateRandom(4, 15, g, true, sec, 15, 45, 45, 75, true, true, nullptr, random);
    ASSERT_EQ(s->FVertices.Count(), 4);
    EXPECT_EQ(s->FMinFos, 500.0f);
    const TDoublePoint v1 = s->FVertices.Get(1).FPos, v2 = s->FVertices.Get(2).FPos;
    const TDoublePoint v3 = s->FVertices.Get(3).FPos, v4 = s->FVertices.Get(4).FPos;
    // The ground runs from 0 to 70, so each end must stay in its own half, split at 35.
    EXPECT_LE(v1.x, 35.0);
    EXPECT_GE(v4.x, 35.0);
    EXPECT_NEAR(v1.y, SurfaceYAt(g, v1.x), 1e-9);
    EXPECT_NEAR(v4.y, SurfaceYAt(g, v4.x), 1e-9);
    EXPECT_EQ(s->FVertices.Get(2).FPrevPos.x, v2.x);
    // Random vertices may come out of order in x, and the segment angles below would then mean
    // nothing. Such surfaces are skipped, and the count at the end makes sure that more than 30 of
    // the 60 were really checked.
    if (!(v1.x < v2.x && v2.x < v3.x && v3.x < v4.x)) continue;
    ++ordered;
    // Direction 0: the first segment descends at the exit angle, the last rises at the entrance angle.
    const double first = std::atan2(v1.y - v2.y, v2.x - v1.x) / DegToRad;
    const double last = std::atan2(v4.y - v3.y, v4.x - v3.x) / DegToRad;
    EXPECT_GE(first, 45 - 1e-3);
    EXPECT_LE(first, 75 + 1e-3);
    EXPECT_GE(last, 15 - 1e-3);
    EXPECT_LE(last, 45 + 1e-3);
  }
  EXPECT_GT(ordered, 30);

  // The same seed gives the same surface.
  TFixedSeedRandom r1(11), r2(11);
  // Changing a copy leaves sec at direction 0 for the surface made further down.
  TSurfaceSection leftwards = sec;
  leftwards.Params.Direction = 1;
  auto s1 = TTrialSurface::CreateRandom(4, 15, g, true, leftwards, 15, 45, 45, 75, false, false, nullptr, r1);
  auto s2 = TTrialSurface::CreateRandom(4, 15, g, true, leftwards, 15, 45, 45, 75, false, false, nullptr, r2);
  for (std::int32_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(s1->FVertices.Get(i).FPos.x, s2->FVertices.Get(i).FPos.x);
    EXPECT_EQ(s1->FVertices.Get(i).FPos.y, s2->FVertices.Get(i).FPos.y);
  }

  // Without the flag: the vertices wait at (0, 0) for the caller.
  TSeededRandom r3(1);
  auto blank = TTrialSurface::CreateRandom(6, 15, g, false, sec, 15, 45, 45, 75, true, true, nullptr, r3);
  ASSERT_EQ(blank->FVertices.Count(), 6);
  EXPECT_EQ(blank->FVertices.Get(6).FPos.x, 0.0);
  // Read in pairs with FMoveY, the entries give the eight directions of a move: the four
  // diagonals, then up and down, then right and left. The two arrays must keep the same order.
  EXPECT_EQ(blank->FMoveX, (std::array<std::int32_t, 8>{1, -1, 1, -1, 0, 0, 1, -1}));
  EXPECT_EQ(blank->FMoveY, (std::array<std::int32_t, 8>{1, 1, -1, -1, 1, -1, 0, 0}));
}

}  // namespace
}  // namespace orv::test
