// The page's rows as its script reads them: a column a field, each written in the shortest of a
// few forms that the script unpacks to the same texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ktx {

// Whole numbers: {"from":A,"step":S} when they step evenly, else the shortest of {"v":TEXT} (the
// values), {"dv":TEXT} (each the difference from the one before, the first from 0), {"rv":TEXT}
// and {"rdv":TEXT} (the same as runs: a value, then how many times it comes). TEXT is five bits
// a character, "A"-"f" ending a number and "g"-"_" its higher groups; but in "v" (never negative)
// and the run lengths, n is written as 2n, and -n as 2n - 1.
void append_int_column(std::string& out, const std::vector<std::int64_t>& values);

// Texts: {"values":[...],"index":INTS} (each text once), {"split":MARK,"text":TEXT} (the texts
// joined by a character none of them holds) or the texts themselves, whichever is shorter.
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
