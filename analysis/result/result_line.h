// The result lines of a circle command: one per circle that got a value, in
// circle order, kept as numbers. The text a line shows ("1.235;2") is made
// when it is shown or written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/support/unfilled_allocator.h"

namespace orv {

struct TResultLine {
  double Fos = 0.0;         // the factor of safety, or the method's failure value
  std::int32_t Index = 0;   // the circle's index in the analysis's circles
  bool Sentinel = false;    // Fos is a failure value (500, 100), not a factor of safety

  // The factor of safety as the line shows it, to 3 decimals: the value the
  // critical choice compares.
  double ShownFos() const;
  // "1.235;2"
  std::string Text() const;
  bool operator==(const TResultLine&) const = default;
};

// A resize leaves the new lines unwritten: a search's lines are written by its
// worker threads.
using TResultList = std::vector<TResultLine, TUnfilledAllocator<TResultLine>>;

// The texts of the lines, in order.
std::vector<std::string> ResultTexts(const TResultList& lines);

// `value` rounded to 3 decimals, half away from zero, on its exact binary
// value: the number the 3-decimal text of the value reads as. For the values
// a result line can hold this costs a few multiplications; others (negative,
// a billion or more, not finite) go through the text.
double RoundToThousandths(double value);

}  // namespace orv
