// The map index as CSV text for the ktxidx tool: parsing a CSV of maps into records, writing
// decoded records back as CSV rows in the same form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mapindex/index_image.h"
#include "platform/message_text.h"

namespace ktx {

// Column header of a CSV of maps; a dump adds the two order columns.
constexpr std::string_view kMapColumns =
    "map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,projection,resolution,title,"
    "centre_lat,centre_lon";
constexpr std::string_view kOrderColumns = ",number_order,title_order";
constexpr std::string_view kDisplayClassDirective = "#display_class,";
constexpr std::uint8_t kDefaultDisplayClass = 64;  // VGA
constexpr int kMaxMaps = 32767;                    // the reader's record count is 16-bit signed

struct MapCsv {
  std::uint8_t display_class = kDefaultDisplayClass;
  std::vector<MapRecord> maps;  // in stored order
};

// Bad input: the 1-based line it was found on (and the character's column, counted from 1, where
// one character is at fault) and what is wrong with it, quoting the CSV's own UTF-8 text; the
// build names the file with it.
struct CsvError {
  CsvError(int line_, const MessageText& message_) : CsvError(line_, 0, message_) {}
  CsvError(int line_, int column_, const MessageText& message_)
      : line(line_), column(column_), message(message_) {}
  int line;
  int column = 0;
  MessageText message;
};

// Parses a whole CSV of maps in UTF-8 (a byte order mark at the start is skipped); throws
// CsvError at the first fault.
MapCsv parse_map_csv(std::string_view text);

// Text fields in UTF-8: the bytes 0x80-0xFE through the code page 437 table; the control bytes
// 0x00-0x1F, 0x7F, 0xFF and the backslash escaped; quoted when needed.
std::string escape_field(std::string_view bytes);

// One dump row of a decoded record; trailing blanks of the title are left off.
std::string dump_row(const MapEntry& entry, std::uint16_t number_order, std::uint16_t title_order);

}  // namespace ktx
