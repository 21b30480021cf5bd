// The calculation parameters as the methods of slices read them.
#include "analysis/methods/method_params.h"

namespace orv {

TMethodParams TMethodParams::From(const TCalculationParameters& c, std::int32_t mapScale) {
  TMethodParams p;
  p.Method = c.FMethod;
  p.Direction = c.FDirection;
  p.MapScale = mapScale;
  p.Tolerance = c.FTolerance;
  p.CheckMalpha = c.CheckMalpha;
  p.Kh = c.FKh;
  p.Kv = c.FKv;
  p.FunctionType = c.FFunctionType;
  p.Mu = c.FFunctionMu;
  p.Nu = c.FFunctionNu;
  return p;
}

}  // namespace orv
