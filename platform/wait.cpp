// The one wait: poll with the wake descriptor and the watched descriptors.
#include "platform/wait.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/os_error.h"
#include "platform/program_end.h"
#include "platform/terminal_signals.h"

namespace ktx {

// Blocks in one poll call on the caller's descriptors, the wake pipe and the watched descriptors,
// in that order in all_. The before-wait hook runs first; after poll, watched readers run, then
// the wake pipe is emptied and its hook called. Terminating signals are checked at both ends of a
// wait. The poll constants must match the system's because events pass through untranslated.
static_assert(kReadable == POLLIN && kWritable == POLLOUT && kFailed == POLLERR &&
              kHungUp == POLLHUP && kInvalid == POLLNVAL);
// SystemPoller casts a WaitFd array to pollfd, so the elements must have the same stride.
static_assert(sizeof(WaitFd) == sizeof(pollfd));

namespace {

class SystemPoller final : public Poller {
 public:
  int poll(WaitFd* fds, std::size_t n, int timeout_ms) override {
    return ::poll(reinterpret_cast<pollfd*>(fds), n, timeout_ms);
  }
};

}  // namespace

Poller& system_poller() {
  static SystemPoller poller;
  return poller;
}

Waiter::Waiter(const MonotonicClock& clock, Poller& poller) : clock_(&clock), poller_(&poller) {
  int wake[2];
  // Non-blocking, so that drain_wake's last read fails on the empty pipe instead of hanging. If no
  // pipe is made, both ends stay -1 and poll skips the entry.
  if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
    wake_read_.reset(wake[0]);
    wake_write_.reset(wake[1]);
  }
}

void Waiter::watch(int fd, std::function<void()> on_ready) {
  unwatch(fd);
  if (fd >= 0) watched_.push_back({fd, std::move(on_ready)});
}

void Waiter::unwatch(int fd) {
  std::erase_if(watched_, [fd](const Watched& w) { return w.fd == fd; });
}

void Waiter::end_if_signalled() const {
  // The exit code follows the shell's convention: signal 15 gives 143.
  if (const int sig = pending_terminating_signal()) throw ProgramEnd{128 + sig, sig};
}

void Waiter::serve_wake() {
  take_signal_wake();  // taken before the bytes: a signal meanwhile leaves its flag for the next
  char buf[64];
  while (::read(wake_read_.get(), buf, sizeof buf) > 0) {
  }
  if (on_wake_) on_wake_();
}

void Waiter::run_before_wait(int wait_ms) {
  if (!before_wait_ || in_before_wait_) return;
  in_before_wait_ = true;  // what it writes may wait here too, without calling it again
  try {
    before_wait_(wait_ms);
  } catch (...) {
    in_before_wait_ = false;
    throw;
  }
  in_before_wait_ = false;
}

// A look that would not wait, at nothing but the wake (a batch report's look for Esc at each
// map): the handlers' flag says what a poll would, without the system call.
void Waiter::look_at_wake(OnSignal on_signal) {
  if (take_signal_wake()) serve_wake();
  if (on_signal == OnSignal::kEnd) end_if_signalled();
}

void Waiter::look(OnSignal on_signal) {
  if (!watched_.empty()) {
    wait(nullptr, 0, deadline(0), -1, on_signal);
    return;
  }
  if (on_signal == OnSignal::kEnd) end_if_signalled();
  run_before_wait(0);
  look_at_wake(on_signal);
}

int Waiter::wait(WaitFd* fds, std::size_t n, const Deadline& deadline, int cap_ms,
                 OnSignal on_signal) {
  if (on_signal == OnSignal::kEnd) end_if_signalled();
  const int wait_ms = deadline.remaining_ms(cap_ms);
  run_before_wait(wait_ms);
  if (wait_ms == 0 && watched_.empty() &&
      std::all_of(fds, fds + n, [](const WaitFd& f) { return f.fd < 0; })) {
    for (std::size_t i = 0; i < n; ++i) fds[i].revents = 0;
    look_at_wake(on_signal);
    return 0;
  }
  all_.assign(fds, fds + n);
  all_.push_back({wake_read_.get(), kReadable, 0});
  const std::size_t first_watched = all_.size();
  for (const Watched& w : watched_) all_.push_back({w.fd, kReadable, 0});
  const int ready = poller_->poll(all_.data(), all_.size(), deadline.remaining_ms(cap_ms));
  if (ready < 0 && errno != EINTR && errno != EAGAIN) throw OsError(OsAction::kWait, errno);
  int count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    fds[i].revents = ready > 0 ? all_[i].revents : 0;
    if (fds[i].revents) ++count;
  }
  if (ready > 0) {
    // Copied first: a watched descriptor's reader may unwatch it.
    std::vector<std::function<void()>> due;
    for (std::size_t i = first_watched; i < all_.size(); ++i)
      if (all_[i].revents) due.push_back(watched_[i - first_watched].on_ready);
    const bool woke = all_[n].revents != 0;
    for (auto& f : due) f();
    if (woke) serve_wake();
  }
  if (on_signal == OnSignal::kEnd) end_if_signalled();
  return count;
}

void Waiter::pause(int ms, OnSignal on_signal) {
  // A wake-up or a watched descriptor ends a wait early, hence the loop.
  const Deadline until = deadline(ms);
  while (!until.expired()) wait(nullptr, 0, until, -1, on_signal);
}

}  // namespace ktx
