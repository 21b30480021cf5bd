// The main window: its start (caption, layers, defaults, CAD settings), its
// menu bar, actions and tool bar, the file keys of the drawing, Exit through
// the close path, the switch that disables everything during a calculation,
// and the soil materials, label settings, soil profile properties and About box
// it shows.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/calculation/analysis.h"
#include "app/section/edit_modes.h"
#include "app/section/result_drawer.h"
#include "app/section/section_state.h"
#include "app/section/soil_profile.h"
#include "app/ui/commands/calculation_commands.h"
#include "app/ui/commands/recent_files.h"
#include "app/ui/dialogs/about.h"
#include "app/ui/dialogs/layers_data.h"
#include "app/ui/dialogs/point_props.h"
#include "app/ui/dialogs/soil_layer_properties.h"
#include "app/ui/dialogs/statistics.h"
#include "app/ui/parts/command_guard.h"
#include "app/ui/parts/working_layer.h"
#include "app/ui/widgets/number_edit.h"
#include "app/ui/window/startup.h"
#include "cad/model/insertion.h"
#include "cad/figures/figure_class.h"
#include "tests/support/app_env.h"
#include "window_fixture.h"

ORV_TEST_APPLICATION(QApplication)

namespace orv {
namespace {

using test::WindowTest;

// "-" a separator, ">" a sub-menu, "(off)" disabled, "[..]" the shortcut, "(check)" a check item.
std::string Describe(const QAction* A) {
  if (A->isSeparator()) return "-";
  std::string s;
  if (!A->isEnabled()) s += "(off)";
  if (A->menu()) s += ">";
  s += A->text().toStdString();
  if (!A->shortcut().isEmpty()) s += " [" + A->shortcut().toString().toStdString() + "]";
  if (A->isCheckable()) s += " (check)";
  return s;
}

std::vector<std::string> Describe(const QMenu* M) {
  std::vector<std::string> items;
  for (const QAction* a : M->actions()) items.push_back(Describe(a));
  return items;
}

TEST_F(WindowTest, MenuBarHasEveryMenuItemSeparatorStateAndShortcut) {
  struct Menu {
    const char* title;
    bool enabled;
    std::vector<std::string> items;
  };
  const Menu expected[] = {
      {"File", true, {"New", "Open", "-", "Save", "Save As...", "-", "Import dxf", "Export", "-", ">Recent files", "-",
                      "Exit [Ctrl+X]"}},
      {"Page", true, {"Page setup", "Drawing scale"}},
      {"General", true, {"Calculation parameters", "Soil Material", "-", "Object properties"}},
      {"Draw", true, {"Helper nodes", "-", "Soil surface", "Soil layer", "-", "Line loads", "Phreatic layer", "-",
                      "Add grid", "Add control points", "Tangent line", "Block line", "-", "User surface"}},
      {"Reinforcement", true, {"(off)Soil nails"}},
      {"Utilities", true, {"Center objects to page", "Move objects", "-", "Draw Axis", "Draw text", "Draw dimensions",
                           "-", "Copy drawing to clipboard"}},
      {"Calculation", true, {">Auto search", "-", "Grid auto search", "-", "Compute by circle", "Compute by one point",
                             "-", "Compute by tangent to line", "Compute by block line", "-", "Fully specified",
                             "(off)Compute by block"}},
      {"Statistics", false, {"Soil data...", "Seismic data..."}},
      {"Results", true, {"View all FOS (check)", "RTF Report", "-", "Clear results"}},
      {"About", true, {"(off)Check for updates", "-", "About..."}},
  };
  const QList<QAction*> bar = W().menuBar()->actions();
  ASSERT_EQ(bar.size(), static_cast<qsizetype>(std::size(expected)));
  for (qsizetype i = 0; i < bar.size(); ++i) {
    const Menu& m = expected[i];
    EXPECT_EQ(bar[i]->text().toStdString(), m.title);
    EXPECT_EQ(bar[i]->isEnabled(), m.enabled) << m.title;
    ASSERT_NE(bar[i]->menu(), nullptr) << m.title;
    EXPECT_EQ(Describe(bar[i]->menu()), m.items) << m.title;
  }
  const QMenu* autoSearch = W().Actions().Menu("Autosearch1");
  ASSERT_NE(autoSearch, nullptr);
  EXPECT_EQ(Describe(autoSearch), (std::vector<std::string>{"Circular surfaces", "Irregular surfaces"}));
  // "Recent files" stays in the menu, enabled, while the list is empty.
  const QMenu* recent = W().Actions().Menu("Recentfiles1");
  ASSERT_NE(recent, nullptr);
  EXPECT_TRUE(recent->actions().isEmpty());
  EXPECT_TRUE(recent->menuAction()->isEnabled());
}

TEST_F(WindowTest, TheTwentySevenActionsByNameAndCaption) {
  const struct {
    const char* name;
    const char* caption;
  } actions[] = {
      {"soil_mat", "Soil Material"},   {"water", "Phreatic layer"},     {"Action3", "Calculation parameters"},
      {"Action4", "Add grid"},         {"Action5", "Add control points"}, {"soil_surface1", "Soil surface"},
      {"soillayer", "Soil layer"},     {"Action6", "Helper nodes"},     {"snap_grid", "SnapToGrid"},
      {"show_grid", "Grid"},           {"vew_fos", "View all FOS"},     {"tangent_line", "Tangent line"},
      {"line_loads", "Line loads"},    {"zoom_area", "Zoom area"},      {"zoom_in", "zoom_in"},
      {"zoom_out", "zoom_out"},        {"zoompage", "zoompage"},        {"save", "Save"},
      {"full_circle", "Compute by circle"}, {"block_line", "Block line"}, {"calc_block_line", "Compute by block line"},
      {"Action1", "Draw Axis"},        {"Action2", "New"},              {"print_preview", "Print preview"},
      {"Snap_nearest", "Snap to nearest"}, {"user_surface", "User surface"}, {"draw_nails", "Soil nails"},
  };
  ASSERT_EQ(std::size(actions), 27u);
  for (const auto& a : actions) {
    QAction* action = Action(a.name);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->objectName().toStdString(), a.name);
    EXPECT_EQ(action->text().toStdString(), a.caption) << a.name;
    EXPECT_EQ(action->isEnabled(), std::string(a.name) != "draw_nails") << a.name;
  }
  // One action per command: the menu item and the tool button are the same object.
  for (const char* shared : {"Action2", "Open1", "save", "soil_surface1", "water", "tangent_line"}) {
    QToolButton* button = W().Actions().Button(shared);
    ASSERT_NE(button, nullptr) << shared;
    EXPECT_EQ(button->defaultAction(), Action(shared)) << shared;
  }
  EXPECT_TRUE(W().Actions().Menu("File1")->actions().contains(Action("save")));
}

TEST_F(WindowTest, ToolBarButtonsInOrderWithTheirHints) {
  const struct {
    const char* button;
    const char* hint;
  } expected[] = {
      {"ToolButton17", "New"},           {"ToolButton18", "Open"},           {"ToolButton19", "Save"},
      {"ToolButton30", "Undo actions"},  {"ToolButton32", "Redo actions"},   {"ToolButton26", "Print preview"},
      {"ToolButton15", "Show grid"},     {"ToolButton14", "Snap to grid"},   {"ToolButton28", "Snap to objects"},
      {"ToolButton21", "Zoom area"},     {"ToolButton24", "Zoom page"},      {"ToolButton22", "Zoom in"},
      {"ToolButton23", "Zoom out"},      {"ToolButton3", "Select working layer"},
      {"ToolButton9", "Draw soil surface"}, {"ToolButton4", "Draw soil profile"}, {"ToolButton16", "Line loads"},
      {"ToolButton1", "Phreatic layer"}, {"ToolButton7", "Draw centers grid"}, {"ToolButton8", "Add control points"},
      {"ToolButton12", "Add tangent line"}, {"ToolButton25", "Slice information"},
      {"ToolButton33", "Draw a rich text box"}, {"ToolButton34", "Draw a function graph"},
      {"PictureButton", "Insert picture"}, {"MagicWandButton", "Outline a picture region"},
  };
  const QToolBar* bar = W().Actions().ToolBar();
  std::vector<std::pair<std::string, std::string>> buttons;
  for (QAction* a : bar->actions()) {
    if (a->isSeparator()) continue;
    const QWidget* w = bar->widgetForAction(a);
    ASSERT_NE(w, nullptr);
    buttons.emplace_back(w->objectName().toStdString(), w->toolTip().toStdString());
  }
  ASSERT_EQ(buttons.size(), std::size(expected));
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(buttons[i].first, expected[i].button) << "button " << i;
    EXPECT_EQ(buttons[i].second, expected[i].hint) << expected[i].button;
  }
  // Of the three toggles only "Snap to objects" is pressed at start.
  EXPECT_TRUE(W().Actions().Button("Snap_nearest")->isChecked());
  EXPECT_FALSE(W().Actions().Button("show_grid")->isChecked());
  EXPECT_FALSE(W().Actions().Button("snap_grid")->isChecked());
  // The working-layer button drops its menu from the arrow.
  QToolButton* layers = W().Actions().Button("ToolButton3");
  EXPECT_EQ(layers->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_EQ(layers->menu(), W().Actions().Menu("PopupMenu1"));
}

TEST_F(WindowTest, StartsWithItsLayersDefaultsAndCadSettings) {
  InitApplication(*qApp);
  EXPECT_EQ(QApplication::applicationName().toStdString(), "Orvale");
  EXPECT_EQ(W().windowTitle().toStdString(), "Orvale v.0.94B 15/12/2005");
  EXPECT_EQ(W().font().family().toStdString(), "Tahoma");
  EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral("."));

