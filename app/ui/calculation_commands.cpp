/*
 * Binds the window's calculation and result actions to their handlers and runs each analysis
 * command on a section read afresh from the drawing. Triggers and direct calls alike pass through
 * Run, which checks for a ground surface, hands the section to the analysis and raises FRunning
 * for as long as the command works. That flag makes the other entry points back out, and turns a
 * request to close the window into a cancel with the close put off until the run has ended. The
 * result commands then read the circles and result lines the analysis holds, to label them or
 * clear them.
 */
#include "app/ui/calculation_commands.h"

#include <QAction>

#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "analysis/analysis.h"
#include "analysis/block_search.h"
#include "analysis/circular_search.h"
#include "analysis/irregular_search.h"
#include "analysis/random_source.h"
#include "analysis/specified_surface.h"
#include "app/section/section_reader.h"
#include "app/section/section_state.h"
#include "app/section/slice_figure.h"
#include "app/ui/calc_params.h"
#include "app/ui/command_guard.h"
#include "app/ui/edit_modes.h"
#include "app/ui/function_type.h"
#include "app/ui/mainwindow.h"
#include "app/ui/slice_info.h"
#include "app/ui/window_actions.h"
#include "app/ui/window_analysis_host.h"
#include "cad/document/draftel.h"
#include "cad/document/drawing.h"
#include "cad/document/edit_selection.h"
#include "cad/document/insertion.h"
#include "cad/figures/text.h"

