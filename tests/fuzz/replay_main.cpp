// Replays a fuzz target's inputs without libFuzzer, so the ordinary sanitizer
// build exercises every reader on its seed corpus and on a fixed series of
// damaged copies of it (truncated, bit-flipped, spliced, random).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

void Run(const Bytes& b) { LLVMFuzzerTestOneInput(b.data(), b.size()); }

std::vector<Bytes> LoadCorpus(int argc, char** argv) {
  std::vector<Bytes> corpus;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path dir(argv[i]);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return corpus;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Bytes> corpus = LoadCorpus(argc, argv);
  corpus.push_back({});
  std::mt19937 rng(20261214);
  std::size_t runs = 0;

  for (const Bytes& seed : corpus) {
    Run(seed);
    ++runs;
    // Every truncation of a short seed, a spread of them for a long one.
    std::size_t step = seed.size() > 512 ? seed.size() / 256 : 1;
    for (std::size_t n = 0; n < seed.size(); n += step) {
      Run(Bytes(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(n)));
      ++runs;
    }
    // Bit flips and byte overwrites with boundary values.
    const std::uint8_t specials[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE};
    for (int k = 0; k < 600 && !seed.empty(); ++k) {
      Bytes m = seed;
      int edits = 1 + static_cast<int>(rng() % 4);
      for (int e = 0; e < edits; ++e) {
        std::size_t pos = rng() % m.size();
        if (rng() % 2) {
          m[pos] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        } else {
          m[pos] = specials[rng() % std::size(specials)];
        }
      }
      Run(m);
      ++runs;
    }
  }
  // Splices of two seeds and plain random buffers.
  for (int k = 0; k < 300; ++k) {
    const Bytes& a = corpus[rng() % corpus.size()];
    const Bytes& b = corpus[rng() % corpus.size()];
    Bytes m(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(a.empty() ? 0 : rng() % a.size()));
    if (!b.empty()) m.insert(m.end(), b.begin() + static_cast<std::ptrdiff_t>(rng() % b.size()), b.end());
    Run(m);
    Bytes r(rng() % 256);
    for (auto& c : r) c = static_cast<std::uint8_t>(rng());
    Run(r);
    runs += 2;
  }
  std::printf("replayed %zu inputs from %zu seeds\n", runs, corpus.size() - 1);
  return 0;
}
