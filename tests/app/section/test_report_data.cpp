// The report's data of the section: the surface and water line as the section
// state holds them, the soil records' fields as stored (code page 1253 text
// as UTF-8), the slice table's values with 2 decimals (sizes in metres as the
// table holds them) and "Water_Exist".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/text_fields.h"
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

TEST(ReportData, SetsOfASectionWithWaterSoilsAndSlices) {
  TSectionFixture f;
  f.AddTagged("surface", {{0, 40}, {30.12345, 40}, {60, 10.0005}});
  f.AddTagged("water", {{0, 35.556}, {60, 8.004}});
  ASSERT_TRUE(f.state.Rebuild(f.D()));
  // Description "Clay {soft} \ alpha" in code page 1253; the numbers as written.
  const TSoilMaterials soils = {test::Soil("18.00", "20.00", "30.00", "10.00", "Clay {soft} \\ \xE1"),
                                test::Soil("17", "19", "25", "5", "Sand", "clYellow")};
  const std::vector<std::string> slices = {"1;1.5;5;-12.25;1.534;120.456;7.5;0;0;0.765",
                                           "2;1.5;0.0049999;3.333;1.5;-0.004;0;2.125;10;0"};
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

TEST(ReportData, ASliceLineThatIsNoNumberStopsTheReport) {
  const struct {
    const char* Name;
    const char* Line;
    const char* Message;
  } rows[] = {
      {"a value", "1;1.5;abc;0;0;0;0;0;0;0", "'abc' is not a valid floating point value"},
      {"a missing value", "1;1.5;2", "'' is not a valid floating point value"},
      {"the number", "x;1;1;1;1;1;1;1;1;1", "'x' is not a valid integer value"},
  };
  for (const auto& r : rows) {
    try {
      SliceRecords({r.Line});
      ADD_FAILURE() << r.Name;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), r.Message) << r.Name;
    }
  }
}

}  // namespace
}  // namespace orv::test
