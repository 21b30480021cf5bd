// The random irregular search.
#include "analysis/irregular_search.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include <fmt/format.h>

#include "analysis/geometry.h"
#include "analysis/text_fields.h"

namespace orv {

namespace {

// One search over one analysis: it draws random surfaces, improves each by a walk and keeps the
// best. It refers to the ground points and loads inside the analysis rather than copying them, so
// the analysis must outlive it and those arrays must not change while it runs.
class TIrregularSearch {
public:
  // Members are initialised in the order of their declaration, so Soils must stay declared before
  // Sec, which is built from it.
  TIrregularSearch(TAnalysis& analysis, IRandomSource& random, const TIrregularSearchParams& params)
      : A(analysis), H(analysis.Host()), R(random), P(params), Soils(analysis.Section.FSoils),
        Sec(TSurfaceSection::From(analysis, Soils)), Ground(analysis.Section.SurfacePoints),
        Loads(analysis.Section.Loads) {}

  void Run(TSurfaceRunSummary& summary);

private:
  std::unique_ptr<TTrialSurface> NewSurface(std::int32_t count, bool makeRandom) {
    auto s = TTrialSurface::CreateRandom(count, A.FDirection, P.Slices, A.Section.MapScale, Ground, makeRandom, Sec,
                                         P.EntranceMin, P.EntranceMax, P.ExitMin, P.ExitMax, P.EntranceLimits,
                                         P.ExitLimits, A.WaterLinePoints(), R);
    s->FAnyShape = !P.ConcaveOnly;
    return s;
  }
  // Overwrites information line `index`, adding empty lines until it exists.
  void SetLine(std::int32_t index, const std::string& text) {
    // FLines has to equal the number of lines in the dialog, because InfoSetLine overwrites only a
    // line that exists. With FLines at 2, index 2 first gets one empty line and is then
    // overwritten.
    while (FLines <= index) {
      H.InfoAdd("");
      ++FLines;
    }
    H.InfoSetLine(index, text);
  }
  void AddLine(const std::string& text) {
    while (FLines < 3) {
      H.InfoAdd("");
      ++FLines;
    }
    H.InfoAdd(text);
    ++FLines;
  }
  // The walk of one stage; answers true when the cancel flag ended it.
  bool Walk(TTrialSurface& s, double& fa, double& fb, bool& momentum, double endTolerance);
  // Cuts the surface again so its slices belong to its present vertices, and solves it.
  double Resolve(TTrialSurface& s) {
    s.MakeSlices(Ground, Loads);
    return s.IterativeFos();
  }
  void RecordBest(const TTrialSurface& s, double fos);

