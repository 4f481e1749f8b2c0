// When a frame held back goes out to the terminal: at most one a display frame while the program
// works, so that a report of hundreds of maps costs a few dozen writes, and at once before the
// program blocks past the frame's time, so that the screen is never stale while it waits.
#pragma once

#include <cstdint>
#include <optional>

namespace ktx {

inline constexpr std::int64_t kFrameMs = 16;

// `last_frame_ms`: when the last frame went out (none: the first goes at once). `wait_ms`: how
// long the program is about to block, 0 when it is not (a change, a look for a key), -1 when
// without end.
bool frame_goes_out(std::optional<std::int64_t> last_frame_ms, std::int64_t now_ms, int wait_ms);

}  // namespace ktx
