// Non-circular trial surfaces: a slip surface given as a polyline of vertices
// from one point of the ground surface to another. The surface cuts itself
// into vertical slices and has their factor of safety worked out by Carter's
// force balance (SurfaceFos, methods/carter.h: a polyline has no centre of
// rotation). The random irregular search also moves its vertices about
// (random_walk.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/calculation/analysis_inputs.h"
#include "analysis/methods/carter.h"
#include "analysis/methods/circle_methods.h"
#include "analysis/section/ground_index.h"
#include "analysis/section/section.h"
#include "analysis/section/soil_table.h"
#include "analysis/section/xy_point_list.h"
#include "analysis/slices/prepared_profiles.h"
#include "analysis/slices/prepared_soils.h"
#include "analysis/slices/slice.h"
#include "analysis/slices/slice_weighing.h"
#include "analysis/slices/water_index.h"
#include "analysis/support/random_source.h"
#include "foundation/geom/types.h"

namespace orv {

struct TAnalysisResult;

// One vertex of a trial surface (drawing units).
struct TSurfacePoint {
  double FStepX = 0.0;    // current horizontal search step
  double FStepY = 0.0;    // current vertical search step
  TDoublePoint FPos;      // current position
  TDoublePoint FPrevPos;  // position before the last accepted move
};

// The vertices of a surface, addressed from 1.
class TSurfacePointList {
public:
  // Copies x and y of `p`'s position into the vertex at i.
  void Put(std::int32_t i, const TSurfacePoint& p) {
    FItems[Index(i)].FPos.x = p.FPos.x;
    FItems[Index(i)].FPos.y = p.FPos.y;
  }
  TSurfacePoint& Get(std::int32_t i) { return FItems[Index(i)]; }
  const TSurfacePoint& Get(std::int32_t i) const { return FItems[Index(i)]; }
  void Add(const TSurfacePoint& p) { FItems.push_back(p); }
  // Inserts before position i (i = Count() + 1 appends).
  void Insert(std::int32_t i, const TSurfacePoint& p) {
    FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(i - 1), p);
  }
  std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
  // By position x ascending.
  void SortByX();

private:
  static std::size_t Index(std::int32_t i) { return static_cast<std::size_t>(i - 1); }
  std::vector<TSurfacePoint> FItems;
};

// The crossings of each water-line segment with the ground, in the ground's
// order, as the break points of a surface read them: worked out once for a
// command that cuts many surfaces, and read only for the very water line and
// ground they were found on.
struct TWaterGroundCrossings {
  const TDoublePoint* Water = nullptr;
  std::size_t WaterCount = 0;
  const TDoublePoint* Ground = nullptr;
  std::size_t GroundCount = 0;
  std::vector<std::vector<TDoublePoint>> Points;  // per water segment

  void Assign(const TDoublePointArr& water, const TDoublePointArr& ground);
  bool Covers(const TDoublePointArr& water, const TDoublePointArr& ground) const {
    return Water == water.data() && WaterCount == water.size() && Ground == ground.data() &&
           GroundCount == ground.size();
  }
};

// What a surface reads of the section and of the calculation parameters while
// it slices and solves itself. The pointers refer to the running command's
// data, which outlives its surfaces.
struct TSurfaceSection {
  const std::vector<TSoilProfileData>* Profiles = nullptr;  // soil-profile figures
  const std::vector<TSoilPolygon>* SoilPolygons = nullptr;
  const TSoilTable* Soils = nullptr;
  const TClipPolygon* WaterPolygon = nullptr;
  // The soil polygons and profiles prepared once by a command that solves many
  // surfaces (on several threads); without them each surface prepares its own.
  const TPreparedSoils* PreparedSoils = nullptr;
  const TPreparedProfiles* PreparedProfiles = nullptr;
  // The ground line indexed by x, for the slice tops; used only for the very
  // vertex array it was built over (the ground a surface is cut under).
  const TGroundIndex* Ground = nullptr;
  const TWaterGroundCrossings* WaterCrossings = nullptr;
  // The water line and area indexed by x for the slices' water work; used
  // only for the very line and area it was made over.
  const TWaterIndex* WaterIndex = nullptr;
  // The calculation parameters and the drawing's scale, as the circles'
  // methods read them; a surface reads the direction, the map scale, the
  // tolerance of its Newton steps and the seismic coefficients.
  TMethodParams Params;

