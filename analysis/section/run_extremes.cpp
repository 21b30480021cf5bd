/*
 * Builds the table level by level, each from the one below, so that Of can cover a run with two
 * overlapping blocks.
 */
#include "analysis/section/run_extremes.h"

#include <utility>

namespace orv {

// FCount is declared before FLevels, so it reads the size before values is moved from.
TRunExtremes::TRunExtremes(std::vector<double> values, bool greatest)
    : FCount(values.size()), FGreatest(greatest), FLevels(std::move(values)) {
  const std::size_t n = FCount;
  const int levels = std::bit_width(n);
  FLevels.resize(static_cast<std::size_t>(levels) * n);
  for (int j = 1; j < levels; ++j) {
    const std::size_t half = std::size_t{1} << (j - 1);
    const double* below = FLevels.data() + static_cast<std::size_t>(j - 1) * n;
    double* level = FLevels.data() + static_cast<std::size_t>(j) * n;
    // For n = 5, level 2 fills places 0 and 1 only; Of never reads the places past them.
    for (std::size_t i = 0; i + 2 * half <= n; ++i)
      level[i] = greatest ? std::max(below[i], below[i + half]) : std::min(below[i], below[i + half]);
  }
}

}  // namespace orv
