/*
 * Each call builds its own recording host and analysis, so nothing carries over from one run to
 * the next. The section, the method and the queued dialog answer go in before the command is
 * called, and the result is copied out before both locals end.
 */
#include "circle_run.h"

#include "analysis/calculation/analysis.h"
#include "analysis/commands/circle_commands.h"
#include "analysis/searches/circular_search.h"
#include "analysis/support/recording_host.h"

namespace orv::test {

TCircleRunResult ComputeByCircle(const TSectionData& Section, std::int32_t Method, double CentreX, double CentreY,
                                 double Radius) {
  TRecordingHost host;
  TAnalysis analysis(host);
  analysis.Section = Section;
  analysis.Params.FMethod = Method;
  TCircleDialogAnswer answer;
  answer.CenterX = CentreX;
  answer.CenterY = CentreY;
  // Distance holds the radius itself, in metres like the centre, not in drawing units.
  answer.ByDistance = true;
  answer.Distance = Radius;
  host.CircleAnswers.push_back(answer);
  full_circleExecute(analysis);
  TCircleRunResult result;
  result.Info = host.Info;
  for (const auto& e : host.Errors) result.Errors.push_back(e.Text);
  result.MinimumFos = analysis.LastRun().MinimumFos;
  result.ValidCircles = analysis.LastRun().ValidCircles;
  return result;
}

TCircleRunResult ComputeByOnePoint(const TSectionData& Section, std::int32_t Method, std::int32_t Chosen) {
  TRecordingHost host;
  TAnalysis analysis(host);
  analysis.Section = Section;
  analysis.Params.FMethod = Method;
  // Chosen is passed on unchecked and must be queued before the command asks for its control
  // point.
  host.ControlPointAnswers.push_back(Chosen);
  Computebyonepoint1Click(analysis);
  TCircleRunResult result;
  result.Info = host.Info;
  for (const auto& e : host.Errors) result.Errors.push_back(e.Text);
  result.MinimumFos = analysis.LastRun().MinimumFos;
  result.ValidCircles = analysis.LastRun().ValidCircles;
  return result;
}

}  // namespace orv::test
