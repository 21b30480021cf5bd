#include "tools/slopecalc/slopecalc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "analysis/calculation/input_check.h"
#include "analysis/section/soil_material.h"
#include "app/section/result_labels.h"
#include "app/section/soil_records.h"
#include "foundation/geom/map_scale.h"

namespace orv::slopecalc {

namespace {

std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
std::string Index(const std::string& path, std::size_t i) { return fmt::format("{}[{}]", path, i); }

// Calls `read(item, path)` for every item of the optional list `key` of `doc`.
template <class Read>
void ForEachItem(const json& doc, const char* key, Read&& read, const char* expected = "a list") {
  if (!doc.contains(key)) return;
  const json& list = doc[key];
  if (!list.is_array()) throw EInputError(fmt::format("{}: expected {}", key, expected));
  for (std::size_t i = 0; i < list.size(); ++i) read(list[i], Index(key, i));
}

std::map<std::string, TCommand>& Registry() {
  static std::map<std::string, TCommand> registry;
  return registry;
}

}  // namespace

const json& Member(const json& j, const std::string& key, const std::string& path) {
  if (!j.is_object()) throw EInputError(fmt::format("{}: expected an object", path.empty() ? "input" : path));
  const auto it = j.find(key);
  if (it == j.end()) throw EInputError(fmt::format("{}: missing field", Join(path, key)));
  return *it;
}

double ReadNumber(const json& j, const std::string& path) {
  if (!j.is_number()) throw EInputError(fmt::format("{}: expected a number", path));
  const double v = j.get<double>();
  if (!std::isfinite(v)) throw EInputError(fmt::format("{}: expected a finite number", path));
  return v;
}

std::int32_t ReadInt(const json& j, const std::string& path) {
  if (!j.is_number_integer()) throw EInputError(fmt::format("{}: expected a whole number", path));
  const auto v = j.get<std::int64_t>();
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    throw EInputError(fmt::format("{}: number out of range", path));
  return static_cast<std::int32_t>(v);
}

bool ReadBool(const json& j, const std::string& path) {
  if (!j.is_boolean()) throw EInputError(fmt::format("{}: expected true or false", path));
  return j.get<bool>();
}

double ReadLength(const json& j, const std::string& path, std::int32_t mapScale) {
  const double v = ReadNumber(j, path);
  if (std::fabs(v) > MaxCoordinateMetres) throw EInputError(fmt::format("{}: number out of range", path));
  return MetresToUnits(v, mapScale);
}

TDoublePoint ReadPoint(const json& j, const std::string& path, std::int32_t mapScale) {
  if (!j.is_array() || j.size() != 2) throw EInputError(fmt::format("{}: expected a point [x, y]", path));
  return {ReadLength(j[0], Index(path, 0), mapScale), ReadLength(j[1], Index(path, 1), mapScale), 0.0};
}

TDoublePointArr ReadPoints(const json& j, const std::string& path, std::int32_t mapScale) {
  if (!j.is_array()) throw EInputError(fmt::format("{}: expected a list of points", path));
  TDoublePointArr pts;
  pts.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) pts.push_back(ReadPoint(j[i], Index(path, i), mapScale));
  return pts;
}

TControlPointData ReadControlPoint(const json& j, const std::string& path, std::int32_t mapScale) {
  TControlPointData cp;
  cp.FNumber = ReadInt(Member(j, "number", path), path + ".number");
  cp.Location = ReadPoint(Member(j, "point", path), path + ".point", mapScale);
  return cp;
}

