// Everything a trial circle needs to be cut into slices and solved, taken from
// the command's run once per command: the section, the soil table, the soil
// polygons prepared for the slice weights, the ground index and the
// calculation parameters. It does not change once made, so the threads that
// evaluate a search's circles share it, each with its own TCircleScratch; and
// the circle list that keeps the command's circles holds it, to cut a
// circle's slices again when asked (TCircleList::CutSlices).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/calculation/analysis_inputs.h"
#include "analysis/methods/circle_methods.h"
#include "analysis/section/calculation_parameters.h"
#include "analysis/section/ground_index.h"
#include "analysis/section/range_tree.h"
#include "analysis/section/section.h"
#include "analysis/section/soil_table.h"
#include "analysis/section/xy_point_list.h"
#include "analysis/slices/column_weighing.h"
#include "analysis/slices/prepared_profiles.h"
#include "analysis/slices/prepared_soils.h"
#include "analysis/slices/slice.h"
#include "analysis/slices/slice_weighing.h"
#include "analysis/slices/slip_circle.h"
#include "analysis/slices/water_index.h"

namespace orv {

// The most slices a circle may be asked to be cut into. The break points (soil
// boundaries, the ground's bends, load ends, the water line) add an edge each
// to the slices asked, so a circle may get up to about twice as many. A circle
// under a ground of more bends than this is cut without them (Cut); one
// whose other break intervals alone are more than this is not cut (only a
// damaged project or a water line of very many points has so many),
// whatever number was asked.
inline constexpr std::int32_t MaxSlicesPerCircle = 10000;
// Whether `breakPoints` break points (entry and exit among them) make more
// break intervals than MaxSlicesPerCircle.
constexpr bool TooManyBreakIntervals(std::size_t breakPoints) {
  return breakPoints > static_cast<std::size_t>(MaxSlicesPerCircle) + 1;
}
// The information line that says so, once per command: for circle `number`
// (1-based, in the list before the slicing) where it is the only one, else
// with the count of such circles and the first.
std::string TooManySlicesLine(std::int32_t number, std::int32_t circles = 1);
// The slices a circle cut without the ground's bends is asked for, over
// `breakPoints` break points: as many as keep its slices, one more per break
// interval at most (each gets at least one, and its share rounds up by a half
// at most), within MaxSlicesPerCircle; none where the break points leave no
// room.
inline std::int32_t SlicesWithoutBends(std::size_t breakPoints) {
  const std::int64_t room =
      static_cast<std::int64_t>(MaxSlicesPerCircle) - 2 * static_cast<std::int64_t>(breakPoints);
  return room > 0 ? static_cast<std::int32_t>(room) : 0;
}
// The information line that counts the circles whose ground alone would have
// made more break intervals than MaxSlicesPerCircle, and which were cut into
// at most that many slices, each weighed under the ground itself.
std::string CutOverGroundLine(std::int32_t circles, std::int32_t firstNo);


// Working memory of one thread: break points, slices, clip buffers and the
// methods' terms, reused from circle to circle. On a cache line of its own, so
// the threads' scratch side by side shares none.
struct alignas(64) TCircleScratch {
  TXYPointList Breaks;
  TSliceList Slices;
  TSliceScratch Slice;
  TMethodScratch Method;
  // The break points other than the ground's bends, while they are found.
  std::vector<TXYPoint> OtherBreaks;
  // The slices each break interval gets by its length (none where that
  // rounds to none or fewer: it gets one), worked out as the slices are
  // counted, for the pass that makes them.
  std::vector<std::int32_t> Shares;
  // Each break interval's slices: where they end, and the lowest base and
  // the highest top of their corners from the interval's left edge on; and
  // the soil column of the interval being weighed.
  struct TRun {
    std::uint32_t End;
    double Low, High;
  };
  std::vector<TRun> Runs;
  // Each slice's right edge as the first pass finds it: its x, the ground
  // above and the circle below. Left unset when made: the pass writes each
  // edge before anything reads it.
  struct TEdgeCorners {
    TEdgeCorners() {}
    double X, Top, Base;
  };
  std::vector<TEdgeCorners> Edges;
  TSoilColumn Column;
  // The slices' base midpoints, found with their edges, and the materials
  // of their bases, found for all of them before the slices are weighed at
  // the points of the arc under the midpoints.
  std::vector<TDoublePoint> BaseMids;
  std::vector<TDoublePoint> ArcPoints;
  std::vector<std::int32_t> Materials;
  // Per soil profile, where the material lookups along a circle's base start
  // their search (TPreparedProfiles::MaterialAt).
  std::vector<std::size_t> ProfileHints;
  // The ground's vertices over a slice weighed under the ground.
  std::vector<TDoublePoint> GroundOver;
};

// The slices a break interval gets by its length: its part of the slices
// wanted over the whole span, SafeRound(part / span), where `part` is the
// slices wanted times the interval's length and span > 0. A part of at most
// half the span (and not below 0) rounds to 0 (ties to even), and is not
// divided out: doubling is exact short of overflow, and a quotient of at most
// a half rounds to at most a half. Where doubling overflows, or the part is
// no number, the division decides.
[[gnu::always_inline]] inline std::int32_t IntervalSlices(double part, double span) {
  return part >= 0.0 && part + part <= span ? 0 : SafeRound(part / span);
}

// How one circle of a search came out.
struct TCircleOutcome {
  enum class TCut : std::uint8_t { Rejected, TooManySlices, Sliced };
  TCut Cut = TCut::Rejected;
  // Cut without the ground's bends, weighed under the ground (Cut).
  bool OverGround = false;
  TCircleResult Result;  // of a sliced circle
  // Why a sliced circle may have no factor of safety, for the information
  // lines: its failure value stands for a factor above MaxCredibleFos (what
  // resists dwarfs what drives), or none of its slices weighs anything.
  bool AboveLimit = false;
  bool Weightless = false;
};

class TCircleSolver final {
public:
  // A snapshot of the inputs as they are now (TCommandRun::Inputs gives
  // the run's, after the section scan).
  explicit TCircleSolver(const TAnalysisInputs& inputs);
  TCircleSolver(const TCircleSolver&) = delete;
  TCircleSolver& operator=(const TCircleSolver&) = delete;

