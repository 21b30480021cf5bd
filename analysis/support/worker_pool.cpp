/*
 * Runs numbered batches of items on threads that live as long as the pool. ForEach publishes a
 * batch under FMutex and wakes the workers; each Work loop copies the settings, claims chunks
 * through the shared counter FNext and signs off through FBusy. ForEach returns only once FBusy is
 * zero, and the fields hold one batch at a time, so calls must not overlap.
 */
#include "analysis/support/worker_pool.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace orv {

TWorkerPool::TWorkerPool(std::int32_t threads) {
  const std::int32_t n = std::max(threads, 1);
  FThreads.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) FThreads.emplace_back([this, i] { Work(i); });
}

TWorkerPool::~TWorkerPool() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    // Set under the lock, so a worker about to wait cannot miss the wake-up.
    FQuit = true;
  }
  FWake.notify_all();
  for (std::thread& t : FThreads) t.join();
}

std::int32_t TWorkerPool::HardwareThreads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<std::int32_t>(std::min(n, 1024u));
}

void TWorkerPool::Work(std::int32_t worker) {
  std::uint64_t seen = 0;
  for (;;) {
    const std::function<void(std::size_t, std::int32_t)>* body = nullptr;
    std::size_t count = 0, chunk = 1;
    {
      std::unique_lock<std::mutex> lock(FMutex);
      // FRun numbers batches from 1 while seen starts at 0, so a thread that gets here after a
      // batch was published still joins it, and none joins the same batch twice.
      FWake.wait(lock, [&] { return FQuit || FRun != seen; });
      if (FQuit) return;
      seen = FRun;
      body = FBody;
      count = FCount;
      chunk = FChunk;
    }
    try {
      while (!FStop.load(std::memory_order_relaxed)) {
        // Claims a range no other worker gets: with count 10 and chunk 4 the claims start at 0, 4
        // and 8, the last covers 8 and 9, and a claim at 12 ends the loop.
        const std::size_t first = FNext.fetch_add(chunk, std::memory_order_relaxed);
        if (first >= count) break;
        const std::size_t last = std::min(count, first + chunk);
        std::size_t i = first;
        for (; i < last && !FStop.load(std::memory_order_relaxed); ++i) (*body)(i, worker);
        // A stop can cut a chunk short, so only the items that ran are counted.
        FDone.fetch_add(i - first, std::memory_order_relaxed);
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(FMutex);
      if (!FError) FError = std::current_exception();
      FStop.store(true, std::memory_order_relaxed);
    }
    {
      std::lock_guard<std::mutex> lock(FMutex);
      --FBusy;
    }
    FIdle.notify_all();
  }
}

bool TWorkerPool::ForEach(std::size_t count, std::size_t chunk,
                          const std::function<void(std::size_t, std::int32_t)>& body,
                          const std::function<bool(std::size_t)>& poll, std::chrono::milliseconds period) {
  if (count == 0) return true;
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FBody = &body;
    FCount = count;
    FChunk = std::max<std::size_t>(chunk, 1);
    FNext.store(0, std::memory_order_relaxed);
    FDone.store(0, std::memory_order_relaxed);
    FStop.store(false, std::memory_order_relaxed);
    FError = nullptr;
    // Workers that find no item left also count down, so zero means none still uses the pointer to
    // body.
    FBusy = Size();
    ++FRun;
  }
  FWake.notify_all();
  bool stopped = false;
  // An error of the poll stops the run as a false answer does; it is thrown
  // once the workers are idle, since they still run `body`.
  std::exception_ptr pollError;
  std::unique_lock<std::mutex> lock(FMutex);
  while (FBusy > 0) {
    if (FIdle.wait_for(lock, period, [&] { return FBusy == 0; })) break;
    if (pollError) continue;
    // The host is called without the lock, so the workers can finish meanwhile.
    lock.unlock();
    bool go = false;
    try {
      go = poll(FDone.load(std::memory_order_relaxed));
    } catch (...) {
      pollError = std::current_exception();
    }
    lock.lock();
    if (!go && !stopped) {
      stopped = true;
      FStop.store(true, std::memory_order_relaxed);
    }
  }
  const std::exception_ptr error = FError ? FError : pollError;
  FError = nullptr;
  FBody = nullptr;
  const std::size_t done = FDone.load(std::memory_order_relaxed);
  lock.unlock();
  if (error) std::rethrow_exception(error);
  return !stopped && done == count;
}

TWorkerPool& TWorkerThreads::Pool(std::int32_t threads) {
  const std::int32_t want = threads > 0 ? threads : TWorkerPool::HardwareThreads();
  if (!FPool || FPool->Size() != want) {
    // Joins the old threads before new ones start; references to the former pool dangle from here.
    FPool.reset();
    FPool = std::make_unique<TWorkerPool>(want);
  }
  return *FPool;
}

}  // namespace orv
