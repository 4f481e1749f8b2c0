// Fuzz target: arbitrary bytes as singles (four bytes each, little-endian) through the shortest
// number text, whose quick way must equal std::to_chars byte for byte, and the real's text
// within its longest.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "format/shortest_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    const std::uint32_t bits = data[i] | data[i + 1] << 8 | data[i + 2] << 16 |
                               static_cast<std::uint32_t>(data[i + 3]) << 24;
    const float value = std::bit_cast<float>(bits);
    const std::string quick = ktx::shortest_number(value);
    const std::string reference = ktx::shortest_number_by_to_chars(value);
    if (quick != reference) {
      std::fprintf(stderr, "fuzz_shortest_text: %08x gives %s, to_chars %s\n", bits, quick.c_str(),
                   reference.c_str());
      std::abort();
    }
    if (ktx::shortest_real(value).size() > ktx::kLongestNumberText) {
      std::fprintf(stderr, "fuzz_shortest_text: %08x gives %s, longer than kLongestNumberText\n",
                   bits, ktx::shortest_real(value).c_str());
      std::abort();
    }
  }
  return 0;
}