  // Cuts the circle into `slices` by the circle slicer: break points where the
  // circle meets soil boundaries, ground bends, load ends and the water line,
  // FNumSlices shared among the intervals by length. False when the circle is
  // rejected (a base outside every soil or in one without a record, a slice
  // too shallow, no ground above: WhyNotCut tells which); `tooMany` when its
  // break intervals are more than MaxSlicesPerCircle even without the
  // ground's bends.
  // A circle under a ground of more bends than that (a finely surveyed
  // ground) is cut without them: into at most MaxSlicesPerCircle slices
  // spread evenly over the intervals of its other break points, each slice
  // weighed under the ground itself between its sides (`overGround`, where
  // given, tells).
  // With `shownAngles` false the slices are only solved, never shown: the
  // base angle is left out (the methods read its sine and cosine), and so is
  // the top angle when no load or water line can read it.
  bool Cut(const TSlipCircle& circle, TCircleScratch& scratch, TSliceList& slices, bool& tooMany,
           bool shownAngles = true, bool* overGround = nullptr) const;
  // Why Cut refuses the circle (one it refuses, not for its slice count):
  // the first slice, in order, that fails a test other than the minimum
  // depth, and which; else the minimum depth, where a slice fails it (with
  // `depth`); else the weighing, which met a soil without a record. Slower
  // than Cut: for the lines that tell why circles were left out.
  TNotCut WhyNotCut(const TSlipCircle& circle, bool depth = true) const;
  // The random circular search's own rules, with `count` slices; a circle
  // under a ground of more bends than MaxSlicesPerCircle is cut without
  // them, as Cut cuts it (`overGround`).
  bool CutRandom(const TSlipCircle& circle, std::int32_t count, TCircleScratch& scratch, TSliceList& slices,
                 bool& tooMany, bool* overGround = nullptr) const;
  // Cuts (with the random search's rules when `randomSlices` > 0) and, when
  // the circle could be cut, solves it by the command's method.
  TCircleOutcome Evaluate(const TSlipCircle& circle, std::int32_t randomSlices, TCircleScratch& scratch) const;
  // The slices of a kept circle, as they read after the method ran on them;
  // empty when the circle cannot be cut.
  TSliceList SlicesOf(const TSlipCircle& circle) const;
  // The slices that Cut tests first where it tests a circle's slices early
  // (the last, and the one over the centre where that lies in the span): each
  // one's number and midpoints, as Cut makes them. For tests.
  struct TLikelySlice {
    std::int64_t Number = 0;
    TDoublePoint TopMid, BaseMid;
  };
  std::vector<TLikelySlice> LikelySlices(const TSlipCircle& circle) const;
  // Exposed for tests: the circle's break points as Cut finds them, into
  // scratch.Breaks; with `gathered`, as a span of a few ground vertices has
  // them found (all gathered, then sorted); with `everyWaterSegment`, the
  // water line's crossings sought on each of its segments. Answers whether
  // the ground's bends were merged into the others rather than sorted with
  // them.
  bool BreakPoints(const TSlipCircle& circle, TCircleScratch& scratch, bool gathered,
                   bool everyWaterSegment = false) const;

