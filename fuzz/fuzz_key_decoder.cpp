// Fuzz target: keyboard byte streams through the key decoder, arriving all at once or a byte at a
// time, with and without the Esc wait running out between bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/key_decoder.h"

namespace {

using ktx::decode_key;
using ktx::DecodedKey;

// The longest unfinished sequence the decoder may wait on.
constexpr std::size_t kLongestSequence = 32;

[[noreturn]] void fail(const char* what, std::string_view bytes) {
  std::fprintf(stderr, "fuzz_key_decoder: %s; input:", what);
  for (unsigned char c : bytes) std::fprintf(stderr, " %02x", c);
  std::fprintf(stderr, "\n");
  std::abort();
}

// A key string is empty, one character other than code 0, or code 0 and one extended code.
void check_key(const DecodedKey& d, std::string_view bytes, bool settled) {
  if (d.used > bytes.size()) fail("used more bytes than there were", bytes);
  if (d.used == 0 && (settled || !d.key.empty())) fail("no progress although settled", bytes);
  if (d.used == 0 && bytes.size() >= kLongestSequence) fail("waits on too long a fragment", bytes);
  const std::string& k = d.key;
  if (k.size() > 2) fail("key string longer than two", bytes);
  if (k.size() == 1 && k[0] == '\0') fail("a lone code 0 as key", bytes);
  if (k.size() == 2 && (k[0] != '\0' || k[1] == '\0'))
    fail("two-character key not extended", bytes);
}

struct Keys {
  std::vector<std::string> keys;
  // A sequence ran to the longest length without ending: what follows it depends on how the
  // bytes were split up (a whole read drops up to the next break, a short one the first 32).
  bool runaway = false;
};

// The host's loop: decode what has arrived; an unfinished sequence waits for the next byte, or,
// when `wait_runs_out` says the Esc wait ran out first, is settled as it stands.
Keys keys_of(std::string_view stream, std::size_t chunk, bool wait_runs_out) {
  Keys out;
  std::string input;
  std::size_t next = 0;
  while (next < stream.size() || !input.empty()) {
    if (input.empty()) {
      input.append(stream.substr(next, chunk));
      next += chunk;
    }
    DecodedKey d = decode_key(input, false);
    check_key(d, input, false);
    if (d.used == 0) {
      if (next < stream.size() && !wait_runs_out) {
        input.append(stream.substr(next, chunk));
        next += chunk;
        continue;
      }
      d = decode_key(input, true);
      check_key(d, input, true);
    }
    out.runaway |= d.used >= kLongestSequence;
    input.erase(0, d.used);
    if (!d.key.empty()) out.keys.push_back(d.key);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view stream(reinterpret_cast<const char*>(data), size);
  const Keys whole = keys_of(stream, stream.size() + 1, false);
  const Keys bytewise = keys_of(stream, 1, false);
  // A sequence that waits for its next byte decodes as it would have with all bytes at hand.
  if (!whole.runaway && !bytewise.runaway && bytewise.keys != whole.keys)
    fail("byte-at-a-time keys differ from whole input", stream);
  keys_of(stream, 1, true);
  keys_of(stream, 3, true);
  return 0;
}
