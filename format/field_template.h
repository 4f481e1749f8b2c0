// Field templates: finding digit and string fields in a template text, and filling them with a
// number or a text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ktx {

// Longest digit field a template may hold, point included.
constexpr int kMaxDigitFieldWidth = 24;

struct TemplateField {
  bool is_digit = false;
  std::size_t start = 0;   // offset in the template
  std::size_t length = 0;  // characters of the template it covers
  int p = 0;               // digit field: integer positions
  int q = 0;               // digit field: decimals
  bool has_point = false;
};

// The first field at or after `from`, or none. A digit field longer than 24 characters is
// "Illegal function call".
std::optional<TemplateField> find_field(std::string_view field_template, std::size_t from);

// A digit field of p integer positions and q decimals filled with v, including the "%" forms
// for values too wide for it.
std::string digit_field_text(int p, int q, bool has_point, float value);
// Room for any digit field's text: its widest "%" form with an exponent.
constexpr std::size_t kMaxDigitFieldText = 2 * kMaxDigitFieldWidth + 8;
// The same text written at out, which has room for kMaxDigitFieldText; returns its end.
char* put_digit_field_text(char* out, int p, int q, bool has_point, float value);
// The same by the general way, through the 16-digit form, for every value; digit_field_text
// takes a shorter way for the common values, which a test holds to this one.
std::string digit_field_text_general(int p, int q, bool has_point, float value);

// A string field of width w (2 or more) filled with t: cut to w, or padded with blanks.
std::string string_field_text(std::size_t width, std::string_view text);

}  // namespace ktx
