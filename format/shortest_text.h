// The shortest decimal text of a single value, as std::to_chars writes it, with a quick way for
// the numbers of few decimals that map extents are made of.
#pragma once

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

// The text through std::to_chars alone, which the quick way must equal byte for byte.
std::string shortest_number_by_to_chars(float value);

}  // namespace ktx