void ReadInput(const json& doc, TAnalysis& analysis) {
  if (!doc.is_object()) throw EInputError("input: expected an object");
  TSectionData& s = analysis.Section;
  s = TSectionData{};
  if (doc.contains("mapScale")) {
    s.MapScale = ReadInt(doc["mapScale"], "mapScale");
    if (s.MapScale <= 0) throw EInputError("mapScale: must be positive");
  }
  const std::int32_t ms = s.MapScale;
  s.SurfacePoints = ReadPoints(Member(doc, "surface"), "surface", ms);
  if (s.SurfacePoints.size() < 2) throw EInputError("surface: needs at least 2 points");

  ForEachItem(
      doc, "soils",
      [&](const json& item, const std::string& path) {
        if (!item.is_string()) throw EInputError(path + ": expected a text record");
        s.FSoils.push_back(SoilMaterialOfRecord(item.get<std::string>()));
      },
      "a list of records");
  ForEachItem(doc, "profiles", [&](const json& item, const std::string& path) {
    TSoilProfileData p;
    p.FMaterial = ReadInt(Member(item, "material", path), path + ".material");
    p.Points = ReadPoints(Member(item, "points", path), path + ".points", ms);
    s.Profiles.push_back(std::move(p));
  });
  if (doc.contains("water") && !doc["water"].is_null()) {
    s.WaterLine = ReadPoints(doc["water"], "water", ms);
    if (s.WaterLine.size() == 1) throw EInputError("water: needs at least 2 points");
  }
  ForEachItem(doc, "loads", [&](const json& item, const std::string& path) {
    TLoadData l;
    l.Points = ReadPoints(Member(item, "points", path), path + ".points", ms);
    if (l.Points.empty()) throw EInputError(path + ".points: needs at least 1 point");
    l.FMagnitude1 = ReadNumber(Member(item, "magnitude", path), path + ".magnitude");
    if (item.contains("orientation")) l.FOrientation = ReadInt(item["orientation"], path + ".orientation");
    s.Loads.push_back(std::move(l));
  });
  ForEachItem(doc, "controlPoints", [&](const json& item, const std::string& path) {
    s.ControlPoints.push_back(ReadControlPoint(item, path, ms));
  });
  ForEachItem(doc, "centers", [&](const json& item, const std::string& path) {
    TCentersData c;
    c.P1 = ReadPoint(Member(item, "p1", path), path + ".p1", ms);
    c.P2 = ReadPoint(Member(item, "p2", path), path + ".p2", ms);
    c.P4 = ReadPoint(Member(item, "p4", path), path + ".p4", ms);
    if (item.contains("xIntervals")) c.FXIntervals = ReadInt(item["xIntervals"], path + ".xIntervals");
    if (item.contains("yIntervals")) c.FYIntervals = ReadInt(item["yIntervals"], path + ".yIntervals");
    s.Centers.push_back(c);
  });
  ForEachItem(doc, "tangentLines", [&](const json& item, const std::string& path) {
    TDoublePointArr pts = ReadPoints(item, path, ms);
    if (pts.size() < 2) throw EInputError(path + ": needs 2 points");
    s.TangentLines.push_back(std::move(pts));
  });
  ForEachItem(doc, "blockLines", [&](const json& item, const std::string& path) {
    TBlockLineData b;
    b.Points = ReadPoints(Member(item, "points", path), path + ".points", ms);
    if (b.Points.size() < 2) throw EInputError(path + ".points: needs at least 2 points");
    const auto opt = [&](const char* key, std::int32_t& field) {
      if (item.contains(key)) field = ReadInt(item[key], path + "." + key);
    };
    opt("leftMinAngle", b.FLeftMinAngle);
    opt("leftMaxAngle", b.FLeftMaxAngle);
    opt("rightMinAngle", b.FRightMinAngle);
    opt("rightMaxAngle", b.FRightMaxAngle);
    opt("numSurfaces", b.FNumSurfaces);
    s.BlockLines.push_back(std::move(b));
  });
  if (s.HasWaterLine()) s.WaterPolygon = BuildWaterPolygon(s);
  if (doc.contains("specificSurface") && !doc["specificSurface"].is_null())
    s.SpecificSurface = ReadPoints(doc["specificSurface"], "specificSurface", ms);

  ReadParameters(doc, analysis);
}

