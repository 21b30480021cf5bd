// What a calculation command hands back: the information lines it wrote, the
// factor of safety of every trial circle, and the critical surface with its
// slices, radius lines and the circle it lies on, all as numbers. The
// analysis draws nothing and words no label; the application turns a result
// into figures and texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/result/result_line.h"
#include "analysis/slices/slice.h"
#include "foundation/geom/types.h"

namespace orv {

// One slice of the critical surface: its number from 1, its values and its
// closed outline in drawing units.
struct TResultSlice {
  std::int32_t Number = 0;
  TSlice Slice;
  TDoublePointArr Outline;

  TResultSlice() = default;
  TResultSlice(std::int32_t number, const TSlice& slice, TDoublePointArr outline)
      : Number(number), Outline(std::move(outline)) {
    Slice.Assign(slice);
  }
  TResultSlice(const TResultSlice& other) : Number(other.Number), Outline(other.Outline) { Slice.Assign(other.Slice); }
  TResultSlice& operator=(const TResultSlice& other) {
    Number = other.Number;
    Outline = other.Outline;
    Slice.Assign(other.Slice);
    return *this;
  }
};

// A line from a crossing of the critical circle with the ground to its centre.
struct TRadiusLine {
  TDoublePoint From, To;
};

// How the critical surface was found, which says how it is shown.
enum class TSurfaceKind {
  None,       // the command found no surface to show
  Circle,     // a circle: its slices, two radius lines and three labels
  Polygonal,  // a specified or block surface: each slice also outlined on the results layer
  Searched,   // the irregular search ran to its end: the best trial as an open trace, and its
              // slices; neither when no trial was admissible
};

// The circle command that chose a critical circle.
enum class TCircleCommand {
  ByCircle,      // "Compute by circle"
  OnePoint,      // "Compute by one point": every circle through a control point
  Tangent,       // "Compute by tangent to line"
  GridSearch,    // "Grid auto search"
  RandomSearch,  // "Circular surfaces", the random search
};

// The critical circle as the command chose it, for its labels.
struct TCriticalCircle {
  TDoublePoint Centre;  // drawing units
  double Radius = 0.0;  // drawing units
  double Fos = 0.0;     // the minimum as its result line shows it
  std::int32_t MapScale = 0;  // the drawing is 1 : MapScale
  TCircleCommand Command = TCircleCommand::ByCircle;
};

struct TCriticalSurface {
  TSurfaceKind Kind = TSurfaceKind::None;
  std::vector<TResultSlice> Slices;
  // The irregular search's best trial surface; empty when no trial was admissible.
  TDoublePointArr Trace;
  std::vector<TRadiusLine> RadiusLines;
  TCriticalCircle Circle;  // a circle's only
};

// A critical surface of `kind` with `slices`, numbered from 1, each with its
// outline.
inline TCriticalSurface CriticalSurfaceOf(TSurfaceKind kind, const TSliceList& slices) {
  TCriticalSurface critical;
  critical.Kind = kind;
  std::int32_t k = 0;
  for (const TSlice& s : slices) critical.Slices.emplace_back(++k, s, s.Outline());
  return critical;
}

// The ten ";"-separated fields of a slice as slopecalc writes it, numbered
// `number`.
std::string SliceTableLine(const TSlice& slice, std::int32_t number);

// One trial circle with a result line: its centre, the value its line shows
// and whether that is a method's failure value rather than a factor of safety.
struct TTrialOutcome {
  std::int32_t Index = -1;  // the circle's place in the command's list
  TDoublePoint Centre;
  double Fos = 0.0;       // the value of the line
  double ShownFos = 0.0;  // as the line shows it, to 3 decimals
  bool Sentinel = false;
  bool NamesCircle = false;  // the index names one of the circles

  // The result line it came from.
  TResultLine Line() const { return {Fos, Index, Sentinel}; }
};

struct TAnalysisResult {
  // Every information line the command wrote, as the dialog holds them at its end.
  std::vector<std::string> Information;
  // The circles with a result line, in the order of the lines.
  std::vector<TTrialOutcome> Trials;
  // The circles the analysis holds after the command (with or without a result line).
  std::int32_t Circles = 0;
  // The numbers of the circle command those circles came from (empty, and
  // 0, when the analysis holds no circle run): the critical factor of
  // safety, Simplified Janbu's correction factor f0 and corrected factor of
  // safety, and the circles that passed the validation.
  std::optional<double> MinimumFos;
  std::optional<double> JanbuF0;
  std::optional<double> CorrectedFos;
  std::int32_t ValidCircles = 0;
  TCriticalSurface Critical;
  // The command got past the questions and checks that end it before it
  // begins (where that is is each command's own: the random search begins
  // before its question, a fully specified surface at once).
  bool Began = false;
  // "Cancel calculations" stopped the command before it had a result: nothing
  // of it is to be drawn or kept, and the last result stays.
  bool Cancelled = false;
};

}  // namespace orv
