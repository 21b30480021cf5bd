#include "app/ui/commands/drawing_utilities.h"
#include "app/ui/window/mainwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include "analysis/calculation/analysis.h"
#include "analysis/calculation/trial_surface.h"
#include "app/section/control_point.h"
#include "app/section/edit_modes.h"
#include "app/section/project.h"
#include "app/section/section_state.h"
#include "app/section/soils_file.h"
#include "app/ui/commands/calculation_commands.h"
#include "app/ui/commands/drawing_tools.h"
#include "app/ui/commands/file_commands.h"
#include "app/ui/commands/recent_files.h"
#include "app/ui/commands/report_command.h"
#include "app/ui/commands/section_events.h"
#include "app/ui/commands/tool_windows.h"
#include "app/ui/commands/view_commands.h"
#include "app/ui/commands/window_analysis_host.h"
#include "app/ui/dialogs/about.h"
#include "app/ui/dialogs/axes_dialog.h"
#include "app/ui/dialogs/calc_params.h"
#include "app/ui/dialogs/circle_properties.h"
#include "app/ui/dialogs/circular_search_dialog.h"
#include "app/ui/dialogs/control_point_coordinates.h"
#include "app/ui/dialogs/distributed_load.h"
#include "app/ui/dialogs/function_type.h"
#include "app/ui/dialogs/grid_properties.h"
#include "app/ui/dialogs/grid_search_dialog.h"
#include "app/ui/dialogs/info_dlg.h"
#include "app/ui/dialogs/irregular_search_dialog.h"
#include "app/ui/dialogs/layers_data.h"
#include "app/ui/dialogs/point_props.h"
#include "app/ui/dialogs/projection_angles.h"
#include "app/ui/dialogs/slice_info.h"
#include "app/ui/dialogs/soil_layer_properties.h"
#include "app/ui/dialogs/statistics.h"
#include "app/ui/parts/command_guard.h"
#include "app/ui/parts/window_actions.h"
#include "app/ui/parts/window_parts.h"
#include "app/ui/parts/working_layer.h"
#include "app/ui/widgets/toast.h"
#include "app/ui/window/cad_settings.h"
#include "cad/render/engine.h"
#include "cad/editor/draftel.h"
#include "cad/model/selection.h"
#include "foundation/codepage/codepage.h"

namespace orv {

namespace {

// The widest text status panel 1 shows: a segment's length in metres and its angle.
constexpr const char* kWidestSegmentText = "L=99999.99 <-359.99\u00B0";

}  // namespace

const char* const TForm1::kCaption = "Orvale v.0.94B 15/12/2005";

TForm1::TForm1(IUserPrompts& Prompts, const QString& SettingsFile, QWidget* Parent)
    : QMainWindow(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromLatin1(kCaption));
  QFont f = font();
  f.setFamily(QStringLiteral("Tahoma"));
  setFont(f);
  InstallProgramFonts();

  FPanel1 = new QWidget(this);
  FPanel1->setObjectName(QStringLiteral("Panel1"));
  auto* layout = new QVBoxLayout(FPanel1);
  layout->setContentsMargins(0, 0, 0, 0);
  FCad = new TDraftel(FPanel1);
  FCad->setObjectName(QStringLiteral("cad"));
  layout->addWidget(FCad);
  setCentralWidget(FPanel1);
  ApplyCadSettings(*FCad);

  TWindowAnalysisHost::TLinks links;
  links.Info = [this]() -> Tinfo_dlg& { return InfoDialog(); };
  links.Form7 = [this]() -> TForm7& { return Form7(); };
  links.Form8 = [this]() -> TForm8& { return Form8(); };
  links.Form9 = [this]() -> TForm9& { return Form9(); };
  links.Form13 = [this]() -> TForm13& { return Form13(); };
  links.Owner = this;
  FAnalysisHost = std::make_unique<TWindowAnalysisHost>(FPrompts, std::move(links));
  FAnalysis = std::make_unique<TAnalysis>(*FAnalysisHost);
  FProject = std::make_unique<TSlopeProject>(this);
  Drawing()->SetHostContext(&FProject->Section());
  // The drawing's figures ask and report through the window's prompts.
  Drawing()->SetPrompts(&FPrompts);

  FActions = std::make_unique<TWindowActions>(*this);
  BuildStatusBar();
  FToast = new TToast(QString::fromLatin1(kToastTitle), this);
  FRecentFiles = new TRecentFiles(*FActions->Menu("Recentfiles1"), SettingsFile, this);

