// Compiled templates against the print statement's own walk of the same template: the same
// bytes for every item, the same failures.
#include "format/compiled_template.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "basic/run_error.h"
#include "format/print.h"
#include "tests/testing/memory_channel.h"

namespace ktx {
namespace {

using Item = std::variant<float, std::string>;

// What a statement of these items through the template writes, each item with a semicolon.
std::string walked(const std::string& tmpl, const std::vector<Item>& items) {
  MemoryChannel ch;
  PrintStatement st = begin_print(&ch);
  attach_template(st, tmpl);
  for (const Item& item : items) {
    if (const float* v = std::get_if<float>(&item))
      print_number(st, *v, Sep::kSemicolon);
    else
      print_text(st, std::get<std::string>(item), Sep::kSemicolon);
  }
  end_statement(st);
  return ch.bytes;
}

// The same items put one after another, in room enough for every pass through the fields.
std::string compiled(const std::string& tmpl, const std::vector<Item>& items) {
  const CompiledTemplate t = compile_template(tmpl);
  const std::size_t passes = (items.size() + t.fields.size() - 1) / t.fields.size();
  std::string out(passes * t.room, '\0');
  char* at = out.data();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (const float* v = std::get_if<float>(&items[i]))
      at = put_number_item(at, t, i, *v);
    else
      at = put_text_item(at, t, i, std::get<std::string>(items[i]));
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

const std::string kLine =
    "            #### ##### #####km \\\\\\                   \\ \\          \\ ####.## ####.## ";

TEST(CompiledTemplate, WritesWhatTheWalkWritesForEveryKindOfItem) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    std::string tmpl;
    std::vector<Item> items;
  } cases[] = {
      {"a list line",
       kLine,
       {1.0f, 4.0f, 6504.0f, "M", "Map title 0208", "Equi-Azi", 48.25f, 38.5f}},
      {"its disk-file cut",
       kLine.substr(9),
       {700.0f, 65535.0f, 0.0f, "L", "", "Perspective", -77.04f, -180.0f}},
      {"texts cut to and padded to their fields",
       kLine,
       {1.0f, 2.0f, 3.0f, "XYZ", "a title far longer than its field",
        "a projection named at length", 0.0f, -0.0f}},
      {"values one to four positions too wide, and beyond",
       kLine,
       {10000.0f, -99999.0f, 123456789.0f, "", "", "", -1000.0f, 99999.99f}},
      {"halves away from zero, and negatives that round to zero",
       kLine,
       {2.5f, -2.5f, 0.4f, "", "", "", 0.125f, -0.001f}},
      {"infinities and NaNs", kLine, {inf, -inf, nan, "", "", "", nan, -inf}},
      {"more items than fields: the template again from its start", "<#>", {1.0f, 2.0f, 3.0f}},
      {"a percentage", "###%", {42.0f}},
      {"a lone string field and literal text around it", "[\\  \\]", {"abcdef", "ab"}},
      {"a field of 24 characters", std::string(21, '#') + ".##", {-1.5e20f, 3.4028235e38f}},
      {"more decimals than the quick way takes", "#.######", {0.1234565f, -9.9999999f}},
      {"the extent template", "####.## ", {78.25f, 18.5f, -38.75f, 1e-45f}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(compiled(c.tmpl, c.items), walked(c.tmpl, c.items)) << c.what;
}

TEST(CompiledTemplate, DigitFieldsAgreeWithTheWalkOverManyValues) {
  const std::string templates[] = {"####.## ", "#", "##.#", "#####km", "###.####|", "######"};
  std::vector<float> values = {0.0f,     -0.0f, 0.005f, -0.005f,      99.995f,
                               999.995f, 1e7f,  -1e7f,  9999999.0f,   0.5f,
                               -0.5f,    1.5f,  1e-45f, 3.4028235e38f};
  for (int i = -2000; i <= 2000; ++i) values.push_back(static_cast<float>(i) / 8.0f + 0.001f * i);
  std::mt19937 random(7);
  for (int i = 0; i < 4000; ++i)
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
  for (const std::string& tmpl : templates)
    for (float v : values) ASSERT_EQ(compiled(tmpl, {v}), walked(tmpl, {v})) << tmpl << " " << v;
}

TEST(CompiledTemplate, APassNeverWritesMoreThanItsRoom) {
  const float widest[] = {-3.4028235e38f, -1e-45f, std::numeric_limits<float>::quiet_NaN(),
                          -std::numeric_limits<float>::infinity(), -99999.99f};
  for (const std::string& tmpl : {kLine, std::string("#"), std::string(21, '#') + ".##"}) {
    const CompiledTemplate t = compile_template(tmpl);
    for (float v : widest) {
      std::string out(t.room, '\0');
      char* at = out.data();
      for (std::size_t i = 0; i < t.fields.size(); ++i)
        at = t.fields[i].field.is_digit ? put_number_item(at, t, i, v)
                                        : put_text_item(at, t, i, std::string(300, 'x'));
      EXPECT_LE(static_cast<std::size_t>(at - out.data()), t.room) << tmpl << " " << v;
    }
  }
}

int error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const RunError& e) {
    return e.code;
  }
  return 0;
}

TEST(CompiledTemplate, RefusesWhatTheWalkRefuses) {
  EXPECT_EQ(error_of([] { compile_template("no fields at all"); }), kIllegalFunctionCall);
  EXPECT_EQ(error_of([] { compile_template(""); }), kIllegalFunctionCall);
  EXPECT_EQ(error_of([] { compile_template("ok # then " + std::string(25, '#')); }),
            kIllegalFunctionCall);
  EXPECT_NO_THROW(compile_template(std::string(24, '#')));

  // A text for a digit field: the walk has written the text before the field by then.
  const CompiledTemplate t = compile_template("lead #|\\ \\");
  std::string out(t.room, '\0');
  char* at = out.data();
  EXPECT_EQ(error_of([&] { at = put_text_item(at, t, 0, "x"); }), kTypeMismatch);
  MemoryChannel ch;
  PrintStatement st = begin_print(&ch);
  attach_template(st, t.text);
  EXPECT_EQ(error_of([&] { print_text(st, "x", Sep::kSemicolon); }), kTypeMismatch);
  EXPECT_EQ(ch.bytes, "lead ");
  EXPECT_EQ(out.substr(0, 5), "lead ");
  // A number for a string field.
  at = put_number_item(out.data(), t, 0, 1.0f);
  EXPECT_EQ(error_of([&] { put_number_item(at, t, 1, 2.0f); }), kTypeMismatch);
}

}  // namespace
}  // namespace ktx
