// A fixed set of worker threads for the independent pieces of a search (trial
// circles, trials of a random walk). The calling thread hands out a run of
// items and, while the workers evaluate them, stays the only thread that talks
// to the host: it polls about every 10 ms (progress, messages, the cancel
// button) and can stop the run. Items go out in increasing order; each result
// goes to the item's own place, so a search gives the same output for any
// number of threads. Plain std::thread: the analysis links no GUI toolkit.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orv {

class TWorkerPool {
public:
  // `threads` workers (at least one).
  explicit TWorkerPool(std::int32_t threads);
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  std::int32_t Size() const { return static_cast<std::int32_t>(FThreads.size()); }

  // Runs body(item, worker) for the items 0 ... count - 1, `chunk` items at a
  // time per worker (worker from 0 to Size() - 1, for its scratch memory).
  // Meanwhile the calling thread calls poll(items done so far) every `period`
  // (not once the items are done); when poll answers false the run stops: no worker takes a further item, and
  // Stopping() turns true for the bodies that look at it. Answers whether every
  // item ran. The first exception a body throws stops the run and is thrown
  // here once the workers are idle again; so is one that poll throws, after
  // which poll is not called again.
  bool ForEach(std::size_t count, std::size_t chunk, const std::function<void(std::size_t, std::int32_t)>& body,
               const std::function<bool(std::size_t)>& poll,
               std::chrono::milliseconds period = std::chrono::milliseconds(10));

  // Whether the running ForEach is being stopped; read by long bodies.
  bool Stopping() const { return FStop.load(std::memory_order_relaxed); }
  // The same flag, for work deep inside a body that knows no pool (a
  // slice's weighing).
  const std::atomic<bool>& StopFlag() const { return FStop; }

  // All the hardware threads of the machine (at least one).
  static std::int32_t HardwareThreads();

private:
  void Work(std::int32_t worker);

  std::vector<std::thread> FThreads;
  std::mutex FMutex;
  std::condition_variable FWake;      // workers wait for a run
  std::condition_variable FIdle;      // the caller waits for the workers
  std::uint64_t FRun = 0;             // number of the current run
  bool FQuit = false;
  std::int32_t FBusy = 0;             // workers still in the current run
  std::size_t FCount = 0;
  std::size_t FChunk = 1;
  const std::function<void(std::size_t, std::int32_t)>* FBody = nullptr;
  // Each on a cache line of its own: every worker adds to the counters as it
  // takes and ends its items, and reads the stop flag before each item.
  alignas(64) std::atomic<std::size_t> FNext{0};
  alignas(64) std::atomic<std::size_t> FDone{0};
  alignas(64) std::atomic<bool> FStop{false};
  std::exception_ptr FError;
};

// Worker threads made on first use: as many as asked (0 for every hardware
// thread of the machine), made again when the count asked changes.
class TWorkerThreads {
public:
  TWorkerPool& Pool(std::int32_t threads);

private:
  std::unique_ptr<TWorkerPool> FPool;
};

}  // namespace orv
