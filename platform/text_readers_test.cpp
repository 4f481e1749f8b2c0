// The whole-number reader, the UTF-8 decoder and the \xHH escaper: tables of cases.
#include <gtest/gtest.h>

#include "platform/hex_escape.h"
#include "platform/utf8.h"
#include "platform/whole_number.h"

namespace ktx {
namespace {

// Runs the number reader, the decoder and the escaper over tables of input and expected output.
// Rows for refused input matter as much as the accepted ones, since they fix what the result
// fields hold after a refusal. CSV rows go both ways, through the escaper and back, while message
// rows go one way only.
TEST(WholeNumber, DigitsOnlyAndNeverOverflowing) {
  struct Case {
    std::string_view text;
    std::uint64_t largest;
    bool valid, too_large;
    std::uint64_t value;
  };
  // The limit itself passes and one more does not: at the last digit of 601 the reader holds 60,
  // and 60 > (600 - 1) / 10 = 59, so it is marked too large before it is multiplied. It stays
  // valid, with value 0.
  const Case cases[] = {
      {"0", 10, true, false, 0},           {"0150", 600, true, false, 150},
      {"600", 600, true, false, 600},      {"601", 600, true, true, 0},
      {"99999999999999999999999", UINT64_MAX, true, true, 0},
      {"18446744073709551615", UINT64_MAX, true, false, UINT64_MAX},
      {"", 10, false, false, 0},           {"-5", 10, false, false, 0},
      {"+5", 10, false, false, 0},         {"1.5", 10, false, false, 0},
      {" 5", 10, false, false, 0},         {"5 ", 10, false, false, 0},
      {"10s", 100, false, false, 0},
  };
  for (const Case& c : cases) {
    const WholeNumber n = parse_whole_number(c.text, c.largest);
    EXPECT_EQ(n.valid, c.valid) << c.text;
    EXPECT_EQ(n.too_large, c.too_large) << c.text;
    EXPECT_EQ(n.value, c.value) << c.text;
  }
}

TEST(Utf8, DecodesWholeCharactersOnly) {
  struct Case {
    std::string_view bytes;
    char32_t cp;
    std::size_t length;
    bool incomplete;
    std::size_t skip;
  };
  // A refused row has length 0, and its skip stops before the byte that broke the sequence: E2 94
  // x skips 2, so the x is decoded next. A surrogate has well-formed continuation bytes, so it is
  // refused after all 3 are read.
  const Case cases[] = {
      {"A", 'A', 1, false, 0},
      {"\xc3\xa9x", 0xe9, 2, false, 0},
      {"\xe2\x94\x80", 0x2500, 3, false, 0},
      {"\xf0\x9f\x97\xba", 0x1f5fa, 4, false, 0},
      {"\xc2\x85", 0x85, 2, false, 0},     // a C1 control is still a character
      {"\xc0\xaf", 0, 0, false, 1},        // overlong: C0 never leads
      {"\xe0\x80\xaf", 0, 0, false, 3},    // overlong
      {"\xed\xa0\x80", 0, 0, false, 3},    // a surrogate
      {"\xf4\x90\x80\x80", 0, 0, false, 4},  // past U+10FFFF
      {"\x80", 0, 0, false, 1},
      {"\xff", 0, 0, false, 1},
      {"\xc3", 0, 0, true, 1},
      {"\xe2\x94", 0, 0, true, 2},
      {"\xc3x", 0, 0, false, 1},            // the x is a character of its own
      {"\xe2\x94x", 0, 0, false, 2},
  };
  for (const Case& c : cases) {
    const Utf8Char u = decode_utf8(c.bytes);
    EXPECT_EQ(u.cp, c.cp) << testing::PrintToString(c.bytes);
    EXPECT_EQ(u.length, c.length) << testing::PrintToString(c.bytes);
    EXPECT_EQ(u.incomplete, c.incomplete) << testing::PrintToString(c.bytes);
    EXPECT_EQ(u.skip, c.skip) << testing::PrintToString(c.bytes);
  }
}

TEST(HexEscape, MessagePolicyKeepsTextAndEscapesCommands) {
  struct Case {
    std::string_view bytes;
    bool utf8;
    std::string_view want;
  };
  // A backslash passes unchanged, so message text cannot be turned back into its bytes. The
  // literal is split after \x9b because a hex escape would take the 2 as another digit.
  const Case cases[] = {
      {"plain text", false, "plain text"},
      {"tab\tand\nnewline", false, "tab\tand\nnewline"},
      {"\x1b[2J", true, "\\x1B[2J"},
      {"del\x7f", true, "del\\x7F"},
      {"caf\xc3\xa9", true, "caf\xc3\xa9"},
      {"caf\xc3\xa9", false, "caf\\xC3\\xA9"},
      {"\xc2\x9b" "2J", true, "\\xC2\\x9B2J"},  // C1 CSI
      {"bad \xff\xc3", true, "bad \\xFF\\xC3"},
      {"back\\slash", true, "back\\slash"},
      {"\r\n", false, "\\x0D\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(escaped(c.bytes, EscapePolicy::kMessage, c.utf8), c.want)
        << testing::PrintToString(c.bytes);
}

TEST(HexEscape, CsvPolicyRoundTrips) {
  struct Case {
    std::string_view bytes;
    std::string_view text;
  };
  // Doubling the backslash keeps a literal one apart from the start of \xHH, which the way back
  // depends on.
  const Case cases[] = {
      {"Map 1", "Map 1"},
      {"a\\b", "a\\\\b"},
      {"\x81" "ber", "\\x81ber"},
      {"\t\x7f", "\\x09\\x7F"},
      {"\xc3\xa9", "\\xC3\\xA9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escaped(c.bytes, EscapePolicy::kCsvField), c.text);
    EXPECT_EQ(unescaped_csv_field(c.text), std::string(c.bytes));
  }
  // Lower-case digits are read too, though the escaper writes capitals.
  EXPECT_EQ(unescaped_csv_field("\\x4a\\x4A"), "JJ");
  // A malformed escape gives no value at all, not the part read so far.
  for (std::string_view bad : {"\\", "a\\n", "\\x4", "\\xG0", "\\X41"})
    EXPECT_FALSE(unescaped_csv_field(bad).has_value()) << bad;
}

}  // namespace
}  // namespace ktx
