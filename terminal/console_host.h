// What the console needs of the host: drawing the screen model, keys, standard output, the end.
#pragma once

#include <string>
#include <string_view>

#include "terminal/cells.h"

namespace ktx {

// Not a failure: Esc pressed while a report waits for its output (a printer or a FIFO that takes
// nothing). The report stops there, and what it had not handed over is dropped.
struct OutputStopped {};

class ConsoleHost {
 public:
  virtual ~ConsoleHost() = default;

  // The screen model changed. The host may hold the frame back to coalesce a burst of changes.
  virtual void screen_changed(const ScreenCells& cells) = 0;
  // The screen model changed and is to be seen now, not at the next frame: a menu, the end of a
  // report.
  virtual void show_now(const ScreenCells& cells) { screen_changed(cells); }

  // One key string: "" when no key is waiting, one character, or code 0 and an extended code.
  // Never waits for a key. At the end of non-terminal input, or after a terminating signal,
  // throws ProgramEnd.
  virtual std::string poll_key(const ScreenCells& cells) = 0;

  // Brings the terminal fully up to date, then blocks in the kernel until a key string arrives.
  virtual std::string wait_key(const ScreenCells& cells) = 0;

  // Bytes for standard output (the bell; the error report when standard output is no terminal).
  virtual void write_stdout(std::string_view bytes) = 0;
  // The bell: a BEL on standard output.
  virtual void ring_bell() { write_stdout("\a"); }

  virtual bool stdin_is_console() const = 0;
  virtual bool stdout_is_console() const = 0;

  // While on, Esc typed during a wait for the output (not a key wait) throws OutputStopped out of
  // that wait, so that a report whose printer takes nothing can still be stopped.
  virtual void set_esc_stops_output_waits(bool) {}

  // Drops the keys already typed (before the error report's key wait).
  virtual void discard_typed_keys() = 0;
  virtual void pause_ms(int ms) = 0;

  // Brings the terminal up to date and gives it back (modes, cursor, colours, main screen); then
  // writes `main_screen_text` on the main screen so the user still sees it. Safe to call twice.
  virtual void finish(const ScreenCells& cells, std::string_view main_screen_text) = 0;
};

}  // namespace ktx
