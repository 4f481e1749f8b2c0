// Cutting the control sequences from the golden streams.
#include "tests/testing/printer_sequences.h"

#include <stdexcept>

#include "tests/testing/scratch.h"

namespace ktx {

namespace {

// A report's set-up is all before the first blank of its header.
std::string before_first_blank(const std::string& stream) {
  const std::size_t at = stream.find(' ');
  if (at == std::string::npos) throw std::runtime_error("a golden stream without a blank");
  return stream.substr(0, at);
}

// What ends a report stands after its last line end.
std::string after_last_line_end(const std::string& stream) {
  const std::size_t at = stream.rfind("\r\n");
  if (at == std::string::npos) throw std::runtime_error("a golden stream without a line end");
  return stream.substr(at + 2);
}

PrinterSequences cut_sequences() {
  PrinterSequences s;
  const std::string list = golden_file("laser_number.prn");
  s.laser_setup = before_first_blank(list);
  // A catalogue ends without a page eject; a list ejects its last page before the finish.
  s.laser_finish = after_last_line_end(golden_file("laser_catalogue.prn"));
  const std::string list_end = after_last_line_end(list);
  if (!list_end.ends_with(s.laser_finish)) throw std::runtime_error("a laser list's end");
  s.laser_page_eject = list_end.substr(0, list_end.size() - s.laser_finish.size());
  const std::string epson = golden_file("epson_size.prn");
  s.epson_setup = before_first_blank(epson);
  s.epson_finish = after_last_line_end(epson);
  return s;
}

}  // namespace

const PrinterSequences& golden_sequences() {
  static const PrinterSequences sequences = cut_sequences();
  return sequences;
}

}  // namespace ktx
