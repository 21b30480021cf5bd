// "RTF Report" on the main window: the report's name in the temporary folder
// (the next free one, every other file and link there left alone), what the
// written document holds as an RTF reader reads it back, the section as it
// stands after undo, redo and Open, and templates that cannot be filled,
// which leave no file behind and open nothing.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "analysis/calculation/analysis.h"
#include "analysis/commands/circle_commands.h"
#include "analysis/support/text_fields.h"
#include "app/section/project.h"
#include "app/section/section_state.h"
#include "app/section/soil_profile.h"
#include "app/section/surface.h"
#include "app/ui/commands/calculation_commands.h"
#include "app/ui/commands/file_commands.h"
#include "app/ui/commands/report_command.h"
#include "app/ui/widgets/toast.h"
#include "cad/model/edit_selection.h"
#include "cad/model/insertion.h"
#include "foundation/codepage/codepage.h"
#include "tests/app/window_fixture.h"

namespace orv::test {
namespace {

// ---------------------------------------------------------------------------
// A small RTF reader: balanced groups, control words and symbols, \'hh in
// code page 1252, \uN with its one fallback character skipped, and the
// destinations (font and colour tables, stylesheet, information, {\*...})
// left out. Table cells end at \cell and rows at \row; other text ends at
// \par. Each row remembers the last paragraph before it.
struct TRtfDocument {
  std::vector<QString> Paragraphs;
  struct TRow {
    QString After;  // the last paragraph before the row
    std::vector<QString> Cells;
  };
  std::vector<TRow> Rows;

  // The rows after the paragraph, the header row left out.
  std::vector<std::vector<QString>> Table(const QString& After) const {
    std::vector<std::vector<QString>> rows;
    for (const TRow& r : Rows)
      if (r.After == After) rows.push_back(r.Cells);
    if (!rows.empty()) rows.erase(rows.begin());
    return rows;
  }
};

bool ReadRtf(const QByteArray& Rtf, TRtfDocument& Doc, std::string& Error) {
  struct TGroup {
    bool Skip = false;
  };
  std::vector<TGroup> groups;
  QString text;
  std::vector<QString> cells;
  qsizetype i = 0;
  const qsizetype n = Rtf.size();
  const auto put = [&](const QString& s) {
    if (!groups.empty() && !groups.back().Skip) text += s;
  };
  while (i < n) {
    const char c = Rtf[i];
    if (c == '{') {
      groups.push_back(groups.empty() ? TGroup{} : groups.back());
      ++i;
    } else if (c == '}') {
      if (groups.empty()) return Error = "a group closed that was never opened", false;
      groups.pop_back();
      ++i;
      if (groups.empty()) {
        while (i < n && (Rtf[i] == '\r' || Rtf[i] == '\n')) ++i;
        if (i != n) return Error = "text after the document", false;
      }
    } else if (c == '\\') {
      if (++i >= n) return Error = "a backslash at the end", false;
      const char d = Rtf[i];
      if (d == '\\' || d == '{' || d == '}') {
        put(QString(QLatin1Char(d)));
        ++i;
      } else if (d == '\'') {
        if (i + 2 >= n) return Error = "a hex escape cut short", false;
        bool ok = false;
        const int byte = Rtf.mid(i + 1, 2).toInt(&ok, 16);
        if (!ok) return Error = "a hex escape that is no hex", false;
        put(DecodeCodePage(std::string(1, static_cast<char>(byte)), kCodePageWestern));
        i += 3;
      } else if (d == '*') {
        if (!groups.empty()) groups.back().Skip = true;
        ++i;
      } else if (std::isalpha(static_cast<unsigned char>(d))) {
        const qsizetype start = i;
        while (i < n && std::isalpha(static_cast<unsigned char>(Rtf[i]))) ++i;
        const QByteArray word = Rtf.mid(start, i - start);
        const qsizetype numberStart = i;
        if (i < n && Rtf[i] == '-') ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(Rtf[i]))) ++i;
        const int number = Rtf.mid(numberStart, i - numberStart).toInt();
        if (i < n && Rtf[i] == ' ') ++i;
        if (word == "u") {
          put(QString(QChar(static_cast<char16_t>(number < 0 ? number + 0x10000 : number))));
          if (i < n && Rtf[i] == '\\' && i + 1 < n && Rtf[i + 1] == '\'')
            i += 4;
          else if (i < n)
            ++i;  // the fallback character
        } else if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info") {
          if (!groups.empty()) groups.back().Skip = true;
        } else if (word == "par") {
          Doc.Paragraphs.push_back(text);
          text.clear();
        } else if (word == "cell") {
          cells.push_back(text);
          text.clear();
        } else if (word == "row") {
          Doc.Rows.push_back({Doc.Paragraphs.empty() ? QString() : Doc.Paragraphs.back(), cells});
          cells.clear();
        } else if (word == "tab") {
          put(QStringLiteral("\t"));
        }
      } else {
        ++i;  // a control symbol without text
      }
    } else if (c == '\r' || c == '\n') {
      ++i;
    } else {
      if (groups.empty()) return Error = "text outside the document's group", false;
      put(QString(QLatin1Char(c)));
      ++i;
    }
  }
  if (!groups.empty()) return Error = "a group left open", false;
  return true;
}

