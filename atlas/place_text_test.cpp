#include "atlas/place_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/testing/case_table.h"

namespace ktx {
namespace {

std::vector<std::vector<std::string>> case_rows(const char* name) {
  return read_case_table(std::filesystem::path(__FILE__).parent_path() / name);
}

TEST(PlaceText, ReadsEveryFormOfTheTableOrSaysWhyNot) {
  const auto rows = case_rows("place_text_cases.tsv");
  ASSERT_GT(rows.size(), 40u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), row[1] == "error" ? 3u : 4u) << row[0];
    if (row[1] == "error") {
      try {
        const TypedPoint p = parse_place_text(row[0]);
        ADD_FAILURE() << "'" << row[0] << "' read as " << describe_point(p);
      } catch (const PlaceTextError& e) {
        EXPECT_EQ(e.what(), row[2]) << row[0];
      }
      continue;
    }
    try {
      const TypedPoint p = parse_place_text(row[0]);
      EXPECT_NEAR(p.lat, std::stod(row[1]), 1e-9) << row[0];
      EXPECT_NEAR(p.lon, std::stod(row[2]), 1e-9) << row[0];
      EXPECT_EQ(describe_point(p), row[3]) << row[0];
    } catch (const PlaceTextError& e) {
      ADD_FAILURE() << "'" << row[0] << "' refused: " << e.what();
    }
  }
}

TEST(PlaceText, DecimalTextRoundsHalvesAwayFromZeroOnTheExactValue) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {48.85, 2, "48.85"}, {2.35, 1, "2.4"}, {0.125, 2, "0.13"}, {-0.125, 2, "-0.13"},
      {2.675, 2, "2.67"},  // the double lies below 2.675
      {9.999, 2, "10"},    {-0.001, 2, "0"}, {180, 4, "180"},    {0, 0, "0"},
      {-33.9, 1, "-33.9"}, {1.5, 0, "2"},    {99.95, 1, "100"},  // 99.95 lies above
  };
  for (const Case& c : cases) EXPECT_EQ(decimal_text(c.value, c.decimals), c.text) << c.value;
}

}  // namespace
}  // namespace ktx
