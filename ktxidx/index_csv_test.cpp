// CSV of maps: faults reported with their line, values kept exactly, dump rows that parse back.
#include "ktxidx/index_csv.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "mapindex/index_image.h"
#include "tests/testing/terminal_text.h"

namespace ktx {
namespace {

const std::string kHeader = std::string(kMapColumns) + "\n";
const std::string kGoodRow = "401,55.5,47,5.75,15.25,900,2,M,Central Europe,51.25,10.5\n";

TEST(MapCsv, FaultsNameTheirLine) {
  struct Case {
    std::string text;
    int line;
    std::string message;
  } cases[] = {
      {"", 1, "no column header"},
      {"# only a comment\n", 1, "no column header"},
      {"map_number,title\n", 1, "column header"},
      {kHeader + "1,2,3\n", 2, "expected 11 fields, found 3"},
      {kHeader + kGoodRow + "70000,1,1,1,1,1,0,L,T,0,0\n", 3, "map number 70000 is out of range"},
      {kHeader + "12a,1,1,1,1,1,0,L,T,0,0\n", 2, "not a whole number"},
      {kHeader + "1,north,1,1,1,1,0,L,T,0,0\n", 2, "max_lat \"north\" is not a number"},
      {kHeader + "1,1,1,1,200.3,1,0,L,T,0,0\n", 2, "max_lon 200.3 cannot be stored"},
      {kHeader + "1,1,1,1,1,-1,0,L,T,0,0\n", 2, "north-south size -1 is out of range"},
      {kHeader + "1,1,1,1,1,1,256,L,T,0,0\n", 2, "projection code 256 is out of range"},
      {kHeader + "1,1,1,1,1,1,0,,T,0,0\n", 2, "exactly one character"},
      {kHeader + "1,1,1,1,1,1,0,LM,T,0,0\n", 2, "exactly one character"},
      {kHeader + "1,1,1,1,1,1,0,L,ABCDEFGHIJKLMNOPQRSTUV,0,0\n", 2, "longer than 21"},
      {kHeader + "1,1,1,1,1,1,0,L,A\\qB,0,0\n", 2, "bad escape in title"},
      {kHeader + "1,1,1,1,1,1,0,L,A\\x4,0,0\n", 2, "bad escape in title"},
      {kHeader + "1,1,1,1,1,1,0,L,\"open,0,0\n", 2, "not closed"},
      {kHeader + "1,1,1,1,1,1,0,L,\"a\"b,0,0\n", 2, "text follows a closing quote"},
      {kHeader + "1,1,1,1,1,1,0,L,a\"b,0,0\n", 2, "a quote inside an unquoted field"},
      {kHeader + "1,1,1,1,1,1,0,L,T,45.123,0\n", 2, "hundredths"},
      {kHeader + "1,1,1,1,1,1,0,L,T,400,0\n", 2, "does not fit"},
      {kHeader + "1,1,1,1,1,1,0,L,T,0,0.01\n", 2, "fiftieths"},
      {kHeader + "1,1,1,1,1,1,0,L,T,0,nan\n", 2, "centre longitude \"nan\" is not a number"},
      {"#display_class,300\n" + kHeader, 1, "display class code 300 is out of range"},
      {"#display_class,0\n#display_class,0\n" + kHeader, 2, "given twice"},
      {kHeader + kGoodRow + "#display_class,0\n", 3, "before the maps"},
      {"# note\n\n" + kHeader + "\n1,1\n", 5, "expected 11 fields"},
  };
  for (const Case& c : cases) {
    try {
      parse_map_csv(c.text);
      ADD_FAILURE() << c.text;
    } catch (const CsvError& e) {
      EXPECT_EQ(e.line, c.line) << c.text;
      EXPECT_NE(e.message.text(true).find(c.message), std::string::npos)
          << c.text << " gave: " << e.message.text(true);
    }
  }
}

TEST(MapCsv, TakesEveryFieldExactly) {
  const std::string text = "#display_class,65,SVGA\r\n# maps by size\r\n" +
                           std::string(kMapColumns) + std::string(kOrderColumns) + "\r\n" +
                           "65535,-0,359.5,-180,240,65535,255, ,\"Zürich, \"\"old\"\"\\\\\","
                           "-327.68,-179.98,7,0\r\n";
  const MapCsv csv = parse_map_csv(text);
  EXPECT_EQ(csv.display_class, 65);
  ASSERT_EQ(csv.maps.size(), 1u);
  const MapRecord& m = csv.maps[0];
  EXPECT_EQ(m.map_number, 65535);
  EXPECT_TRUE(std::signbit(m.extent[0]));
  EXPECT_EQ(m.extent[1], 719.5f);  // read back as 359.5
  EXPECT_EQ(m.extent[2], -180.0f);
  EXPECT_EQ(m.extent[3], 600.0f);  // read back as 240
  EXPECT_EQ(m.north_south_km, 65535);
  EXPECT_EQ(m.projection_code, 255);
  EXPECT_EQ(m.resolution, ' ');
  EXPECT_EQ(m.title, "Z\x81rich, \"old\"\\       ");
  EXPECT_EQ(m.centre_lat, -32768);
  EXPECT_EQ(m.centre_lon, -8999);
}

TEST(MapCsv, LongitudeAbove180IsStoredSoThatTheFoldGivesItBack) {
  const MapCsv csv = parse_map_csv(kHeader + "1,1,1,1,1,1,0,L,T,0,190\n");
  EXPECT_EQ(csv.maps[0].centre_lon, 550 * 50);
  EXPECT_EQ(csv.display_class, kDefaultDisplayClass);
}

TEST(MapCsv, EscapesAndQuotesTextFields) {
  const std::pair<std::string, std::string> cases[] = {
      {"Alaska", "Alaska"},
      {"  lead", "  lead"},
      {"A,B", "\"A,B\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"a\\b", "a\\\\b"},
      {std::string("\0\x1f\x7f\x81\xff", 5), "\\x00\\x1F\\x7F\xC3\xBC\\xFF"},
      {"Gen\x8Ave \xB0\xFE", "Genève ░■"},
  };
  for (const auto& [bytes, field] : cases) EXPECT_EQ(escape_field(bytes), field) << field;
}

TEST(MapCsv, DumpRowsParseBackToTheSameRecord) {
  // Decoded values that are awkward to print: folds, signed zero, no-number extents, odd bytes.
  MapRecord awkward[4];
  awkward[0].map_number = 3001;
  awkward[0].extent[0] = 41.0f;
  awkward[0].extent[1] = 40.5f;
  awkward[0].extent[2] = 359.5f;
  awkward[0].extent[3] = 600.0f;
  awkward[0].title = "New York City, N.Y.  ";
  awkward[0].centre_lat = 4071;
  awkward[0].centre_lon = 9001;  // reads as -179.98
  awkward[1].extent[0] = -0.0f;
  awkward[1].extent[1] = NAN;
  awkward[1].extent[2] = INFINITY;
  awkward[1].resolution = '\0';
  awkward[1].title = std::string("\"q\"\\\0\xb0 ,", 8) + std::string(13, '\0');
  awkward[1].centre_lat = -32768;
  awkward[1].centre_lon = 32767;  // 655.34 folds once to 295.34
  awkward[2].resolution = ',';
  awkward[2].title = std::string(21, ' ');
  awkward[3].projection_code = 9;
  awkward[3].title = "  padded  inside     ";
  for (const MapRecord& m : awkward) {
    const RecordBytes bytes = encode_record(m);
    const MapEntry entry = decode_map_record(bytes.data());
    const std::string row = dump_row(entry, 1, 1);
    const MapCsv back =
        parse_map_csv(std::string(kMapColumns) + std::string(kOrderColumns) + "\n" + row);
    ASSERT_EQ(back.maps.size(), 1u) << row;
    const RecordBytes again = encode_record(back.maps[0]);
    // The same record is read back, whatever stored form the fold allows.
    const MapEntry reread = decode_map_record(again.data());
    EXPECT_EQ(dump_row(reread, 1, 1), row);
    EXPECT_EQ(reread.title, entry.title) << row;
  }
  EXPECT_EQ(dump_row(decode_map_record(encode_record(awkward[0]).data()), 12, 345),
            "3001,41,40.5,-0.5,240,0,0, ,\"New York City, N.Y.\",40.71,-179.98,12,345");
}

TEST(MapCsv, TitlesAreUtf8AndOnlyPrintableCodePageBytesCanBeTyped) {
  const auto row = [](const std::string& title) {
    return kHeader + "1,1,0,0,1,1,0,L," + title + ",0,0\n";
  };
  struct Case {
    std::string text;
    int line, column;
    std::string message;  // empty: no fault, and `title` is stored
    std::string title;
  } cases[] = {
      {row("Zürich"), 0, 0, "", "Z\x81rich"},
      {row("Genève ░"), 0, 0, "", "Gen\x8Ave \xB0"},
      {row("Bell\\x07\\x1B\\xFF"), 0, 0, "", "Bell\x07\x1B\xFF"},
      {"\xEF\xBB\xBF" + row("BOM"), 0, 0, "", "BOM"},
      {row("Łódź"), 2, 17, "'Ł' (U+0141) has no code page 437 byte", ""},
      {row("Dot • here"), 2, 21, "'•' (U+2022) has no code page 437 byte", ""},
      {row("Left ←"), 2, 22, "'←' (U+2190) has no code page 437 byte", ""},
      {row("House ⌂"), 2, 23, "'⌂' (U+2302) has no code page 437 byte", ""},
      {row("Tab\there"), 2, 20, "U+0009 has no code page 437 byte", ""},
      {row("No\u00A0break"), 2, 19, "U+00A0 has no code page 437 byte", ""},
      {row("Bad \xC3("), 2, 21, "not valid UTF-8", ""},
      {"# caf\xE9\n" + row("T"), 1, 6, "not valid UTF-8", ""},
      {row("BOM") + "\xEF\xBB\xBF"
                    "2,1,0,0,1,1,0,L,T,0,0\n",
       3, 1, "U+FEFF", ""},
  };
  for (const Case& c : cases) {
    try {
      const MapCsv csv = parse_map_csv(c.text);
      EXPECT_EQ(c.message, "") << c.text;
      ASSERT_EQ(csv.maps.size(), 1u);
      EXPECT_EQ(csv.maps[0].title, c.title + std::string(21 - c.title.size(), ' '));
    } catch (const CsvError& e) {
      EXPECT_EQ(e.line, c.line) << c.text;
      EXPECT_EQ(e.column, c.column) << c.text;
      EXPECT_NE(e.message.text(true).find(c.message), std::string::npos)
          << c.text << " gave: " << e.message.text(true);
      EXPECT_NE(c.message, "") << c.text << " gave: " << e.message.text(true);
    }
  }
}

TEST(MapCsv, OrderColumnsMayBeLeftOutOrEmpty) {
  const std::string header = std::string(kMapColumns) + std::string(kOrderColumns) + "\n";
  const MapCsv csv = parse_map_csv(header + kGoodRow + "402,1,0,0,1,1,0,L,T,0,0,,\n" +
                                   "403,1,0,0,1,1,0,L,T,0,0,7,\n");
  EXPECT_EQ(csv.maps.size(), 3u);
  EXPECT_THROW(parse_map_csv(header + "403,1,0,0,1,1,0,L,T,0,0,x,1\n"), CsvError);
  EXPECT_THROW(parse_map_csv(kHeader + "403,1,0,0,1,1,0,L,T,0,0,1,1\n"), CsvError);
}

// Every stored centre count dumps to a value that builds back to a count read the same way; of
// two counts that read the same (one folded, one not), the unfolded one is stored.
TEST(MapCsv, EveryCentreLongitudeCountSurvivesTheRoundTrip) {
  const std::string header = std::string(kMapColumns) + std::string(kOrderColumns) + "\n";
  for (int first = -32768; first <= 32767; first += 16384) {
    std::string text = header;
    for (int count = first; count < first + 16384; ++count) {
      MapRecord m;
      m.centre_lon = static_cast<std::int16_t>(count);
      text += dump_row(decode_map_record(encode_record(m).data()), 1, 1) + "\n";
    }
    const MapCsv csv = parse_map_csv(text);
    for (int count = first; count < first + 16384; ++count) {
      const MapRecord& back = csv.maps[static_cast<std::size_t>(count - first)];
      MapRecord m;
      m.centre_lon = static_cast<std::int16_t>(count);
      const float want = decode_map_record(encode_record(m).data()).centre_lon;
      const float got = decode_map_record(encode_record(back).data()).centre_lon;
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << count;
      if (back.centre_lon != count) {
        // Only where the unfolded count reads the same.
        ASSERT_LE(back.centre_lon, 9000) << count;
      }
    }
  }
  const MapCsv csv = parse_map_csv(kHeader + "1,1,0,0,1,1,0,L,T,0,-127.979996\n");
  EXPECT_EQ(csv.maps[0].centre_lon, 11601);  // 232.02 degrees, folded
}

// A fault quotes the field as the user wrote it, in UTF-8, never as its code page bytes.
TEST(MapCsv, FaultsQuoteTheFieldAsWritten) {
  const struct {
    std::string row;
    std::string_view utf8, ascii;
  } cases[] = {
      {"Z\u00FCrich,1,0,0,1,1,0,L,T,0,0", "map number \"Z\u00FCrich\" is not a whole number",
       "map number \"Z\\xC3\\xBCrich\" is not a whole number"},
      {"1,1,0,0,1,1,\u00A2,L,T,0,0", "projection code \"\u00A2\" is not a whole number",
       "projection code \"\\xC2\\xA2\" is not a whole number"},
      {"1,\u00BD,0,0,1,1,0,L,T,0,0", "max_lat \"\u00BD\" is not a number in single precision",
       "max_lat \"\\xC2\\xBD\" is not a number in single precision"},
      {"1,1,0,0,1,1,0,L,T,\u03B1,0",
       "centre latitude \"\u03B1\" is not a number in single precision",
       "centre latitude \"\\xCE\\xB1\" is not a number in single precision"},
      {"1,1,0,0,1,1,0,L,\u0141,0,0", "'\u0141' (U+0141) has no code page 437 byte",
       "'\\xC5\\x81' (U+0141) has no code page 437 byte"},
  };
  for (const auto& c : cases) {
    try {
      parse_map_csv(kHeader + c.row + "\n");
      ADD_FAILURE() << c.row;
    } catch (const CsvError& e) {
      EXPECT_EQ(e.message.text(true), c.utf8);
      EXPECT_EQ(e.message.text(false), c.ascii);
      EXPECT_EQ(testing_text::what_would_act(e.message.text(false), false), "");
    }
  }
}

// A comment is free text; only the fields of map rows go through the code page.
TEST(MapCsv, CommentsHoldAnyCharacter) {
  const MapCsv csv = parse_map_csv("# \u0141\u00F3d\u017A and \U0001F30D maps\n" + kHeader +
                                   kGoodRow + "# \x1b[2J\n");
  EXPECT_EQ(csv.maps.size(), 1u);
  EXPECT_THROW(parse_map_csv("#display_class,\U0001F30D\n" + kHeader), CsvError);
}

}  // namespace
}  // namespace ktx
