// Print statements: text and number items with their separators, print zones and the fit check,
// written to the screen or to an output channel, optionally through a field template.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace ktx {

enum class Sep { kSemicolon, kComma, kEnd };

constexpr int kPrintZoneWidth = 14;
constexpr int kUnlimitedWidth = 255;

// Where a print statement writes: the screen, or an output channel (disk file, printer device).
class PrintTarget {
 public:
  virtual ~PrintTarget() = default;
  virtual int column() const = 0;      // counted from 0
  virtual int line_width() const = 0;  // 1-255; 255 is unlimited
  virtual void write(std::string_view bytes) = 0;
  virtual void line_end() = 0;
  virtual bool open_for_reading() const { return false; }
};

// The screen: its column is the cursor's, its width 80, its line end the screen's new line.
class ScreenTarget : public PrintTarget {
 public:
  explicit ScreenTarget(Console& con) : con_(con) {}
  int column() const override;
  int line_width() const override { return kScreenColumns; }
  void write(std::string_view bytes) override;
  void line_end() override;

 private:
  Console& con_;
};

// The column of a disk file or the printer device after `bytes`: +1 for every code from 32 up,
// 0 after a carriage return; on the printer a backspace takes one off while above 0.
int advance_column(int column, std::string_view bytes, bool printer_device);

// Line width of an output channel: 1-255, else "Illegal function call".
int checked_line_width(int width);

struct PrintStatement {
  PrintTarget* target = nullptr;
  std::string field_template;  // empty: plain statement
  bool has_template = false;
  std::size_t walk = 0;        // where the next search for a field begins
  bool field_pending = false;
  std::size_t field_start = 0, field_length = 0;
};

// A null target is "no channel open under that number" ("Bad file name or number").
PrintStatement begin_print(PrintTarget* target);
void attach_template(PrintStatement& st, std::string_view field_template);
void print_text(PrintStatement& st, std::string_view text, Sep sep);
void print_number(PrintStatement& st, float value, Sep sep);
void print_integer(PrintStatement& st, std::int16_t value, Sep sep);
// Closes a statement whose last item had a semicolon; writes nothing.
void end_statement(PrintStatement& st);

// Number texts without the item's trailing blank: " 700", "-5", " .5", " 2.5E+07".
std::string number_text(std::int16_t value);
std::string number_text(float value);

// A digit field of p integer positions and q decimals (q 0: no point) filled with v, including
// the "%" forms for values too wide for it.
std::string digit_field_text(int p, int q, bool has_point, float value);

}  // namespace ktx
