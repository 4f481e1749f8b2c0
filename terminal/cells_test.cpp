// The screen's colours as cell attributes.
#include "terminal/cells.h"

#include <gtest/gtest.h>

namespace ktx {
namespace {

TEST(ColourAttribute, DialogueColoursAndRanges) {
  EXPECT_EQ(colour_attribute(14, 1), 0x1E);
  EXPECT_EQ(colour_attribute(30, 1), 0x9E);
  EXPECT_EQ(colour_attribute(7, 0), 0x07);
  EXPECT_EQ(colour_attribute(15, 9), 0x1F);  // background 8-15 shows as 0-7
}

}  // namespace
}  // namespace ktx