  FormCreate();
  ConnectCommands();
  // Started, the project holds nothing to save.
  FFileCommands->MarkUnchanged();
}

TForm1::~TForm1() {
  // The controllers hold on to the editor and the actions: they go first.
  FReportCommand.reset();
  FCalculations.reset();
  FToolWindows.reset();
  FSectionEvents.reset();
  FDrawingTools.reset();
  FWorkingLayer.reset();
  FViewCommands.reset();
  if (FCad) {
    FCad->OnFileKey = nullptr;
    // The drawing outlives the window's members: it must not reach the section state any more.
    FCad->Drawing()->SetHostContext(nullptr);
    FCad->Drawing()->SetPrompts(nullptr);
  }
}

TDLDrawing* TForm1::Drawing() const { return FCad->Drawing(); }
TDLDrawBox* TForm1::DrawView() const { return FCad->View(); }
TSectionState& TForm1::SectionState() const { return FProject->Section(); }
const TSoilMaterials& TForm1::SoilMaterials() const { return FProject->Soils(); }

// ---------------------------------------------------------------------------
// Start-up

void TForm1::FormCreate() {
  // Every number shown, read or written uses "." whatever the user's locale.
  QLocale::setDefault(QLocale::c());
  RegisterSectionClasses(*Drawing());
  FLayers = AddSectionLayers(*Drawing());

  TAnalysis& analysis = *FAnalysis;
  FProject->Soils().clear();
  FProject->Parameters() = TCalculationParameters{};

  analysis.DropResults();
  FTrialSurfaces.clear();

  TSectionState& section = FProject->Section();
  section.SoilLabelFontName = "Tahoma";
  section.SoilLabelFontHeight = 3.0f;
  section.PointLabelFontName = "Tahoma";
  section.PointLabelFontHeight = 3.0f;
  section.PointFillColor = 255;

  FEditMode = emIdle;

  TextFont = TFont{};
  TextFont.Name = "Tahoma";
  TextFont.SetSize(4.0);
  SelectedText.Forget();
  FProject->DropResults(analysis);

  section.FWaterLine = -1;
  // Making the window's layers is no edit of the user's: a fresh start has nothing to save.
  Drawing()->SetModified(false);
}

void TForm1::CreateStartupForms() {
  // Each of the program's long-lived dialogs is made here once, in its fixed
  // place in the order, and keeps its values between showings.
  CalcParams();
  InfoDialog();
  FunctionTypeDialog();
  LayersData();
  PointProps();
  FToolWindows->Nodes();
  Form8();
  Form9();
  SliceInfo();
  FToolWindows->Dim();
  Form7();
  Statistics();
  Form13();
  About();
  FToolWindows->Text1();
}

Tcalc_params& TForm1::CalcParams() {
  if (!FCalcParams) FCalcParams = new Tcalc_params(FPrompts, this);
  return *FCalcParams;
}

Tinfo_dlg& TForm1::InfoDialog() {
  if (!FInfoDlg) FInfoDlg = new Tinfo_dlg(this);
  return *FInfoDlg;
}

Tfunction_type& TForm1::FunctionTypeDialog() {
  if (!FFunctionType) FFunctionType = new Tfunction_type(FPrompts, this);
  return *FFunctionType;
}

TForm7& TForm1::Form7() {
  if (!FForm7) FForm7 = new TForm7(FPrompts, this);
  return *FForm7;
}

TForm8& TForm1::Form8() {
  if (!FForm8) FForm8 = new TForm8(FPrompts, this);
  return *FForm8;
}

TForm9& TForm1::Form9() {
  if (!FForm9) FForm9 = new TForm9(FPrompts, this);
  return *FForm9;
}

TForm13& TForm1::Form13() {
  if (!FForm13) FForm13 = new TForm13(FPrompts, this);
  return *FForm13;
}

TForm6& TForm1::SliceInfo() {
  if (!FSliceInfo) {
    FSliceInfo = new TForm6(this);
    // The window starts the slice picking empty and ends it however it is closed.
    FSliceInfo->OnShown = [this] { DeselectAll(*Drawing(), FLayers.FLayerSlices); };
    FSliceInfo->OnClose = [this] {
      FEditMode = emIdle;
      DeselectAll(*Drawing(), FLayers.FLayerSlices);
    };
  }
  return *FSliceInfo;
}

