// Device waits: poll with the terminal host's wake descriptor, the timeout text, the deadline.
#include "platform/device_wait.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

#include "platform/blocking_hook.h"
#include "platform/run_error.h"
#include "platform/terminal_signals.h"

namespace ktx {

namespace {

constexpr std::int64_t kDefaultTimeoutS = 30;
constexpr std::int64_t kLongestTimeoutS = 1000000000;  // beyond this a wait is as good as endless

void end_on_signal() {
  if (const int sig = pending_terminating_signal()) throw ProgramEnd{128 + sig};
}

}  // namespace

std::int64_t monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::int64_t printer_timeout_ms(std::string_view text) {
  if (text.empty()) return kDefaultTimeoutS * 1000;
  std::int64_t seconds = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return kDefaultTimeoutS * 1000;
    if (seconds <= kLongestTimeoutS) seconds = seconds * 10 + (c - '0');
  }
  if (seconds == 0 || seconds > kLongestTimeoutS) return -1;
  return seconds * 1000;
}

std::string printer_timeout_reason(std::int64_t timeout_ms) {
  const std::int64_t seconds = timeout_ms / 1000;
  return "not ready for " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
         " (KTX_LPT1_TIMEOUT)";
}

int Deadline::remaining_ms(int cap_ms) const {
  if (limit_ms_ < 0) return cap_ms;
  std::int64_t left = at_ms_ - monotonic_ms();
  if (left < 0) left = 0;
  if (cap_ms >= 0 && left > cap_ms) left = cap_ms;
  // A timeout of weeks is more than one wait can take; the wait wakes and waits again.
  return static_cast<int>(std::min<std::int64_t>(left, std::numeric_limits<int>::max()));
}

int poll_device(pollfd* fds, std::size_t n, int timeout_ms) {
  end_on_signal();
  before_blocking_call();  // whatever is held back is on the screen while we wait
  std::vector<pollfd> all(fds, fds + n);
  const int wake = blocked_wake_fd();
  if (wake >= 0) all.push_back({wake, POLLIN, 0});
  const int ready = ::poll(all.data(), all.size(), timeout_ms);
  if (ready < 0 && errno != EINTR) throw RunError(kDeviceIoError, Op::kWritePrinter, errno);
  int count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    fds[i].revents = ready > 0 ? all[i].revents : 0;
    if (fds[i].revents) ++count;
  }
  if (ready > 0 && wake >= 0 && all[n].revents) service_blocked_wake();
  end_on_signal();
  return count;
}

void pause_device(int ms) { poll_device(nullptr, 0, ms); }

}  // namespace ktx
