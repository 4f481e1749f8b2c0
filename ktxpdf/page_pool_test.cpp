// The page workers: every page made once, no more in flight than allowed, a failure carried back.
#include "ktxpdf/page_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <set>
#include <string>
#include <thread>

#include "tool/tool_run.h"

namespace ktx {
namespace {

std::shared_ptr<const Page> blank() {
  return std::make_shared<const Page>(Page{PrinterKind::kLaser, {}});
}

// Every worker does the same.
PagePool::MakeWork work_of(PagePool::Work work) {
  return [work] { return work; };
}

TEST(PagePool, MakesEveryPageOnceWithAtMostSoManyInFlight) {
  for (const std::size_t in_flight : {1, 3, 8}) {
    std::mutex mutex;
    std::multiset<int> made;
    std::atomic<int> busy{0}, most{0};
    {
      PagePool pool(8, in_flight, work_of([&](int number, const Page&) {
                      const int now = ++busy;
                      for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
                      }
                      for (int i = 0; i < 100; ++i) std::this_thread::yield();  // a while in flight
                      --busy;
                      std::lock_guard lock(mutex);
                      made.insert(number);
                    }));
      for (int n = 1; n <= 40; ++n) pool.add(n, blank());
      pool.finish();
    }
    ASSERT_EQ(made.size(), 40u) << in_flight;
    for (int n = 1; n <= 40; ++n) EXPECT_EQ(made.count(n), 1u) << n;
    EXPECT_LE(most.load(), static_cast<int>(in_flight));
  }
}

// What a run of `pages` pages through the pool fails with; empty when it does not.
std::string failure_of(PagePool& pool, int pages) {
  try {
    for (int n = 1; n <= pages; ++n) pool.add(n, blank());
    pool.finish();
  } catch (const Failure& f) {
    return f.what.text(false);
  }
  return "";
}

TEST(PagePool, AFailureIsTheRunsAndStopsThePagesAfterIt) {
  std::atomic<int> made{0};
  PagePool pool(2, 2, work_of([&](int number, const Page&) {
                  if (number == 3) throw Failure{"cannot write pages/page-003.png: disk full"};
                  ++made;
                }));
  EXPECT_EQ(failure_of(pool, 1000), "cannot write pages/page-003.png: disk full");
  EXPECT_LT(made.load(), 1000);
}

// Every page fails (a full disk): the failure said is the first page's, whatever the workers.
TEST(PagePool, TheFirstPagesFailureIsTheOneSaid) {
  for (int round = 0; round < 20; ++round) {
    PagePool pool(8, 8, work_of([&](int number, const Page&) {
                    throw Failure{"page " + MessageText::own(std::to_string(number))};
                  }));
    EXPECT_EQ(failure_of(pool, 8), "page 1");
  }
}

// Workers start as pages find the others busy, each through the caller's launch and with its
// own work, up to the number allowed: one page starts one.
TEST(PagePool, AWorkerStartsOnlyWhenTheOthersAreBusy) {
  for (const int pages : {1, 3, 12}) {
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    std::atomic<int> made{0}, launched{0}, done{0};
    {
      PagePool pool(
          8, 8,
          [&] {
            ++made;
            return [&](int, const Page&) {
              std::unique_lock lock(mutex);
              released.wait(lock, [&] { return go; });
              ++done;
            };
          },
          [&](const std::function<void()>& start) {
            ++launched;
            start();
          });
      for (int n = 1; n <= std::min(pages, 8); ++n) pool.add(n, blank());
      {
        std::lock_guard lock(mutex);
        go = true;
      }
      released.notify_all();
      for (int n = 9; n <= pages; ++n) pool.add(n, blank());
      pool.finish();
    }
    EXPECT_EQ(done.load(), pages);
    EXPECT_EQ(launched.load(), std::min(pages, 8)) << pages;
    EXPECT_LE(made.load(), launched.load()) << pages;
  }
}

TEST(PagePool, PagesAtOnceByCoresAndMemory) {
  const struct {
    std::size_t cores, page_bytes, budget, at_once;
  } cases[] = {
      {15, 1'000'000, 96'000'000, 15},  // small pages: one a core
      {15, 34'000'000, 96'000'000, 2},  // 600 dpi: what the budget holds
      {4, 200'000'000, 96'000'000, 1},  // larger than the budget: still one
      {0, 1'000'000, 96'000'000, 1},    // cores unknown
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pages_at_once(c.cores, c.page_bytes, c.budget), c.at_once) << c.page_bytes;
  }
}

}  // namespace
}  // namespace ktx
