// The results display on a crowded page, the whole way a user's command goes
// in the main window: "View all FOS" after the 40 x 40 "Grid auto search" of
// the reference project (decrement 0.3: about 92,600 circles, 75,800 with a
// factor), taking the labels away again, "Clear results", and one wheel notch
// over that page; and, for comparison, the reference project's own repaint.
// Times are the process's CPU time.
#include <benchmark/benchmark.h>

#include "bench/app/results_window.h"

namespace orv {
namespace {

using bench::TResultsWindow;

// The windows live until the process ends: the application object they
// need is never destroyed either, and static destruction runs in no order
// the widgets could rely on.
//
// The reference project with nothing computed.
TResultsWindow& ReferenceWindow() {
  static TResultsWindow* w = nullptr;
  if (!w) {
    bench::EnsureApplication("bench_results_display");
    w = new TResultsWindow();
    w->OpenReferenceProject();
  }
  return *w;
}

// The reference project after the search, with the labels off.
TResultsWindow& ResultsWindow() {
  static TResultsWindow* w = nullptr;
  if (!w) {
    bench::EnsureApplication("bench_results_display");
    w = new TResultsWindow();
    w->OpenReferenceProject();
    w->DenseGridSearch();
  }
  return *w;
}

void SetLabels(TResultsWindow& W, bool On) {
  QAction& a = W.Action("vew_fos");
  if (a.isChecked() != On) a.trigger();
}

int LabelCount(TResultsWindow& W) {
  int n = 0;
  for (const auto& f : W.Drawing().Figures()) n += f->FCaption == "FOS";
  return n;
}

void BM_ViewAllFos(benchmark::State& State) {
  TResultsWindow& w = ResultsWindow();
  for (auto _ : State) {
    State.PauseTiming();
    SetLabels(w, false);
    State.ResumeTiming();
    w.Action("vew_fos").trigger();
  }
  State.counters["labels"] = LabelCount(w);
}
BENCHMARK(BM_ViewAllFos)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

void BM_ViewAllFosOff(benchmark::State& State) {
  TResultsWindow& w = ResultsWindow();
  for (auto _ : State) {
    State.PauseTiming();
    SetLabels(w, true);
    State.ResumeTiming();
    w.Action("vew_fos").trigger();
  }
}
BENCHMARK(BM_ViewAllFosOff)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// One notch in over the middle of the centre grid, from the whole page (Arg
// 0) or from a view of the grid and the slope below it (Arg 1).
void BM_WheelNotchOverLabels(benchmark::State& State) {
  TResultsWindow& w = ResultsWindow();
  SetLabels(w, true);
  for (auto _ : State) {
    State.PauseTiming();
    if (State.range(0) == 0)
      w.Action("zoompage").trigger();
    else
      w.ZoomToMetres(14, 4, 54, 50);
    const QPointF at = w.SurfacePoint(34, 34);
    State.ResumeTiming();
    w.WheelNotch(120, at.x(), at.y());
  }
  State.counters["labels"] = LabelCount(w);
}
BENCHMARK(BM_WheelNotchOverLabels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// A zoom to an area: from the whole page to the grid and the slope below it.
void BM_ZoomAreaOverLabels(benchmark::State& State) {
  TResultsWindow& w = ResultsWindow();
  SetLabels(w, true);
  for (auto _ : State) {
    State.PauseTiming();
    w.Action("zoompage").trigger();
    State.ResumeTiming();
    w.ZoomToMetres(14, 4, 54, 50);
  }
}
BENCHMARK(BM_ZoomAreaOverLabels)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// One step of a pan with the middle button held, from the grid's view.
void BM_PanStepOverLabels(benchmark::State& State) {
  TResultsWindow& w = ResultsWindow();
  SetLabels(w, true);
  for (auto _ : State) {
    State.PauseTiming();
    w.ZoomToMetres(14, 4, 54, 50);
    const QPointF at = w.SurfacePoint(34, 34);
    w.MiddleButton(QEvent::MouseButtonPress, at.x(), at.y());
    w.MiddleButton(QEvent::MouseMove, at.x() + 10, at.y());  // the drag begins
    State.ResumeTiming();
    w.MiddleButton(QEvent::MouseMove, at.x() + 30, at.y() + 10);
    State.PauseTiming();
    w.MiddleButton(QEvent::MouseButtonRelease, at.x() + 30, at.y() + 10);
    State.ResumeTiming();
  }
}
BENCHMARK(BM_PanStepOverLabels)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// A repaint of the labelled page as it stands, with no change of zoom.
void BM_RepaintLabelledPage(benchmark::State& State) {
  TResultsWindow& w = ResultsWindow();
  SetLabels(w, true);
  w.Action("zoompage").trigger();
  for (auto _ : State) w.Drawing().RepaintNow();
}
BENCHMARK(BM_RepaintLabelledPage)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

void BM_ClearResults(benchmark::State& State) {
  TResultsWindow& w = ResultsWindow();
  for (auto _ : State) {
    State.PauseTiming();
    // A new search brings the circles back; the ticked labels follow it.
    SetLabels(w, false);
    bench::AnswerModal<TForm8>([](TForm8& Dialog) {
      Dialog.NumericEditor1->setText(QStringLiteral("0.3"));
      Dialog.Xibutton1->click();
    });
    w.Action("Gridsearch1").trigger();
    SetLabels(w, true);
    State.ResumeTiming();
    w.Action("Clearresults1").trigger();
  }
}
BENCHMARK(BM_ClearResults)->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime();

// The reference project: a full repaint, and one notch in over its slope.
void BM_ReferenceRepaint(benchmark::State& State) {
  TResultsWindow& w = ReferenceWindow();
  for (auto _ : State) w.Drawing().RepaintNow();
}
BENCHMARK(BM_ReferenceRepaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_ReferenceWheelNotch(benchmark::State& State) {
  TResultsWindow& w = ReferenceWindow();
  for (auto _ : State) {
    State.PauseTiming();
    w.Action("zoompage").trigger();
    const QPointF at = w.SurfacePoint(34, 34);
    State.ResumeTiming();
    w.WheelNotch(120, at.x(), at.y());
  }
}
BENCHMARK(BM_ReferenceWheelNotch)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace orv