  // The section and soil polygons of `inputs` (TCommandRun::Inputs), with its
  // soil table, and its parameters through TMethodParams::From: the one way from
  // the calculation parameters to the methods and the non-circular surfaces.
  // A surface reads them only from its FSection, and no command hands it one
  // by hand (the slice count aside, which the irregular search asks for
  // itself).
  static TSurfaceSection From(const TAnalysisInputs& inputs);
};

// A TSurfaceSection of a command's run with its soil polygons and profiles
// prepared, for a command that solves many surfaces. It points into the run
// and into itself: it is neither copied nor moved.
class TPreparedSurfaceSection {
public:
  explicit TPreparedSurfaceSection(const TAnalysisInputs& inputs);
  TPreparedSurfaceSection(const TPreparedSurfaceSection&) = delete;
  TPreparedSurfaceSection& operator=(const TPreparedSurfaceSection&) = delete;
  const TSurfaceSection& Section() const { return FSection; }

private:
  TPreparedSoils FSoils;
  TPreparedProfiles FProfiles;
  TGroundIndex FGround;
  TWaterGroundCrossings FWaterCrossings;
  TWaterIndex FWaterIndex;
  TSurfaceSection FSection;
};

// Working memory of a thread that cuts and solves surfaces one after another;
// on a cache line of its own, so the threads' scratch side by side shares none.
struct alignas(64) TSurfaceScratch {
  TXYPointList Breaks;
  std::vector<TDoublePoint> Points;
  TSliceScratch Slice;
  TSurfaceFosScratch Fos;
  std::int64_t Cuts = 0;  // surfaces cut into slices with this scratch
};

// A trial surface reads the calculation parameters (direction, tolerance,
// seismic coefficients) and the map scale from its FSection alone.
class TTrialSurface {
public:
  std::int32_t FNumSlices = 0;
  double FStepLimit = 0.0;     // steps below this count as settled (set by InitSteps from the vertices)
  TSliceList FSlices;
  std::array<std::int32_t, 8> FMoveX{1, -1, 1, -1, 0, 0, 1, -1};
  std::array<std::int32_t, 8> FMoveY{1, 1, -1, -1, 1, -1, 0, 0};
  float FMinFos = 500.0f;      // lowest FOS the random walk reached
  float FEntranceAngle = 0.0f; // radians, drawn by CreateRandom
  float FExitAngle = 0.0f;
  bool FAnyShape = false;      // true: no concavity test
  bool FEntranceLimits = false;
  bool FExitLimits = false;
  TSurfacePointList FVertices;
  std::int32_t FVertexCount = 0;
  // The water line the slices read, nullptr for none (set by the caller for
  // CreateFromPoints and CreateBlock).
  const TDoublePointArr* FWaterLine = nullptr;
  TSurfaceSection FSection;    // the section it is cut in, with the parameters it reads
  float FEntranceMin = 0.0f, FEntranceMax = 0.0f;  // degrees
  float FExitMin = 0.0f, FExitMax = 0.0f;          // degrees
  // Working memory of the thread that solves the surface; none: its own.
  TSurfaceScratch* FScratch = nullptr;
  // Whether the slices get the angles a slice table shows: the base's, and
  // the top's on every slice. False for a search's trial surfaces, solved and
  // never shown: the top's angle only where a load or ponded water reads it.
  bool FShownAngles = true;

  TTrialSurface(const TTrialSurface&) = delete;
  TTrialSurface& operator=(const TTrialSurface&) = delete;

