// The calculation and results commands of the main window: the commands run
// from their menu items with their dialogs filled as a user would, compared
// with slopecalc on the same sections; the critical surface drawn; a long
// search cancelled; "View all FOS", "Clear results" and the slice
// information tool with its window.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "analysis/calculation/analysis.h"
#include "analysis/calculation/command_run.h"
#include "analysis/commands/circle_commands.h"
#include "analysis/methods/method_reasons.h"
#include "analysis/searches/circular_search.h"
#include "analysis/searches/specified_surface.h"
#include "analysis/support/random_source.h"
#include "analysis/support/recording_host.h"
#include "app/section/centers.h"
#include "app/section/control_point.h"
#include "app/section/edit_modes.h"
#include "app/section/load.h"
#include "app/section/project.h"
#include "app/section/result_drawer.h"
#include "app/section/search_lines.h"
#include "app/section/section_kinds.h"
#include "app/section/section_reader.h"
#include "app/section/slice_figure.h"
#include "app/section/soil_profile.h"
#include "app/section/soils_file.h"
#include "app/section/surface.h"
#include "app/section/water_line.h"
#include "app/ui/commands/calculation_commands.h"
#include "app/ui/commands/drawing_utilities.h"
#include "app/ui/commands/file_commands.h"
#include "app/ui/commands/section_events.h"
#include "app/ui/commands/section_menu.h"
#include "app/ui/commands/window_analysis_host.h"
#include "app/ui/dialogs/calc_params.h"
#include "app/ui/dialogs/circle_properties.h"
#include "app/ui/dialogs/circular_search_dialog.h"
#include "app/ui/dialogs/control_point_coordinates.h"
#include "app/ui/dialogs/control_point_selection.h"
#include "app/ui/dialogs/distributed_load.h"
#include "app/ui/dialogs/grid_properties.h"
#include "app/ui/dialogs/grid_search_dialog.h"
#include "app/ui/dialogs/info_dlg.h"
#include "app/ui/dialogs/irregular_search_dialog.h"
#include "app/ui/dialogs/slice_info.h"
#include "app/ui/widgets/number_edit.h"
#include "app/ui/widgets/progress_bar.h"
#include "cad/model/selection.h"
#include "cad/figures/text.h"
#include "modal_answer.h"
#include "tools/slopecalc/slopecalc.h"
#include "window_fixture.h"

namespace orv {
namespace {

using json = nlohmann::json;
using test::AnswerModal;

json Fixture(const std::string& Name) {
  std::ifstream in(std::string(ORV_FIXTURES) + "/sections/" + Name + ".json");
  return json::parse(in);
}

QString Number(const json& V) { return QString::number(V.get<double>(), 'g', 17); }

class CalculationWindow : public test::SectionWindowTest {
 protected:
  TDoublePointArr Units(const json& Points) {
    const double k = 1000.0 / D().MapScale();
    TDoublePointArr pts;
    for (const json& p : Points) pts.push_back({p[0].get<double>() * k, p[1].get<double>() * k, 0.0});
    return pts;
  }

  // The section of a slopecalc input drawn in the window: ground surface,
  // soil profiles with their materials, water line, loads, soil records.
  void Draw(const json& Doc) {
    D().SetMapScale(Doc.value("mapScale", 50));
    const TWindowLayers& l = W().Layers();
    Put<TSurface>(l.FLayerSurface, "", Units(Doc["surface"]));
    for (const json& p : Doc.value("profiles", json::array()))
      Put<TSoilProfile>(l.FLayerSoilProfile, "", Units(p["points"]))->FMaterial = p["material"].get<int>();
    if (Doc.contains("water") && !Doc["water"].is_null()) Put<TWaterPolyLine>(l.FLayerWater, "", Units(Doc["water"]));
    for (const json& load : Doc.value("loads", json::array())) {
      auto* f = Put<TFortio>(l.FLayerLoads, "fortio", Units(load["points"]));
      f->FMagnitude1 = load["magnitude"].get<double>();
      f->FOrientation = load.value("orientation", 0);
    }
    W().Project().Soils().clear();
    for (const json& s : Doc["soils"]) W().Project().Soils().push_back(SoilMaterialOfRecord(s.get<std::string>()));
  }

  // The parameters typed into "Calculation parameters". Doc's parameters
  // become what the dialog stores: a minimum depth only when given, the
  // malpha check only where the method has it.
  void SetParameters(json& Doc) {
    json& p = Doc["params"];
    const int method = p.value("method", 3);
    const bool malpha = (method == 2 || method == 3) && p.value("checkMalpha", true);
    const bool depth = p.contains("minDepth") && p["minDepth"].get<double>() >= 0;
    AnswerModal<Tcalc_params>([p, method, malpha, depth](Tcalc_params& d) {
      d.ComboBox1->setCurrentIndex(method);
      emit d.ComboBox1->activated(method);
      (p.value("direction", 0) == 1 ? d.RadioButton1 : d.RadioButton2)->setChecked(true);
      d.NumericEditor6->setText(QString::number(p.value("slices", 20)));
      if (p.contains("tolerance")) d.NumericEditor7->setText(Number(p["tolerance"]));
      if (p.contains("kh")) d.NumericEditor4->setText(Number(p["kh"]));
      if (p.contains("kv")) d.NumericEditor5->setText(Number(p["kv"]));
      if (p.contains("cFactor")) d.NumericEditor2->setText(Number(p["cFactor"]));
      if (p.contains("phiFactor")) d.NumericEditor3->setText(Number(p["phiFactor"]));
      d.CheckBox1->setChecked(malpha);
      d.CheckBox2->setChecked(depth);
      if (depth) d.NumericEditor8->setText(Number(p["minDepth"]));
      QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
    });
    Action("Action3")->trigger();
    p["checkMalpha"] = malpha;
    p["minDepth"] = depth ? p["minDepth"].get<double>() : -1.0;
  }

  // "Irregular surfaces" dialog filled from an "irregular" command, closed with OK or Cancel.
  void AnswerIrregular(const json& Command, bool Ok) {
    AnswerModal<TForm13>([Command, Ok](TForm13& d) {
      d.NumericEditor1->setText(QString::number(Command["trials"].get<int>()));
      d.NumericEditor2->setText(QString::number(Command["slices"].get<int>()));
      d.SpinEdit1->setValue(Command["vertices"].get<int>());
      d.CheckBox1->setChecked(Command["concaveOnly"].get<bool>());
      d.CheckBox2->setChecked(true);
      d.NumericEditor4->setText(Number(Command["entrance"][0]));
      d.NumericEditor5->setText(Number(Command["entrance"][1]));
      d.CheckBox3->setChecked(true);
      d.NumericEditor6->setText(Number(Command["exit"][0]));
      d.NumericEditor7->setText(Number(Command["exit"][1]));
      QTest::mouseClick(Ok ? d.BitBtn1 : d.BitBtn2, Qt::LeftButton);
    });
  }

  // The command of Doc started from its menu item, its dialog filled.
  void RunCommand(const json& Command) {
    const std::string kind = Command["kind"];
    if (kind == "circle") {
      AnswerModal<TForm9>([Command](TForm9& d) {
        d.NumericEditor1->setText(Number(Command["centre"][0]));
        d.NumericEditor2->setText(Number(Command["centre"][1]));
        d.RadioButton1->setChecked(true);
        d.NumericEditor3->setText(Number(Command["radius"]));
        QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
      });
      Action("full_circle")->trigger();
    } else if (kind == "randomCircular") {
      FRandom = TFixedSeedRandom(Command.value("seed", 1));
      W().Calculations().SetRandomSource(&FRandom);
      AnswerModal<TForm7>([Command](TForm7& d) {
        d.NumericEditor1->setText(QString::number(Command["count"].get<int>()));
        d.NumericEditor2->setText(QString::number(Command["slices"].get<int>()));
        // "Point between ..." where the command gives a range, else "Any point in free surface".
        const auto range = [&Command](const char* Key, QRadioButton* Any, QRadioButton* Between, TNumberEdit* Min,
                                      TNumberEdit* Max) {
          const bool given = Command.contains(Key) && !Command[Key].is_null();
          (given ? Between : Any)->setChecked(true);
          if (!given) return;
          Min->setText(Number(Command[Key][0]));
          Max->setText(Number(Command[Key][1]));
        };
        range("entrance", d.RadioButton1, d.RadioButton2, d.NumericEditor3, d.NumericEditor4);
        range("exit", d.RadioButton3, d.RadioButton4, d.NumericEditor5, d.NumericEditor6);
        QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
      });
      Action("Circularsurfaces1")->trigger();
    } else if (kind == "irregular") {
      FRandom = TFixedSeedRandom(Command.value("seed", 1));
      W().Calculations().SetRandomSource(&FRandom);
      AnswerIrregular(Command, true);
      Action("Irregularsurfaces1")->trigger();
    } else if (kind == "onePoint") {
      PutGrid(Command["grid"]);
      int chosen = -1, item = 0;
      for (const json& cp : Command["controlPoints"]) {
        const TDoublePointArr at = Units(json::array({cp["point"]}));
        auto point = TVertex::Create<TControlPoint>(D().GetLayer(W().Layers().FLayerControlPoints), at[0].x,
                                                    at[0].y, 1, &D());
        point->FNumber = cp["number"].get<int>();
        point->FCaption = kKindControlPoint;
        D().AppendFigure(std::move(point));
        if (cp["number"] == Command["chosen"]) chosen = item;
        ++item;
      }
      AnswerModal<TForm5>([chosen](TForm5& d) {
        d.CheckListBox1->item(chosen)->setCheckState(Qt::Checked);
        QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
      });
      Action("Computebyonepoint1")->trigger();
    } else if (kind == "tangent") {
      PutGrid(Command["grid"]);
      const TDoublePointArr ends = Units(Command["line"]);
      auto line = TLine::Create<TTangentLine>(1, ends[0].x, ends[0].y, ends[1].x, ends[1].y, psSolid, clBlack, 0,
                                              D().GetLayer(W().Layers().FLayerControlPoints), 1, &D());
      line->FCaption = kKindTangentLine;
      D().AppendFigure(std::move(line));
      Action("Computetangenttopoint1")->trigger();
    } else if (kind == "gridSearch") {
      // The command's grid is the drawing's centre grid.
      PutGrid(Command["grid"]);
      AnswerModal<TForm8>([Command](TForm8& d) {
        d.NumericEditor1->setText(Number(Command["decrement"]));
        QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
      });
      Action("Gridsearch1")->trigger();
    } else if (kind == "specified") {
      Put<TSpecificSurface>(W().Layers().FLayerControlPoints, "specific", Units(Command["points"]));
      Action("Fullyspecified1")->trigger();
    } else if (kind == "blockLine") {
      const TDoublePointArr ends = Units(Command["line"]);
      auto line = TLine::Create<TBlockLine>(2, ends[0].x, ends[0].y, ends[1].x, ends[1].y, psDash, clRed, 0,
                                            D().GetLayer(W().Layers().FLayerControlPoints), 1, &D());
      line->FCaption = "blockline";
      const json& angles = Command["angles"];
      line->SetProperties({Command["surfaces"].get<int>(), angles[0].get<int>(), angles[1].get<int>(),
                           angles[2].get<int>(), angles[3].get<int>()});
      D().AppendFigure(std::move(line));
      FRandom = TFixedSeedRandom(Command.value("seed", 1));
      W().Calculations().SetRandomSource(&FRandom);
      Action("calc_block_line")->trigger();
    } else {
      FAIL() << kind;
    }
  }

