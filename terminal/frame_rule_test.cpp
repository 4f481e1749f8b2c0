// The frame rule as the terminal host uses it: a change is held until a frame goes out; events
// on a fake clock in, the times of the frames out.
#include "terminal/frame_rule.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/testing/fake_wait.h"

namespace ktx {
namespace {

enum class Kind { kChange, kWait, kNow };
struct Event {
  std::int64_t after_ms;  // since the event before
  Kind kind;
  int wait_ms = 0;  // kWait: how long the program is about to block (0: a look for a key)
};

// The host's side of the rule: a change is held, a change or a wait draws it when the rule says,
// a menu or the end of a report draws it at once.
std::vector<std::int64_t> frames_of(const std::vector<Event>& events) {
  FakeClock clock;
  const std::int64_t start = clock.now_ms();
  std::optional<std::int64_t> last;
  bool held = false;
  std::vector<std::int64_t> frames;
  for (const Event& e : events) {
    clock.advance(e.after_ms);
    const std::int64_t now = clock.now_ms();
    if (e.kind == Kind::kChange) held = true;
    const bool out = held && (e.kind == Kind::kNow ||
                              frame_goes_out(last, now, e.kind == Kind::kWait ? e.wait_ms : 0));
    if (!out) continue;
    frames.push_back(now - start);
    last = now;
    held = false;
  }
  return frames;
}

// A report's maps, `ms_per_map` apart: each changes the screen and looks for Esc.
std::vector<Event> report(int maps, std::int64_t ms_per_map) {
  std::vector<Event> events;
  for (int i = 0; i < maps; ++i) {
    events.push_back({i == 0 ? 0 : ms_per_map, Kind::kChange});
    events.push_back({0, Kind::kWait, 0});
  }
  return events;
}

TEST(FrameRule, EventsInFramesOut) {
  const struct {
    const char* what;
    std::vector<Event> events;
    std::vector<std::int64_t> frames;
  } cases[] = {
      {"changes a millisecond apart: the first, then one a frame", report(40, 1), {0, 16, 32}},
      {"a wait without end draws what is held at once",
       {{0, Kind::kChange}, {5, Kind::kChange}, {1, Kind::kWait, -1}},
       {0, 6}},
      {"a wait that ends before the frame is due holds it",
       {{0, Kind::kChange}, {3, Kind::kChange}, {1, Kind::kWait, 10}, {10, Kind::kWait, 0}},
       {0}},
      {"and the next change after the frame's time draws it",
       {{0, Kind::kChange}, {3, Kind::kChange}, {1, Kind::kWait, 10}, {12, Kind::kChange}},
       {0, 16}},
      {"a wait past the frame's time draws first",
       {{0, Kind::kChange}, {3, Kind::kChange}, {1, Kind::kWait, 20}},
       {0, 4}},
      {"a look for a key once the frame is due draws it",
       {{0, Kind::kChange}, {3, Kind::kChange}, {13, Kind::kWait, 0}},
       {0, 16}},
      {"nothing held, nothing drawn",
       {{0, Kind::kChange}, {100, Kind::kWait, -1}, {50, Kind::kNow}},
       {0}},
      {"a menu and the end of a report are drawn at once",
       {{0, Kind::kChange},
        {2, Kind::kChange},
        {1, Kind::kNow},
        {1, Kind::kChange},
        {1, Kind::kNow}},
       {0, 3, 5}},
      {"the first change of a run is drawn at once", {{7, Kind::kChange}}, {7}},
  };
  for (const auto& c : cases) EXPECT_EQ(frames_of(c.events), c.frames) << c.what;
}

// A report as fast or as slow as a machine makes it: about one frame per frame's time, never
// further apart than the frame's time and one map, and its last state drawn when it ends.
TEST(FrameRule, AReportDrawsAFramePerFrameTimeWhateverItsPace) {
  for (const std::int64_t ms_per_map : {0, 1, 3, 16, 40}) {
    std::vector<Event> events = report(700, ms_per_map);
    events.push_back({0, Kind::kNow});
    const std::vector<std::int64_t> frames = frames_of(events);
    const std::int64_t length = 699 * ms_per_map;
    EXPECT_LE(static_cast<std::int64_t>(frames.size()), length / kFrameMs + 2) << ms_per_map;
    EXPECT_EQ(frames.back(), length) << ms_per_map;
    for (std::size_t i = 1; i < frames.size(); ++i)
      EXPECT_LT(frames[i] - frames[i - 1], kFrameMs + std::max<std::int64_t>(ms_per_map, 1))
          << ms_per_map;
  }
}

}  // namespace
}  // namespace ktx
