// What the section figure classes share: registration, stored properties as
// tagged texts and their round trip, copies of the own class, the segment
// read-out and the per-painting text font.
#include <gtest/gtest.h>

#include <QImage>

#include <map>
#include <memory>
#include <string>

#include "app/section/centers.h"
#include "app/section/control_point.h"
#include "app/section/load.h"
#include "app/section/search_lines.h"
#include "app/section/section_figure.h"
#include "app/section/section_kinds.h"
#include "app/section/soil_line.h"
#include "app/section/soil_profile.h"
#include "app/section/surface.h"
#include "app/section/water_line.h"
#include "cad/render/engine.h"
#include "record_helpers.h"
#include "section_fixture.h"
#include "tests/cad/figures/fake_drawing.h"

namespace orv::test {
namespace {

// A drawing without a view, with the section state and host.
struct TSectionDrawing {
  // The context is the address of this object's own state. A copied TSectionDrawing would still
  // point at the first one's state, so the tests build one in place and pass it by reference.
  TSectionDrawing() {
    RegisterSectionClasses(drawing);
    drawing.Context = &state;
  }
  TFakeDrawing drawing{2};
  TFakeSectionHost host;
  // Declared after host, so the host is already built when its address is taken here and is
  // destroyed after the state.
  TSectionState state{&host};
};

// Sets no FCaption, so the kind tags the tests expect of these figures have to come from the
// classes themselves. The figure goes on layer 1, which lets a test tell it from one that fell
// back to layer 0.
template <class T>
std::unique_ptr<TFigure> MakeSection(TSectionDrawing& d) {
  return TPolyline::Create<T>({{10, 50}, {30, 52}, {60, 40}}, 2, psSolid, clBlue, bsSolid, clBlack, 0, false,
                              d.drawing.LayerAt(1), 1, &d.drawing);
}

// Compares positions in the class list, not the whole list: other classes may stand between the
// named ones, but no named one may come before its predecessor.
TEST(SectionClasses, RegisteredInTheProgramsOrder) {
  TSectionDrawing d;
  const TFigureClassList& list = FigureClassList();
  const char* order[] = {"TSurface",    "TSoil",   "TWaterPolyLine", "TSoilProfile",     "TControlPoint",
                         "TTangentLine", "TSliceFigure", "TFortio", "TBlockLine", "TSpecificSurface", "TSoilNail"};
  std::size_t previous = 0;
  for (const char* name : order) {
    const TFigureClass* cls = list.Find(name);
    ASSERT_NE(cls, nullptr) << name;
    // The search for the position needs no end check, since Find has just returned this entry of
    // the same list.
    std::size_t at = 0;
    while (list.At(at) != cls) ++at;
    EXPECT_GE(at, previous) << name;
    previous = at;
  }
  // Registering again adds nothing.
  const std::size_t count = list.Count();
  RegisterSectionClasses(d.drawing);
  EXPECT_EQ(list.Count(), count);
}

TEST(SectionRecords, WriteReadWriteIsByteIdenticalAndKeepsClassAndKind) {
  TSectionDrawing d;
  d.host.Params = {1, 2, 35, 0.01f};
  const struct {
    const char* name;
    std::unique_ptr<TFigure> figure;
    const char* kind;
  } cases[] = {{"TSurface", MakeSection<TSurface>(d), kKindSurface},
               {"TSoil", MakeSection<TSoil>(d), kKindSoil},
               {"TWaterPolyLine", MakeSection<TWaterPolyLine>(d), kKindWater},
               {"TSoilProfile", MakeSection<TSoilProfile>(d), kKindSoilProfile}};
  // A profile's label stands inside it, where a profile's label is kept.
  auto& profile = static_cast<TSoilProfile&>(*cases[3].figure);
  profile.FLabelPoint = ProfileLabelPoint(profile.CopyPoints());
  for (const auto& c : cases) {
    const ByteBuffer first = c.figure->RecordBytes();
    // Layer 0 is passed in although the figure was written on layer 1; the check on FLayer below
    // thus proves that the layer is taken from the record.
    std::unique_ptr<TFigure> read =
        ReadFigureRecord(ByteSpan(first.data(), first.size()), d.drawing.LayerAt(0), 1, &d.drawing);
    ASSERT_NE(read, nullptr) << c.name;
    EXPECT_STREQ(read->ClassName(), c.name);
    EXPECT_EQ(read->FCaption, c.kind) << c.name;
    EXPECT_EQ(read->FLayer, d.drawing.LayerAt(1)) << c.name;
    // Writing the figure again and comparing all bytes also catches a stored property that has no
    // check of its own here.
    EXPECT_EQ(read->RecordBytes(), first) << c.name;
  }
  // The surface's record carries parameters, but reading it must not write them to the host.
  EXPECT_EQ(d.host.ParameterWrites, 0);
}

// A copy shares geometry, pen, layer and kind with its original but needs a name and a handle of
// its own.
TEST(SectionRecords, ACopyIsOfItsOwnClassWithItsRecordAndAName) {
  TSectionDrawing d;
  auto surface = MakeSection<TSurface>(d);
  const std::unique_ptr<TFigure> copy = surface->CloneFigure();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->ClassName(), "TSurface");
  EXPECT_EQ(copy->FCaption, kKindSurface);
  EXPECT_NE(copy->FName, surface->FName);
  EXPECT_NE(copy->FHandle, surface->FHandle);
  EXPECT_TRUE(SameXY(copy->CopyPoints(), surface->CopyPoints()));
  EXPECT_EQ(copy->FPenColor, surface->FPenColor);
  EXPECT_EQ(copy->FLayer, surface->FLayer);
  // The copy read the parameters its original wrote.
  EXPECT_EQ(static_cast<TSurface&>(*copy).StoredParameters().AppliedTo({}), d.host.Params);
}

// The figures the searches read, saved and read back: their class, kind tag
// and own tags, byte for byte; a copy keeps all three as well.
TEST(SectionRecords, SearchInputsKeepClassKindAndOwnTags) {
  // These figures are created directly, not through their tools, so each gets its kind tag by hand
  // before it is written.
  TSectionDrawing d;
  TLayer* layer = d.drawing.LayerAt(1);
  using TTags = std::map<std::uint8_t, std::string>;
  auto load = TPolyline::Create<TFortio>({{10, 50}, {30, 52}}, 1, psSolid, clBlue, bsClear, clBlue, 0, false, layer,
                                         1, &d.drawing);
  load->FCaption = kKindLoad;
  // The order of the properties is not that of the tags: the second value, 3.25, is written last,
  // under tag 183.
  load->SetProperties({12.5, 3.25, 1, 1});
  auto point = TVertex::Create<TControlPoint>(layer, 20, 30, 1, &d.drawing);
  point->FCaption = kKindControlPoint;
  point->FNumber = 7;
  auto tangent = TLine::Create<TTangentLine>(2, 0, 0, 10, 5, psDash, clRed, 0, layer, 1, &d.drawing);
  tangent->FCaption = kKindTangentLine;
  auto block = TLine::Create<TBlockLine>(2, 0, 0, 10, 5, psDash, clRed, 0, layer, 1, &d.drawing);
  block->FCaption = kKindBlockLine;
  // The number of surfaces comes first here but has the last tag, 184. The left angles 100 and 150
  // go to 182 and 183, the right angles 20 and 70 to 180 and 181.
  block->SetProperties({40, 100, 150, 20, 70});
  auto specific = TPolyline::Create<TSpecificSurface>({{0, 9}, {5, 2}, {9, 8}}, 2, psSolid, RGBColor(255, 19, 19),
                                                       bsClear, clWhite, 0, false, layer, 1, &d.drawing);
  specific->FCaption = kKindSpecific;
  auto nail = TLine::Create<TSoilNail>(2, 0, 0, 10, 5, psDash, clRed, 0, layer, 1, &d.drawing);
  nail->FCaption = kKindSoilNail;
  auto grid = TRectangle::Create<TCenters>(1, 10, 60, 50, 20, psSolid, clNavy, bsClear, clWhite, layer, 1, &d.drawing);
  grid->FCaption = kKindCenters;
  // The false is the show-coordinates flag. It is no text tag, so it is missing from the expected
  // tags below and is checked separately after the loop.
  grid->SetProperties({20, 10, false, "Courier New", 2.5});
  struct TCase {
    const char* name;
    std::unique_ptr<TFigure> figure;
    const char* kind;
    TTags tags;
  };
  // The array takes over the figures; load, point and the other pointers are null from here on.
  TCase cases[] = {
      {"TFortio", std::move(load), kKindLoad, {{180, "12.5"}, {181, "1"}, {182, "1"}, {183, "3.25"}}},
      {"TControlPoint", std::move(point), kKindControlPoint, {{180, "7"}}},
      {"TTangentLine", std::move(tangent), kKindTangentLine, {}},
      {"TBlockLine", std::move(block), kKindBlockLine, {{180, "20"}, {181, "70"}, {182, "100"}, {183, "150"}, {184, "40"}}},
      {"TSpecificSurface", std::move(specific), kKindSpecific, {}},
      {"TSoilNail", std::move(nail), kKindSoilNail, {}},
      {"TCenters", std::move(grid), kKindCenters, {{180, "20"}, {181, "10"}, {182, "Courier New"}, {183, "2.5"}}},
  };
  for (auto& c : cases) {
    const ByteBuffer first = c.figure->RecordBytes();
    EXPECT_EQ(OwnTextTags(first), c.tags) << c.name;
    std::unique_ptr<TFigure> read =
        ReadFigureRecord(ByteSpan(first.data(), first.size()), d.drawing.LayerAt(0), 1, &d.drawing);
    ASSERT_NE(read, nullptr) << c.name;
    EXPECT_STREQ(read->ClassName(), c.name);
    EXPECT_EQ(read->FCaption, c.kind) << c.name;
    EXPECT_EQ(read->RecordBytes(), first) << c.name;
    const std::unique_ptr<TFigure> copy = c.figure->CloneFigure();
    ASSERT_NE(copy, nullptr) << c.name;
    EXPECT_STREQ(copy->ClassName(), c.name);
    EXPECT_EQ(copy->FCaption, c.kind) << c.name;
    EXPECT_NE(copy->FName, c.figure->FName) << c.name;
    // Only the own tags are compared, not the whole record, because the copy's name differs from
    // the original's.
    EXPECT_EQ(OwnTextTags(copy->RecordBytes()), c.tags) << c.name;
    EXPECT_TRUE(SameXY(copy->CopyPoints(), c.figure->CopyPoints())) << c.name;
  }
  // The grid's show-coordinates flag is a one-byte tag, read back either way.
  auto& shown = static_cast<TCenters&>(*cases[6].figure);
  for (const bool flag : {true, false}) {
    shown.FShowCoords = flag;
    const ByteBuffer record = shown.RecordBytes();
    std::unique_ptr<TFigure> back = ReadFigureRecord(ByteSpan(record.data(), record.size()), nullptr, 1, &d.drawing);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<TCenters&>(*back).FShowCoords, flag);
  }
}

