// The block-line search.
#include "analysis/searches/block_search.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "analysis/calculation/input_check.h"
#include "analysis/searches/specified_surface.h"
#include "analysis/section/geometry.h"
#include "analysis/support/text_fields.h"
#include "foundation/geom/map_scale.h"

namespace orv {

namespace {

// A random number above `floor`, drawn again while it is not (a bounded number of times).
double DrawAbove(IRandomSource& random, double floor) {
  for (std::int32_t i = 0; i < 1000; ++i) {
    const double r = random.Next();
    if (r > floor) return r;
  }
  return 0.5;
}

}  // namespace

bool BlockLineSurfacePoint(const TDoublePointArr& ground, const TDoublePoint& q, const TDoublePoint& p,
                           TDoublePoint& e) {
  bool found = false;
  TDoublePoint out[2];
  for (std::size_t i = 0; i + 1 < ground.size(); ++i) {
    if (ageom::SegmentIntersection(ground[i], ground[i + 1], q, p, out) >= 1) {
      e = TDoublePoint{out[0].x, out[0].y, 0.0};
      found = true;
    }
  }
  return found;
}

namespace {

// A wedge of the block line search: its ends on the ground and its two base
// points on the block line.
struct TBlockWedge {
  TDoublePoint EL, P1, P2, ER;
};

// The wedges drawn from the random source, in its order, until `wanted` are
// accepted, the user cancels (`cancelled`) or MaxBlockAttempts in a row are
// refused (`gaveUp`). Which are accepted does not depend on any factor of
// safety.
std::vector<TBlockWedge> DrawBlockWedges(IAnalysisHost& host, IRandomSource& random, const TBlockLineData& line,
                                         const TDoublePointArr& ground, const TDoublePoint& first,
                                         const TDoublePoint& last, double minBase, std::int32_t wanted,
                                         bool& cancelled, bool& gaveUp) {
  TDoublePoint A = line.Points.front(), B = line.Points.back();
  if (A.x > B.x) std::swap(A, B);
  std::vector<TBlockWedge> wedges;
  std::int32_t rejected = 0;
  while (static_cast<std::int32_t>(wedges.size()) < wanted) {
    if (host.Cancelled()) {
      cancelled = true;
      break;
    }
    if (rejected >= MaxBlockAttempts) {
      gaveUp = true;
      break;
    }
    const double r1 = DrawAbove(random, 0.01);
    const double r2 = DrawAbove(random, 0.01);
    // Base points in the left and the right third of the block line.
    const TDoublePoint p1{A.x + (B.x - A.x) * r1 / 3, A.y + (B.y - A.y) * r1 / 3, 0.0};
    const TDoublePoint p2{B.x - (B.x - A.x) * r2 / 3, B.y - (B.y - A.y) * r2 / 3, 0.0};
    // Projections up to the verticals through the ground's ends, rising at
    // the drawn angles over the horizontal distance to those ends.
    const double leftMin = line.FLeftMinAngle, leftMax = line.FLeftMaxAngle;
    const double rightMin = line.FRightMinAngle, rightMax = line.FRightMaxAngle;
    const double aL = leftMin + random.Next() * (leftMax - leftMin);
    const double yL = p1.y + std::fabs(std::tan(aL * DegToRad)) * (p1.x - first.x);
    const double aR = rightMin + random.Next() * (rightMax - rightMin);
    const double yR = p2.y + std::fabs(std::tan(aR * DegToRad)) * (last.x - p2.x);
    TDoublePoint eL, eR;
    // The base must run from left to right (a vertical block line never does).
    const bool accepted = std::isfinite(yL) && std::isfinite(yR) && yL > first.y && yR > last.y &&
                          ageom::Distance2D(p1, p2) > minBase && p2.x - p1.x > 0.02 &&
                          BlockLineSurfacePoint(ground, TDoublePoint{first.x, yL, 0.0}, p1, eL) &&
                          BlockLineSurfacePoint(ground, TDoublePoint{last.x, yR, 0.0}, p2, eR);
    if (!accepted) {
      ++rejected;
      if (rejected % 1000 == 0) host.ProcessMessages();
      continue;
    }
    rejected = 0;
    wedges.push_back({eL, p1, p2, eR});
  }
  return wedges;
}

// The trial surfaces of the wedges on the run's prepared section, cut into
// slices.
class TBlockSurfaces {
public:
  TBlockSurfaces(const TCommandRun& run, const TSurfaceSection& section) : FRun(run), FSection(section) {}
  auto Make(const TBlockWedge& w, TSurfaceScratch* scratch) const {
    auto t = TTrialSurface::CreateBlock(4, FRun.Params().FNumSlices, FSection, w.EL, w.P1, w.P2, w.ER);
    t->FWaterLine = FRun.WaterLinePoints();
    t->FScratch = scratch;
    t->MakeSlices(FRun.Section().SurfacePoints, FRun.Section().Loads);
    return t;
  }

private:
  const TCommandRun& FRun;
  const TSurfaceSection& FSection;
};

// The factors of safety of the wedges, and which were solved.
struct TWedgeFos {
  std::vector<double> Fos;
  std::vector<std::uint8_t> Solved;
  bool Complete = false;  // every wedge solved: "Cancel calculations" was not pressed
};

// The wedges solved on the worker threads, each into its own place, the
// progress bar and "Cancel calculations" looked after as they go.
TWedgeFos SolveBlockWedges(TCommandRun& run, const TBlockSurfaces& surfaces, const std::vector<TBlockWedge>& wedges) {
  IAnalysisHost& host = run.Host();
  TWedgeFos out{std::vector<double>(wedges.size(), FailureFos), std::vector<std::uint8_t>(wedges.size(), 0), false};
  TWorkerPool& pool = run.Workers();
  std::vector<TSurfaceScratch> scratch = ScratchPerThread<TSurfaceScratch>(pool);
  out.Complete = pool.ForEach(
      wedges.size(), 1,
      [&](std::size_t k, std::int32_t worker) {
        out.Fos[k] = surfaces.Make(wedges[k], &scratch[static_cast<std::size_t>(worker)])->CarterFos();
        // A wedge whose weighing a cancel broke off is not solved.
        if (pool.Stopping()) return;
        out.Solved[k] = 1;
      },
      [&](std::size_t done) {
        host.ProgressSetPosition(static_cast<std::int32_t>(done));
        host.ProcessMessages();
        return !host.Cancelled();
      });
  return out;
}

// The surfaces solved in order before a cancel count, as they were made:
// their result lines, the lines that end the search, and the critical
// surface, or why the surfaces made have none.
void ReportBlockSurfaces(TCommandRun& run, const TBlockSurfaces& surfaces, const std::vector<TBlockWedge>& wedges,
                         const TWedgeFos& solved, bool gaveUp, std::int32_t wanted, TSurfaceRunSummary& summary) {
  IAnalysisHost& host = run.Host();
  std::int32_t made = 0;
  std::size_t best = 0;
  double bestFos = 0.0;
  for (std::size_t k = 0; k < wedges.size() && solved.Solved[k]; ++k) {
    summary.Results.push_back(FormatGeneral(solved.Fos[k]) + ";" + std::to_string(made));
    if (made == 0 || solved.Fos[k] < bestFos) {
      best = k;
      bestFos = solved.Fos[k];
    }
    ++made;
  }
  host.ProgressSetPosition(made);
  summary.Surfaces = made;
  // A cancel still shows the best of the surfaces solved, as the irregular search does.
  if (summary.Cancelled) host.InfoAdd(CancelledLine(made, "surfaces"));
  if (gaveUp)
    host.InfoAdd(fmt::format("No admissible block surface was found in {} attempts ({} of {} surfaces made).",
                             MaxBlockAttempts, made, wanted));
  host.InfoAdd("Done calculating slip surfaces.");
  host.ProgressSetPosition(0);
  if (made > 0 && bestFos < FailureFos) {
    // The critical wedge is cut again for the result's slices.
    const auto t = surfaces.Make(wedges[best], nullptr);
    run.SetCriticalSurface(CriticalSurfaceOf(TSurfaceKind::Polygonal, t->FSlices));
    summary.MinimumFos = bestFos;
    summary.CriticalPoints = t->Points();
    summary.CriticalSlices = static_cast<std::int32_t>(t->FSlices.size());
    summary.Completed = true;
    host.InfoAdd("F.O.S. : " + FormatFixed(bestFos, 10, 3));
    return;
  }
  // Why the surfaces made have none, told by the first of them.
  std::int32_t without = 0;
  std::size_t firstWithout = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(made); ++k)
    if (!(solved.Fos[k] < FailureFos) && without++ == 0) firstWithout = k;
  if (without > 0)
    host.InfoAdd(NoSurfaceValueLine(surfaces.Make(wedges[firstWithout], nullptr)->FSlices, without,
                                    static_cast<std::int32_t>(firstWithout) + 1));
  host.InfoAdd(MsgNoValidFs);
}

}  // namespace

