// The printers' control sequences as the reports send them, cut from the golden streams, so that
// no test holds a copy of its own.
#pragma once

#include <string>

namespace ktx {

struct PrinterSequences {
  std::string laser_setup;
  std::string laser_page_eject;
  std::string laser_finish;
  std::string epson_setup;
  std::string epson_finish;
};

// Throws when a golden stream cannot be read or is not cut as a report is made.
const PrinterSequences& golden_sequences();

}  // namespace ktx
