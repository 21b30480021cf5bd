// "Circular surfaces": the random circular search.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "analysis/calculation/circle_solver.h"
#include "analysis/calculation/input_check.h"
#include "analysis/searches/circular_search.h"
#include "analysis/section/geometry.h"
#include "analysis/support/cancel_poll.h"
#include "analysis/support/text_fields.h"
#include "foundation/geom/map_scale.h"

namespace orv {

namespace {

// A count field of the dialog: a whole number, else the platform's conversion error.
std::int32_t ReadCount(const std::string& text) {
  const auto v = ParseInt(text);
  if (!v) throw EConvertError("'" + text + "' is not a valid integer value");
  return *v;
}

}  // namespace

std::optional<TDoublePoint> Circumcentre(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c) {
  // Relative to a, so large coordinates keep their precision.
  const double bx = b.x - a.x, by = b.y - a.y;
  const double cx = c.x - a.x, cy = c.y - a.y;
  const double d = 2.0 * (bx * cy - by * cx);
  const double scale = std::hypot(bx, by) * std::hypot(cx, cy);
  if (!(scale > 0.0) || !(std::fabs(d) > 1e-9 * scale)) return std::nullopt;
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double ux = (cy * b2 - by * c2) / d;
  const double uy = (bx * c2 - cx * b2) / d;
  if (!std::isfinite(ux) || !std::isfinite(uy)) return std::nullopt;
  return TDoublePoint{a.x + ux, a.y + uy, 0.0};
}

float RandomChordLength(const TDoublePointArr& s) {
  const std::size_t n = s.size();
  if (n < 2) return 0.0f;
  float l = static_cast<float>(0.3 * std::fabs(s[1].y - s[n - 2].y));
  if (l == 0.0f) l = static_cast<float>(0.3 * std::fabs(s[0].x - s[n - 1].x));
  return l;
}

TRandomSearchRanges RandomSearchRanges(const TDoublePointArr& surface, std::int32_t mapScale,
                                       const TCircularSearchAnswer& answer, double offsetX) {
  TRandomSearchRanges r;
  if (surface.empty()) return r;
  const double first = surface.front().x, last = surface.back().x;
  const double lo = std::min(first, last), hi = std::max(first, last);
  const double toUnits = UnitsPerMetre(mapScale);
  // A typed range ("Point between") is ordered and kept inside the surface, so
  // every end point lies above a surface segment; "Any point" is the whole
  // surface with divisor 2.
  const auto range = [&](bool between, double xmin, double xmax, double& r1, double& r2, double& k) {
    if (!between) {
      r1 = first;
      r2 = last;
      k = 2;
      return;
    }
    double a = xmin * toUnits - offsetX, b = xmax * toUnits - offsetX;
    if (!std::isfinite(a)) a = lo;
    if (!std::isfinite(b)) b = hi;
    if (a > b) std::swap(a, b);
    r1 = std::clamp(a, lo, hi);
    r2 = std::clamp(b, lo, hi);
    k = 1;
  };
  range(answer.EntryBetween, answer.EntryXMin, answer.EntryXMax, r.A1, r.A2, r.KA);
  range(answer.ExitBetween, answer.ExitXMin, answer.ExitXMax, r.B1, r.B2, r.KB);
  return r;
}

std::optional<TRandomCandidate> DrawRandomCandidate(const TDoublePointArr& surface, std::int32_t direction,
                                                    const TRandomSearchRanges& ranges, float chord,
                                                    IRandomSource& random, TXYPointList& work,
                                                    std::int32_t maxDraws) {
  if (surface.size() < 2 || !(chord > 0.0f) || (direction != 0 && direction != 1)) return std::nullopt;
  const double L = chord;
  for (std::int32_t draw = 0; draw < maxDraws; ++draw) {
    const double r1 = random.Next(), r2 = random.Next();
    // The left end within the entrance range, the right end within the exit
    // range, in either direction; the start point S is the end the movement
    // starts from: the left one for direction 1, the right one for 0.
    const double left = ranges.A1 + std::fabs(ranges.A2 - ranges.A1) / ranges.KA * r1;
    const double right = ranges.B2 - std::fabs(ranges.B1 - ranges.B2) / ranges.KB * r2;
    const double xs = direction == 1 ? left : right;
    const double xo = direction == 1 ? right : left;
    std::int32_t s = 0, o = 0;
    double theta = 0;
    const double ys = ageom::PolylineYAtX(surface, xs, s);
    const double yo = ageom::PolylineYAtX(surface, xo, o);
    // An end point above no segment is drawn again.
    if (s < 1 || o < 1) continue;
    const std::int32_t under = direction == 1 ? s : o;
    const TDoublePoint& v1 = surface[static_cast<std::size_t>(under - 1)];
    const TDoublePoint& v2 = surface[static_cast<std::size_t>(under)];
    if (direction == 1)
      theta = static_cast<float>(ageom::PointAngle(v1, v2) * RadToDeg);
    else
      theta = static_cast<float>(360.0 - ageom::PointAngle(v1, v2) * RadToDeg);

    const double r3 = random.Next();
    const double a = r3 * r3 * ((theta - 5.0) - 45.0) + 45.0;
    const double ar = a * DegToRad;
    const TDoublePoint S{xs, ys, 0.0}, O{xo, yo, 0.0};
    const TDoublePoint G = direction == 1 ? TDoublePoint{xs + L * std::cos(ar), ys - L * std::sin(ar), 0.0}
                                          : TDoublePoint{xs - L * std::cos(ar), ys - L * std::sin(ar), 0.0};
    if (ageom::SamePoint(S, O)) continue;
    const auto c = Circumcentre(S, G, O);
    if (!c) continue;  // collinear points have no circle
    // Centre test: well above the other end point.
    if (!(c->y > yo + L / 2.0)) continue;

    TRandomCandidate k;
    const bool sLeft = xs <= xo;
    k.Entry = sLeft ? S : O;
    k.Exit = sLeft ? O : S;
    k.FirstIndex = sLeft ? s : o;
    k.LastIndex = sLeft ? o : s;
    k.Third = G;
    k.Centre = *c;
    k.Radius = ageom::PointDistance(*c, S);
    k.ChordAngle = a;
    if (!(k.Radius > 0.0) || !std::isfinite(k.Radius)) continue;
    // Both end points on the lower half of the circle.
    if (k.Entry.y > c->y || k.Exit.y > c->y) continue;
    // The circle may meet the ground only at its two end points.
    CircleSurfaceCrossings(surface, k.Centre, k.Radius, work);
    if (work.Count() != 2) continue;
    const TDoublePoint p1{work.Get(1).X, work.Get(1).Y, 0.0}, p2{work.Get(2).X, work.Get(2).Y, 0.0};
    if (!ageom::SamePoint(p1, k.Entry) || !ageom::SamePoint(p2, k.Exit)) continue;
    return k;
  }
  return std::nullopt;
}

bool SliceRandomCircle(const TCommandRun& run, TSlipCircle& circle, std::int32_t slices, bool* tooManySlices) {
  // Its top angles read against the movement already: the methods must not
  // mirror them again.
  circle.FTopAnglesAgainstMovement = true;
  const TCircleSolver solver(run.Inputs());
  TCircleScratch scratch;
  bool tooMany = false;
  const bool ok = solver.CutRandom(circle, slices, scratch, circle.FSlices, tooMany);
  if (tooManySlices != nullptr) *tooManySlices = tooMany;
  return ok;
}

namespace {

// The count of circles and of slices the random search was given, read and
// checked: a count of 0 is refused with the others, since the range the
// message gives starts at 1. False when refused (the host was told).
bool ReadRandomCounts(IAnalysisHost& host, const TCircularSearchAnswer& answer, std::int32_t& count,
                      std::int32_t& slices) {
  try {
    count = ReadCount(answer.Count);
    slices = ReadCount(answer.Slices);
  } catch (const EConvertError& e) {
    host.InputError(e.what());
    return false;
  }
  const std::int64_t total = static_cast<std::int64_t>(count) * slices;
  if (count < 1 || count > MaxRandomCircles || slices < 1 || slices > MaxRandomSlices || total > MaxRandomSliceTotal) {
    host.InputError(fmt::format("{} Given: No of initial critical surfaces to create {}, No of vertical slices {}{}.",
                                MsgRandomCountRange, count, slices,
                                total > MaxRandomSliceTotal ? fmt::format(", {} slices in all", total) : ""));
    return false;
  }
  return true;
}

// Draws the next `wanted` candidates from the random source into `batch`,
// in the order the trials draw them; false when one could not be drawn (the
// batch then holds those drawn before it). Each draw crosses a circle with
// the whole ground, so "Cancel calculations" is looked at between them: once
// it is pressed, the batch holds those drawn so far.
bool DrawBatch(const TDoublePointArr& surface, std::int32_t direction, const TRandomSearchRanges& ranges,
               float chord, std::int32_t slices, std::size_t wanted, IRandomSource& random, TXYPointList& work,
               TCancelPoll& poll, std::vector<TSlipCircle>& batch) {
  batch.clear();
  while (batch.size() < wanted && !poll.Cancelled()) {
    const auto cand = DrawRandomCandidate(surface, direction, ranges, chord, random, work);
    if (!cand) return false;
    TSlipCircle& circle = batch.emplace_back();
    circle.FCenter = cand->Centre;
    circle.FRadius = cand->Radius;
    circle.FEntry = cand->Entry;
    circle.FExit = cand->Exit;
    circle.FFirstIndex = cand->FirstIndex;
    circle.FLastIndex = cand->LastIndex;
    // Its top angles read against the movement already: the methods must
    // not mirror them again.
    circle.FTopAnglesAgainstMovement = true;
    circle.FRandomSlices = slices;
  }
  return true;
}

// Why the random search's trials stopped.
enum class TRandomStop : std::uint8_t {
  Counted,      // the count of circles kept
  Cancelled,    // "Cancel calculations"
  NoCandidate,  // no candidate could be drawn, or MaxRandomDraws trials in a row were dropped
};

// The trials of the random search on its opened run: the candidates are
// drawn a batch at a time, in the order the trials draw them from the
// random source; the worker threads cut and solve a batch; its circles are
// then taken in order until the count is reached (the rest of the batch is
// not used).
class TRandomTrials {
public:
  TRandomTrials(TCommandRun& run, IRandomSource& random, const TRandomSearchRanges& ranges, std::int32_t count,
                std::int32_t slices)
      : FRun(run),
        FHost(run.Host()),
        FRandom(random),
        FRanges(ranges),
        FCount(count),
        FSlices(slices),
        FChord(RandomChordLength(run.Section().SurfacePoints)),
        FSolver(run.AdoptSolver(std::make_unique<const TCircleSolver>(run.Inputs()))),
        FPool(run.Workers()),
        FScratch(ScratchPerThread<TCircleScratch>(FPool)),
        FPoll(FHost) {}