Tstatistics& TForm1::Statistics() {
  if (!FStatistics) FStatistics = new Tstatistics(this);
  return *FStatistics;
}

TForm18& TForm1::About() {
  if (!FAbout) FAbout = new TForm18(FPrompts, this);
  return *FAbout;
}

Tlayers_data& TForm1::LayersData() {
  if (!FLayersData) FLayersData = new Tlayers_data(FPrompts, this);
  return *FLayersData;
}

Tpoint_props& TForm1::PointProps() {
  if (!FPointProps) FPointProps = new Tpoint_props(FPrompts, this);
  return *FPointProps;
}

void TForm1::closeEvent(QCloseEvent* Event) {
  // A running calculation is asked to stop; the window closes after it.
  if (FCalculationRunning) {
    if (FCalculations) FCalculations->CloseRequested();
    Event->ignore();
    return;
  }
  bool canClose = true;
  RunGuarded(FPrompts, [&] {
    if (OnCloseQuery) canClose = OnCloseQuery();
  });
  if (canClose) {
    FToast->hide();
    Event->accept();
  } else {
    Event->ignore();
  }
}

// ---------------------------------------------------------------------------
// Status bar

void TForm1::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  for (int i = 0; i < 2; ++i) {
    FStatusPanels[i] = new QLabel(bar);
    FStatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    FStatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(FStatusPanels[i]);
  }
  FStatusPanels[0]->setFixedWidth(kStatusPanel0Width);
  const QFontMetrics fm(FStatusPanels[1]->font());
  FStatusPanels[1]->setMinimumWidth(fm.horizontalAdvance(QString::fromUtf8(kWidestSegmentText)) + 12);
}

QLabel* TForm1::StatusPanel(int Panel) const { return Panel >= 0 && Panel < 2 ? FStatusPanels[Panel] : nullptr; }

void TForm1::SetStatusText(int Panel, const QString& Text) {
  if (QLabel* l = StatusPanel(Panel)) l->setText(Text);
}

QString TForm1::StatusText(int Panel) const {
  const QLabel* l = StatusPanel(Panel);
  return l ? l->text() : QString();
}

// ---------------------------------------------------------------------------
// Commands

TWindowParts TForm1::Parts() {
  return TWindowParts{*this, *FCad, *FActions, FPrompts, FLayers, FEditMode, [this] { return RebuildSection(); },
                      [this] { SelectTool(); }};
}

