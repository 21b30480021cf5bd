// Circles from the centre grid: through a control point, tangent to a line, and
// the grid auto search.
#include "analysis/circular_search.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "analysis/geometry.h"
#include "analysis/input_check.h"
#include "analysis/text_fields.h"

namespace orv {

std::string ControlPointItemText(std::int32_t number) { return "Control Point " + std::to_string(number); }

std::optional<double> DistanceToLine(const TDoublePoint& a, const TDoublePoint& b, const TDoublePoint& c) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (!(len > 0.0) || !std::isfinite(len)) return std::nullopt;
  return std::fabs(dx * (a.y - c.y) - dy * (a.x - c.x)) / len;
}

void ClearResultLines(TAnalysis& an) {
  an.FResults.clear();
  an.FResultSentinels.clear();
}

void ShowSearchResult(TAnalysis& an, std::int32_t radiusDecimals, bool linesFirst) {
  an.RunMethod();
  std::int32_t index = -1;
  double fos = 0.0;
  // The Janbu values land in LastRun and are shown with the minimum line.
  if (!an.ChooseCritical(index, fos, false)) return;
  if (!linesFirst) an.DrawCriticalCircle(index, fos, radiusDecimals, false);
  an.AddMinimumLine(fos);
  an.AddJanbuLines();
  if (linesFirst) an.DrawCriticalCircle(index, fos, radiusDecimals, false);
  an.Host().RefreshViewAllFos();
}