void ReadParameters(const json& doc, TAnalysis& analysis) {
  if (doc.contains("params")) {
    const json& p = doc["params"];
    if (!p.is_object()) throw EInputError("params: expected an object");
    const auto i32 = [&](const char* key, std::int32_t& field) {
      if (p.contains(key)) field = ReadInt(p[key], std::string("params.") + key);
    };
    // The parameters are kept as floats. A value the float changes so that
    // the check refuses it (1e300 beyond the floats' range, a factor of
    // 1e-300 that is 0) is refused here, quoted as given; the others are left
    // to the check of the parameters, which quotes the float.
    const auto f32 = [&](const char* key, TFloatParameter parameter, float& field) {
      if (!p.contains(key)) return;
      const double v = ReadNumber(p[key], std::string("params.") + key);
      if (const auto problem = FloatParameterProblem(parameter, v))
        if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max())) ||
            static_cast<double>(static_cast<float>(v)) != v)
          throw EInputError(*problem);
      field = static_cast<float>(v);
    };
    i32("method", analysis.Params.FMethod);
    i32("direction", analysis.Params.FDirection);
    i32("slices", analysis.Params.FNumSlices);
    f32("tolerance", TFloatParameter::Tolerance, analysis.Params.FTolerance);
    f32("minDepth", TFloatParameter::MinDepth, analysis.Params.FMinDepth);
    if (p.contains("checkMalpha")) analysis.Params.CheckMalpha = ReadBool(p["checkMalpha"], "params.checkMalpha");
    f32("cFactor", TFloatParameter::CFactor, analysis.Params.FCFactor);
    f32("phiFactor", TFloatParameter::PhiFactor, analysis.Params.FPhiFactor);
    f32("kh", TFloatParameter::Kh, analysis.Params.FKh);
    f32("kv", TFloatParameter::Kv, analysis.Params.FKv);
    i32("functionType", analysis.Params.FFunctionType);
    f32("mu", TFloatParameter::FunctionMu, analysis.Params.FFunctionMu);
    f32("nu", TFloatParameter::FunctionNu, analysis.Params.FFunctionNu);
  }
}

bool RegisterCommand(const std::string& kind, TCommandFn fn, TResultFieldsFn resultFields) {
  Registry()[kind] = TCommand{std::move(fn), std::move(resultFields)};
  return true;
}

const TCommand* FindCommand(const std::string& kind) {
  const auto& r = Registry();
  const auto it = r.find(kind);
  return it == r.end() ? nullptr : &it->second;
}

namespace {

// Every field of the output but the information and result lines, from the
// command's result.
json OutputWithoutLines(const TAnalysisResult& result, const TRecordingHost& host) {
  json out;
  const auto opt = [](const std::optional<double>& v) { return v ? json(*v) : json(nullptr); };
  out["minimumFos"] = opt(result.MinimumFos);
  out["janbuF0"] = opt(result.JanbuF0);
  out["correctedFos"] = opt(result.CorrectedFos);
  json slices = json::array();
  for (const TResultSlice& s : result.Critical.Slices) slices.push_back(SliceTableLine(s.Slice, s.Number));
  out["sliceTable"] = slices;
  json labels = json::array();
  for (const TResultLabel& l : CriticalSurfaceLabels(result.Critical)) labels.push_back(l.Text);
  out["labels"] = labels;
  out["circles"] = result.Circles;
  json errors = json::array();
  for (const auto& e : host.Errors) errors.push_back({{"text", e.Text}, {"caption", e.Caption}});
  out["errors"] = errors;
  return out;
}

// Whether `text` is written into a JSON string as it stands.
bool PlainJsonText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\'; });
}

