// The soils side file: its name beside the project, its lines and bytes.
#include "app/section/soils_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

  // Written back: CR LF after every record; a Greek description stays byte for byte.
  const Records soils = {"1;18.00;20.00;30.00;5.00;\xC1\xF1\xE3\xE9\xEB\xEF\xF2;clRed;0.00;0.00",
                         "2;19.00;21.00;25.00;0.00;-;$00FF8000;0.00;0.00"};
  const ByteBuffer bytes = SoilRecordsBytes(soils);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text, soils[0] + "\r\n" + soils[1] + "\r\n");
  EXPECT_EQ(ReadSoilRecords(ByteSpan(bytes.data(), bytes.size())), soils);
  EXPECT_TRUE(SoilRecordsBytes({}).empty());
}

TEST(SoilsFile, AMissingFileIsNotFoundByName) {
  QTemporaryDir dir;
  std::vector<std::string> soils = {"kept"};
  QString message;
  const QString path = dir.filePath("a_soils.txt");
  EXPECT_FALSE(ReadSoilsFile(path, soils, message));
  EXPECT_TRUE(message.startsWith("File not found")) << message.toStdString();
  EXPECT_TRUE(message.contains("a_soils.txt"));
  EXPECT_EQ(soils, std::vector<std::string>{"kept"});
  // A folder of that name is no side file either.
  ASSERT_TRUE(QDir(dir.path()).mkdir("a_soils.txt"));
  EXPECT_FALSE(ReadSoilsFile(path, soils, message));

  QFile f(dir.filePath("b_soils.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("1;a\r\n2;b\r\n");
  f.close();
  ASSERT_TRUE(ReadSoilsFile(f.fileName(), soils, message));
  EXPECT_EQ(soils, (std::vector<std::string>{"1;a", "2;b"}));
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
    std::vector<std::string> soils = {"kept"};
    QString message;
    EXPECT_EQ(ReadSoilsFile(path, soils, message), c.Read) << message.toStdString();
    if (c.Read) {
      ASSERT_EQ(soils.size(), 2u);
      EXPECT_EQ(soils[0], "1;18;20;30;5;clay");
    } else {
      EXPECT_EQ(message, QStringLiteral("Cannot read %1: it is larger than 1 MiB").arg(QDir::toNativeSeparators(path)));
      EXPECT_EQ(soils, std::vector<std::string>{"kept"});
    }
  }
}

}  // namespace
}  // namespace orv