QByteArray ReadAll(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

void WriteAll(const QString& Path, const QByteArray& Bytes) {
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << Path.toStdString();
  f.write(Bytes);
}

std::vector<QString> Strings(std::initializer_list<const char*> Texts) {
  std::vector<QString> out;
  for (const char* t : Texts) out.push_back(QString::fromUtf8(t));
  return out;
}

// "Clay {soft} \ alpha" as the soils list holds it, in code page 1253.
const TSoilMaterial kClaySoil = test::Soil("18.00", "20.00", "30.00", "10.00", "Clay {soft} \\ \xE1");
const QString kClayText = QString::fromUtf8("Clay {soft} \\ \u03B1");
const char* const kWaterHeading = "Phreatic line present: True";

class ReportTest : public SectionWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FTemp.isValid());
    FHadTmp = qEnvironmentVariableIsSet("TMPDIR");
    FOldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(FTemp.path()));
    SectionWindowTest::SetUp();
    Report().SetTemplateFolder(QStringLiteral(ORV_REPORT_TEMPLATE_DIR));
  }
  void TearDown() override {
    SectionWindowTest::TearDown();
    if (FHadTmp)
      qputenv("TMPDIR", FOldTmp);
    else
      qunsetenv("TMPDIR");
  }

  TReportCommand& Report() { return W().ReportCommand(); }
  QString Tmp(const QString& Name) const { return QDir(FTemp.path()).filePath(Name); }
  // Every entry of the temporary folder, links to nowhere too.
  QStringList TmpEntries() const {
    return QDir(FTemp.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                        QDir::Name);
  }
  TRtfDocument Read(const QString& Path) {
    TRtfDocument doc;
    std::string error;
    const QByteArray bytes = ReadAll(Path);
    EXPECT_TRUE(bytes.startsWith("{\\rtf1")) << Path.toStdString();
    EXPECT_TRUE(ReadRtf(bytes, doc, error)) << error;
    return doc;
  }

  // A slope at 1 : 500 (2 drawing units a metre): ground surface, one soil
  // profile of the clay, and the clay's record.
  void DrawSlope() {
    TDLDrawing& d = D();
    d.SetMapScale(500);
    const TWindowLayers& l = W().Layers();
    Put<TSurface>(l.FLayerSurface, "", {{0, 40}, {40, 40}, {80, 20}, {140, 20}});
    Put<TSoilProfile>(l.FLayerSoilProfile, "", {{0, 40}, {40, 40}, {80, 20}, {140, 20}, {140, 0}, {0, 0}})->FMaterial =
        1;
    W().Project().Soils() = {kClaySoil};
    W().RebuildSection();
  }
  // A circle through the crest and the toe (centre (45, 35) m, radius 30 m).
  void ComputeCircle() {
    W().Calculations().Run(TAfterCalculation::IdleAndSelect,
                           [](TAnalysis& a) { ComputeByCircle(a, DoublePoint(90, 70), 60); });
    ASSERT_FALSE(W().Project().ShownSlices().empty());
  }

  QTemporaryDir FTemp;
  bool FHadTmp = false;
  QByteArray FOldTmp;
};

TEST(ReportName, PrefixFromTheProjectFileAndACounterInHexadecimal) {
  const struct {
    const char* Project;
    const char* Prefix;
  } prefixes[] = {{"/work/slope.orv", "slope.doc"}, {"", "output.doc"},      {"a.b.orv", "a.b.doc"},
                  {"/x/ab.orv", "ab.doc"},          {"/x/noext", "noext.doc"}, {"/x/.orv", ".doc"}};
  for (const auto& p : prefixes) EXPECT_EQ(ReportPrefix(QString::fromUtf8(p.Project)), p.Prefix) << p.Project;
  const struct {
    const char* Prefix;
    int Counter;
    const char* Name;
  } names[] = {{"slope.doc", 1, "slo1.doc"},   {"slope.doc", 10, "sloA.doc"},      {"slope.doc", 0x2F, "slo2F.doc"},
               {"output.doc", 1, "out1.doc"},  {"slope.doc", 0xFFFF, "sloFFFF.doc"}, {"ab.doc", 3, "ab.3.doc"}};
  for (const auto& n : names) EXPECT_EQ(ReportFileName(n.Prefix, n.Counter), n.Name) << n.Name;
}

