// Index reading: record count rounding, header check, record lookup by order column, decoding,
// reads past the end, and the one-read-per-position cost.
#include "mapindex/map_index.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "mapindex/index_file.h"

namespace ktx {
namespace {

namespace fs = std::filesystem;

// Builds index images in memory and checks what the reader makes of them. index_bytes lays Rec
// values out as a 3-byte header followed by 62-byte records; the Decode tests hand such a record
// straight to decode_map_record, while the IndexFile tests write the image to a temporary file,
// open it and look records up through map_entry_at. The offsets in index_bytes must match those of
// the reader, and Rec is filled by position in braces, so the order of its fields matters.
struct Rec {
  std::uint16_t number = 0;
  float extent[4] = {0, 0, 0, 0};
  std::uint16_t ns_km = 0;
  std::uint8_t projection = 0;
  char resolution = 0;
  const char* title = "";
  std::int16_t lat = 0;  // hundredths
  std::int16_t lon = 0;  // fiftieths
  std::uint16_t number_order = 0;
  std::uint16_t title_order = 0;
};

void put16(std::vector<unsigned char>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<unsigned char>(v & 0xff);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}

void put_single(std::vector<unsigned char>& b, std::size_t at, float f) {
  const auto bits = std::bit_cast<std::uint32_t>(f);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(bits >> (8 * i));
}

// The header count is a separate argument and not taken from recs, which lets a test write a
// header that disagrees with the file's length.
std::vector<unsigned char> index_bytes(std::uint8_t display, std::int16_t count,
                                       const std::vector<Rec>& recs) {
  std::vector<unsigned char> b(3 + 62 * recs.size(), 0);
  b[0] = display;
  put16(b, 1, static_cast<std::uint16_t>(count));
  for (std::size_t k = 0; k < recs.size(); ++k) {
    const Rec& r = recs[k];
    const std::size_t o = 3 + 62 * k;
    put16(b, o, r.number);
    for (int i = 0; i < 4; ++i) put_single(b, o + 2 + 4 * i, r.extent[i]);
    std::memset(&b[o + 18], 0xAA, 8);  // unread bytes must stay unread
    put16(b, o + 26, r.ns_km);
    b[o + 28] = r.projection;
    b[o + 29] = static_cast<unsigned char>(r.resolution);
    b[o + 30] = 0xAA;
    // The title field has 21 bytes and no terminator: blanks go in first and the title over them,
    // so a short title stays padded and a longer one is cut.
    std::memset(&b[o + 31], ' ', 21);
    std::memcpy(&b[o + 31], r.title, std::min<std::size_t>(21, std::strlen(r.title)));
    put16(b, o + 52, static_cast<std::uint16_t>(r.lat));
    put16(b, o + 54, static_cast<std::uint16_t>(r.lon));
    put16(b, o + 56, 0xAAAA);
    put16(b, o + 58, r.number_order);
    put16(b, o + 60, r.title_order);
  }
  return b;
}

class IndexFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("ktx_index_" + std::to_string(std::random_device{}()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::vector<unsigned char>& bytes) {
    std::ofstream(dir_ / "KTXMAPDB.BIN", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::string dos_dir() const { return dir_.string() + "\\"; }
  MapIndex open() {
    file_ = IndexFile::open(dos_dir() + "KTXMAPDB.BIN", {});
    return read_index(file_);
  }

  fs::path dir_;
  IndexFile file_;
};

constexpr MapOrder kOrders[] = {MapOrder::kStored, MapOrder::kNumber, MapOrder::kTitle};

// What 62 zero bytes decode to. Code 0 is a real projection, so its name is not empty, and the
// title is 21 NULs because blank padding is part of the stored bytes.
void expect_all_zero(const MapEntry& e) {
  EXPECT_EQ(e.map_number, 0);
  for (float x : e.extent) EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(e.north_south_km, 0);
  EXPECT_EQ(e.projection_code, 0);
  EXPECT_EQ(e.projection_name, "Rectangular ");
  EXPECT_EQ(e.resolution, '\0');
  EXPECT_EQ(e.title, std::string(21, '\0'));
  EXPECT_EQ(e.centre_lat, 0.0f);
  EXPECT_EQ(e.centre_lon, 0.0f);
}

// The count is (length - 3) / 62 to the nearest integer, ties to even. Length 35 gives 32 / 62 =
// 0.516 and so 1; lengths below 3 give a small negative quotient that rounds to 0. The last row is
// 2031584 / 62 = 32767.48, the longest file still accepted.
TEST(RecordCount, RoundsHalfToEvenFromTheLength) {
  struct Case {
    std::uint64_t length;
    int count;
  } cases[] = {
      {0, 0},
      {2, 0},
      {3, 0},
      {34, 0},  // 0.5 goes to 0
      {35, 1},
      {65, 1},
      {3 + 62 + 31, 2},   // 1.5 goes to 2
      {3 + 124 + 31, 2},  // 2.5 goes to 2
      {3 + 62 * 4, 4},
      {2031587, 32767},
  };
  for (const Case& c : cases) EXPECT_EQ(record_count_for_length(c.length), c.count) << c.length;
}

TEST(RecordCount, IsTheQuotientRoundedToNearestEvenForEveryLength) {
  auto nearest_even = [](std::uint64_t length) {
    return static_cast<std::int64_t>(std::nearbyint((static_cast<double>(length) - 3) / 62));
  };
  for (std::uint64_t length = 0; length < 300000; ++length)
    ASSERT_EQ(rounded_record_count(length), nearest_even(length)) << length;
  for (std::uint64_t length : {std::uint64_t{1} << 53, (std::uint64_t{1} << 53) + 31 * 62,
                               std::uint64_t{1} << 62, ~std::uint64_t{0}})
    EXPECT_EQ(rounded_record_count(length), nearest_even(length)) << length;
}

// One byte more gives exactly 32767.5, whose even neighbour is 32768, one past the signed 16-bit
// maximum.
TEST(RecordCount, OverflowsFromTheHalfAbove32767) {
  for (std::uint64_t length : {2031588ull, 5000000ull}) {
    try {
      record_count_for_length(length);
      ADD_FAILURE() << length;
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, kOverflow);
      EXPECT_EQ(e.op, Op::kIndexLength);
    }
  }
}

TEST(Names, DisplayClassAndProjectionTables) {
  EXPECT_STREQ(display_class_name(0), "EGA");
  EXPECT_STREQ(display_class_name(64), "VGA");
  EXPECT_STREQ(display_class_name(65), "SVGA");
  EXPECT_STREQ(display_class_name(1), "Unknown");
  EXPECT_STREQ(display_class_name(255), "Unknown");
  const char* names[] = {"Rectangular ", "Polar       ", "Lambert     ", "Perspective ",
                         "OrthoGraphic", "Equi-Azi    ", "Undefined   "};
  for (int code = 0; code < 7; ++code) EXPECT_STREQ(projection_name(code), names[code]);
  for (int code : {7, 100, 255}) EXPECT_STREQ(projection_name(code), "Undefined   ");
}

TEST(Decode, TakesEveryFieldAsStored) {
  Rec r{1234, {52.5f, 47.25f, 5.5f, 15.75f}, 640, 2, 'H', "Central Europe", 5012, 600, 9, 9};
  const auto b = index_bytes(0, 1, {r});
  const MapEntry e = decode_map_record(&b[3]);
  EXPECT_EQ(e.map_number, 1234);
  EXPECT_EQ(e.extent[0], 52.5f);
  EXPECT_EQ(e.extent[1], 47.25f);
  EXPECT_EQ(e.extent[2], 5.5f);
  EXPECT_EQ(e.extent[3], 15.75f);
  EXPECT_EQ(e.north_south_km, 640);
  EXPECT_EQ(e.projection_code, 2);
  EXPECT_EQ(e.projection_name, "Lambert     ");
  EXPECT_EQ(e.resolution, 'H');
  EXPECT_EQ(e.title, "Central Europe       ");
  EXPECT_EQ(e.centre_lat, 50.12f);
  EXPECT_EQ(e.centre_lon, 12.0f);
}

// A value above 180 loses 360 once: 180.5 becomes -179.5, 600 stops at 240 and exactly 180 stays.
// Nothing is folded from below, so -200 passes through. The comparisons are exact, so arithmetic
// in double could change the last bit and fail them.
TEST(Decode, FoldsAbove180OnceInSinglePrecision) {
  struct Case {
    float stored, reported;
  } extents[] = {{359.5f, -0.5f},    {180.0f, 180.0f}, {180.5f, -179.5f},
                 {-200.0f, -200.0f}, {600.0f, 240.0f}, {180.00002f, 180.00002f - 360.0f}};
  for (const Case& c : extents) {
    Rec r;
    for (float& x : r.extent) x = c.stored;
    const auto b = index_bytes(0, 1, {r});
    const MapEntry e = decode_map_record(&b[3]);
    for (float x : e.extent) EXPECT_EQ(x, c.reported) << c.stored;
  }
  // Longitude is folded after scaling: 9500 fiftieths are 190 degrees and report as -170. Latitude
  // is scaled but not folded, so 32767 gives 327.67.
  struct Centre {
    std::int16_t lat, lon;
    float lat_deg, lon_deg;
  } centres[] = {
      {-(45 * 100 + 12), 50 * 190, -45.12f, -170.0f}, {9000, 50 * 180, 90.0f, 180.0f},
      {-9000, -(50 * 180), -90.0f, -180.0f},          {1, 50 * 180 + 1, 0.01f, -179.98f},
      {32767, 32767, 327.67f, 655.34f - 360.0f},  // folded once only
  };
  for (const Centre& c : centres) {
    Rec r;
    r.lat = c.lat;
    r.lon = c.lon;
    const auto b = index_bytes(0, 1, {r});
    const MapEntry e = decode_map_record(&b[3]);
    EXPECT_EQ(e.centre_lat, c.lat_deg) << c.lat;
    EXPECT_EQ(e.centre_lon, c.lon_deg) << c.lon;
  }
}

// The NUL, the control byte and the bytes above 127 must not end, trim or translate the title. The
// expected string needs its explicit length, or it would stop after 'A'.
TEST(Decode, PassesTitleBytesOnUnchanged) {
  Rec r;
  r.projection = 200;
  auto b = index_bytes(0, 1, {r});
  const unsigned char title[21] = {'A', 0, 0x81, 'z', 26, 0xFF};
  std::memcpy(&b[3 + 31], title, 21);
  const MapEntry e = decode_map_record(&b[3]);
  EXPECT_EQ(e.title, std::string(reinterpret_cast<const char*>(title), 21));
  EXPECT_EQ(e.projection_code, 200);
  EXPECT_EQ(e.projection_name, "Undefined   ");
}

TEST_F(IndexFileTest, EmptyFileOpensAsEgaWithNoMapsAndNoBeep) {
  write({});
  MapIndex index = open();
  EXPECT_EQ(index.record_count, 0);
  EXPECT_EQ(index.header.map_count, 0);
  EXPECT_EQ(index.header.display_class, "EGA");
  EXPECT_FALSE(index.count_mismatch);
  file_.close();
  EXPECT_FALSE(file_.is_open());
}

TEST_F(IndexFileTest, HeaderCountAgainstLength) {
  struct Case {
    std::int16_t header;
    bool mismatch;
  } cases[] = {{4, false}, {6, true}, {2, true}, {-1, true}, {0, true}};
  const std::vector<Rec> four(4, Rec{7});
  for (const Case& c : cases) {
    write(index_bytes(65, c.header, four));
    MapIndex index = open();
    EXPECT_EQ(index.record_count, 4);
    EXPECT_EQ(index.header.map_count, c.header);
    EXPECT_EQ(index.header.display_class, "SVGA");
    EXPECT_EQ(index.count_mismatch, c.mismatch) << c.header;
  }
}

TEST_F(IndexFileTest, OrderColumnsChooseTheRecordAndNothingIsCompared) {
  // Stored by size: 300, 100, 200 with titles B, C, A; number order 2, 3, 1; title order 3, 1, 2.
  write(index_bytes(
      64, 3,
      {Rec{300, {}, 0, 0, 'L', "B", 0, 0, 2, 3}, Rec{100, {}, 0, 0, 'M', "C", 0, 0, 3, 1},
       Rec{200, {}, 0, 0, 'H', "A", 0, 0, 1, 2}}));
  open();
  struct Case {
    MapOrder order;
    std::uint16_t numbers[3];
  } cases[] = {{MapOrder::kStored, {300, 100, 200}},
               {MapOrder::kNumber, {100, 200, 300}},
               {MapOrder::kTitle, {200, 300, 100}}};
  for (const Case& c : cases)
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(map_entry_at(file_, k, c.order).map_number, c.numbers[k])
          << static_cast<int>(c.order) << k;
  EXPECT_EQ(map_entry_at(file_, 0, MapOrder::kTitle).title, "A                    ");
}

TEST_F(IndexFileTest, PositionsAndColumnsPastTheEndReadAsZero) {
  // Header says 6 maps, the file holds 4; record 1's columns hold 0 (record 65535) and 50.
  std::vector<Rec> recs(4, Rec{9, {1, 2, 3, 4}, 5, 1, 'X', "T", 100, 50, 1, 1});
  recs[1].number_order = 0;
  recs[1].title_order = 50;
  write(index_bytes(0, 6, recs));
  MapIndex index = open();
  EXPECT_TRUE(index.count_mismatch);
  for (MapOrder order : kOrders) {
    for (int k : {4, 5}) expect_all_zero(map_entry_at(file_, k, order));
  }
  expect_all_zero(map_entry_at(file_, 1, MapOrder::kNumber));
  expect_all_zero(map_entry_at(file_, 1, MapOrder::kTitle));
  EXPECT_EQ(map_entry_at(file_, 0, MapOrder::kNumber).map_number, 9);
}

TEST_F(IndexFileTest, TruncatedRecordKeepsItsBytesAndZerosTheRest) {
  auto b = index_bytes(0, 2, {Rec{11}, Rec{22, {10, 20, 30, 40}, 77, 3, 'F', "Cut title here"}});
  b.resize(3 + 62 + 40);  // record 1 ends in the middle of its title
  write(b);
  MapIndex index = open();
  EXPECT_EQ(index.record_count, 2);  // 1.645 rounds to 2
  EXPECT_FALSE(index.count_mismatch);
  const MapEntry e = map_entry_at(file_, 1, MapOrder::kStored);
  EXPECT_EQ(e.map_number, 22);
  EXPECT_EQ(e.north_south_km, 77);
  EXPECT_EQ(e.projection_name, "Perspective ");
  EXPECT_EQ(e.title, std::string("Cut title") + std::string(12, '\0'));
  EXPECT_EQ(e.centre_lat, 0.0f);
}

TEST_F(IndexFileTest, EachPositionCostsOneReadPlusOneForTheColumn) {
  std::vector<Rec> recs;
  for (std::uint16_t i = 0; i < 5; ++i)
    recs.push_back(Rec{static_cast<std::uint16_t>(500 - i),
                       {},
                       0,
                       0,
                       'L',
                       "M",
                       0,
                       0,
                       static_cast<std::uint16_t>(5 - i),
                       static_cast<std::uint16_t>(i + 1)});
  auto b = index_bytes(0, 7, recs);
  b.resize(b.size() - 20);  // the last record is cut short
  write(b);
  open();
  for (MapOrder order : kOrders) {
    for (int k = 0; k < 7; ++k) {  // whole, cut short and missing records alike
      const std::uint64_t before = file_.pread_count();
      map_entry_at(file_, k, order);
      EXPECT_EQ(file_.pread_count() - before, order == MapOrder::kStored ? 1u : 2u)
          << static_cast<int>(order) << k;
    }
  }
}

TEST_F(IndexFileTest, FailuresStopWithTheirOperation) {
  try {
    open();
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, kFileNotFound);
    EXPECT_EQ(e.op, Op::kOpenIndex);
  }
  write({});
  fs::resize_file(dir_ / "KTXMAPDB.BIN", 2031588);  // sparse: costs no disk
  try {
    open();
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, kOverflow);
    EXPECT_EQ(e.op, Op::kIndexLength);
  }
}

}  // namespace
}  // namespace ktx
