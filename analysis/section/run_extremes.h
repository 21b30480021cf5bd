// A sparse table over a row of values: the least or the greatest of any run
// of neighbouring values by two look-ups.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

namespace orv {

// The least or the greatest of any run of neighbouring values, by two
// look-ups: level j holds that of the 2^j values from each place on.
class TRunExtremes {
public:
  TRunExtremes() = default;
  // Of `values`, none of them NaN.
  TRunExtremes(std::vector<double> values, bool greatest);
  // Of values first to end - 1, first < end <= the values' count.
  double Of(std::size_t first, std::size_t end) const {
    const int j = std::bit_width(end - first) - 1;
    const double a = FLevels[static_cast<std::size_t>(j) * FCount + first];
    const double b = FLevels[static_cast<std::size_t>(j) * FCount + end - (std::size_t{1} << j)];
    return FGreatest ? std::max(a, b) : std::min(a, b);
  }

private:
  std::size_t FCount = 0;
  bool FGreatest = false;
  std::vector<double> FLevels;
};

}  // namespace orv
