#include "atlas/covering.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/testing/case_table.h"

namespace ktx {
namespace {

// "W,S,E,N" as numbers.
std::vector<double> four(const std::string& text) {
  double v[4];
  EXPECT_EQ(std::sscanf(text.c_str(), "%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3]), 4) << text;
  return {v[0], v[1], v[2], v[3]};
}

// The map a record with this extent makes, as the index reader hands it over.
MapFeature feature_of(const std::vector<double>& wsen) {
  MapEntry e;
  e.extent[0] = static_cast<float>(wsen[3]);
  e.extent[1] = static_cast<float>(wsen[1]);
  e.extent[2] = static_cast<float>(wsen[0]);
  e.extent[3] = static_cast<float>(wsen[2]);
  return map_feature(e, 1);
}

TEST(Covering, AnswersEveryCaseOfTheTable) {
  const auto rows =
      read_case_table(std::filesystem::path(__FILE__).parent_path() / "covering_cases.tsv");
  ASSERT_GT(rows.size(), 30u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 5u) << row[0];
    const std::string what = row[0] + " " + row[2] + ": " + row[4];
    const std::optional<GeoBox> box = map_box(feature_of(four(row[0])));
    EXPECT_EQ(box.has_value(), row[1] == "yes") << what;
    bool covers = false;
    if (row[2].rfind("at ", 0) == 0) {
      double lat = 0, lon = 0;
      ASSERT_EQ(std::sscanf(row[2].c_str(), "at %lf %lf", &lat, &lon), 2) << what;
      covers = box && box_covers_point(*box, lat, lon);
    } else {
      ASSERT_EQ(row[2].rfind("box ", 0), 0u) << what;
      const std::vector<double> q = four(row[2].substr(4));
      const GeoBox query{q[0], q[1], q[2], q[3]};
      covers = box && boxes_meet(*box, query);
      if (box) {
        EXPECT_EQ(boxes_meet(query, *box), covers) << what << " (the other way round)";
      }
    }
    EXPECT_EQ(covers, row[3] == "yes") << what;
  }
}

TEST(Covering, ReadsTheStoredSingleAsItsShortestText) {
  // 48.85 is no single: the box is read as the exports write it, 48.85, not 48.849998474.
  EXPECT_EQ(extent_degrees(48.85f), 48.85);
  EXPECT_EQ(extent_degrees(-180.0f), -180.0);
  EXPECT_EQ(extent_degrees(0.1f), 0.1);
}

TEST(Covering, AreaGrowsWithWidthAndShrinksTowardThePoles) {
  const double equator = box_area({0, 0, 1, 1});
  EXPECT_NEAR(box_area({0, 0, 2, 1}), 2 * equator, 1e-15);
  EXPECT_LT(box_area({0, 60, 1, 61}), equator);
  EXPECT_NEAR(box_area({179, 0, -179, 1}), 2 * equator, 1e-15);  // across 180
  EXPECT_NEAR(box_area({-180, -90, 180, 90}), 4 * 3.14159265358979, 1e-12);
}

}  // namespace
}  // namespace ktx
