// The run of one command: its own section and parameters, its result with the
// host tap, the section's preparation, and what it hands the analysis at its
// end. The circle stages are in circle_stages.cpp.
#include "analysis/calculation/command_run.h"

#include <algorithm>

#include <fmt/format.h>

#include "analysis/calculation/input_check.h"
#include "analysis/calculation/working_frame.h"
#include "analysis/support/cancel_poll.h"

namespace orv {

TCommandRun::TCommandRun(IAnalysisHost& host, TWorkerThreads& workers, std::int32_t threads,
                         const TSectionData& section, const TCalculationParameters& params, TCommandLeft last,
                         TRunFrame frame)
    : FTap(host, FResult),
      FWorkers(workers),
      FThreads(threads),
      FDrawnMapScale(section.MapScale),
      FParams(params),
      FCircles(std::move(last.Circles)),
      FResults(std::move(last.Lines)),
      FLastRun(std::move(last.Summary)),
      FSoilPolygons(std::move(last.SoilPolygons)) {
  if (frame == TRunFrame::Working)
    FFrame = RedrawInWorkingFrame(section, FSection);
  else
    FSection = section;
}

TCommandLeft TCommandRun::Leave() {
  TCommandLeft left;
  ResultOutOfFrame(FFrame, FDrawnMapScale, FResult);
  left.Result = std::move(FResult);
  FCircles.LeaveFrame();
  left.Circles = std::move(FCircles);
  left.Lines = std::move(FResults);
  left.Summary = std::move(FLastRun);
  // The polygons the last command left are in drawing units already.
  for (TSoilPolygon& p : FSoilPolygons) FPolygonsFrame.Out(p);
  left.SoilPolygons = std::move(FSoilPolygons);
  return left;
}

// --- The host tap ------------------------------------------------------------------

void TCommandRun::TResultTap::InfoClear() {
  FResult.Information.clear();
  FHost.InfoClear();
}

void TCommandRun::TResultTap::InfoAdd(const std::string& line) {
  FResult.Information.push_back(line);
  FHost.InfoAdd(line);
}

void TCommandRun::TResultTap::InfoSetLine(std::int32_t index, const std::string& line) {
  if (index >= 0 && static_cast<std::size_t>(index) < FResult.Information.size())
    FResult.Information[static_cast<std::size_t>(index)] = line;
  FHost.InfoSetLine(index, line);
}

// --- The command's steps -----------------------------------------------------------

void TCommandRun::ReportError(const std::string& message) { FTap.CommandFailed(message, "Orvale"); }

void TCommandRun::CommonEnding() { FWorkList.Clear(); }

bool TCommandRun::CheckSection() {
  if (!FSection.HasSurface()) {
    FTap.ErrorMessage(MsgNoGroundSurface, "Error");
    return false;
  }
  if (FSection.MapScale <= 0) {
    FTap.ErrorMessage(MsgBadMapScale, "Error");
    return false;
  }
  if (const auto problem = SectionInputProblem(FSection, FParams)) {
    FTap.InputError(*problem);
    return false;
  }
  return true;
}

std::int32_t TCommandRun::BuildSoilPolygons(TCancelPoll* poll) {
  FSoilOverlaps = SoilPolygonsOfProfiles(FSection.Profiles, FSoilPolygons, poll);
  FPolygonsFrame = FFrame;
  return static_cast<std::int32_t>(FSoilPolygons.size());
}

namespace {

// About how often the preparation looks at "Cancel calculations" for each
// soil profile: as its outline is resolved and as its soil polygon is made;
// the progress bar runs over that many steps.
constexpr std::int32_t PreparationLooksPerProfile = 3;

}  // namespace

bool TCommandRun::PrepareSection(const char* trials) {
  // The information dialog is shown, its progress bar moving, and "Cancel
  // calculations" looked at between the profiles and the steps of each:
  // thousands of profiles, or outlines of tens of thousands of vertices,
  // take a moment to prepare. Each command sets its own progress after. An
  // error here ends the command as one in its midst would.
  bool cancelled = false;
  const bool ran = RunCommand([&] {
    FTap.InfoClear();
    const auto profiles = static_cast<std::int32_t>(std::min<std::size_t>(FSection.Profiles.size(), 1 << 20));
    TCancelPoll poll(FTap, PreparationLooksPerProfile * profiles + 1);
    FTap.InfoShow();
    FProfileRegions = ResolveProfileOutlines(FSection.Profiles, &poll);
    if (!poll.Cancelled()) BuildSoilPolygons(&poll);
    cancelled = poll.Cancelled();
  });
  if (!ran) return false;
  if (cancelled) {
    EndCancelled(0, trials);
    return false;
  }
  DropRepeatedLoads(FSection.Loads);
  return true;
}

bool TCommandRun::Open(TCommandOpening opening, const TOpeningChecks& checks) {
  const TOpeningRow& row = OpeningOf(opening);
  for (const TOpeningStep step : row.Steps) {
    switch (step) {
      case TOpeningStep::None:
        break;
      case TOpeningStep::ForgetLastRun:
        ForgetLastRun();
        break;
      case TOpeningStep::Begin:
        FResult.Began = true;
        break;
      case TOpeningStep::OwnChecks:
        if (checks && !checks()) return false;
        break;
      case TOpeningStep::CheckSection:
        if (!CheckSection()) return false;
        break;
      case TOpeningStep::ClearCircles:
        ClearCircles();
        break;
      case TOpeningStep::Prepare:
        FSoilTable.Assign(FSection.FSoils);
        if (!PrepareSection(row.Trials)) return false;
        break;
    }
  }
  return true;
}

std::size_t TCommandRun::AddSoilNotices() {
  const std::vector<std::string> lines = SoilNoticeLines(FProfileRegions, FSoilOverlaps, FSection.MapScale);
  for (const std::string& line : lines) FTap.InfoAdd(line);
  return lines.size();
}

std::string CancelledLine(std::int64_t count, const char* what) {
  return fmt::format("Calculation cancelled after {} {}.", count, what);
}

void TCommandRun::EndCancelled(std::int64_t count, const char* what) {
  FResult.Cancelled = true;
  FTap.InfoAdd(CancelledLine(count, what));
}

const TGroundIndex& TCommandRun::GroundIndex() {
  if (!FGroundIndex.Covers(FSection.SurfacePoints)) FGroundIndex.Assign(FSection.SurfacePoints);
  return FGroundIndex;
}

}  // namespace orv
