// The report's data of the section: the surface and water line as the section
// state holds them, the soil records' fields as stored (code page 1253 text
// as UTF-8), the values of the critical surface's slices with 2 decimals
// (sizes in metres as the slices hold them) and "Water_Exist".
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "analysis/support/text_fields.h"
#include "app/section/report_data.h"
#include "section_fixture.h"

namespace orv::test {
namespace {

using TRows = std::vector<std::vector<std::string>>;

const TRecordSet& SetNamed(const TReportData& Data, const std::string& Name) {
  for (const TRecordSet& s : Data.Sets)
    if (s.Name == Name) return s;
  static const TRecordSet none;
  ADD_FAILURE() << "no set " << Name;
  return none;
}

// A slice of the critical surface with the nine values the report shows:
// width, height, alpha, base length, weight, pore force, ponded force, load, pressure head.
TResultSlice Slice(std::int32_t Number, std::array<float, 9> v) {
  TSlice s;
  s.FWidth = v[0];
  s.FHeight = v[1];
  s.FAlpha = v[2];
  s.FBaseLength = v[3];
  s.FWeight = v[4];
  s.FPoreForce = v[5];
  s.FPondedForce = v[6];
  s.FLoad = v[7];
  s.FPressureHead = v[8];
  return TResultSlice(Number, s, {});
}

TEST(ReportData, SetsOfASectionWithWaterSoilsAndSlices) {
  TSectionFixture f;
  f.AddTagged("surface", {{0, 40}, {30.12345, 40}, {60, 10.0005}});
  f.AddTagged("water", {{0, 35.556}, {60, 8.004}});
  ASSERT_TRUE(f.state.Rebuild(f.D()));
  // Description "Clay {soft} \ alpha" in code page 1253; the numbers as written.
  const TSoilMaterials soils = {test::Soil("18.00", "20.00", "30.00", "10.00", "Clay {soft} \\ \xE1"),
                                test::Soil("17", "19", "25", "5", "Sand", "clYellow")};
  const std::vector<TResultSlice> slices = {Slice(1, {1.5f, 5, -12.25f, 1.534f, 120.456f, 7.5f, 0, 0, 0.766f}),
                                            Slice(2, {1.5f, 0.0049999f, 3.333f, 1.5f, -0.004f, 0, 2.125f, 10, 0})};
  const TReportData data = SectionReportData(f.state, soils, slices);

  ASSERT_EQ(data.Variables.size(), 1u);
  EXPECT_EQ(data.Variables[0].Name, "Water_Exist");
  EXPECT_EQ(data.Variables[0].Value, "True");
  std::vector<std::string> order;
  for (const TRecordSet& s : data.Sets) order.push_back(s.Name);
  EXPECT_EQ(order, (std::vector<std::string>{"sur", "water1", "soils", "slices"}));

  const TRecordSet& sur = SetNamed(data, "sur");
  EXPECT_EQ(sur.Fields, (std::vector<std::string>{"PointNo", "X", "Y"}));
  EXPECT_EQ(sur.Rows, (TRows{{"1", "0.000", "40.000"}, {"2", "30.123", "40.000"}, {"3", "60.000", "10.001"}}));
  const TRecordSet& water = SetNamed(data, "water1");
  EXPECT_EQ(water.Fields, (std::vector<std::string>{"PointNo", "X", "Y"}));
  EXPECT_EQ(water.Rows, (TRows{{"1", "0.00", "35.56"}, {"2", "60.00", "8.00"}}));
  const TRecordSet& soil = SetNamed(data, "soils");
  EXPECT_EQ(soil.Fields, (std::vector<std::string>{"Id", "weight", "weight1", "phi", "c", "Des"}));
  EXPECT_EQ(soil.Rows, (TRows{{"1", "18.00", "20.00", "30.00", "10.00", "Clay {soft} \\ \xCE\xB1"},
                              {"2", "17", "19", "25", "5", "Sand"}}));
  const TRecordSet& slice = SetNamed(data, "slices");
  EXPECT_EQ(slice.Fields,
            (std::vector<std::string>{"Id", "width", "height", "alpha", "length", "weight", "ua", "ub", "q", "hp"}));
  // The height is the table's metres, not converted again by the map scale.
  EXPECT_EQ(slice.Rows, (TRows{{"1", "1.50", "5.00", "-12.25", "1.53", "120.46", "7.50", "0.00", "0.00", "0.77"},
                               {"2", "1.50", "0.00", "3.33", "1.50", "-0.00", "0.00", "2.12", "10.00", "0.00"}}));
}

TEST(ReportData, ASectionWithoutWaterLineOrResultsHasNoRecordsForThem) {
  TSectionFixture f;
  f.AddTagged("surface", {{0, 40}, {60, 10}});
  ASSERT_TRUE(f.state.Rebuild(f.D()));
  const TReportData data = SectionReportData(f.state, {}, {});
  EXPECT_EQ(data.Variables.at(0).Value, "False");
  EXPECT_EQ(SetNamed(data, "sur").Rows.size(), 2u);
  EXPECT_TRUE(SetNamed(data, "water1").Rows.empty());
  EXPECT_TRUE(SetNamed(data, "soils").Rows.empty());
  EXPECT_TRUE(SetNamed(data, "slices").Rows.empty());

  // A new project: no surface either.
  f.state.Clear();
  EXPECT_TRUE(SetNamed(SectionReportData(f.state, {}, {}), "sur").Rows.empty());
}

TEST(ReportData, ASliceValueThatIsNoNumberStopsTheReport) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* Name;
    TResultSlice Slice;
    const char* Message;
  } rows[] = {
      {"no number", Slice(1, {1.5f, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0, 0, 0, 0}),
       "'NAN' is not a valid floating point value"},
      {"infinite", Slice(1, {1.5f, 2, 0, 0, 0, 0, 0, 0, -inf}), "'-INF' is not a valid floating point value"},
  };
  for (const auto& r : rows) {
    try {
      SliceRecords({r.Slice});
      ADD_FAILURE() << r.Name;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), r.Message) << r.Name;
    }
  }
}

}  // namespace
}  // namespace orv::test
