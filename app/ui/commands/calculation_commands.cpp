#include "app/ui/commands/calculation_commands.h"

#include <QAction>
#include <QWidget>

#include <utility>

#include "analysis/calculation/analysis.h"
#include "analysis/calculation/input_check.h"
#include "analysis/commands/circle_commands.h"
#include "analysis/commands/surface_commands.h"
#include "analysis/support/random_source.h"
#include "app/section/edit_modes.h"
#include "app/section/project.h"
#include "app/section/result_drawer.h"
#include "app/section/section_reader.h"
#include "app/section/section_state.h"
#include "app/section/slice_figure.h"
#include "app/ui/commands/window_analysis_host.h"
#include "app/ui/dialogs/calc_params.h"
#include "app/ui/dialogs/function_type.h"
#include "app/ui/dialogs/slice_info.h"
#include "app/ui/parts/command_guard.h"
#include "app/ui/parts/window_actions.h"
#include "app/ui/parts/window_layers.h"
#include "cad/editor/draftel.h"
#include "cad/editor/drawbox.h"
#include "cad/model/drawing.h"
#include "foundation/geom/map_scale.h"

namespace orv {

TCalculationCommands::TCalculationCommands(const TWindowParts& Parts, TCalculationParts Calculation)
    : FParts(Parts), FCalc(std::move(Calculation)), FOwnRandom(std::make_unique<TSeededRandom>()), FRandom(FOwnRandom.get()) {
  Connect();
}

TCalculationCommands::~TCalculationCommands() = default;

void TCalculationCommands::SetRandomSource(IRandomSource* Source) { FRandom = Source ? Source : FOwnRandom.get(); }

void TCalculationCommands::Connect() {
  TWindowActions& actions = FParts.Actions;
  const auto on = [&](const char* Name, std::function<void()> Fn) {
    QObject::connect(actions.Action(Name), &QAction::triggered, &FParts.Window, [this, Fn = std::move(Fn)] {
      if (FRunning) return;
      RunGuarded(FParts.Prompts, Fn);
    });
  };
  on("Action3", [this] { CalculationParameters(); });
  using enum TAfterCalculation;
  // Every command can be cancelled: a single circle too, whose section may
  // take a while to prepare.
  on("full_circle", [this] { Run(IdleAndSelect, [](TAnalysis& analysis) { full_circleExecute(analysis); }, true); });
  on("Computebyonepoint1",
     [this] { Run(IdleAndSelect, [](TAnalysis& analysis) { Computebyonepoint1Click(analysis); }, true); });
  on("Computetangenttopoint1",
     [this] { Run(IdleAndSelect, [](TAnalysis& analysis) { Computetangenttopoint1Click(analysis); }, true); });
  on("Gridsearch1", [this] { Run(IdleAndSelect, [](TAnalysis& analysis) { Gridsearch1Click(analysis); }, true); });
  on("Circularsurfaces1",
     [this] { Run(Idle, [this](TAnalysis& analysis) { Circularsurfaces1Click(analysis, *FRandom); }, true); });
  on("Irregularsurfaces1",
     [this] { Run(Idle, [this](TAnalysis& analysis) { Irregularsurfaces1Click(analysis, *FRandom); }, true); });
  on("calc_block_line",
     [this] { Run(Inserted, [this](TAnalysis& analysis) { calc_block_lineExecute(analysis, *FRandom); }, true); });
  on("Fullyspecified1",
     [this] { Run(IdleAndSelect, [](TAnalysis& analysis) { Fullyspecified1Click(analysis); }, true); });
  on("vew_fos", [this] { ViewAllFos(); });
  on("Clearresults1", [this] { ClearResults(); });
  on("ToolButton25", [this] { StartSliceInfo(); });
}

// ---------------------------------------------------------------------------
// Parameters

void TCalculationCommands::CalculationParameters() {
  if (FRunning) return;
  TCalculationParameters& project = FCalc.Project.Parameters();
  TCalculationParameters p = CurrentParameters();
  Tcalc_params& dialog = FCalc.CalcParams();
  // The factors are checked against the soils the section uses now.
  const TSectionData section = FCalc.Project.AnalysisSection();
  dialog.SetSoils(section.FSoils, SoilsInUse(section));
  dialog.OnFunctionType = [this] { FunctionType(); };
  if (!dialog.Execute(p)) return;
  // The interslice function is its own dialog's, which may have changed it meanwhile.
  p.FFunctionType = project.FFunctionType;
  p.FFunctionMu = project.FFunctionMu;
  p.FFunctionNu = project.FFunctionNu;
  project = p;
}

TCalculationParameters TCalculationCommands::CurrentParameters() const { return FCalc.Project.Parameters(); }

void TCalculationCommands::FunctionType() {
  const TSectionState& state = FCalc.Project.Section();
  const double toMetres = MetresPerUnit(state.Section().MapScale);
  const double from = state.SurfaceFirstPoint().x * toMetres;
  const double to = state.SurfaceLastPoint().x * toMetres;
  TCalculationParameters p = CurrentParameters();
  if (!FCalc.FunctionTypeDialog().Execute(p, from, to)) return;
  FCalc.Project.Parameters() = p;
}

// ---------------------------------------------------------------------------
// The analysis commands

void TCalculationCommands::Run(TAfterCalculation After, const std::function<void(TAnalysis&)>& Command,
                               bool Cancellable) {
  if (FRunning) return;
  TAnalysis& analysis = FCalc.Analysis;
  TWindowAnalysisHost& host = FCalc.Host;
  RunGuarded(FParts.Prompts, [&] {
    // The section every calculation reads: the figures as they now stand,
    // scanned once for the project and the analysis alike. When the derived
    // section could not be built (its reason was shown and the old data
    // stay), the analysis reads the figures aside.
    TSectionData section = FParts.RebuildSection()
                               ? FCalc.Project.AnalysisSection()
                               : ReadAnalysisSection(*FParts.Cad.Drawing(), FCalc.Project.Soils());
    if (!section.HasSurface()) {
      FParts.Prompts.Message(QStringLiteral("Error"), QString::fromLatin1(kNoSoilSurface), TMsgButtons::Ok,
                                TMsgIcon::Error);
      return;
    }
    analysis.Section = std::move(section);
    // The command reads the project's parameters as they stand now; no
    // command changes them.
    analysis.Params = FCalc.Project.Parameters();
    struct TRunScope {
      TCalculationCommands& C;
      TWindowAnalysisHost& H;
      TRunScope(TCalculationCommands& c, TWindowAnalysisHost& h, bool Cancellable) : C(c), H(h) {
        C.FRunning = true;
        C.FCalc.SetCalculationRunning(true);
        H.BeginRun(Cancellable);
      }
      ~TRunScope() {
        H.EndRun();
        C.FCalc.SetCalculationRunning(false);
        C.FRunning = false;
      }
    } scope(*this, host, Cancellable);
    {
      // Undo recording and repainting stay off while the command runs and
      // its results are drawn; the view is refreshed once at the end.
      struct TUpdateScope {
        TDLDrawing& D;
        TDLDrawBox& V;
        TDraftel& Cad;
        TUpdateScope(TDLDrawing& d, TDLDrawBox& v, TDraftel& cad) : D(d), V(v), Cad(cad) {
          D.SetRecordUndo(false);
          V.SetRepaintEnabled(false);
        }
        ~TUpdateScope() {
          D.SetRecordUndo(true);
          V.SetRepaintEnabled(true);
          Cad.Refresh();
        }
      } update(*FParts.Cad.Drawing(), *FParts.Cad.View(), FParts.Cad);
      Command(analysis);
      ShowResult(analysis.TakeResult(), After);
    }
    host.ShowPendingFailure();
  });
  if (FCloseAfterRun) {
    FCloseAfterRun = false;
    FParts.Window.close();
  }
}

void TCalculationCommands::ShowResult(TAnalysisResult Result, TAfterCalculation After) {
  // The editing mode is set before the figures go in: a figure inserted
  // while the window is not idle would be restacked as one the user drew.
  if (Result.Began) {
    FParts.EditMode = emIdle;
    if (After == TAfterCalculation::IdleAndSelect) FParts.SelectTool();
  }
  // A cancelled command leaves the drawing and the last result as they were.
  if (Result.Cancelled) return;
  DrawResult(*FParts.Cad.Drawing(), Result);
  if (Result.Began && After == TAfterCalculation::Inserted) FParts.EditMode = emInserted;
  const bool newCircle = Result.Critical.Kind == TSurfaceKind::Circle;
  FCalc.Project.TakeResult(std::move(Result));
  // The "View all FOS" labels follow a new critical circle.
  if (newCircle) RefreshViewAllFos();
}

void TCalculationCommands::CloseRequested() {
  if (!FRunning) return;
  FCloseAfterRun = true;
  FCalc.Host.RequestCancel();
}

// ---------------------------------------------------------------------------
// Results

void TCalculationCommands::ViewAllFos() {
  QAction* action = FParts.Actions.Action("vew_fos");
  // The trials of the last result, which the project keeps.
  const TAnalysisResult& result = FCalc.Project.LastResult();
  if (result.Circles == 0) return;
  FParts.EditMode = emIdle;
  TDLDrawing& d = *FParts.Cad.Drawing();
  if (action->isChecked()) {
    TDLDrawBox* view = FParts.Cad.View();
    view->SetRepaintEnabled(false);
    DrawFosLabels(d, TResultLayers::Find(d).Results, result.Trials);
    view->SetRepaintEnabled(true);
  } else {
    RemoveFosLabels(d);
  }
  FParts.Cad.Refresh();
}

void TCalculationCommands::RefreshViewAllFos() {
  // The labels follow the new results: unticked and run again, which ticks it.
  if (FParts.Actions.Action("vew_fos")->isChecked()) ViewAllFos();
}

void TCalculationCommands::ClearResults() {
  // The running command still works on the circles.
  if (FRunning) return;
  TDLDrawing& d = *FParts.Cad.Drawing();
  ClearResultFigures(d, TResultLayers::Find(d));
  FCalc.Project.DropResults(FCalc.Analysis);
}

// ---------------------------------------------------------------------------
// Slice information

void TCalculationCommands::StartSliceInfo() {
  if (FRunning) return;
  // Slices are picked by clicking them: a tool the editor still runs ("Zoom
  // area", a drawing tool) would take those clicks.
  FParts.SelectTool();
  FParts.EditMode = emSliceInfo;
  TForm6& info = FCalc.SliceInfo();
  info.show();
  info.raise();
  FParts.Cad.View()->SetActiveLayer(FParts.Layers.FLayerSlices);
}

void TCalculationCommands::ShowSlice(TFigure& Figure) {
  if (auto* slice = dynamic_cast<TSliceFigure*>(&Figure)) FCalc.SliceInfo().ShowSlice(*slice);
}

}  // namespace orv