  // A surface through the given points, in order, cut into about
  // `numSlices` slices.
  static std::unique_ptr<TTrialSurface> CreateFromPoints(std::int32_t count, std::int32_t numSlices,
                                                         const TSurfaceSection& section,
                                                         const TDoublePointArr& points);
  // A block (wedge) surface through four points, in order.
  static std::unique_ptr<TTrialSurface> CreateBlock(std::int32_t count, std::int32_t numSlices,
                                                    const TSurfaceSection& section, const TDoublePoint& p1,
                                                    const TDoublePoint& p2, const TDoublePoint& p3,
                                                    const TDoublePoint& p4);
  // `count` vertices at (0, 0); with `makeRandom` a random four-vertex surface
  // between the ends of the ground (angle limits in degrees).
  static std::unique_ptr<TTrialSurface> CreateRandom(std::int32_t count, std::int32_t numSlices,
                                                     const TDoublePointArr& ground, bool makeRandom,
                                                     const TSurfaceSection& section, float entranceMin,
                                                     float entranceMax, float exitMin, float exitMax,
                                                     bool entranceLimits, bool exitLimits,
                                                     const TDoublePointArr* waterLine, IRandomSource& random);

  // Collects the break points and cuts the surface into slices. A surface that
  // cannot be cut (a base outside every soil, no ground above a slice) is left
  // without slices.
  void MakeSlices(const TDoublePointArr& ground, const std::vector<TLoadData>& loads);
  // Ordinary factor of safety of the slices (SurfaceOrdinaryFos).
  double OrdinaryFos(const TSliceList& slices) const;
  // The factor of safety of the surface's slices (SurfaceFos); FailureFos
  // when it cannot be had.
  double CarterFos() const;

  // --- Random walk (random_walk.cpp) ----------------------------------------
  void InitSteps();
  // One move of vertex a (from 1): up to eight tries, kept when the FOS drops.
  void PerturbVertex(const TDoublePointArr& ground, const std::vector<TLoadData>& loads, std::int32_t a,
                     IRandomSource& random);
  bool IsAdmissible() const;
  bool IsConverged() const;
  // IsAdmissible, then MakeSlices and CarterFos; 500 when not admissible.
  double Evaluate(const TDoublePointArr& ground, const std::vector<TLoadData>& loads);

  // The vertex positions in order.
  TDoublePointArr Points() const;

private:
  TTrialSurface() = default;
  // A surface without vertices, with what every constructor copies.
  static std::unique_ptr<TTrialSurface> CreateEmpty(std::int32_t numSlices, const TSurfaceSection& section);
  void CutSurfaceIntoSlices(const TDoublePointArr& ground, const std::vector<TLoadData>& loads,
                            const std::vector<TDoublePoint>& breaks, TSurfaceScratch& scratch);
};


// What SurfaceYAt answers where no ground lies at x.
inline constexpr double NoGroundY = -std::numeric_limits<double>::infinity();
// Ground height at x: where the vertical from (x, 10000) to (x, -10000), and
// past every segment that reaches beyond (ageom::ProbeEnd), first crosses a
// segment of the polyline; NoGroundY when none does.
double SurfaceYAt(const TDoublePointArr& ground, double x);
// Material number of the first profile that contains the point, else -1.
std::int32_t SoilIndexAtPoint(const std::vector<TSoilProfileData>& profiles, const TDoublePoint& p);


// Whether ageom::SegmentIntersection of the vertical from `top` down to
// `bottom` (the same x, lower) with segment ab surely finds nothing, told from
// x alone: ab is not steep (so no overlap is read into it) and x lies beyond
// its ends by more than rounding can blur. False where that is not sure.
bool VerticalProbeMisses(const TDoublePoint& top, const TDoublePoint& bottom, const TDoublePoint& a,
                         const TDoublePoint& b);
// Whether ageom::SegmentCrossPoint of the bounded segments p1p2 and p3p4
// surely finds nothing: a crossing it keeps lies within the box of each
// segment widened by its tolerance, and these boxes are apart.
bool CrossBoxesApart(const TDoublePoint& p1, const TDoublePoint& p2, const TDoublePoint& p3,
                     const TDoublePoint& p4);

}  // namespace orv
