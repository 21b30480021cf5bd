// The ground surface: its drawing tool, the direction of movement, the soil
// region it leaves in the section state, its vertex drags and its look.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/section/section_kinds.h"
#include "app/section/surface.h"
#include "record_helpers.h"
#include "section_fixture.h"
#include "tests/cad/figures/fake_drawing.h"

namespace orv::test {
namespace {

TEST(SurfaceTool, ClickLeftOfThePreviousVertexKeepsItsX) {
  TSectionFixture f;
  f.DrawAndEnd("TSurface", {{10, 50}, {30, 50}, {20, 40}, {25, 30}, {50, 30}}, {60, 30});
  TPolyline* s = f.Last();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->ClassName(), "TSurface");
  EXPECT_EQ(s->FCaption, kKindSurface);
  EXPECT_TRUE(SameXY(f.Points(s), {{10, 50}, {30, 50}, {30, 40}, {30, 30}, {50, 30}}));
  EXPECT_EQ(s->FPenColor, clMaroon);
  EXPECT_EQ(s->FPenWidth, 3);
  EXPECT_FALSE(s->FClosed);
  // The state follows the new surface; the tool returns to the selection tool.
  EXPECT_TRUE(SameXY(f.state.SurfacePoints(), f.Points(s)));
  EXPECT_EQ(f.host.SelectToolCalls, 1);
  EXPECT_EQ(f.cad.ToolKind(), TDraftel::tkSelect);
}

TEST(SurfaceTool, ClickNearTheFirstVertexFromTheThirdClickEndsItOpenWithoutAClosingVertex) {
  TSectionFixture f;
  // Straight up, so the raise of x to the last vertex leaves the snapped point on the first vertex.
  f.Draw("TSurface", {{10, 20}, {10, 60}, {11.5, 21.5}});
  TPolyline* s = f.Last();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(SameXY(f.Points(s), {{10, 20}, {10, 60}}));
  EXPECT_FALSE(s->FClosed);
  EXPECT_EQ(f.cad.ToolKind(), TDraftel::tkSelect);
  EXPECT_EQ(f.cad.ToolFigure(), nullptr);
}

TEST(SurfaceTool, NearTheFirstVertexAtTheSecondClickIsAVertexNotTheEnd) {
  TSectionFixture f;
  f.Draw("TSurface", {{10, 20}, {12, 22}});
  EXPECT_EQ(f.D().FigureCount(), 0);
  ASSERT_NE(f.cad.ToolFigure(), nullptr);
  EXPECT_EQ(f.cad.ToolFigure()->ReadPoint(2).x, 10);  // snapped onto the first vertex
  EXPECT_EQ(f.cad.ToolFigure()->ReadPoint(2).y, 20);
}

TEST(SurfaceTool, DirectionOfMovementFollowsTheLastVertex) {
  const struct {
    const char* name;
    double lastY;
    std::int32_t before, direction;
  } cases[] = {{"5 above", 55, 0, 1}, {"5 below", 45, 1, 0}, {"level", 50, 0, 1}};
  for (const auto& c : cases) {
    TSectionFixture f;
    f.host.Params.FDirection = c.before;
    f.host.Params.FMethod = 2;
    f.DrawAndEnd("TSurface", {{10, 50}, {30, 50}, {40, c.lastY}}, {50, 50});
    EXPECT_EQ(f.host.Params.FDirection, c.direction) << c.name;
    EXPECT_EQ(f.host.Params.FMethod, 2) << c.name;  // only the direction is set
  }
  EXPECT_EQ(TSurface::DirectionOf({0, 0}, {0, 5}), 0);  // straight above
}

TEST(SurfaceTool, SoilRegionHasTheSurfaceClosedByABase1000BelowItsLowestVertex) {
  TSectionFixture f;
  // The last vertex lies 30 below the first: the base follows it, not the first vertex.
  f.DrawAndEnd("TSurface", {{10, 60}, {30, 60}, {40, 30}, {70, 30}}, {80, 30});
  const TDoublePointArr region = ContourPoints(f.state.SurfacePolygon());
  EXPECT_EQ(f.state.SurfacePolygon().NumContours(), 1);
  EXPECT_TRUE(SameXY(region, {{10, -970}, {10, 60}, {30, 60}, {40, 30}, {70, 30}, {70, -970}}));
  EXPECT_EQ(f.state.SurfaceFirstPoint().x, 10);
  EXPECT_EQ(f.state.SurfaceLastPoint().x, 70);
}

TEST(SurfaceTool, EndedBeforeItsSecondVertexMakesNothingAndKeepsTheSection) {
  for (int placed : {0, 1}) {
    TSectionFixture f;
    f.DrawAndEnd("TSurface", {{10, 50}, {30, 50}, {40, 45}}, {50, 50});
    const TDoublePointArr before = f.state.SurfacePoints();
    f.host.Params.FDirection = 0;
    const int writes = f.host.ParameterWrites;
    f.cad.SetTool(TDraftel::tkCreate, "TSurface");
    if (placed == 1) f.Click(20, 20);
    f.Click(25, 20, Qt::RightButton);
    EXPECT_EQ(f.D().FigureCount(), 1) << placed;
    EXPECT_TRUE(SameXY(f.state.SurfacePoints(), before)) << placed;
    EXPECT_EQ(f.host.ParameterWrites, writes) << placed;
    EXPECT_EQ(f.host.Params.FDirection, 0) << placed;
  }
}

TEST(SurfaceTool, SegmentReadOutShowsOnPanelOne) {
  TSectionFixture f;
  f.D().SetMapScale(50);
  f.cad.SetTool(TDraftel::tkCreate, "TSurface");
  f.Click(0, 50);
  f.Move(100, 50);
  EXPECT_EQ(f.host.Panel1, "L=5.00 <0.00\xB0");
  f.Move(-20, 70);  // left of the vertex: read as straight up from it
  EXPECT_EQ(f.host.Panel1, "L=1.00 <90.00\xB0");
}

TEST(SurfaceDrag, RebuildsTheSoilRegionAndKeepsTheDirectionAndParametersThroughUndo) {
  TSectionFixture f;
  f.DrawAndEnd("TSurface", {{10, 50}, {30, 50}, {50, 40}}, {60, 40});
  TPolyline* s = f.Last();
  ASSERT_TRUE(s->FSelected);  // selected on insertion
  const TCalculationParameters params = f.host.Params;
  const int writes = f.host.ParameterWrites;
  f.Press(50, 40);
  ASSERT_EQ(f.cad.Mouse().MouseMode, 2);
  f.Move(50.5, 41, Qt::LeftButton);
  f.Move(50, 60, Qt::LeftButton);
  f.Release(50, 60);
  EXPECT_TRUE(SameXY(f.state.SurfacePoints(), {{10, 50}, {30, 50}, {50, 60}}));
  EXPECT_TRUE(SameXY(ContourPoints(f.state.SurfacePolygon()),
                     {{10, -950}, {10, 50}, {30, 50}, {50, 60}, {50, -950}}));
  EXPECT_EQ(f.host.Params, params);  // not recomputed by a drag
  f.D().Undo();
  EXPECT_TRUE(SameXY(f.Points(f.Last()), {{10, 50}, {30, 50}, {50, 40}}));
  EXPECT_EQ(f.host.Params, params);  // the restored record leaves the parameters alone
  EXPECT_EQ(f.host.ParameterWrites, writes);
}

TEST(SurfaceLook, GreenFlagsPointInwardFromBothEnds) {
  TSectionFixture f;
  f.DrawAndEnd("TSurface", {{20, 40}, {50, 40}, {80, 40}}, {90, 40});
  f.D().DeselectFigure(f.Last());
  f.D().Refresh();
  EXPECT_GT(f.CountColour(20.8, 41.5, 22.5, 43.5, clGreen), 0);  // first flag, right of the pole
  EXPECT_EQ(f.CountColour(17.5, 41.5, 19.2, 43.5, clGreen), 0);
  EXPECT_GT(f.CountColour(77.5, 41.5, 79.0, 43.5, clGreen), 0);  // last flag, left of the pole
  EXPECT_EQ(f.CountColour(81.0, 41.5, 82.5, 43.5, clGreen), 0);
  EXPECT_GT(f.CountColour(19.8, 41.2, 20.2, 43.8, clGreen), 0);  // the poles
  EXPECT_GT(f.CountColour(79.8, 41.2, 80.2, 43.8, clGreen), 0);
}

TEST(SurfaceLook, NoGripsRightAfterAnInsertion) {
  TSectionFixture f;
  f.DrawAndEnd("TSurface", {{20, 40}, {50, 40}, {80, 40}}, {90, 40});
  ASSERT_TRUE(f.Last()->FSelected);
  f.host.Mode = emIdle;
  f.D().Refresh();
  const int shown = f.CountColour(48, 38, 52, 42, clBlue);
  f.host.Mode = emInserted;
  f.D().Refresh();
  EXPECT_GT(shown, 0);
  EXPECT_EQ(f.CountColour(48, 38, 52, 42, clBlue), 0);
}

}  // namespace
}  // namespace orv::test