  // A centre grid of a command's "grid" as the drawing's.
  void PutGrid(const json& G) {
    const TDoublePointArr corners = Units(json::array({G["p1"], G["p2"], G["p4"]}));
    auto grid = TRectangle::Create<TCenters>(1, corners[0].x, corners[0].y, corners[1].x, corners[2].y, psSolid,
                                             clNavy, bsClear, clWhite, D().GetLayer(W().Layers().FLayerCenterGrid), 1,
                                             &D());
    grid->FCaption = "centers";
    grid->FXIntervals = G["nx"].get<int>();
    grid->FYIntervals = G["ny"].get<int>();
    D().AppendFigure(std::move(grid));
  }

  std::vector<std::string> InfoLines() {
    std::vector<std::string> lines;
    for (const QString& s : W().InfoDialog().Lines()) lines.push_back(s.toStdString());
    return lines;
  }

  // Whether the random search of `count` circles now running has drawn and
  // kept its first batch of circles: its progress, out of its count, past 0.
  bool RandomSearchKeptCircles(std::int32_t count) {
    return W().InfoDialog().G32_ProgressBar1->Max() == count && W().AnalysisHost().ProgressPosition() > 0;
  }

  // The reference slope drawn and Bishop's factor of its circle computed.
  void ComputeReferenceCircle() {
    json doc = Fixture("reference_slope");
    Draw(doc);
    SetParameters(doc);
    RunCommand(doc["command"]);
  }

  // The slices of the critical surface shown, as slopecalc writes them.
  std::vector<std::string> ShownSliceLines() {
    std::vector<std::string> lines;
    for (const TResultSlice& s : W().Project().ShownSlices()) lines.push_back(SliceTableLine(s.Slice, s.Number));
    return lines;
  }
  std::vector<TSliceFigure*> SliceFigures() {
    std::vector<TSliceFigure*> list;
    for (const auto& f : D().Figures())
      if (auto* s = dynamic_cast<TSliceFigure*>(f.get())) list.push_back(s);
    return list;
  }
  std::vector<std::string> TextsOn(std::int32_t Layer, const std::string& Kind = {}) {
    std::vector<std::string> texts;
    for (const auto& f : D().Figures()) {
      auto* t = dynamic_cast<TText*>(f.get());
      if (t && f->FLayer == D().GetLayer(Layer) && (Kind.empty() || f->FCaption == Kind)) texts.push_back(t->FText);
    }
    return texts;
  }
  int FiguresOn(std::int32_t Layer) {
    int n = 0;
    for (const auto& f : D().Figures()) n += f->FLayer == D().GetLayer(Layer);
    return n;
  }

  TFixedSeedRandom FRandom{1};
};

// ---------------------------------------------------------------------------
// The same section, parameters and command give the window what slopecalc gives.

class CalculationTable : public CalculationWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(CalculationTable, MenuCommandMatchesSlopecalc) {
  json doc = Fixture(GetParam());
  json& command = doc["command"];
  if (command["kind"] == "gridSearch") {
    // A grid of 21 x 21 centres takes tens of seconds under the sanitizers;
    // a coarser one takes the same path through the window.
    command["grid"]["nx"] = std::min(command["grid"]["nx"].get<int>(), 8);
    command["grid"]["ny"] = std::min(command["grid"]["ny"].get<int>(), 8);
    command["decrement"] = std::max(command["decrement"].get<double>(), 2.0);
  }
  Draw(doc);
  SetParameters(doc);
  RunCommand(doc["command"]);
  EXPECT_FALSE(W().CalculationRunning());
  EXPECT_TRUE(Action("full_circle")->isEnabled());
  const json out = slopecalc::Run(doc);
  EXPECT_EQ(InfoLines(), out["info"].get<std::vector<std::string>>());
  EXPECT_EQ(ShownSliceLines(), out["sliceTable"].get<std::vector<std::string>>());
  // The non-circular searches keep their result in the info lines (the
  // factor as shown) and the slice table; the analysis holds no summary of them.
  const std::string kind = command["kind"];
  if (kind != "irregular" && kind != "specified" && kind != "blockLine") {
    EXPECT_EQ(ResultTexts(W().Analysis().ResultLines()), out["results"].get<std::vector<std::string>>());
    ASSERT_EQ(W().Analysis().LastRun().MinimumFos.has_value(), !out["minimumFos"].is_null());
    if (!out["minimumFos"].is_null()) {
      EXPECT_EQ(*W().Analysis().LastRun().MinimumFos, out["minimumFos"].get<double>());
    }
  }
  EXPECT_EQ(SliceFigures().size(), out["sliceTable"].size());
}

INSTANTIATE_TEST_SUITE_P(Sections, CalculationTable,
                         ::testing::Values("reference_slope", "layered_dry", "submerged_slope", "saturated_arc",
                                           "seismic_circle", "circular_random_layered", "surface_weak_layer",
                                           "circular_grid_layered", "plane_specified", "surface_block_line",
                                           "toe_water_grid", "undrained_face_load", "layered_wet",
                                           "buoyant_dry_slope"),
                         [](const ::testing::TestParamInfo<const char*>& Info) { return std::string(Info.param); });

// ---------------------------------------------------------------------------
// A section drawn as a user draws it, with the tools, clicks and dialogs:
// "Compute by one point" and "Fully specified" give what the analysis gives on
// the same section typed in as data.

TEST_F(CalculationWindow, ASectionDrawnWithTheToolsGivesTheAnalysissFactors) {
  // In metres; at 1 : 500 a metre is 2 units, so the section fits the page.
  json doc = json::parse(R"({
    "mapScale": 500,
    "surface": [[10, 30], [30, 30], [50, 20], [80, 20]],
    "soils": ["1;18;20;30;10;Clay;clRed;0;0"],
    "profiles": [{"material": 1, "points": [[10, 30], [30, 30], [50, 20], [80, 20], [80, 10], [10, 10]]}],
    "loads": [{"points": [[14, 30], [24, 30]], "magnitude": 20, "orientation": 0}],
    "params": {"method": 2, "direction": 0, "slices": 20, "tolerance": 0.005}
  })");
  const json grid = {{"p1", {54, 54}}, {"p2", {34, 54}}, {"p4", {54, 34}}, {"nx", 4}, {"ny", 3}};
  const json control = {{"number", 1}, {"point", {65, 20}}};
  const json specific = {{14, 30}, {30, 22}, {50, 20}};
  D().SetMapScale(500);
  // Clicks land on whole metres, as a user's do with the grid snap on.
  View().SetGridStep(2);
  View().SetSnapToGrids(true);
  W().Project().Soils() = {SoilMaterialOfRecord(doc["soils"][0].get<std::string>())};
  const auto click = [&](const json& P, Qt::MouseButton B = Qt::LeftButton) {
    Click(P[0].get<double>() * 2, P[1].get<double>() * 2, B);
  };

  Action("soil_surface1")->trigger();
  for (const json& p : doc["surface"]) click(p);
  click({90, 25}, Qt::RightButton);
  Action("soillayer")->trigger();
  for (const json& p : doc["profiles"][0]["points"]) click(p);
  click({45, 12}, Qt::RightButton);
  // Its material from its menu.
  W().SelectTool();
  W().FEditMode = emIdle;
  DeselectAll(D(), 0);
  View().SetActiveLayer(W().Layers().FLayerSoilProfile);
  click({60, 15}, Qt::RightButton);
  QMenu* menu = W().SectionEvents().Menu().Menu();
  QAction* clay = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == QStringLiteral("1. Clay")) clay = a;
  ASSERT_NE(clay, nullptr);
  clay->trigger();
  menu->hide();

  Action("Action4")->trigger();  // "Add grid"
  AnswerModal<Taxes_dlg>([](Taxes_dlg& d) {
    d.NumericEditor1->setText(QStringLiteral("4"));
    d.NumericEditor2->setText(QStringLiteral("3"));
    QTest::mouseClick(d.xibutton1, Qt::LeftButton);
  });
  click(grid["p1"]);
  click({34, 34});
  Action("Action5")->trigger();  // "Add control points": the position typed in
  AnswerModal<TForm4>([](TForm4& d) {
    d.NumericEditor1->setText(QStringLiteral("65"));
    d.NumericEditor2->setText(QStringLiteral("20"));
    QTest::mouseClick(d.xibutton1, Qt::LeftButton);
  });
  click({60, 40});
  Action("line_loads")->trigger();  // drawn above the ground, laid on it
  AnswerModal<TForm11>([](TForm11& d) {
    d.NumericEditor1->setText(QStringLiteral("20"));
    QTest::mouseClick(d.xibutton1, Qt::LeftButton);
  });
  click({14, 33});
  click({24, 33});
  click({26, 33}, Qt::RightButton);
  Action("user_surface")->trigger();
  for (const json& p : specific) click(p);
  click({56, 20}, Qt::RightButton);
  W().SelectTool();
  EXPECT_EQ(FPrompts.Calls().size(), 0u);

  // The drawn figures are the data.
  const TSectionData drawn = ReadAnalysisSection(D(), W().Project().Soils());
  const auto metres = [](const TDoublePoint& P) { return std::vector<double>{P.x / 2, P.y / 2}; };
  ASSERT_EQ(drawn.Centers.size(), 1u);
  EXPECT_EQ(drawn.Centers[0].FXIntervals, 4);
  EXPECT_EQ(drawn.Centers[0].FYIntervals, 3);
  ASSERT_EQ(drawn.Loads.size(), 1u);
  ASSERT_EQ(drawn.Loads[0].Points.size(), 2u);
  EXPECT_EQ(drawn.Loads[0].FMagnitude1, 20.0);
  ASSERT_EQ(drawn.ControlPoints.size(), 1u);
  EXPECT_EQ(metres(drawn.ControlPoints[0].Location), (std::vector<double>{65, 20}));
  ASSERT_EQ(drawn.SpecificSurface.size(), 3u);
  ASSERT_EQ(drawn.Profiles.size(), 1u);
  EXPECT_EQ(drawn.Profiles[0].FMaterial, 1);
  const auto near = [&](const TDoublePoint& P, const json& M) {
    EXPECT_NEAR(P.x / 2, M[0].get<double>(), 1e-9);
    EXPECT_NEAR(P.y / 2, M[1].get<double>(), 1e-9);
  };
  for (std::size_t i = 0; i < 4; ++i) near(drawn.SurfacePoints[i], doc["surface"][i]);
  near(drawn.Centers[0].P1, grid["p1"]);
  near(drawn.Centers[0].P2, grid["p2"]);
  near(drawn.Centers[0].P4, grid["p4"]);
  near(drawn.Loads[0].Points[0], doc["loads"][0]["points"][0]);
  near(drawn.Loads[0].Points[1], doc["loads"][0]["points"][1]);
  for (std::size_t i = 0; i < 3; ++i) near(drawn.SpecificSurface[i], specific[i]);

