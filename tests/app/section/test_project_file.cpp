// A project on disk: the drawing and its soils side file read aside and
// written as a pair.
#include "app/section/project_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/section/section_kinds.h"
#include "app/section/section_state.h"
#include "app/section/soils_file.h"
#include "app/section/surface.h"
#include "cad/model/drawing.h"
#include "cad/figures/line.h"
#include "tests/support/soil_materials.h"

namespace orv {
namespace {

// Checks how a project is saved as a drawing plus a soils side file, read back, and refused when
// either file or a value in it is unusable. Section builds a drawing whose bytes go to
// WriteProject, and ReadProject must return the same soils and stored parameters or a message
// naming the file at fault. Further tests call the range check, the parameter messages and the
// search for a shared side file directly. The host below supplies the parameters through Params,
// and its other members do nothing of use here. Files go into a temporary folder made for each
// test.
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
  // Detaches the drawing from the section state before any member is destroyed.
  ~Section() { doc.SetHostContext(nullptr); }
  ByteBuffer Bytes() {
    TMemoryStream s;
    doc.SaveToStream(s);
    return s.TakeBytes();
  }
  // The order of these members matters: state is built from the address of host, and destruction
  // runs in reverse, so doc goes first and host last.
  THost host;
  TSectionState state{&host};
  TDLDrawing doc;
};

// A file that cannot be opened gives "<missing>" and not an empty array, so a comparison can tell
// a missing file from an empty one.
QByteArray ReadAll(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces whatever the file held. A failed ASSERT_TRUE returns from this helper alone; the
// calling test runs on, though it is marked as failed.
void WriteAll(const QString& Path, const QByteArray& Bytes) {
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Bytes);
}

// The description holds bytes outside ASCII, so that a change of encoding on the way to the side
// file or back would show.
const TSoilMaterials kSoils = {test::Soil("18.00", "20.00", "30.00", "5.00", "\xC1\xF1\xE3\xE9\xEB\xEF\xF2")};

TEST(ProjectFile, WrittenAsAPairAndReadBack) {
  QTemporaryDir dir;
  Section s;
  const ByteBuffer drawing = s.Bytes();
  QString message;
  const QString name = dir.filePath("a.b.orv");
  ASSERT_TRUE(WriteProject(name, ByteSpan(drawing.data(), drawing.size()), kSoils, message)) << message.toStdString();
  // The side file's name keeps the drawing's name up to its first dot: "a.b.orv" gives
  // "a_soils.txt", not "a.b_soils.txt".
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
  // A drawing without a surface has no record to take parameters from, and the answer is then no
  // value, not a set of defaults.
  EXPECT_FALSE(StoredProjectParameters(TDLDrawing()).has_value());
}

TEST(ProjectFile, AProjectThatCannotBeReadNamesTheFile) {
  QTemporaryDir dir;
  Section s;
  const ByteBuffer drawing = s.Bytes();
  QString message;
  ASSERT_TRUE(WriteProject(dir.filePath("good.orv"), ByteSpan(drawing.data(), drawing.size()), kSoils, message));
  // This copy of a good drawing gets no side file, so its case must fail on the soils and name
  // nosoils_soils.txt, not the drawing that was asked for.
  WriteAll(dir.filePath("nosoils.orv"), ReadAll(dir.filePath("good.orv")));
  WriteAll(dir.filePath("nodrawing_soils.txt"), "1;a\r\n");
  WriteAll(dir.filePath("text.orv"), "just some text\n");
  // The side file is there, though empty, so that a missing one cannot be what is reported for
  // this drawing. The same holds for cut.orv.
  WriteAll(dir.filePath("text_soils.txt"), "");
  QByteArray cut = ReadAll(dir.filePath("good.orv"));
  // Losing the last three bytes leaves the start of the file intact, so it must be reported as
  // damaged and not, like text.orv, as a wrong format.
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

  // The extra line makes the second drawing differ from the first; otherwise an overwritten old
  // drawing would pass the comparison below.
  s.doc.AppendFigure(TLine::Create(1, 0, 0, 5, 5, 0, clBlack, 0, s.doc.GetLayer(0), 1, &s.doc));
  const ByteBuffer second = s.Bytes();
  // The side file's name is taken by a folder in a second project folder; the drawing's in a third.
  QDir(dir.path()).mkpath("q/q_soils.txt");
  QDir(dir.path()).mkpath("r/r.orv");
  WriteAll(dir.filePath("q/q.orv"), oldDrawing);
  WriteAll(dir.filePath("r/r_soils.txt"), oldSoils);
  // The drawing itself could be written here, as only the side file is blocked. It must still keep
  // its old bytes, or new figures would stand beside old soils.
  EXPECT_FALSE(WriteProject(dir.filePath("q/q.orv"), ByteSpan(second.data(), second.size()), kSoils, message));
  EXPECT_TRUE(message.contains("q_soils.txt")) << message.toStdString();
  EXPECT_EQ(ReadAll(dir.filePath("q/q.orv")), oldDrawing);
  EXPECT_FALSE(WriteProject(dir.filePath("r/r.orv"), ByteSpan(second.data(), second.size()), kSoils, message));
  EXPECT_TRUE(message.contains("r.orv")) << message.toStdString();
  EXPECT_EQ(ReadAll(dir.filePath("r/r_soils.txt")), oldSoils);
  // QDir::Files leaves out the folder r.orv, so a further name in this list would be a file the
  // failed write left behind.
  EXPECT_EQ(QDir(dir.filePath("r")).entryList(QDir::Files), QStringList{"r_soils.txt"});
}

// What the analysis cannot take is named by its figure, its point and its
// value, at the drawing's scale (1 : 50 here: a unit is 0.05 m), the first
// one in the order the section holds them.
TEST(ProjectFile, SectionValuesTheAnalysisCannotTakeAreNamed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Builds a new sound section on each call, so the damage done by one case cannot reach the next.
  const auto section = [] {
    TSectionData s;
    s.SurfacePoints = {{0, 100, 0}, {50, 100, 0}, {90, 60, 0}};
    s.Profiles.push_back({1, {{0, 100, 0}, {90, 60, 0}, {90, 0, 0}, {0, 0, 0}}});
    s.Loads.push_back({{{5, 100, 0}, {15, 100, 0}}, 20.0});
    return s;
  };
  // Messages count from 1 by place in the list: SurfacePoints[1] is point 2, and the control point
  // given as 3 is still "Control point 1". Where both coordinates are NaN, x alone is named.
  // Distances are checked in metres and on both sides of the origin: y -4e10 units times 0.05 is
  // -2e9 m, beyond the limit of 1e9 m.
  const struct {
    const char* Name;
    std::function<void(TSectionData&)> Damage;
    const char* Says;  // empty: nothing is refused
  } cases[] = {
      {"sound", [](TSectionData&) {}, ""},
      // 2e10 units at 1 : 50 are 1e9 m, the farthest a point may lie.
      {"at the limit", [](TSectionData& s) { s.Profiles[0].Points[2].x = 2e10; }, ""},
      {"profile vertex", [](TSectionData& s) { s.Profiles[0].Points[1].x = 1e20; },
       "Soil profile 1, point 2: x 5E18 m lies farther from the origin than the analysis can take (at most "
       "1000000000 m)."},
      {"surface of NaN", [&](TSectionData& s) { s.SurfacePoints[1] = {nan, nan, 0}; },
       "The ground surface, point 2: x NAN is not a finite number."},
      {"below", [](TSectionData& s) { s.SurfacePoints[2].y = -4e10; },
       "The ground surface, point 3: y -2000000000 m lies farther from the origin than the analysis can take (at "
       "most 1000000000 m)."},
      {"water line", [&](TSectionData& s) { s.WaterLine = {{0, 90, 0}, {90, inf, 0}}; },
       "The water line, point 2: y INF is not a finite number."},
      {"load magnitude", [&](TSectionData& s) { s.Loads[0].FMagnitude1 = inf; },
       "Load 1: magnitude INF is not a finite number."},
      {"control point", [](TSectionData& s) { s.ControlPoints.push_back({3, {1e300, 0, 0}}); },
       "Control point 1: x 5E298 m lies farther from the origin than the analysis can take (at most 1000000000 "
       "m)."},
      {"grid corner", [](TSectionData& s) {
         // The message calls P4 point 3, so its number is not the digit in the field's name. The
         // value is -1e12 units times 0.05, or -5e10 m.
         TCentersData g;
         g.P4 = {0, -1e12, 0};
         s.Centers.push_back(g);
       },
       "Centre grid 1, point 3: y -50000000000 m lies farther from the origin than the analysis can take (at most "
       "1000000000 m)."},
      {"specified surface", [&](TSectionData& s) { s.SpecificSurface = {{0, 0, 0}, {nan, 0, 0}}; },
       "The specified surface, point 2: x NAN is not a finite number."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TSectionData s = section();
    c.Damage(s);
    // No problem found becomes an empty text, so the sound cases fail if any message comes back.
    EXPECT_EQ(SectionRangeProblem(s).value_or(""), c.Says);
  }
}

// Opening refuses such a project as it refuses a damaged file: the message
// names the file and the value.
TEST(ProjectFile, AProjectWhoseSectionTheAnalysisCannotTakeIsRefused) {
  QTemporaryDir dir;
  Section s;
  auto profile = TPolyline::Create({DoublePoint(0, 100), DoublePoint(1e20, 100), DoublePoint(0, 0)}, 1, 0, clGreen, 0,
                                   clWhite, 0, false, s.doc.GetLayer(0), 1, &s.doc);
  // The caption is what makes a plain polyline a soil profile. It has to be set before the figure
  // is moved into the drawing on the next line.
  profile->FCaption = kKindSoilProfile;
  s.doc.AppendFigure(std::move(profile));
  const ByteBuffer drawing = s.Bytes();
  QString message;
  // Writing does not refuse the far point; the refusal comes from ReadProject, where 1e20 units
  // times 0.05 give the 5E18 m of the message.
  ASSERT_TRUE(WriteProject(dir.filePath("far.orv"), ByteSpan(drawing.data(), drawing.size()), kSoils, message));
  TProject project;
  EXPECT_FALSE(ReadProject(dir.filePath("far.orv"), project, message));
  EXPECT_TRUE(message.startsWith("Cannot open ")) << message.toStdString();
  EXPECT_TRUE(message.contains("far.orv")) << message.toStdString();
  EXPECT_TRUE(message.endsWith("Soil profile 1, point 2: x 5E18 m lies farther from the origin than the analysis can "
                               "take (at most 1000000000 m)."))
      << message.toStdString();
}

// A stored parameter whose text is no usable number is named with its text
// and the start-up value that takes its place; the others are not.
TEST(ProjectFile, StoredParametersThatAreNoNumbersAreNamedWithTheirStartUpValues) {
  Section s;
  EXPECT_TRUE(ReplacedParameterLines(s.doc).empty());
  TFigure& surface = *s.doc.FigureAt(0);
  TMemoryStream record(surface.RecordBytes());
  // The new tags go behind those already in the record, so each kind written again below appears
  // twice and its later text counts.
  record.SeekToEnd();
  WriteTaggedString(TSurface::tagTolerance, record, "nan");
  WriteTaggedString(TSurface::tagMethod, record, "abc");
  // 1e308 fits a double but not a float, and must be refused just like text that is no number.
  WriteTaggedString(TSurface::tagCFactor, record, "1e308");
  WriteTaggedString(TSurface::tagKh, record, "0.1");
  // A long text is shown by its first 40 characters and "...", so these 100 characters cannot
  // swell the message.
  WriteTaggedString(TSurface::tagCheckMalpha, record, std::string(100, 'x'));
  s.doc.ReplaceFigure(&surface, ReadFigureRecord(record.View(), surface.FLayer, 1, &s.doc));
  EXPECT_EQ(ReplacedParameterLines(s.doc),
            (std::vector<std::string>{
                "Tolerance 'nan' stored in the project is not a usable number: the start-up value 0.005 is used.",
                "Method of analysis 'abc' stored in the project is not a usable number: the start-up value 3 is used.",
                "Partial factor for effective cohesion (c') '1e308' stored in the project is not a usable number: the "
                "start-up value 1 is used.",
                "Check for malpha < 0.20 '" + std::string(40, 'x') +
                    "...' stored in the project is not a usable number: the start-up value on is used."}));
  // They open as their start-up values (the later tag of a kind decides);
  // the usable one as stored.
  TCalculationParameters expected{1, mtCarter, 30, 0.005f};
  // Kh is the one added value that is usable, so it is kept. The method was first stored as 2, but
  // the later "abc" gives the start-up value and not a return to 2.
  expected.FKh = 0.1f;
  EXPECT_EQ(OpenedProjectParameters(s.doc, TCalculationParameters{}), expected);
}

TEST(ProjectFile, OtherProjectsSharingASideFileAreFound) {
  QTemporaryDir dir;
  for (const char* f : {"slope.v1.orv", "slope.txt", "other.orv", "slopes.orv"}) WriteAll(dir.filePath(f), "x");
  // The project asked about need not exist yet. Both names are cut at the first dot to "slope", so
  // they share slope_soils.txt; slope.txt is no project, and slopes.orv has a side file of its
  // own.
  EXPECT_EQ(OtherProjectSharingSoils(dir.filePath("slope.v2.orv")), dir.filePath("slope.v1.orv"));
  EXPECT_EQ(OtherProjectSharingSoils(dir.filePath("slope.orv")), dir.filePath("slope.v1.orv"));
  // A project is not reported as sharing with itself, so saving over it finds no other one.
  EXPECT_EQ(OtherProjectSharingSoils(dir.filePath("slope.v1.orv")), QString());
  EXPECT_EQ(OtherProjectSharingSoils(dir.filePath("third.orv")), QString());
}

}  // namespace
}  // namespace orv
