// slopecalc [--timeout SECONDS] [--threads N] FILE.json (or "-" for standard
// input): runs the file's command and prints the outcome as JSON. The searches
// run on N worker threads (all hardware threads by default); the outcome is
// the same for any N. Exit 0 on a run (with or
// without a valid FOS), 2 on bad input, 1 when the file cannot be read, 3 when
// the timeout cancelled the run (the outcome so far is still printed).
// slopecalc [--timeout SECONDS] [--threads N] PROJECT.orv COMMAND.json: the
// same on the section of a project saved by the program, run by
// slopecalc-project (this file built with the project reader).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <limits>
#include <optional>
#include <iostream>
#include <string>
#include <string_view>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifndef ORV_SLOPECALC_PROJECTS
#include <filesystem>
#include <system_error>

#include <unistd.h>
#endif

#include "tools/slopecalc/slopecalc.h"

namespace {

// A section file is small; anything larger is refused rather than read.
constexpr std::size_t MaxInputBytes = 64u << 20;

enum class TRead { Ok, TooLarge, Failed };

TRead ReadAll(std::istream& in, std::string& text) {
  text.clear();
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > MaxInputBytes) return TRead::TooLarge;
  }
  // A folder opens like a file on Linux but fails its first read.
  return in.bad() ? TRead::Failed : TRead::Ok;
}

// The seconds of --timeout: a number above 0, however large (one beyond the
// doubles' range, such as 1e400, is infinite, and one too small for them,
// such as 1e-400, the smallest above 0); empty for text that is no number
// (also "inf" and "nan"), for 0 and below.
std::optional<double> TimeoutSeconds(std::string_view v) {
  double seconds = 0.0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seconds);
  if (end != v.data() + v.size() || v.empty()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // A number too large or too small for a double (from_chars leaves the
    // value as it was): which one, by the power of ten of its first digit
    // that is not 0. A sign makes it negative.
    if (v.front() == '-') return std::nullopt;
    const std::size_t e = v.find_first_of("eE");
    const std::string_view digits = v.substr(0, e);
    std::int64_t exponent = 0;
    if (e != std::string_view::npos) {
      std::string_view x = v.substr(e + 1);
      if (!x.empty() && x.front() == '+') x.remove_prefix(1);
      const auto [xend, xec] = std::from_chars(x.data(), x.data() + x.size(), exponent);
      // An exponent beyond 64 bits is all that decides.
      if (xec == std::errc::result_out_of_range)
        exponent = x.front() == '-' ? -(std::int64_t{1} << 62) : std::int64_t{1} << 62;
    }
    const std::size_t point = std::min(digits.find('.'), digits.size());
    const std::size_t first = digits.find_first_not_of("+0.");
    if (first == std::string_view::npos) return std::nullopt;  // all zeros: not out of range, but 0
    const std::int64_t order = (first < point ? static_cast<std::int64_t>(point - first) - 1
                                              : -static_cast<std::int64_t>(first - point)) + exponent;
    return order > 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::denorm_min();
  }
  if (ec != std::errc() || !std::isfinite(seconds) || !(seconds > 0.0)) return std::nullopt;
  return seconds;
}

int Usage() {
  std::cerr << "usage: slopecalc [--timeout SECONDS] [--threads N] SECTION.json (or - for standard input)\n"
               "       slopecalc [--timeout SECONDS] [--threads N] PROJECT.orv COMMAND.json\n";
  return 2;
}

// What the command line gives: the options of the run, the files (the
// project, when two are given, and the section or command file, "-" for
// standard input) and --timeout as typed, for the notice of a cancelled run.
struct TArguments {
  orv::slopecalc::TRunOptions Options;
  std::string Project;
  std::string Path;
  std::string TimeoutText;
};

