// The frame rule: a frame when one is due, or before a wait that would outlast its time.
#include "terminal/frame_rule.h"

namespace ktx {

bool frame_goes_out(std::optional<std::int64_t> last_frame_ms, std::int64_t now_ms, int wait_ms) {
  if (!last_frame_ms) return true;
  const std::int64_t due_ms = *last_frame_ms + kFrameMs;
  if (now_ms >= due_ms) return true;
  // Blocking past the moment the frame is due would leave the screen behind until the wait ends.
  return wait_ms < 0 || now_ms + wait_ms > due_ms;
}

}  // namespace ktx
