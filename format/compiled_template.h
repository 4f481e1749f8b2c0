// Field templates parsed once, for lines filled from the same template again and again: the bytes
// a templated print statement writes, without finding the fields anew for every line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "format/field_template.h"

namespace ktx {

struct CompiledField {
  TemplateField field;
  std::size_t literal_end = 0;  // the literal text after the field runs up to here
};

struct CompiledTemplate {
  std::string text;
  std::vector<CompiledField> fields;  // in order; never empty
  std::size_t room = 0;               // the most one pass through all the fields writes
};

// Every field of the template, found as the print statement's walk finds them. A template
// without a field, or with a digit field longer than 24 characters anywhere, is "Illegal function
// call" here, at once, where the walk says so only when an item reaches it.
CompiledTemplate compile_template(std::string_view text);

// What item `i` of a statement through the template writes (i counted from 0, going round the
// fields as the walk does), put at `out`, which has room for a pass (t.room); returns the end.
// That is the text before the first field when the item starts the template, the filled field,
// then the literal text up to the next field or the end. A text for a digit field or a number
// for a string field is "Type mismatch", once the text before the first field is put, as the
// walk has written it by then.
char* put_number_item(char* out, const CompiledTemplate& t, std::size_t i, float value);
char* put_text_item(char* out, const CompiledTemplate& t, std::size_t i, std::string_view text);

}  // namespace ktx
