// The list report's line of one map.
#include "listline/list_line.h"

#include <cstdint>
#include <string>

namespace ktx {

void write_list_line(PrintTarget& t, std::string_view line_template, int k, const MapEntry& e) {
  PrintStatement st = begin_print(&t);
  attach_template(st, line_template);
  print_integer(st, static_cast<std::int16_t>(k + 1), Sep::kSemicolon);
  // Unsigned 16-bit values are exact as single values.
  print_number(st, static_cast<float>(e.map_number), Sep::kSemicolon);
  print_number(st, static_cast<float>(e.north_south_km), Sep::kSemicolon);
  print_text(st, std::string(1, e.resolution), Sep::kSemicolon);
  print_text(st, e.title, Sep::kSemicolon);
  print_text(st, e.projection_name, Sep::kSemicolon);
  print_number(st, e.centre_lat, Sep::kSemicolon);
  print_number(st, e.centre_lon, Sep::kSemicolon);
  end_statement(st);
  for (float extent : e.extent) {
    PrintStatement ext = begin_print(&t);
    attach_template(ext, kExtentTemplate);
    print_number(ext, extent, Sep::kSemicolon);
    end_statement(ext);
  }
  print_line(t, "");
}

}  // namespace ktx
