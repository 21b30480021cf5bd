// The stages of a circle command, in the one order every circle command runs
// them. A command first scans the section (TCommandRun::SectionScan) and makes
// and validates its own trial circles (one circle, the circles of the grid's
// nodes, the radii of the grid auto search); the stages below then run in
// this order, through TCommandRun::RunCircleStages, each able to end the
// command:
//
//   ValidationEnd   progress and the count of valid circles; none ends it
//   Slicing         every circle cut and solved; those that cannot be cut go
//   MethodRun       the method's results become the result lines
//   CriticalChoice  the least factor of safety as shown; none ends it
//   CriticalCircle  its circle becomes the result's critical surface, with
//                   the minimum line and, for Simplified Janbu, its two lines
//
// The random circular search has no circle validation and no slicing stage of
// its own kind: it cuts and solves each circle as it draws it (a batch at a
// time, by its own slicing rules, keeping only circles that could be cut), so
// it runs the stages from MethodRun on.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/result/analysis_result.h"

namespace orv {

class TCancelPoll;

enum class TCircleStage : std::uint8_t { ValidationEnd, Slicing, MethodRun, CriticalChoice, CriticalCircle };

// The stages in the order they run.
inline constexpr std::array<TCircleStage, 5> CircleStageOrder = {
    TCircleStage::ValidationEnd, TCircleStage::Slicing, TCircleStage::MethodRun, TCircleStage::CriticalChoice,
    TCircleStage::CriticalCircle};

// The lines a circle command's stages may add besides their own.
inline constexpr const char* MsgSliceProblems = "No valid slip circles due to slice problems";
inline constexpr const char* MsgValidCirclesFound = " valid circles found";
inline constexpr const char* MsgSurfacesCreated = " valid slip surfaces created";
inline constexpr const char* MsgConvergenceRejected = " circles were rejected due to convergence problems";

// What differs between the circle commands in their stages: data, not order.
struct TCircleStageOptions {
  // The command that chooses the critical circle (for its labels).
  TCircleCommand Command = TCircleCommand::ByCircle;
  // Looked at between circles while they are cut; none: the slicing runs to
  // its end.
  TCancelPoll* Poll = nullptr;
  // After the slicing, the count of the circles left, followed by this text
  // (MsgValidCirclesFound, MsgSurfacesCreated); where none is left,
  // MsgSliceProblems and the reasons end the command. None: no count, and
  // the method run finds no circle.
  const char* LeftLine = nullptr;
  // After the method run, how many circles got no result line
  // (MsgConvergenceRejected), where any got one.
  bool RejectedLine = false;
  // The Janbu lines after the minimum line, as "Compute by one point",
  // "Compute by tangent to line" and the random search have always shown
  // them ("Compute by circle" and the grid auto search show them before it).
  bool JanbuAfterMinimum = false;
};

}  // namespace orv
