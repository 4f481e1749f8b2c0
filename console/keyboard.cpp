// Keyboard poll through the host, the numeric-value rule and upper case.
#include "console/keyboard.h"

#include "basic/run_error.h"
#include "platform/program_end.h"

namespace ktx {

// Both key functions pass the console's cells to its host; without a host, polling returns an
// empty string.
std::string poll_keyboard(Console& con) {
  return con.host ? con.host->poll_key(con.cells) : std::string();
}

std::string wait_keyboard(Console& con) {
  // Without a host the loop below could never receive a key.
  if (!con.host) throw ProgramEnd{0};
  for (;;) {
    std::string key = con.host->wait_key(con.cells);
    if (!key.empty()) return key;
  }
}

int numeric_value(std::string_view key) {
  // The size test comes first, so an empty key never reaches key[0].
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