TEST(SectionRecords, NumberTexts) {
  TMemoryStream s;
  WriteSectionReal(s, 183, 0.005f);
  WriteSectionInt(s, 180, -12);
  WriteSectionFlag(s, 99, 1);
  // The reader walks the stream in the order of writing, so the three items must be read as real,
  // integer and flag.
  TByteReader r(s.View());
  TTaggedItem item;
  ASSERT_TRUE(ReadTaggedItem(r, item));
  EXPECT_EQ(item.Tag, 183);
  // The float is widened to double before it becomes text, which shows its rounding error at 15
  // significant digits. Narrowed again on reading, it gives exactly 0.005f.
  EXPECT_EQ(item.Text, "0.00499999988824129");
  float tolerance = 0.0f;
  ASSERT_TRUE(ReadSectionReal(item, tolerance));
  EXPECT_EQ(tolerance, 0.005f);
  ASSERT_TRUE(ReadTaggedItem(r, item));
  EXPECT_EQ(item.Text, "-12");
  ASSERT_TRUE(ReadTaggedItem(r, item));
  EXPECT_EQ(item.Kind, TagPayload::Byte);
  EXPECT_EQ(item.AsByte(), 1);

  // The range depends on the target: 2147483648 is one above the largest 32-bit integer yet fits a
  // float, and 1e40 fits a double but not a float. Blanks around a number are accepted, trailing
  // letters and nan are not.
  const struct {
    const char* text;
    bool isInt, isReal, isFloat;
  } cases[] = {{"20", true, true, true},        {" 7 ", true, true, true},     {"abc", false, false, false},
               {"", false, false, false},         {"1.5", false, true, true},    {"1e40", false, true, false},
               {"nan", false, false, false},      {"2147483648", false, true, true}, {"12abc", false, false, false}};
  for (const auto& c : cases) {
    TTaggedItem t;
    t.Tag = 180;
    t.Kind = TagPayload::String;
    t.Text = c.text;
    // 99 occurs in none of the texts, so a refused read that still stored something would show.
    std::int32_t i = 99;
    double r2 = 99.0;
    float f = 99.0f;
    EXPECT_EQ(ReadSectionInt(t, i), c.isInt) << c.text;
    EXPECT_EQ(ReadSectionReal(t, r2), c.isReal) << c.text;
    EXPECT_EQ(ReadSectionReal(t, f), c.isFloat) << c.text;
    if (!c.isInt) {
      EXPECT_EQ(i, 99) << c.text;  // left as it was
    }
    if (!c.isFloat) {
      EXPECT_EQ(f, 99.0f) << c.text;
    }
  }
}

