// The shortest decimal text of a single value, as std::to_chars writes it, with a quick way for
// the numbers of few decimals that map extents are made of.
#pragma once

#include <cstdint>
#include <string>

namespace ktx {

// The shortest decimal that reads back as the same single-precision value: 37.5, -0.1, 152.
// Finite values only; the caller keeps NaN and infinities out of its numbers.
std::string shortest_number(float value);
void append_shortest_number(std::string& out, float value);
// The same with a decimal point always, for readers that type a field by its text (GDAL takes
// "-180" as an integer): -180.0, 37.5, 1e-07.
std::string shortest_real(float value);
void append_shortest_real(std::string& out, float value);

// The texts of the few values a writer repeats (a box's corners stand in its ring and in its
// extents), each made once: shortest_number's, or shortest_real's when `real`.
struct RepeatedTexts {
  bool real = false;
  static constexpr int kKept = 8;
  int count = 0;
  std::uint32_t bits[kKept] = {};
  std::uint8_t length[kKept] = {};
  char text[kKept][16] = {};
};
void append_repeated(std::string& out, RepeatedTexts& texts, float value);

// The text through std::to_chars alone, which the quick way must equal byte for byte.
std::string shortest_number_by_to_chars(float value);

}  // namespace ktx
