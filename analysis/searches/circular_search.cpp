// Circles from the centre grid: through a control point, tangent to a line, and
// the grid auto search.
#include "analysis/searches/circular_search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "analysis/calculation/input_check.h"
#include "analysis/section/geometry.h"
#include "analysis/support/cancel_poll.h"
#include "analysis/support/text_fields.h"
#include "foundation/geom/map_scale.h"

namespace orv {

std::optional<double> DistanceToLine(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (!(len > 0.0) || !std::isfinite(len)) return std::nullopt;
  return std::fabs(dx * (a.y - c.y) - dy * (a.x - c.x)) / len;
}

namespace {

// ageom::InsideCircle's test, inline, on the radius squared as it forms it.
[[gnu::always_inline]] inline bool InsideOf(const TDoublePoint& c, double rr, const TDoublePoint& p) {
  const double dx = p.x - c.x, dy = p.y - c.y;
  return dx * dx + dy * dy <= rr;
}

}  // namespace

TVertexBlocks::TVertexBlocks(const TDoublePointArr& points) : FPoints(&points) {
  const std::size_t whole = points.size() / BlockSize;
  FBoxes.resize(whole);
  for (std::size_t k = 0; k < whole; ++k) {
    TBox& b = FBoxes[k];
    const TDoublePoint* p = points.data() + k * BlockSize;
    b = {p[0].x, p[0].x, p[0].y, p[0].y, true};
    for (std::size_t i = 0; i < BlockSize; ++i) {
      b.Finite = b.Finite && std::isfinite(p[i].x) && std::isfinite(p[i].y);
      b.X0 = std::min(b.X0, p[i].x);
      b.X1 = std::max(b.X1, p[i].x);
      b.Y0 = std::min(b.Y0, p[i].y);
      b.Y1 = std::max(b.Y1, p[i].y);
    }
  }
}

// A whole block whose box's farthest corner from the centre passes the test
// has every point of it pass: for a point p of the box, with the centre c
// and the box finite, fl(p.x - c.x) lies between fl(X0 - c.x) and fl(X1 -
// c.x) (the difference rises with p.x, and rounding keeps the order, also
// where it overflows), so |fl(p.x - c.x)| <= max(|fl(X0 - c.x)|, |fl(X1 -
// c.x)|), and the same in y; the rounded square rises with the absolute
// value, and the rounded sum of two values at least 0 with each (no value
// is a NaN: no difference of finite values is). So the point's sum is at
// most the corner's, which is at most fl(r * r). A block whose corner fails
// is tested point by point, as are the points outside whole blocks and every
// point where the centre is not finite.
bool TVertexBlocks::AllInside(const TDoublePoint& c, double radius, std::size_t first, std::size_t end) const {
  const TDoublePoint* p = FPoints->data();
  const double rr = radius * radius;
  std::size_t i = first;
  // A run shorter than a block (on the usual ground, every run) point by
  // point; a longer one up to its first whole block, then a block at a time.
  if (end >= first + BlockSize && std::isfinite(c.x) && std::isfinite(c.y)) {
    const std::size_t whole = (first + BlockSize - 1) / BlockSize, wholeEnd = end / BlockSize;
    for (; i < whole * BlockSize; ++i)
      if (!InsideOf(c, rr, p[i])) return false;
    for (std::size_t block = whole; block < wholeEnd; ++block) {
      const TBox& b = FBoxes[block];
      const double fx = std::max(std::fabs(b.X0 - c.x), std::fabs(b.X1 - c.x));
      const double fy = std::max(std::fabs(b.Y0 - c.y), std::fabs(b.Y1 - c.y));
      if (b.Finite && fx * fx + fy * fy <= rr) {
        i += BlockSize;
        continue;
      }
      for (; i < (block + 1) * BlockSize; ++i)
        if (!InsideOf(c, rr, p[i])) return false;
    }
  }
  for (; i < end; ++i)
    if (!InsideOf(c, rr, p[i])) return false;
  return true;
}

void ReportStop(IAnalysisHost& host, const TCommandStop& stop) {
  if (stop.Text.empty()) return;
  if (stop.Input)
    host.InputError(stop.Text);
  else
    host.ErrorMessage(stop.Text, MsgErrorCaption);
}

std::optional<TCommandStop> CheckGridCircles(const TSectionData& sec, bool onePoint, TCenterGrid* grid) {
  if (onePoint) {
    if (sec.ControlPoints.empty()) return TCommandStop{MsgNoControlPoint};
  } else if (sec.TangentLines.empty() || sec.TangentLines.front().size() < 2 ||
             !DistanceToLine(sec.TangentLines.front()[0], sec.TangentLines.front()[1], {})) {
    // A line whose two points coincide has no direction: no usable line.
    return TCommandStop{MsgNoControlLine};
  }
  // A grid without intervals in either direction gives these commands no
  // centres to try (the grid search still tries its corner): refused, with
  // the counts and their range.
  if (sec.Centers.empty()) return TCommandStop{MsgNoGrid};
  if (sec.Centers.front().FXIntervals == 0 && sec.Centers.front().FYIntervals == 0)
    return TCommandStop{GridWithoutIntervalsText(sec.Centers.front()), true};
  TCenterGrid built = BuildCenterGrid(sec.Centers.front());
  if (built.empty()) return TCommandStop{GridTooLargeText(sec.Centers.front()), true};
  if (grid) *grid = std::move(built);
  return std::nullopt;
}

std::optional<TCommandStop> CheckGridSearch(const TSectionData& sec) {
  if (sec.Centers.empty()) return TCommandStop{MsgNoGrid};
  return std::nullopt;
}

namespace {

enum class TGridCommand { OnePoint, Tangent };

// The radii of one node of the grid auto search.
struct TGridNodeRadii {
  bool Visited = false;   // a worker tried the node
  bool TooLarge = false;  // the step exceeds the node's largest radius
  bool Complete = false;  // the radii ended by themselves, not at a bound
  std::size_t Tried = 0;  // radii tried
  // Its valid circles, side by side in a block of the thread that found them.
  // Until a circle joins the list, its FId holds which radius of the node it
  // is (from 0).
  TSlipCircle* Circles = nullptr;
  std::size_t Count = 0;
};

// Circles made by one thread of the grid auto search, a block at a time, so
// that no circle is a heap object of its own; on a cache line of its own, as
// the threads write their places side by side.
struct alignas(64) TCircleBlocks {
  // Places per block (about 150 KB): a few hundred blocks for the largest
  // searches, each allocated and freed in one piece.
  static constexpr std::size_t BlockSize = 1024;
  std::vector<TCircleList::TBlock> Blocks;
  TSlipCircle* Next = nullptr;  // the first free place of the last block
  std::size_t Left = 0;         // free places from there on

