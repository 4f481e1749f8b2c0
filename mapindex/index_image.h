// Building the bytes of a map index: record encoding and the two order columns.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ktxidx/index_csv.h"

namespace ktx {

using RecordBytes = std::array<unsigned char, kRecordSize>;

// The record without its order columns; the bytes the reader skips are zero.
RecordBytes encode_record(const MapRecord& map);

// Column values, one per record in stored order: entry K is the 1-based record number of the map
// that comes K-th. Number order compares map numbers, title order the 21 stored bytes as unsigned
// bytes (code page order); ties keep stored order.
std::vector<std::uint16_t> number_order(const std::vector<MapRecord>& maps);
std::vector<std::uint16_t> title_order(const std::vector<MapRecord>& maps);

// The whole index file: header with the map count, then every record with both order columns.
std::string index_image(const MapCsv& csv);

}  // namespace ktx
