// What a calculation command hands back: the information lines it wrote, the
// factor of safety of every trial circle, and the critical surface with its
// slices, radius lines and labels, all as numbers and texts. The analysis
// draws nothing; the application turns a result into figures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/slice.h"
#include "cad/base/geom/types.h"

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

// What a label of the critical circle names.
enum class TLabelKind { Radius, Centre, Fos };

// A one-line label, its lower left at `At`.
struct TResultLabel {
  std::string Text;
  TDoublePoint At;
  TLabelKind Kind = TLabelKind::Fos;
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
  Searched,   // the irregular search: the best trial as an open trace, and its slices
};

struct TCriticalSurface {
  TSurfaceKind Kind = TSurfaceKind::None;
  std::vector<TResultSlice> Slices;
  // The irregular search's best trial surface; empty when no trial was admissible.
  TDoublePointArr Trace;
  std::vector<TRadiusLine> RadiusLines;
  std::vector<TResultLabel> Labels;  // radius, centre, factor of safety, in that order
};

// One trial circle with a result line: its centre, the value its line shows
// and whether that is a method's failure value rather than a factor of safety.
struct TTrialOutcome {
  std::int32_t Index = -1;  // the circle's place in the command's list
  TDoublePoint Centre;
  double Fos = 0.0;       // the value of the line
  double ShownFos = 0.0;  // as the line shows it, to 3 decimals
  bool Sentinel = false;
  bool NamesCircle = false;  // the index names one of the circles
};

// How the command leaves the window's editing state.
enum class TToolEffect {
  None,            // untouched (the command ended before it started calculating)
  Idle,            // the window idle
  IdleAndSelect,   // the window idle and the drawing tool back to the selection
  Inserted,        // idle while its figures go in, then marked as inserted into (the block search)
};

struct TAnalysisResult {
  // Every information line the command wrote, as the dialog holds them at its end.
  std::vector<std::string> Information;
  // The circles with a result line, in the order of the lines.
  std::vector<TTrialOutcome> Trials;
  // The circles the analysis holds after the command (with or without a result line).
  std::int32_t Circles = 0;
  TCriticalSurface Critical;
  TToolEffect Tool = TToolEffect::None;
  // The slices layer is emptied even when no surface is shown (the irregular
  // search empties it before it starts).
  bool ClearsSlices = false;
};

}  // namespace orv
