// A project on disk: the drawing and its soils side file read aside and
// written as a pair.
#include "app/section/project_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/section/section_state.h"
#include "app/section/soils_file.h"
#include "app/section/surface.h"
#include "cad/document/drawing.h"
#include "cad/figures/line.h"
#include "tests/support/soil_materials.h"

namespace orv {
namespace {

class THost : public ISectionHost {
 public:
  TEditMode EditMode() const override { return emIdle; }
  void SetStatusPanel1(const std::string&) override {}
  void SelectTool() override {}
  TCalculationParameters Parameters() const override { return Params; }
  void SetParameters(const TCalculationParameters& Value) override { Params = Value; }
  TCalculationParameters Params;
};

// A drawing of one ground surface whose record carries the host's parameters.
struct Section {
  Section() {
    RegisterSectionClasses(doc);
    doc.SetHostContext(&state);
    doc.SetSaveWithPreview(false);
    host.Params = {1, 2, 30, 0.005f};
    doc.AppendFigure(TPolyline::Create<TSurface>({DoublePoint(0, 100), DoublePoint(50, 100), DoublePoint(90, 60)}, 1,
                                                 0, clGreen, 0, clWhite, 0, false, doc.GetLayer(0), 1, &doc));
  }
  ~Section() { doc.SetHostContext(nullptr); }
  ByteBuffer Bytes() {
    TMemoryStream s;
    doc.SaveToStream(s);
    return s.TakeBytes();
  }
  THost host;
  TSectionState state{&host};
  TDLDrawing doc;
};

QByteArray ReadAll(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString& Path, const QByteArray& Bytes) {
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Bytes);
}

const TSoilMaterials kSoils = {test::Soil("18.00", "20.00", "30.00", "5.00", "\xC1\xF1\xE3\xE9\xEB\xEF\xF2")};

TEST(ProjectFile, WrittenAsAPairAndReadBack) {
  QTemporaryDir dir;
  Section s;
  const ByteBuffer drawing = s.Bytes();
  QString message;
  const QString name = dir.filePath("a.b.orv");
  ASSERT_TRUE(WriteProject(name, ByteSpan(drawing.data(), drawing.size()), kSoils, message)) << message.toStdString();
  EXPECT_EQ(ReadAll(dir.filePath("a_soils.txt")),
            QByteArray("1;18.00;20.00;30.00;5.00;\xC1\xF1\xE3\xE9\xEB\xEF\xF2;clRed;0.00;0.00\r\n"));
  EXPECT_EQ(ReadAll(name),
            QByteArray(reinterpret_cast<const char*>(drawing.data()), static_cast<qsizetype>(drawing.size())));

  TProject project;
  ASSERT_TRUE(ReadProject(name, project, message)) << message.toStdString();
  EXPECT_EQ(project.Soils, kSoils);
  ASSERT_NE(project.Drawing.Document, nullptr);
  const std::optional<TStoredParameters> p = StoredProjectParameters(*project.Drawing.Document);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->AppliedTo({}), (TCalculationParameters{1, 2, 30, 0.005f}));
  EXPECT_FALSE(StoredProjectParameters(TDLDrawing()).has_value());
}

TEST(ProjectFile, AProjectThatCannotBeReadNamesTheFile) {
  QTemporaryDir dir;
  Section s;
  const ByteBuffer drawing = s.Bytes();
  QString message;
  ASSERT_TRUE(WriteProject(dir.filePath("good.orv"), ByteSpan(drawing.data(), drawing.size()), kSoils, message));
  WriteAll(dir.filePath("nosoils.orv"), ReadAll(dir.filePath("good.orv")));
  WriteAll(dir.filePath("nodrawing_soils.txt"), "1;a\r\n");
  WriteAll(dir.filePath("text.orv"), "just some text\n");
  WriteAll(dir.filePath("text_soils.txt"), "");
  QByteArray cut = ReadAll(dir.filePath("good.orv"));
  cut.chop(3);
  WriteAll(dir.filePath("cut.orv"), cut);
  WriteAll(dir.filePath("cut_soils.txt"), "");
  const struct {
    const char* File;
    const char* Says;
    const char* Names;
  } cases[] = {
      {"nosoils.orv", "File not found", "nosoils_soils.txt"},
      {"nodrawing.orv", "No such file", "nodrawing.orv"},
      {"text.orv", kNotValidStreamFormat, "text.orv"},
      {"cut.orv", "damaged", "cut.orv"},
  };
  for (const auto& c : cases) {
    TProject project;
    EXPECT_FALSE(ReadProject(dir.filePath(c.File), project, message)) << c.File;
    EXPECT_TRUE(message.contains(c.Says)) << message.toStdString();
    EXPECT_TRUE(message.contains(c.Names)) << message.toStdString();
  }
}

// A file of the pair that cannot be written leaves both old files as they were.
TEST(ProjectFile, AFailedWriteLeavesTheOldPair) {
  QTemporaryDir dir;
  Section s;
  const ByteBuffer first = s.Bytes();
  QString message;
  const QString name = dir.filePath("p.orv");
  ASSERT_TRUE(WriteProject(name, ByteSpan(first.data(), first.size()), kSoils, message));
  const QByteArray oldDrawing = ReadAll(name);
  const QByteArray oldSoils = ReadAll(dir.filePath("p_soils.txt"));

  s.doc.AppendFigure(TLine::Create(1, 0, 0, 5, 5, 0, clBlack, 0, s.doc.GetLayer(0), 1, &s.doc));
  const ByteBuffer second = s.Bytes();
  // The side file's name is taken by a folder in a second project folder; the drawing's in a third.
  QDir(dir.path()).mkpath("q/q_soils.txt");
  QDir(dir.path()).mkpath("r/r.orv");
  WriteAll(dir.filePath("q/q.orv"), oldDrawing);
  WriteAll(dir.filePath("r/r_soils.txt"), oldSoils);
  EXPECT_FALSE(WriteProject(dir.filePath("q/q.orv"), ByteSpan(second.data(), second.size()), kSoils, message));
  EXPECT_TRUE(message.contains("q_soils.txt")) << message.toStdString();
  EXPECT_EQ(ReadAll(dir.filePath("q/q.orv")), oldDrawing);
  EXPECT_FALSE(WriteProject(dir.filePath("r/r.orv"), ByteSpan(second.data(), second.size()), kSoils, message));
  EXPECT_TRUE(message.contains("r.orv")) << message.toStdString();
  EXPECT_EQ(ReadAll(dir.filePath("r/r_soils.txt")), oldSoils);
  EXPECT_EQ(QDir(dir.filePath("r")).entryList(QDir::Files), QStringList{"r_soils.txt"});
}

TEST(ProjectFile, OtherProjectsSharingASideFileAreFound) {
  QTemporaryDir dir;
  for (const char* f : {"slope.v1.orv", "slope.txt", "other.orv", "slopes.orv"}) WriteAll(dir.filePath(f), "x");
  EXPECT_EQ(OtherProjectSharingSoils(dir.filePath("slope.v2.orv")), dir.filePath("slope.v1.orv"));
  EXPECT_EQ(OtherProjectSharingSoils(dir.filePath("slope.orv")), dir.filePath("slope.v1.orv"));
  EXPECT_EQ(OtherProjectSharingSoils(dir.filePath("slope.v1.orv")), QString());
  EXPECT_EQ(OtherProjectSharingSoils(dir.filePath("third.orv")), QString());
}

}  // namespace
}  // namespace orv
