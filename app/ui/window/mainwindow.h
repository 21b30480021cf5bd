// The program's main window: a thin shell around the CAD editor component on
// which the slope section is drawn. It owns the editor, the analysis object
// (whose fields are the calculation parameters), the project (soil materials,
// derived section, last result) and the window's editing state; its commands live in small controllers, each
// connected to the named actions of TWindowActions.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/section/section_host.h"
#include "app/section/edit_modes.h"
#include "app/ui/parts/held_figure.h"
#include "app/ui/parts/window_layers.h"
#include "cad/render/canvas.h"
#include "platform/system/prompts.h"

class QLabel;

namespace orv {

class TAnalysis;
class TCalculationCommands;
class TForm13;
class TForm18;
class TForm6;
class TForm7;
class TForm8;
class TForm9;
class Tcalc_params;
class Tfunction_type;
class Tinfo_dlg;
class TDLDrawBox;
class TDrawingTools;
class TDLDrawing;
class TDraftel;
class TFigure;
class TFileCommands;
class TRecentFiles;
class TReportCommand;
class TSectionEvents;
class TSectionState;
class TSlopeProject;
class TToast;
class TToolWindows;
class TOutputCommands;
class TTrialSurface;
class TViewCommands;
class TWindowActions;
class TWindowAnalysisHost;
struct TWindowParts;
class TWorkingLayer;
class Tlayers_data;
class Tpoint_props;
class Tstatistics;

class TForm1 : public QMainWindow, public ISectionHost {
  Q_OBJECT
 public:
  static const char* const kCaption;
  static constexpr const char* kToastTitle = "Orvale info";
  static constexpr int kStatusPanel0Width = 200;

  // Prompts answers the window's questions and shows its messages;
  // SettingsFile holds the recent-files list (empty: the program's own store).
  explicit TForm1(IUserPrompts& Prompts = UserPrompts(), const QString& SettingsFile = QString(),
                  QWidget* Parent = nullptr);
  ~TForm1() override;

  // The program's dialogs that live as long as the window. The program makes
  // them once, right after the window and before the window is shown.
  void CreateStartupForms();
  // Those dialogs (made here when CreateStartupForms has not run).
  Tlayers_data& LayersData();
  Tpoint_props& PointProps();
  Tcalc_params& CalcParams();
  Tinfo_dlg& InfoDialog();
  Tfunction_type& FunctionTypeDialog();
  TForm7& Form7();
  TForm8& Form8();
  TForm9& Form9();
  TForm13& Form13();
  TForm6& SliceInfo();
  // The drawing tool windows (dimensions, texts, helper nodes) and their commands.
  TToolWindows& ToolWindows() const { return *FToolWindows; }
  Tstatistics& Statistics();
  TForm18& About();
  // Export, page setup, drawing scale, print preview and the drawing utilities.
  TOutputCommands& OutputCommands() const { return *FOutputCommands; }

  // ---- Parts of the window ---------------------------------------------------------------
  TDraftel* Cad() const { return FCad; }
  TDLDrawing* Drawing() const;
  TDLDrawBox* DrawView() const;
  TAnalysis& Analysis() const { return *FAnalysis; }
  // The soil materials, the derived section, the last result and the critical surface shown.
  TSlopeProject& Project() const { return *FProject; }
  TWindowAnalysisHost& AnalysisHost() const { return *FAnalysisHost; }
  // The calculation and results commands.
  TCalculationCommands& Calculations() const { return *FCalculations; }
  // "RTF Report".
  TReportCommand& ReportCommand() const { return *FReportCommand; }
  // What the section figures share with the window (the drawing's host context).
  TSectionState& SectionState() const;
  // Rebuilds the section's derived data (surface points, soil region, water
  // area, the water line) from the drawing's figures. The drawing's reports
  // of its changes call it (TSectionEvents::DocumentChanged), and a
  // calculation before it starts. False when the clipper could not build it:
  // the reason was shown and the old data stay.
  bool RebuildSection();
  // The answers to the drawing's events, with the right-click menu.
  TSectionEvents& SectionEvents() const { return *FSectionEvents; }
  TWindowActions& Actions() const { return *FActions; }
  TWorkingLayer& WorkingLayer() const { return *FWorkingLayer; }
  TRecentFiles& RecentFiles() const { return *FRecentFiles; }
  // "New", "Open", "Save", "Save As...", the recent files and the close question.
  TFileCommands& FileCommands() const { return *FFileCommands; }
  // The notice that slides in after a project was saved.
  TToast& Toast() const { return *FToast; }
  IUserPrompts& Prompts() const { return FPrompts; }
  const TWindowLayers& Layers() const { return FLayers; }

