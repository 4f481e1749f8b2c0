// The terminal host: frames coalesced and drawn through screen_render, keys read without blocking
// and decoded through key_decoder, raw mode and the alternate screen taken and given back.
#include "terminal/terminal_host.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/descriptor_io.h"
#include "platform/program_end.h"
#include "platform/terminal_signals.h"
#include "platform/tty.h"
#include "platform/unique_fd.h"
#include "terminal/frame_rule.h"
#include "terminal/key_decoder.h"
#include "terminal/screen_render.h"
#include "terminal/terminal_charset.h"

namespace ktx {

namespace {

// How late the rest of a cut-off control sequence may come and still be dropped with it.
constexpr std::int64_t kSequenceTailMs = 250;
constexpr std::size_t kReadChunk = 4096;
// After a terminating signal the terminal gets this long to take the last frame and the
// restore; a terminal that stopped draining (a frozen ssh link) must not keep the program.
constexpr std::int64_t kEndingWriteMs = 500;

TermSize query_size(int fd) {
  const std::optional<WindowSize> size = window_size(fd);
  return size ? TermSize{size->rows, size->cols} : TermSize{};
}

}  // namespace

struct TerminalHost::State {
  explicit State(Waiter& w) : waiter(w) {}
  Waiter& waiter;
  int in_fd = 0;
  int out_fd = 1;
  UniqueFd own_out;  // our non-blocking open of the terminal on out_fd
  bool in_tty = false;
  bool out_tty = false;
  KeyboardModes modes;
  bool raw = false;

  ScreenCells model{};
  bool dirty = false;
  bool entered = false;   // the alternate screen is ours
  bool out_gone = false;  // the terminal stopped taking bytes: draw no more
  TerminalView view;
  TermSize size;
  std::int64_t last_write_ms = 0;