// Appends `text` as a JSON string, escaped as json::dump escapes it.
void AppendJsonString(std::string& out, const std::string& text) {
  if (!PlainJsonText(text)) {
    out += json(text).dump();
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

// Lines of a list made at a time by one thread when the output is written.
constexpr std::size_t OutputBlock = 2048;

// A list of texts of the output document, written as it is made.
struct TTextList {
  const char* Key;
  std::size_t Count;
  std::function<std::string(std::size_t)> Text;
  // Whether every text is plain ASCII (numbers); others are checked before
  // anything is written, so a text JSON cannot hold (not UTF-8) fails the
  // output as a whole, as dump fails, instead of cutting it short.
  bool Ascii = false;
};

// Makes `blocks` texts (`make`) on the threads of `pool` and writes each
// (`write`) in order as it is ready, while the next ones are made. The first
// failure is thrown once every block is made; nothing is written after it.
template <class Make, class Write>
void WriteBlocksInTurn(TWorkerPool& pool, std::size_t blocks, const Make& make, const Write& write) {
  std::vector<std::string> texts(blocks);
  std::vector<char> ready(blocks, 0);
  // Texts written and emptied, for the next blocks: their memory is
  // already the program's, while fresh memory costs a fault per page.
  std::vector<std::string> spare;
  std::mutex order;             // guards the texts' places, ready, spare, turn, writing and failed
  std::size_t turn = 0;         // the block written next
  bool writing = false;         // a thread is writing the blocks ready in turn
  std::exception_ptr failed;    // the first failure; nothing is written after it
  // A thread that makes the block whose turn it is writes it and every
  // block made meanwhile, in turn, unless another thread is at it: no
  // thread waits for another. No body throws, so every block is made.
  pool.ForEach(
      blocks, 1,
      [&](std::size_t j, std::int32_t) {
        std::unique_lock<std::mutex> lock(order);
        std::string t;
        if (!spare.empty()) {
          t = std::move(spare.back());
          spare.pop_back();
        }
        lock.unlock();
        std::exception_ptr error;
        try {
          make(j, t);
        } catch (...) {
          error = std::current_exception();
        }
        lock.lock();
        texts[j] = std::move(t);
        ready[j] = 1;
        if (error && !failed) failed = error;
        if (writing) return;
        writing = true;
        while (turn < blocks && ready[turn]) {
          t = std::move(texts[turn]);
          const bool skip = failed != nullptr;
          lock.unlock();
          if (!skip) {
            try {
              write(t);
            } catch (...) {
              error = std::current_exception();
            }
          }
          lock.lock();
          if (error && !failed) failed = error;
          spare.push_back(std::move(t));
          ++turn;
        }
        writing = false;
      },
      [](std::size_t) { return true; });
  if (failed) std::rethrow_exception(failed);
}

// Writes `out` with the lists, the same text as dump(2) of the whole document
// and a line end. Each list is written where an empty one stands in for it.
// Only a field of the document itself starts a line with two spaces and a
// quote (fields further in are indented further, and a line end within a text
// is written escaped), so each stand-in is found at its own place. With `pool`
// a long list's texts are made on its threads, a block at a time, and written
// in order as they are ready, while the next ones are made.
void WriteWithLists(std::ostream& os, json out, const std::vector<TTextList>& lists, TWorkerPool* pool = nullptr) {
  for (const TTextList& l : lists) {
    out[l.Key] = json::array();
    if (l.Ascii) continue;
    for (std::size_t i = 0; i < l.Count; ++i) {
      const std::string t = l.Text(i);
      if (!PlainJsonText(t)) (void)json(t).dump();
    }
  }
  const std::string text = out.dump(2);
  std::vector<std::pair<std::size_t, const TTextList*>> places;
  for (const TTextList& l : lists) {
    const std::size_t at = text.find(fmt::format("\n  \"{}\": []", l.Key));
    if (at == std::string::npos) throw std::logic_error(fmt::format("output: no place for {}", l.Key));
    places.emplace_back(at + std::strlen(l.Key) + 8, &l);  // at its "]"
  }
  std::sort(places.begin(), places.end());
  const auto write = [&](const std::string& t) { os.write(t.data(), static_cast<std::streamsize>(t.size())); };
  std::size_t from = 0;
  for (const auto& place : places) {
    const std::size_t at = place.first;
    const TTextList* list = place.second;
    os.write(text.data() + from, static_cast<std::streamsize>(at - from));
    from = at;
    const std::size_t count = list->Count;
    if (count == 0) continue;
    os << "\n";
    const std::size_t blocks = (count + OutputBlock - 1) / OutputBlock;
    const auto make = [&](std::size_t j, std::string& t) {
      t.clear();
      const std::size_t begin = j * OutputBlock, end = std::min(count, begin + OutputBlock);
      for (std::size_t i = begin; i < end; ++i) {
        t += "    ";
        AppendJsonString(t, list->Text(i));
        t += i + 1 < count ? ",\n" : "\n";
      }
    };
    if (pool != nullptr && blocks > 1) {
      WriteBlocksInTurn(*pool, blocks, make, write);
    } else {
      std::string t;
      for (std::size_t j = 0; j < blocks; ++j) {
        make(j, t);
        write(t);
      }
    }
    os << "  ";
  }
  os.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
  os << "\n";
}

}  // namespace

void WriteOutputText(std::ostream& os, json out, const std::vector<std::string>& info, const TResultList& lines,
                     TWorkerPool* pool) {
  WriteWithLists(os, std::move(out),
                 {{"info", info.size(), [&](std::size_t i) { return info[i]; }},
                  {"results", lines.size(), [&](std::size_t i) { return lines[i].Text(); }, true}},
                 pool);
}

namespace {

// A recording host whose cancel flag also rises once the deadline has passed.
class TDeadlineHost : public TRecordingHost {
public:
  explicit TDeadlineHost(const TRunOptions& options) : FDeadline(options.Deadline()) {
    // The lines are read from the command's result.
    KeepLines = false;
  }
  bool Cancelled() const override {
    if (FDeadline && std::chrono::steady_clock::now() >= *FDeadline) FTimedOut = true;
    return CancelFlag || FTimedOut;
  }
  bool TimedOut() const { return FTimedOut; }

private:
  std::optional<std::chrono::steady_clock::time_point> FDeadline;
  mutable bool FTimedOut = false;
};

// Walks the JSON text up to a number the parser cannot hold and remembers the
// field it belongs to.
class TPathFinder : public nlohmann::json_sax<json> {
public:
  std::string Path;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    Value();
    FLevels.push_back({true, 0, {}});
    return true;
  }
  bool key(string_t& k) override {
    FLevels.back().Key = k;
    return true;
  }
  bool end_object() override { return End(); }
  bool start_array(std::size_t) override {
    Value();
    FLevels.push_back({false, -1, {}});
    return true;
  }
  bool end_array() override { return End(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    // The failed value takes the next place in its list.
    if (!FLevels.empty() && !FLevels.back().Object) ++FLevels.back().Index;
    for (const TLevel& l : FLevels) {
      if (l.Object)
        Path += (Path.empty() ? "" : ".") + l.Key;
      else
        Path += fmt::format("[{}]", l.Index);
    }
    return false;
  }

private:
  struct TLevel {
    bool Object;
    long long Index;
    std::string Key;
  };
  bool Value() {
    if (!FLevels.empty() && !FLevels.back().Object) ++FLevels.back().Index;
    return true;
  }
  bool End() {
    FLevels.pop_back();
    return true;
  }
  std::vector<TLevel> FLevels;
};

}  // namespace

std::optional<std::chrono::steady_clock::time_point> TRunOptions::Deadline() const {
  if (!(TimeoutSeconds > 0.0)) return std::nullopt;
  using TClock = std::chrono::steady_clock;
  // The clock counts in 64-bit ticks: a limit past its last tick (about
  // 9.2e9 s of nanoseconds, less the time since the clock began) cannot be
  // converted to them, and an infinite one not at all. Such a limit is the
  // clock's last tick, which no run reaches; the margin keeps the rounding
  // of the ticks left to a double from passing it.
  const double left = std::chrono::duration<double>(TClock::time_point::max() - Start).count();
  if (TimeoutSeconds >= 0.5 * left) return TClock::time_point::max();
  return Start + std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(TimeoutSeconds));
}

