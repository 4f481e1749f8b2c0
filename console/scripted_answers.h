// Answers given in advance, for a run that nobody sits at: a console host of its own, drawing
// through the display it is given, whose waits take the next answer and whose polls find no key.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "terminal/console_host.h"

namespace ktx {

struct ScriptedAnswers {
  std::deque<std::string> keys;  // one key string per wait, in the order the waits come
};

// What a poll finds: never a key, so a listing runs to its end or to its limit.
std::string poll_answers(const ScriptedAnswers& answers);
// The answer to the next wait, taken off the queue; nothing once they are used up.
std::optional<std::string> take_answer(ScriptedAnswers& answers);

// The host of a scripted run. `display` (may be null) still draws the screen and ends the run
// on a signal; a key it may have counts for nothing. Once the answers are used up, a wait ends
// the run as the end of piped keys does. Nobody hears the bell unless a terminal shows it.
class ScriptedHost final : public ConsoleHost {
 public:
  ScriptedHost(ConsoleHost* display, ScriptedAnswers answers)
      : display_(display), answers_(std::move(answers)) {}
  // The answers from here on (before them, a wait finds none).
  void give_answers(ScriptedAnswers answers) { answers_ = std::move(answers); }

  void screen_changed(const ScreenCells& cells) override;
  void show_now(const ScreenCells& cells) override;
  std::string poll_key(const ScreenCells& cells) override;
  std::string wait_key(const ScreenCells& cells) override;
  void write_stdout(std::string_view bytes) override;
  void ring_bell() override;
  bool stdin_is_console() const override { return false; }
  bool stdout_is_console() const override;
  void discard_typed_keys() override {}
  void pause_ms(int ms) override;
  void finish(const ScreenCells& cells, std::string_view main_screen_text) override;

 private:
  ConsoleHost* display_;
  ScriptedAnswers answers_;
};

}  // namespace ktx