  // The next place of `node`, whose circles so far end at Next: when the
  // block is full, they move to a new one.
  TSlipCircle& Place(TGridNodeRadii& node) {
    if (Left == 0) {
      const std::size_t size = std::max(BlockSize, 2 * (node.Count + 1));
      TCircleList::TBlock block(new TSlipCircle[size]);
      std::copy(node.Circles, node.Circles + node.Count, block.get());
      // A block that held only this node's circles is of no further use.
      if (node.Count > 0 && !Blocks.empty() && node.Circles == Blocks.back().get()) Blocks.pop_back();
      node.Circles = block.get();
      Next = block.get() + node.Count;
      Left = size - node.Count;
      Blocks.push_back(std::move(block));
    }
    --Left;
    return *Next++;
  }
};

// The circles of "Compute by one point" (through the control point
// `chooseControl` answers, in the run's working units) and "Compute by
// tangent to line", from every grid node.
void RunGridCircles(TCommandRun& run, TGridCommand kind, const TControlPointQuestion& chooseControl = {}) {
  IAnalysisHost& host = run.Host();
  run.RunCommand([&] {
    const TSectionData& sec = run.Section();
    TCenterGrid grid;
    TDoublePoint control;
    const bool scanned = run.SectionScan(TCommandOpening::GridCircles, [&] {
      if (const auto stop = CheckGridCircles(sec, kind == TGridCommand::OnePoint, &grid)) {
        ReportStop(host, *stop);
        return false;
      }
      return kind != TGridCommand::OnePoint || chooseControl(control);
    });
    if (!scanned) return;
    TDoublePoint lineA, lineB;
    if (kind == TGridCommand::Tangent) {
      lineA = sec.TangentLines.front()[0];
      lineB = sec.TangentLines.front()[1];
    }
    run.ClearResultLines();
    const TDoublePointArr nodes = CenterGridNodes(grid);
    host.ProgressSetMax(static_cast<std::int32_t>(nodes.size()));
    TCancelPoll poll(host);
    // Every node's circle is validated on the worker threads, each into its
    // own place; the valid ones join the list in node order.
    const TDoublePointArr& surface = sec.SurfacePoints;
    const TGroundIndex& ground = run.GroundIndex();
    const std::int32_t direction = run.Params().FDirection;
    std::vector<TValidCircle> valid(nodes.size());
    std::vector<std::uint8_t> state(nodes.size(), 0);  // 0 not visited, 1 no circle, 2 a circle
    TWorkerPool& pool = run.Workers();
    std::vector<TValidationScratch> scratch(static_cast<std::size_t>(pool.Size()));
    const std::int32_t start = host.ProgressPosition();
    const bool complete = pool.ForEach(
        nodes.size(), 64,
        [&](std::size_t k, std::int32_t worker) {
          const TDoublePoint& c = nodes[k];
          const double r = kind == TGridCommand::OnePoint ? ageom::Distance2D(c, control)
                                                           : DistanceToLine(lineA, lineB, c).value_or(0.0);
          TValidationScratch& w = scratch[static_cast<std::size_t>(worker)];
          state[k] = ValidateCircleGeometry(surface, ground, direction, c, r, w.Work, w.Hits, valid[k]) ? 2 : 1;
        },
        [&](std::size_t done) {
          host.ProgressSetPosition(start + static_cast<std::int32_t>(std::min(done, nodes.size() - 1)));
          return !poll.Cancelled();
        });
    // The circles of the nodes visited in order before a cancel stay in the list.
    for (std::size_t k = 0; k < nodes.size() && state[k] != 0; ++k)
      if (state[k] == 2) run.AddCircle(valid[k]).ComputeAngles();
    if (!complete) {
      run.EndCancelled(std::count_if(state.begin(), state.end(), [](std::uint8_t s) { return s != 0; }));
      return;
    }
    // The validation's end advances the bar for the last node.
    host.ProgressSetPosition(start + static_cast<std::int32_t>(nodes.size()) - 1);
    TCircleStageOptions stages;
    stages.Poll = &poll;
    if (kind == TGridCommand::OnePoint) {
      stages.Command = TCircleCommand::OnePoint;
      stages.LeftLine = MsgValidCirclesFound;
    } else {
      stages.Command = TCircleCommand::Tangent;
    }
    stages.JanbuAfterMinimum = true;
    run.RunCircleStages(TCircleStage::ValidationEnd, stages);
  });
}

}  // namespace

void CirclesThroughPoint(TCommandRun& run, const TControlPointQuestion& chooseControl) {
  RunGridCircles(run, TGridCommand::OnePoint, chooseControl);
}

void CirclesTangentToLine(TCommandRun& run) { RunGridCircles(run, TGridCommand::Tangent); }

namespace {

// The radii decrement of the grid auto search in the units of the section
// as it now is, from `decrementM` metres; nothing when it is refused (the
// reason said).
std::optional<double> GridSearchStep(TCommandRun& run, double decrementM) {
  IAnalysisHost& host = run.Host();
  const TSectionData& sec = run.Section();
  if (sec.MapScale <= 0) {
    host.ErrorMessage(MsgBadMapScale, MsgErrorCaption);
    return std::nullopt;
  }
  const double delta = MetresToUnits(decrementM, sec.MapScale);
  // A step of 0 or less would never shrink the circle.
  if (!(delta > 0.0)) {
    host.InputError(MsgDecrementNotPositive);
    return std::nullopt;
  }
  if (!std::isfinite(delta)) {
    host.InputError(MsgDecrementTooLarge);
    return std::nullopt;
  }
  return delta;
}

// Why the grid auto search's circles stopped joining the list before its last node.
enum class TGridSearchStop { None, Cancelled, StepTooLarge, TooManyRadii };

// The radii of every node of the grid auto search, from the largest that keeps
// both ends of the ground surface outside down by the decrement. The radii of
// every node are tried on the worker threads, each node into its own place;
// the circles then join the list node by node, numbered in that order, with
// the bound on the radii tried counted in that order too.
class TGridRadiiSearch {
 public:
  TGridRadiiSearch(TCommandRun& run, const TCenterGrid& grid, double delta)
      : FRun(run),
        FHost(run.Host()),
        FSurface(run.Section().SurfacePoints),
        FNodes(CenterGridNodes(grid)),
        FGround(run.GroundIndex()),
        FFirst(run.Section().SurfaceFirstPoint()),
        FLast(run.Section().SurfaceLastPoint()),
        FDirection(run.Params().FDirection),
        FDelta(delta),
        FPool(run.Workers()),
        FVertices(FSurface),
        FFound(FNodes.size()),
        FScratch(static_cast<std::size_t>(FPool.Size())),
        FBlocks(static_cast<std::size_t>(FPool.Size())) {}

