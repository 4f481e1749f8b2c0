// Answers given in advance, for a run that nobody sits at: each wait of the dialogue takes the next
// one, and no poll ever finds a key.
#pragma once

#include <deque>
#include <optional>
#include <string>

namespace ktx {

struct ScriptedAnswers {
  std::deque<std::string> keys;  // one key string per wait, in the order the waits come
};

// What a poll finds: never a key, so a listing runs to its end or to its limit.
std::string poll_answers(const ScriptedAnswers& answers);
// The answer to the next wait, taken off the queue; nothing once they are used up.
std::optional<std::string> take_answer(ScriptedAnswers& answers);

}  // namespace ktx