  SetParameters(doc);
  AnswerModal<TForm5>([](TForm5& d) {
    d.CheckListBox1->item(0)->setCheckState(Qt::Checked);
    QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
  });
  Action("Computebyonepoint1")->trigger();
  json onePoint = doc;
  onePoint["command"] = {{"kind", "onePoint"}, {"grid", grid}, {"controlPoints", {control}}, {"chosen", 1}};
  const json byPoint = slopecalc::Run(onePoint);
  ASSERT_TRUE(byPoint["minimumFos"].is_number()) << byPoint["info"];
  ASSERT_TRUE(W().Analysis().LastRun().MinimumFos.has_value());
  EXPECT_EQ(*W().Analysis().LastRun().MinimumFos, byPoint["minimumFos"].get<double>());
  EXPECT_EQ(InfoLines(), byPoint["info"].get<std::vector<std::string>>());

  Action("Fullyspecified1")->trigger();
  json fully = doc;
  fully["command"] = {{"kind", "specified"}, {"points", specific}};
  const json bySurface = slopecalc::Run(fully);
  ASSERT_TRUE(bySurface["minimumFos"].is_number()) << bySurface["info"];
  EXPECT_EQ(InfoLines(), bySurface["info"].get<std::vector<std::string>>());
  EXPECT_EQ(ShownSliceLines(), bySurface["sliceTable"].get<std::vector<std::string>>());
  EXPECT_EQ(FPrompts.Calls().size(), 0u);
}

// ---------------------------------------------------------------------------
// The critical surface of the reference slope

TEST_F(CalculationWindow, ReferenceCircleDrawsNumberedLockedSlicesRadiusLinesAndLabels) {
  ComputeReferenceCircle();
  const std::vector<std::string> info = InfoLines();
  ASSERT_FALSE(info.empty());
  EXPECT_EQ(info.back(), "Minimum calculated FOS : 2.296");
  EXPECT_TRUE(W().InfoDialog().isVisible());
  EXPECT_EQ(W().FEditMode, emIdle);

  const std::vector<TSliceFigure*> slices = SliceFigures();
  ASSERT_EQ(slices.size(), W().Project().ShownSlices().size());
  ASSERT_FALSE(slices.empty());
  for (std::size_t i = 0; i < slices.size(); ++i) {
    EXPECT_EQ(slices[i]->FSliceNumber, static_cast<int>(i) + 1);
    EXPECT_EQ(slices[i]->FLayer, D().GetLayer(W().Layers().FLayerSlices));
    EXPECT_TRUE(slices[i]->FLockMove && slices[i]->FLockEdit);
    EXPECT_EQ(slices[i]->FBrushStyle, bsFDiagonal);
    EXPECT_EQ(slices[i]->FBrushColor, clSilver);
  }
  const std::int32_t results = TResultLayers::Find(D()).Results;
  int lines = 0;
  for (const auto& f : D().Figures())
    if (f->FLayer == D().GetLayer(results) && std::string(f->ClassName()) == "TLine") ++lines;
  EXPECT_EQ(lines, 2);
  const std::vector<std::string> labels = TextsOn(results);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0], "R=23.41 m");
  EXPECT_EQ(labels[1], "C (32.000,32.000)");
  EXPECT_EQ(labels[2], "F.O.S.: 2.296");
  // The results are no edit of the user's: nothing to undo.
  EXPECT_EQ(D().UndoCursor(), 0);

  // The hatch shows: silver pixels inside a slice on the screen.
  const TSliceFigure& middle = *slices[slices.size() / 2];
  // A page that holds the whole section, so the view can scroll to any slice.
  View().SetWorkWidth(1500);
  View().SetWorkHeight(1500);
  View().ZoomToRect(TDoubleRect{middle.FCentroid.x - 100, middle.FCentroid.y - 100, middle.FCentroid.x + 100,
                                middle.FCentroid.y + 100});
  D().Refresh();
  const QImage shot = View().Surface()->grab().toImage();
  double x = middle.FCentroid.x, y = middle.FCentroid.y;
  View().WorldToScreen(x, y);
  int silver = 0;
  for (int dy = -6; dy <= 6; ++dy)
    for (int dx = -6; dx <= 6; ++dx) {
      const QColor c = shot.pixelColor(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
      silver += c.red() == 192 && c.green() == 192 && c.blue() == 192;
    }
  EXPECT_GT(silver, 0);
}

// The README's picture of a first analysis: the reference project opened, a
// centre grid over its slope and "Grid auto search" run, as the window shows
// the result. ORV_WRITE_DOCS=1 (scripts/render-readme-picture.sh) saves it as
// docs/first_analysis.png, so the picture follows the program.
TEST_F(CalculationWindow, TheReadmePictureShowsTheCriticalCircleOfTheReferenceProject) {
  W().resize(1200, 720);
  ASSERT_TRUE(W().FileCommands().LoadProject(QStringLiteral(ORV_FIXTURES "/projects/reference_slope.orv"), false));
  RunCommand(json::parse(R"({"kind": "gridSearch", "decrement": 1.0,
                             "grid": {"p1": [44, 44], "p2": [24, 44], "p4": [44, 24], "nx": 8, "ny": 8}})"));
  const std::vector<std::string> info = InfoLines();
  ASSERT_FALSE(info.empty());
  EXPECT_EQ(info.back().rfind("Minimum calculated FOS : ", 0), 0u) << info.back();
  ASSERT_FALSE(SliceFigures().empty());
  // The section and its grid on the left of the view, the information window
  // beside them on the right.
  const TDoubleRect b = D().GetDrawingBounds();  // min x, max y, max x, min y
  const double margin = 0.1 * (b.x2 - b.x1);
  View().ZoomToRect(TDoubleRect{b.x1 - margin, b.y2 - margin, b.x2 + 0.8 * (b.x2 - b.x1), b.y1 + margin});
  D().Refresh();
  QApplication::processEvents();
  QImage shot = W().grab().toImage();
  const QImage window = W().InfoDialog().grab().toImage();
  ASSERT_FALSE(window.isNull());
  {
    QPainter p(&shot);
    const QPoint at(shot.width() - window.width() - 40, (shot.height() - window.height()) / 2);
    p.setPen(Qt::darkGray);
    p.drawRect(QRect(at, window.size()).adjusted(-1, -1, 0, 0));
    p.drawImage(at, window);
  }
  // The slices' hatch and outlines: plenty of ink on the drawing.
  int ink = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) ink += qGray(shot.pixel(x, y)) < 64;
  EXPECT_GT(ink, 2000);
  if (qEnvironmentVariableIsSet("ORV_WRITE_DOCS")) {
    EXPECT_TRUE(shot.save(QStringLiteral(ORV_SOURCE_DIR "/docs/first_analysis.png")));
  }
}

TEST_F(CalculationWindow, CommandWithoutGroundSurfaceSaysSoAndDoesNothingElse) {
  FPrompts.AnswerMessage(TMsgResult::Ok);
  Action("full_circle")->trigger();
  ASSERT_EQ(FPrompts.Calls().size(), 1u);
  EXPECT_EQ(FPrompts.Calls()[0].Caption.toStdString(), "Error");
  EXPECT_EQ(FPrompts.Calls()[0].Text.toStdString(), kNoSoilSurface);
  EXPECT_FALSE(W().InfoDialog().isVisible());
  EXPECT_FALSE(W().CalculationRunning());
}

// A search whose input figure is not drawn says which one is missing.
TEST_F(CalculationWindow, SearchWithoutItsFigureSaysWhichIsMissing) {
  Draw(Fixture("reference_slope"));
  const struct {
    const char* Command;
    const char* Message;
  } cases[] = {{"Gridsearch1", "There is no grid present."}, {"Fullyspecified1", "You must define a surface first."}};
  for (const auto& c : cases) {
    FPrompts.AnswerMessage(TMsgResult::Ok);
    Action(c.Command)->trigger();
    ASSERT_FALSE(FPrompts.Calls().empty()) << c.Command;
    EXPECT_EQ(FPrompts.Calls().back().Caption.toStdString(), "Error");
    EXPECT_EQ(FPrompts.Calls().back().Text.toStdString(), c.Message);
    EXPECT_TRUE(SliceFigures().empty()) << c.Command;
    EXPECT_TRUE(Action("full_circle")->isEnabled());
  }
}

// One run of every command on the reference slope, each with its figure.
std::vector<json> EveryCommand() {
  const json grid = {{"p1", {44, 44}}, {"p2", {24, 44}}, {"p4", {44, 24}}, {"nx", 3}, {"ny", 3}};
  return {
      {{"kind", "circle"}, {"centre", {32, 32}}, {"radius", 23.4094}},
      {{"kind", "onePoint"},
       {"grid", grid},
       {"controlPoints", {{{"number", 1}, {"point", {40, 10}}}, {{"number", 2}, {"point", {36, 12}}}}},
       {"chosen", 2}},
      {{"kind", "tangent"}, {"grid", grid}, {"line", {{0, 3}, {70, 1}}}},
      {{"kind", "gridSearch"}, {"grid", grid}, {"decrement", 2.0}},
      {{"kind", "randomCircular"}, {"count", 20}, {"slices", 10}, {"seed", 3}},
      {{"kind", "irregular"}, {"trials", 2}, {"slices", 10}, {"vertices", 5}, {"concaveOnly", true},
       {"entrance", {15, 45}}, {"exit", {45, 75}}, {"seed", 4}},
      {{"kind", "blockLine"}, {"line", {{15, 6}, {50, 4}}}, {"angles", {95, 165, 15, 85}}, {"surfaces", 5}, {"seed", 5}},
      {{"kind", "specified"}, {"points", {{5, 20}, {20, 9}, {35, 7}, {44, 10}}}},
  };
}

// Every command ends with its progress bar full at 100 %: one circle (which
// sets no maximum), the grid searches (whose last step went past the end),
// the block search (which set its bar back to 0) and the others alike.
TEST_F(CalculationWindow, EveryCommandEndsWithItsProgressBarAtOneHundredPercent) {
  for (const json& command : EveryCommand()) {
    SCOPED_TRACE(command["kind"].get<std::string>());
    FWindow = std::make_unique<TForm1>(FPrompts, SettingsFile());
    json doc = Fixture("reference_slope");
    Draw(doc);
    RunCommand(command);
    ASSERT_FALSE(InfoLines().empty());
    const TG32_ProgressBar& bar = *W().InfoDialog().G32_ProgressBar1;
    EXPECT_EQ(bar.Text().toStdString(), "100%");
    EXPECT_EQ(bar.Position(), bar.Max());
    EXPECT_GT(bar.Max(), 0);
  }
}

