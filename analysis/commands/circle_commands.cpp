#include "analysis/commands/circle_commands.h"

#include <functional>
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

// The circle of "Compute by circle", in the run's working units, as its
// question or its caller gives it: false when there is none.
using TCircleQuestion = std::function<bool(TDoublePoint& centre, double& radius)>;

// "Compute by circle" on its run: the circle `circleOf` gives, through the
// circle stages.
void ComputeCircle(TCommandRun& run, const TCircleQuestion& circleOf) {
  run.RunCommand([&] {
    TDoublePoint centre;
    double radius = 0.0;
    if (!run.SectionScan(TCommandOpening::ByCircle, [&] { return circleOf(centre, radius); })) return;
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

// "Circle properties" asked and read: the centre typed in metres from the
// drawing's origin, and the radius as a distance or to a control point, in
// the run's units. False when cancelled or refused (the host told why).
bool AskCircle(TCommandRun& run, TDoublePoint& centre, double& radius) {
  IAnalysisHost& host = run.Host();
  const TSectionData& section = run.Section();
  std::vector<std::int32_t> numbers;
  for (const TControlPointData& cp : section.ControlPoints) numbers.push_back(cp.FNumber);
  TCircleDialogAnswer answer;
  if (!host.AskCircleProperties(numbers, answer)) return false;
  if (section.MapScale <= 0) {
    host.ErrorMessage(MsgBadMapScale, "Error");
    return false;
  }
  const double toUnits = UnitsPerMetre(section.MapScale);
  centre = {answer.CenterX * toUnits - section.Offset.x, answer.CenterY * toUnits - section.Offset.y, 0.0};
  if (answer.ByDistance) {
    if (const auto problem = CircleRadiusProblem(answer.Distance)) {
      host.InputError(*problem);
      return false;
    }
    radius = answer.Distance * toUnits;
    return true;
  }
  // A number no control point has is refused by that number.
  if (const auto problem = MissingControlPointProblem(answer.ControlPoint, section.ControlPoints)) {
    host.InputError(*problem);
    return false;
  }
  const std::int32_t n = *ParseInt(answer.ControlPoint);
  for (const TControlPointData& cp : section.ControlPoints) {
    if (cp.FNumber == n) {
      radius = ageom::Distance2D(centre, cp.Location);
      break;
    }
  }
  return true;
}

// "Control point selection" asked and read: the ticked control point (the
// last with its number), in the run's units. False when cancelled or refused.
bool AskControlPoint(TCommandRun& run, TDoublePoint& control) {
  IAnalysisHost& host = run.Host();
  const TSectionData& section = run.Section();
  std::vector<std::int32_t> numbers;
  for (const auto& cp : section.ControlPoints) numbers.push_back(cp.FNumber);
  std::int32_t chosen = 0;
  if (!host.AskControlPointSelection(numbers, chosen)) return false;
  // A number no control point has is refused by that number.
  if (const auto problem = MissingControlPointProblem(std::to_string(chosen), section.ControlPoints)) {
    host.InputError(*problem);
    return false;
  }
  for (const auto& cp : section.ControlPoints)
    if (cp.FNumber == chosen) control = cp.Location;
  return true;
}

}  // namespace

void full_circleExecute(TAnalysis& analysis) {
  analysis.Run([](TCommandRun& run) {
    ComputeCircle(run, [&run](TDoublePoint& centre, double& radius) { return AskCircle(run, centre, radius); });
  });
}

void ComputeByCircle(TAnalysis& analysis, const TDoublePoint& centre, double radius) {
  analysis.Run([&](TCommandRun& run) {
    ComputeCircle(run, [&](TDoublePoint& c, double& r) {
      c = run.Frame().In(centre);
      r = run.Frame().InLength(radius);
      return true;
    });
  });
}

void Computebyonepoint1Click(TAnalysis& analysis) {
  analysis.Run([](TCommandRun& run) {
    CirclesThroughPoint(run, [&run](TDoublePoint& control) { return AskControlPoint(run, control); });
  });
}

void Computetangenttopoint1Click(TAnalysis& analysis) {
  analysis.Run([](TCommandRun& run) { CirclesTangentToLine(run); });
}

void Gridsearch1Click(TAnalysis& analysis) {
  analysis.Run([](TCommandRun& run) {
    GridAutoSearch(run, [&run](double& decrementM) { return run.Host().AskAutoGridParameter(decrementM); });
  });
}

void Circularsurfaces1Click(TAnalysis& analysis, IRandomSource& random) {
  analysis.Run([&](TCommandRun& run) {
    RandomCircularSearch(run, random,
                         [&run](TCircularSearchAnswer& answer) { return run.Host().AskCircularSearchParameters(answer); });
  });
}

}  // namespace orv