  // The base layer, then the ten section layers at 1 to 10, as the window's
  // fields name them; the results layer as the result drawer finds it.
  const std::vector<std::string> names = {"Base Layer", "tmpnodes",      "soil",       "soilprofile",
                                          "surface",    "controlpoints", "centergrid", "fortia",
                                          "sdfdsf",     "water",         "slices"};
  ASSERT_EQ(D().LayerCount(), static_cast<std::int32_t>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(LayerName(static_cast<std::int32_t>(i)), names[i]);
  const TWindowLayers& l = W().Layers();
  const std::int32_t fields[] = {l.FLayerTmpNodes,      l.FLayerSoil,       l.FLayerSoilProfile,
                                 l.FLayerSurface,       l.FLayerControlPoints, l.FLayerCenterGrid,
                                 l.FLayerLoads,         TResultLayers::Find(D()).Results,
                                 l.FLayerWater,         l.FLayerSlices};
  for (std::int32_t i = 0; i < 10; ++i) EXPECT_EQ(fields[i], i + 1);

  // The calculation parameters: the project's.
  const TCalculationParameters& a = W().Project().Parameters();
  EXPECT_EQ(a.FMethod, 3);
  EXPECT_EQ(a.FNumSlices, 20);
  EXPECT_EQ(a.FTolerance, 0.005f);
  EXPECT_EQ(a.FDirection, 0);
  EXPECT_EQ(a.FCFactor, 1.0f);
  EXPECT_EQ(a.FPhiFactor, 1.0f);
  EXPECT_EQ(a.FSuFactor, 1.0f);
  EXPECT_EQ(a.FKh, 0.0f);
  EXPECT_EQ(a.FKv, 0.0f);
  EXPECT_EQ(a.FFunctionType, 1);
  EXPECT_EQ(a.FFunctionMu, 2.0f);
  EXPECT_EQ(a.FFunctionNu, 0.5f);
  // No depth check, as the parameters dialog's "Min. depth" starts unticked.
  EXPECT_EQ(a.FMinDepth, -1.0f);
  EXPECT_EQ(W().SectionState().FWaterLine, -1);
  EXPECT_EQ(W().FEditMode, emIdle);
  EXPECT_TRUE(W().Project().Soils().empty());
  EXPECT_EQ(W().TextFont.Name, "Tahoma");
  EXPECT_EQ(W().TextFont.Height, -5);  // 4 points at 96 pixels per inch
  EXPECT_TRUE(W().SelectedText.Empty());

  // The CAD editor's settings.
  EXPECT_EQ(View().WorkWidth(), 297.0);
  EXPECT_EQ(View().WorkHeight(), 210.0);
  EXPECT_EQ(View().PageLayout(), TPageLayout::plCustom);
  EXPECT_EQ(View().PageOrient(), TPageOrient::poLandscape);
  EXPECT_EQ(View().VerticalZero(), TVertZero::vzBottom);
  EXPECT_EQ(View().HorizontalZero(), THorzZero::vzLeft);
  EXPECT_EQ(View().ZoomScale(), 100);
  EXPECT_FALSE(View().Grids());
  EXPECT_EQ(View().GridType(), TGridType::grtPoint);
  EXPECT_EQ(View().GridStep(), 1.0);
  EXPECT_TRUE(View().SnapToNearPoint());
  EXPECT_FALSE(View().SnapToGrids());
  EXPECT_EQ(D().MapScale(), 50);
  EXPECT_EQ(D().RescaleToMap(), TMapRescale::rsAlways);
  EXPECT_EQ(D().UndoCount(), 10);
  EXPECT_TRUE(D().RecordUndo());
  EXPECT_FALSE(D().AutoSelect());
  EXPECT_TRUE(D().DefaultPLineClosed());
  EXPECT_EQ(D().RulerMode(), TRulerMode::rmWorld);
  EXPECT_FALSE(D().Modified());
  // The component's own pop-up items stay off: a right click shows the program's menus.
  EXPECT_EQ(W().Cad()->PopStyle, TDraftel::TPopStyle::psNone);
  EXPECT_FALSE(W().Cad()->DrawingPop);

  // The section's figure classes are registered, in their order.
  const TFigureClassList& classes = FigureClassList();
  std::vector<std::string> section;
  for (std::size_t i = 0; i < classes.Count(); ++i) {
    const std::string name = classes.At(i)->Name();
    if (name == "TSurface" || name == "TSoil" || name == "TWaterPolyLine") section.push_back(name);
  }
  EXPECT_EQ(section, (std::vector<std::string>{"TSurface", "TSoil", "TWaterPolyLine"}));

  // The working layer: the base layer, the utilities code on the button.
  EXPECT_EQ(View().ActiveLayer(), 0);
  EXPECT_EQ(W().WorkingLayer().Code(), TWorkingLayer::kUtilitiesCode);

  // "Check for malpha" is on from the start, and showing the window changes no parameter.
  EXPECT_TRUE(a.CheckMalpha);
  const TCalculationParameters before = W().Project().Parameters();
  W().show();
  EXPECT_EQ(W().Project().Parameters(), before);
}

TEST_F(WindowTest, IsTheSectionFiguresHostThroughItsDrawing) {
  TSectionState* state = SectionStateOf(&D());
  ASSERT_EQ(state, &W().SectionState());
  EXPECT_EQ(SectionHostOf(&D()), static_cast<ISectionHost*>(&W()));
  EXPECT_EQ(state->FWaterLine, -1);
  EXPECT_EQ(state->SoilLabelFontName, "Tahoma");
  EXPECT_EQ(state->SoilLabelFontHeight, 3.0f);
  EXPECT_EQ(state->PointLabelFontName, "Tahoma");
  EXPECT_EQ(state->PointLabelFontHeight, 3.0f);
  EXPECT_EQ(state->PointFillColor, 255);

  ISectionHost& host = W();
  W().FEditMode = emInserted;
  EXPECT_EQ(host.EditMode(), emInserted);
  host.SetStatusPanel1("L=5.00 <0.00\xB0");  // code-page bytes, the degree sign
  EXPECT_EQ(W().StatusText(1), QString::fromUtf8("L=5.00 <0.00\u00B0"));
  Cad().SetTool(TDraftel::tkCreate, "TLine");
  host.SelectTool();
  EXPECT_EQ(Cad().ToolKind(), TDraftel::tkSelect);
  // The parameters a ground surface carries are the project's.
  EXPECT_EQ(host.Parameters(), (TCalculationParameters{0, 3, 20, 0.005f}));
  host.SetParameters({1, 2, 35, 0.001f});
  EXPECT_EQ(W().Project().Parameters(), (TCalculationParameters{1, 2, 35, 0.001f}));
}

// The window's editing mode is the only one: the calculation command says how
// it leaves the window once its analysis began; one that never began leaves
// it as it was.
TEST_F(WindowTest, ACalculationSetsTheWindowsEditingModeOnceItBegan) {
  const struct {
    TAfterCalculation After;
    bool Began;
    TEditMode Mode;
    bool Selects;
  } cases[] = {{TAfterCalculation::Idle, false, emTextInsert, false},
               {TAfterCalculation::IdleAndSelect, false, emTextInsert, false},
               {TAfterCalculation::Inserted, false, emTextInsert, false},
               {TAfterCalculation::Idle, true, emIdle, false},
               {TAfterCalculation::IdleAndSelect, true, emIdle, true},
               {TAfterCalculation::Inserted, true, emInserted, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.After) << " began " << c.Began);
    Cad().SetTool(TDraftel::tkCreate, "TLine");
    W().FEditMode = emTextInsert;
    TAnalysisResult result;
    result.Began = c.Began;
    W().Calculations().ShowResult(result, c.After);
    EXPECT_EQ(W().FEditMode, c.Mode);
    EXPECT_EQ(Cad().ToolKind() == TDraftel::tkSelect, c.Selects);
  }
}