namespace {

// Polls the cancel button at most every few milliseconds while a long loop runs.
class TCancelPoll {
public:
  explicit TCancelPoll(IAnalysisHost& host) : FHost(host), FLast(std::chrono::steady_clock::now()) {}
  bool Cancelled(bool force = false) {
    const auto now = std::chrono::steady_clock::now();
    if (force || now - FLast >= std::chrono::milliseconds(20)) {
      FLast = now;
      FHost.ProcessMessages();
    }
    return FHost.Cancelled();
  }

private:
  IAnalysisHost& FHost;
  std::chrono::steady_clock::time_point FLast;
};

// The slicing stage with the cancel button looked at between circles. False
// when cancelled.
bool SliceWithCancel(TAnalysis& an, TCancelPoll& poll) {
  IAnalysisHost& host = an.Host();
  TCircleList& circles = an.FCircles;
  bool cancelled = false;
  std::int32_t tooMany = 0;
  // From the last circle to the first, as the slicing stage does; rejected
  // circles are freed at once and the list closed up once at the end.
  for (std::size_t i = circles.size(); i-- > 0;) {
    if (poll.Cancelled()) {
      cancelled = true;
      break;
    }
    host.ProgressSetPosition(host.ProgressPosition() + 1);
    if (!an.SliceOneCircle(*circles[i])) {
      if (an.LastCircleHadTooManySlices()) tooMany = static_cast<std::int32_t>(i) + 1;
      circles[i].reset();
    }
  }
  circles.erase(std::remove(circles.begin(), circles.end(), nullptr), circles.end());
  circles.shrink_to_fit();
  if (tooMany > 0 && !cancelled) host.InfoAdd(TooManySlicesLine(tooMany));
  return !cancelled;
}

// Runs `body` as one grid command: edit mode idle and the selection tool
// chosen first, the centre grid emptied at the end.
template <class Body>
void RunGridCommand(TAnalysis& an, Body&& body) {
  an.LastRun = TRunSummary{};
  an.RunCommand([&] {
    an.Host().SetEditMode(emIdle);
    an.Host().SelectTool();
    body();
  });
  an.FCenterGrid.clear();
}

enum class TGridCommand { OnePoint, Tangent };

// "Compute by one point" and "Compute by tangent to line".
void RunGridCircles(TAnalysis& an, TGridCommand kind) {
  IAnalysisHost& host = an.Host();
  RunGridCommand(an, [&] {
    const TSectionData& sec = an.Section;

    TDoublePoint lineA, lineB;
    if (kind == TGridCommand::OnePoint) {
      if (sec.ControlPoints.empty()) {
        host.ErrorMessage(MsgNoControlPoint, MsgErrorCaption);
        return;
      }
    } else {
      // A line whose two points coincide has no direction: no usable line.
      if (sec.TangentLines.empty() || sec.TangentLines.front().size() < 2 ||
          !DistanceToLine(sec.TangentLines.front()[0], sec.TangentLines.front()[1], {})) {
        host.ErrorMessage(MsgNoControlLine, MsgErrorCaption);
        return;
      }
      lineA = sec.TangentLines.front()[0];
      lineB = sec.TangentLines.front()[1];
    }
    if (sec.Centers.empty()) return;
    // A grid without intervals is one centre at its corner 1, as for the grid search.
    an.FCenterGrid = BuildCenterGrid(sec.Centers.front());
    if (an.FCenterGrid.empty()) {
      host.ErrorMessage(MsgGridTooLarge, MsgErrorCaption);
      return;
    }

    TDoublePoint control;
    if (kind == TGridCommand::OnePoint) {
      std::vector<std::int32_t> numbers;
      for (const auto& cp : sec.ControlPoints) numbers.push_back(cp.FNumber);
      std::int32_t chosen = 0;
      if (!host.AskControlPointSelection(numbers, chosen)) {
        an.FCenterGrid.clear();
        return;
      }
      // The last control point with that number wins.
      bool found = false;
      for (const auto& cp : sec.ControlPoints) {
        if (cp.FNumber == chosen) {
          control = cp.Location;
          found = true;
        }
      }
      if (!found) {
        an.FCenterGrid.clear();
        return;
      }
    }

    if (!an.SectionScan()) {
      an.FCenterGrid.clear();
      return;
    }
    ClearResultLines(an);
    const std::int32_t nodes = CenterGridNodeCount(an.FCenterGrid);
    host.ProgressSetMax(nodes);
    TCancelPoll poll(host);
    std::int32_t visited = 0;
    for (const auto& row : an.FCenterGrid) {
      for (const TDoublePoint& c : row) {
        if (poll.Cancelled()) {
          an.FCenterGrid.clear();
          return;
        }
        const double r = kind == TGridCommand::OnePoint ? ageom::Distance2D(c, control)
                                                         : DistanceToLine(lineA, lineB, c).value_or(0.0);
        if (TSlipCircle* circle = an.ValidateCircle(c, r)) circle->ComputeAngles();
        // The validation's end advances the bar for the last node.
        if (++visited < nodes) host.ProgressSetPosition(host.ProgressPosition() + 1);
      }
    }
    if (!an.FinishCircleValidation()) return;
    if (!SliceWithCancel(an, poll)) return;
    const std::size_t left = an.FCircles.size();
    if (kind == TGridCommand::OnePoint) {
      if (left == 0) {
        host.InfoAdd(MsgSliceProblems);
        return;
      }
      host.InfoAdd(std::to_string(left) + MsgValidCirclesFound);
    }
    if (kind == TGridCommand::OnePoint)
      ShowSearchResult(an, 3, true);
    else
      ShowSearchResult(an, 2, false);
  });
}

}  // namespace

void Computebyonepoint1Click(TAnalysis& an) { RunGridCircles(an, TGridCommand::OnePoint); }

void Computetangenttopoint1Click(TAnalysis& an) { RunGridCircles(an, TGridCommand::Tangent); }