// Length is drawing units times scale over 1000: from (0,0) to (3,-4) is 5 units, at 1:200 1.00 m.
// Directions run from 0 up to 360, so that segment's -53.13 degrees reads 306.87. A segment of no
// length reads 0 for both.
TEST(SectionReadout, LengthInMetresAndDirectionInDegrees) {
  const struct {
    TDoublePoint from, to;
    std::int32_t scale;
    const char* text;
  } cases[] = {{{0, 0}, {100, 0}, 50, "L=5.00 <0.00\xB0"},
               {{10, 10}, {10, 30}, 100, "L=2.00 <90.00\xB0"},
               {{10, 10}, {0, 0}, 1000, "L=14.14 <225.00\xB0"},
               {{0, 0}, {3, -4}, 200, "L=1.00 <306.87\xB0"},
               {{5, 5}, {5, 5}, 50, "L=0.00 <0.00\xB0"}};
  for (const auto& c : cases) EXPECT_EQ(SegmentReadout(c.from, c.to, c.scale), c.text) << c.text;
}

TEST(SectionFont, MadeForOnePaintingAndPutBack) {
  TFakeDrawing d;
  // Four pixels to a drawing unit: a text height of 3.0 becomes 12 pixels.
  d.BindScale(4.0);
  TDLDrawEngine& e = *d.Engine();
  e.Canvas().Font.Name = "Arial";
  e.Canvas().Font.Height = -11;
  e.Canvas().Font.Color = clRed;
  // A copy by value, taken before any TSectionFont changes the canvas font.
  const TCanvasFont before = e.Canvas().Font;
  // 0.875 gives 3.5 pixels, rounded to 4 or truncated to 3. 0.625 gives 2.5 and is expected as 2,
  // so a half goes to the even number.
  const struct {
    double height;
    bool truncate;
    std::int32_t pixels;
  } cases[] = {{3.0, false, 12}, {0.875, false, 4}, {0.875, true, 3}, {0.625, false, 2}};
  for (const auto& c : cases) {
    {
      // Lives only in this inner block: its destructor has to put the old font back before the
      // checks that follow. The colour is not its own and stays the canvas's red.
      TSectionFont font(e, "Tahoma", c.height, 900, c.truncate);
      EXPECT_EQ(font.PixelHeight(), c.pixels) << c.height;
      EXPECT_EQ(e.Canvas().Font.Height, c.pixels) << c.height;
      EXPECT_EQ(e.Canvas().Font.Name, "Tahoma");
      EXPECT_EQ(e.Canvas().Font.Escapement, 900);
      EXPECT_EQ(e.Canvas().Font.Width, 0);
      EXPECT_EQ(e.Canvas().Font.Charset, GREEK_CHARSET);
      EXPECT_EQ(e.Canvas().Font.Color, clRed);
    }
    EXPECT_TRUE(e.Canvas().Font.Plain() == before.Plain()) << c.height;
    EXPECT_EQ(e.Canvas().Font.Escapement, before.Escapement);
  }
}

}  // namespace
}  // namespace orv::test
