#pragma once

#include <chrono>
#include <cstdint>
#include <random>

namespace orv {

// Uniform random numbers in [0, 1) for the random searches. The program seeds
// one from the clock at the start of each random command; tests seed it with a
// fixed value so a run is repeatable.
class IRandomSource {
public:
  virtual ~IRandomSource() = default;
  virtual double Next() = 0;  // uniform in [0, 1)
  virtual void Randomize() = 0;  // reseed from the clock
};

class TSeededRandom final : public IRandomSource {
public:
  explicit TSeededRandom(std::uint64_t seed = 1) : FEngine(seed) {}

  double Next() override {
    // 53 random bits give every double in [0, 1) an equal chance.
    return static_cast<double>(FEngine() >> 11) * 0x1.0p-53;
  }

  void Randomize() override {
    FEngine.seed(static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  }

  void Seed(std::uint64_t seed) { FEngine.seed(seed); }

private:
  std::mt19937_64 FEngine;
};

// A source whose Randomize() keeps the seed: used where a command reseeds from
// the clock but a test needs the run to stay repeatable.
class TFixedSeedRandom final : public IRandomSource {
public:
  explicit TFixedSeedRandom(std::uint64_t seed) : FSource(seed), FSeed(seed) {}
  double Next() override { return FSource.Next(); }
  void Randomize() override { FSource.Seed(FSeed); }

private:
  TSeededRandom FSource;
  std::uint64_t FSeed;
};

}  // namespace orv