void TForm1::ConnectCommands() {
  FViewCommands = std::make_unique<TViewCommands>(*FCad, *FActions, FPrompts,
                                                  [this](TEditMode Mode) { SetEditMode(Mode); });
  FWorkingLayer =
      std::make_unique<TWorkingLayer>(*FCad, FLayers, *FActions, FPrompts, [this] { SetEditMode(emIdle); });

  // "Exit" closes the window the way its title bar's button does, so it asks
  // the same question before anything is lost.
  QAction* exit = FActions->Action("Exit1");
  connect(exit, &QAction::triggered, this, [this] { close(); });

  FDrawingTools = std::make_unique<TDrawingTools>(Parts(), *FWorkingLayer);
  FSectionEvents = std::make_unique<TSectionEvents>(
      Parts(), *FProject, [this](int Panel, const QString& Text) { SetStatusText(Panel, Text); });
  FCalculations = std::make_unique<TCalculationCommands>(
      Parts(), TCalculationCommands::TCalculationParts{
                   *FAnalysis, *FProject, *FAnalysisHost,
                   [this]() -> Tcalc_params& { return CalcParams(); },
                   [this]() -> Tfunction_type& { return FunctionTypeDialog(); },
                   [this]() -> TForm6& { return SliceInfo(); },
                   [this](bool Running) { SetCalculationRunning(Running); }});
  FFileCommands = new TFileCommands(Parts(), {*FAnalysis, *FProject, FTrialSurfaces, *FRecentFiles, *FToast});
  OnCloseQuery = [this] { return FFileCommands->ConfirmReplaceIfChanged(); };
  FSectionEvents->SliceFigureSelected = [this](TFigure& Figure) { FCalculations->ShowSlice(Figure); };
  // The control points above a deleted one move down, in the deletion's undo step.
  FSectionEvents->RenumberControlPoints = [this](TFigure& Deleted) {
    orv::RenumberControlPoints(*Drawing(), Deleted, [this](TFigure& Point) { Drawing()->SnapshotSelection(&Point); });
  };
  FToolWindows =
      std::make_unique<TToolWindows>(Parts(), *FSectionEvents, FProject->Section().DimensionTool, TextFont, SelectedText);
  FReportCommand = std::make_unique<TReportCommand>(Parts(), *FProject, *FToast);
  connect(FActions->Action("About2"), &QAction::triggered, this,
          [this] { RunGuarded(FPrompts, [&] { About().exec(); }); });
  FOutputCommands =
      new TOutputCommands(Parts(), *FSectionEvents, FProject->Soils(), [this]() -> Tstatistics& { return Statistics(); });

  // "Soil Material": the soil materials in their dialog; the drawing is repainted
  // whatever the answer, so profiles show their materials as they now stand.
  connect(FActions->Action("soil_mat"), &QAction::triggered, this, [this] {
    RunGuarded(FPrompts, [&] {
      const TSoilMaterials before = FProject->Soils();
      // The soils are part of the project: a change of its side file is one to save.
      if (EditSoilMaterials(LayersData(), FProject->Soils(), *Drawing()) && !SameSoilsFile(FProject->Soils(), before))
        Drawing()->SetModified(true);
      Drawing()->Refresh();
    });
  });
  // "Object properties": the label settings of control points and soil profiles.
  connect(FActions->Action("Objectproperties1"), &QAction::triggered, this, [this] {
    RunGuarded(FPrompts, [&] {
      TLabelSettings settings = LabelSettingsOf(FProject->Section());
      if (!PointProps().Execute(settings)) return;
      ApplyLabelSettings(FProject->Section(), settings);
      Drawing()->Refresh();
    });
  });

  // The editor's file keys answer with the project's own file commands.
  FCad->OnFileKey = [this](TDraftel::TFileKey Key) {
    const char* name = Key == TDraftel::TFileKey::New ? "Action2" : Key == TDraftel::TFileKey::Open ? "Open1" : "save";
    if (QAction* a = FActions->Action(name)) a->trigger();
  };
}

// ---------------------------------------------------------------------------
// The section figures' host

void TForm1::SetStatusPanel1(const std::string& Text) { SetStatusText(1, DecodeCodePage(Text, kCodePageGreek)); }

void TForm1::SelectTool() { FCad->SetTool(TDraftel::tkSelect, ""); }

bool TForm1::RebuildSection() {
  const bool built = FProject->Section().Rebuild(*Drawing());
  // The text tool lets go of a text that has left the drawing.
  SelectedText.In(*Drawing());
  return built;
}

void TForm1::EditSoilProfile(TSoilProfile& Profile) {
  RunGuarded(FPrompts, [&] { EditSoilLayerProperties(Profile, *Drawing(), FProject->Soils(), FPrompts, this); });
}

// The property dialogs of the section figures are made for one use each.
bool TForm1::AskLoadProperties(TLoadProperties& Values) {
  TForm11 dialog(FPrompts, this);
  return dialog.Execute(Values);
}

bool TForm1::AskControlPoint(TDoublePoint& Point, std::int32_t MapScale) {
  TForm4 dialog(FPrompts, this);
  return dialog.Execute(Point, MapScale);
}

bool TForm1::AskBlockLineProperties(TBlockLineProperties& Values) {
  TForm10 dialog(FPrompts, this);
  return dialog.Execute(Values);
}

bool TForm1::AskGridProperties(TGridProperties& Values) {
  Taxes_dlg dialog(FPrompts, this);
  return dialog.Execute(Values);
}

void TForm1::BeforeFigureEdit(TFigure& Figure) {
  // The change the dialog confirmed is one undo step, and something to save.
  Drawing()->SnapshotSelection(&Figure);
  Drawing()->SetModified(true);
}

bool TForm1::EditAxes(TAxesProperties& Properties) {
  Taxes1_dlg dialog(FPrompts, this);
  return dialog.Execute(Properties);
}

TCalculationParameters TForm1::Parameters() const { return FProject->Parameters(); }

void TForm1::SetParameters(const TCalculationParameters& Value) { FProject->Parameters() = Value; }

// ---------------------------------------------------------------------------

void TForm1::SetCalculationRunning(bool Running) {
  FCalculationRunning = Running;
  FActions->UpdateStates(Running);
  FPanel1->setEnabled(!Running);
}

}  // namespace orv
