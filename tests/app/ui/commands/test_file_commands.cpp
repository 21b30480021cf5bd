// The project's file commands on the main window: the save question, New,
// Open, Save, Save As, the recent files, and damaged or unwritable projects
// that must leave the open project as it was.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "analysis/calculation/analysis.h"
#include "analysis/commands/circle_commands.h"
#include "app/section/project.h"
#include "app/section/section_kinds.h"
#include "app/section/section_state.h"
#include "app/section/soil_profile.h"
#include "app/section/surface.h"
#include "app/section/water_line.h"
#include "app/ui/commands/calculation_commands.h"
#include "app/ui/commands/drawing_utilities.h"
#include "app/ui/commands/file_commands.h"
#include "app/ui/commands/recent_files.h"
#include "app/ui/widgets/toast.h"
#include "cad/model/drawing.h"
#include "cad/model/insertion.h"
#include "foundation/codepage/codepage.h"
#include "tests/app/window_fixture.h"

namespace orv::test {
namespace {

constexpr const char* kNoNameQuestion = "Current project has been changed. Do you want to save changes?";
const TSoilMaterial kGreekSoil = test::Soil("18.00", "20.00", "30.00", "10.00", "\xC1\xF1\xE3\xE9\xEB\xEF\xF2");

QByteArray ReadAll(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

void WriteAll(const QString& Path, const QByteArray& Bytes) {
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Bytes);
}

// Metres to drawing units at the drawing's map scale.
TDoublePointArr Units(TDLDrawing& D, std::initializer_list<std::pair<double, double>> Metres) {
  TDoublePointArr out;
  const double k = 1000.0 / D.MapScale();
  for (const auto& [x, y] : Metres) out.push_back(DoublePoint(x * k, y * k));
  return out;
}

// Points as plain numbers, to compare.
std::vector<double> Flat(const TDoublePointArr& Points) {
  std::vector<double> out;
  for (const TDoublePoint& p : Points) {
    out.push_back(p.x);
    out.push_back(p.y);
  }
  return out;
}

class FileCommandsTest : public WindowTest {
 protected:
  TFileCommands& Files() { return W().FileCommands(); }
  QString Path(const QString& Name) const { return FDir.filePath(Name); }

  // The reference slope at 1 : 500: a ground surface, one soil profile of
  // material 1, a water line, one soil record and Bishop's method.
  void DrawReferenceSlope(bool Water = true,
                          TSoilMaterials Soils = {test::Soil("18", "20", "30", "10", "Clay", "clRed", "0", "0")}) {
    TDLDrawing& d = D();
    d.SetMapScale(500);
    const TWindowLayers& l = W().Layers();
    d.AppendFigure(TPolyline::Create<TSurface>(Units(d, {{0, 20}, {20, 20}, {40, 10}, {70, 10}}), 1, 0, clGreen,
                                               0, clWhite, 0, false, d.GetLayer(l.FLayerSurface), 1, &d));
    auto profile = TPolyline::Create<TSoilProfile>(
        Units(d, {{0, 20}, {20, 20}, {40, 10}, {70, 10}, {70, 0}, {0, 0}}), 1, 0, clBlack, 0, clRed, 0, true,
        d.GetLayer(l.FLayerSoilProfile), 1, &d);
    profile->FMaterial = 1;
    d.AppendFigure(std::move(profile));
    if (Water)
      d.AppendFigure(TPolyline::Create<TWaterPolyLine>(Units(d, {{0, 15}, {70, 8}}), 1, 0, clBlue, 0, clWhite, 0,
                                                       false, d.GetLayer(l.FLayerWater), 1, &d));
    W().Project().Soils() = std::move(Soils);
    W().SetParameters({0, 2, 20, 0.005f});
    W().SectionState().Rebuild(d);
  }

  // Saves the open project under Name through "Save As".
  void SaveAs(const QString& Name) {
    FPrompts.AnswerFile(Name);
    ASSERT_TRUE(Files().SaveAs());
  }

