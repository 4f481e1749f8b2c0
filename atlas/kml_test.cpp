// Tests of the KML's polygons (the pieces of a wide box, the parts across the antimeridian, points
// along the parallels), its typed data and the folder of the whole world's maps.
#include "atlas/kml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/testing/map_boxes.h"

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

TEST(Kml, AWidePartIsPiecesLessThanHalfTheWorldWide) {
  const struct {
    const char* what;
    float west, east;
    std::vector<std::string> starts;  // each piece's south-west corner and next point
  } cases[] = {
      {"round the world",
       -180,
       180,
       {"-180,-23.5 -170,-23.5", "-60,-23.5 -50,-23.5", "60,-23.5 70,-23.5"}},
      {"200 degrees", -100, 100, {"-100,-23.5 -90,-23.5", "0,-23.5 10,-23.5"}},
      {"120 degrees, whole", -60, 60, {"-60,-23.5 -50,-23.5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string kml = kml_of_box(23.5f, -23.5f, c.west, c.east);
    const std::vector<std::string> found = polygons(kml);
    ASSERT_EQ(found.size(), c.starts.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].substr(0, c.starts[i].size()), c.starts[i]);
      // Each piece ends where the next begins, the last at the box's east.
      const std::string east = i + 1 < found.size()
                                   ? c.starts[i + 1].substr(0, c.starts[i + 1].find(','))
                                   : std::to_string(static_cast<int>(c.east));
      EXPECT_NE(found[i].find(" " + east + ",-23.5 " + east + ",23.5 "), std::string::npos)
          << found[i];
    }
    EXPECT_EQ(kml.find("<MultiGeometry>") != std::string::npos, found.size() > 1);
  }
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

MapFeature titled_box(const char* title, float north, float south, float west, float east,
                      std::uint32_t record) {
  return map_in_box(static_cast<std::uint16_t>(record * 10), record, {west, south, east, north}, 0,
                    title);
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Kml, TheWholeWorldsMapsComeLastInAHiddenFolder) {
  IndexListing listing;
  listing.maps.push_back(titled_box("World", 90, -90, -180, 180, 1));
  listing.maps.push_back(titled_box("Belt", 23.5f, -23.5f, -180, 180, 2));
  listing.maps.push_back(titled_box("Boston", 42.5f, 42.25f, -71.25f, -70.9f, 3));
  const std::string kml = kml_text(listing, "t");
  ASSERT_NE(kml.find("</Schema>\n<Placemark><name>Belt</name>"), std::string::npos) << kml;
  EXPECT_NE(kml.find("</Placemark>\n<Placemark><name>Boston</name>"), std::string::npos);
  EXPECT_NE(kml.find("</Placemark>\n<Folder><name>Maps of the whole world</name>"
                     "<visibility>0</visibility>\n<Placemark><name>World</name>"),
            std::string::npos)
      << kml;
  EXPECT_TRUE(kml.ends_with("</Placemark>\n</Folder>\n</Document>\n</kml>\n"));
  // No folder where no map covers the world.
  listing.maps.erase(listing.maps.begin());
  EXPECT_EQ(kml_text(listing, "t").find("<Folder>"), std::string::npos);
}

TEST(Kml, EachPlacemarkCarriesTheSchemasFieldsAndTheLinks) {
  IndexListing listing;
  listing.maps.push_back(titled_box("A&B <C>", 42.5f, 42.25f, -71.25f, -70.9f, 3));
  const std::string plain = kml_text(listing, "t");
  EXPECT_EQ(count(plain, "<SimpleField "), 14u);
  EXPECT_EQ(count(plain, "<SimpleData "), 14u);
  EXPECT_NE(plain.find("<SimpleField type=\"int\" name=\"mapNumber\"/>"), std::string::npos);
  EXPECT_NE(plain.find("<SimpleField type=\"double\" name=\"west\"/>"), std::string::npos);
  EXPECT_NE(plain.find("<SimpleData name=\"title\">A&amp;B &lt;C&gt;</SimpleData>"),
            std::string::npos);
  EXPECT_NE(plain.find("<SimpleData name=\"west\">-71.25</SimpleData>"), std::string::npos);
  EXPECT_EQ(plain.find("available"), std::string::npos);

  UrlTemplates links;
  add_url_template(links, "downloadUrl=https://example.org/{title}?a=1&b={record}");
  add_url_template(links, "websiteUrl=https://example.org/{mapNumber}");
  const std::string linked = kml_text(listing, "t", links);
  EXPECT_NE(linked.find("<SimpleField type=\"bool\" name=\"available\"/>"
                        "<SimpleField type=\"string\" name=\"websiteUrl\"/>"
                        "<SimpleField type=\"string\" name=\"downloadUrl\"/></Schema>"),
            std::string::npos)
      << linked;
  EXPECT_NE(linked.find("<SimpleData name=\"available\">1</SimpleData>"
                        "<SimpleData name=\"websiteUrl\">https://example.org/30</SimpleData>"
                        "<SimpleData name=\"downloadUrl\">https://example.org/"
                        "A%26B%20%3CC%3E?a=1&amp;b=3</SimpleData></SchemaData>"),
            std::string::npos)
      << linked;
}

}  // namespace
}  // namespace ktx