  TRandomStop Run();
  // The circles kept so far.
  std::int32_t Kept() const { return FCounter; }
  // The circles kept that were cut under the ground, without its bends.
  const TRunSummary::TNoValueCount& OverGround() const { return FOverGround; }

private:
  // Draws the next batch and cuts and solves it on the worker threads;
  // false when "Cancel calculations" stopped the solving.
  bool SolveBatch();
  // Takes the circles of the batch in order until the count is reached:
  // each counts as analysed, one that could not be cut is dropped (the first
  // with too many slices named in a line). False when MaxRandomDraws trials
  // in a row were dropped.
  bool TakeBatch();

  TCommandRun& FRun;
  IAnalysisHost& FHost;
  IRandomSource& FRandom;
  const TRandomSearchRanges& FRanges;
  const std::int32_t FCount, FSlices;
  const float FChord;
  const TCircleSolver& FSolver;
  TWorkerPool& FPool;
  std::vector<TCircleScratch> FScratch;
  TCancelPoll FPoll;
  TXYPointList FWork;
  std::vector<TSlipCircle> FBatch;  // reused: its circles are copied into the list as they are kept
  std::vector<TCircleOutcome> FOutcomes;
  bool FDrawFailed = false;  // the last batch ended at a candidate that could not be drawn
  std::int32_t FCounter = 0;
  std::int32_t FDropped = 0;     // trials in a row whose circle was dropped
  bool FToldTooMany = false;     // the slice-count line is written once
  TRunSummary::TNoValueCount FOverGround;
};

TRandomStop TRandomTrials::Run() {
  FRandom.Randomize();
  while (FCounter < FCount) {
    FHost.ProcessMessages();
    if (FHost.Cancelled()) return TRandomStop::Cancelled;
    if (!SolveBatch()) return TRandomStop::Cancelled;
    if (!TakeBatch()) return TRandomStop::NoCandidate;
    FHost.ProgressSetPosition(std::min(FCounter + 1, FCount));
    if (FCounter < FCount && (FDrawFailed || FDropped >= MaxRandomDraws)) return TRandomStop::NoCandidate;
  }
  // A cancel pressed while the last batch was evaluated stops here too.
  if (FPoll.Cancelled(true)) return TRandomStop::Cancelled;
  return TRandomStop::Counted;
}

bool TRandomTrials::SolveBatch() {
  const std::size_t remaining = static_cast<std::size_t>(FCount - FCounter);
  const std::size_t wanted = std::min(remaining + remaining / 8 + 1, 256 * static_cast<std::size_t>(FPool.Size()));
  FDrawFailed = !DrawBatch(FRun.Section().SurfacePoints, FRun.Params().FDirection, FRanges, FChord, FSlices, wanted,
                           FRandom, FWork, FPoll, FBatch);
  FOutcomes.assign(FBatch.size(), {});
  return FPool.ForEach(
      FBatch.size(), 4,
      [&](std::size_t k, std::int32_t worker) {
        FOutcomes[k] = FSolver.Evaluate(FBatch[k], FSlices, FScratch[static_cast<std::size_t>(worker)]);
      },
      [&](std::size_t) { return !FPoll.Cancelled(); });
}

bool TRandomTrials::TakeBatch() {
  for (std::size_t k = 0; k < FBatch.size() && FCounter < FCount; ++k) {
    if (FDropped >= MaxRandomDraws) return false;
    // Every circle cut counts as analysed, the dropped ones included.
    FRun.CountAnalysedCircle();
    const TCircleOutcome& outcome = FOutcomes[k];
    if (outcome.Cut != TCircleOutcome::TCut::Sliced) {
      const bool tooMany = outcome.Cut == TCircleOutcome::TCut::TooManySlices;
      if (tooMany && !FToldTooMany) {
        FHost.InfoAdd(TooManySlicesLine(FCounter + 1));
        FToldTooMany = true;
      }
      ++FDropped;
      continue;
    }
    FDropped = 0;
    if (outcome.OverGround) TRunSummary::Count(FOverGround, FCounter + 1);
    TSlipCircle& kept = FRun.KeepSolvedCircle(std::move(FBatch[k]), outcome.Result);
    kept.FId = FCounter;
    ++FCounter;
  }
  return true;
}

}  // namespace

void RandomCircularSearch(TCommandRun& run, IRandomSource& random, const TCircularSearchQuestion& ask) {
  IAnalysisHost& host = run.Host();
  TCircularSearchAnswer answer;
  std::int32_t count = 0, slices = 0;
  // Begun once it is asked for; the source is reseeded once it is answered.
  const bool opened = run.Open(TCommandOpening::RandomCircles, [&] {
    if (!ask(answer)) return false;
    random.Randomize();
    return ReadRandomCounts(host, answer, count, slices);
  });
  if (!opened) return;
  const TSectionData& sec = run.Section();
  const TRandomSearchRanges ranges = RandomSearchRanges(sec.SurfacePoints, sec.MapScale, answer, sec.Offset.x);
  host.InfoClear();
  run.AddSoilNotices();
  host.ProgressSetPosition(0);
  host.ProgressSetMax(count);
  host.InfoAdd(MsgCalculatingTrials);
  host.InfoShow();
  // The old circles go, and with them the result lines that named them.
  run.ClearCircles();
  run.ClearResultLines();

  run.RunCommand([&] {
    TRandomTrials trials(run, random, ranges, count, slices);
    const TRandomStop stop = trials.Run();
    if (stop != TRandomStop::Counted) {
      run.ClearResultLines();
      if (stop == TRandomStop::Cancelled)
        run.EndCancelled(trials.Kept());
      else
        host.ErrorMessage(MsgNoRandomCandidate, MsgErrorCaption);
      return;
    }
    if (trials.OverGround().Circles > 0)
      host.InfoAdd(CutOverGroundLine(trials.OverGround().Circles, trials.OverGround().FirstNo));
    // Each circle was cut and solved as it was drawn: the stages from the
    // method run on.
    TCircleStageOptions stages;
    stages.Command = TCircleCommand::RandomSearch;
    stages.JanbuAfterMinimum = true;
    run.RunCircleStages(TCircleStage::MethodRun, stages);
  });
}

}  // namespace orv