// Each command leaves the window's editing state its own way once it began,
// whatever it found: idle with the selection tool after the circle commands
// and a specified surface, idle after the random and irregular searches,
// marked as inserted into after the block search. One stopped before it
// began (its question cancelled, its figure missing) leaves it as it was; the
// random search begins before its question.
TEST_F(CalculationWindow, EveryCommandLeavesTheEditingModeItsOwnWay) {
  const struct {
    TEditMode Mode;
    bool Selects;
  } began[] = {{emIdle, true}, {emIdle, true}, {emIdle, true}, {emIdle, true},
               {emIdle, false}, {emIdle, false}, {emInserted, false}, {emIdle, true}};
  const std::vector<json> commands = EveryCommand();
  ASSERT_EQ(commands.size(), std::size(began));
  const auto start = [this] {
    FWindow = std::make_unique<TForm1>(FPrompts, SettingsFile());
    Draw(Fixture("reference_slope"));
    Cad().SetTool(TDraftel::tkCreate, "TLine");
    W().FEditMode = emTextInsert;
  };
  for (std::size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(commands[i]["kind"].get<std::string>());
    start();
    RunCommand(commands[i]);
    EXPECT_EQ(W().FEditMode, began[i].Mode);
    EXPECT_EQ(Cad().ToolKind() == TDraftel::tkSelect, began[i].Selects);
  }
  const struct {
    const char* Name;
    std::function<void()> Stop;
    TEditMode Mode;
  } stopped[] = {
      {"circle, its question cancelled",
       [this] {
         AnswerModal<TForm9>([](TForm9& d) { d.reject(); });
         Action("full_circle")->trigger();
       },
       emTextInsert},
      {"irregular, its question cancelled",
       [&] {
         AnswerIrregular(commands[5], false);
         Action("Irregularsurfaces1")->trigger();
       },
       emTextInsert},
      {"block search without a block line", [this] { Action("calc_block_line")->trigger(); }, emTextInsert},
      {"random, its question cancelled",
       [this] {
         AnswerModal<TForm7>([](TForm7& d) { d.reject(); });
         Action("Circularsurfaces1")->trigger();
       },
       emIdle},
  };
  for (const auto& c : stopped) {
    SCOPED_TRACE(c.Name);
    start();
    c.Stop();
    EXPECT_EQ(W().FEditMode, c.Mode);
    EXPECT_EQ(Cad().ToolKind(), TDraftel::tkCreate);
  }
}

// A ground surface and a centre grid without a soil profile under the surface:
// the search says so before any circle is tried, rather than that every
// circle failed for "slice problems".
TEST_F(CalculationWindow, ASectionWithoutASoilProfileSaysSo) {
  json doc = Fixture("reference_slope");
  doc["profiles"] = json::array();
  Draw(doc);
  FPrompts.AnswerMessage(TMsgResult::Ok);
  RunCommand(json::parse(R"({"kind": "gridSearch", "decrement": 1.0,
                             "grid": {"p1": [44, 44], "p2": [24, 44], "p4": [44, 24], "nx": 4, "ny": 4}})"));
  ASSERT_FALSE(FPrompts.Calls().empty());
  EXPECT_EQ(FPrompts.Calls().back().Caption.toStdString(), "Error");
  EXPECT_EQ(FPrompts.Calls().back().Text.toStdString(),
            "There is no soil profile under the ground surface: draw one and choose its material.");
  for (const std::string& line : InfoLines()) EXPECT_EQ(line.find("slice problems"), std::string::npos) << line;
  EXPECT_TRUE(SliceFigures().empty());
}

// A circle left out reaches the information window told what its slice met:
// the reference circle grown until its lowest point lies 5 cm below the
// section's bottom (minimum depth off) lies below the bottom, and nothing is
// said of a minimum depth.
TEST_F(CalculationWindow, ACircleLeftOutIsToldItsOwnReasonInTheInformationWindow) {
  json doc = Fixture("reference_slope");
  doc["command"]["radius"] = 32.05;
  Draw(doc);
  SetParameters(doc);
  RunCommand(doc["command"]);
  const std::vector<std::string> info = InfoLines();
  EXPECT_EQ(info, slopecalc::Run(doc)["info"].get<std::vector<std::string>>());
  EXPECT_EQ(std::count(info.begin(), info.end(), NotCutLine(1, 1, TNotCut::BelowBottom)), 1)
      << ::testing::PrintToString(info);
  for (const std::string& line : info) EXPECT_EQ(line.find("minimum depth"), std::string::npos) << line;
}

// A refusal of the analysis is the window's message box, with the same text
// slopecalc exits with: counts of 0 where a command needs some (these ended
// without a word).
TEST_F(CalculationWindow, RefusedCountsAreMessageBoxes) {
  const struct {
    const char* Name;
    const char* Command;
    const char* Text;
  } cases[] = {
      {"tangent on a grid of 0 x 0 intervals",
       R"({"kind": "tangent", "line": [[50, 4], [60, 4]],
           "grid": {"p1": [44, 44], "p2": [24, 44], "p4": [44, 24], "nx": 0, "ny": 0}})",
       "The centre grid has 0 x 0 intervals: the number of intervals in X direction or in Y direction must be at "
       "least 1 (the grid may have at most 100000 nodes)."},
      {"random search of 0 surfaces", R"({"kind": "randomCircular", "count": 0, "slices": 15})",
       "The number of surfaces must lie between 1 and 100000 and the number of slices between 1 and 1000, with at "
       "most 2000000 slices in all. Given: No of initial critical surfaces to create 0, No of vertical slices 15."},
  };
  Draw(Fixture("reference_slope"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FPrompts.AnswerMessage(TMsgResult::Ok);
    RunCommand(json::parse(c.Command));
    ASSERT_FALSE(FPrompts.Calls().empty());
    EXPECT_EQ(FPrompts.Calls().back().Caption.toStdString(), "Error");
    EXPECT_EQ(FPrompts.Calls().back().Text.toStdString(), c.Text);
    EXPECT_TRUE(SliceFigures().empty());
  }
}

// A drawing whose figures go round or back over themselves, as a damaged
// file or an import leaves them, gives the window what slopecalc gives the
// same section: the same lines (a profile traced three times over said once
// and weighed once; 200 copies of a profile named a few pairs at a time, not
// one line a pair), and the same refusal of a water line that turns back,
// as the window's message box.
TEST_F(CalculationWindow, OutlinesThatGoBackOverThemselvesAsSlopecalc) {
  json traced = Fixture("reference_slope");
  const json outline = traced["profiles"][0]["points"];
  for (int k = 1; k < 3; ++k)
    for (const json& p : outline) traced["profiles"][0]["points"].push_back(p);
  json copies = Fixture("reference_slope");
  for (int k = 1; k < 200; ++k) copies["profiles"].push_back(copies["profiles"][0]);
  for (json* doc : {&traced, &copies}) {
    FWindow = std::make_unique<TForm1>(FPrompts, SettingsFile());
    Draw(*doc);
    SetParameters(*doc);
    RunCommand((*doc)["command"]);
    const json out = slopecalc::Run(*doc);
    EXPECT_EQ(InfoLines(), out["info"].get<std::vector<std::string>>());
    EXPECT_EQ(ShownSliceLines(), out["sliceTable"].get<std::vector<std::string>>());
  }
  EXPECT_EQ(InfoLines().front(),
            "Soil profiles 1 and 2 overlap over 1000.00 m2; each point is weighed with the first.");
  json water = Fixture("reference_slope");
  water["water"] = {{0, 15}, {70, 8}, {0, 15}};
  FWindow = std::make_unique<TForm1>(FPrompts, SettingsFile());
  Draw(water);
  FPrompts.AnswerMessage(TMsgResult::Ok);
  RunCommand(water["command"]);
  ASSERT_FALSE(FPrompts.Calls().empty());
  EXPECT_EQ(FPrompts.Calls().back().Caption.toStdString(), "Error");
  EXPECT_EQ(FPrompts.Calls().back().Text.toStdString(),
            "The water line turns back at its vertex 2, at (70, 8) m: vertex 3, at (0, 15) m, lies left of it. Draw "
            "it from left to right, each vertex at or right of the one before.");
  EXPECT_TRUE(SliceFigures().empty());
}

// The reference project with a drawing scale of 0 or below in its file opens,
// and every command refuses it (caption "Error") until a scale is
// set; set to 1:500 without rescaling the figures, the same circle gives the
// reference factor of safety.
TEST_F(CalculationWindow, AStoredScaleBelowOneIsRefusedUntilAScaleIsSet) {
  const QString fixture = QStringLiteral(ORV_FIXTURES "/projects/reference_slope");
  QFile in(fixture + ".orv");
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray reference = in.readAll();
  // The document's map scale: tag 28 and its 32-bit value 500.
  const QByteArray stored("\x1c\xf4\x01\x00\x00", 5);
  const qsizetype at = reference.indexOf(stored);
  ASSERT_GE(at, 0);
  const json circle = {{"kind", "circle"}, {"centre", {32, 32}}, {"radius", 23.4094}};
  for (const std::int32_t scale : {0, -500}) {
    SCOPED_TRACE(scale);
    QByteArray bytes = reference;
    for (int k = 0; k < 4; ++k) bytes[at + 1 + k] = static_cast<char>((static_cast<std::uint32_t>(scale) >> (8 * k)) & 0xFF);
    const QString project = FDir.filePath(QStringLiteral("scale.orv"));
    QFile::remove(project);
    QFile::remove(FDir.filePath(QStringLiteral("scale_soils.txt")));
    ASSERT_TRUE(QFile::copy(fixture + "_soils.txt", FDir.filePath(QStringLiteral("scale_soils.txt"))));
    QFile out(project);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    ASSERT_TRUE(W().FileCommands().LoadProject(project, false));

    FPrompts.Clear();
    FPrompts.AnswerMessage(TMsgResult::Ok);
    RunCommand(circle);
    ASSERT_EQ(FPrompts.Calls().size(), 1u);
    EXPECT_EQ(FPrompts.Calls()[0].Caption.toStdString(), "Error");
    EXPECT_EQ(FPrompts.Calls()[0].Text.toStdString(),
              fmt::format("Drawing scale 1:{} stored in the file must lie between 1:1 and 1:1000000: set the drawing "
                          "scale.",
                          scale));
    EXPECT_TRUE(SliceFigures().empty());
    EXPECT_FALSE(W().Analysis().LastRun().MinimumFos.has_value());

    // The figures kept as they are, not rescaled to the new scale.
    D().SetRescaleToMap(TMapRescale::rsNever);
    W().OutputCommands().ApplyMapScale(500);
    FPrompts.Clear();
    RunCommand(circle);
    EXPECT_TRUE(FPrompts.Calls().empty());
    ASSERT_TRUE(W().Analysis().LastRun().MinimumFos.has_value());
    EXPECT_NEAR(*W().Analysis().LastRun().MinimumFos, 2.296, 0.0005);
  }
}

// ---------------------------------------------------------------------------
// A long search, cancelled

