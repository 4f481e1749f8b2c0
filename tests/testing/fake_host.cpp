// The fake host's key queue.
#include "tests/testing/fake_host.h"

namespace ktx {

std::string FakeHost::poll_key(const ScreenCells&) {
  if (keys.empty()) return "";
  std::string k = keys.front();
  keys.pop_front();
  return k;
}

std::string FakeHost::wait_key(const ScreenCells& cells) {
  if (keys.empty()) throw ProgramEnd{0};
  return poll_key(cells);
}

}  // namespace ktx