void Gridsearch1Click(TAnalysis& an) {
  IAnalysisHost& host = an.Host();
  RunGridCommand(an, [&] {
    const TSectionData& sec = an.Section;
    if (sec.Centers.empty()) {
      host.ErrorMessage(MsgNoGrid, MsgErrorCaption);
      return;
    }
    double decrementM = 0.0;
    if (!host.AskAutoGridParameter(decrementM)) return;
    if (sec.MapScale <= 0) {
      host.ErrorMessage(MsgBadMapScale, MsgErrorCaption);
      return;
    }
    const double delta = decrementM * 1000.0 / sec.MapScale;
    // A step of 0 or less would never shrink the circle.
    if (!(delta > 0.0)) {
      host.InputError(MsgDecrementNotPositive);
      return;
    }
    if (!std::isfinite(delta)) {
      host.ErrorMessage(MsgDecrementTooLarge, MsgErrorCaption);
      return;
    }
    an.FCenterGrid = BuildCenterGrid(sec.Centers.front());
    if (an.FCenterGrid.empty()) {
      host.ErrorMessage(MsgGridTooLarge, MsgErrorCaption);
      return;
    }
    if (!an.SectionScan()) {
      an.FCenterGrid.clear();
      return;
    }
    ClearResultLines(an);
    const TDoublePointArr& surface = sec.SurfacePoints;
    const std::int32_t nodes = CenterGridNodeCount(an.FCenterGrid);
    host.ProgressSetMax(nodes);
    TCancelPoll poll(host);
    TXYPointList work;
    const TGroundIndex& ground = an.GroundIndex();
    std::int32_t counter = 0;
    std::int32_t visited = 0;
    std::size_t tried = 0;  // radii of every node so far
    for (const auto& row : an.FCenterGrid) {
      for (const TDoublePoint& c : row) {
        if (poll.Cancelled()) {
          an.FCenterGrid.clear();
          return;
        }
        const double r0 = std::min(ageom::Distance2D(c, sec.SurfaceFirstPoint()),
                                   ageom::Distance2D(c, sec.SurfaceLastPoint()));
        if (delta > r0) {
          host.ErrorMessage(MsgDecrementTooLarge, MsgErrorCaption);
          an.FCenterGrid.clear();
          return;
        }
        bool stop = false;
        ForEachSearchRadius(r0, delta, [&](double r) {
          // A tiny step makes very many radii: the cancel button and a bound
          // on the radii tried apply inside the loop too.
          if (poll.Cancelled() || tried >= MaxGridSearchRadii) {
            stop = true;
            return false;
          }
          ++tried;
          CircleSurfaceCrossings(surface, c, r, work, &ground);
          if (work.Count() == 0) return false;
          if (work.Count() == 2) {
            const std::int32_t s1 = work.Get(1).Segment, s2 = work.Get(2).Segment;
            bool inside = true;
            for (std::int32_t v = s1 + 1; v <= s2 && inside; ++v)
              inside = ageom::InsideCircle(c, r, surface[static_cast<std::size_t>(v - 1)]);
            if (inside) {
              // r <= r0 keeps both surface ends outside, so the direction rule
              // holds; the validation makes the crossing with the smaller x the
              // entry in both directions and refuses ends above the centre.
              if (TSlipCircle* circle = an.ValidateCircle(c, r)) circle->FId = ++counter;
            }
          }
          return true;
        });
        if (stop) {
          an.FCenterGrid.clear();
          if (!host.Cancelled()) host.ErrorMessage(MsgTooManyCircles, MsgErrorCaption);
          return;
        }
        if (++visited < nodes) host.ProgressSetPosition(host.ProgressPosition() + 1);
      }
    }
    if (!an.FinishCircleValidation()) return;
    if (!SliceWithCancel(an, poll)) return;
    if (an.FCircles.empty()) {
      host.InfoAdd(MsgSliceProblems);
      return;
    }
    host.InfoAdd(std::to_string(an.FCircles.size()) + MsgSurfacesCreated);
    an.RunMethod();
    std::int32_t index = -1;
    double fos = 0.0;
    if (an.FResults.empty()) {
      an.ChooseCritical(index, fos);  // says that no FS was calculated
      return;
    }
    host.InfoAdd(std::to_string(an.FCircles.size() - an.FResults.size()) + MsgConvergenceRejected);
    if (!an.ChooseCritical(index, fos)) return;
    // The minimum line comes after the labels here.
    an.DrawCriticalCircle(index, fos, 2, false);
    an.AddMinimumLine(fos);
    host.RefreshViewAllFos();
  });
}

}  // namespace orv
