// Tests of the KML's polygons: the halves of a box round the world, the parts across the
// antimeridian, and points along the parallels.
#include "atlas/kml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ktx {
namespace {

// The coordinates of each Polygon in a KML text.
std::vector<std::string> polygons(const std::string& kml) {
  std::vector<std::string> found;
  const std::string open = "<coordinates>", close = "</coordinates>";
  for (std::size_t at = kml.find(open); at != std::string::npos; at = kml.find(open, at)) {
    at += open.size();
    found.push_back(kml.substr(at, kml.find(close, at) - at));
  }
  return found;
}

std::string kml_of_box(float north, float south, float west, float east) {
  MapEntry e;
  e.extent[0] = north;
  e.extent[1] = south;
  e.extent[2] = west;
  e.extent[3] = east;
  IndexListing listing;
  listing.maps.push_back(map_feature(e, 1));
  return kml_text(listing, "test");
}

TEST(Kml, ABoxRoundTheWorldIsTwoHalvesWhoseCentresAreOnTheSurface) {
  const std::string kml = kml_of_box(23.5f, -23.5f, -180, 180);
  EXPECT_NE(kml.find("<MultiGeometry>"), std::string::npos);
  const std::vector<std::string> found = polygons(kml);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].substr(0, 30), "-180,-23.5 -170,-23.5 -160,-23");
  EXPECT_NE(found[0].find(" 0,-23.5 0,23.5 -10,23.5"), std::string::npos);
  EXPECT_EQ(found[1].substr(0, 20), "0,-23.5 10,-23.5 20,");
  EXPECT_NE(found[1].find(" 180,-23.5 180,23.5 170,23.5"), std::string::npos);
}

TEST(Kml, OtherBoxesArePolygonsOfTheirParts) {
  const struct {
    const char* what;
    float north, south, west, east;
    std::vector<std::string> polygons;
  } cases[] = {
      {"a small box", 51, 50, 5, 6, {"5,50 6,50 6,51 5,51 5,50"}},
      {"across the antimeridian",
       -10,
       -20,
       177,
       -178,
       {"177,-20 180,-20 180,-10 177,-10 177,-20", "-180,-20 -178,-20 -178,-10 -180,-10 -180,-20"}},
      {"to the pole, 20 degrees wide",
       90,
       80,
       -10,
       10,
       {"-10,80 0,80 10,80 10,90 0,90 -10,90 -10,80"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string kml = kml_of_box(c.north, c.south, c.west, c.east);
    EXPECT_EQ(polygons(kml), c.polygons);
    EXPECT_EQ(kml.find("<MultiGeometry>") != std::string::npos, c.polygons.size() == 2);
  }
}

}  // namespace
}  // namespace ktx
