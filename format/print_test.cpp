// Print statements on output channels: separators, zones, the fit check,
// templated lines and the failures the service bounds.
#include "format/print.h"

#include <gtest/gtest.h>

#include <functional>

#include "basic/run_error.h"
#include "tests/testing/memory_channel.h"
#include "tests/testing/printer_sequences.h"

namespace ktx {
namespace {

const PrinterSequences& kPrinter = golden_sequences();

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

int error_code_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const RunError& e) {
    return e.code;
  }
  return 0;
}

TEST(AdvanceColumn, CountsPrintableBytesOnly) {
  const struct {
    int from;
    std::string bytes;
    bool printer;
    int to;
  } cases[] = {
      {0, kPrinter.laser_setup, true, 32},  // 36 bytes, 32 of them printable
      {0, kPrinter.epson_setup, true, 1},
      {0, kPrinter.laser_page_eject, true, 4},
      {5, kPrinter.laser_finish, true, 6},
      {0, kPrinter.epson_finish, true, 1},
      {3, "ab\rc", false, 1},                   // a carriage return starts again
      {3, "\n\t\x1a", false, 3},                // other control bytes leave it
      {2, "\b\b\b", true, 0},                   // backspace on the printer, never below 0
      {2, "\b", false, 2},                      // but not on a disk file
      {250, std::string(10, 'x'), false, 260},  // not cut to 8 bits
  };
  for (const auto& c : cases)
    EXPECT_EQ(advance_column(c.from, c.bytes, c.printer), c.to) << c.bytes;
}

TEST(PlainStatement, CommasMoveToTheNextZoneFromTheChannelColumn) {
  const struct {
    const char* what;
    bool printer;
    std::string before;  // written just before with a semicolon
    int zone_blanks;
  } cases[] = {
      {"disk file at column 0", false, "", 56},
      {"printer after the laser set-up", true, kPrinter.laser_setup, 52},
      {"printer at device column 1", true, kPrinter.epson_setup, 55},
  };
  for (const auto& c : cases) {
    MemoryChannel ch;
    ch.printer = c.printer;
    PrintStatement setup = begin_print(2, &ch);
    print_text(setup, c.before, Sep::kSemicolon);
    end_statement(setup);

    PrintStatement st = begin_print(2, &ch);
    for (int i = 0; i < 4; ++i) print_text(st, "", Sep::kComma);
    print_text(st, "MAP", Sep::kEnd);
    EXPECT_EQ(ch.bytes, c.before + blanks(c.zone_blanks) + "MAP\r\n") << c.what;
  }
}

TEST(PlainStatement, ItemsNumbersAndSeparatorsComeOutByteExact) {
  MemoryChannel ch;
  PrintStatement st = begin_print(&ch);
  print_text(st, "123456789", Sep::kComma);       // 5 blanks: the next item starts at column 14
  print_text(st, "12345", Sep::kComma);           // ends on column 19
  print_text(st, "ABCDEFGHIJKLMN", Sep::kComma);  // ends exactly at 42: a whole zone follows
  print_number(st, 1.0f, Sep::kSemicolon);
  print_text(st, " of ", Sep::kSemicolon);
  print_integer(st, 700, Sep::kEnd);
  print_text(st, "", Sep::kEnd);  // an empty line
  print_number(st, -2.25f, Sep::kSemicolon);
  end_statement(st);
  PrintStatement next = begin_print(&ch);  // continues the line at its column
  print_text(next, "x", Sep::kComma);
  print_text(next, "y", Sep::kEnd);
  EXPECT_EQ(ch.bytes, "123456789" + blanks(5) + "12345" + blanks(9) + "ABCDEFGHIJKLMN" +
                          blanks(14) + " 1  of  700 \r\n\r\n-2.25 x" + blanks(7) + "y\r\n");
}