TSurfaceRunSummary BlockLineSearch(TCommandRun& run, IRandomSource& random) {
  TSurfaceRunSummary summary;
  IAnalysisHost& host = run.Host();
  const TSectionData& section = run.Section();
  if (section.BlockLines.empty() || section.BlockLines.back().Points.size() < 2) return summary;
  const TBlockLineData& line = section.BlockLines.back();
  const bool opened = run.Open(TCommandOpening::BlockLine, [&] {
    // The count and the angles come from the figure (a file may hold any
    // integer): a count of 2147483647 would run for hours keeping every
    // result line, and extreme angles would overflow the angle range below.
    const auto problem = BlockLineProblem(line);
    if (problem) host.InputError(*problem);
    return !problem;
  });
  if (!opened) {
    summary.Cancelled = run.Result().Cancelled;
    return summary;
  }
  const std::int32_t wanted = line.FNumSurfaces;
  const TPreparedSurfaceSection prepared(run.Inputs());
  const TBlockSurfaces surfaces(run, prepared.Section());

  host.InfoClear();
  run.AddSoilNotices();
  host.ProgressSetPosition(0);
  host.ProgressSetMax(wanted);
  host.InfoAdd("Calculating slip surfaces...");
  host.InfoShow();
  host.ProcessMessages();
  random.Randomize();

  const double minBase = MetresToUnits(5.0, section.MapScale);

  run.RunCommand([&] {
    // The attempts are drawn first, in the order of the random source; the
    // accepted wedges are then solved on the worker threads.
    bool gaveUp = false;
    const std::vector<TBlockWedge> wedges =
        DrawBlockWedges(host, random, line, section.SurfacePoints, section.SurfaceFirstPoint(),
                        section.SurfaceLastPoint(), minBase, wanted, summary.Cancelled, gaveUp);
    const TWedgeFos solved = SolveBlockWedges(run, surfaces, wedges);
    if (!solved.Complete) summary.Cancelled = true;
    ReportBlockSurfaces(run, surfaces, wedges, solved, gaveUp, wanted, summary);
  });
  run.Frame().Out(summary);
  return summary;
}

}  // namespace orv
