// Looks at the "Cancel calculations" button while a long loop runs: the
// window's messages are pumped at most every 20 ms, the flag read every time.
#pragma once

#include <chrono>

#include "analysis/support/host.h"

namespace orv {

class TCancelPoll {
public:
  explicit TCancelPoll(IAnalysisHost& host) : FHost(host), FLast(std::chrono::steady_clock::now()) {}
  bool Cancelled(bool force = false) {
    const auto now = std::chrono::steady_clock::now();
    if (force || now - FLast >= std::chrono::milliseconds(20)) {
      FLast = now;
      FHost.ProcessMessages();
    }
    return FHost.Cancelled();
  }

private:
  IAnalysisHost& FHost;
  std::chrono::steady_clock::time_point FLast;
};

}  // namespace orv