  TAnalysis& A;
  IAnalysisHost& H;
  IRandomSource& R;
  TIrregularSearchParams P;
  TSoilTable Soils;
  TSurfaceSection Sec;
  const TDoublePointArr& Ground;
  const std::vector<TLoadData>& Loads;
  std::int32_t FLines = 0;
  // The value the first recorded surface must undercut. If none does, it stays at 1000 and the two
  // best lists below stay empty.
  double FOverallMin = 1000.0;
  TDoublePointArr FBestVertices;
  TSliceList FBestSlices;
};

// On entry fa is the factor to beat. Each round perturbs all vertices, then tries a candidate that
// carries their movement further. A better candidate is taken over, and the next round makes its
// factor the new fa and FMinFos. With fa 1.300 and a candidate of 1.250 the gap of 0.05 exceeds a
// tolerance of 0.001, so the walk goes on.
bool TIrregularSearch::Walk(TTrialSurface& s, double& fa, double& fb, bool& momentum, double endTolerance) {
  for (std::int32_t iteration = 0; iteration < MaxWalkIterations; ++iteration) {
    if (momentum) {
      s.FMinFos = static_cast<float>(fb);
      fa = fb;
      momentum = false;
    }
    const std::int32_t n = s.FVertices.Count();
    for (std::int32_t j = 1; j <= n; ++j) s.PerturbVertex(Ground, Loads, j, R);

    bool onGround = true;
    auto m = MomentumCandidate(s, Ground, onGround, R);
    // A candidate with an end off the ground gets the sentinel without being evaluated.
    fb = onGround ? m->Evaluate(Ground, Loads) : SurfaceFosSentinel;
    if (fb < fa) {
      for (std::int32_t j = 1; j <= n; ++j) {
        TSurfacePoint& v = s.FVertices.Get(j);
        v.FPos = m->FVertices.Get(j).FPos;
        // Previous and present position are made equal, so the next extrapolation starts from here
        // and does not repeat the jump just made.
        v.FPrevPos = v.FPos;
      }
      momentum = true;
    } else {
      // A rejected candidate leaves fa and fb equal, so the tolerance test below holds and
      // IsConverged alone decides whether the walk ends.
      fa = s.FMinFos;
      fb = fa;
    }
    m.reset();
    if (H.Cancelled()) return true;
    H.ProcessMessages();
    if (std::fabs(fb - fa) < endTolerance && s.IsConverged()) break;
  }
  return false;
}

// Keeps the points and slices in the search itself, since the surface is destroyed when its trial
// ends. The red line replaces that of the previous best; the slice figures wait until the end of
// Run.
void TIrregularSearch::RecordBest(const TTrialSurface& s, double fos) {
  FOverallMin = fos;
  FBestVertices = s.Points();
  H.ClearLayer(LayerResults);
  TPolylineStyle red;
  red.PenWidth = 2;
  red.PenColour = clRed;
  red.BrushStyle = 1;
  red.BrushColour = clBlack;
  H.AddStyledPolyline(FBestVertices, false, red, LayerResults);
  FBestSlices = s.FSlices;
  H.Refresh();
}

void TIrregularSearch::Run(TSurfaceRunSummary& summary) {
  H.InfoClear();
  H.ProgressSetPosition(0);
  // A negative trial count gives an empty progress range, and the trial loop then does not run at
  // all.
  H.ProgressSetMax(std::max(P.Trials, 0));
  H.InfoAdd("Calculating FOS for trial surfaces...");
  H.InfoAdd("");
  // Matches the two InfoAdd calls above; SetLine and AddLine rely on it.
  FLines = 2;
  H.InfoShow();
  H.SetCancelEnabled(true);
  H.BeginUpdate();
  H.ClearLayer(LayerSlices);
  A.FEditMode = emIdle;
  H.SetEditMode(emIdle);

  std::string error;
  // Exceptions are held here so that the ending below still disables the cancel button and calls
  // EndUpdate to match BeginUpdate.
  try {
    // 64 bits: a count of 2147483647 must not step past the 32-bit range.
    for (std::int64_t t = 1; t <= P.Trials; ++t) {
      H.ProgressSetPosition(static_cast<std::int32_t>(t));
      if (H.Cancelled()) {
        summary.Cancelled = true;
        break;
      }
      // First surface: random ones until one has a factor of safety.
      std::unique_ptr<TTrialSurface> s;
      double fos = SurfaceFosSentinel;
      bool cancelled = false;
      for (std::int32_t attempt = 1; attempt <= MaxFirstSurfaceAttempts; ++attempt) {
        s = NewSurface(4, true);
        fos = s->Evaluate(Ground, Loads);
        // Counts the random first surfaces, not those tried during a walk, and stops at the
        // largest 32-bit value instead of overflowing.
        if (summary.Surfaces < std::numeric_limits<std::int32_t>::max()) ++summary.Surfaces;
        if (fos < SurfaceFosSentinel) break;
        // Messages now and then; the flag after every attempt, since one
        // attempt on a section of many soils takes milliseconds.
        if (attempt % 64 == 0) H.ProcessMessages();
        if (H.Cancelled()) {
          cancelled = true;
          break;
        }
      }
      if (cancelled) {
        summary.Cancelled = true;
        break;
      }
      // Negated so that a NaN counts as no factor of safety. Only this trial is given up; the next
      // one still runs.
      if (!(fos < SurfaceFosSentinel)) {
        AddLine(fmt::format("No admissible trial surface was found for trial surface {} ({} random surfaces tried).",
                            t, MaxFirstSurfaceAttempts));
        continue;
      }
      s->FMinFos = static_cast<float>(fos);
      double fa = fos, fb = fos;
      bool momentum = false;
      // A cancel here leaves the trial before Resolve, so its surface is never recorded as the
      // best.
      if (Walk(*s, fa, fb, momentum, 0.001)) {
        summary.Cancelled = true;
        break;
      }
      // The slices must belong to the vertices the walk ended with.
      fb = Resolve(*s);
      SetLine(0, fmt::format("Calculating FOS for trial surface {}", t));
      SetLine(1, "Current F.S. = " + FormatFixed(fb, 10, 3));
      if (fb < FOverallMin) {
        SetLine(2, "Minimum F.S. = " + FormatFixed(fb, 10, 3));
        RecordBest(*s, fb);
      }

      // Clamped again because RunIrregularSearch also accepts parameters that did not pass through
      // the dialog. Each pass adds one vertex: a target of 7 takes three passes from the 4 at the
      // start.
      const std::int32_t target = std::clamp(P.Vertices, 4, 20);
      while (s->FVertices.Count() < target) {
        // The longest segment (the first of equal ones) gets a vertex at its middle.
        std::int32_t longest = 0;
        // Starts just above zero, so if all vertices coincide longest stays 0 and the loop ends
        // instead of adding vertices that split nothing.
        double length = 1e-16;
        for (std::int32_t j = 1; j < s->FVertices.Count(); ++j) {
          const double d = ageom::Distance2D(s->FVertices.Get(j).FPos, s->FVertices.Get(j + 1).FPos);
          if (d > length) {
            length = d;
            longest = j;
          }
        }
        if (longest == 0) break;
        const TDoublePoint& a = s->FVertices.Get(longest).FPos;
        const TDoublePoint& b = s->FVertices.Get(longest + 1).FPos;
        TSurfacePoint mid;
        // Computed before Insert, as a and b refer to vertices inside the list. Ends (10, 4) and
        // (14, 2) give (12, 3).
        mid.FPos = TDoublePoint{(a.x + b.x) / 2, (a.y + b.y) / 2, 0.0};
        s->FVertices.Insert(longest + 1, mid);
        s->FVertices.SortByX();
        s->FVertexCount = s->FVertices.Count();
        s->InitSteps();
        // With both positions equal, movement from the previous walk does not carry over into the
        // first extrapolation of the next.
        for (std::int32_t j = 1; j <= s->FVertices.Count(); ++j)
          s->FVertices.Get(j).FPrevPos = s->FVertices.Get(j).FPos;
        s->FMinFos = static_cast<float>(Resolve(*s));
        fa = fb;
        momentum = false;
        // A cancel ends only this walk; the next trial then ends the search.
        if (Walk(*s, fa, fb, momentum, 0.00001)) summary.Cancelled = true;
        // Unlike the first walk, a cancelled one is still solved here and may become the best.
        fb = Resolve(*s);
        SetLine(1, "Current F.S. = " + FormatFixed(fb, 10, 3));
        if (fb < FOverallMin) {
          SetLine(2, fmt::format("Minimum F.S. = {} with {} vertices", FormatFixed(fb, 10, 3), s->FVertices.Count()));
          RecordBest(*s, fb);
        }
      }
    }
  } catch (const std::exception& e) {
    error = e.what();
    // An empty text would pass for success below, where error.empty() decides.
    if (error.empty()) error = "Calculation error";
  }

  // End steps: the best surface's slices become slice figures.
  A.SliceTable.clear();
  std::int32_t k = 0;
  for (const TSlice& slice : FBestSlices) {
    ++k;
    H.AddSliceFigure(slice, k, slice.Outline());
    A.SliceTable.push_back(TAnalysis::SliceTableLine(slice, k));
  }
  H.SetCancelEnabled(false);
  H.EndUpdate();
  // Shown after EndUpdate, so the drawing is already refreshed when the box appears.
  if (!error.empty()) H.ErrorMessage(error, "Error");

  // Completed tells only that no exception ended the run; a cancelled search has it set too. The
  // best surface found before a cancel or an error is still handed over.
  summary.Completed = error.empty();
  if (FOverallMin < SurfaceFosSentinel) summary.MinimumFos = FOverallMin;
  summary.CriticalPoints = FBestVertices;
  summary.CriticalSlices = static_cast<std::int32_t>(FBestSlices.size());
}

// An integer typed into a count field, or an error message.
bool ReadCount(IAnalysisHost& host, const std::string& text, std::int32_t& value) {
  // On failure value keeps what it held. The sign is not checked here.
  const std::optional<std::int32_t> v = ParseInt(text);
  if (!v) {
    host.ErrorMessage(fmt::format("'{}' is not a valid integer value", text), "Error");
    return false;
  }
  value = *v;
  return true;
}

}  // namespace

// Moves every vertex on by its last step: from (11, 3.5) to (12, 3) gives (13, 2.5). The two ends
// then take the ground's height at their x, and a height of -10000 or less is read as no ground
// there. The surface passed in is not changed, and the caller owns the new one. Without vertices
// onGround is false.
std::unique_ptr<TTrialSurface> MomentumCandidate(const TTrialSurface& s, const TDoublePointArr& ground,
                                                 bool& onGround, IRandomSource& random) {
  const std::int32_t n = s.FVertices.Count();
  auto m = TTrialSurface::CreateRandom(n, s.FDirection, s.FNumSlices, s.FMapScale, ground, false, s.FSection,
                                       s.FEntranceMin, s.FEntranceMax, s.FExitMin, s.FExitMax, s.FEntranceLimits,
                                       s.FExitLimits, s.FWaterLine, random);
  m->FAnyShape = s.FAnyShape;
  for (std::int32_t j = 1; j <= n; ++j) {
    const TSurfacePoint& v = s.FVertices.Get(j);
    m->FVertices.Get(j).FPos = TDoublePoint{2 * v.FPos.x - v.FPrevPos.x, 2 * v.FPos.y - v.FPrevPos.y, 0.0};
  }
  onGround = n >= 1;
  if (n >= 1) {
    for (std::int32_t j : {1, n}) {
      TDoublePoint& p = m->FVertices.Get(j).FPos;
      p.y = SurfaceYAt(ground, ProbeX(p.x));
      if (p.y <= -10000.0) onGround = false;
    }
  }
  return m;
}

TSurfaceRunSummary RunIrregularSearch(TAnalysis& analysis, IRandomSource& random,
                                      const TIrregularSearchParams& params) {
  TSurfaceRunSummary summary;
  random.Randomize();
  // A section that fails the check gives back the default summary, before any drawing is changed.
  if (!analysis.CheckSection()) return summary;
  // The water line index and soil polygons are brought up to date before the constructor passes
  // the analysis to TSurfaceSection::From.
  analysis.FWaterLine = analysis.Section.HasWaterLine() ? 0 : -1;
  analysis.BuildSoilPolygons(analysis.SoilPolygons);
  TIrregularSearch search(analysis, random, params);
  search.Run(summary);
  return summary;
}

TSurfaceRunSummary Irregularsurfaces1Click(TAnalysis& analysis, IRandomSource& random) {
  IAnalysisHost& host = analysis.Host();
  TIrregularSearchAnswer answer;
  if (!host.AskIrregularSearchParameters(analysis.FDirection, answer)) return {};
  TIrregularSearchParams p;
  // The second count is read only if the first was valid, so two bad texts give one message.
  if (!ReadCount(host, answer.Trials, p.Trials) || !ReadCount(host, answer.Slices, p.Slices)) return {};
  p.Vertices = std::clamp(answer.Vertices, 4, 20);
  p.ConcaveOnly = answer.ConcaveOnly;
  p.EntranceLimits = answer.EntranceLimits;
  p.EntranceMin = static_cast<float>(answer.EntranceMin);
  p.EntranceMax = static_cast<float>(answer.EntranceMax);
  p.ExitLimits = answer.ExitLimits;
  p.ExitMin = static_cast<float>(answer.ExitMin);
  p.ExitMax = static_cast<float>(answer.ExitMax);
  return RunIrregularSearch(analysis, random, p);
}

}  // namespace orv
