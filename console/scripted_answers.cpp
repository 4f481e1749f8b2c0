// Answers given in advance: the waits take them in turn, the polls find nothing.
#include "console/scripted_answers.h"

namespace ktx {

std::string poll_answers(const ScriptedAnswers&) { return {}; }

std::optional<std::string> take_answer(ScriptedAnswers& answers) {
  if (answers.keys.empty()) return std::nullopt;
  std::string key = std::move(answers.keys.front());
  answers.keys.pop_front();
  return key;
}

}  // namespace ktx
