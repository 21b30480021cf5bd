// Looks at the "Cancel calculations" button while a long loop runs: the
// window's messages are pumped at most every 20 ms, the flag read every time.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "analysis/support/host.h"

namespace orv {

class TCancelPoll {
public:
  explicit TCancelPoll(IAnalysisHost& host) : FHost(host), FLast(std::chrono::steady_clock::now()) {}
  // The same for work whose steps are its looks at the button, about
  // `steps` of them (the section's preparation: a few for each soil
  // profile): the progress bar runs to `steps`, and each look counts one
  // step, shown as the messages are pumped.
  TCancelPoll(IAnalysisHost& host, std::int32_t steps) : TCancelPoll(host) {
    FSteps = std::max(steps, 1);
    FHost.ProgressSetPosition(0);
    FHost.ProgressSetMax(FSteps);
  }
  bool Cancelled(bool force = false) {
    if (FSteps > 0 && FLooks < FSteps) ++FLooks;
    const auto now = std::chrono::steady_clock::now();
    if (force || now - FLast >= std::chrono::milliseconds(20)) {
      FLast = now;
      if (FSteps > 0) FHost.ProgressSetPosition(FLooks);
      FHost.ProcessMessages();
    }
    return FHost.Cancelled();
  }

private:
  IAnalysisHost& FHost;
  std::chrono::steady_clock::time_point FLast;
  std::int32_t FSteps = 0, FLooks = 0;  // no steps: the progress bar is the caller's
};

}  // namespace orv