// ---- The ground surface's record -----------------------------------------------------------

namespace orv::test {
namespace {

struct TSurfaceDrawing {
  TSurfaceDrawing() {
    RegisterSectionClasses(drawing);
    drawing.Context = &state;
  }
  // A surface made by its tool's last step, from a band of the given vertices.
  std::unique_ptr<TFigure> Make(std::initializer_list<TDoublePoint> Vertices) {
    TDoublePointArr band(Vertices);
    band.push_back(band.back());
    band.push_back(band.back());
    auto b = TPolyline::Create(band, 1, 0, clLime, 0, 0, 0, false, nullptr, 0, nullptr);
    return TSurface::Class().CreateFromRubberBand(&drawing, drawing.LayerAt(0), *b);
  }
  TFakeDrawing drawing;
  TFakeSectionHost host;
  TSectionState state{&host};
};

TEST(SurfaceRecord, ARisingSurfaceStoresTheParametersAsText) {
  TSurfaceDrawing d;  // start-up parameters
  auto s = d.Make({{10, 50}, {40, 50}, {60, 55}});
  ASSERT_NE(s, nullptr);
  const auto tags = OwnTextTags(s->RecordBytes());
  const std::map<std::uint8_t, std::string> expected = {
      {180, "1"},                    // direction, from the rising surface
      {181, "3"},                    // method
      {182, "20"},                   // slices
      {183, "0.00499999988824129"},  // tolerance, the 32-bit float's own value
      {184, "0"},  {185, "0"},       // kh, kv
      {186, "1"},  {187, "1"}, {188, "1"},  // Su, c' and phi' factors
      {189, "-1"}, {190, "0"},       // minimum depth, and its check off
      {191, "1"},  {192, "2"}, {193, "0.5"},  // interslice function, mu, nu
      {194, "1"},                    // "Check for malpha"
  };
  EXPECT_EQ(tags, expected);
}

// Every parameter the user sets travels with the surface and reads back as
// the same value: the floats to the bit.
TEST(SurfaceRecord, EveryParameterReadsBackAsItWasWritten) {
  TCalculationParameters set;
  set.FDirection = 1;
  set.FMethod = mtMorgensternPrice;
  set.FNumSlices = 35;
  set.FTolerance = 0.0007f;
  set.FKh = 0.1f;
  set.FKv = -0.05f;
  set.FSuFactor = 1.4f;
  set.FCFactor = 1.25f;
  set.FPhiFactor = 1.1f;
  set.FMinDepth = 0.3f;
  set.FFunctionType = 3;
  set.FFunctionMu = 1.7f;
  set.FFunctionNu = 0.3f;
  set.CheckMalpha = false;
  TCalculationParameters off = set;
  off.FMinDepth = -1.0f;
  off.FFunctionType = 2;
  off.CheckMalpha = true;
  for (const TCalculationParameters& p : {set, off}) {
    TSurfaceDrawing d;
    auto s = d.Make({{10, 50}, {60, 40}});
    d.host.Params = p;
    const ByteBuffer record = s->RecordBytes();
    d.host.Params = TCalculationParameters{};
    auto read = ReadFigureRecord(ByteSpan(record.data(), record.size()), d.drawing.LayerAt(0), 1, &d.drawing);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(static_cast<TSurface&>(*read).StoredParameters().AppliedTo({}), p) << p.FMinDepth;
  }
}

// A record of a file written before the later parameters were stored holds
// the first four: the others read as the defaults. Tags the surface does not
// know, of any payload, are read over and ignored; a depth whose switch is
// off reads as no depth check.
TEST(SurfaceRecord, AnOlderRecordReadsTheDefaultsAndUnknownTagsAreSkipped) {
  TSurfaceDrawing d;
  auto s = d.Make({{10, 50}, {60, 40}});
  TMemoryStream st;
  static_cast<TPolyline&>(*s).TPolyline::WriteRecord(st);
  WriteTaggedString(180, st, "1");
  WriteTaggedString(181, st, "2");
  WriteTaggedString(182, st, "30");
  WriteTaggedString(183, st, "0.01");
  WriteTaggedString(212, st, "later");
  WriteTaggedInt32(60, st, 7);
  WriteTaggedDouble(230, st, 2.5);
  const ByteBuffer old = st.TakeBytes();
  auto read = ReadFigureRecord(ByteSpan(old.data(), old.size()), d.drawing.LayerAt(0), 1, &d.drawing);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(SameXY(read->CopyPoints(), {{10, 50}, {60, 40}}));
  TCalculationParameters expected;
  expected.FDirection = 1;
  expected.FMethod = 2;
  expected.FNumSlices = 30;
  expected.FTolerance = 0.01f;
  EXPECT_EQ(static_cast<TSurface&>(*read).StoredParameters().AppliedTo({}), expected);

  TMemoryStream depth;
  static_cast<TPolyline&>(*s).TPolyline::WriteRecord(depth);
  WriteTaggedString(TSurface::tagMinDepth, depth, "0.5");
  WriteTaggedString(TSurface::tagMinDepthOn, depth, "0");
  const ByteBuffer off = depth.TakeBytes();
  read = ReadFigureRecord(ByteSpan(off.data(), off.size()), d.drawing.LayerAt(0), 1, &d.drawing);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(static_cast<TSurface&>(*read).StoredParameters().AppliedTo({}).FMinDepth, -1.0f);
}

TEST(SurfaceRecord, ReadingOneKeepsItsValuesAndLeavesTheParametersAlone) {
  TSurfaceDrawing d;
  auto s = d.Make({{10, 50}, {60, 40}});
  d.host.Params = {1, 2, 35, 0.01f};
  const ByteBuffer record = s->RecordBytes();
  d.host.Params = TCalculationParameters{};
  d.host.ParameterWrites = 0;
  auto read = ReadFigureRecord(ByteSpan(record.data(), record.size()), d.drawing.LayerAt(0), 1, &d.drawing);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(d.host.Params, TCalculationParameters{});
  EXPECT_EQ(d.host.ParameterWrites, 0);
  const TStoredParameters& stored = static_cast<TSurface&>(*read).StoredParameters();
  EXPECT_EQ(stored.AppliedTo({}), (TCalculationParameters{1, 2, 35, 0.01f}));
  // Without a host the record carries the values read.
  d.drawing.Context = nullptr;
  const auto tags = OwnTextTags(read->RecordBytes());
  EXPECT_EQ(tags.at(181), "2");
  EXPECT_EQ(tags.at(182), "35");
}

TEST(SurfaceRecord, TextsThatAreNoNumbersReadWithoutErrorAndSetNothing) {
  TSurfaceDrawing d;
  auto s = d.Make({{10, 50}, {60, 40}});
  TMemoryStream st;
  static_cast<TPolyline&>(*s).TPolyline::WriteRecord(st);
  WriteTaggedString(180, st, "1");
  WriteTaggedString(181, st, "x2");
  WriteTaggedString(182, st, "");
  WriteTaggedString(183, st, "abc");
  WriteTaggedString(184, st, "x7");
  // Floats that are no finite 32-bit number are no usable value either.
  WriteTaggedString(185, st, "nan");
  WriteTaggedString(187, st, "inf");
  WriteTaggedString(188, st, "1e308");
  WriteTaggedString(189, st, "0.5");
  const ByteBuffer record = st.TakeBytes();
  auto read = ReadFigureRecord(ByteSpan(record.data(), record.size()), d.drawing.LayerAt(0), 1, &d.drawing);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(SameXY(read->CopyPoints(), {{10, 50}, {60, 40}}));
  const TStoredParameters& stored = static_cast<TSurface&>(*read).StoredParameters();
  EXPECT_EQ(stored.FDirection, 1);
  EXPECT_FALSE(stored.FMethod.has_value());
  EXPECT_FALSE(stored.FNumSlices.has_value());
  EXPECT_FALSE(stored.FTolerance.has_value());
  EXPECT_FALSE(stored.FKh.has_value());
  EXPECT_FALSE(stored.FKv.has_value());
  EXPECT_FALSE(stored.FCFactor.has_value());
  EXPECT_FALSE(stored.FPhiFactor.has_value());
  EXPECT_EQ(stored.FMinDepth, 0.5f);
  TCalculationParameters before{0, 4, 25, 0.5f};
  TCalculationParameters after{1, 4, 25, 0.5f};
  after.FMinDepth = 0.5f;
  EXPECT_EQ(stored.AppliedTo(before), after);
  // Each is named with its text, in the order stored, so that opening can say which.
  std::vector<std::pair<int, std::string>> unusable;
  for (const auto& u : stored.Unusable) unusable.emplace_back(u.Tag, u.Text);
  EXPECT_EQ(unusable, (std::vector<std::pair<int, std::string>>{
                          {181, "x2"}, {182, ""}, {183, "abc"}, {184, "x7"}, {185, "nan"}, {187, "inf"}, {188, "1e308"}}));
}

}  // namespace
}  // namespace orv::test