  std::size_t NodeCount() const { return FNodes.size(); }
  // The radii the worker threads tried, each a trial circle.
  std::size_t RadiiTried() const { return FTriedAll.load(std::memory_order_relaxed); }

  // Tries the nodes on the worker threads; false when cancelled.
  bool RunOnWorkers(std::int32_t start, TCancelPoll& poll);
  // How many circles of each node join the list (`take`), node by node, with
  // the bound on the radii tried counted in that order, and the nodes whose
  // circles join (`joining`). This pass reads no circle.
  TGridSearchStop SettleInNodeOrder(bool complete, std::vector<std::size_t>& take, std::size_t& joining);
  // The circles join the list numbered in node order, in the blocks they were
  // made in, which the list keeps.
  void JoinCircles(const std::vector<std::size_t>& take, std::size_t joining);
  // The refusal of a step larger than the reach of some node: the step, and
  // the largest the grid allows with the node that bounds it.
  // `offset` is where the drawing's origin lies (Section.Offset): the centre
  // is named where it is drawn.
  std::string StepTooLargeText(std::int32_t mapScale, const TDoublePoint& offset) const;
  // The refusal of a search whose radii passed MaxGridSearchRadii: about how
  // many the grid would try, the bound, and what would let it run.
  std::string TooManyRadiiText(std::int32_t mapScale, const TCentersData& grid);

