// Shortest texts of singles: a table of forms, and the quick way held to to_chars over every
// single of at most four decimals in -360..360 and over singles of every exponent.
#include "format/shortest_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace ktx {
namespace {

TEST(ShortestNumber, IsTheShortestTextThatReadsBackAsTheSameSingle) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {37.5f, "37.5"},
      {-0.1f, "-0.1"},
      {152.0f, "152"},
      {0.0f, "0"},
      {-180.0f, "-180"},
      {42.36f, "42.36"},
      {-127.98f, "-127.98"},
      {1e-7f, "1e-07"},
      {232.02f - 360.0f, "-127.979996"},  // a folded value is another single
  };
  for (const auto& c : cases) EXPECT_EQ(shortest_number(c.value), c.text);
}

TEST(ShortestReal, KeepsADecimalPointOrAnExponent) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {-180.0f, "-180.0"}, {0.0f, "0.0"},    {5.5f, "5.5"},
      {1e-7f, "1e-07"},    {1e20f, "1e+20"}, {12345678.0f, "12345678.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortest_real(c.value), c.text);
}

TEST(ShortestNumber, TakesTheExponentFormWhereItIsShorter) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0005f, "5e-04"},
      {-0.0001f, "-1e-04"},
      {0.001f, "0.001"},  // a tie keeps 0.001
      {0.0012f, "0.0012"},
      {0.00015f, "0.00015"},
      {-0.0f, "-0"},
      {99999.5f, "99999.5"},
      {100000.0f, "1e+05"},
      {10000.0f, "10000"},
      {359.9999f, "359.9999"},
      {0.25f, "0.25"},
      {-179.75f, "-179.75"},
      {1e-05f, "1e-05"},
      {3.4028235e38f, "3.4028235e+38"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortest_number(c.value), c.text) << c.text;
}

TEST(ShortestNumber, AppendsAfterWhatIsThere) {
  std::string out = "[";
  append_shortest_number(out, -0.001f);
  out += ',';
  append_shortest_real(out, 90.0f);
  out += ',';
  append_shortest_real(out, 1e-7f);
  EXPECT_EQ(out, "[-0.001,90.0,1e-07");
}

// A value met again gives the text made the first time, whichever kind, past the few kept too.
TEST(RepeatedTexts, GiveTheTextsOfEachValue) {
  const float values[] = {-180.0f, 85.0f, -0.0f, 0.0f,  -180.0f, 1e-7f, 0.25f, 85.0f, 3.4e38f,
                          12.5f,   13.5f, 14.5f, 15.5f, 0.25f,   -0.0f, 1e-7f, 15.5f, 16.5f};
  for (bool real : {false, true}) {
    RepeatedTexts texts{.real = real};
    std::string out, want;
    for (float v : values) {
      append_repeated(out, texts, v);
      out += ' ';
      want += (real ? shortest_real(v) : shortest_number(v)) + ' ';
    }
    EXPECT_EQ(out, want);
  }
}

// The table keeps a value's text for both kinds, and a value whose place another took is made
// again: many values, each met in turn as a number and as a real, appended and put in place.
TEST(RepeatedTexts, GiveBothKindsOfTextsOverMoreValuesThanTheTableKeeps) {
  std::mt19937 random(5);
  std::vector<float> values;
  for (int i = 0; i < 3000; ++i) values.push_back(static_cast<float>(random() % 7201) / 20 - 180);
  for (float v : {-0.0f, 0.0f, 1e-7f, 3.4e38f, -1.17549435e-38f, -99999999999999.0f})
    values.push_back(v);
  RepeatedTexts texts;
  for (int round = 0; round < 3; ++round) {
    for (float v : values) {
      for (bool real : {false, true}) {
        const std::string want = real ? shortest_real(v) : shortest_number(v);
        std::string out = "(";
        append_repeated(out, texts, v, real);
        EXPECT_EQ(out, "(" + want);
        char room[kLongestNumberText];
        const char* const end = put_repeated(room, texts, v, real);
        EXPECT_EQ(std::string(room, static_cast<std::size_t>(end - room)), want);
      }
    }
  }
}

// Every single that is the nearest to a number of at most four decimals in -360..360, and its
// two neighbours, which need more decimals.
TEST(ShortestNumberExhaustive, EqualsToCharsForEveryFourDecimalSingleInPlusMinus360) {
  constexpr std::int64_t kLimit = 3600000;
  for (std::int64_t n = -kLimit; n <= kLimit; ++n) {
    const float v = static_cast<float>(static_cast<double>(n) / 10000);
    for (float w : {v, std::nextafter(v, -1000.0f), std::nextafter(v, 1000.0f)}) {
      const std::string quick = shortest_number(w);
      if (quick != shortest_number_by_to_chars(w)) {
        ADD_FAILURE() << "n " << n << ": " << quick << " against "
                      << shortest_number_by_to_chars(w);
        return;
      }
    }
  }
}

// Bit patterns of every exponent, NaN and the infinities among them: the way out to to_chars.
TEST(ShortestNumberExhaustive, EqualsToCharsOverRandomBitPatterns) {
  std::mt19937 random(31);
  for (int i = 0; i < 2'000'000; ++i) {
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    ASSERT_EQ(shortest_number(v), shortest_number_by_to_chars(v))
        << std::bit_cast<std::uint32_t>(v);
    ASSERT_LE(shortest_real(v).size(), kLongestNumberText) << shortest_real(v);
  }
  for (float v : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(),
                  std::numeric_limits<float>::min()})
    EXPECT_EQ(shortest_number(v), shortest_number_by_to_chars(v));
}

}  // namespace
}  // namespace ktx
