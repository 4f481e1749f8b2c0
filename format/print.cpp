// The print service: plain items with print zones and the fit check, templated items through the
// template walk, and the column rules of the output channels.
#include "format/print.h"

#include "basic/run_error.h"

namespace ktx {

namespace {

struct Item {
  bool is_number = false;
  float number = 0;
  std::string_view text;
};

Item number_item(float value) {
  Item item;
  item.is_number = true;
  item.number = value;
  return item;
}

Item text_item(std::string_view text) {
  Item item;
  item.text = text;
  return item;
}

PrintTarget& target_of(const PrintStatement& st) {
  if (!st.target) throw RunError(kBadFileNameOrNumber, Op::kPrint);
  return *st.target;
}

void write_bytes(PrintTarget& t, std::string_view bytes) {
  if (!bytes.empty()) t.write(bytes);
}

// An item longer than the rest of a limited line starts a new one, unless the line is empty.
void fit_check(PrintTarget& t, std::size_t length) {
  const int width = t.line_width();
  if (width >= kUnlimitedWidth) return;
  const int col = t.column();
  if (col != 0 && static_cast<int>(length) > width - col) t.line_end();
}

// A comma always moves to the next zone: an item ending on a zone's first column gets a whole
// zone of blanks. On a limited line the last zone that cannot hold 14 more ends the line instead.
void next_zone(PrintTarget& t) {
  const int col = t.column();
  const int blanks = kPrintZoneWidth - col % kPrintZoneWidth;
  const int width = t.line_width();
  if (width < kUnlimitedWidth && blanks + kPrintZoneWidth > width - col) {
    if (col != 0) t.line_end();
    return;
  }
  t.write(std::string(static_cast<std::size_t>(blanks), ' '));
}

void finish_item(PrintStatement& st, Sep sep, bool templated) {
  PrintTarget& t = *st.target;
  switch (sep) {
    case Sep::kSemicolon:
      break;
    case Sep::kComma:
      // Templated lines are laid out by their template alone; a comma there acts as a semicolon.
      if (!templated) next_zone(t);
      break;
    case Sep::kEnd:
      t.line_end();
      st.pending.reset();
      break;
  }
}

void put_templated(PrintStatement& st, const Item& item) {
  PrintTarget& t = target_of(st);
  const std::string_view tmpl = st.field_template;
  if (!st.pending) {
    st.pending = find_field(tmpl, 0);
    if (!st.pending) throw RunError(kIllegalFunctionCall, Op::kTemplate);
    write_bytes(t, tmpl.substr(0, st.pending->start));
  }
  const TemplateField f = *st.pending;
  if (f.is_digit != item.is_number) throw RunError(kTypeMismatch, Op::kTemplate);
  write_bytes(t, f.is_digit ? digit_field_text(f.p, f.q, f.has_point, item.number)
                            : string_field_text(f.length, item.text));

  // The literal text after a field goes out with its item, up to the next field or the end.
  const std::size_t after = f.start + f.length;
  st.pending = find_field(tmpl, after);
  write_bytes(t, tmpl.substr(after, (st.pending ? st.pending->start : tmpl.size()) - after));
}

void put_item(PrintStatement& st, const Item& item, Sep sep) {
  PrintTarget& t = target_of(st);
  if (st.has_template) {
    put_templated(st, item);
    finish_item(st, sep, true);
    return;
  }
  if (item.is_number) {
    char text[kMaxNumberText + 1];
    char* end = put_number_text(text, item.number);
    *end++ = ' ';
    const std::string_view bytes(text, static_cast<std::size_t>(end - text));
    fit_check(t, bytes.size());
    t.write(bytes);
  } else {
    fit_check(t, item.text.size());
    write_bytes(t, item.text);
  }
  finish_item(st, sep, false);
}

}  // namespace

// The count is not cut to 8 bits: print zones stay in place however long a line grows.
int advance_column(int column, std::string_view bytes, bool printer_device) {
  // Most writes hold no control code at all: each byte counts one then, found without a branch
  // per byte.
  unsigned char controls = 0;
  for (char c : bytes) controls |= static_cast<unsigned char>(c) < 32 ? 1 : 0;
  if (controls == 0) return column + static_cast<int>(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32)
      ++column;
    else if (b == 13)
      column = 0;
    else if (b == 8 && printer_device && column > 0)
      --column;
  }
  return column;
}

int checked_line_width(int width) {
  if (width < 1 || width > kUnlimitedWidth) throw RunError(kIllegalFunctionCall, Op::kLineWidth);
  return width;
}

PrintStatement begin_print(PrintTarget* target) {
  if (!target) throw RunError(kBadFileNameOrNumber, Op::kPrint);
  if (target->open_for_reading()) throw RunError(kBadFileMode, Op::kPrint);
  PrintStatement st;
  st.target = target;
  return st;
}

PrintStatement begin_print(int channel_number, PrintTarget* target) {
  if (channel_number < 1 || channel_number > 255) throw RunError(kBadFileNameOrNumber, Op::kPrint);
  return begin_print(target);
}

void attach_template(PrintStatement& st, std::string_view field_template) {
  st.has_template = true;
  st.field_template = std::string(field_template);
  st.pending.reset();
}

void print_text(PrintStatement& st, std::string_view text, Sep sep) {
  put_item(st, text_item(text), sep);
}

void print_number(PrintStatement& st, float value, Sep sep) {
  put_item(st, number_item(value), sep);
}

// A 16-bit integer is exactly a single, and its text is the same either way.
void print_integer(PrintStatement& st, std::int16_t value, Sep sep) {
  put_item(st, number_item(static_cast<float>(value)), sep);
}

void end_statement(PrintStatement& st) { st.pending.reset(); }

void print_line(PrintTarget& target, std::string_view text) {
  PrintStatement st = begin_print(&target);
  print_text(st, text, Sep::kEnd);
}

}  // namespace ktx
