// The report's choices: menu keys both ways, and what each choice means for the report.
#include "report/choices.h"

#include <gtest/gtest.h>

namespace ktx {
namespace {

TEST(Choices, SortOptionsByKeyAndTheOrderEachReadsTheIndexIn) {
  const struct {
    int key;
    SortOption sort;
    MapOrder order;
  } cases[] = {
      {1, SortOption::kSize, MapOrder::kStored},
      {2, SortOption::kNumber, MapOrder::kNumber},
      {3, SortOption::kTitle, MapOrder::kTitle},
      {4, SortOption::kCatalogue, MapOrder::kNumber},  // the catalogue goes by map number
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sort_option_for_key(c.key), c.sort) << c.key;
    EXPECT_EQ(menu_key(c.sort), c.key);
    EXPECT_EQ(index_order(c.sort), c.order) << c.key;
  }
  for (int key : {0, 5, -1}) EXPECT_FALSE(sort_option_for_key(key)) << key;
}

TEST(Choices, DestinationsByKeyAndWhichArePrinters) {
  const struct {
    int key;
    Destination destination;
    bool printer;
  } cases[] = {
      {2, Destination::kLaser, true},
      {3, Destination::kEpson, true},
      {4, Destination::kDisk, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(destination_for_key(c.key), c.destination) << c.key;
    EXPECT_EQ(menu_key(c.destination), c.key);
    EXPECT_EQ(is_printer(c.destination), c.printer) << c.key;
  }
  for (int key : {0, 1, 5}) EXPECT_FALSE(destination_for_key(key)) << key;
}

}  // namespace
}  // namespace ktx
