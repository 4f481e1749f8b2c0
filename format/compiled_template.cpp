// Compiled field templates: the fields found once, and each item's bytes put straight into the
// caller's line.
#include "format/compiled_template.h"

#include <algorithm>
#include <optional>

#include "basic/run_error.h"

namespace ktx {

namespace {

char* put(char* out, std::string_view bytes) { return std::copy(bytes.begin(), bytes.end(), out); }

const CompiledField& field_for(const CompiledTemplate& t, std::size_t i, bool is_number,
                               char*& out) {
  const std::size_t n = i < t.fields.size() ? i : i % t.fields.size();
  const CompiledField& f = t.fields[n];
  if (n == 0) out = put(out, std::string_view(t.text).substr(0, f.field.start));
  if (f.field.is_digit != is_number) throw RunError(kTypeMismatch, Op::kTemplate);
  return f;
}

char* put_literal_after(char* out, const CompiledTemplate& t, const CompiledField& f) {
  const std::size_t after = f.field.start + f.field.length;
  return put(out, std::string_view(t.text).substr(after, f.literal_end - after));
}

}  // namespace

CompiledTemplate compile_template(std::string_view text) {
  CompiledTemplate t;
  t.text = std::string(text);
  t.room = text.size();
  for (std::optional<TemplateField> f = find_field(text, 0); f;
       f = find_field(text, f->start + f->length)) {
    if (!t.fields.empty()) t.fields.back().literal_end = f->start;
    t.fields.push_back({*f, text.size()});
    if (f->is_digit) t.room += kMaxDigitFieldText;
  }
  if (t.fields.empty()) throw RunError(kIllegalFunctionCall, Op::kTemplate);
  return t;
}

char* put_number_item(char* out, const CompiledTemplate& t, std::size_t i, float value) {
  const CompiledField& f = field_for(t, i, true, out);
  out = put_digit_field_text(out, f.field.p, f.field.q, f.field.has_point, value);
  return put_literal_after(out, t, f);
}

// A string field is cut to its width, or padded with blanks.
char* put_text_item(char* out, const CompiledTemplate& t, std::size_t i, std::string_view text) {
  const CompiledField& f = field_for(t, i, false, out);
  const std::string_view kept = text.substr(0, f.field.length);
  out = std::fill_n(put(out, kept), f.field.length - kept.size(), ' ');
  return put_literal_after(out, t, f);
}

}  // namespace ktx