TEST_F(CalculationWindow, CancelEndsALongRandomSearchWhileCommandsAreOff) {
  json doc = Fixture("reference_slope");
  Draw(doc);
  W().Calculations().SetRandomSource(&FRandom);
  AnswerModal<TForm7>([](TForm7& d) {
    d.NumericEditor1->setText(QStringLiteral("100000"));
    d.NumericEditor2->setText(QStringLiteral("20"));
    QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
  });
  struct TSeen {
    bool Running = false, CommandsOn = true, DrawingOn = true, CancelOn = false, CirclesKept = false;
    std::chrono::steady_clock::time_point ClickedAt;
  } seen;
  // Acts once the search has kept its first circles (when depends on the
  // machine's load), from inside the search's own event pumping.
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!RandomSearchKeptCircles(100000)) return;
    poll.stop();
    seen.Running = W().CalculationRunning();
    seen.CommandsOn = Action("full_circle")->isEnabled() || Action("Clearresults1")->isEnabled() ||
                      Action("Action2")->isEnabled();
    seen.DrawingOn = View().Surface()->isEnabled();
    // What the menus would start cannot run inside the search and free its
    // circles: those it kept come back when it ends (below).
    Action("Clearresults1")->trigger();
    W().Calculations().ClearResults();
    Tinfo_dlg& info = W().InfoDialog();
    seen.CancelOn = info.BitBtn1->isEnabled();
    seen.ClickedAt = std::chrono::steady_clock::now();
    QTest::mouseClick(info.BitBtn1, Qt::LeftButton);
  });
  poll.start();
  const auto start = std::chrono::steady_clock::now();
  Action("Circularsurfaces1")->trigger();
  const auto end = std::chrono::steady_clock::now();

  EXPECT_TRUE(seen.Running);
  EXPECT_FALSE(seen.CommandsOn);
  EXPECT_FALSE(seen.DrawingOn);
  EXPECT_TRUE(seen.CancelOn);
  seen.CirclesKept = !W().Analysis().Circles().empty();
  EXPECT_TRUE(seen.CirclesKept);
  // Ended early, soon after the click, with nothing drawn.
  EXPECT_LT(W().Analysis().Circles().size(), 100000u);
  EXPECT_LT(std::chrono::duration<double>(end - seen.ClickedAt).count(), 2.0);
  EXPECT_TRUE(SliceFigures().empty());
  EXPECT_TRUE(W().Analysis().ResultLines().empty());
  // Everything comes back.
  EXPECT_FALSE(W().CalculationRunning());
  EXPECT_TRUE(Action("full_circle")->isEnabled());
  EXPECT_TRUE(View().Surface()->isEnabled());
  EXPECT_FALSE(W().InfoDialog().BitBtn1->isEnabled());
  const double gap = W().AnalysisHost().LongestGapMs();
  RecordProperty("longest_event_loop_gap_ms", std::to_string(gap));
  std::printf("longest event-loop gap: %.1f ms of %.1f s\n", gap, std::chrono::duration<double>(end - start).count());
}

// "Cancel calculations" is enabled while a grid search runs and stops it: the
// run ends with a line saying so, the drawing and the last result stay as
// they were (here the reference circle's), and the window works on. OK cannot
// hide the dialog from under the search; once it ends, OK closes it.
TEST_F(CalculationWindow, CancelEndsAGridSearchAndKeepsTheLastResult) {
  ComputeReferenceCircle();
  ASSERT_TRUE(W().Analysis().LastRun().MinimumFos.has_value());
  const std::size_t slices = SliceFigures().size();
  ASSERT_GT(slices, 0u);
  const std::int32_t results = TResultLayers::Find(D()).Results;
  const std::vector<std::string> labels = TextsOn(results);
  const std::vector<std::string> lastLines = W().Project().LastResult().Information;

  struct TSeen {
    bool CancelOn = false, CommandsOn = true, OkOn = true, ShownAfterOk = false;
    std::chrono::steady_clock::time_point ClickedAt;
  } seen;
  // Acts from inside the search's own event pumping, once it runs: its
  // question answered and its first line shown.
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!W().CalculationRunning() || QApplication::activeModalWidget() || W().InfoDialog().Lines().size() != 1) return;
    poll.stop();
    Tinfo_dlg& info = W().InfoDialog();
    seen.OkOn = info.xibutton1->isEnabled();
    QTest::mouseClick(info.xibutton1, Qt::LeftButton);
    seen.ShownAfterOk = info.isVisible();
    seen.CancelOn = info.BitBtn1->isEnabled();
    seen.CommandsOn = Action("Gridsearch1")->isEnabled();
    seen.ClickedAt = std::chrono::steady_clock::now();
    QTest::mouseClick(info.BitBtn1, Qt::LeftButton);
  });
  poll.start();
  // Thousands of radii at each of 441 centres: far longer than the first pumps.
  RunCommand(json::parse(R"({"kind": "gridSearch", "decrement": 0.02,
                             "grid": {"p1": [44, 44], "p2": [24, 44], "p4": [44, 24], "nx": 20, "ny": 20}})"));
  const auto end = std::chrono::steady_clock::now();

  EXPECT_FALSE(seen.OkOn);
  EXPECT_TRUE(seen.ShownAfterOk);
  EXPECT_TRUE(seen.CancelOn);
  EXPECT_FALSE(seen.CommandsOn);
  EXPECT_LT(std::chrono::duration<double>(end - seen.ClickedAt).count(), 2.0);
  const std::vector<std::string> lines = InfoLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("Calculation cancelled after ", 0), 0u) << lines.back();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("Minimum calculated FOS") != std::string::npos; }),
            0);
  // Nothing of the cancelled run is drawn or kept.
  EXPECT_EQ(SliceFigures().size(), slices);
  EXPECT_EQ(TextsOn(results), labels);
  EXPECT_EQ(W().Project().LastResult().Information, lastLines);
  EXPECT_EQ(W().Project().ShownSlices().size(), slices);
  // The bar shows where the run stopped, not a run done.
  const TG32_ProgressBar& bar = *W().InfoDialog().G32_ProgressBar1;
  EXPECT_LT(bar.Position(), bar.Max());
  EXPECT_NE(bar.Text().toStdString(), "100%");
  // The window works on: commands back, the button off, the next run whole.
  EXPECT_FALSE(W().CalculationRunning());
  EXPECT_TRUE(Action("Gridsearch1")->isEnabled());
  EXPECT_FALSE(W().InfoDialog().BitBtn1->isEnabled());
  ASSERT_TRUE(W().InfoDialog().xibutton1->isEnabled());
  QTest::mouseClick(W().InfoDialog().xibutton1, Qt::LeftButton);
  EXPECT_FALSE(W().InfoDialog().isVisible());
  RunCommand(Fixture("reference_slope")["command"]);
  ASSERT_TRUE(W().Analysis().LastRun().MinimumFos.has_value());
  EXPECT_NEAR(*W().Analysis().LastRun().MinimumFos, 2.296, 0.0005);
  EXPECT_EQ(SliceFigures().size(), slices);
}

// A section of 2,000 overlapping soil profiles takes a while to prepare: the
// information dialog is up, its progress bar moves through the preparation,
// and "Cancel calculations" ends "Compute by circle" there, before any
// circle, with the window's commands back at once.
TEST_F(CalculationWindow, CancelEndsACommandWhileItsSectionIsPrepared) {
  json doc = Fixture("reference_slope");
  for (int i = 1; i <= 2000; ++i) {
    const double a = 0.01 * i;
    doc["profiles"].push_back({{"material", 1}, {"points", {{-a, -a}, {70 + a, -a}, {70 + a, 21 + a}, {-a, 21 + a}}}});
  }
  Draw(doc);
  SetParameters(doc);
  const std::int32_t steps = 3 * static_cast<std::int32_t>(doc["profiles"].size()) + 1;
  const TG32_ProgressBar& bar = *W().InfoDialog().G32_ProgressBar1;
  std::vector<std::int32_t> positions;  // of the bar, as the preparation goes
  std::chrono::steady_clock::time_point clickedAt;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!W().CalculationRunning() || QApplication::activeModalWidget() || bar.Max() != steps) return;
    if (!W().InfoDialog().isVisible() || !W().InfoDialog().BitBtn1->isEnabled()) return;
    if (positions.empty() || positions.back() != bar.Position()) positions.push_back(bar.Position());
    if (positions.size() < 3) return;
    poll.stop();
    clickedAt = std::chrono::steady_clock::now();
    QTest::mouseClick(W().InfoDialog().BitBtn1, Qt::LeftButton);
  });
  poll.start();
  RunCommand(doc["command"]);
  const auto end = std::chrono::steady_clock::now();
  ASSERT_GE(positions.size(), 3u) << "the preparation ended before the bar moved";
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_LT(std::chrono::duration<double>(end - clickedAt).count(), 2.0);
  const std::vector<std::string> lines = InfoLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), CancelledLine(0, "circles"));
  EXPECT_TRUE(SliceFigures().empty());
  EXPECT_FALSE(W().CalculationRunning());
  EXPECT_TRUE(Action("full_circle")->isEnabled());
}

// "Irregular surfaces" shows the hourglass from its dialog's OK until the run
// ends, whether it completes, is cancelled or fails; a dialog closed with
// Cancel leaves the cursor alone.
TEST_F(CalculationWindow, IrregularSurfacesShowTheHourglassUntilTheRunEnds) {
  json doc = Fixture("surface_weak_layer");
  Draw(doc);
  SetParameters(doc);
  const json command = doc["command"];
  // Every draw of the search looks at the cursor.
  struct TWatch : IRandomSource {
    TFixedSeedRandom Inner{2};
    std::function<void()> OnDraw;
    int Draws = 0;
    bool AlwaysWaiting = true;
    double Next() override {
      ++Draws;
      const QCursor* c = QGuiApplication::overrideCursor();
      if (!c || c->shape() != Qt::WaitCursor) AlwaysWaiting = false;
      if (OnDraw) OnDraw();
      return Inner.Next();
    }
    void Randomize() override { Inner.Randomize(); }
  };
  const struct {
    const char* Name;
    bool Ok;
    std::function<void(TWatch&)> During;
  } cases[] = {
      {"completes", true, nullptr},
      {"cancelled", true,
       [this](TWatch& w) {
         if (w.Draws == 3) W().AnalysisHost().RequestCancel();
       }},
      {"fails", true,
       [](TWatch& w) {
         if (w.Draws == 3) throw std::runtime_error("no more random numbers");
       }},
      {"dialog cancelled", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TWatch watch;
    if (c.During) watch.OnDraw = [&watch, &c] { c.During(watch); };
    W().Calculations().SetRandomSource(&watch);
    if (std::string(c.Name) == "fails") FPrompts.AnswerMessage(TMsgResult::Ok);  // the error it ends with
    AnswerIrregular(command, c.Ok);
    Action("Irregularsurfaces1")->trigger();
    EXPECT_EQ(watch.Draws > 0, c.Ok);
    EXPECT_TRUE(watch.AlwaysWaiting);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(W().CalculationRunning());
    W().Calculations().SetRandomSource(nullptr);
  }
}

TEST_F(CalculationWindow, EscInTheMainWindowCancelsTheSearch) {
  json doc = Fixture("reference_slope");
  Draw(doc);
  W().Calculations().SetRandomSource(&FRandom);
  ShowActive();
  AnswerModal<TForm7>([](TForm7& d) {
    d.NumericEditor1->setText(QStringLiteral("100000"));
    QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
  });
  // Pressed once the search has kept its first circles, from inside its own
  // event pumping: a fixed delay could run out while the dialog is still
  // being answered on a loaded machine, before the search begins.
  std::chrono::steady_clock::time_point pressed;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!RandomSearchKeptCircles(100000)) return;
    poll.stop();
    pressed = std::chrono::steady_clock::now();
    QTest::keyClick(&W(), Qt::Key_Escape);
  });
  poll.start();
  Action("Circularsurfaces1")->trigger();
  const auto end = std::chrono::steady_clock::now();
  EXPECT_LT(W().Analysis().Circles().size(), 100000u);
  EXPECT_LT(std::chrono::duration<double>(end - pressed).count(), 2.0);
  // After the search Esc is the drawing's again.
  W().InfoDialog().FCancelled = false;
  QTest::keyClick(&W(), Qt::Key_Escape);
  EXPECT_FALSE(W().InfoDialog().FCancelled);
}