  const TMethodParams& Method() const { return FMethod; }
  const TSectionData& Section() const { return FSection; }
  const TSoilTable& Soils() const { return FSoils; }
  const TGroundIndex& Ground() const { return FGround; }
  const TDoublePointArr* WaterLine() const { return FHasWater ? &FSection.WaterLine : nullptr; }

private:
  // One circle being cut, and Cut's steps (circle_cutter.h).
  class TCutter;
  // The weight of a slice of a circle cut without the ground's bends, under
  // the ground between its sides: the strips between the ground's vertices
  // there, each from the ground (or the base, where the ground dips under
  // it) down to the base chord, weighed one by one; where no vertex lies
  // between, the slice's own outline. The slice keeps its outline of four
  // corners. False where a strip overlaps a soil without a record.
  bool WeighUnderGround(TSlice& s, const TDoublePoint& prevTop, const TDoublePoint& top, const TDoublePoint& base,
                        const TDoublePoint& prevBase, TCircleScratch& scratch) const;

  TSectionData FSection;
  bool FHasWater = false;
  TSoilTable FSoils;
  std::vector<TSoilPolygon> FSoilPolygons;
  TPreparedSoils FPrepared;
  TPreparedProfiles FProfiles;
  TGroundIndex FGround;
  // The ground's bends as break points, where its x never falls.
  TGroundBends FBends;
  double FSurfaceMinY = 0.0;
  // The lowest point of the soil profiles: the section's bottom.
  double FProfilesBottom = 0.0;
  // The command's parameters as the inputs give them (the slicing reads the
  // number of slices, the minimum depth and the partial factors there); the
  // methods' own, the direction among them, which the slicing reads too, are
  // FMethod, made from them by TMethodParams::From.
  TCalculationParameters FParams;
  TMethodParams FMethod;
  // Per material number (index 0 unused): the friction angle and cohesion
  // with the command's factors, as a slice stores them, worked out once for
  // a material whose two values are numbers; a slice of any other material
  // reads the table, which raises the error where the slice meets it.
  struct TFactoredSoil {
    float Phi = 0.0f, Cohesion = 0.0f;
    bool Numbers = false;
  };
  std::vector<TFactoredSoil> FFactored;
  // Per water segment i (from vertex i to i + 1), in the ground's order:
  // where it crosses a ground segment (Up false), and where the vertical
  // from its vertex i up 10,000 units does (Up true). Only the ground
  // segments over the water segment's x-range can cross either.
  struct TWaterGroundPoint {
    TDoublePoint P;
    bool Up;
  };
  std::vector<std::vector<TWaterGroundPoint>> FWaterGround;
  // Per water segment, the x-range that holds every point it may add to a
  // circle's break points (AddWaterCrossings): its crossings with a circle
  // (within 0.1 of its box, and a margin) and its points above.
  TRangeTree FWaterReach;
  void FindWaterGround();
  // The water line and area indexed by x for the slices' water work.
  TWaterIndex FWaterIndex;
  // Whether every material's weights, friction angle and cohesion are
  // numbers: then no slice raises an error, and the order in which a
  // circle's slices are tested does not change whether it is rejected.
  bool FValuesAreNumbers = false;
};

}  // namespace orv
