#include "analysis/commands/circle_commands.h"

#include <string>
#include <vector>

#include "analysis/calculation/command_run.h"
#include "analysis/calculation/input_check.h"
#include "analysis/searches/circular_search.h"
#include "analysis/section/geometry.h"
#include "analysis/support/cancel_poll.h"
#include "analysis/support/text_fields.h"
#include "foundation/geom/map_scale.h"

namespace orv {

namespace {

// "Compute by circle" on its run: the circle of `centre` and `radius`, in the
// run's working units, through the circle stages.
void ComputeCircle(TCommandRun& run, const TDoublePoint& centre, double radius) {
  run.ForgetLastRun();
  run.RunCommand([&] {
    if (!run.SectionScan()) return;
    run.ValidateCircle(centre, radius);
    // One circle can take a while (a soil outline of tens of thousands of
    // vertices): "Cancel calculations" stops it too.
    TCancelPoll poll(run.Host());
    TCircleStageOptions stages;
    stages.Command = TCircleCommand::ByCircle;
    stages.Poll = &poll;
    run.RunCircleStages(TCircleStage::ValidationEnd, stages);
  });
}

// A grid command's result begun before its checks and its question: whatever
// stops it, the command has begun and the last run is forgotten.
void BeginGridCommand(TCommandRun& run) {
  run.ForgetLastRun();
  run.Result().Began = true;
}

}  // namespace

void full_circleExecute(TAnalysis& analysis) {
  analysis.Run([&](TCommandRun& run) {
    IAnalysisHost& host = run.Host();
    const TSectionData& section = run.Section();
    std::vector<std::int32_t> numbers;
    for (const TControlPointData& cp : section.ControlPoints) numbers.push_back(cp.FNumber);
    TCircleDialogAnswer answer;
    if (!host.AskCircleProperties(numbers, answer)) return;
    if (section.MapScale <= 0) {
      host.ErrorMessage(MsgBadMapScale, "Error");
      return;
    }
    // The centre typed in metres from the drawing's origin, in the run's units.
    const double toUnits = UnitsPerMetre(section.MapScale);
    const TDoublePoint centre{answer.CenterX * toUnits - section.Offset.x,
                             answer.CenterY * toUnits - section.Offset.y, 0.0};
    double radius = 0.0;
    if (answer.ByDistance) {
      if (const auto problem = CircleRadiusProblem(answer.Distance)) {
        host.InputError(*problem);
        return;
      }
      radius = answer.Distance * toUnits;
    } else {
      // A number no control point has is refused by that number.
      if (const auto problem = MissingControlPointProblem(answer.ControlPoint, section.ControlPoints)) {
        host.InputError(*problem);
        return;
      }
      const std::int32_t n = *ParseInt(answer.ControlPoint);
      for (const TControlPointData& cp : section.ControlPoints) {
        if (cp.FNumber == n) {
          radius = ageom::Distance2D(centre, cp.Location);
          break;
        }
      }
    }
    ComputeCircle(run, centre, radius);
  });
}

void ComputeByCircle(TAnalysis& analysis, const TDoublePoint& centre, double radius) {
  analysis.Run([&](TCommandRun& run) {
    ComputeCircle(run, run.Frame().In(centre), run.Frame().InLength(radius));
  });
}

void Computebyonepoint1Click(TAnalysis& analysis) {
  analysis.Run([&](TCommandRun& run) {
    BeginGridCommand(run);
    IAnalysisHost& host = run.Host();
    const TSectionData& section = run.Section();
    if (const auto stop = CheckGridCircles(section, true)) {
      ReportStop(host, *stop);
      return;
    }
    std::vector<std::int32_t> numbers;
    for (const auto& cp : section.ControlPoints) numbers.push_back(cp.FNumber);
    std::int32_t chosen = 0;
    if (!host.AskControlPointSelection(numbers, chosen)) return;
    // A number no control point has is refused by that number.
    if (const auto problem = MissingControlPointProblem(std::to_string(chosen), section.ControlPoints)) {
      host.InputError(*problem);
      return;
    }
    // The last control point with that number wins.
    TDoublePoint control;
    for (const auto& cp : section.ControlPoints)
      if (cp.FNumber == chosen) control = cp.Location;
    CirclesThroughPoint(run, control);
  });
}

void Computetangenttopoint1Click(TAnalysis& analysis) {
  analysis.Run([](TCommandRun& run) { CirclesTangentToLine(run); });
}

void Gridsearch1Click(TAnalysis& analysis) {
  analysis.Run([](TCommandRun& run) {
    BeginGridCommand(run);
    if (const auto stop = CheckGridSearch(run.Section())) {
      ReportStop(run.Host(), *stop);
      return;
    }
    double decrementM = 0.0;
    if (!run.Host().AskAutoGridParameter(decrementM)) return;
    GridAutoSearch(run, decrementM);
  });
}

void Circularsurfaces1Click(TAnalysis& analysis, IRandomSource& random) {
  analysis.Run([&](TCommandRun& run) {
    // The random search has begun once it is asked for.
    run.Result().Began = true;
    TCircularSearchAnswer answer;
    if (!run.Host().AskCircularSearchParameters(answer)) return;
    RandomCircularSearch(run, random, answer);
  });
}

}  // namespace orv