TEST_F(ReportTest, EachReportTakesTheNextFreeNameAndLeavesEveryOtherFileAlone) {
  DrawSlope();
  Cad().FGUIFileName = FDir.filePath(QStringLiteral("slope.orv"));
  Action("RTFReport1")->trigger();
  ASSERT_EQ(TmpEntries(), QStringList{"slo1.doc"});
  const QByteArray first = ReadAll(Tmp("slo1.doc"));
  EXPECT_TRUE(first.startsWith("{\\rtf1"));
  EXPECT_EQ(Report().Execute(), Tmp("slo2.doc"));
  EXPECT_EQ(ReadAll(Tmp("slo1.doc")), first);

  // Names taken meanwhile by a file, a link to a file and a link to nowhere.
  WriteAll(Tmp("slo3.doc"), "keep");
  WriteAll(FDir.filePath("target.txt"), "target");
  ASSERT_TRUE(QFile::link(FDir.filePath("target.txt"), Tmp("slo4.doc")));
  ASSERT_TRUE(QFile::link(FDir.filePath("nowhere.txt"), Tmp("slo5.doc")));
  EXPECT_EQ(Report().Execute(), Tmp("slo6.doc"));
  EXPECT_EQ(ReadAll(Tmp("slo3.doc")), "keep");
  EXPECT_EQ(ReadAll(FDir.filePath("target.txt")), "target");
  EXPECT_FALSE(QFileInfo::exists(FDir.filePath("nowhere.txt")));
  EXPECT_TRUE(ReadAll(Tmp("slo6.doc")).startsWith("{\\rtf1"));

  Cad().FGUIFileName.clear();
  EXPECT_EQ(Report().Execute(), Tmp("out1.doc"));
  // The desktop is asked to open exactly the written files, nothing else.
  EXPECT_EQ(FPrompts.Opened(), (std::vector<QUrl>{QUrl::fromLocalFile(Tmp("slo1.doc")), QUrl::fromLocalFile(Tmp("slo2.doc")),
                                                  QUrl::fromLocalFile(Tmp("slo6.doc")), QUrl::fromLocalFile(Tmp("out1.doc"))}));
  EXPECT_EQ(FPrompts.Calls().size(), 4u);
}

TEST_F(ReportTest, TheDocumentHoldsTheSectionTheSoilsAndTheSlicesOfTheLastCalculation) {
  DrawSlope();
  ComputeCircle();
  FPrompts.Clear();
  const QString name = Report().Execute();
  ASSERT_FALSE(name.isEmpty());
  const TRtfDocument doc = Read(name);

  EXPECT_NE(std::find(doc.Paragraphs.begin(), doc.Paragraphs.end(), QStringLiteral("Phreatic line present: False")),
            doc.Paragraphs.end());
  EXPECT_TRUE(doc.Table(QString::fromLatin1(kWaterHeading)).empty());
  EXPECT_EQ(doc.Table(QStringLiteral("Ground surface")),
            (std::vector<std::vector<QString>>{Strings({"1", "0.000", "40.000"}), Strings({"2", "40.000", "40.000"}),
                                               Strings({"3", "80.000", "20.000"}), Strings({"4", "140.000", "20.000"})}));
  EXPECT_EQ(doc.Table(QStringLiteral("Soil materials")),
            (std::vector<std::vector<QString>>{
                {"1", "18.00", "20.00", "30.00", "10.00", kClayText}}));

  // One row a slice, every value with 2 decimals; the height is the table's
  // metres (at 1 : 500 a second conversion would halve it).
  const std::vector<TResultSlice>& table = W().Project().ShownSlices();
  const std::vector<std::vector<QString>> rows = doc.Table(QStringLiteral("Slices of the critical surface"));
  ASSERT_EQ(rows.size(), table.size());
  for (std::size_t s = 0; s < table.size(); ++s) {
    ASSERT_EQ(rows[s].size(), 10u);
    EXPECT_EQ(rows[s][0], QString::number(s + 1));
    const TSlice& v = table[s].Slice;
    const float values[] = {v.FWidth,     v.FHeight,     v.FAlpha, v.FBaseLength,  v.FWeight,
                            v.FPoreForce, v.FPondedForce, v.FLoad, v.FPressureHead};
    for (std::size_t k = 0; k < 9; ++k) {
      const std::string want = fmt::format("{:.2f}", static_cast<double>(values[k]));
      EXPECT_EQ(rows[s][k + 1].toStdString(), want) << "slice " << s + 1 << " item " << k + 1;
    }
  }
  EXPECT_GT(table[table.size() / 2].Slice.FHeight, 1.0f);
}

