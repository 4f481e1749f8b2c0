// The page's rows as its script reads them: a column a field, each written in the shortest of a
// few forms that the script unpacks to the same texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ktx {

// Whole numbers: {"from":A,"step":S} when they step evenly, {"delta":[...]} (each the difference
// from the one before, the first from 0) or the values themselves, whichever is shorter.
void append_int_column(std::string& out, const std::vector<std::int64_t>& values);

// Texts: {"values":[...],"index":[...]} (each text once), or the texts themselves, whichever is
// shorter.
void append_text_column(std::string& out, const std::vector<std::string>& utf8);

// Numbers as the exports' shortest texts: {"decimals":D,"unit":U,"k":INTS} when every text is
// K x U hundredths (D = 2), thousandths (3) and so on, as the script writes a decimal back; or
// each one's cell, the text itself, or [text, report's text] where the script could not show
// it as the report does.
void append_number_column(std::string& out, const std::vector<float>& values);

// The text of the decimal u / 10^decimals as the script writes it: no exponent, no trailing zero
// after the point, no point after a whole number.
std::string decimal_text(std::int64_t u, int decimals);

}  // namespace ktx
