// PNG pages made on worker threads as the reader hands them on: each page is independent, and
// the pages in flight are held to a number, so that memory stays bounded at any resolution. A
// worker starts only when a page finds every other busy, so a short run starts few.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "printout/page_model.h"

namespace ktx {

class PagePool {
 public:
  // `work(number, page)` runs on a worker for each page added; numbers count from 1.
  using Work = std::function<void(int, const Page&)>;
  // Each worker's own work, made on its thread before its first page (with its own image).
  using MakeWork = std::function<Work()>;
  // Starts the thread `start` starts, as the caller wants threads started (no signals taken).
  using Launch = std::function<void(const std::function<void()>& start)>;
  PagePool(
      std::size_t threads, std::size_t in_flight, MakeWork make_work,
      Launch launch = [](const std::function<void()>& start) { start(); });
  ~PagePool();  // stops the workers; pages not yet made are left
  PagePool(const PagePool&) = delete;
  PagePool& operator=(const PagePool&) = delete;

  // Waits while `in_flight` pages are being made or waiting; rethrows the failure of the first
  // page that failed.
  void add(int number, std::shared_ptr<const Page> page);
  // Waits for every page; rethrows the first failure.
  void finish();

 private:
  void serve();
  void rethrow();

  MakeWork make_work_;
  Launch launch_;
  std::size_t threads_;
  std::size_t in_flight_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<int, std::shared_ptr<const Page>>> waiting_;
  std::size_t busy_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
  int failed_page_ = 0;
  std::vector<std::thread> workers_;
};

// How many pages to make at once: one a CPU the process may use, at most what `budget` bytes
// hold at `page_bytes` each, at least one.
std::size_t pages_at_once(std::size_t cores, std::size_t page_bytes, std::size_t budget);

}  // namespace ktx