TEST_F(CalculationWindow, ClosingTheWindowDuringASearchCancelsItAndClosesAfter) {
  json doc = Fixture("reference_slope");
  Draw(doc);
  W().Calculations().SetRandomSource(&FRandom);
  ShowActive();
  bool closeQueried = false;
  W().OnCloseQuery = [&] {
    closeQueried = true;
    return true;
  };
  AnswerModal<TForm7>([](TForm7& d) {
    d.NumericEditor1->setText(QStringLiteral("100000"));
    QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
  });
  // Once the search has kept its first circles.
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!RandomSearchKeptCircles(100000)) return;
    poll.stop();
    EXPECT_FALSE(W().close());
    EXPECT_TRUE(W().isVisible());
  });
  poll.start();
  Action("Circularsurfaces1")->trigger();
  EXPECT_TRUE(closeQueried);
  EXPECT_FALSE(W().isVisible());
  EXPECT_LT(W().Analysis().Circles().size(), 100000u);
}

// A command refused once it began, here for a radii decrement that would
// make too many circles, leaves its refusal in the information dialog after
// its own lines, as well as in its message box. One refused before it
// began leaves the lines of the run before as they were.
TEST_F(CalculationWindow, ARefusalStaysInTheInformationDialog) {
  Draw(Fixture("reference_slope"));
  PutGrid(json::parse(R"({"p1": [44, 44], "p2": [24, 44], "p4": [44, 24], "nx": 10, "ny": 10})"));
  FPrompts.AnswerMessage(TMsgResult::Ok);
  AnswerModal<TForm8>([](TForm8& d) {
    d.NumericEditor1->setText(QStringLiteral("0.00001"));
    QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
  });
  Action("Gridsearch1")->trigger();
  ASSERT_EQ(FPrompts.Calls().size(), 1u);
  const std::string refusal = FPrompts.Calls()[0].Text.toStdString();
  EXPECT_EQ(refusal.rfind("Too many trial circles.", 0), 0u) << refusal;
  const std::vector<std::string> lines = InfoLines();
  EXPECT_EQ(lines, (std::vector<std::string>{"Calculating valid slip circles...", refusal}));

  // A decrement of 0 is refused at its question, before the run's lines.
  FPrompts.AnswerMessage(TMsgResult::Ok);
  AnswerModal<TForm8>([](TForm8& d) {
    d.NumericEditor1->setText(QStringLiteral("0"));
    QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
  });
  Action("Gridsearch1")->trigger();
  ASSERT_EQ(FPrompts.Calls().size(), 2u);
  EXPECT_EQ(InfoLines(), lines);
}

// ---------------------------------------------------------------------------
// The host on its own

TEST_F(CalculationWindow, HostOverwritesExistingLinesAndStartsEachCommandWithoutACancel) {
  TWindowAnalysisHost& host = W().AnalysisHost();
  host.InfoClear();
  for (const char* line : {"a", "b", "c", "d"}) host.InfoAdd(line);
  host.InfoSetLine(0, "first");
  host.InfoSetLine(2, "third");
  host.InfoSetLine(7, "none");
  EXPECT_EQ(W().InfoDialog().Lines(), (QStringList{"first", "b", "third", "d"}));

  // A cancel left from the last search does not stop the next one.
  W().InfoDialog().show();
  W().InfoDialog().FCancelled = true;
  host.BeginRun(true);
  host.InfoShow();
  EXPECT_FALSE(host.Cancelled());
  EXPECT_TRUE(W().InfoDialog().BitBtn1->isEnabled());
  EXPECT_FALSE(W().InfoDialog().xibutton1->isEnabled());
  host.RequestCancel();
  EXPECT_TRUE(host.Cancelled());
  host.EndRun();
  EXPECT_FALSE(W().InfoDialog().BitBtn1->isEnabled());
  EXPECT_TRUE(W().InfoDialog().xibutton1->isEnabled());
}

// During a run the lines and the progress reach the dialog at the host's
// turns of the event loop, not one by one: a search that reports on each of
// thousands of circles paints the bar a few times, and what it reads back
// and overwrites is what it wrote. At the run's end the dialog holds it all.
TEST_F(CalculationWindow, HostHandsLinesAndProgressToTheDialogAtItsTurns) {
  TWindowAnalysisHost& host = W().AnalysisHost();
  TG32_ProgressBar& bar = *W().InfoDialog().G32_ProgressBar1;
  host.BeginRun(true);
  host.InfoClear();
  host.InfoShow();
  host.ProgressSetMax(20000);
  const std::int64_t paints = bar.PaintCount();
  const auto start = std::chrono::steady_clock::now();
  for (std::int32_t i = 0; i < 20000; ++i) {
    host.ProgressSetPosition(i);
    ASSERT_EQ(host.ProgressPosition(), i);
    if (i % 4 == 0) host.InfoAdd(fmt::format("circle {}", i));
  }
  host.InfoSetLine(0, "first");
  host.InfoSetLine(4999, "last");
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // One paint per turn at most (a turn every 20 ms), not one per position.
  EXPECT_LE(bar.PaintCount() - paints, 2 + static_cast<std::int64_t>(ms / 20.0));
  host.EndRun();
  const QStringList lines = W().InfoDialog().Lines();
  ASSERT_EQ(lines.size(), 5000);
  EXPECT_EQ(lines[0], "first");
  EXPECT_EQ(lines[1], "circle 4");
  EXPECT_EQ(lines[4999], "last");
  EXPECT_EQ(bar.Position(), bar.Max());
}

TEST_F(CalculationWindow, CircleThroughAControlPointChosenInTheDialog) {
  json doc = Fixture("reference_slope");
  Draw(doc);
  // The window's analysis on a section with control points (their figures
  // come later), asked through the window's own dialog.
  TAnalysis& a = W().Analysis();
  W().RebuildSection();
  a.Section = W().SectionState().Section();
  a.Section.FSoils = W().Project().Soils();
  const double k = 1000.0 / 50;
  a.Section.ControlPoints = {{2, {10 * k, 20 * k, 0}}, {3, {8.5906 * k, 20 * k, 0}}};
  AnswerModal<TForm9>([](TForm9& d) {
    d.NumericEditor1->setText("32");
    d.NumericEditor2->setText("32");
    d.RadioButton2->setChecked(true);
    d.ComboBox1->setCurrentIndex(1);
    QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
  });
  full_circleExecute(a);
  ASSERT_EQ(a.Circles().size(), 1u);
  EXPECT_NEAR(a.Circles()[0].FRadius, std::hypot(32 - 8.5906, 32 - 20) * k, 1e-9);
}

// A command runs with the project's calculation parameters as they stand
// when it starts, whatever the analysis object ran with before: the
// reference slope's circle with the project set to its parameters gives
// slopecalc's lines.
TEST_F(CalculationWindow, ACommandRunsWithTheProjectsParameters) {
  json doc = Fixture("reference_slope");
  Draw(doc);
  TCalculationParameters& p = W().Project().Parameters();
  p.FMethod = mtBishop;
  p.FDirection = 0;
  p.FNumSlices = 20;
  p.FTolerance = 0.005f;
  p.CheckMalpha = true;
  TCalculationParameters stale;
  stale.FMethod = mtOrdinary;
  stale.FNumSlices = 7;
  W().Analysis().Params = stale;
  RunCommand(doc["command"]);
  EXPECT_EQ(W().Analysis().Params, W().Project().Parameters());
  EXPECT_EQ(InfoLines(), slopecalc::Run(doc)["info"].get<std::vector<std::string>>());
}

TEST_F(CalculationWindow, ControlPointSelectionThroughTheHost) {
  TWindowAnalysisHost& host = W().AnalysisHost();
  AnswerModal<TForm5>([](TForm5& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Control point selection");
    EXPECT_EQ(d.GroupBox1->title().toStdString(), " Select control point ");
    d.CheckListBox1->item(0)->setCheckState(Qt::Checked);
    d.CheckListBox1->item(1)->setCheckState(Qt::Checked);
    QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
  });
  std::int32_t chosen = 0;
  ASSERT_TRUE(host.AskControlPointSelection({1, 2}, chosen));
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(host.SelectedControlPoints(), std::vector<std::int32_t>{2});
}

// ---------------------------------------------------------------------------
// Results

TEST_F(CalculationWindow, ViewAllFosLabelsRealFactorsAtTheirCentresAndRemovesThemAgain) {
  json doc = Fixture("reference_slope");
  Draw(doc);
  TAnalysis& a = W().Analysis();
  const TDoublePoint centres[] = {{600, 600, 0}, {640, 640, 0}, {660, 600, 0}, {700, 700, 0}};
  for (const TDoublePoint& c : centres) {
    a.AdoptCircle({}).FCenter = c;
  }
  // Three factors; a failure value of a method; a line naming no circle.
  a.SetResultLines({{1.234, 0, false}, {2.5, 1, false}, {0.987, 2, false}, {500.0, 3, true}, {1.111, 7, false}});
  W().Project().TakeResult(a.TakeResult());
  Action("vew_fos")->trigger();
  EXPECT_TRUE(Action("vew_fos")->isChecked());
  std::vector<std::pair<std::string, TDoublePoint>> labels;
  for (const auto& f : D().Figures())
    if (f->FCaption == kKindFos) {
      auto* t = dynamic_cast<TText*>(f.get());
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->FPenColor, clRed);
      EXPECT_EQ(f->FLayer, D().GetLayer(TResultLayers::Find(D()).Results));
      labels.push_back({t->FText, f->GetRefPoint(1)});
    }
  ASSERT_EQ(labels.size(), 3u);
  const char* texts[] = {"1.234", "2.500", "0.987"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(labels[i].first, texts[i]);
    EXPECT_DOUBLE_EQ(labels[i].second.x, centres[i].x);
    EXPECT_DOUBLE_EQ(labels[i].second.y, centres[i].y);
  }
  Action("vew_fos")->trigger();
  EXPECT_FALSE(Action("vew_fos")->isChecked());
  EXPECT_TRUE(TextsOn(TResultLayers::Find(D()).Results, kKindFos).empty());
}

