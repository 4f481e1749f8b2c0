// Tests of the places a page carries: where the maps lie, with a margin, and how they are packed.
#include "webpage/page_places.h"

#include <gtest/gtest.h>

#include <array>

namespace ktx {
namespace {

IndexListing listing_of(const std::vector<std::array<float, 4>>& boxes) {
  IndexListing listing;
  std::uint32_t record = 0;
  for (const auto& [north, south, west, east] : boxes) {
    MapEntry e;
    e.map_number = static_cast<std::uint16_t>(++record);
    e.extent[0] = north;
    e.extent[1] = south;
    e.extent[2] = west;
    e.extent[3] = east;
    listing.maps.push_back(map_feature(e, record));
  }
  listing.map_count = static_cast<int>(record);
  return listing;
}

// Largest first, as the gazetteer lists them.
const std::vector<Place> kPlaces = {
    {"Tōkyō", "Tokyo", "JP", 8336599, 35.6895, 139.6917},
    {"Paris", "Paris", "FR", 2138551, 48.8534, 2.3488},
    {"Zürich", "Zurich", "CH", 341730, 47.3667, 8.55},
    {"Suva", "Suva", "FJ", 77366, -18.1416, 178.4415},
    {"Taveuni", "Taveuni", "FJ", 12000, -16.85, -179.95},
    {"Lyon", "Lyon", "FR", 472317, 45.7485, 4.8467},
    {"\u5317\u4eac", "Beijing", "CN", 10500, 39.9075, 116.3972},
};

std::vector<std::string> names(const std::vector<const Place*>& places) {
  std::vector<std::string> out;
  for (const Place* p : places) out.push_back(p->name);
  return out;
}

TEST(PagePlaces, ThePlacesOnOrNearTheMapsLargestFirst) {
  const struct {
    const char* what;
    std::vector<std::array<float, 4>> boxes;  // north, south, west, east
    std::size_t limit;
    std::vector<std::string> expected;
  } cases[] = {
      {"a sheet of France and its margin", {{49, 48, 2, 3}}, 10, {"Paris"}},
      {"a degree beyond the edge", {{48, 46, 9.5f, 10}}, 10, {"Zürich"}},
      {"two degrees beyond it is out", {{48, 46, 10.5f, 11}}, 10, {}},
      {"across the antimeridian", {{-16, -19, 178, -179}}, 10, {"Suva", "Taveuni"}},
      {"the whole world",
       {{90, -90, -180, 180}},
       10,
       {"Tōkyō", "Paris", "Zürich", "Suva", "Taveuni", "Lyon", "\u5317\u4eac"}},
      {"no more than the limit", {{90, -90, -180, 180}}, 2, {"Tōkyō", "Paris"}},
      {"none asked for", {{90, -90, -180, 180}}, 0, {}},
      {"a map without a usable extent has none", {{10, 20, 0, 5}}, 10, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(names(places_for_page(listing_of(c.boxes), kPlaces, c.limit)), c.expected) << c.what;
}

TEST(PagePlaces, PackedFiveValuesAPlace) {
  std::string out;
  append_page_places(out, {&kPlaces[0], &kPlaces[1], &kPlaces[4], &kPlaces[6]});
  // Only an ASCII name that the search could not fold the name into is carried.
  EXPECT_EQ(out,
            "[\"Tōkyō\",\"\",\"JP\",356895,1396917,"
            "\"Paris\",\"\",\"FR\",488534,23488,"
            "\"Taveuni\",\"\",\"FJ\",-168500,-1799500,"
            "\"\u5317\u4eac\",\"Beijing\",\"CN\",399075,1163972]");
  out.clear();
  append_page_places(out, {});
  EXPECT_EQ(out, "[]");
}

}  // namespace
}  // namespace ktx
