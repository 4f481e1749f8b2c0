// What a printer command wrote to its standard output and error, as lines for standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ktx {

// One line per line of `bytes` (a last line without its line end included; a carriage return
// before a line feed dropped), each prefixed "ktxlst: printer: ". Bytes that are not printable
// text are shown as \xHH: printable ASCII and tab stay, and with `utf8` so do well-formed UTF-8
// characters other than controls.
std::vector<std::string> printer_output_lines(std::string_view bytes, bool utf8);

}  // namespace ktx
