// The console host over the process's terminal (or pipes and files): the screen model drawn on the
// terminal, keys decoded from it, signals turned into an orderly end, the terminal given back.
#pragma once

#include <memory>

#include "platform/wait.h"
#include "terminal/console_host.h"
#include "terminal/terminal_charset.h"

namespace ktx {

// How the screen is drawn on a terminal: the character set it shows, and whether in colour (off:
// the layout in the terminal's own colours, reverse video to highlight).
struct TerminalLook {
  Charset charset = Charset::kAscii;
  bool colour = true;
};

// Owns the terminal: raw keyboard mode and the alternate screen while it lives. Only one at a time
// (signal handlers are process-wide).
//
// On a terminal smaller than 80 x 25 the top left part of the screen that fits is drawn above the
// terminal's last row, which reads "ktxlst needs an 80 x 25 terminal"; the dialogue goes on, and
// the whole screen is drawn again as soon as the terminal is large enough.
class TerminalHost : public ConsoleHost {
 public:
  // Draws and waits through `waiter`, which lives as long as the host.
  TerminalHost(Waiter& waiter, int in_fd, int out_fd, TerminalLook look);
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void screen_changed(const ScreenCells& cells) override;
  void show_now(const ScreenCells& cells) override;
  std::string poll_key(const ScreenCells& cells) override;
  std::string wait_key(const ScreenCells& cells) override;
  void write_stdout(std::string_view bytes) override;
  bool stdin_is_console() const override;
  bool stdout_is_console() const override;
  void set_esc_stops_output_waits(bool on) override;
  void discard_typed_keys() override;
  void pause_ms(int ms) override;
  void finish(const ScreenCells& cells, std::string_view main_screen_text) override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// The host on standard input and standard output.
std::unique_ptr<TerminalHost> start_terminal_host(Waiter& waiter, TerminalLook look);
// The host on standard output alone, for a run whose keys are given in advance: standard input is
// not read and its modes stay as they are (Ctrl+C stays an interrupt); polls find no key.
std::unique_ptr<TerminalHost> start_display_host(Waiter& waiter, TerminalLook look);

}  // namespace ktx
