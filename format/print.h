// Print statements: text and number items with their separators, print zones and the fit check,
// written to a print target (the screen, an output channel), optionally through a field template.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "format/field_template.h"
#include "format/number_text.h"

namespace ktx {

enum class Sep { kSemicolon, kComma, kEnd };

constexpr int kPrintZoneWidth = 14;
constexpr int kUnlimitedWidth = 255;

// Where a print statement writes: the screen, or an output channel (disk file, printer device).
// An output channel keeps its column with advance_column and ends lines with carriage return and
// line feed, setting its column to 0.
class PrintTarget {
 public:
  virtual ~PrintTarget() = default;
  virtual int column() const = 0;      // counted from 0
  virtual int line_width() const = 0;  // 1-255; 255 is unlimited
  virtual void write(std::string_view bytes) = 0;
  virtual void line_end() = 0;
  virtual bool open_for_reading() const { return false; }
};

// The column of a disk file or the printer device after `bytes`: +1 for every code from 32 up,
// 0 after a carriage return; on the printer a backspace takes one off while above 0.
int advance_column(int column, std::string_view bytes, bool printer_device);

// Line width of an output channel: 1-255, else "Illegal function call".
int checked_line_width(int width);

struct PrintStatement {
  PrintTarget* target = nullptr;
  bool has_template = false;
  std::string field_template;
  std::optional<TemplateField> pending;  // found but not yet filled
};

// A null target is "no channel open under that number" ("Bad file name or number"); a channel
// open for reading is "Bad file mode".
PrintStatement begin_print(PrintTarget* target);
// The same for a channel named by its number: only 1-255 are channel numbers.
PrintStatement begin_print(int channel_number, PrintTarget* target);
void attach_template(PrintStatement& st, std::string_view field_template);
// After an item with end, or end_statement, the statement object may be used again as a fresh
// statement on the same channel: its template starts again from its first character.
void print_text(PrintStatement& st, std::string_view text, Sep sep);
void print_number(PrintStatement& st, float value, Sep sep);
void print_integer(PrintStatement& st, std::int16_t value, Sep sep);
// Closes a statement whose last item had a semicolon; writes nothing.
void end_statement(PrintStatement& st);

// A text and a line end as one statement on a target ("" gives an empty line).
void print_line(PrintTarget& target, std::string_view text);

}  // namespace ktx