namespace orv {

TCalculationCommands::TCalculationCommands(TForm1& Window)
    : FWindow(Window), FOwnRandom(std::make_unique<TSeededRandom>()), FRandom(FOwnRandom.get()) {
  Connect();
}

TCalculationCommands::~TCalculationCommands() = default;

// Null goes back to the built-in source. The pointer is kept without taking ownership, so a given
// source must outlive its use here. The search handlers read FRandom when they run, so a change
// holds from the next search on.
void TCalculationCommands::SetRandomSource(IRandomSource* Source) { FRandom = Source ? Source : FOwnRandom.get(); }

void TCalculationCommands::Connect() {
  TWindowActions& actions = FWindow.Actions();
  const auto on = [&](const char* Name, std::function<void()> Fn) {
    QObject::connect(actions.Action(Name), &QAction::triggered, &FWindow, [this, Fn = std::move(Fn)] {
      // A trigger that arrives during a run is dropped, not queued, so a second command cannot
      // replace the section under the first.
      if (FRunning) return;
      RunGuarded(FWindow.Prompts(), Fn);
    });
  };
  on("Action3", [this] { CalculationParameters(); });
  on("full_circle", [this] { Run([](TAnalysis& a) { a.full_circleExecute(); }); });
  on("Computebyonepoint1", [this] { Run([](TAnalysis& a) { Computebyonepoint1Click(a); }); });
  on("Computetangenttopoint1", [this] { Run([](TAnalysis& a) { Computetangenttopoint1Click(a); }); });
  on("Gridsearch1", [this] { Run([](TAnalysis& a) { Gridsearch1Click(a); }); });
  // The random source is bound here because these searches need it, and the final true makes the
  // run cancellable.
  on("Circularsurfaces1", [this] { Run([this](TAnalysis& a) { Circularsurfaces1Click(a, *FRandom); }, true); });
  on("Irregularsurfaces1", [this] { Run([this](TAnalysis& a) { Irregularsurfaces1Click(a, *FRandom); }, true); });
  on("calc_block_line", [this] { Run([this](TAnalysis& a) { calc_block_lineExecute(a, *FRandom); }); });
  on("Fullyspecified1", [this] { Run([](TAnalysis& a) { Fullyspecified1Click(a); }); });
  on("vew_fos", [this] { ViewAllFos(); });
  on("Clearresults1", [this] { ClearResults(); });
  on("ToolButton25", [this] { StartSliceInfo(); });
}

// ---------------------------------------------------------------------------
// Parameters

void TCalculationCommands::CalculationParameters() {
  if (FRunning) return;
  TAnalysis& a = FWindow.Analysis();
  // A working copy: if the dialog is cancelled, the analysis keeps its parameters.
  TCalculationParameters p = CurrentParameters();
  Tcalc_params& dialog = FWindow.CalcParams();
  // FunctionType stores its choice in the analysis at once, while p still holds the copy taken
  // before the dialog opened. That choice therefore stays even if this dialog is then cancelled.
  dialog.OnFunctionType = [this] { FunctionType(); };
  if (!dialog.Execute(p)) return;
  // The interslice function is its own dialog's, which may have changed it meanwhile.
  p.FFunctionType = a.FFunctionType;
  p.FFunctionMu = a.FFunctionMu;
  p.FFunctionNu = a.FFunctionNu;
  a.SetParameters(p);
}

TCalculationParameters TCalculationCommands::CurrentParameters() const { return FWindow.Analysis().Parameters(); }

void TCalculationCommands::FunctionType() {
  TAnalysis& a = FWindow.Analysis();
  const TSectionState& state = FWindow.SectionState();
  // Converts drawing units to metres: a map scale of 200 gives 0.2, so a surface point at x = 50
  // reaches the dialog as 10.
  const double toMetres = state.Section().MapScale / 1000.0;
  const double from = state.SurfaceFirstPoint().x * toMetres;
  const double to = state.SurfaceLastPoint().x * toMetres;
  TCalculationParameters p = CurrentParameters();
  if (!FWindow.FunctionTypeDialog().Execute(p, from, to)) return;
  // Stored straight away, not handed back to the parameters dialog, which is why
  // CalculationParameters reads the three function fields again afterwards.
  a.SetParameters(p);
}

// ---------------------------------------------------------------------------
// The analysis commands

void TCalculationCommands::Run(const std::function<void(TAnalysis&)>& Command, bool Cancellable) {
  if (FRunning) return;
  TAnalysis& a = FWindow.Analysis();
  TWindowAnalysisHost& host = FWindow.AnalysisHost();
  RunGuarded(FWindow.Prompts(), [&] {
    // The section every calculation reads: the figures as they now stand.
    FWindow.RebuildSection();
    TSectionData section = ReadAnalysisSection(*FWindow.Drawing(), FWindow.FSoils);
    // Checked before the run scope starts: a drawing without a surface only shows the message, and
    // the analysis keeps its earlier section.
    if (!section.HasSurface()) {
      FWindow.Prompts().Message(QStringLiteral("Error"), QString::fromLatin1(kNoSoilSurface), TMsgButtons::Ok,
                                TMsgIcon::Error);
      return;
    }
    a.Section = std::move(section);
    // Ties the running state to a C++ scope, so that an early return or an exception from Command
    // still ends the run and switches the window on again.
    struct TRunScope {
      TCalculationCommands& C;
      TWindowAnalysisHost& H;
      TRunScope(TCalculationCommands& c, TWindowAnalysisHost& h, bool Cancellable) : C(c), H(h) {
        // Raised before the window and the host are told, so anything they set off already finds a
        // run in progress.
        C.FRunning = true;
        C.FWindow.SetCalculationRunning(true);
        H.BeginRun(Cancellable);
      }
      ~TRunScope() {
        // Undoes the constructor's steps in reverse; FRunning falls last, so no new command can
        // start while the window is still being switched back.
        H.EndRun();
        C.FWindow.SetCalculationRunning(false);
        C.FRunning = false;
      }
    } scope(*this, host, Cancellable);
    Command(a);
  });
  // The scope has ended by now, so FRunning is false and CloseRequested would do nothing if
  // close() led to it again. The flag is cleared first so that a refused close is not repeated
  // after the next run.
  if (FCloseAfterRun) {
    FCloseAfterRun = false;
    FWindow.close();
  }
}

// Does not close anything itself: it leaves a mark that Run picks up once the command has
// returned, since the command still uses the window's objects until then.
void TCalculationCommands::CloseRequested() {
  if (!FRunning) return;
  FCloseAfterRun = true;
  FWindow.AnalysisHost().RequestCancel();
}

// ---------------------------------------------------------------------------
// Results

void TCalculationCommands::RemoveFigures(const std::function<bool(const TFigure&)>& Which) {
  TDLDrawing& d = *FWindow.Drawing();
  // Collected first and deleted afterwards, because deleting while walking the drawing's list
  // would change the list under the loop.
  std::vector<TFigure*> figures;
  for (const auto& f : d.Figures())
    if (Which(*f)) figures.push_back(f.get());
  if (figures.empty()) return;
  TUndoRecordingOff off(d);
  DeleteFigures(d, figures);
}

void TCalculationCommands::ViewAllFos() {
  QAction* action = FWindow.Actions().Action("vew_fos");
  TAnalysis& a = FWindow.Analysis();
  // Without circles nothing happens, whether the item is ticked or not.
  if (a.FCircles.empty()) return;
  FWindow.FEditMode = emIdle;
  TDLDrawing& d = *FWindow.Drawing();
  const auto isLabel = [](const TFigure& f) { return f.FCaption == kKindFos; };
  if (action->isChecked()) {
    TDLDrawBox* view = FWindow.DrawView();
    view->SetRepaintEnabled(false);
    // Old labels go first, so running this again replaces them instead of stacking a second set.
    RemoveFigures(isLabel);
    const std::int32_t layer = FWindow.Layers().FLayerResults;
    for (const TResultLine& line : a.FResults) {
      // Only a line that names one of the circles and holds a factor of
      // safety (not a method's failure value) is labelled, as its line reads.
      const std::int32_t index = line.Index;
      if (index < 0 || index >= static_cast<std::int32_t>(a.FCircles.size()) || line.Sentinel) continue;
      const TDoublePoint& c = a.FCircles[static_cast<std::size_t>(index)]->FCenter;
      // The factor is written with three decimals, so 1.25 reads "1.250", and stands at the
      // circle's centre.
      TText* t = AddText(d, layer, fmt::format("{:.3f}", line.ShownFos()), c.x, c.y, 0.0, 1.5, 0.0, "Tahoma", 0,
                         clBlack, false);
      if (!t) continue;
      TDLDrawing::SetTextColor(t, clRed);
      // This tag is how isLabel here and ClearResults find the label again; without it the text
      // would stay in the drawing.
      t->FCaption = kKindFos;
    }
    view->SetRepaintEnabled(true);
  } else {
    RemoveFigures(isLabel);
  }
  FWindow.Cad()->Refresh();
}

void TCalculationCommands::RefreshViewAllFos() {
  // The labels follow the new results: unticked and run again, which ticks it.
  if (FWindow.Actions().Action("vew_fos")->isChecked()) ViewAllFos();
}

void TCalculationCommands::ClearResults() {
  // The running command still works on the circles.
  if (FRunning) return;
  TDLDrawing& d = *FWindow.Drawing();
  {
    // Covers the two layer clears only; RemoveFigures switches undo recording off for itself.
    TUndoRecordingOff off(d);
    const TWindowLayers& l = FWindow.Layers();
    d.ClearLayer(l.FLayerResults, false);
    d.ClearLayer(l.FLayerSlices, false);
  }
  // Slice figures are matched by class and labels by caption, so those lying on other layers go as
  // well.
  RemoveFigures([](const TFigure& f) { return std::strcmp(f.ClassName(), TSliceFigure::kClassName) == 0; });
  RemoveFigures([](const TFigure& f) { return f.FCaption == kKindFos; });
  TAnalysis& a = FWindow.Analysis();
  // Circles and lines are emptied together because a line names its circle by index: lines left
  // behind would point at the circles of a later run.
  a.ClearCircles();
  a.FResults.clear();
  a.SliceTable.clear();
}

// ---------------------------------------------------------------------------
// Slice information

void TCalculationCommands::StartSliceInfo() {
  if (FRunning) return;
  FWindow.FEditMode = emSliceInfo;
  TForm6& info = FWindow.SliceInfo();
  info.show();
  info.raise();
  FWindow.DrawView()->SetActiveLayer(FWindow.Layers().FLayerSlices);
}

void TCalculationCommands::ShowSlice(TFigure& Figure) {
  // A figure of another class is ignored, so the caller need not check what was picked.
  if (auto* slice = dynamic_cast<TSliceFigure*>(&Figure)) FWindow.SliceInfo().ShowSlice(*slice);
}

}  // namespace orv