TEST_F(WindowTest, StatusBarPanelsFitTheirTexts) {
  QLabel* p0 = W().StatusPanel(0);
  QLabel* p1 = W().StatusPanel(1);
  ASSERT_NE(p0, nullptr);
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p0->width(), TForm1::kStatusPanel0Width);
  // Panel 1 holds a long segment's read-out without cutting it off.
  const QString readout = QString::fromUtf8("L=12345.67 <-123.45\u00B0");
  EXPECT_GE(p1->minimumWidth(), p1->fontMetrics().horizontalAdvance(readout));
  W().SetStatusText(1, readout);
  EXPECT_EQ(W().StatusText(1), readout);
}

// The component's file keys must not act on the drawing behind the project's
// back (a new drawing would drop the section layers): on the focused drawing
// they run the window's own "New", "Open" and "Save".
TEST_F(WindowTest, FileKeysOnTheDrawingRunTheWindowsFileCommands) {
  ShowActive();
  AddLine(D(), W().Layers().FLayerSurface, 1, 10, 10, 50, 20, 0, clBlack, 0, false);
  QWidget* surface = View().Surface();
  surface->setFocus();
  // Each command asks first: the questions are declined, so nothing changes.
  FPrompts.AnswerMessage(TMsgResult::Cancel);  // New
  FPrompts.AnswerMessage(TMsgResult::Cancel);  // Open
  FPrompts.AnswerCancel();                     // Save: the file dialog
  QSignalSpy newSpy(Action("Action2"), &QAction::triggered);
  QSignalSpy openSpy(Action("Open1"), &QAction::triggered);
  QSignalSpy saveSpy(Action("save"), &QAction::triggered);
  QTest::keyClick(surface, Qt::Key_N, Qt::ControlModifier);
  QTest::keyClick(surface, Qt::Key_O, Qt::ControlModifier);
  QTest::keyClick(surface, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(newSpy.count(), 1);
  EXPECT_EQ(openSpy.count(), 1);
  EXPECT_EQ(saveSpy.count(), 1);
  EXPECT_EQ(D().LayerCount(), 11);
  EXPECT_EQ(LayerName(W().Layers().FLayerSlices), "slices");
  EXPECT_EQ(D().FigureCount(), 1);
}

// "Exit" takes the close path, so whatever guards closing (the save question)
// guards it too; on the focused drawing Ctrl+X is the drawing's, not Exit.
TEST_F(WindowTest, ExitGoesThroughTheClosePathAndCtrlXOnTheDrawingIsNoExit) {
  ShowActive();
  int asked = 0;
  bool allow = false;
  W().OnCloseQuery = [&] {
    ++asked;
    return allow;
  };
  QSignalSpy exitSpy(Action("Exit1"), &QAction::triggered);

  View().Surface()->setFocus();
  QTest::keyClick(View().Surface(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(exitSpy.count(), 0);
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(W().isVisible());

  // Elsewhere Ctrl+X is Exit; a refused close keeps the window.
  QTest::keyClick(&W(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(exitSpy.count(), 1);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(W().isVisible());

  allow = true;
  Action("Exit1")->trigger();
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(W().isVisible());
}

TEST_F(WindowTest, CalculationSwitchTurnsEveryCommandAndTheDrawingOffAndOn) {
  W().SetCalculationRunning(true);
  EXPECT_TRUE(W().CalculationRunning());
  for (const auto& [name, action] : W().Actions().Actions()) EXPECT_FALSE(action->isEnabled()) << name;
  for (const QAction* menu : W().menuBar()->actions()) EXPECT_FALSE(menu->isEnabled()) << menu->text().toStdString();
  EXPECT_FALSE(Cad().isEnabled());
  EXPECT_FALSE(View().Surface()->isEnabled());

  W().SetCalculationRunning(false);
  EXPECT_TRUE(Cad().isEnabled());
  for (const auto& [name, action] : W().Actions().Actions()) {
    const bool alwaysOff = name == "draw_nails" || name == "Computebyblock1" || name == "Checkforupdates1";
    EXPECT_EQ(action->isEnabled(), !alwaysOff) << name;
  }
  EXPECT_FALSE(W().Actions().Menu("Statistics1")->menuAction()->isEnabled());
  EXPECT_TRUE(W().Actions().Menu("File1")->menuAction()->isEnabled());
}

// Runs Work on the window's modal dialog of class T once it is up.
template <class T>
void WhenShown(std::function<void(T&)> Work) {
  QTimer::singleShot(0, [Work] {
    auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    Work(*d);
  });
}

TEST_F(WindowTest, SoilMaterialEditsTheSoilsListTheProfilesFollowOnOk) {
  W().CreateStartupForms();
  EXPECT_EQ(W().LayersData().parent(), &W());
  W().Project().Soils() = {test::Soil("18.00", "20.00", "30.00", "5.00"),
                test::Soil("19.00", "21.00", "28.00", "0.00", "Sand", "clYellow")};
  auto* profile = static_cast<TSoilProfile*>(D().AppendFigure(TPolyline::Create<TSoilProfile>(
      {{20, 20}, {30, 20}, {30, 30}}, 1, psSolid, clGray, bsSolid, clWhite, 0, true, D().GetLayer(0), 1, &D())));
  profile->FMaterial = 2;
  // The profiles read the window's soils list.
  EXPECT_EQ(profile->Material(), &W().Project().Soils()[1]);
  D().SetModified(false);

  WhenShown<Tlayers_data>([](Tlayers_data& d) {
    EXPECT_EQ(d.RowCount(), 2);
    d.soils1->selectRow(0);
    d.xibutton3->click();
    d.xibutton4->click();
  });
  Action("soil_mat")->trigger();
  EXPECT_EQ(W().Project().Soils(), (TSoilMaterials{test::Soil("19.00", "21.00", "28.00", "0.00", "Sand", "clYellow")}));
  EXPECT_EQ(profile->FMaterial, 1);
  EXPECT_TRUE(D().Modified());  // the soils are part of the project

  D().SetModified(false);
  WhenShown<Tlayers_data>([](Tlayers_data& d) { d.BitBtn1->click(); });
  Action("soil_mat")->trigger();
  EXPECT_EQ(W().Project().Soils().size(), 1u);
  EXPECT_FALSE(D().Modified());
}

// "About..." shows the About box modally; "Close" ends it. The statistics
// window is one of the dialogs made at the start, though its menu stays off.
TEST_F(WindowTest, AboutShowsTheAboutBoxUntilClose) {
  W().CreateStartupForms();
  EXPECT_EQ(W().Statistics().parent(), &W());
  EXPECT_EQ(W().About().parent(), &W());
  bool shown = false;
  WhenShown<TForm18>([&](TForm18& d) {
    shown = d.isModal();
    d.BitBtn1->click();
  });
  Action("About2")->trigger();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(W().About().isVisible());
  EXPECT_FALSE(W().Actions().Menu("Statistics1")->menuAction()->isEnabled());
}

TEST_F(WindowTest, ObjectPropertiesSetsTheLabelSettings) {
  WhenShown<Tpoint_props>([](Tpoint_props& d) {
    EXPECT_EQ(d.NumericEditor2->text(), "3.00");
    d.NumericEditor2->setText(QStringLiteral("5"));
    d.BitBtn1->click();
  });
  Action("Objectproperties1")->trigger();
  EXPECT_EQ(W().SectionState().SoilLabelFontHeight, 5.0f);
  WhenShown<Tpoint_props>([](Tpoint_props& d) {
    EXPECT_EQ(d.NumericEditor2->text(), "5.00");
    d.NumericEditor2->setText(QStringLiteral("8"));
    d.BitBtn2->click();
  });
  Action("Objectproperties1")->trigger();
  EXPECT_EQ(W().SectionState().SoilLabelFontHeight, 5.0f);
}

TEST_F(WindowTest, ASoilProfilesEditingOpensItsPropertiesOverTheWindowsSoils) {
  W().Project().Soils() = {test::Soil("18.00", "20.00", "30.00", "5.00"),
                test::Soil("19.00", "21.00", "28.00", "0.00", "Sand", "clYellow")};
  auto* profile = static_cast<TSoilProfile*>(D().AppendFigure(TPolyline::Create<TSoilProfile>(
      {{20, 20}, {30, 20}, {30, 30}}, 1, psSolid, clGray, bsSolid, clWhite, 0, true, D().GetLayer(0), 1, &D())));
  WhenShown<TForm14>([](TForm14& d) {
    EXPECT_EQ(d.ComboBox1->itemText(1), "2. Sand");
    d.ComboBox1->setCurrentIndex(1);
    d.BitBtn1->click();
  });
  EXPECT_FALSE(profile->EditFigure());
  EXPECT_EQ(profile->FMaterial, 2);
}

TEST(CommandGuard, AFailedCommandIsToldInAMessageBoxAndGoesNoFurther) {
  TScriptedPrompts prompts;
  bool after = false;
  RunGuarded(prompts, [&] {
    throw std::runtime_error("The drawing scale is not valid.");
    after = true;
  });
  EXPECT_FALSE(after);
  ASSERT_EQ(prompts.Calls().size(), 1u);
  EXPECT_EQ(prompts.Calls()[0].Caption.toStdString(), "Orvale");
  EXPECT_EQ(prompts.Calls()[0].Text.toStdString(), "The drawing scale is not valid.");
  EXPECT_EQ(prompts.Calls()[0].Icon, TMsgIcon::Error);
  RunGuarded(prompts, [] {});
  EXPECT_EQ(prompts.Calls().size(), 1u);
}

}  // namespace
}  // namespace orv
