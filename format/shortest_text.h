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

// The longest text of a single: a sign, 14 digits of a whole number (past them the exponent
// form is shorter) and the ".0" of a real.
constexpr std::size_t kLongestNumberText = 17;

// The texts of the values a writer repeats (a box's corners stand in its ring, its extents and
// its data, and sheets side by side share their edges), each made once while it stays in the
// table: shortest_number's, or shortest_real's when `real`, or either by the call. A value
// whose place another takes is made again when it comes back.
struct RepeatedTexts {
  bool real = false;
  static constexpr int kKept = 1024;
  struct Kept {
    std::uint32_t bits = 0;
    std::uint8_t length = 0;       // of shortest_number's text; 0: no value here yet
    std::uint8_t real_length = 0;  // with the ".0" a whole number takes as a real
    char text[kLongestNumberText] = {};
  };
  Kept kept[kKept] = {};
};
void append_repeated(std::string& out, RepeatedTexts& texts, float value);
void append_repeated(std::string& out, RepeatedTexts& texts, float value, bool real);
// The same written at `at`, which has room for kLongestNumberText bytes; the end of the text.
char* put_repeated(char* at, RepeatedTexts& texts, float value, bool real);

// The text through std::to_chars alone, which the quick way must equal byte for byte.
std::string shortest_number_by_to_chars(float value);

}  // namespace ktx