 private:
  // Tries the radii of node k on `worker`'s scratch, at most `limit` of them;
  // `shared`: on the worker threads, counting into FTriedAll and stopping
  // together once the bound is reached.
  void TryNode(std::size_t k, std::int32_t worker, std::size_t limit, bool shared);
  // The largest radius of a node: the nearer end of the ground surface.
  double Reach(const TDoublePoint& c) const {
    return std::min(ageom::Distance2D(c, FFirst), ageom::Distance2D(c, FLast));
  }
  // The nodes largest first (a node tries about r0 / delta radii), so that
  // the threads, taking one at a time, end their share at about the same time.
  std::vector<std::size_t> LargestFirst() const;

  TCommandRun& FRun;
  IAnalysisHost& FHost;
  const TDoublePointArr& FSurface;
  const TDoublePointArr FNodes;
  const TGroundIndex& FGround;
  const TDoublePoint FFirst, FLast;
  const std::int32_t FDirection;
  const double FDelta;
  TWorkerPool& FPool;
  // The surface's vertices in blocks, for whether those between a circle's
  // crossings lie inside it.
  const TVertexBlocks FVertices;
  std::vector<TGridNodeRadii> FFound;
  // Radii tried by all workers so far, added a few at a time: the workers
  // stop a little past the bound, and the pass in node order settles which
  // circles join, whatever the workers did past it.
  std::atomic<std::size_t> FTriedAll{0};
  static constexpr std::size_t RadiiShared = 64;
  std::vector<TValidationScratch> FScratch;
  std::vector<TCircleBlocks> FBlocks;
};

void TGridRadiiSearch::TryNode(std::size_t k, std::int32_t worker, std::size_t limit, bool shared) {
  TValidationScratch& w = FScratch[static_cast<std::size_t>(worker)];
  TCircleBlocks& made = FBlocks[static_cast<std::size_t>(worker)];
  // The node is counted in a copy of the worker's own and written back
  // once: neighbouring nodes run side by side on other threads.
  TGridNodeRadii node;
  node.Circles = made.Next;
  std::size_t unshared = 0;  // radii tried and not yet added to FTriedAll
  const auto share = [&] {
    if (shared && unshared > 0) FTriedAll.fetch_add(unshared, std::memory_order_relaxed);
    unshared = 0;
  };
  const TDoublePoint& c = FNodes[k];
  const double r0 = Reach(c);
  if (FDelta > r0) {
    node.TooLarge = true;
    node.Complete = true;
    FFound[k] = node;
    return;
  }
  bool cut = false;
  ForEachSearchRadius(r0, FDelta, [&](double r) {
    // The worker threads stop together once the radii of all nodes reach
    // the bound; a node left unfinished is tried again in order afterwards.
    if (node.Tried >= limit || (shared && (FPool.Stopping() || FTriedAll.load(std::memory_order_relaxed) >=
                                                                   MaxGridSearchRadii))) {
      cut = true;
      return false;
    }
    ++node.Tried;
    if (++unshared == RadiiShared) share();
    CircleSurfaceCrossings(FSurface, c, r, w.Work, &FGround, &w.Hits);
    if (w.Work.Count() == 0) return false;
    if (w.Work.Count() == 2) {
      // The vertices s1 to s2 - 1 (0 on), from the first crossing's segment's
      // end to the second's start.
      const std::int32_t s1 = w.Work.Get(1).Segment, s2 = w.Work.Get(2).Segment;
      const bool inside =
          s1 >= s2 || FVertices.AllInside(c, r, static_cast<std::size_t>(s1), static_cast<std::size_t>(s2));
      // r <= r0 keeps both surface ends outside, so the direction rule
      // holds; the validation makes the crossing with the smaller x the
      // entry in both directions and refuses ends above the centre.
      TValidCircle v;
      if (inside && ValidCircleOnCrossings(FSurface, FDirection, c, r, w.Work, v)) {
        TSlipCircle& circle = made.Place(node);
        SetCircleGeometry(circle, v);
        circle.FId = static_cast<std::int32_t>(node.Tried - 1);
        ++node.Count;
      }
    }
    return true;
  });
  share();
  node.Complete = !cut;
  FFound[k] = node;
}

std::vector<std::size_t> TGridRadiiSearch::LargestFirst() const {
  std::vector<std::size_t> order(FNodes.size());
  std::vector<double> reach(FNodes.size());
  for (std::size_t k = 0; k < FNodes.size(); ++k) {
    order[k] = k;
    reach[k] = Reach(FNodes[k]);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return reach[a] > reach[b]; });
  return order;
}

bool TGridRadiiSearch::RunOnWorkers(std::int32_t start, TCancelPoll& poll) {
  const std::vector<std::size_t> order = LargestFirst();
  return FPool.ForEach(
      FNodes.size(), 1,
      [&](std::size_t j, std::int32_t worker) {
        const std::size_t k = order[j];
        TryNode(k, worker, MaxGridSearchRadii, true);
        FFound[k].Visited = true;
      },
      [&](std::size_t done) {
        FHost.ProgressSetPosition(start + static_cast<std::int32_t>(std::min(done, FNodes.size() - 1)));
        return !poll.Cancelled();
      });
}

TGridSearchStop TGridRadiiSearch::SettleInNodeOrder(bool complete, std::vector<std::size_t>& take,
                                                    std::size_t& joining) {
  take.assign(FNodes.size(), 0);
  joining = FNodes.size();
  std::size_t tried = 0;  // radii of every node so far, in node order
  for (std::size_t k = 0; k < FNodes.size(); ++k) {
    TGridNodeRadii& node = FFound[k];
    // A cancel keeps the circles of the nodes before the first one not tried.
    if (!complete && !(node.Visited && node.Complete)) {
      joining = k;
      return TGridSearchStop::Cancelled;
    }
    if (node.TooLarge) {
      joining = k;
      return TGridSearchStop::StepTooLarge;
    }
    // A node the workers left unfinished: its radii tried here, as many as
    // the bound still allows.
    const std::size_t allowed = MaxGridSearchRadii - std::min(tried, MaxGridSearchRadii);
    if (!node.Complete) TryNode(k, 0, allowed + 1, false);
    if (node.Tried <= allowed)
      take[k] = node.Count;
    else
      while (take[k] < node.Count && static_cast<std::size_t>(node.Circles[take[k]].FId) < allowed) ++take[k];
    if (node.Tried > allowed) {
      joining = k + 1;
      return TGridSearchStop::TooManyRadii;
    }
    tried += node.Tried;
  }
  return TGridSearchStop::None;
}

void TGridRadiiSearch::JoinCircles(const std::vector<std::size_t>& take, std::size_t joining) {
  // The worker threads write the places, each node's its own (the list's
  // pages first written there too).
  std::vector<TCircleList::TBlock> blocks;
  for (TCircleBlocks& b : FBlocks)
    for (TCircleList::TBlock& block : b.Blocks) blocks.push_back(std::move(block));
  std::size_t joined = 0;
  for (std::size_t k = 0; k < joining; ++k) joined += take[k];
  const std::size_t base = FRun.OpenCirclePlaces(joined, std::move(blocks));
  std::vector<std::size_t> place(joining + 1, base);
  for (std::size_t k = 0; k < joining; ++k) place[k + 1] = place[k] + take[k];
  FPool.ForEach(
      joining, 64,
      [&](std::size_t k, std::int32_t) {
        TGridNodeRadii& node = FFound[k];
        for (std::size_t i = 0; i < take[k]; ++i) {
          node.Circles[i].FId = static_cast<std::int32_t>(place[k] - base + i + 1);
          FRun.PutCircle(place[k] + i, node.Circles[i]);
        }
      },
      [](std::size_t) { return true; });
}

namespace {

// A length in metres shown to three significant digits (two decimals at
// least), rounded down or up, so that a step read from the text stays on the
// side of the bound it was worked out for: its value and its text.
std::pair<double, std::string> ShownMetres(double metres, bool up) {
  const int decimals = std::max(2, 2 - static_cast<int>(std::floor(std::log10(std::max(metres, 1e-12)))));
  const double scale = std::pow(10.0, decimals);
  const double shown = (up ? std::ceil(metres * scale) : std::floor(metres * scale)) / scale;
  return {shown, fmt::format("{}", shown)};
}

// Radii the grid auto search tries at a node of reach r0 (its largest
// radius) whose circles meet the ground down to radius `ground`, with step
// delta: r0, r0 - delta, ... as long as they meet it, and the one after
// that does not (if above 0).
double NodeRadiiTried(double r0, double ground, double delta) {
  const double meeting = r0 >= ground ? std::floor((r0 - ground) / delta) + 1.0 : 0.0;
  return meeting + (r0 - meeting * delta > 0.0 ? 1.0 : 0.0);
}

}  // namespace

std::string TGridRadiiSearch::StepTooLargeText(std::int32_t mapScale, const TDoublePoint& offset) const {
  std::size_t nearest = 0;
  for (std::size_t k = 1; k < FNodes.size(); ++k)
    if (Reach(FNodes[k]) < Reach(FNodes[nearest])) nearest = k;
  const TDoublePoint& c = FNodes[nearest];
  const auto m = [&](double units) { return FormatGeneral(UnitsToMetres(units, mapScale)); };
  return fmt::format(
      "{} It is {} m; this grid allows at most {} m, the distance from its centre No {} at ({}, {}) m to the "
      "nearer end of the ground surface.",
      MsgDecrementTooLarge, m(FDelta), ShownMetres(UnitsToMetres(Reach(c), mapScale), false).second, nearest + 1,
      m(c.x + offset.x), m(c.y + offset.y));
}

std::string TGridRadiiSearch::TooManyRadiiText(std::int32_t mapScale, const TCentersData& grid) {
  // Each node's reach and the smallest radius whose circle still meets the
  // ground (by bisection on the same crossings the search asks for; a circle
  // meets the ground from that radius up to the reach): from them, how
  // many radii any step tries, without trying them.
  const std::size_t n = FNodes.size();
  std::vector<double> reach(n), ground(n);
  FPool.ForEach(
      n, 64,
      [&](std::size_t k, std::int32_t worker) {
        TValidationScratch& w = FScratch[static_cast<std::size_t>(worker)];
        const TDoublePoint& c = FNodes[k];
        const auto meets = [&](double r) {
          CircleSurfaceCrossings(FSurface, c, r, w.Work, &FGround, &w.Hits);
          return w.Work.Count() != 0;
        };
        double lo = 0.0, hi = Reach(c);
        reach[k] = hi;
        if (!meets(hi)) {
          ground[k] = std::numeric_limits<double>::infinity();
          return;
        }
        for (int i = 0; i < 60 && hi - lo > 1e-9 * hi; ++i) {
          const double mid = 0.5 * (lo + hi);
          (meets(mid) ? hi : lo) = mid;
        }
        ground[k] = hi;
      },
      [](std::size_t) { return true; });
  const auto total = [&](double delta) {
    double t = 0.0;
    for (std::size_t k = 0; k < n; ++k) t += NodeRadiiTried(reach[k], ground[k], delta);
    return t;
  };
  const double largest = *std::min_element(reach.begin(), reach.end());
  const auto m = [&](double units) { return UnitsToMetres(units, mapScale); };
  const double bound = static_cast<double>(MaxGridSearchRadii);
  std::string text =
      fmt::format("{} With a decrement of {} m its {} centres would make about {:.0f} trial circles; at most {} may "
                  "be made.",
                  MsgTooManyCircles, FormatGeneral(m(FDelta)), n, total(FDelta), MaxGridSearchRadii);
  // The largest step as shown, and what it makes.
  const auto [largestShown, largestText] = ShownMetres(m(largest), false);
  const double atLargest = total(largestShown / m(1.0));
  if (atLargest <= bound) {
    // The smallest step that stays within the bound, by bisection between
    // the step given and the largest the grid allows.
    double lo = FDelta, hi = largestShown / m(1.0);
    for (int i = 0; i < 60; ++i) {
      const double mid = 0.5 * (lo + hi);
      (total(mid) <= bound ? hi : lo) = mid;
    }
    auto [step, stepText] = ShownMetres(m(hi), true);
    if (step > largestShown) std::tie(step, stepText) = std::tie(largestShown, largestText);
    return text + fmt::format(" A decrement of {} m (at most {} m) would make about {:.0f}.", stepText, largestText,
                              total(step / m(1.0)));
  }
  // No step will do: fewer centres, in the same proportions.
  const double perNode = atLargest / static_cast<double>(n);
  const double centres = std::floor(bound / perNode);
  const double share = std::sqrt(centres / static_cast<double>(n));
  const std::int64_t nx = std::max<std::int64_t>(grid.FXIntervals, 0), ny = std::max<std::int64_t>(grid.FYIntervals, 0);
  const auto fewer = [&](std::int64_t intervals) {
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(static_cast<double>(intervals + 1) * share)) - 1);
  };
  return text + fmt::format(
                    " No decrement lets this grid run: even the largest it allows, {} m, would make about {:.0f}. "
                    "A grid of at most about {:.0f} centres would run, such as {} x {} intervals instead of {} x {}.",
                    largestText, atLargest, centres, fewer(nx), fewer(ny), nx, ny);
}

