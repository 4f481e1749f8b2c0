// Waits on a device (the printer) that a terminating signal can end and a timeout bounds; a resize
// or a resume met on the way is handed to the terminal host.
#pragma once

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ktx {

std::int64_t monotonic_ms();

// The printer timeout in milliseconds from KTX_LPT1_TIMEOUT (empty when it is unset): whole
// seconds, default 30; 0, or more than 10^9 s, waits for ever (-1). Anything that is not a whole
// number of seconds (a sign, a fraction, a unit, a blank) is ignored: the default applies.
std::int64_t printer_timeout_ms(std::string_view text);
// Why a printer wait ran out, for the failure line: "not ready for 30 seconds (KTX_LPT1_TIMEOUT)".
std::string printer_timeout_reason(std::int64_t timeout_ms);

// A time limit that every byte the printer takes starts again; `limit_ms` -1 never runs out.
class Deadline {
 public:
  explicit Deadline(std::int64_t limit_ms) : limit_ms_(limit_ms) { restart(); }
  void restart() { at_ms_ = monotonic_ms() + (limit_ms_ < 0 ? 0 : limit_ms_); }
  bool expired() const { return limit_ms_ >= 0 && monotonic_ms() >= at_ms_; }
  // What is left, capped at `cap_ms` (-1: no cap); -1 when neither bounds the wait.
  int remaining_ms(int cap_ms = -1) const;

 private:
  std::int64_t limit_ms_;
  std::int64_t at_ms_ = 0;
};

// Polls `fds` and the wake descriptor for up to `timeout_ms` (-1: without end). A wake-up is
// serviced; a terminating signal ends the program (throws ProgramEnd with 128 + n). Returns how
// many of `fds` are ready (0 when the time ran out or a signal woke us).
int poll_device(pollfd* fds, std::size_t n, int timeout_ms);
// Waits `ms` before trying again what cannot be polled (an open, a lock), the same way.
void pause_device(int ms);

}  // namespace ktx
