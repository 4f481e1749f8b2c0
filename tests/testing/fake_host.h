// An in-memory console host for tests: keys come from a queue, standard output is collected.
#pragma once

#include <deque>
#include <string>

#include "platform/program_end.h"
#include "terminal/console_host.h"

namespace ktx {

class FakeHost : public ConsoleHost {
 public:
  // Keys handed out one per poll; when the queue runs dry, polls give "" and a wait ends the
  // program as the end of piped input does.
  std::deque<std::string> keys;
  std::string stdout_bytes;
  bool stdin_console = false;
  bool stdout_console = false;
  int frames = 0;
  int finishes = 0;
  std::string main_screen_text;

  void queue_keys(std::string_view each_byte_a_key) {
    for (char c : each_byte_a_key) keys.emplace_back(1, c);
  }

  void screen_changed(const ScreenCells&) override { ++frames; }
  std::string poll_key(const ScreenCells&) override;
  std::string wait_key(const ScreenCells&) override;
  void write_stdout(std::string_view bytes) override { stdout_bytes.append(bytes); }
  bool stdin_is_console() const override { return stdin_console; }
  bool stdout_is_console() const override { return stdout_console; }
  void discard_typed_keys() override {}
  void pause_ms(int) override {}
  void finish(const ScreenCells&, std::string_view text) override {
    ++finishes;
    main_screen_text = std::string(text);
  }
};

}  // namespace ktx
