// Keyboard poll through the host, the numeric-value rule and upper case.
#include "console/keyboard.h"

#include "console/scripted_answers.h"
#include "platform/run_error.h"

namespace ktx {

// With scripted answers the host is still polled, as it draws the screen and ends the run on a
// signal; a key it may have is dropped.
std::string poll_keyboard(Console& con) {
  std::string key = con.host ? con.host->poll_key(con.cells) : std::string();
  return con.answers ? poll_answers(*con.answers) : key;
}

std::string wait_keyboard(Console& con) {
  if (con.answers) {
    if (con.host) con.host->poll_key(con.cells);
    // Used up: the run ends as at the end of piped keys.
    std::optional<std::string> key = take_answer(*con.answers);
    if (!key) throw ProgramEnd{0};
    return *key;
  }
  if (!con.host) throw ProgramEnd{0};
  for (;;) {
    std::string key = con.host->wait_key(con.cells);
    if (!key.empty()) return key;
  }
}

int numeric_value(std::string_view key) {
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return key[0] - '0';
  return 0;
}

std::string upper_case(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace ktx