namespace {

// How many of the parser's steps (a value, a key, an object or a list
// opened or closed) pass between two looks at the clock.
constexpr std::uint32_t ParseStepsPerLook = 1u << 14;

}  // namespace

json ParseInput(const std::string& text, const TRunOptions* options) {
  const std::optional<std::chrono::steady_clock::time_point> deadline =
      options != nullptr ? options->Deadline() : std::nullopt;
  std::uint32_t steps = 0;
  const json::parser_callback_t look = [&](int, json::parse_event_t, json&) {
    if (++steps % ParseStepsPerLook == 0 && std::chrono::steady_clock::now() >= *deadline)
      throw ETimedOut("the time limit passed while the input was read");
    return true;
  };
  try {
    return deadline ? json::parse(text, look) : json::parse(text);
  } catch (const json::out_of_range&) {
    TPathFinder finder;
    json::sax_parse(text, &finder);
    throw EInputError(fmt::format("{}: number out of range", finder.Path.empty() ? "input" : finder.Path));
  } catch (const json::exception& e) {
    throw EInputError(fmt::format("input: not valid JSON ({})", e.what()));
  }
}

json Run(const json& doc, const TRunOptions& options, std::ostream* text) {
  return Run(doc, options, [&doc](TAnalysis& analysis) { ReadInput(doc, analysis); }, text);
}

