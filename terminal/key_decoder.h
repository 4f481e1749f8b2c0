// Terminal keyboard bytes to the console's key strings: one character, or code 0 and the PC
// extended code. Pure, so the terminal host only feeds it bytes and the Esc wait's outcome.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ktx {

// How long a lone Esc waits for the rest of a sequence before it counts as the Esc key.
constexpr int kEscWaitMs = 30;

struct DecodedKey {
  std::size_t used = 0;  // bytes taken from the front; 0: an unfinished sequence, wait for more
  std::string key;       // empty when the bytes give no key (unknown sequence, unmapped character)
};

// Decodes the first key of `bytes` (not empty). With `no_more_coming` (the Esc wait ran out) an
// unfinished sequence is settled now: a lone Esc is the Esc key, a lone Esc and letter is
// Alt+letter, a longer fragment is dropped.
DecodedKey decode_key(std::string_view bytes, bool no_more_coming);

}  // namespace ktx