// Reads the command line into `args`; an exit status where it is refused
// (the usage, or what is wrong, told on standard error).
std::optional<int> ReadArguments(int argc, char** argv, TArguments& args) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--timeout") {
      if (++i >= argc) return Usage();
      const std::optional<double> seconds = TimeoutSeconds(argv[i]);
      if (!seconds) {
        std::cerr << "--timeout: '" << argv[i]
                  << "' is not a number of seconds above 0 (any number above 0 is taken)\n";
        return 2;
      }
      args.Options.TimeoutSeconds = *seconds;
      args.TimeoutText = argv[i];
    } else if (arg == "--threads") {
      if (++i >= argc) return Usage();
      const std::string_view v = argv[i];
      std::int32_t threads = 0;
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), threads);
      if (ec != std::errc() || end != v.data() + v.size() || threads < 1 || threads > 1024) {
        std::cerr << "--threads: expected a whole number from 1 to 1024\n";
        return 2;
      }
      args.Options.Threads = threads;
    } else if (args.Path.empty() && (arg == "-" || !arg.starts_with("--"))) {
      args.Path = arg;
    } else if (args.Project.empty() && args.Path != "-" && !arg.starts_with("--")) {
      // Two files: the project, then the command.
      args.Project = args.Path;
      args.Path = arg;
    } else {
      return Usage();
    }
  }
  if (args.Path.empty()) return Usage();
  return std::nullopt;
}

// The text of the input file (standard input for "-"); an exit status where
// it cannot be read or is too large.
std::optional<int> ReadInputText(const std::string& path, std::string& text) {
  TRead read = TRead::Ok;
  if (path == "-") {
    read = ReadAll(std::cin, text);
  } else {
    std::ifstream file(path, std::ios::binary);
    read = file ? ReadAll(file, text) : TRead::Failed;
  }
  if (read == TRead::Failed) {
    std::cerr << "cannot read " << path << "\n";
    return 1;
  }
  if (read == TRead::TooLarge) {
    std::cerr << "input: larger than 64 MiB\n";
    return 2;
  }
  return std::nullopt;
}

// Runs the input's command and prints its outcome; the exit status.
int RunInput(const std::string& text, TArguments& args) {
  using namespace orv::slopecalc;
  try {
    const json doc = ParseInput(text, &args.Options);
#ifdef ORV_SLOPECALC_PROJECTS
    const json out = args.Project.empty() ? Run(doc, args.Options, &std::cout)
                                          : RunProject(args.Project, doc, args.Options, &std::cout);
#else
    const json out = Run(doc, args.Options, &std::cout);
#endif
    if (out.value("timedOut", false)) {
      std::cerr << "cancelled after " << args.TimeoutText << " s\n";
      return 3;
    }
  } catch (const ETimedOut&) {
    // Nothing ran: the outcome is only that.
    std::cout << json{{"cancelled", true}, {"timedOut", true}}.dump(2) << "\n";
    std::cerr << "cancelled after " << args.TimeoutText << " s, while reading the input\n";
    return 3;
  } catch (const EInputError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  } catch (const EProjectMissing& e) {
    std::cerr << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // One run, then the process ends: memory once freed is kept for the next
  // allocation rather than given back to the system, and large blocks come
  // from the heap rather than from mappings of their own. A page taken from the
  // system costs a fault when it is first written, and a mapping given back
  // costs the other threads' address caches; a search frees and makes its
  // large lists (circles, results, output text) once each, so the peak stays
  // what the lists need.
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
  TArguments args;
  args.Options.Notices = &std::cerr;
  if (const std::optional<int> refused = ReadArguments(argc, argv, args)) return *refused;
#ifndef ORV_SLOPECALC_PROJECTS
  // A project is read by slopecalc-project beside this program, which links
  // the project reader; this one starts without it.
  if (!args.Project.empty()) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string helper = (self.parent_path() / "slopecalc-project").string();
    if (!error) execv(helper.c_str(), argv);
    std::cerr << "cannot run " << helper << " to read the project\n";
    return 1;
  }
#endif
  std::string text;
  if (const std::optional<int> unread = ReadInputText(args.Path, text)) return *unread;
  return RunInput(text, args);
}
