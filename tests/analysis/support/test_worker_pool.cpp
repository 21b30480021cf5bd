// The worker threads of the searches: every item runs once, each into its own
// place; the caller's poll can stop a run; a failing item stops the run and
// its error reaches the caller, as does the poll's once the workers are idle;
// the pool serves one run after another.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "analysis/support/worker_pool.h"

namespace orv {
namespace {

TEST(WorkerPool, EveryItemOnceIntoItsPlace) {
  for (const std::int32_t threads : {1, 3, 8}) {
    TWorkerPool pool(threads);
    EXPECT_EQ(pool.Size(), threads);
    for (const std::size_t count : {0u, 1u, 7u, 1000u}) {
      std::vector<std::int32_t> hits(count, 0);
      std::vector<std::size_t> squares(count, 0);
      std::atomic<bool> badWorker{false};
      const bool all = pool.ForEach(
          count, 3,
          [&](std::size_t i, std::int32_t worker) {
            ++hits[i];
            squares[i] = i * i;
            if (worker < 0 || worker >= threads) badWorker = true;
          },
          [](std::size_t) { return true; });
      EXPECT_TRUE(all);
      EXPECT_FALSE(badWorker);
      for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(hits[i], 1) << threads << " threads, item " << i;
        ASSERT_EQ(squares[i], i * i);
      }
    }
  }
}

// The caller's poll answers false: the workers take no further item, and a
// long item sees Stopping() and ends early.
TEST(WorkerPool, PollStopsTheRun) {
  TWorkerPool pool(4);
  std::atomic<std::size_t> started{0};
  std::atomic<bool> sawStop{false};
  const bool all = pool.ForEach(
      100000, 1,
      [&](std::size_t, std::int32_t) {
        ++started;
        while (!pool.Stopping()) std::this_thread::yield();
        sawStop = true;
      },
      // Stops once an item runs: on a busy machine the first poll may come
      // before any worker has started.
      [&](std::size_t) { return started.load() == 0; }, std::chrono::milliseconds(1));
  EXPECT_FALSE(all);
  EXPECT_TRUE(sawStop);
  EXPECT_LE(started.load(), 4u);  // each worker took one item, then stopped
  // The pool runs again afterwards, with nothing left over from the stop.
  std::atomic<std::size_t> ran{0};
  EXPECT_TRUE(pool.ForEach(50, 5, [&](std::size_t, std::int32_t) { ++ran; }, [](std::size_t) { return true; }));
  EXPECT_EQ(ran.load(), 50u);
}

TEST(WorkerPool, AnItemsErrorReachesTheCaller) {
  TWorkerPool pool(3);
  std::atomic<std::size_t> ran{0};
  // Enough items that the others cannot all finish in the moment between the
  // error and the pool's stop, even on a loaded machine.
  constexpr std::size_t kItems = 1000000;
  EXPECT_THROW(pool.ForEach(
                   kItems, 1,
                   [&](std::size_t i, std::int32_t) {
                     ++ran;
                     if (i == 17) throw std::runtime_error("'abc' is not a valid floating point value");
                   },
                   [](std::size_t) { return true; }),
               std::runtime_error);
  EXPECT_LT(ran.load(), kItems);  // the others stopped
  EXPECT_TRUE(pool.ForEach(5, 1, [](std::size_t, std::int32_t) {}, [](std::size_t) { return true; }));
}

// The poll runs the host (information lines, events), which may throw: the
// run stops, and the error reaches the caller only once no worker runs the
// body any more, which lives in the caller's frame.
TEST(WorkerPool, ThePollsErrorWaitsForTheWorkers) {
  TWorkerPool pool(3);
  std::atomic<std::size_t> started{0}, finished{0};
  std::size_t polls = 0;
  EXPECT_THROW(pool.ForEach(
                   1000, 1,
                   [&](std::size_t, std::int32_t) {
                     ++started;
                     while (!pool.Stopping()) std::this_thread::yield();
                     ++finished;
                   },
                   [&](std::size_t) -> bool {
                     ++polls;
                     throw std::runtime_error("out of memory");
                   }),
               std::runtime_error);
  EXPECT_EQ(polls, 1u);  // not called again once it failed
  EXPECT_EQ(finished.load(), started.load());
  EXPECT_LE(started.load(), 3u);  // each worker took one item, then stopped
  std::atomic<std::size_t> ran{0};
  EXPECT_TRUE(pool.ForEach(50, 5, [&](std::size_t, std::int32_t) { ++ran; }, [](std::size_t) { return true; }));
  EXPECT_EQ(ran.load(), 50u);
}

}  // namespace
}  // namespace orv
