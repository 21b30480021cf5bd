// The labels of a critical circle: their texts in metres at the drawing's
// scale, with the decimals of the radius the command that chose it states,
// and their places above the centre;
// no labels for another surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/section/result_labels.h"

namespace orv {
namespace {

// Runs CriticalSurfaceLabels on hand-filled critical surfaces and compares the text, kind and
// place of each label exactly. The texts are drawing units times the scale over 1000: at 1:50 a
// centre of 640 reads 32.000 and a radius of 468.188 reads 23.41, or 23.409 after OnePoint. The
// places stay in drawing units, so the same offsets hold at 1:50 and at 1:1000. A second test
// varies only the surface's kind and expects an empty list.
TEST(ResultLabels, ACircleIsLabelledInMetresAboveItsCentre) {
  const struct {
    const char* Name;
    TCriticalCircle Circle;
    std::vector<std::string> Texts;
  } cases[] = {
      {"1:50, the radius to the centimetre",
       {DoublePoint(640, 640), 468.188, 2.2964, 50, TCircleCommand::ByCircle},
       {"R=23.41 m", "C (32.000,32.000)", "F.O.S.: 2.296"}},
      {"the point search's radius to the millimetre",
       {DoublePoint(640, 640), 468.188, 2.2964, 50, TCircleCommand::OnePoint},
       {"R=23.409 m", "C (32.000,32.000)", "F.O.S.: 2.296"}},
      {"the other searches' to the centimetre",
       {DoublePoint(640, 640), 468.188, 2.2964, 50, TCircleCommand::Tangent},
       {"R=23.41 m", "C (32.000,32.000)", "F.O.S.: 2.296"}},
      {"1:1000, a negative centre",
       {DoublePoint(-12.5, 7.25), 20, 0.98765, 1000, TCircleCommand::GridSearch},
       {"R=20.00 m", "C (-12.500,7.250)", "F.O.S.: 0.988"}},
      {"the random search",
       {DoublePoint(-12.5, 7.25), 20, 0.98765, 1000, TCircleCommand::RandomSearch},
       {"R=20.00 m", "C (-12.500,7.250)", "F.O.S.: 0.988"}},
  };
  const TLabelKind kinds[] = {TLabelKind::Radius, TLabelKind::Centre, TLabelKind::Fos};
  // Same order as kinds: on the drawing the factor of safety stands highest at 6, the radius at 4
  // and the centre lowest at 2.
  const double above[] = {4, 2, 6};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TCriticalSurface surface;
    surface.Kind = TSurfaceKind::Circle;
    surface.Circle = c.Circle;
    const std::vector<TResultLabel> labels = CriticalSurfaceLabels(surface);
    // A wrong count ends the test here, because the loop below indexes three labels.
    ASSERT_EQ(labels.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(labels[i].Text, c.Texts[i]);
      EXPECT_EQ(labels[i].Kind, kinds[i]);
      EXPECT_EQ(labels[i].At.x, c.Circle.Centre.x);
      EXPECT_EQ(labels[i].At.y, c.Circle.Centre.y + above[i]);
    }
  }
}

TEST(ResultLabels, OnlyACircleHasLabels) {
  for (const TSurfaceKind kind : {TSurfaceKind::None, TSurfaceKind::Polygonal, TSurfaceKind::Searched}) {
    TCriticalSurface surface;
    surface.Kind = kind;
    // A complete circle is filled in, so an empty result comes from the kind and not from missing
    // circle data.
    surface.Circle = {DoublePoint(1, 2), 3, 1.5, 50, TCircleCommand::ByCircle};
    EXPECT_TRUE(CriticalSurfaceLabels(surface).empty()) << static_cast<int>(kind);
  }
}

}  // namespace
}  // namespace orv