TEST(PlainStatement, LimitedLinesGetLineEndsBeforeItemsAndForLastZones) {
  const struct {
    const char* what;
    int width;
    std::function<void(PrintStatement&)> print;
    const char* out;
  } cases[] = {
      {"item longer than the rest of the line", 10,
       [](PrintStatement& st) {
         print_text(st, "abcdef", Sep::kSemicolon);
         print_text(st, "ghijk", Sep::kEnd);
       },
       "abcdef\r\nghijk\r\n"},
      {"item exactly filling the rest", 10,
       [](PrintStatement& st) {
         print_text(st, "abcdef", Sep::kSemicolon);
         print_text(st, "ghij", Sep::kEnd);
       },
       "abcdefghij\r\n"},
      {"over-long item at column 0 is written whole", 4,
       [](PrintStatement& st) { print_text(st, "abcdef", Sep::kEnd); }, "abcdef\r\n"},
      {"number counted with its trailing blank", 5,
       [](PrintStatement& st) {
         print_text(st, "ab", Sep::kSemicolon);
         print_number(st, 75.0f, Sep::kEnd);
       },
       "ab\r\n 75 \r\n"},
      {"comma with room for another zone", 30,
       [](PrintStatement& st) {
         print_text(st, "a", Sep::kComma);
         print_text(st, "b", Sep::kEnd);
       },
       "a             b\r\n"},
      {"comma in the last zone ends the line", 27,
       [](PrintStatement& st) {
         print_text(st, "a", Sep::kComma);
         print_text(st, "b", Sep::kEnd);
       },
       "a\r\nb\r\n"},
      {"comma at column 0 of a short line does nothing", 20,
       [](PrintStatement& st) {
         print_text(st, "", Sep::kComma);
         print_text(st, "b", Sep::kEnd);
       },
       "b\r\n"},
  };
  for (const auto& c : cases) {
    MemoryChannel ch;
    ch.width = checked_line_width(c.width);
    PrintStatement st = begin_print(&ch);
    c.print(st);
    EXPECT_EQ(ch.bytes, c.out) << c.what;
  }
}

TEST(PlainStatement, UnlimitedLinesAreNeverBroken) {
  MemoryChannel ch;
  PrintStatement st = begin_print(&ch);
  for (int i = 0; i < 20; ++i) print_text(st, "0123456789ABCD", Sep::kComma);
  print_text(st, "", Sep::kEnd);
  EXPECT_EQ(ch.bytes.find('\r'), 20u * 28);
}

TEST(TemplatedStatement, WritesTheWorkedMapLineAndItsCutForm) {
  const std::string list_line = blanks(12) + "#### ##### #####km \\\\\\" + blanks(19) + "\\ \\" +
                                blanks(10) + "\\ ####.## ####.## ";
  ASSERT_EQ(list_line.size(), 84u);
  const std::string title = "Caribbean Sea West  X";  // 21 bytes
  const std::string projection = "Mercator    ";      // 12 bytes
  const std::string expected = blanks(12) + "   1" + " " + "  101" + " " + " 5200" + "km" + " " +
                               "V " + title + " " + projection + " " + "  12.50" + " " + " -77.04" +
                               " " + "  90.00 " + " -90.00 " + "-180.00 " + " 180.00 ";
  ASSERT_EQ(expected.size(), 116u);

  for (int cut : {0, 9}) {
    MemoryChannel ch;
    PrintStatement st = begin_print(2, &ch);
    attach_template(st, list_line.substr(static_cast<std::size_t>(cut)));
    print_number(st, 1.0f, Sep::kSemicolon);
    print_number(st, 101.0f, Sep::kSemicolon);
    print_number(st, 5200.0f, Sep::kSemicolon);
    print_text(st, "V", Sep::kSemicolon);
    print_text(st, title, Sep::kSemicolon);
    print_text(st, projection, Sep::kSemicolon);
    print_number(st, 12.5f, Sep::kSemicolon);
    print_number(st, -77.04f, Sep::kSemicolon);
    end_statement(st);
    for (float extent : {90.0f, -90.0f, -180.0f, 180.0f}) {
      PrintStatement e = begin_print(2, &ch);
      attach_template(e, "####.## ");
      print_number(e, extent, Sep::kSemicolon);
      end_statement(e);
    }
    PrintStatement end = begin_print(2, &ch);
    print_text(end, "", Sep::kEnd);
    EXPECT_EQ(ch.bytes, expected.substr(static_cast<std::size_t>(cut)) + "\r\n") << cut;
  }
}

