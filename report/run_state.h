// The run state: the settings the program was started with, what start-up found, the choices of
// the current pass, what the last opened index said, and the printer's device column, which
// lives for the whole run.
#pragma once

#include <cstdint>
#include <string>

#include "dos/dos_path.h"
#include "platform/clock.h"
#include "printer/printer_device.h"
#include "report/choices.h"

namespace ktx {

struct RunState {
  DosDrives drives;                               // where the DOS drives are on the host
  PrinterSettings printer;                        // where "LPT1:" is
  const WallClock* clock = &system_wall_clock();  // the footers' date and time
  std::string install_dir;                        // ends with a backslash
  std::string index_name;                         // "KTXMAPDB.BIN" or "KTXWMPDB.BIN"
  // When none was found: an index file that was there but did not open, and why (EMFILE).
  std::string unopened_index;
  int unopened_error = 0;
  SortOption sort_option = SortOption::kSize;
  Destination destination = Destination::kDisk;
  std::string display_class;
  std::int16_t map_count = 0;
  int maps_listed = 0;     // how many maps the last report wrote
  int printer_column = 0;  // the device column of "LPT1:", carried from report to report
};

}  // namespace ktx
