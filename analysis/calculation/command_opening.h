// How each command opens: the steps TCommandRun::Open takes before the
// command's own work, in the order its kind takes them. They are the same
// steps for every command; where the command counts as begun
// (TAnalysisResult::Began) and where its own checks and question fall
// differ from kind to kind, and this table is where they do.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orv {

enum class TOpeningStep : std::uint8_t {
  None,           // the end of a shorter row
  ForgetLastRun,  // the numbers of the last run forgotten (TCommandRun::ForgetLastRun)
  Begin,          // the command marked begun
  OwnChecks,      // the command's own checks and its question: false ends the command
  CheckSection,   // TCommandRun::CheckSection
  ClearCircles,   // the circles freed, before the section is prepared
  Prepare,        // the soil table filled and the section prepared (TCommandRun::PrepareSection)
};

enum class TCommandOpening : std::uint8_t {
  ByCircle,        // "Compute by circle"
  GridCircles,     // "Compute by one point", "Compute by tangent to line", "Grid auto search"
  RandomCircles,   // "Circular surfaces"
  Irregular,       // "Irregular surfaces"
  BlockLine,       // "Compute by block line"
  FullySpecified,  // "Fully specified"
};

struct TOpeningRow {
  std::array<TOpeningStep, 6> Steps;
  // What the line of a command cancelled while its section is prepared
  // counts ("Calculation cancelled after 0 circles.").
  const char* Trials;
};

// One row per TCommandOpening, in its order. A grid command has begun, and
// forgotten the last run, whatever stops it after; the random search has
// begun once it is asked for; a block line once the section and the line
// passed their checks; a fully specified surface at once; the irregular
// search only once its section is prepared (its question, asked before, is
// not among its steps).
inline constexpr std::array<TOpeningRow, 6> CommandOpenings = {{
    {{TOpeningStep::OwnChecks, TOpeningStep::ForgetLastRun, TOpeningStep::Begin, TOpeningStep::CheckSection,
      TOpeningStep::ClearCircles, TOpeningStep::Prepare},
     "circles"},
    {{TOpeningStep::ForgetLastRun, TOpeningStep::Begin, TOpeningStep::OwnChecks, TOpeningStep::CheckSection,
      TOpeningStep::ClearCircles, TOpeningStep::Prepare},
     "circles"},
    {{TOpeningStep::Begin, TOpeningStep::OwnChecks, TOpeningStep::CheckSection, TOpeningStep::ForgetLastRun,
      TOpeningStep::Prepare, TOpeningStep::None},
     "circles"},
    {{TOpeningStep::CheckSection, TOpeningStep::Prepare, TOpeningStep::Begin, TOpeningStep::None,
      TOpeningStep::None, TOpeningStep::None},
     "surfaces"},
    {{TOpeningStep::CheckSection, TOpeningStep::OwnChecks, TOpeningStep::Begin, TOpeningStep::Prepare,
      TOpeningStep::None, TOpeningStep::None},
     "surfaces"},
    {{TOpeningStep::Begin, TOpeningStep::OwnChecks, TOpeningStep::CheckSection, TOpeningStep::Prepare,
      TOpeningStep::None, TOpeningStep::None},
     "surfaces"},
}};

constexpr const TOpeningRow& OpeningOf(TCommandOpening opening) {
  return CommandOpenings[static_cast<std::size_t>(opening)];
}

}  // namespace orv
