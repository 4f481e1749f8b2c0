// The list report's line of one map.
#include "listline/list_line.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace ktx {

ListLineFormat list_line_format(std::string_view line_template) {
  ListLineFormat format{compile_template(line_template), compile_template(kExtentTemplate), {}};
  format.text.resize(format.line.room +
                     std::extent_v<decltype(MapEntry::extent)> * format.extent.room);
  return format;
}

// One templated statement of eight items, then four statements of one extent each: the bytes the
// print statements write, which take no fit check and no print zones.
void write_list_line(PrintTarget& t, ListLineFormat& format, int k, const MapEntry& e) {
  begin_print(&t);  // its refusals before anything is written
  const CompiledTemplate& line = format.line;
  char* const start = format.text.data();
  char* out = start;
  out = put_number_item(out, line, 0, static_cast<float>(static_cast<std::int16_t>(k + 1)));
  // Unsigned 16-bit values are exact as single values.
  out = put_number_item(out, line, 1, static_cast<float>(e.map_number));
  out = put_number_item(out, line, 2, static_cast<float>(e.north_south_km));
  out = put_text_item(out, line, 3, std::string_view(&e.resolution, 1));
  out = put_text_item(out, line, 4, e.title);
  out = put_text_item(out, line, 5, e.projection_name);
  out = put_number_item(out, line, 6, e.centre_lat);
  out = put_number_item(out, line, 7, e.centre_lon);
  for (float extent : e.extent) out = put_number_item(out, format.extent, 0, extent);
  t.write(std::string_view(start, static_cast<std::size_t>(out - start)));
  print_line(t, "");
}

void write_list_line(PrintTarget& t, std::string_view line_template, int k, const MapEntry& e) {
  ListLineFormat format = list_line_format(line_template);
  write_list_line(t, format, k, e);
}

}  // namespace ktx