  std::string input;  // bytes read, not yet taken as keys
  // A control sequence was cut off by the Esc wait or its length: the rest of it, arriving
  // late, is dropped too instead of being taken as keys (a "5~" would choose a menu entry).
  bool skip_sequence_tail = false;
  std::int64_t skip_until_ms = 0;  // a tail later than this is the user typing again
  bool finished = false;
  bool writing = false;      // a frame is being written
  bool esc_stops = false;    // Esc during an output wait stops the report
  bool esc_pending = false;  // seen while a frame was being written
  bool ending = false;       // a terminating signal ends the run: the last writes are bounded
  std::int64_t ending_until_ms = 0;
};

namespace {

using State = TerminalHost::State;

std::int64_t now_ms(const State& s) { return s.waiter.clock().now_ms(); }

// False when the terminal no longer takes bytes (hung up, a closed pipe), or, once a signal
// ends the program, when it does not take them in time.
bool write_out(State& s, std::string_view bytes) {
  const bool ending = s.ending;
  Deadline deadline =
      s.waiter.deadline(ending ? std::max<std::int64_t>(s.ending_until_ms - now_ms(s), 0) : -1);
  const int fd = s.own_out ? s.own_out.get() : s.out_fd;
  const IoResult r = write_all(s.waiter, fd, bytes, deadline,
                               {.on_signal = ending ? OnSignal::kGoOn : OnSignal::kEnd});
  return r.done == bytes.size();
}

// Runs on every change of the screen model, so it must stay cheap: without a terminal there is
// nothing to draw, and the cells (plain bytes) are compared as one block, not cell by cell.
void note_model(State& s, const ScreenCells& cells) {
  static_assert(std::has_unique_object_representations_v<Cell>);
  if (!s.out_tty || std::memcmp(cells.data(), s.model.data(), sizeof cells) == 0) return;
  s.model = cells;
  s.dirty = true;
}

void flush_frame(State& s) {
  // A frame already on its way waits in the one wait, whose wake-ups come back here: the next
  // frame goes after it, never into the middle of its bytes.
  if (!s.out_tty || s.out_gone || s.finished || s.writing) return;
  if (take_resize()) s.size = query_size(s.out_fd);
  if (take_resumed()) {
    // The shell may have drawn over everything, and the terminal may have changed its size.
    s.view.drawn = false;
    s.size = query_size(s.out_fd);
  }
  if (s.entered && !s.dirty && s.view.drawn && s.view.size == s.size) return;
  std::string bytes;
  if (!s.entered) {
    arm_terminal_restore(s.in_fd, s.raw ? &s.modes : nullptr,
                         s.own_out ? s.own_out.get() : s.out_fd, true);
    s.entered = true;
    bytes = kTerminalEnter;
  }
  bytes += render_frame(s.view, s.model, s.size);
  s.dirty = false;
  s.last_write_ms = now_ms(s);
  if (bytes.empty()) return;
  s.writing = true;
  bool written = false;
  try {
    written = write_out(s, bytes);
  } catch (...) {
    s.writing = false;
    throw;
  }
  s.writing = false;
  if (!written) s.out_gone = true;
}

// The frame rule: a change held back goes out when a frame is due, or before a wait of
// `wait_ms` that would outlast the frame's time.
bool frame_due(const State& s, int wait_ms) {
  return frame_goes_out(s.entered ? std::optional(s.last_write_ms) : std::nullopt, now_ms(s),
                        wait_ms);
}

[[noreturn]] void end_of_input(const State& s) {
  s.waiter.end_if_signalled();  // a hang-up tells its own story
  throw ProgramEnd{0};
}

// Keys typed while the program waits for its output: kept for the polls, and a lone Esc among
// them stops the report (not while a frame is half written: then at the next wait).
void take_keys_during_output_wait(State& s) {
  char buf[kReadChunk];
  const long n = read_ready(s.in_fd, buf, sizeof buf);
  if (n < 0) return;
  if (n == 0) {
    // Hung up: the next key poll sees the end; until then it is not watched, or every wait
    // would wake for it at once.
    s.waiter.unwatch(s.in_fd);
    s.esc_stops = false;
    return;
  }
  s.input.append(buf, static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < s.input.size(); ++i) {
    if (s.input[i] != '\x1b') continue;
    const bool lone = i + 1 == s.input.size() || (s.input[i + 1] != '[' && s.input[i + 1] != 'O');
    if (!lone) continue;
    s.input.erase(0, i + 1);
    s.esc_pending = true;
    break;
  }
  if (s.esc_pending && !s.writing) {
    s.esc_pending = false;
    throw OutputStopped{};
  }
}

// Waits up to `timeout_ms` (-1: without end) for input and appends what came. False when nothing
// came: the time ran out, or a signal woke us (a resize is drawn by the waiter's wake service).
bool read_more(State& s, int timeout_ms) {
  if (s.in_fd < 0 && timeout_ms == 0) {  // no keyboard: a look for signals, once per map
    s.waiter.look();
    return false;
  }
  WaitFd in{s.in_fd, kReadable, 0};
  // A key wait reads the keyboard itself.
  if (s.esc_stops) s.waiter.unwatch(s.in_fd);
  try {
    s.waiter.wait(&in, 1, s.waiter.deadline(timeout_ms));
  } catch (...) {
    if (s.esc_stops) s.waiter.watch(s.in_fd, [&s] { take_keys_during_output_wait(s); });
    throw;
  }
  if (s.esc_stops) s.waiter.watch(s.in_fd, [&s] { take_keys_during_output_wait(s); });
  if (in.revents & kInvalid) end_of_input(s);
  if (!(in.revents & (kReadable | kHungUp | kFailed))) return false;
  char buf[kReadChunk];
  const long n = read_ready(s.in_fd, buf, sizeof buf);
  if (n > 0) {
    s.input.append(buf, static_cast<std::size_t>(n));
    return true;
  }
  if (n < 0) return false;
  end_of_input(s);  // 0 bytes: end of the input; EIO: the terminal hung up
}

// Whether taking `d` from `input` drops the start of a control sequence (ESC [ or ESC O with
// parameters) that has not reached its final byte yet.
bool cuts_off_sequence(const std::string& input, const DecodedKey& d) {
  if (!d.key.empty() || d.used < 2 || d.used != input.size()) return false;
  if (input[0] != '\x1b' || (input[1] != '[' && input[1] != 'O')) return false;
  const auto last = static_cast<unsigned char>(input[d.used - 1]);
  return d.used == 2 || last < 0x40 || last > 0x7e;
}

// Drops the parameter and intermediate bytes of a cut-off sequence and its final byte; any
// other byte ends the tail and stays as a key.
void drop_sequence_tail(State& s) {
  if (now_ms(s) > s.skip_until_ms) {
    s.skip_sequence_tail = false;
    return;
  }
  std::size_t i = 0;
  while (i < s.input.size() && static_cast<unsigned char>(s.input[i]) >= 0x20 &&
         static_cast<unsigned char>(s.input[i]) <= 0x3f)
    ++i;
  if (i < s.input.size()) {
    const auto b = static_cast<unsigned char>(s.input[i]);
    if (b >= 0x40 && b <= 0x7e) ++i;
    s.skip_sequence_tail = false;
  }
  s.input.erase(0, i);
}

std::string next_key(State& s, bool block) {
  for (;;) {
    s.waiter.end_if_signalled();
    if (!s.input.empty()) {
      if (!s.in_tty) {  // piped keys are raw bytes, one key each
        std::string key(1, s.input[0]);
        s.input.erase(0, 1);
        return key;
      }
      if (s.skip_sequence_tail) {
        drop_sequence_tail(s);
        continue;
      }
      DecodedKey d = decode_key(s.input, false);
      if (d.used == 0) {
        // A lone Esc or the start of a sequence: the rest of a sequence follows at once.
        if (read_more(s, kEscWaitMs)) continue;
        d = decode_key(s.input, true);
      }
      s.skip_sequence_tail = cuts_off_sequence(s.input, d);
      if (s.skip_sequence_tail) s.skip_until_ms = now_ms(s) + kSequenceTailMs;
      s.input.erase(0, d.used);
      if (!d.key.empty()) return d.key;
      continue;
    }
    if (!read_more(s, block ? -1 : 0) && !block) return {};
  }
}

}  // namespace

TerminalHost::TerminalHost(Waiter& waiter, int in_fd, int out_fd, TerminalLook look)
    : state_(std::make_unique<State>(waiter)) {
  State& s = *state_;
  s.in_fd = in_fd;
  s.out_fd = out_fd;
  s.in_tty = is_terminal(in_fd);
  s.out_tty = is_terminal(out_fd);
  if (s.out_tty) s.own_out = reopen_terminal(out_fd);
  install_terminal_signals(waiter.signal_fd());
  hand_screen_sequences(kTerminalEnter, kTerminalRestore);
  s.raw = s.in_tty && take_raw_keyboard(in_fd, s.modes);
  arm_terminal_restore(in_fd, s.raw ? &s.modes : nullptr, out_fd, false);
  if (s.out_tty) {
    s.size = query_size(out_fd);
    s.view.charset = look.charset;
    s.view.colour = look.colour;
  }
  // What is held back goes out by the frame rule before a wait, so that the screen is current
  // while the program waits, and a look for a key between maps writes nothing; a resize or a
  // resume that wakes a wait is drawn at once. An Esc seen during a frame's own wait stops the
  // next one.
  waiter.set_before_wait([&s](int wait_ms) {
    if (s.out_tty && frame_due(s, wait_ms)) flush_frame(s);
    if (s.esc_pending && s.esc_stops && !s.writing) {
      s.esc_pending = false;
      throw OutputStopped{};
    }
  });
  waiter.set_on_wake([&s] { flush_frame(s); });
}

TerminalHost::~TerminalHost() {
  State& s = *state_;
  if (!s.finished) finish(s.model, "");
  s.waiter.set_before_wait(nullptr);
  s.waiter.set_on_wake(nullptr);
  remove_terminal_signals();
}

void TerminalHost::screen_changed(const ScreenCells& cells) {
  State& s = *state_;
  note_model(s, cells);
  if (s.out_tty && s.dirty && frame_due(s, 0)) flush_frame(s);
}

void TerminalHost::show_now(const ScreenCells& cells) {
  State& s = *state_;
  note_model(s, cells);
  flush_frame(s);
}

std::string TerminalHost::poll_key(const ScreenCells& cells) {
  State& s = *state_;
  note_model(s, cells);
  s.waiter.end_if_signalled();
  if (s.out_tty && frame_due(s, 0)) flush_frame(s);
  return next_key(s, false);
}

std::string TerminalHost::wait_key(const ScreenCells& cells) {
  State& s = *state_;
  note_model(s, cells);
  s.waiter.end_if_signalled();
  flush_frame(s);
  return next_key(s, true);
}

void TerminalHost::write_stdout(std::string_view bytes) {
  State& s = *state_;
  if (s.out_gone) return;
  // Nothing to report to when standard output is gone; the run goes on as it would.
  if (!write_out(s, bytes) && s.out_tty) s.out_gone = true;
}

bool TerminalHost::stdin_is_console() const { return state_->in_tty; }
bool TerminalHost::stdout_is_console() const { return state_->out_tty; }

void TerminalHost::set_esc_stops_output_waits(bool on) {
  State& s = *state_;
  if (!s.in_tty || s.esc_stops == on) return;
  s.esc_stops = on;
  s.esc_pending = false;
  if (on) {
    s.waiter.watch(s.in_fd, [&s] { take_keys_during_output_wait(s); });
  } else {
    s.waiter.unwatch(s.in_fd);
  }
}

void TerminalHost::discard_typed_keys() {
  State& s = *state_;
  if (!s.in_tty) return;
  drop_typed_input(s.in_fd);
  s.input.clear();
}

void TerminalHost::pause_ms(int ms) {
  State& s = *state_;
  flush_frame(s);
  // A terminating signal cuts it short; the next key poll ends the program by it.
  const Deadline until = s.waiter.deadline(ms);
  while (!until.expired() && !pending_terminating_signal())
    s.waiter.wait(nullptr, 0, until, -1, OnSignal::kGoOn);
}

void TerminalHost::finish(const ScreenCells& cells, std::string_view main_screen_text) {
  State& s = *state_;
  if (s.finished) return;
  note_model(s, cells);
  s.ending = pending_terminating_signal() != 0;
  s.ending_until_ms = now_ms(s) + kEndingWriteMs;
  // Brought up to date even though the alternate screen goes: on terminals without one (the
  // Linux console) this is what stays on the screen.
  if (s.entered) flush_frame(s);
  s.finished = true;
  if (s.entered && !s.out_gone) {
    // Written here through the one wait, so that a slow terminal still gets all of it; the
    // handlers' own restore is then only the keyboard modes.
    if (!write_out(s, kTerminalRestore)) s.out_gone = true;
    arm_terminal_restore(s.in_fd, s.raw ? &s.modes : nullptr,
                         s.own_out ? s.own_out.get() : s.out_fd, false);
  }
  restore_terminal_now();
  if (s.out_tty && !s.out_gone && !main_screen_text.empty()) write_out(s, main_screen_text);
}

std::unique_ptr<TerminalHost> start_terminal_host(Waiter& waiter, TerminalLook look) {
  return std::make_unique<TerminalHost>(waiter, 0, 1, look);
}

// No keyboard descriptor: poll() skips a negative one, so the waits see only the wake-ups of
// signals, and nothing takes the terminal's modes.
std::unique_ptr<TerminalHost> start_display_host(Waiter& waiter, TerminalLook look) {
  return std::make_unique<TerminalHost>(waiter, -1, 1, look);
}

}  // namespace ktx