  // ---- Status bar --------------------------------------------------------------------------
  // Panel 0 shows the pointer's position, panel 1 the running segment's length and angle.
  void SetStatusText(int Panel, const QString& Text);
  QString StatusText(int Panel) const;
  QLabel* StatusPanel(int Panel) const;

  // ---- Calculations --------------------------------------------------------------------------
  // While a calculation runs every command and the drawing's input are off;
  // only the calculation's own cancel button (in its information window) stays live.
  void SetCalculationRunning(bool Running);
  bool CalculationRunning() const { return FCalculationRunning; }

  // ---- Closing -------------------------------------------------------------------------------
  // Asked before the window closes, by the title bar's button and by "Exit"
  // alike; false keeps the window open (unsaved changes the user wants to keep).
  std::function<bool()> OnCloseQuery;

  // ---- ISectionHost ------------------------------------------------------------------------
  TEditMode EditMode() const override { return FEditMode; }
  void SetStatusPanel1(const std::string& Text) override;
  void SelectTool() override;
  TCalculationParameters Parameters() const override;
  void SetParameters(const TCalculationParameters& Value) override;
  const TSoilMaterials& SoilMaterials() const override;
  void EditSoilProfile(TSoilProfile& Profile) override;
  bool AskLoadProperties(TLoadProperties& Values) override;
  bool AskControlPoint(TDoublePoint& Point, std::int32_t MapScale) override;
  bool AskBlockLineProperties(TBlockLineProperties& Values) override;
  bool AskGridProperties(TGridProperties& Values) override;
  void BeforeFigureEdit(TFigure& Figure) override;
  bool EditAxes(TAxesProperties& Properties) override;

  // ---- The window's state ----------------------------------------------------------------------
  // The editing mode (edit_modes.h): how mouse events and new figures are
  // treated. The only one: the calculations set it through their host.
  TEditMode FEditMode = emInserted;  // emIdle once the window is built
  std::vector<std::unique_ptr<TTrialSurface>> FTrialSurfaces;
  TFont TextFont;                     // the text tool's font
  THeldFigure SelectedText;           // the text figure the text tool edits

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  void FormCreate();
  void BuildStatusBar();
  void ConnectCommands();
  // What the commands work on, as the window hands it to each of them.
  TWindowParts Parts();
  void SetEditMode(TEditMode Mode) { FEditMode = Mode; }

  IUserPrompts& FPrompts;
  QWidget* FPanel1 = nullptr;  // parent of the editor
  TDraftel* FCad = nullptr;    // child of FPanel1
  std::unique_ptr<TWindowAnalysisHost> FAnalysisHost;
  std::unique_ptr<TAnalysis> FAnalysis;
  std::unique_ptr<TSlopeProject> FProject;
  TWindowLayers FLayers;
  std::unique_ptr<TWindowActions> FActions;
  std::unique_ptr<TViewCommands> FViewCommands;
  std::unique_ptr<TWorkingLayer> FWorkingLayer;
  std::unique_ptr<TDrawingTools> FDrawingTools;
  std::unique_ptr<TSectionEvents> FSectionEvents;
  std::unique_ptr<TCalculationCommands> FCalculations;
  std::unique_ptr<TToolWindows> FToolWindows;
  std::unique_ptr<TReportCommand> FReportCommand;
  TOutputCommands* FOutputCommands = nullptr;  // child of the window
  TFileCommands* FFileCommands = nullptr;  // child object
  TRecentFiles* FRecentFiles = nullptr;  // child object
  TToast* FToast = nullptr;              // child window
  Tlayers_data* FLayersData = nullptr;   // child dialog
  Tpoint_props* FPointProps = nullptr;   // child dialog
  Tcalc_params* FCalcParams = nullptr;   // child dialogs and windows from here on
  Tinfo_dlg* FInfoDlg = nullptr;
  Tfunction_type* FFunctionType = nullptr;
  TForm7* FForm7 = nullptr;
  TForm8* FForm8 = nullptr;
  TForm9* FForm9 = nullptr;
  TForm13* FForm13 = nullptr;
  TForm6* FSliceInfo = nullptr;
  Tstatistics* FStatistics = nullptr;
  TForm18* FAbout = nullptr;
  QLabel* FStatusPanels[2] = {nullptr, nullptr};
  bool FCalculationRunning = false;
};

}  // namespace orv
