// Template parts and the filling of digit and string fields.
#include "format/field_template.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "basic/run_error.h"

namespace ktx {
namespace {

// Fills the first field of `field` (a template holding one digit field) with v.
std::string fill(std::string_view field, float v) {
  const TemplateField f = find_field(field, 0).value();
  return digit_field_text(f.p, f.q, f.has_point, v);
}

TEST(DigitField, FillsEveryRowOfTheRoundingTable) {
  const struct {
    const char* field;
    float value;
    const char* text;
  } cases[] = {
      {"####.##", 40.5f, "  40.50"},
      {"####.##", 12.5f, "  12.50"},
      {"####.##", -77.04f, " -77.04"},
      {"####.##", 0.5f, "   0.50"},
      {"####.##", -0.5f, "  -0.50"},
      {"####.##", 0.0f, "   0.00"},
      {"####.##", 0.125f, "   0.13"},
      {"####.##", -0.001f, "  -0.00"},
      {"####.##", 180.0f, " 180.00"},
      {"####.##", -180.0f, "-180.00"},
      {"####.##", -999.99f, "-999.99"},
      {"####.##", -1000.0f, "%-1000.00"},
      {"####", 1.0f, "   1"},
      {"####", 2.5f, "   3"},
      {"####", -2.5f, "  -3"},
      {"####", 0.4f, "   0"},
      {"####", 4000.0f, "4000"},
      {"####", 10000.0f, "%10000"},
      {"#####", 65535.0f, "65535"},
      {"###", 5.0f, "  5"},
      {"###", 42.0f, " 42"},
      {"###", 100.0f, "100"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fill(c.field, c.value), c.text) << c.field << " " << c.value;
}

TEST(DigitField, EdgesOfRoundingSignAndWidth) {
  const struct {
    const char* field;
    float value;
    const char* text;
  } cases[] = {
      {"####.##", 0.005f, "   0.00"},    // the single nearest 0.005 lies below it
      {"####.##", 999.995f, " 999.99"},  // likewise 999.99499...
      {"####.##", 9999.996f, "%10000.00"},
      {"####.##", -0.0f, "   0.00"},  // negative zero is no negative
      {"#.##", 0.5f, "0.50"},
      {"#.##", -0.5f, "-.50"},  // no room for the 0
      {"#", -0.4f, "-"},        // the sign fills the field: no room for the 0
      {"#", -1.0f, "%-1"},
      {"####.##", 12345678.0f, "%12345678.00"},  // four positions too wide: still in full
      {"####.##", 123456789.0f, "%1234.57E+05"},
      {"####.##", -123456789.0f, "%-123.46E+06"},
      {"####", 1e20f, "%1000E+17"},
      {"#", 3.4028235e38f, "%3E+38"},
      {"######################", 1e20f, " 100000002004087700000"},  // past 16 digits: zeros
  };
  for (const auto& c : cases)
    EXPECT_EQ(fill(c.field, c.value), c.text) << c.field << " " << c.value;
}

TEST(DigitField, InfinitiesAndNansAreMarkedTooWideAndKeepTheFieldWidth) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(fill("####.##", inf), "   %INF");
  EXPECT_EQ(fill("####.##", -inf), "  %-INF");
  EXPECT_EQ(fill("####.##", std::nanf("")), "   %NAN");
  EXPECT_EQ(fill("#", std::nanf("")), "%NAN");
  EXPECT_EQ(fill("###", -inf), "%-INF");
}

TEST(StringField, IsCutOrPaddedToItsWidth) {
  const struct {
    std::size_t width;
    const char* text;
    const char* out;
  } cases[] = {{2, "V", "V "},
               {2, "VX", "VX"},
               {2, "VXY", "VX"},
               {5, "", "     "},
               {3, "\x1b\x0c", "\x1b\x0c "}};
  for (const auto& c : cases) EXPECT_EQ(string_field_text(c.width, c.text), c.out) << c.text;
}

TEST(FindField, ReadsTheFieldsOfATemplate) {
  // Digit fields (p, q), string fields (width), and what stays literal.
  const struct {
    const char* tmpl;
    std::size_t from;
    bool found;
    bool is_digit;
    std::size_t start, length;
    int p, q;
  } cases[] = {
      {"####.## ", 0, true, true, 0, 7, 4, 2},
      {"###%", 0, true, true, 0, 3, 3, 0},
      {"  ###### \\                    \\  ", 0, true, true, 2, 6, 6, 0},
      {"  ###### \\                    \\  ", 8, true, false, 9, 22, 0, 0},
      {"km \\\\x", 0, true, false, 3, 2, 0, 0},
      {"## .##", 0, true, true, 0, 2, 2, 0},  // a point after a blank is literal
      {"##. ", 0, true, true, 0, 2, 2, 0},    // so is a point without decimals
      {".##", 0, true, true, 1, 2, 2, 0},
      {"a\\ b\\\\", 0, true, false, 4, 2, 0, 0},  // "\ b" is literal, "\\" a field
      {"\\  x", 0, false, false, 0, 0, 0, 0},
      {"100% literal", 0, false, false, 0, 0, 0, 0},
      {"####", 4, false, false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto f = find_field(c.tmpl, c.from);
    ASSERT_EQ(f.has_value(), c.found) << c.tmpl;
    if (!f) continue;
    EXPECT_EQ(f->is_digit, c.is_digit) << c.tmpl;
    EXPECT_EQ(f->start, c.start) << c.tmpl;
    EXPECT_EQ(f->length, c.length) << c.tmpl;
    EXPECT_EQ(f->p, c.p) << c.tmpl;
    EXPECT_EQ(f->q, c.q) << c.tmpl;
  }
}

TEST(FindField, DigitFieldsStopAtTwentyFourCharacters) {
  EXPECT_EQ(find_field(std::string(24, '#'), 0)->length, 24u);
  EXPECT_EQ(find_field(std::string(21, '#') + ".##", 0)->length, 24u);
  for (const std::string& tmpl : {std::string(25, '#'), std::string(22, '#') + ".##"}) {
    try {
      find_field(tmpl, 0);
      ADD_FAILURE() << tmpl;
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, kIllegalFunctionCall);
    }
  }
}

// The shorter way of the common values gives exactly what the general way gives: every field
// shape of up to four decimals, over values of the kinds an index holds (hundredths, fiftieths,
// whole numbers), halves on every place, neighbours of the limits, and a spread of random bits.
TEST(DigitFieldFastWay, AgreesWithTheGeneralWay) {
  std::vector<float> values = {
      0.0f,   -0.0f,   9999999.0f, 1e7f, -1e7f, 9999999.5f, std::nextafter(1e7f, 0.0f),
      1e-45f, -1e-45f, 1.17e-38f};
  for (int k = -8000; k <= 8000; ++k) {
    values.push_back(static_cast<float>(k) / 100.0f);
    values.push_back(static_cast<float>(k) / 50.0f);
    values.push_back(static_cast<float>(k) / 8.0f + 0.005f);
    values.push_back(static_cast<float>(k) * 251.0f);
  }
  for (int place = 1; place <= 5; ++place)
    for (int k = -2000; k <= 2000; ++k)
      values.push_back((static_cast<float>(k) + 0.5f) / std::pow(10.0f, static_cast<float>(place)));
  std::uint32_t bits = 12345;
  for (int i = 0; i < 40000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    float v;
    std::uint32_t b = bits & 0xCBFFFFFFu;  // mostly magnitudes below 10^7
    std::memcpy(&v, &b, sizeof v);
    values.push_back(v);
  }
  struct Shape {
    int p, q;
  };
  const Shape shapes[] = {{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}, {1, 1},
                          {3, 2}, {4, 2}, {2, 3}, {4, 4}, {8, 4}, {0, 2}};
  for (const Shape s : shapes)
    for (float v : values)
      ASSERT_EQ(digit_field_text(s.p, s.q, s.q > 0, v),
                digit_field_text_general(s.p, s.q, s.q > 0, v))
          << s.p << "." << s.q << " with " << v;
}

}  // namespace
}  // namespace ktx
