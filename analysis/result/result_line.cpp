#include "analysis/result/result_line.h"

#include <cmath>

#include "analysis/support/text_fields.h"

namespace orv {

double RoundToThousandths(double v) {
  if (!(v >= 0.0 && v < 1e9)) return ParseFloat(FormatFixed(v, 10, 3)).value_or(v);
  // k := floor(1000 v) exactly. Each fma rounds once, so its sign is that of
  // the exact difference; 2000 v stays far below 2^53, where every whole
  // number is a double.
  double k = std::floor(v * 1000.0);
  if (std::fma(v, 1000.0, -k) < 0.0)
    k -= 1.0;
  else if (std::fma(v, 1000.0, -(k + 1.0)) >= 0.0)
    k += 1.0;
  // Half away from zero: up when 1000 v - k >= 1/2.
  if (std::fma(v, 2000.0, -(2.0 * k + 1.0)) >= 0.0) k += 1.0;
  return k / 1000.0;  // the double nearest to k / 1000, as reading "k/1000" gives
}

double TResultLine::ShownFos() const { return RoundToThousandths(Fos); }

std::string TResultLine::Text() const { return FormatFixed(Fos, 10, 3) + ";" + std::to_string(Index); }

std::vector<std::string> ResultTexts(const TResultList& lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const TResultLine& l : lines) out.push_back(l.Text());
  return out;
}

}  // namespace orv
