// Number texts of plain print items, and the 16-digit form they are rounded from.
#include "format/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ktx {
namespace {

TEST(NumberText, IntegersHaveASignPositionAndNoTrailingBlank) {
  const struct {
    std::int16_t value;
    const char* text;
  } cases[] = {{700, " 700"}, {-5, "-5"}, {0, " 0"}, {32767, " 32767"}, {-32768, "-32768"}};
  for (const auto& c : cases) EXPECT_EQ(number_text(c.value), c.text) << c.value;
}

TEST(NumberText, SinglesRoundToSevenDigitsInPositionalOrExponentForm) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {1.0f, " 1"},
      {75.0f, " 75"},
      {0.5f, " .5"},
      {-0.5f, "-.5"},
      {-2.25f, "-2.25"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {1234567.0f, " 1234567"},
      {2.5e7f, " 2.5E+07"},
      {1e8f, " 1E+08"},
      {0.0000001f, " .0000001"},
      {0.00000012f, " 1.2E-07"},
      {0.05f, " .05"},
      {5200.0f, " 5200"},
      {-77.04f, "-77.04"},
      {9999999.0f, " 9999999"},
      {12345678.0f, " 1.234568E+07"},  // eighth digit 8 raises the seventh
      {0.01f, " .01"},                 // .009999999776...: the carry runs through every digit
      {3.4028235e38f, " 3.402823E+38"},
      {1e-45f, " 1.401298E-45"},  // smallest denormal
  };
  for (const auto& c : cases) EXPECT_EQ(number_text(c.value), c.text) << c.value;
}

TEST(NumberText, InfinitiesAndNansGetWordsNotDigits) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(number_text(inf), " INF");
  EXPECT_EQ(number_text(-inf), "-INF");
  EXPECT_EQ(number_text(std::nanf("")), " NAN");
  EXPECT_EQ(number_text(-std::nanf("")), " NAN");
}

TEST(Decimal16, IsTheCorrectlyRoundedSixteenDigitForm) {
  // The single nearest 0.005 lies just below it; the form shows it.
  EXPECT_EQ(decimal16(0.005f), (Decimal{"4999999888241291", -3}));
  EXPECT_EQ(decimal16(-999.99f), (Decimal{"999989990234375", 2}));
  EXPECT_EQ(decimal16(0.0f), (Decimal{"", 0}));
  // Beyond what 128 bits hold exactly: the largest single, the smallest denormal, 2^-100.
  EXPECT_EQ(decimal16(3.4028235e38f), (Decimal{"3402823466385289", 38}));
  EXPECT_EQ(decimal16(-std::ldexp(1.5f, 127)), (Decimal{"2552117751907038", 38}));
  EXPECT_EQ(decimal16(std::ldexp(1.0f, -149)), (Decimal{"1401298464324817", -45}));
  EXPECT_EQ(decimal16(std::ldexp(1.0f, -100)), (Decimal{"7888609052210118", -31}));
}

TEST(Decimal16, RoundsTheSixteenthDigitToNearestWithTiesToEven) {
  const struct {
    std::uint32_t bits;
    Decimal form;
  } cases[] = {
      {0x44000001, {"5120000610351562", 2}},    // 512.00006103515625: a tie, kept even
      {0x44000003, {"5120001831054688", 2}},    // 512.00018310546875: a tie, made even
      {0x3DCCCCCD, {"1000000014901161", -1}},   // 0.1: 27 exact digits
      {0x30400000, {"6984919309616089", -10}},  // 0.75 x 2^-30
      {0x7E800000, {"8507059173023462", 37}},   // 2^126: 38 exact digits
      {0x7F000000, {"1701411834604692", 38}},   // 2^127
      {0x00000001, {"1401298464324817", -45}},  // the smallest denormal
      {0x4B7FFFFF, {"16777215", 7}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decimal16(std::bit_cast<float>(c.bits)), c.form) << std::hex << c.bits;
    EXPECT_EQ(decimal16(-std::bit_cast<float>(c.bits)), c.form) << "-" << std::hex << c.bits;
  }
}

TEST(RoundHalfAway, HalvesGoUpAndCarry) {
  const struct {
    Decimal in;
    int last_place;
    Decimal out;
  } cases[] = {
      {{"125", -1}, -2, {"13", -1}}, {{"124999", -1}, -2, {"12", -1}},
      {{"25", 0}, 0, {"3", 0}},      {{"999", 2}, 1, {"1", 3}},
      {{"5", -3}, -2, {"1", -2}},  // a half just past the last place
      {{"4", -3}, -2, {"", 0}},      {{"9", -5}, -2, {"", 0}},
      {{"12", 3}, -2, {"12", 3}},  // nothing to round
  };
  for (const auto& c : cases) {
    const Decimal got = round_half_away(c.in, c.last_place);
    EXPECT_EQ(got.digits, c.out.digits) << c.in.digits << " at " << c.last_place;
    if (!got.digits.empty()) {
      EXPECT_EQ(got.exp10, c.out.exp10) << c.in.digits;
    }
  }
}

TEST(NumberTextFastWay, WholeNumbersAgreeWithTheGeneralWay) {
  for (int n = -70000; n <= 70000; ++n) {
    const float v = static_cast<float>(n);
    ASSERT_EQ(number_text(v), number_text_general(v)) << n;
  }
  for (float v : {9999999.0f, -9999999.0f, 1e7f, 8388608.5f, 16777216.0f, -0.0f, 0.5f, -0.5f,
                  1234567.0f, 7654321.0f})
    EXPECT_EQ(number_text(v), number_text_general(v)) << v;
}

}  // namespace
}  // namespace ktx