// A word processor's own reading of the document, where one is installed.
TEST_F(ReportTest, AWordProcessorReadsTheSameValues) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) GTEST_SKIP() << "no soffice on the PATH";
  DrawSlope();
  ComputeCircle();
  const QString name = Report().Execute();
  ASSERT_FALSE(name.isEmpty());
  const TRtfDocument doc = Read(name);
  QTemporaryDir out;
  QProcess p;
  p.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(out.filePath("profile")).toString(),
                    "--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir", out.path(), name});
  ASSERT_TRUE(p.waitForFinished(180000)) << "soffice did not finish";
  const QString text = QString::fromUtf8(ReadAll(QDir(out.path()).filePath(QFileInfo(name).completeBaseName() + ".txt")));
  ASSERT_FALSE(text.isEmpty());
  // Every cell of the soils and slices tables, in order.
  qsizetype at = 0;
  for (const char* table : {"Soil materials", "Slices of the critical surface"})
    for (const std::vector<QString>& row : doc.Table(QString::fromLatin1(table)))
      for (const QString& cell : row) {
        const qsizetype found = text.indexOf(cell, at);
        ASSERT_GE(found, 0) << cell.toStdString();
        at = found + cell.size();
      }
}

// The water line as the section holds it after undo and redo: an undone line
// whose figure is gone (another edit dropped it from the history) reports no
// water; an undone deletion reports the line again.
TEST_F(ReportTest, TheWaterLineIsReportedAsTheSectionStandsAfterUndo) {
  Action("soil_surface1")->trigger();
  Click(20, 100);
  Click(100, 90);
  Click(200, 80);
  Click(240, 60, Qt::RightButton);
  Action("water")->trigger();
  Click(10, 95);
  Click(100, 85);
  Click(230, 82);
  ASSERT_NE(State().FWaterLine, -1);
  Action("ToolButton30")->trigger();
  ASSERT_EQ(State().FWaterLine, -1);
  AddLine(D(), W().Layers().FLayerTmpNodes, 1, 5, 5, 10, 10, 0, clBlack, 0, false);

  const TRtfDocument dry = Read(Report().Execute());
  EXPECT_NE(std::find(dry.Paragraphs.begin(), dry.Paragraphs.end(), QStringLiteral("Phreatic line present: False")),
            dry.Paragraphs.end());
  EXPECT_TRUE(dry.Table(QString::fromLatin1(kWaterHeading)).empty());
  EXPECT_EQ(dry.Table(QStringLiteral("Ground surface")).size(), 3u);

  TFigure* water = Put(W().Layers().FLayerWater, "water", {{20, 95.004}, {120.555, 88}, {200, 84}});
  W().RebuildSection();
  water->SelectFigure();
  DeleteSelection(D());
  ASSERT_EQ(State().FWaterLine, -1);
  Action("ToolButton30")->trigger();
  ASSERT_NE(State().FWaterLine, -1);
  const TRtfDocument wet = Read(Report().Execute());
  EXPECT_EQ(wet.Table(QString::fromLatin1(kWaterHeading)),
            (std::vector<std::vector<QString>>{Strings({"1", "20.00", "95.00"}), Strings({"2", "120.56", "88.00"}),
                                               Strings({"3", "200.00", "84.00"})}));
}

TEST_F(ReportTest, AfterOpeningAnotherProjectTheReportHasNoSlices) {
  DrawSlope();
  ComputeCircle();
  ASSERT_FALSE(Read(Report().Execute()).Table(QStringLiteral("Slices of the critical surface")).empty());
  ASSERT_TRUE(W().FileCommands().LoadProject(QStringLiteral(ORV_FIXTURES "/projects/reference_slope.orv"), false));
  const QString name = Report().Execute();
  EXPECT_EQ(QFileInfo(name).fileName(), "ref1.doc");
  const TRtfDocument doc = Read(name);
  EXPECT_TRUE(doc.Table(QStringLiteral("Slices of the critical surface")).empty());
  EXPECT_EQ(doc.Table(QStringLiteral("Ground surface")).size(), State().SurfacePoints().size());
  EXPECT_EQ(doc.Table(QStringLiteral("Soil materials")),
            (std::vector<std::vector<QString>>{Strings({"1", "18", "20", "30", "10", "Clay"})}));
}

