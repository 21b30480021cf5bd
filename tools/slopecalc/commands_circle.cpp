// "circle": Compute by circle, the centre and either a radius or a control point.
//   {"kind": "circle", "centre": [x, y], "radius": r}
//   {"kind": "circle", "centre": [x, y], "controlPoint": n}
#include <fmt/format.h>

#include "analysis/commands/circle_commands.h"
#include "tools/slopecalc/slopecalc.h"

namespace orv::slopecalc {

namespace {

void RunCircle(const json& command, TAnalysis& analysis, TRecordingHost& host, json&) {
  const json& centre = Member(command, "centre", "command");
  if (!centre.is_array() || centre.size() != 2) throw EInputError("command.centre: expected a point [x, y]");
  TCircleDialogAnswer answer;
  answer.CenterX = ReadNumber(centre[0], "command.centre[0]");
  answer.CenterY = ReadNumber(centre[1], "command.centre[1]");
  if (command.contains("radius")) {
    answer.ByDistance = true;
    answer.Distance = ReadNumber(command["radius"], "command.radius");
  } else if (command.contains("controlPoint")) {
    answer.ByDistance = false;
    answer.ControlPoint = std::to_string(ReadInt(command["controlPoint"], "command.controlPoint"));
  } else {
    throw EInputError("command.radius: missing field");
  }
  host.CircleAnswers.push_back(answer);
  full_circleExecute(analysis);
}

const bool registered = RegisterCommand("circle", RunCircle);

}  // namespace

}  // namespace orv::slopecalc
