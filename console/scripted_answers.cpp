// Answers given in advance: the waits take them in turn, the polls find nothing.
#include "console/scripted_answers.h"

#include "basic/run_error.h"
#include "platform/program_end.h"

namespace ktx {

// Plays prepared keys to the program as if typed, and passes drawing, output, pauses and the
// finish on to a display when there is one. The queue belongs to the host and gets one key shorter
// with each wait, while polls leave it as it is. A wait that finds it empty throws ProgramEnd with
// status 0 and does not return.
std::string poll_answers(const ScriptedAnswers&) { return {}; }

std::optional<std::string> take_answer(ScriptedAnswers& answers) {
  if (answers.keys.empty()) return std::nullopt;
  std::string key = std::move(answers.keys.front());
  answers.keys.pop_front();
  return key;
}

void ScriptedHost::screen_changed(const ScreenCells& cells) {
  if (display_) display_->screen_changed(cells);
}

void ScriptedHost::show_now(const ScreenCells& cells) {
  if (display_) display_->show_now(cells);
}

std::string ScriptedHost::poll_key(const ScreenCells& cells) {
  // Called for what the display does during a poll, such as ending the run on a signal; the key it
  // returns is dropped.
  if (display_) display_->poll_key(cells);
  return poll_answers(answers_);
}

std::string ScriptedHost::wait_key(const ScreenCells& cells) {
  // The menu that waits is seen at once, as in the dialogue; the poll ends the run on a signal.
  if (display_) {
    display_->show_now(cells);
    display_->poll_key(cells);
  }
  std::optional<std::string> key = take_answer(answers_);
  if (!key) throw ProgramEnd{0};
  return *key;
}

void ScriptedHost::write_stdout(std::string_view bytes) {
  if (display_) display_->write_stdout(bytes);
}

void ScriptedHost::ring_bell() {
  // In a log the bell is only noise.
  if (display_ && display_->stdout_is_console()) display_->ring_bell();
}

bool ScriptedHost::stdout_is_console() const { return display_ && display_->stdout_is_console(); }

void ScriptedHost::pause_ms(int ms) {
  if (display_) display_->pause_ms(ms);
}

void ScriptedHost::finish(const ScreenCells& cells, std::string_view main_screen_text) {
  if (display_) display_->finish(cells, main_screen_text);
}

}  // namespace ktx