// A template that cannot be filled, or a folder the report cannot be made
// in: the message, no file, nothing opened.
TEST_F(ReportTest, AReportThatCannotBeMadeLeavesNoFileAndOpensNothing) {
  DrawSlope();
  const QString missing = FDir.filePath(QStringLiteral("none"));
  const QString bad = FDir.filePath(QStringLiteral("bad"));
  const QString unbalanced = FDir.filePath(QStringLiteral("unbalanced"));
  for (const QString& folder : {missing, bad, unbalanced}) ASSERT_TRUE(QDir().mkpath(folder));
  WriteAll(QDir(bad).filePath("report.rtf"), "{\\rtf1\n[nope]}");
  WriteAll(QDir(unbalanced).filePath("report.rtf"), "{\\rtf1\n[scan sur]\n[sur.X]\\par\n}");
  const struct {
    const char* Name;
    QString Folder;
    QString TempFolder;
    QString Message;
  } rows[] = {
      {"missing template", missing, FTemp.path(),
       QStringLiteral("The report template \"report.rtf\" was not found in the folder \"%1\".").arg(missing)},
      {"unknown marker", bad, FTemp.path(), QStringLiteral("Unknown marker [nope] in line 2 of the report template.")},
      {"unbalanced scan", unbalanced, FTemp.path(),
       QStringLiteral("Unbalanced marker [scan sur] in line 2 of the report template.")},
      {"no temporary folder", QStringLiteral(ORV_REPORT_TEMPLATE_DIR), Tmp("gone"),
       QStringLiteral("The temporary folder \"%1\" was not found.").arg(Tmp("gone"))},
  };
  for (const auto& r : rows) {
    FPrompts.Clear();
    FPrompts.AnswerMessage(TMsgResult::Ok);
    qputenv("TMPDIR", QFile::encodeName(r.TempFolder));
    Report().SetTemplateFolder(r.Folder);
    EXPECT_TRUE(Report().Execute().isEmpty()) << r.Name;
    ASSERT_EQ(FPrompts.Calls().size(), 1u) << r.Name;
    const TPromptCall& call = FPrompts.Calls()[0];
    EXPECT_EQ(call.Kind, TPromptKind::Message) << r.Name;
    EXPECT_EQ(call.Caption, "Orvale") << r.Name;
    EXPECT_EQ(call.Icon, TMsgIcon::Error) << r.Name;
    EXPECT_EQ(call.Text, r.Message) << r.Name;
    EXPECT_TRUE(TmpEntries().isEmpty()) << r.Name;
    EXPECT_TRUE(FPrompts.Opened().empty()) << r.Name;
  }
}

// A report the desktop cannot open stays where it was written, and the user
// is told where.
TEST_F(ReportTest, AReportNothingCanOpenIsKeptAndNamed) {
  DrawSlope();
  FPrompts.OpenExternalResult = false;
  FPrompts.AnswerMessage(TMsgResult::Ok);
  const QString name = Report().Execute();
  EXPECT_EQ(name, Tmp("out1.doc"));
  EXPECT_TRUE(ReadAll(name).startsWith("{\\rtf1"));
  ASSERT_EQ(FPrompts.Calls().size(), 2u);
  EXPECT_EQ(FPrompts.Calls()[1].Icon, TMsgIcon::Information);
  EXPECT_EQ(FPrompts.Calls()[1].Caption, "Information");
  EXPECT_EQ(FPrompts.Calls()[1].Text,
            QStringLiteral("The report was written to \"%1\", but no application could open it.").arg(name));
  // The window's notice names the file too.
  EXPECT_EQ(W().Toast().Text(), "Report saved to file " + name);
}

// Where an application takes the report, the notice still says where it is.
TEST_F(ReportTest, TheNoticeNamesTheReport) {
  DrawSlope();
  Action("RTFReport1")->trigger();
  EXPECT_EQ(W().Toast().Text(), "Report saved to file " + Tmp("out1.doc"));
  EXPECT_EQ(FPrompts.Opened(), std::vector<QUrl>{QUrl::fromLocalFile(Tmp("out1.doc"))});
}

}  // namespace
}  // namespace orv::test