// The circles of the grid auto search join the list, or the reason it stops
// is said; false when it stops.
bool SettleGridSearchStop(TCommandRun& run, TGridRadiiSearch& search, TGridSearchStop stop) {
  const TSectionData& sec = run.Section();
  switch (stop) {
    case TGridSearchStop::None: return true;
    case TGridSearchStop::Cancelled: return false;
    case TGridSearchStop::StepTooLarge:
      run.Host().InputError(search.StepTooLargeText(sec.MapScale, sec.Offset));
      return false;
    case TGridSearchStop::TooManyRadii:
      run.Host().InputError(search.TooManyRadiiText(sec.MapScale, sec.Centers.front()));
      return false;
  }
  return true;
}

}  // namespace

void GridAutoSearch(TCommandRun& run, const TDecrementQuestion& askDecrement) {
  IAnalysisHost& host = run.Host();
  run.RunCommand([&] {
    const TSectionData& sec = run.Section();
    std::optional<double> delta;
    TCenterGrid grid;
    const bool scanned = run.SectionScan(TCommandOpening::GridCircles, [&] {
      if (const auto stop = CheckGridSearch(sec)) {
        ReportStop(host, *stop);
        return false;
      }
      double decrementM = 0.0;
      if (!askDecrement(decrementM)) return false;
      delta = GridSearchStep(run, decrementM);
      if (!delta) return false;
      grid = BuildCenterGrid(sec.Centers.front());
      if (grid.empty()) {
        host.InputError(GridTooLargeText(sec.Centers.front()));
        return false;
      }
      return true;
    });
    if (!scanned) return;
    run.ClearResultLines();
    TGridRadiiSearch search(run, grid, *delta);
    host.ProgressSetMax(static_cast<std::int32_t>(search.NodeCount()));
    TCancelPoll poll(host);
    const std::int32_t start = host.ProgressPosition();
    const bool complete = search.RunOnWorkers(start, poll);
    std::vector<std::size_t> take;
    std::size_t joining = 0;
    const TGridSearchStop stop = search.SettleInNodeOrder(complete, take, joining);
    if (stop == TGridSearchStop::Cancelled) run.EndCancelled(static_cast<std::int64_t>(search.RadiiTried()));
    search.JoinCircles(take, joining);
    if (!SettleGridSearchStop(run, search, stop)) return;
    host.ProgressSetPosition(start + static_cast<std::int32_t>(search.NodeCount()) - 1);
    // After the circles joined: their validation's end, slices and method,
    // the count of circles left and of those without a line, and the
    // critical circle.
    TCircleStageOptions stages;
    stages.Command = TCircleCommand::GridSearch;
    stages.Poll = &poll;
    stages.LeftLine = MsgSurfacesCreated;
    stages.RejectedLine = true;
    run.RunCircleStages(TCircleStage::ValidationEnd, stages);
  });
}

}  // namespace orv