json Run(const json& doc, const TRunOptions& options, const std::function<void(TAnalysis&)>& prepare,
         std::ostream* text) {
  TDeadlineHost host(options);
  TAnalysis analysis(host);
  analysis.Threads = options.Threads;
  prepare(analysis);
  // Every command refuses a section without a ground surface (a project whose
  // surface figure was lost), some before their dialogs and some without a
  // word; it is bad input either way.
  if (!analysis.Section.HasSurface()) throw EInputError(MsgNoGroundSurface);
  const json& command = Member(doc, "command");
  const std::string kindPath = "command.kind";
  const json& kindField = Member(command, "kind", "command");
  if (!kindField.is_string()) throw EInputError(kindPath + ": expected a text");
  const std::string kind = kindField.get<std::string>();
  const TCommand* fn = FindCommand(kind);
  if (fn == nullptr) throw EInputError(fmt::format("command.kind: unknown command \"{}\"", kind));
  json extra = json::object();
  const auto start = std::chrono::steady_clock::now();
  fn->Run(command, analysis, host, extra);
  const auto stop = std::chrono::steady_clock::now();
  // A value the command refused is bad input, like one this reader refuses.
  if (!host.InputErrors.empty()) throw EInputError(host.InputErrors.front());
  // The result is taken from the analysis as the program's window takes it.
  const TAnalysisResult result = analysis.TakeResult();
  if (fn->ResultFields) fn->ResultFields(result, extra);
  json out = OutputWithoutLines(result, host);
  for (auto it = extra.begin(); it != extra.end(); ++it) out[it.key()] = it.value();
  out["elapsedMs"] = std::chrono::duration<double, std::milli>(stop - start).count();
  out["timedOut"] = host.TimedOut();
  // A command's own lists (the surface commands' results) stand as it wrote them.
  const std::vector<std::string>& info = result.Information;
  const std::vector<TTrialOutcome>& lines = result.Trials;
  const bool ownInfo = out.contains("info"), ownResults = out.contains("results");
  if (text != nullptr) {
    std::vector<TTextList> lists;
    if (!ownInfo) lists.push_back({"info", info.size(), [&](std::size_t i) { return info[i]; }});
    if (!ownResults)
      lists.push_back({"results", lines.size(), [&](std::size_t i) { return lines[i].Line().Text(); }, true});
    // A search's lines are made on its worker threads.
    WriteWithLists(*text, out, lists, lines.size() > 2 * OutputBlock ? &analysis.Workers() : nullptr);
  } else {
    if (!ownInfo) out["info"] = info;
    if (!ownResults) {
      json texts = json::array();
      for (const TTrialOutcome& t : lines) texts.push_back(t.Line().Text());
      out["results"] = std::move(texts);
    }
  }
  return out;
}

}  // namespace orv::slopecalc
