// slopecalc FILE.json (or "-" for standard input): runs the file's command and
// prints the outcome as JSON. Exit 0 on a run (with or without a valid FOS),
// 2 on bad input, 1 when the file cannot be read.
// slopecalc PROJECT.orv COMMAND.json: the same with the section of a project.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "tools/slopecalc/slopecalc.h"

namespace {

// A section file is small; anything larger is refused rather than read.
constexpr std::size_t MaxInputBytes = 64u << 20;

bool ReadAll(std::istream& in, std::string& text) {
  text.clear();
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > MaxInputBytes) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orv::slopecalc;
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: slopecalc SECTION.json (or - for standard input)\n"
                 "       slopecalc PROJECT.orv COMMAND.json\n";
    return 2;
  }
  const std::string path = argv[argc - 1];
  std::string text;
  if (path == "-") {
    if (!ReadAll(std::cin, text)) {
      std::cerr << "input: larger than 64 MiB\n";
      return 2;
    }
  } else {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      std::cerr << "cannot open " << path << "\n";
      return 1;
    }
    if (!ReadAll(file, text)) {
      std::cerr << "input: larger than 64 MiB\n";
      return 2;
    }
  }
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    std::cerr << "input: not valid JSON (" << e.what() << ")\n";
    return 2;
  }
  try {
    const json out = argc == 3 ? RunProject(argv[1], doc) : Run(doc);
    std::cout << out.dump(2) << "\n";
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
