// slopecalc: the shared part of the tool. A section and its parameters are
// read from JSON into a TAnalysis; a command registered under its "kind" runs
// on it; the outcome is written as JSON.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/calculation/analysis.h"
#include "analysis/support/recording_host.h"

namespace orv::slopecalc {

using json = nlohmann::json;

// Bad input: the message names the field ("surface[1]: expected a number").
class EInputError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The time limit of --timeout passed before the command began (while the
// input was read): there is no outcome to print.
class ETimedOut : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct TRunOptions;

// --- Reading -------------------------------------------------------------------
// The input text as JSON. Raises EInputError for text that is not JSON, and
// for a number beyond the range of doubles (1e400) names its field
// ("command.radius: number out of range"). With `options`, raises ETimedOut
// once their time limit has passed, looking at the clock as it reads.
json ParseInput(const std::string& text, const TRunOptions* options = nullptr);

// Field readers: `path` names the field in messages.
double ReadNumber(const json& j, const std::string& path);
std::int32_t ReadInt(const json& j, const std::string& path);
bool ReadBool(const json& j, const std::string& path);
// A point [x, y] in metres, returned in drawing units (x * 1000 / mapScale).
TDoublePoint ReadPoint(const json& j, const std::string& path, std::int32_t mapScale);
TDoublePointArr ReadPoints(const json& j, const std::string& path, std::int32_t mapScale);
// A length in metres, returned in drawing units.
double ReadLength(const json& j, const std::string& path, std::int32_t mapScale);
// A control point {"number": n, "point": [x, y]}.
TControlPointData ReadControlPoint(const json& j, const std::string& path, std::int32_t mapScale);
// The required member `key` of object `j`.
const json& Member(const json& j, const std::string& key, const std::string& path = "");

// Fills the analysis' section and parameters from the whole input document.
// Parameters left out keep the analysis' start-up defaults.
void ReadInput(const json& doc, TAnalysis& analysis);
// The calculation parameters of the document's "params"; those left out keep
// the analysis' values.
void ReadParameters(const json& doc, TAnalysis& analysis);

// --- Commands ------------------------------------------------------------------
// A command runs on the prepared analysis; `command` is the input's "command"
// object. It may add its own members to `out` (the output document).
using TCommandFn = std::function<void(const json& command, TAnalysis& analysis, TRecordingHost& host, json& out)>;
// What a command adds to `out` from its result, once the result is taken
// from the analysis (TAnalysis::TakeResult, as the program's window takes it).
using TResultFieldsFn = std::function<void(const TAnalysisResult& result, json& out)>;

struct TCommand {
  TCommandFn Run;
  TResultFieldsFn ResultFields;  // empty: none
};

// Registers a command under its kind; answers true so it can initialise a static.
bool RegisterCommand(const std::string& kind, TCommandFn fn, TResultFieldsFn resultFields = nullptr);
// The command registered under `kind`, or nullptr.
const TCommand* FindCommand(const std::string& kind);

// --- Writing -------------------------------------------------------------------
// Writes `out` with `info` as its "info" and `lines` as its "results" to
// `os`, the same text as dump(2) of the whole document and a line end; each
// result line's text is made as it is written, so a large search's lines are
// never held as texts. With `pool` a long list's texts are made on its threads.
void WriteOutputText(std::ostream& os, json out, const std::vector<std::string>& info, const TResultList& lines,
                     TWorkerPool* pool = nullptr);

struct TRunOptions {
  // Seconds after which the run is cancelled through the host's cancel flag,
  // as "Cancel calculations" would; 0 for no limit. They count from Start.
  double TimeoutSeconds = 0.0;
  // Worker threads of the searches; 0 for every hardware thread.
  std::int32_t Threads = 0;
  // Where a project's run says what it read in place of a stored value (a
  // stored parameter that was no usable number), one line each; none: not said.
  std::ostream* Notices = nullptr;
  // When the options are made: the tool makes them as it starts, so that
  // reading a large input counts towards the time limit too.
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
  // The moment TimeoutSeconds have passed; the clock's last tick where they
  // reach beyond it (no run gets there), none without a limit.
  std::optional<std::chrono::steady_clock::time_point> Deadline() const;
};

// Runs the whole tool on one input document: reads it, runs its command and
// answers the output document (elapsedMs and timedOut included). Raises
// EInputError for bad input, also when the command itself refused a value
// (the text of its message box). With `text` the output is also written
// there (WriteOutputText), and the answer leaves out the information and
// result lines.
json Run(const json& doc, const TRunOptions& options = {}, std::ostream* text = nullptr);
// The same on an analysis that `prepare` fills instead of ReadInput.
json Run(const json& doc, const TRunOptions& options, const std::function<void(TAnalysis&)>& prepare,
         std::ostream* text = nullptr);

// --- Projects (project_input.cpp) -------------------------------------------------
// A project file that does not exist (exit status 1).
class EProjectMissing : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Runs the command document `doc` on the project `projectFile`: the drawing
// and its soils side file are read as the program opens a project (a damaged
// project raises EInputError with the reader's message), the section is taken
// from the drawing's figures as the calculations take it, the parameters
// stored with its ground surface apply, then the document's "params" and its
// "command". The document may hold nothing else.
json RunProject(const std::string& projectFile, const json& doc, const TRunOptions& options = {},
                std::ostream* text = nullptr);

}  // namespace orv::slopecalc