// A search's thousands of labels come and go with one repaint each way, and
// neither way is a step of the undo history.
TEST_F(CalculationWindow, ViewAllFosShowsAndTakesAwayManyLabelsWithOneRepaintEach) {
  Draw(Fixture("reference_slope"));
  TAnalysis& a = W().Analysis();
  TResultList lines;
  for (int i = 0; i < 2000; ++i) {
    a.AdoptCircle({}).FCenter = DoublePoint(500 + i % 50, 500 + i / 50);
    lines.push_back({1.0 + i / 10000.0, i, false});
  }
  a.SetResultLines(lines);
  W().Project().TakeResult(a.TakeResult());
  const std::int32_t undo = D().UndoCursor();
  const std::int64_t paints = View().PaintCount();
  Action("vew_fos")->trigger();
  EXPECT_EQ(View().PaintCount(), paints + 1);
  EXPECT_EQ(TextsOn(TResultLayers::Find(D()).Results, kKindFos).size(), 2000u);
  Action("vew_fos")->trigger();
  EXPECT_EQ(View().PaintCount(), paints + 2);
  EXPECT_TRUE(TextsOn(TResultLayers::Find(D()).Results, kKindFos).empty());
  EXPECT_EQ(D().UndoCursor(), undo);
}

TEST_F(CalculationWindow, ViewAllFosWithoutResultsOnlyTogglesItsMark) {
  Action("vew_fos")->trigger();
  EXPECT_TRUE(Action("vew_fos")->isChecked());
  EXPECT_TRUE(TextsOn(TResultLayers::Find(D()).Results).empty());
}

TEST_F(CalculationWindow, ViewAllFosFollowsANewCalculationWhileTicked) {
  Action("vew_fos")->trigger();
  ComputeReferenceCircle();
  EXPECT_TRUE(Action("vew_fos")->isChecked());
  const std::vector<std::string> labels = TextsOn(TResultLayers::Find(D()).Results, kKindFos);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0], "2.296");
}

// "View all FOS" after a search labels each trial at its circle's centre, a
// node of the centre grid, whatever the page's scale and wherever the section
// lies: the reference project (its page at 1 : 500) and the reference slope
// lifted 480 m and drawn at 1 : 200, the grid and the control point put in
// with their tools.
struct TFosLabelCase {
  const char* Name;
  bool Project;         // the reference project opened, else the lifted slope drawn
  const char* Command;  // "Gridsearch1" or "Computebyonepoint1"
};

class ViewAllFosPlaces : public CalculationWindow, public ::testing::WithParamInterface<TFosLabelCase> {};

TEST_P(ViewAllFosPlaces, EachLabelStandsAtItsTrialsCentre) {
  const TFosLabelCase& c = GetParam();
  double lift = 0.0;
  if (c.Project) {
    ASSERT_TRUE(W().FileCommands().LoadProject(QStringLiteral(ORV_FIXTURES "/projects/reference_slope.orv"), false));
  } else {
    lift = 480.0;
    json doc = Fixture("reference_slope");
    doc["mapScale"] = 200;
    const auto raise = [lift](json& Points) {
      for (json& p : Points) p[1] = p[1].get<double>() + lift;
    };
    raise(doc["surface"]);
    for (json& p : doc["profiles"]) raise(p["points"]);
    Draw(doc);
  }
  ASSERT_NE(D().MapScale(), 50);
  const double k = 1000.0 / D().MapScale();  // drawing units per metre
  const auto at = [&](double X, double Y) { return TDoublePoint{X * k, (Y + lift) * k, 0.0}; };
  // The slope and the room above it in view, so that the tools' clicks land.
  const TDoublePoint low = at(-5, -5), high = at(75, 50);
  View().ZoomToRect(TDoubleRect{low.x, low.y, high.x, high.y});
  const auto click = [&](double X, double Y) {
    const TDoublePoint p = at(X, Y);
    Click(p.x, p.y);
  };
  Action("Action4")->trigger();  // "Add grid"
  AnswerModal<Taxes_dlg>([](Taxes_dlg& d) {
    d.NumericEditor1->setText(QStringLiteral("8"));
    d.NumericEditor2->setText(QStringLiteral("8"));
    QTest::mouseClick(d.xibutton1, Qt::LeftButton);
  });
  click(44, 44);
  click(24, 24);
  if (std::string(c.Command) == "Gridsearch1") {
    AnswerModal<TForm8>([](TForm8& d) {
      d.NumericEditor1->setText(QStringLiteral("1"));
      QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
    });
  } else {
    Action("Action5")->trigger();  // "Add control points", at the toe
    AnswerModal<TForm4>([lift](TForm4& d) {
      d.NumericEditor1->setText(QStringLiteral("65"));
      d.NumericEditor2->setText(QString::number(10 + lift));
      QTest::mouseClick(d.xibutton1, Qt::LeftButton);
    });
    click(60, 30);
    AnswerModal<TForm5>([](TForm5& d) {
      d.CheckListBox1->item(0)->setCheckState(Qt::Checked);
      QTest::mouseClick(d.Xibutton1, Qt::LeftButton);
    });
  }
  Action(c.Command)->trigger();
  ASSERT_TRUE(W().Project().LastResult().MinimumFos.has_value()) << InfoLines().back();
  Action("vew_fos")->trigger();

  // The grid's nodes, from the corners the tool drew.
  const TSectionData section = W().Project().AnalysisSection();
  ASSERT_EQ(section.Centers.size(), 1u);
  const TCentersData& g = section.Centers.front();
  ASSERT_EQ(g.FXIntervals, 8);
  ASSERT_EQ(g.FYIntervals, 8);
  TDoublePointArr nodes;
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j)
      nodes.push_back({g.P1.x + (g.P2.x - g.P1.x) * i / 8.0, g.P1.y + (g.P4.y - g.P1.y) * j / 8.0, 0.0});
  std::vector<TDoublePoint> labels;
  for (const auto& f : D().Figures())
    if (f->FCaption == kKindFos) labels.push_back(f->GetRefPoint(1));
  std::size_t shown = 0;
  for (const TTrialOutcome& t : W().Project().LastResult().Trials) shown += t.NamesCircle && !t.Sentinel;
  ASSERT_GT(labels.size(), 1u);
  EXPECT_EQ(labels.size(), shown);
  // Each within a millimetre of ground of a node.
  const double mm = 0.001 * k;
  const auto distance = [](const TDoublePoint& A, const TDoublePoint& B) { return std::hypot(A.x - B.x, A.y - B.y); };
  std::vector<bool> labelled(nodes.size(), false);
  for (const TDoublePoint& l : labels) {
    std::size_t nearest = 0;
    for (std::size_t n = 1; n < nodes.size(); ++n)
      if (distance(l, nodes[n]) < distance(l, nodes[nearest])) nearest = n;
    EXPECT_LE(distance(l, nodes[nearest]), mm) << l.x << " " << l.y;
    labelled[nearest] = true;
  }
  // A grid search tries circles at every node of this grid.
  if (std::string(c.Command) == "Gridsearch1") {
    EXPECT_EQ(std::count(labelled.begin(), labelled.end(), true), 81);
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, ViewAllFosPlaces,
                         ::testing::Values(TFosLabelCase{"ProjectAt500GridSearch", true, "Gridsearch1"},
                                           TFosLabelCase{"ProjectAt500OnePoint", true, "Computebyonepoint1"},
                                           TFosLabelCase{"Lifted480mAt200GridSearch", false, "Gridsearch1"},
                                           TFosLabelCase{"Lifted480mAt200OnePoint", false, "Computebyonepoint1"}),
                         [](const ::testing::TestParamInfo<TFosLabelCase>& Info) { return std::string(Info.param.Name); });

// "Circular surfaces" with "Point between ..." typed in its dialog: every
// circle the search keeps enters within the entrance range and leaves within
// the exit range, for either direction of movement; "Any point in free
// surface" on the falling slope finds the circle it always found (2.249).
struct TRangeCase {
  const char* Name;
  const char* Doc;
};

class RandomSearchRanges : public CalculationWindow, public ::testing::WithParamInterface<TRangeCase> {};

TEST_P(RandomSearchRanges, KeptCirclesEndWithinTheRanges) {
  json doc = json::parse(GetParam().Doc);
  Draw(doc);
  SetParameters(doc);
  const json& command = doc["command"];
  RunCommand(command);
  const TAnalysis& a = W().Analysis();
  ASSERT_EQ(a.Circles().size(), 100u);
  const double k = 1000.0 / D().MapScale();
  for (const TSlipCircle& circle : a.Circles()) {
    EXPECT_GE(circle.FEntry.x / k, command["entrance"][0].get<double>());
    EXPECT_LE(circle.FEntry.x / k, command["entrance"][1].get<double>());
    EXPECT_GE(circle.FExit.x / k, command["exit"][0].get<double>());
    EXPECT_LE(circle.FExit.x / k, command["exit"][1].get<double>());
  }
  EXPECT_EQ(InfoLines(), slopecalc::Run(doc)["info"].get<std::vector<std::string>>());
  if (doc["params"]["direction"] == 0) {
    json any = doc;
    any["command"]["entrance"] = nullptr;
    any["command"]["exit"] = nullptr;
    RunCommand(any["command"]);
    ASSERT_TRUE(W().Project().LastResult().MinimumFos.has_value());
    EXPECT_EQ(InfoLines().back(), "Minimum calculated FOS : 2.249");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Directions, RandomSearchRanges,
    ::testing::Values(
        TRangeCase{"Direction0", R"({"mapScale": 50, "surface": [[0, 20], [20, 20], [40, 10], [70, 10]],
          "soils": ["1;18;20;30;10;Clay;clRed;0;0"],
          "profiles": [{"material": 1, "points": [[0, 20], [20, 20], [40, 10], [70, 10], [70, 0], [0, 0]]}],
          "params": {"method": 2, "direction": 0, "slices": 20, "tolerance": 0.005},
          "command": {"kind": "randomCircular", "count": 100, "slices": 15, "entrance": [5, 15], "exit": [35, 45],
                      "seed": 1}})"},
        TRangeCase{"Direction1", R"({"mapScale": 50, "surface": [[0, 10], [30, 10], [50, 20], [70, 20]],
          "soils": ["1;18;20;30;10;Clay;clRed;0;0"],
          "profiles": [{"material": 1, "points": [[70, 0], [0, 0], [0, 10], [30, 10], [50, 20], [70, 20]]}],
          "params": {"method": 2, "direction": 1, "slices": 20, "tolerance": 0.005},
          "command": {"kind": "randomCircular", "count": 100, "slices": 15, "entrance": [25, 35], "exit": [55, 65],
                      "seed": 1}})"}),
    [](const ::testing::TestParamInfo<TRangeCase>& Info) { return std::string(Info.param.Name); });

