// Tests of the covering verb's pure parts: its command line, the place a name chooses, the
// maps found and their order, and the list line.
#include "ktxidx/covering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/testing/map_boxes.h"
#include "tests/testing/scratch.h"
#include "tool/tool_run.h"

namespace ktx {
namespace {

std::variant<CoveringRequest, std::string> read(std::vector<const char*> words) {
  words.insert(words.begin(), "covering");
  auto args = read_covering_args(static_cast<int>(words.size()), words.data());
  if (const MessageText* fault = std::get_if<MessageText>(&args)) return fault->text(true);
  return std::get<CoveringRequest>(args);
}

TEST(CoveringArgs, ReadsEachWayOfAsking) {
  const auto at = read({"maps.bin", "--at", "-33.9 18.4", "--csv"});
  ASSERT_TRUE(std::holds_alternative<CoveringRequest>(at)) << std::get<std::string>(at);
  const CoveringRequest& a = std::get<CoveringRequest>(at);
  EXPECT_EQ(a.file, "maps.bin");
  EXPECT_EQ(a.ask, CoveringAsk::kAt);
  EXPECT_EQ(a.lat, -33.9);
  EXPECT_EQ(a.lon, 18.4);
  EXPECT_TRUE(a.csv);
  EXPECT_FALSE(a.order.has_value());

  const auto box = read({"--box=170,-10,-170,10", "--sort", "title", "dir"});
  ASSERT_TRUE(std::holds_alternative<CoveringRequest>(box)) << std::get<std::string>(box);
  const CoveringRequest& b = std::get<CoveringRequest>(box);
  EXPECT_EQ(b.ask, CoveringAsk::kBox);
  EXPECT_EQ(b.box.west, 170);
  EXPECT_EQ(b.box.east, -170);
  EXPECT_EQ(b.order, MapOrder::kTitle);

  const auto place = read({"maps.bin", "--place", "Paris, FR"});
  ASSERT_TRUE(std::holds_alternative<CoveringRequest>(place)) << std::get<std::string>(place);
  EXPECT_EQ(std::get<CoveringRequest>(place).place, "Paris, FR");
}

TEST(CoveringArgs, RefusesWhatCannotBeAnswered) {
  const struct {
    std::vector<const char*> words;
    const char* said;
  } cases[] = {
      {{"maps.bin"}, "covering needs --at PLACE, --box WEST,SOUTH,EAST,NORTH or --place NAME"},
      {{"maps.bin", "--at", "1,1", "--place", "x"},
       "covering takes one of --at, --box and --place"},
      {{"--at", "1,1"}, "no index FILE given"},
      {{"a", "b", "--at", "1,1"}, "one index FILE only"},
      {{"m", "--at", "1 2 3 4"},
       "--at '1 2 3 4': put a comma between latitude and longitude, or N, S, E or W after each"},
      {{"m", "--box", "1,2,3"},
       "--box takes WEST,SOUTH,EAST,NORTH in degrees with south < north and west != east (west > "
       "east crosses 180), not '1,2,3'"},
      {{"m", "--place", ""}, "--place needs a name, as --place Paris or --place 'Paris, FR'"},
      {{"m", "--at", "1,1", "--sort", "area"}, "--sort takes size, number or title, not 'area'"},
  };
  for (const auto& c : cases) {
    const auto got = read(c.words);
    ASSERT_TRUE(std::holds_alternative<std::string>(got)) << c.said;
    EXPECT_EQ(std::get<std::string>(got), c.said);
  }
}

TEST(CoveringPlace, AHomonymAsksForTheCountryUnlessOneCountryHasThemAll) {
  const std::vector<Place> places = read_gazetteer(
      "Paris\tParis\tFR\t2138551\t48.8534\t2.3488\n"
      "Paris\tParis\tUS\t24782\t33.6609\t-95.5555\n"
      "Paris\tParis\tUS\t10150\t36.302\t-88.3267\n"
      "Zürich\tZurich\tCH\t341730\t47.3667\t8.55\n");
  MessageText note;
  EXPECT_EQ(chosen_place(places, "zurich", note).country, "CH");
  EXPECT_TRUE(note.empty());
  EXPECT_EQ(chosen_place(places, "paris, us", note).population, 24782u);
  EXPECT_EQ(note.text(true),
            "'paris, us' names 2 places; the largest is taken: Paris, US  33.6609°N 95.5555°W  "
            "24782 people");
  try {
    chosen_place(places, "PARIS", note);
    ADD_FAILURE() << "PARIS chose a place";
  } catch (const Failure& f) {
    EXPECT_EQ(f.status, 2);
    EXPECT_EQ(f.what.text(true),
              "'PARIS' names places in more than one country; give its country, as --place "
              "'Paris, FR':\n"
              "  Paris, FR  48.8534°N 2.3488°E  2138551 people\n"
              "  Paris, US  33.6609°N 95.5555°W  24782 people\n"
              "  Paris, US  36.302°N 88.3267°W  10150 people");
  }
  try {
    chosen_place(places, "Zur", note);
    ADD_FAILURE() << "Zur chose a place";
  } catch (const Failure& f) {
    EXPECT_EQ(f.what.text(true),
              "no place named 'Zur' in the gazetteer; names that start so:\n"
              "  Zürich, CH  47.3667°N 8.55°E  341730 people");
  }
}

MapFeature map(std::uint16_t number, std::uint32_t record, float west, float south, float east,
               float north) {
  return map_in_box(number, record, {west, south, east, north});
}

TEST(CoveringMaps, SmallestFirstThenByNumberOrInTheListingsOrder) {
  IndexListing listing;
  listing.maps = {map(7, 1, -180, -90, 180, 90), map(5, 2, 0, 40, 10, 50),
                  map(3, 3, 0, 40, 10, 50),      map(9, 4, 2, 48, 3, 49),
                  map(1, 5, 20, 0, 30, 10),      map(2, 6, 0, 95, 10, 80)};
  CoveringRequest req;
  req.lat = 48.5;
  req.lon = 2.5;
  std::vector<int> numbers;
  for (const MapFeature* f : covering_maps(listing, req)) numbers.push_back(f->entry.map_number);
  EXPECT_EQ(numbers, (std::vector<int>{9, 3, 5, 7}));
  req.order = MapOrder::kStored;
  numbers.clear();
  for (const MapFeature* f : covering_maps(listing, req)) numbers.push_back(f->entry.map_number);
  EXPECT_EQ(numbers, (std::vector<int>{7, 5, 3, 9}));
}

TEST(CoveringLine, IsTheLineTheDiskFileReportWrites) {
  MapEntry e;
  e.map_number = 1;
  e.north_south_km = 20000;
  e.resolution = 'L';
  e.title = "World" + std::string(16, ' ');
  e.projection_name = "Rectangular ";
  const float extent[4] = {90, -90, -180, 180};
  std::copy(extent, extent + 4, e.extent);
  // The first map line of the golden Map Number report, less its trailing blank and line end.
  const std::string report = golden_file("disk_number.txt");
  std::size_t at = 0;
  for (int line = 0; line < 2; ++line) at = report.find('\n', at) + 1;
  EXPECT_EQ(list_line_utf8(0, e) + " \r", report.substr(at, report.find('\n', at) - at));
}

TEST(CoveringLine, IsTheDiskFilesListLineInUtf8) {
  MapEntry e;
  e.map_number = 3125;
  e.north_south_km = 28;
  e.resolution = 'V';
  e.title = std::string("Z\x81rich \\ Old\x01") + std::string(8, ' ');
  e.projection_name = "Rectangular ";
  e.centre_lat = 47.38f;
  e.centre_lon = 8.54f;
  const float extent[4] = {47.5f, 47.25f, 8.25f, 8.75f};
  std::copy(extent, extent + 4, e.extent);
  EXPECT_EQ(list_line_utf8(0, e),
            "      1  3125    28km V Zürich \\\\ Old\\x01         Rectangular    47.38    8.54   "
            "47.50   47.25    8.25    8.75");
}

}  // namespace
}  // namespace ktx
