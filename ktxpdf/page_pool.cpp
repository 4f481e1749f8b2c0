// The workers, the bounded hand-over of pages to them, and the first failure carried back.
#include "ktxpdf/page_pool.h"

#include <algorithm>
#include <system_error>

namespace ktx {

PagePool::PagePool(std::size_t threads, std::size_t in_flight, MakeWork make_work, Launch launch)
    : make_work_(std::move(make_work)),
      launch_(std::move(launch)),
      in_flight_(std::max<std::size_t>(1, in_flight)) {
  threads_ = std::clamp<std::size_t>(threads, 1, in_flight_);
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
  Work work;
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
      if (!work) work = make_work_();  // a failure to make it is this page's
      work(number, *page);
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
  const bool another = waiting_.size() > workers_.size() - busy_ && workers_.size() < threads_;
  changed_.notify_all();
  lock.unlock();
  if (another) {
    try {
      launch_([&] { workers_.emplace_back([this] { serve(); }); });
    } catch (const std::system_error&) {
      if (workers_.empty()) throw;  // no thread at all; with some, the pages wait for them
    }
  }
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