// The block search marks the window as inserted into only once its figures
// are in: they keep the order they were made in, outline and slice by turns.
TEST_F(CalculationWindow, BlockSearchFiguresKeepTheirOrder) {
  json doc = Fixture("surface_block_line");
  Draw(doc);
  SetParameters(doc);
  RunCommand(doc["command"]);
  const std::size_t n = W().Project().ShownSlices().size();
  ASSERT_GT(n, 0u);
  EXPECT_EQ(W().FEditMode, emInserted);
  std::vector<std::string> order;
  for (const auto& f : D().Figures()) order.push_back(f->ClassName());
  ASSERT_GE(order.size(), 2 * n);
  for (std::size_t k = 0; k < n; ++k) {
    EXPECT_EQ(order[order.size() - 2 * n + 2 * k], "TPolyline") << k;
    EXPECT_EQ(order[order.size() - 2 * n + 2 * k + 1], TSliceFigure::kClassName) << k;
  }
}

// A command that fails on the way still shows what it found; its message
// waits until that is drawn and the drawing records undo again.
TEST_F(CalculationWindow, AFailedCommandsMessageComesAfterItsResult) {
  json doc = Fixture("reference_slope");
  Draw(doc);
  FPrompts.AnswerMessage(TMsgResult::Ok);
  W().Calculations().Run(TAfterCalculation::IdleAndSelect, [this](TAnalysis& a) {
    a.Run([this](TCommandRun& run) {
      TCriticalSurface critical;
      critical.Kind = TSurfaceKind::Polygonal;
      critical.Slices.emplace_back(1, TSlice{},
                                   TDoublePointArr{DoublePoint(40, 20), DoublePoint(50, 20), DoublePoint(50, 10)});
      run.SetCriticalSurface(std::move(critical));
      run.Host().CommandFailed("Calculation error", "Orvale");
      EXPECT_TRUE(FPrompts.Calls().empty());  // not yet
      EXPECT_TRUE(SliceFigures().empty());
    });
  });
  ASSERT_EQ(FPrompts.Calls().size(), 1u);
  EXPECT_EQ(FPrompts.Calls()[0].Caption, QStringLiteral("Orvale"));
  EXPECT_EQ(FPrompts.Calls()[0].Text, QStringLiteral("Calculation error"));
  EXPECT_EQ(SliceFigures().size(), 1u);
  EXPECT_EQ(W().Project().ShownSlices().size(), 1u);
  EXPECT_TRUE(D().RecordUndoSetting());
}

TEST_F(CalculationWindow, ClearResultsLeavesNoResultAndNoUndoStep) {
  ComputeReferenceCircle();
  Action("vew_fos")->trigger();
  // A slice figure on another layer goes too.
  auto* stray = Put<TSliceFigure>(W().Layers().FLayerTmpNodes, "", {{1, 1}, {5, 1}, {5, 5}});
  ASSERT_NE(stray, nullptr);
  ASSERT_FALSE(SliceFigures().empty());
  Action("Clearresults1")->trigger();
  EXPECT_TRUE(SliceFigures().empty());
  EXPECT_EQ(FiguresOn(TResultLayers::Find(D()).Results), 0);
  EXPECT_EQ(FiguresOn(W().Layers().FLayerSlices), 0);
  for (const auto& f : D().Figures()) EXPECT_NE(f->FCaption, kKindFos);
  EXPECT_TRUE(W().Analysis().Circles().empty());
  EXPECT_TRUE(W().Analysis().ResultLines().empty());
  EXPECT_TRUE(W().Project().ShownSlices().empty());
  EXPECT_EQ(D().UndoCursor(), 0);
  EXPECT_EQ(FiguresOn(W().Layers().FLayerSurface), 1);
}

// ---------------------------------------------------------------------------
// The slice information tool

TEST_F(CalculationWindow, SliceToolShowsThePickedSliceAndEndsWithItsWindow) {
  ComputeReferenceCircle();
  Action("ToolButton25")->trigger();
  EXPECT_EQ(W().FEditMode, emSliceInfo);
  EXPECT_EQ(View().ActiveLayer(), W().Layers().FLayerSlices);
  TForm6& info = W().SliceInfo();
  EXPECT_TRUE(info.isVisible());

  TSliceFigure* third = SliceFigures().at(2);
  Click(third->FCentroid.x, third->FCentroid.y);
  EXPECT_EQ(info.Label1->text().toStdString(), "Slice No : 3");
  const QTextDocument* doc = info.RichEdit1->document();
  int bulleted = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) bulleted += b.textList() != nullptr;
  EXPECT_EQ(bulleted, doc->blockCount());
  EXPECT_EQ(doc->blockCount(), 6);
  EXPECT_EQ(doc->begin().text().toStdString(), "Slice weight :\t\t" + fmt::format("{:.2f}", third->FWeight));
  EXPECT_TRUE(third->FSelected);

  // Closed as its title bar closes it: the tool ends and the slice is no
  // longer picked.
  info.close();
  EXPECT_EQ(W().FEditMode, emIdle);
  EXPECT_FALSE(third->FSelected);

  // Started again: the window shows nothing until a slice is picked; its
  // "Close" button ends the tool the same way.
  Action("ToolButton25")->trigger();
  EXPECT_EQ(info.Label1->text().toStdString(), "Slice No : ");
  EXPECT_TRUE(info.RichEdit1->document()->isEmpty());
  Click(third->FCentroid.x, third->FCentroid.y);
  ASSERT_TRUE(third->FSelected);
  QTest::mouseClick(info.BitBtn1, Qt::LeftButton);
  EXPECT_FALSE(info.isVisible());
  EXPECT_EQ(W().FEditMode, emIdle);
  EXPECT_FALSE(third->FSelected);
}

// The slice information tool takes the clicks whatever tool ran before it
// ("Zoom area" here, or a drawing tool), and a drawing tool started while a
// slice is picked ends its figure with the right click, not the pop-up menu.
TEST_F(CalculationWindow, SliceToolAfterZoomAreaPicksAndADrawingToolAfterItEndsItsFigure) {
  ComputeReferenceCircle();
  Action("zoom_area")->trigger();
  ASSERT_EQ(Cad().ToolKind(), TDraftel::tkZoomArea);
  Action("ToolButton25")->trigger();
  EXPECT_EQ(Cad().ToolKind(), TDraftel::tkSelect);
  TSliceFigure* third = SliceFigures().at(2);
  Click(third->FCentroid.x, third->FCentroid.y);
  EXPECT_EQ(W().SliceInfo().Label1->text().toStdString(), "Slice No : 3");
  ASSERT_TRUE(third->FSelected);

  const TFigure* ground = nullptr;
  for (const auto& f : D().Figures())
    if (f->FLayer == LayerOf(W().Layers().FLayerSurface)) ground = f.get();
  ASSERT_NE(ground, nullptr);
  const TDoublePoint a = ground->ReadPoint(1), b = ground->ReadPoint(2);
  const int loads = FiguresOn(W().Layers().FLayerLoads);
  Action("line_loads")->trigger();
  AnswerModal<TForm11>([](TForm11& d) { QTest::mouseClick(d.xibutton1, Qt::LeftButton); });
  EXPECT_FALSE(third->FSelected);
  Click(a.x + (b.x - a.x) / 4, a.y);
  Click(a.x + (b.x - a.x) / 2, a.y);
  Click(a.x + (b.x - a.x) / 2, a.y, Qt::RightButton);
  EXPECT_EQ(FiguresOn(W().Layers().FLayerLoads), loads + 1);
}

// A circle whose lowest point lies 1.5 cm below a straight boundary between a
// strong soil (c 12) and a weak one (c 4): one slice's base runs from one
// crossing of the boundary to the other, its arc in the weak soil. Drawn at
// 1 : 50 near the origin, or at 1 : 200 moved 250 m to the left and 35.75 m
// up, "Compute by circle" gives one factor, and the slice information shows
// the weak soil's cohesion under that base.
class BaseOnBoundary : public CalculationWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(BaseOnBoundary, TheSliceAlongTheBoundaryTakesTheSoilItsBaseLiesIn) {
  std::ifstream in(std::string(ORV_FIXTURES) + "/base_on_boundary/" + GetParam() + ".json");
  json doc = json::parse(in);
  Draw(doc);
  SetParameters(doc);
  RunCommand(doc["command"]);
  ASSERT_TRUE(W().Analysis().LastRun().MinimumFos.has_value());
  EXPECT_EQ(*W().Analysis().LastRun().MinimumFos, 2.338);
  std::vector<TSliceFigure*> weak;
  for (TSliceFigure* s : SliceFigures())
    if (s->FCohesion == 4.0f) weak.push_back(s);
  ASSERT_EQ(weak.size(), 1u);
  Action("ToolButton25")->trigger();
  Click(weak[0]->FCentroid.x, weak[0]->FCentroid.y);
  const QTextDocument* text = W().SliceInfo().RichEdit1->document();
  EXPECT_EQ(text->findBlockByNumber(4).text().toStdString(), "Base friction angle :\t20.00");
  EXPECT_EQ(text->findBlockByNumber(5).text().toStdString(), "Base cohesion :\t\t4.00");
}

INSTANTIATE_TEST_SUITE_P(Places, BaseOnBoundary, ::testing::Values("dip_1.5cm", "dip_1.5cm_moved"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                           return Info.param == std::string("dip_1.5cm") ? std::string("NearTheOrigin")
                                                                         : std::string("Moved");
                         });

// A computed project saved and opened again in a new window: its slices show
// their numbers, and the slice information tool lists what it listed before.
TEST_F(CalculationWindow, AReopenedResultShowsItsSlicesAsBeforeSaving) {
  ComputeReferenceCircle();
  const auto picked = [this](std::size_t Index) {
    Action("ToolButton25")->trigger();
    TSliceFigure* slice = SliceFigures().at(Index);
    Click(slice->FCentroid.x, slice->FCentroid.y);
    TForm6& info = W().SliceInfo();
    std::vector<std::string> shown = {info.Label1->text().toStdString()};
    for (QTextBlock b = info.RichEdit1->document()->begin(); b.isValid(); b = b.next())
      shown.push_back(b.text().toStdString());
    info.close();
    return shown;
  };
  std::vector<std::int32_t> numbers;
  for (const TSliceFigure* s : SliceFigures()) numbers.push_back(s->FSliceNumber);
  const std::vector<std::string> before = picked(2);
  ASSERT_EQ(before.front(), "Slice No : 3");
  ASSERT_EQ(before.size(), 7u);

  const QString file = FDir.filePath(QStringLiteral("computed.orv"));
  FPrompts.AnswerFile(file);
  ASSERT_TRUE(W().FileCommands().SaveAs());
  FWindow = std::make_unique<TForm1>(FPrompts, SettingsFile());
  FWindow->resize(1000, 700);
  FWindow->show();
  QApplication::processEvents();
  ASSERT_TRUE(W().FileCommands().LoadProject(file, false));
  Action("zoompage")->trigger();
  D().Refresh();

  std::vector<std::int32_t> reopened;
  for (const TSliceFigure* s : SliceFigures()) reopened.push_back(s->FSliceNumber);
  EXPECT_EQ(reopened, numbers);
  EXPECT_EQ(picked(2), before);
}

}  // namespace
}  // namespace orv
