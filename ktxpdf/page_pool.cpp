// The workers, the bounded hand-over of pages to them, and the first failure carried back.
#include "ktxpdf/page_pool.h"

#include <algorithm>

namespace ktx {

PagePool::PagePool(std::size_t threads, std::size_t in_flight, Work work)
    : work_(std::move(work)), in_flight_(std::max<std::size_t>(1, in_flight)) {
  const std::size_t n = std::clamp<std::size_t>(threads, 1, in_flight_);
  for (std::size_t i = 0; i < n; ++i) workers_.emplace_back([this] { serve(); });
}

PagePool::~PagePool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  changed_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void PagePool::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    auto [number, page] = std::move(waiting_.front());
    waiting_.pop_front();
    ++busy_;
    lock.unlock();
    std::exception_ptr failure;
    try {
      work_(number, *page);
    } catch (...) {
      failure = std::current_exception();
    }
    page.reset();
    lock.lock();
    --busy_;
    // The failure said is that of the first page that failed, whichever worker came first.
    if (failure && (!failure_ || number < failed_page_)) {
      failure_ = failure;
      failed_page_ = number;
    }
    if (failure_) waiting_.clear();  // the run fails: the pages after it are not wanted
    changed_.notify_all();
  }
}

void PagePool::rethrow() {
  if (failure_) std::rethrow_exception(failure_);
}

// A failure waits for the pages in flight, all before the failed one or beside it, so that a
// failure of an earlier page is the one said.
void PagePool::add(int number, std::shared_ptr<const Page> page) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return failure_ ? busy_ == 0 : waiting_.size() + busy_ < in_flight_; });
  rethrow();
  waiting_.emplace_back(number, std::move(page));
  changed_.notify_all();
}

void PagePool::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return busy_ == 0 && (failure_ || waiting_.empty()); });
  rethrow();
}

std::size_t pages_at_once(std::size_t cores, std::size_t page_bytes, std::size_t budget) {
  return std::clamp<std::size_t>(budget / std::max<std::size_t>(1, page_bytes), 1,
                                 std::max<std::size_t>(1, cores));
}

}  // namespace ktx
