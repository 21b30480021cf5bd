// The soils side file: its name beside the project, its records and bytes.
#include "app/section/soils_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "analysis/calculation/analysis.h"
#include "analysis/calculation/input_check.h"
#include "analysis/support/recording_host.h"
#include "tests/support/soil_materials.h"

namespace orv {
namespace {

ByteSpan Span(const std::string& S) { return ByteSpan(reinterpret_cast<const std::uint8_t*>(S.data()), S.size()); }

TEST(SoilsFile, NameIsTheProjectsFirstDotTokenWithTheSuffix) {
  const struct {
    const char* Project;
    const char* Side;
  } cases[] = {
      {"/p/slope.orv", "slope_soils.txt"},   {"/p/a.b.orv", "a_soils.txt"},
      {"/p/slope.rev.orv", "slope_soils.txt"}, {"/p/noext", "noext_soils.txt"},
      {"/p/.hidden.orv", "hidden_soils.txt"}, {"/p/..orv", "orv_soils.txt"},
      {"/p/dir.v2/x.orv", "x_soils.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(SoilsFileName(c.Project), c.Side) << c.Project;
  // Beside the project, from its absolute folder whatever the current directory.
  EXPECT_EQ(SoilsFilePath("/p/q/a.b.orv"), "/p/q/a_soils.txt");
  EXPECT_EQ(SoilsFilePath("rel/a.orv"), QDir::current().absoluteFilePath("rel/a_soils.txt"));
}

TEST(SoilsFile, LinesEndWithCrLfOrLfAndAFinalLineEndAddsNoRecord) {
  using Records = std::vector<std::string>;
  const struct {
    std::string Bytes;
    Records Expected;
  } cases[] = {
      {"", {}},
      {"1;18\r\n", {"1;18"}},
      {"1;18\r\n2;19", {"1;18", "2;19"}},
      {"1;18\n2;19\n", {"1;18", "2;19"}},
      {"\r\n\r\n", {"", ""}},
      {"a\rb\r\n", {"a\rb"}},  // a lone CR is a byte of the record
      {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadSoilRecords(Span(c.Bytes)), c.Expected) << c.Bytes;
  EXPECT_TRUE(SoilMaterialsBytes({}).empty());
}

// Materials made in the program are written as the soils dialog writes them:
// the list position, the texts as they stand, CR LF after each record; a
// Greek description stays byte for byte.
TEST(SoilsFile, NewMaterialsAreWrittenWithTheirPositionAndReadBackTheSame) {
  const TSoilMaterials soils = {test::Soil("18.00", "20.00", "30.00", "5.00", "\xC1\xF1\xE3\xE9\xEB\xEF\xF2"),
                                test::Soil("19.00", "21.00", "25.00", "0.00", "-", "$00FF8000")};
  const ByteBuffer bytes = SoilMaterialsBytes(soils);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "1;18.00;20.00;30.00;5.00;\xC1\xF1\xE3\xE9\xEB\xEF\xF2;clRed;0.00;0.00\r\n"
            "2;19.00;21.00;25.00;0.00;-;$00FF8000;0.00;0.00\r\n");
  const TSoilMaterials back = ReadSoilMaterials(ByteSpan(bytes.data(), bytes.size()));
  EXPECT_EQ(back, soils);
  EXPECT_TRUE(SameSoilsFile(back, soils));
}

// Every side file the tests keep, and every record of the sections' inputs,
// is written back as it was read: the records byte for byte, each ended by
// CR LF (a file of LF line ends comes back with CR LF, as the program always
// wrote its side files).
TEST(SoilsFile, ReadAndWrittenBackUnchangedGivesTheSameRecords) {
  const char* const files[] = {"projects/reference_slope_soils.txt", "fuzz/fuzz_soils_file/two_soils.txt",
                               "fuzz/fuzz_soils_file/odd_fields.txt"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    QFile f(QStringLiteral(ORV_FIXTURES "/") + QString::fromLatin1(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::string bytes = f.readAll().toStdString();
    std::string expected;
    for (const std::string& r : ReadSoilRecords(Span(bytes))) expected += r + "\r\n";
    const ByteBuffer written = SoilMaterialsBytes(ReadSoilMaterials(Span(bytes)));
    EXPECT_EQ(std::string(written.begin(), written.end()), expected);
    if (bytes.find("\r\n") != std::string::npos) {
      EXPECT_EQ(expected, bytes);
    }
  }
  for (const auto& entry : std::filesystem::directory_iterator(ORV_FIXTURES "/sections")) {
    std::ifstream in(entry.path());
    const nlohmann::json doc = nlohmann::json::parse(in);
    std::int32_t number = 0;
    for (const auto& record : doc.value("soils", nlohmann::json::array())) {
      const std::string text = record.get<std::string>();
      EXPECT_EQ(SoilRecordOf(SoilMaterialOfRecord(text), ++number), text) << entry.path();
    }
  }
}

// The fields of a record, as every reader of the side file took them: the
// n-th run of characters without ";" is field n, so an empty field moves the
// later ones forward and a field past the end is empty. A number that is not
// one keeps its text, and the calculation that needs it stops with a message
// that quotes it.
TEST(SoilsFile, RecordFieldsAndTheMessagesOfFieldsThatAreNoNumbers) {
  using Texts = std::vector<std::string>;
  const auto texts = [](const TSoilMaterial& m) {
    return Texts{m.UnitWeight.Text(), m.SaturatedWeight.Text(), m.FrictionAngle.Text(), m.Cohesion.Text(),
                 m.Description,       m.Colour,                 m.MaxOffset,           m.MinOffset};
  };
  const struct {
    const char* Record;
    Texts Fields;
    const char* Message;  // of a calculation over a profile of this material; none when it runs
  } cases[] = {
      {"1;18.00;20.00;30.00;10.00;Clay;clRed;0.00;0.00",
       {"18.00", "20.00", "30.00", "10.00", "Clay", "clRed", "0.00", "0.00"}, nullptr},
      {"1;18;20;30;10", {"18", "20", "30", "10", "", "", "", ""}, nullptr},
      {"1; 18 ;20;30;10;a b;clRed;0;0;extra", {" 18 ", "20", "30", "10", "a b", "clRed", "0", "0"}, nullptr},
      {";;1;;18;20;;30;10;;", {"18", "20", "30", "10", "", "", "", ""}, nullptr},
      {"2;17;;25;5;Sand;clYellow", {"17", "25", "5", "Sand", "clYellow", "", "", ""},
       "Soil 1: cohesion 'Sand' is not a number."},
      {"", {"", "", "", "", "", "", "", ""}, "Soil 1: unit weight '' is not a number."},
      {"1", {"", "", "", "", "", "", "", ""}, "Soil 1: unit weight '' is not a number."},
      {"1;x;20;30;10;Clay", {"x", "20", "30", "10", "Clay", "", "", ""}, "Soil 1: unit weight 'x' is not a number."},
      {"1;18;1e400;30;10", {"18", "1e400", "30", "10", "", "", "", ""},
       "Soil 1: saturated unit weight '1e400' is not a number."},
      {"1;18;20;nan;10", {"18", "20", "nan", "10", "", "", "", ""},
       "Soil 1: friction angle 'nan' is not a number."},
      {"1;18;20;30", {"18", "20", "30", "", "", "", "", ""}, "Soil 1: cohesion '' is not a number."},
      {"1;18;20;30;1,5;Clay", {"18", "20", "30", "1,5", "Clay", "", "", ""},
       "Soil 1: cohesion '1,5' is not a number."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Record);
    const TSoilMaterial m = SoilMaterialOfRecord(c.Record);
    EXPECT_EQ(texts(m), c.Fields);
    EXPECT_EQ(SoilRecordOf(m, 7), c.Record);  // unchanged: written as read

    TRecordingHost host;
    TAnalysis a(host);
    a.Section.SurfacePoints = {{0, 20, 0}, {40, 20, 0}};
    a.Section.Profiles.push_back({1, {{0, 20, 0}, {40, 20, 0}, {40, 0, 0}, {0, 0, 0}}});
    a.Section.FSoils = {m};
    const std::optional<std::string> problem = SectionInputProblem(a.Section, a.Params);
    EXPECT_EQ(problem.value_or("none"), c.Message ? c.Message : "none");
  }
}

// A material changed since it was read is written afresh from its fields with
// its place in the list; the others keep their records. Whether the project's
// soils changed is whether the side file would change.
TEST(SoilsFile, AChangedMaterialIsWrittenAfreshTheOthersAsRead) {
  const std::string odd = "5;18;20;;10;-;clLime";
  TSoilMaterials soils = {SoilMaterialOfRecord(odd), SoilMaterialOfRecord("9;1;2;3;4;x;clRed;0;0")};
  const TSoilMaterials before = soils;
  EXPECT_TRUE(SameSoilsFile(soils, before));
  soils[1].Description = "y";
  EXPECT_EQ(SoilRecordOf(soils[0], 1), odd);
  EXPECT_EQ(SoilRecordOf(soils[1], 2), "2;1;2;3;4;y;clRed;0;0");
  EXPECT_FALSE(SameSoilsFile(soils, before));
  // Changed back: the record read is written again.
  soils[1].Description = "x";
  EXPECT_EQ(SoilRecordOf(soils[1], 2), "9;1;2;3;4;x;clRed;0;0");
  EXPECT_TRUE(SameSoilsFile(soils, before));
  // The same values written differently are another side file.
  TSoilMaterial same = SoilMaterialOfRecord("9;1;2;3;4;x;clRed;0;0");
  EXPECT_EQ(same, soils[1]);
  same.ReadAs.clear();
  EXPECT_FALSE(SameSoilsFile({soils[0], same}, before));
  EXPECT_FALSE(SameSoilsFile({soils[0]}, before));
}

TEST(SoilsFile, AMissingFileOrOneThatIsNoRegularFileSaysWhich) {
  QTemporaryDir dir;
  const TSoilMaterials kept = {test::Soil("1", "2", "3", "4", "kept")};
  TSoilMaterials soils = kept;
  QString message;
  const QString path = dir.filePath("a_soils.txt");
  EXPECT_FALSE(ReadSoilsFile(path, soils, message));
  EXPECT_TRUE(message.startsWith("File not found")) << message.toStdString();
  EXPECT_TRUE(message.contains("a_soils.txt"));
  EXPECT_EQ(soils, kept);
  // A folder or a device of that name is there but is no side file, and says so.
  ASSERT_TRUE(QDir(dir.path()).mkdir("a_soils.txt"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath("z_soils.txt")));
  for (const QString& other : {path, dir.filePath("z_soils.txt")}) {
    EXPECT_FALSE(ReadSoilsFile(other, soils, message));
    EXPECT_EQ(message, "Not a regular file: " + other);
    EXPECT_EQ(soils, kept);
  }

  QFile f(dir.filePath("b_soils.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("1;a\r\n2;b\r\n");
  f.close();
  ASSERT_TRUE(ReadSoilsFile(f.fileName(), soils, message));
  ASSERT_EQ(soils.size(), 2u);
  EXPECT_EQ(soils[0].ReadAs, "1;a");
  EXPECT_EQ(soils[1].UnitWeight.Text(), "b");
}

// A side file larger than any soils list is refused before it is read (the
// files are sparse: read whole, the largest took minutes and gigabytes).
TEST(SoilsFile, AFileLargerThanAnySoilsListIsRefusedUnread) {
  QTemporaryDir dir;
  const struct {
    std::uint64_t Size;
    bool Read;
  } cases[] = {{std::uint64_t{1} << 30, false}, {kMaxSoilsFileSize + 1, false}, {kMaxSoilsFileSize, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Size);
    const QString path = dir.filePath("big_soils.txt");
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("1;18;20;30;5;clay\r\n");
    }
    std::filesystem::resize_file(path.toStdString(), c.Size);
    const TSoilMaterials kept = {test::Soil("1", "2", "3", "4", "kept")};
    TSoilMaterials soils = kept;
    QString message;
    EXPECT_EQ(ReadSoilsFile(path, soils, message), c.Read) << message.toStdString();
    if (c.Read) {
      ASSERT_EQ(soils.size(), 2u);
      EXPECT_EQ(soils[0].Description, "clay");
    } else {
      EXPECT_EQ(message, QStringLiteral("Cannot read %1: it is larger than 1 MiB").arg(QDir::toNativeSeparators(path)));
      EXPECT_EQ(soils, kept);
    }
  }
}

}  // namespace
}  // namespace orv