TEST(TemplatedStatement, WalksReusesAndStopsWithTheItems) {
  const std::string catalogue = "  ###### \\" + blanks(20) + "\\  ";
  const struct {
    const char* what;
    std::string tmpl;
    std::function<void(PrintStatement&)> print;
    std::string out;
  } cases[] = {
      {"catalogue entry", catalogue,
       [](PrintStatement& st) {
         print_integer(st, 101, Sep::kSemicolon);
         print_text(st, "Caribbean Sea West  X", Sep::kSemicolon);
       },
       "     101 Caribbean Sea West  X   "},
      {"more items than fields: used again from its first character", "<#>",
       [](PrintStatement& st) {
         print_number(st, 1.0f, Sep::kSemicolon);
         print_number(st, 2.0f, Sep::kEnd);
       },
       "<1><2>\r\n"},
      {"a field with no item is not written, nor what follows it", "#/#|",
       [](PrintStatement& st) { print_number(st, 5.0f, Sep::kEnd); }, "5/\r\n"},
      {"a value too wide moves the rest of the line right", "[##]",
       [](PrintStatement& st) { print_number(st, 123.0f, Sep::kEnd); }, "[%123]\r\n"},
      {"a comma acts as a semicolon", "#-",
       [](PrintStatement& st) {
         print_number(st, 1.0f, Sep::kComma);
         print_number(st, 2.0f, Sep::kEnd);
       },
       "1-2-\r\n"},
      {"after end the template starts afresh", "(#",
       [](PrintStatement& st) {
         print_number(st, 1.0f, Sep::kEnd);
         print_number(st, 2.0f, Sep::kEnd);
       },
       "(1\r\n(2\r\n"},
      {"percentage", "###%", [](PrintStatement& st) { print_number(st, 42.0f, Sep::kEnd); },
       " 42%\r\n"},
  };
  for (const auto& c : cases) {
    MemoryChannel ch;
    PrintStatement st = begin_print(&ch);
    attach_template(st, c.tmpl);
    c.print(st);
    EXPECT_EQ(ch.bytes, c.out) << c.what;
  }
}

TEST(TemplatedStatement, NoFitCheckOnALimitedLine) {
  MemoryChannel ch;
  ch.width = 10;
  ch.col = 8;
  PrintStatement st = begin_print(&ch);
  attach_template(st, "\\    \\");
  print_text(st, "abcdef", Sep::kEnd);
  EXPECT_EQ(ch.bytes, "abcdef\r\n");
}

TEST(PrintFailures, RaiseTheirErrorCodes) {
  MemoryChannel ch;
  MemoryChannel reading;
  reading.reading = true;
  const struct {
    const char* what;
    std::function<void()> f;
    int code;
  } cases[] = {
      {"channel 0", [&] { begin_print(0, &ch); }, kBadFileNameOrNumber},
      {"channel 256", [&] { begin_print(256, &ch); }, kBadFileNameOrNumber},
      {"no channel open", [&] { begin_print(2, nullptr); }, kBadFileNameOrNumber},
      {"channel open for reading", [&] { begin_print(2, &reading); }, kBadFileMode},
      {"line width 0", [] { checked_line_width(0); }, kIllegalFunctionCall},
      {"line width 256", [] { checked_line_width(256); }, kIllegalFunctionCall},
      {"empty template",
       [&] {
         PrintStatement st = begin_print(&ch);
         attach_template(st, "");
         print_number(st, 1.0f, Sep::kEnd);
       },
       kIllegalFunctionCall},
      {"template without a field",
       [&] {
         PrintStatement st = begin_print(&ch);
         attach_template(st, "100%");
         print_text(st, "x", Sep::kEnd);
       },
       kIllegalFunctionCall},
      {"digit field of 25",
       [&] {
         PrintStatement st = begin_print(&ch);
         attach_template(st, std::string(25, '#'));
         print_number(st, 1.0f, Sep::kEnd);
       },
       kIllegalFunctionCall},
      {"number for a string field",
       [&] {
         PrintStatement st = begin_print(&ch);
         attach_template(st, "\\\\");
         print_integer(st, 1, Sep::kEnd);
       },
       kTypeMismatch},
      {"text for a digit field",
       [&] {
         PrintStatement st = begin_print(&ch);
         attach_template(st, "##");
         print_text(st, "1", Sep::kEnd);
       },
       kTypeMismatch},
  };
  for (const auto& c : cases) EXPECT_EQ(error_code_of(c.f), c.code) << c.what;
  EXPECT_EQ(checked_line_width(1), 1);
  EXPECT_EQ(checked_line_width(255), 255);
}

}  // namespace
}  // namespace ktx
