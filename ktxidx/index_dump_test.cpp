// Dumps of damaged and whole index files, compared in full.
#include "ktxidx/index_dump.h"

#include <gtest/gtest.h>

#include "ktxidx/index_csv.h"

namespace ktx {
namespace {

std::string dump_bytes(const std::string& bytes) { return dump_index(IndexBytes(bytes)); }

std::string two_maps() {
  MapCsv csv;
  csv.maps.resize(2);
  MapRecord& alps = csv.maps[0];
  alps.map_number = 300;
  alps.extent[0] = 47.5f;
  alps.extent[1] = 45.5f;
  alps.extent[2] = 5.0f;
  alps.extent[3] = 15.0f;
  alps.north_south_km = 222;
  alps.resolution = 'H';
  alps.title = "Alps                 ";
  alps.centre_lat = 4650;
  alps.centre_lon = 500;
  MapRecord& pyrenees = csv.maps[1];
  pyrenees.map_number = 100;
  pyrenees.extent[0] = 43.5f;
  pyrenees.extent[1] = 42.0f;
  pyrenees.extent[2] = -2.0f;
  pyrenees.extent[3] = 3.0f;
  pyrenees.north_south_km = 166;
  pyrenees.projection_code = 2;
  pyrenees.resolution = 'M';
  pyrenees.title = "Pyrenees             ";
  pyrenees.centre_lat = 4275;
  pyrenees.centre_lon = 25;
  return index_image(csv.display_class, csv.maps);
}

const std::string kColumns = std::string(kMapColumns) + std::string(kOrderColumns) + "\n";

TEST(IndexDump, WholeAndDamagedFilesDumpInFull) {
  const std::string zeros21 = [] {
    std::string s;
    for (int i = 0; i < 21; ++i) s += "\\x00";
    return s;
  }();
  struct Case {
    const char* what;
    std::string bytes;
    std::string dump;
  } cases[] = {
      {"whole", two_maps(),
       "#display_class,64,VGA\n#map_count,2\n#record_count,2\n" + kColumns +
           "300,47.5,45.5,5,15,222,0,H,Alps,46.5,10,2,1\n"
           "100,43.5,42,-2,3,166,2,M,Pyrenees,42.75,0.5,1,2\n"},
      {"cut inside the second title", two_maps().substr(0, 3 + 62 + 30),
       "#display_class,64,VGA\n#map_count,2\n#record_count,1\n"
       "# the map count differs from the record count\n"
       "# the last record is cut short: 30 of 62 bytes\n" +
           kColumns + "300,47.5,45.5,5,15,222,0,H,Alps,46.5,10,2,1\n" +
           "100,43.5,42,-2,3,166,2,M," + zeros21 + ",0,0,0,0\n"},
      {"empty", "",
       "#display_class,0,EGA\n#map_count,0\n#record_count,0\n"
       "# the header is cut short\n" +
           kColumns},
      {"two header bytes", "\x41\x05",
       "#display_class,65,SVGA\n#map_count,5\n#record_count,0\n# the header is cut short\n"
       "# the map count differs from the record count\n" +
           kColumns},
      {"negative count", std::string("\x07\xff\xff", 3),
       "#display_class,7,Unknown\n#map_count,-1\n#record_count,0\n"
       "# the map count differs from the record count\n" +
           kColumns},
  };
  for (const Case& c : cases) EXPECT_EQ(dump_bytes(c.bytes), c.dump) << c.what;
}

TEST(IndexDump, DumpBuildsBackToTheSameBytes) {
  const std::string image = two_maps();
  const MapCsv csv = parse_map_csv(dump_bytes(image));
  EXPECT_EQ(index_image(csv.display_class, csv.maps), image);
}

// Past the 32767 records the reports can count there is no Overflow: the header's maps are
// dumped and the rest ignored.
TEST(IndexDump, LongerThanTheReportsReadDumpsTheHeadersMaps) {
  std::string bytes = two_maps();
  bytes.resize(kHeaderSize + std::size_t{40000} * kRecordSize);
  const std::string text = dump_bytes(bytes);
  EXPECT_NE(text.find("#map_count,2\n#record_count,40000\n"
                      "# the map count differs from the record count\n"
                      "# more records than the reports read (32767): the map count's are dumped\n"),
            std::string::npos)
      << text.substr(0, 300);
  const auto rows = [](const std::string& dump) { return dump.substr(dump.find("title_order\n")); };
  EXPECT_EQ(rows(text), rows(dump_bytes(two_maps())));
}

}  // namespace
}  // namespace ktx
