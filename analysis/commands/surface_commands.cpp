/*
 * Runs the non-circular slip surface commands, each inside one TAnalysis::Run whose lambda writes
 * the search's summary into a local that is returned once the run ends. The irregular search alone
 * has a question: its typed answer is parsed, checked and clamped before the search starts. When
 * the question is cancelled or refused, the summary comes back as constructed.
 */
#include "analysis/commands/surface_commands.h"

#include <algorithm>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "analysis/calculation/command_run.h"
#include "analysis/searches/block_search.h"
#include "analysis/searches/specified_surface.h"
#include "analysis/support/text_fields.h"

namespace orv {

namespace {

// An integer typed into a count field, or an error message.
bool ReadCount(IAnalysisHost& host, const std::string& text, std::int32_t& value) {
  // On a refusal `value` stays untouched, so the caller must stop rather than go on with it.
  const std::optional<std::int32_t> v = ParseInt(text);
  if (!v) {
    host.ErrorMessage(fmt::format("'{}' is not a valid integer value", text), "Error");
    return false;
  }
  value = *v;
  return true;
}

}  // namespace

TSurfaceRunSummary Irregularsurfaces1Click(TAnalysis& analysis, IRandomSource& random) {
  TSurfaceRunSummary summary;
  analysis.Run([&](TCommandRun& run) {
    IAnalysisHost& host = run.Host();
    TIrregularSearchAnswer answer;
    if (!host.AskIrregularSearchParameters(run.Params().FDirection, answer)) return;
    TIrregularSearchParams p;
    // The || stops at the first bad field, so the user sees one message and not two.
    if (!ReadCount(host, answer.Trials, p.Trials) || !ReadCount(host, answer.Slices, p.Slices)) return;
    if (const auto problem = IrregularCountProblem(p)) {
      host.InputError(*problem);
      return;
    }
    // The vertex count is forced into 4 to 20 without a message, so 2 becomes 4 and 50 becomes 20,
    // whereas bad trial or slice counts end the command.
    p.Vertices = std::clamp(answer.Vertices, 4, 20);
    p.ConcaveOnly = answer.ConcaveOnly;
    p.EntranceLimits = answer.EntranceLimits;
    p.EntranceMin = static_cast<float>(answer.EntranceMin);
    p.EntranceMax = static_cast<float>(answer.EntranceMax);
    p.ExitLimits = answer.ExitLimits;
    p.ExitMin = static_cast<float>(answer.ExitMin);
    p.ExitMax = static_cast<float>(answer.ExitMax);
    summary = IrregularSurfaceSearch(run, random, p);
  });
  return summary;
}

TSurfaceRunSummary RunIrregularSearch(TAnalysis& analysis, IRandomSource& random,
                                      const TIrregularSearchParams& params) {
  TSurfaceRunSummary summary;
  // The parameters go to the search as given: the parsing, count check and clamping of the
  // dialog's path are not applied here.
  analysis.Run([&](TCommandRun& run) { summary = IrregularSurfaceSearch(run, random, params); });
  return summary;
}

TSurfaceRunSummary calc_block_lineExecute(TAnalysis& analysis, IRandomSource& random) {
  TSurfaceRunSummary summary;
  analysis.Run([&](TCommandRun& run) { summary = BlockLineSearch(run, random); });
  return summary;
}

TSurfaceRunSummary Fullyspecified1Click(TAnalysis& analysis) {
  TSurfaceRunSummary summary;
  analysis.Run([&](TCommandRun& run) { summary = FullySpecifiedSurface(run); });
  return summary;
}

}  // namespace orv