  // What must stay when an open or a save fails.
  struct TSnapshot {
    TSoilMaterials Soils;
    std::vector<std::vector<double>> Figures;
    std::int32_t Layers = 0;
    QString Name;
    QStringList Recent;
    TCalculationParameters Parameters;
    std::vector<double> Surface;
    std::int32_t MapScale = 0;
    friend bool operator==(const TSnapshot&, const TSnapshot&) = default;
  };
  TSnapshot Snapshot() {
    TSnapshot s{W().Project().Soils(), {}, D().LayerCount(), Files().FileName(), W().RecentFiles().Files(), W().Parameters(),
                Flat(W().SectionState().SurfacePoints()), D().MapScale()};
    for (const auto& f : D().Figures()) s.Figures.push_back(Flat(f->CopyPoints()));
    return s;
  }
};

// Save, then a fresh window opens the project: the same figures, soils and parameters.
TEST_F(FileCommandsTest, ASavedProjectOpensInAFreshWindow) {
  DrawReferenceSlope(true, {kGreekSoil, test::Soil("19.00", "21.00", "25.00", "0.00", "-", "$00FF8000")});
  TCalculationParameters set{1, 4, 30, 0.005f};
  set.FMinDepth = 0.4f;
  set.CheckMalpha = false;
  set.FSuFactor = 1.2f;
  set.FCFactor = 1.25f;
  set.FPhiFactor = 1.3f;
  set.FKh = 0.1f;
  set.FKv = 0.05f;
  set.FFunctionType = 3;
  set.FFunctionMu = 1.5f;
  set.FFunctionNu = 0.25f;
  W().SetParameters(set);
  AddLine(D(), W().Layers().FLayerTmpNodes, 1, 1, 1, 5, 5, 0, clBlack, 0, false);
  ASSERT_FALSE(D().UndoList().empty());
  FPrompts.AnswerFile(Path("a.b.orv"));
  ASSERT_TRUE(Files().Save());

  const TPromptCall& dialog = FPrompts.Calls().back();
  EXPECT_EQ(dialog.Kind, TPromptKind::SaveFile);
  EXPECT_EQ(dialog.Caption, DecodeCodePage(TFileCommands::kSaveTitle, kCodePageGreek));
  EXPECT_EQ(dialog.Caption, QString::fromUtf8("Αποθήκευση αρχείου"));
  EXPECT_EQ(dialog.Filter, "Orvale files|*.orv");
  EXPECT_EQ(dialog.DefaultExt, "orv");
  EXPECT_EQ(Files().FileName(), Path("a.b.orv"));
  EXPECT_EQ(W().Toast().Text(), "Project saved to file " + Path("a.b.orv"));
  EXPECT_TRUE(D().UndoList().empty());
  EXPECT_FALSE(D().Modified());
  EXPECT_EQ(QDir(FDir.path()).entryList({"a*"}, QDir::Files), (QStringList{"a.b.orv", "a_soils.txt"}));
  EXPECT_EQ(ReadAll(Path("a_soils.txt")),
            QByteArray("1;18.00;20.00;30.00;10.00;\xC1\xF1\xE3\xE9\xEB\xEF\xF2;clRed;0.00;0.00\r\n"
                       "2;19.00;21.00;25.00;0.00;-;$00FF8000;0.00;0.00\r\n"));
  // The tolerance travels in the ground surface's record as text, as a 32-bit float widened.
  EXPECT_TRUE(ReadAll(Path("a.b.orv")).contains(QByteArray("\xB7" "0.00499999988824129", 20)));
  EXPECT_TRUE(W().RecentFiles().Files().isEmpty());  // Save adds nothing

  const std::vector<std::vector<double>> figures = Snapshot().Figures;
  FWindow = std::make_unique<TForm1>(FPrompts, SettingsFile());
  FPrompts.AnswerFile(Path("a.b.orv"));
  Action("Open1")->trigger();
  const TPromptCall& open = FPrompts.Calls().back();
  EXPECT_EQ(open.Kind, TPromptKind::OpenDrawingFile);
  EXPECT_EQ(open.Caption, "Open file from disk");
  EXPECT_EQ(open.Filter, "Orvale files|*.orv");

  EXPECT_EQ(Snapshot().Figures, figures);
  EXPECT_EQ(D().LayerCount(), 11);
  EXPECT_EQ(D().FigureAt(0)->FLayer, D().GetLayer(W().Layers().FLayerSurface));
  EXPECT_EQ(D().MapScale(), 500);
  EXPECT_EQ(W().Project().Soils(), (TSoilMaterials{kGreekSoil, test::Soil("19.00", "21.00", "25.00", "0.00", "-", "$00FF8000")}));
  EXPECT_EQ(W().Parameters(), set);  // every one of them, not only the first four
  EXPECT_EQ(Files().FileName(), Path("a.b.orv"));
  EXPECT_EQ(W().RecentFiles().Files(), QStringList{Path("a.b.orv")});
  EXPECT_EQ(W().SectionState().SurfacePoints().size(), 4u);
  EXPECT_EQ(W().SectionState().FWaterLine, D().FigureAt(2)->FHandle);
  EXPECT_EQ(View().ActiveLayer(), 1);
  EXPECT_FALSE(D().Modified());
}

TEST_F(FileCommandsTest, TheSaveQuestionNamesTheProjectAndCancelStopsEveryCommand) {
  DrawReferenceSlope();
  FPrompts.AnswerMessage(TMsgResult::Cancel);
  Files().New();
  ASSERT_EQ(FPrompts.Calls().size(), 1u);
  EXPECT_EQ(FPrompts.Calls()[0].Caption, "Orvale");
  EXPECT_EQ(FPrompts.Calls()[0].Text, kNoNameQuestion);
  EXPECT_EQ(FPrompts.Calls()[0].Buttons, TMsgButtons::YesNoCancel);
  EXPECT_EQ(FPrompts.Calls()[0].Icon, TMsgIcon::Question);

  SaveAs(Path("p.orv"));
  W().Project().Soils().push_back(test::Soil("16", "18", "20", "0", "Sand", "clYellow", "0", "0"));  // a change since the save
  ShowActive();  // showing the window turns the malpha check on: no command's doing
  const TSnapshot before = Snapshot();
  const struct {
    const char* Name;
    std::function<void()> Run;
  } commands[] = {
      {"New", [&] { Action("Action2")->trigger(); }},
      {"Open", [&] { Action("Open1")->trigger(); }},
      {"a recent file", [&] { Files().OpenRecent(Path("p.orv")); }},
      {"Exit", [&] { Action("Exit1")->trigger(); }},
      {"closing", [&] { W().close(); }},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.Name);
    FPrompts.Clear();
    FPrompts.AnswerMessage(TMsgResult::Cancel);
    c.Run();
    ASSERT_EQ(FPrompts.Calls().size(), 1u);
    EXPECT_EQ(FPrompts.Calls()[0].Text, "Do you want to save \"" + Path("p.orv") + "\"?");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(W().isVisible());
  }
  // No: the window closes without saving.
  FPrompts.AnswerMessage(TMsgResult::No);
  EXPECT_TRUE(W().close());
}

// Open, a recent file and Exit ask the save question only when the project
// changed since it was started, opened or saved; unchanged they go straight on.
TEST_F(FileCommandsTest, OpenRecentAndExitAskOnlyAfterAChange) {
  DrawReferenceSlope();
  SaveAs(Path("p.orv"));
  const QString kQuestion = "Do you want to save \"" + Path("p.orv") + "\"?";
  const struct {
    const char* Name;
    std::function<void()> Run;
    std::function<bool()> WentOn;
  } commands[] = {
      {"Open",
       [&] {
         FPrompts.AnswerFile(Path("p.orv"));
         Action("Open1")->trigger();
       },
       [&] { return Files().FileName() == Path("p.orv"); }},
      {"a recent file", [&] { Files().OpenRecent(Path("p.orv")); },
       [&] { return Files().FileName() == Path("p.orv"); }},
      {"Exit", [&] { Action("Exit1")->trigger(); }, [&] { return !W().isVisible(); }},
  };
  const auto addLine = [&] { AddLine(D(), W().Layers().FLayerTmpNodes, 1, 1, 1, 5, 5, 0, clBlack, 0, false); };
  const struct {
    const char* Name;
    bool Asks;
    std::function<void()> Change;  // after the project is opened
  } states[] = {
      {"opened", false, [] {}},
      {"zoomed", false, [&] { Action("zoompage")->trigger(); }},
      {"saved after a change", false,
       [&] {
         addLine();
         ASSERT_TRUE(Files().Save());
       }},
      {"a drawing edit", true, addLine},
      {"a calculation's result", true,
       [&] {
         W().Calculations().Run(TAfterCalculation::IdleAndSelect,
                                [](TAnalysis& a) { ComputeByCircle(a, DoublePoint(90, 70), 60); });
       }},
      {"the drawing scale", true, [&] { W().OutputCommands().ApplyMapScale(250); }},
      {"the page", true, [&] { View().SetWorkWidth(View().WorkWidth() + 10); }},
      {"the soils", true,
       [&] { W().Project().Soils().push_back(test::Soil("16", "18", "20", "0", "Sand", "clYellow", "0", "0")); }},
      {"the calculation parameters", true, [&] { W().Project().Parameters().FKh = 0.1f; }},
      {"the interslice function", true, [&] { W().Project().Parameters().FFunctionMu = 3.0f; }},
  };
  for (const auto& c : commands) {
    for (const auto& st : states) {
      SCOPED_TRACE(std::string(c.Name) + ", " + st.Name);
      FWindow = std::make_unique<TForm1>(FPrompts, SettingsFile());
      ShowActive();
      ASSERT_TRUE(Files().LoadProject(Path("p.orv"), false));
      st.Change();
      Cad().FGUIFileName = Path("p.orv");
      FPrompts.Clear();
      if (st.Asks) FPrompts.AnswerMessage(TMsgResult::Cancel);
      if (!st.Asks) Cad().FGUIFileName.clear();  // shows whether Open went on
      c.Run();
      const bool asked = !FPrompts.Calls().empty() && FPrompts.Calls()[0].Kind == TPromptKind::Message;
      EXPECT_EQ(asked, st.Asks);
      if (st.Asks) {
        EXPECT_EQ(FPrompts.Calls()[0].Text, kQuestion);
        EXPECT_TRUE(W().isVisible());
      } else {
        EXPECT_TRUE(c.WentOn());
      }
    }
  }
  // Right after start-up nothing is asked either.
  FWindow = std::make_unique<TForm1>(FPrompts, SettingsFile());
  ShowActive();
  FPrompts.Clear();
  FPrompts.AnswerFile(Path("p.orv"));
  Action("Open1")->trigger();
  ASSERT_EQ(FPrompts.Calls().size(), 1u);
  EXPECT_EQ(FPrompts.Calls()[0].Kind, TPromptKind::OpenDrawingFile);
  EXPECT_EQ(Files().FileName(), Path("p.orv"));
  FWindow = std::make_unique<TForm1>(FPrompts, SettingsFile());
  ShowActive();
  FPrompts.Clear();
  Action("Exit1")->trigger();
  EXPECT_TRUE(FPrompts.Calls().empty());
  EXPECT_FALSE(W().isVisible());
  // New keeps its question.
  FWindow = std::make_unique<TForm1>(FPrompts, SettingsFile());
  FPrompts.Clear();
  FPrompts.AnswerMessage(TMsgResult::Cancel);
  Files().New();
  ASSERT_EQ(FPrompts.Calls().size(), 1u);
  EXPECT_EQ(FPrompts.Calls()[0].Text, kNoNameQuestion);
}

// "New" answered Yes goes on only once the project is saved.
TEST_F(FileCommandsTest, NewAfterYesNeedsACompletedSave) {
  DrawReferenceSlope();
  TAnalysis& a = W().Analysis();
  TCalculationParameters& p = W().Project().Parameters();
  a.SetResultLines({TResultLine{1.5, 0, false}});
  TAnalysisResult shown;
  shown.Critical.Kind = TSurfaceKind::Circle;
  shown.Critical.Slices.emplace_back(1, TSlice{}, TDoublePointArr{});
  W().Project().TakeResult(shown);
  const TSnapshot before = Snapshot();
  FPrompts.AnswerMessage(TMsgResult::Yes);
  FPrompts.AnswerCancel();  // the save dialog
  Files().New();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(a.ResultLines().size(), 1u);

  FPrompts.AnswerMessage(TMsgResult::Yes);
  FPrompts.AnswerFile(Path("kept.orv"));
  // Every parameter a project stores goes back to its start-up value, those
  // the first files lacked too: a minimum depth kept from the project before
  // would leave out the new project's slices.
  p.FKh = 0.2f;
  p.FNumSlices = 33;
  p.FTolerance = 0.01f;
  p.FMinDepth = 0.5f;
  p.CheckMalpha = false;
  Files().New();
  EXPECT_TRUE(QFileInfo::exists(Path("kept.orv")));
  EXPECT_TRUE(QFileInfo::exists(Path("kept_soils.txt")));
  EXPECT_EQ(D().FigureCount(), 0);
  EXPECT_EQ(D().LayerCount(), 11);
  EXPECT_EQ(LayerName(10), "slices");
  EXPECT_TRUE(W().Project().Soils().empty());
  EXPECT_TRUE(Files().FileName().isEmpty());
  EXPECT_EQ(D().MapScale(), 50);
  EXPECT_EQ(View().PageLayout(), TPageLayout::plA4);
  EXPECT_EQ(p, TCalculationParameters{});
  EXPECT_TRUE(a.ResultLines().empty());
  EXPECT_TRUE(W().Project().ShownSlices().empty());
  EXPECT_FALSE(W().SectionState().HasSurface());
  EXPECT_EQ(W().SectionState().FWaterLine, -1);
}

TEST_F(FileCommandsTest, RecentFilesTakeOnlyWhatOpenOpens) {
  DrawReferenceSlope();
  SaveAs(Path("p0.orv"));
  for (int i = 1; i <= 7; ++i) {
    QFile::copy(Path("p0.orv"), Path(QStringLiteral("p%1.orv").arg(i)));
    QFile::copy(Path("p0_soils.txt"), Path(QStringLiteral("p%1_soils.txt").arg(i)));
  }
  SaveAs(Path("other.orv"));
  EXPECT_TRUE(W().RecentFiles().Files().isEmpty());
  for (int i = 1; i <= 7; ++i) {
    FPrompts.AnswerFile(Path(QStringLiteral("p%1.orv").arg(i)));
    Files().Open();
  }
  const QStringList expected = {Path("p7.orv"), Path("p6.orv"), Path("p5.orv"),
                                Path("p4.orv"), Path("p3.orv"), Path("p2.orv")};
  EXPECT_EQ(W().RecentFiles().Files(), expected);
  // Reopening an entry opens it and leaves the list alone.
  Files().OpenRecent(Path("p4.orv"));
  EXPECT_EQ(Files().FileName(), Path("p4.orv"));
  EXPECT_EQ(W().RecentFiles().Files(), expected);
}

// Two projects whose names share their first dot-token share one side file.
TEST_F(FileCommandsTest, SavingOverAnotherProjectsSideFileIsAsked) {
  DrawReferenceSlope();
  SaveAs(Path("slope.v1.orv"));
  const QByteArray side = ReadAll(Path("slope_soils.txt"));
  W().Project().Soils() = {test::Soil("16", "18", "20", "0", "Sand", "clYellow", "0", "0")};

  FPrompts.AnswerFile(Path("slope.v2.orv"));
  FPrompts.AnswerMessage(TMsgResult::No);
  EXPECT_FALSE(Files().SaveAs());
  EXPECT_EQ(FPrompts.Calls().back().Text,
            "The soils file \"slope_soils.txt\" is also used by \"slope.v1.orv\". Saving will replace its soil "
            "materials. Do you want to continue?");
  EXPECT_EQ(FPrompts.Calls().back().Caption, "Orvale");
  EXPECT_EQ(FPrompts.Calls().back().Buttons, TMsgButtons::YesNo);
  EXPECT_FALSE(QFileInfo::exists(Path("slope.v2.orv")));
  EXPECT_EQ(ReadAll(Path("slope_soils.txt")), side);
  EXPECT_EQ(Files().FileName(), Path("slope.v1.orv"));

  FPrompts.AnswerFile(Path("slope.v2.orv"));
  FPrompts.AnswerMessage(TMsgResult::Yes);
  EXPECT_TRUE(Files().SaveAs());
  EXPECT_EQ(ReadAll(Path("slope_soils.txt")), "1;16;18;20;0;Sand;clYellow;0;0\r\n");
  // Saving under the project's own name asks nothing more.
  const std::size_t asked = FPrompts.Calls().size();
  EXPECT_TRUE(Files().Save());
  EXPECT_EQ(FPrompts.Calls().size(), asked);
}

// A pair that cannot be written completely is not written at all.
TEST_F(FileCommandsTest, AFailedSaveLeavesTheOldPairAndTheProject) {
  DrawReferenceSlope();
  SaveAs(Path("a.orv"));
  WriteAll(Path("b.orv"), "old drawing");
  ASSERT_TRUE(QDir(FDir.path()).mkdir("b_soils.txt"));
  AddLine(D(), W().Layers().FLayerTmpNodes, 1, 1, 1, 5, 5, 0, clBlack, 0, false);
  W().Toast().hide();
  const QString notice = W().Toast().Text();

  FPrompts.AnswerFile(Path("b.orv"));
  FPrompts.AnswerMessage(TMsgResult::Ok);
  EXPECT_FALSE(Files().SaveAs());
  const TPromptCall& error = FPrompts.Calls().back();
  EXPECT_EQ(error.Kind, TPromptKind::Message);
  EXPECT_EQ(error.Icon, TMsgIcon::Error);
  EXPECT_TRUE(error.Text.contains("b_soils.txt")) << error.Text.toStdString();
  EXPECT_EQ(ReadAll(Path("b.orv")), "old drawing");
  EXPECT_TRUE(QFileInfo(Path("b_soils.txt")).isDir());
  EXPECT_EQ(Files().FileName(), Path("a.orv"));
  EXPECT_FALSE(W().Toast().isVisible());
  EXPECT_EQ(W().Toast().Text(), notice);
  EXPECT_FALSE(D().UndoList().empty());
  EXPECT_EQ(QDir(FDir.path()).entryList({"b*"}, QDir::Files | QDir::Dirs | QDir::Hidden),
            (QStringList{"b.orv", "b_soils.txt"}));
}

// Files that cannot be opened: a message naming the file, the open project as it was.
TEST_F(FileCommandsTest, ABadProjectLeavesTheOpenProjectAsItWas) {
  DrawReferenceSlope();
  // A project whose section the analysis cannot take: a soil-profile vertex
  // far out of reach.
  const auto saveDamaged = [&](const char* Name, const char* Kind, std::int32_t Point, const TDoublePoint& At) {
    for (const auto& f : D().Figures())
      if (f->FCaption == Kind) {
        const TDoublePoint was = f->ReadPoint(Point);
        f->SetBothPoints(Point, At);
        SaveAs(Path(Name));
        f->SetBothPoints(Point, was);
        return;
      }
    FAIL() << Kind;
  };
  saveDamaged("far.orv", kKindSoilProfile, 2, DoublePoint(1e20, 40));
  SaveAs(Path("good.orv"));
  const QByteArray good = ReadAll(Path("good.orv"));
  FPrompts.AnswerFile(Path("good.orv"));
  Files().Open();
  W().Analysis().SetResultLines({TResultLine{2.0, 0, false}});
  W().Project().Soils().push_back(test::Soil("16", "18", "20", "0", "Sand", "clYellow", "0", "0"));  // a change: Open asks first
  const TSnapshot before = Snapshot();
  ASSERT_EQ(before.Recent, QStringList{Path("good.orv")});

  auto put = [&](const char* Name, const QByteArray& Bytes, bool Side = true) {
    WriteAll(Path(Name), Bytes);
    if (Side) WriteAll(Path(QString(Name).replace(".orv", "_soils.txt")), "1;a\r\n");
  };
  auto patched = [&](qsizetype At, quint32 Value) {
    QByteArray b = good;
    for (int i = 0; i < 4; ++i) b[At + i] = static_cast<char>(Value >> (8 * i));
    return b;
  };
  const qsizetype figures = good.indexOf(QByteArray("Figures\0", 8)) - 4;
  put("nosoils.orv", good, false);
  put("nodrawing_soils.txt", "1;a\r\n", false);
  put("signature.orv", QByteArray("not a drawing at all"));
  put("ffffffff.orv", patched(figures, 0xFFFFFFFF));
  put("count.orv", patched(figures + 12, 0x7FFFFFFF));
  {
    // The ground surface's first vertex, (0, 20) m at 1 : 500, as NaN: the
    // first figure's first point.
    const double from[2] = {0.0, 40.0};
    const double nan[2] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    QByteArray b = good;
    const qsizetype at = b.indexOf(QByteArray(reinterpret_cast<const char*>(from), sizeof from));
    ASSERT_GE(at, 0);
    b.replace(at, sizeof nan, QByteArray(reinterpret_cast<const char*>(nan), sizeof nan));
    put("nan.orv", b);
  }
  const struct {
    const char* File;
    const char* Says;
    const char* Names;
  } cases[] = {
      {"nosoils.orv", "File not found", "nosoils_soils.txt"}, {"nodrawing.orv", "nodrawing.orv", "nodrawing.orv"},
      {"signature.orv", "Not a Valid Stream Format", "signature.orv"},
      {"ffffffff.orv", "damaged", "ffffffff.orv"},          {"count.orv", "damaged", "count.orv"},
      // 1e20 units at 1 : 500.
      {"far.orv", "Soil profile 1, point 2: x 5E19 m lies farther from the origin than the analysis can take", "far.orv"},
      {"nan.orv", "The ground surface, point 1: x NAN is not a finite number.", "nan.orv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    FPrompts.Clear();
    FPrompts.AnswerMessage(TMsgResult::No);
    FPrompts.AnswerFile(Path(c.File));
    FPrompts.AnswerMessage(TMsgResult::Ok);
    Files().Open();
    ASSERT_EQ(FPrompts.Calls().size(), 3u);
    const TPromptCall& error = FPrompts.Calls()[2];
    EXPECT_EQ(error.Icon, TMsgIcon::Error);
    EXPECT_TRUE(error.Text.contains(c.Says)) << error.Text.toStdString();
    EXPECT_TRUE(error.Text.contains(c.Names)) << error.Text.toStdString();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(W().Analysis().ResultLines().size(), 1u);
  }

  // The project cut short, at a spread of places and at each of its last bytes.
  FPrompts.Clear();
  std::size_t errors = 0;
  for (qsizetype n = 0; n < good.size(); n += (n + 64 < good.size() ? 61 : 1)) {
    WriteAll(Path("good.orv"), good.left(n));
    ASSERT_FALSE(Files().LoadProject(Path("good.orv"), false)) << n << " of " << good.size();
    ASSERT_EQ(FPrompts.Calls().size(), ++errors);  // one error message each
  }
  EXPECT_EQ(Snapshot(), before);
  FPrompts.Clear();
}

// A stored parameter whose text is no usable number (a damaged file: the
// program writes none) opens as its start-up value, and a message after
// opening names it with its text and that value.
TEST_F(FileCommandsTest, StoredParametersThatAreNoNumbersOpenAsTheStartUpValuesAndAreNamed) {
  DrawReferenceSlope();
  TCalculationParameters set{0, 2, 20, 0.5f};
  set.FKh = 0.5f;
  W().SetParameters(set);
  SaveAs(Path("p.orv"));
  QByteArray bytes = ReadAll(Path("p.orv"));
  // The texts of tags 183 (tolerance) and 184 (kh), replaced by as many bytes.
  for (const auto& [from, to] : {std::pair{QByteArray("\xb7" "0.5\0", 5), QByteArray("\xb7" "nan\0", 5)},
                                 std::pair{QByteArray("\xb8" "0.5\0", 5), QByteArray("\xb8" "abc\0", 5)}}) {
    ASSERT_EQ(bytes.count(from), 1) << from.toStdString();
    bytes.replace(from, to);
  }
  WriteAll(Path("bad.orv"), bytes);
  WriteAll(Path("bad_soils.txt"), ReadAll(Path("p_soils.txt")));
  FPrompts.Clear();
  FPrompts.AnswerMessage(TMsgResult::Ok);
  ASSERT_TRUE(Files().LoadProject(Path("bad.orv"), false));
  ASSERT_EQ(FPrompts.Calls().size(), 1u);
  EXPECT_EQ(FPrompts.Calls()[0].Icon, TMsgIcon::Warning);
  EXPECT_EQ(FPrompts.Calls()[0].Text.toStdString(),
            "Tolerance 'nan' stored in the project is not a usable number: the start-up value 0.005 is used.\n"
            "Horizontal seismic coefficient 'abc' stored in the project is not a usable number: the start-up value 0 "
            "is used.");
  EXPECT_EQ(W().Parameters(), (TCalculationParameters{0, 2, 20, 0.005f}));
  EXPECT_EQ(Files().FileName(), Path("bad.orv"));
  // A sound project says nothing.
  FPrompts.Clear();
  ASSERT_TRUE(Files().LoadProject(Path("p.orv"), false));
  EXPECT_TRUE(FPrompts.Calls().empty());
  EXPECT_EQ(W().Parameters(), set);
}

// tests/fixtures/projects holds the reference slope as the program saves it
// (ORV_WRITE_FIXTURES=1 makes this test save it there again).
TEST_F(FileCommandsTest, TheReferenceProjectIsTheReferenceSlopeAsSaved) {
  DrawReferenceSlope(false);
  const TSnapshot drawn = Snapshot();
  const QString fixture = QStringLiteral(ORV_FIXTURES "/projects/reference_slope.orv");
  if (qEnvironmentVariableIsSet("ORV_WRITE_FIXTURES")) SaveAs(fixture);

  FWindow = std::make_unique<TForm1>(FPrompts, SettingsFile());
  ASSERT_TRUE(Files().LoadProject(fixture, false));
  const TSnapshot opened = Snapshot();
  EXPECT_EQ(opened.Figures, drawn.Figures);
  EXPECT_EQ(opened.Soils, drawn.Soils);
  EXPECT_EQ(opened.Parameters, drawn.Parameters);
  EXPECT_EQ(opened.MapScale, 500);
  EXPECT_EQ(opened.Surface, drawn.Surface);
  EXPECT_EQ(opened.Layers, 11);
  // The whole section lies on the page.
  const TDoubleRect bounds = D().GetDrawingBounds();
  EXPECT_GE(bounds.x1, 0.0);
  EXPECT_LE(bounds.x2, View().WorkWidth());
  EXPECT_GE(bounds.y2, 0.0);
  EXPECT_LE(bounds.y1, View().WorkHeight());
}

// A project written before the later parameters were stored opens with its
// four and the defaults for the rest, not with what the window held before;
// a drawing without a ground surface stores none and changes none.
TEST_F(FileCommandsTest, AnOlderProjectOpensWithTheDefaultsForWhatItLacks) {
  TCalculationParameters before;
  before.FKh = 0.2f;
  before.FCFactor = 1.5f;
  before.FMinDepth = 0.1f;
  before.FFunctionType = 2;
  before.CheckMalpha = false;
  W().SetParameters(before);
  ASSERT_TRUE(Files().LoadProject(QStringLiteral(ORV_FIXTURES "/projects/reference_slope.orv"), false));
  TCalculationParameters expected;
  expected.FMethod = mtBishop;  // the fixture's four: direction 0, Bishop, 20 slices, 0.005
  EXPECT_EQ(W().Parameters(), expected);

  FWindow = std::make_unique<TForm1>(FPrompts, SettingsFile());
  AddLine(D(), W().Layers().FLayerTmpNodes, 1, 1, 1, 5, 5, 0, clBlack, 0, false);
  SaveAs(Path("lines.orv"));
  W().SetParameters(before);
  ASSERT_TRUE(Files().LoadProject(Path("lines.orv"), false));
  EXPECT_EQ(W().Parameters(), before);
}

// "Import dxf": a file chosen in the DXF filter lands in the active layer,
// selected, and shows on the page.
class DxfImportWindow : public SectionWindowTest {};

TEST_F(DxfImportWindow, ImportDxfPutsTheFileIntoTheActiveLayer) {
  const std::int32_t active = View().ActiveLayer();
  const std::int32_t layers = D().LayerCount();
  const std::int32_t before = D().FigureCount();
  FPrompts.AnswerFile(QStringLiteral(ORV_FIXTURES "/dxf/slope_section.dxf"));
  Action("Importdxf1")->trigger();
  ASSERT_EQ(FPrompts.Calls().size(), 1u);
  EXPECT_EQ(FPrompts.Calls()[0].Kind, TPromptKind::OpenFile);
  EXPECT_TRUE(FPrompts.Calls()[0].Filter.contains(QStringLiteral("*.DXF")));
  EXPECT_EQ(D().LayerCount(), layers);
  // Polyline, line, arc, text, and the block's line and circle.
  ASSERT_EQ(D().FigureCount(), before + 6);
  for (std::int32_t i = before; i < D().FigureCount(); ++i) {
    EXPECT_EQ(D().FigureAt(i)->FLayer, D().GetLayer(active)) << i;
    EXPECT_NE(D().FigureAt(i)->FSelected, 0) << i;
  }
  EXPECT_TRUE(D().Modified());
  // The ground (layer colour 3, green) and the water line (5, blue) on the screen.
  D().Refresh();
  const QImage shot = View().Surface()->grab().toImage();
  int green = 0, blue = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      green += c == QColor(0, 255, 0);
      blue += c == QColor(0, 0, 255);
    }
  EXPECT_GT(green, 100);
  EXPECT_GT(blue, 100);

  // Cancelling the file chooser imports nothing.
  FPrompts.AnswerCancel();
  Action("Importdxf1")->trigger();
  EXPECT_EQ(D().FigureCount(), before + 6);
}

}  // namespace
}  // namespace orv::test
