// Start-up: the index file name, the installation search, the not-found screen, the wait notice
// and the read through the configuration file.
#pragma once

#include <string>

#include "console/screen.h"
#include "dos/dos_path.h"
#include "mapindex/map_index.h"
#include "report/run_state.h"

namespace ktx {

// Where the installation is looked for: KARTOLUX, PATH and windir as the environment gives them.
struct InstallationPlaces {
  std::string kartolux, path, windir;
};

// Reads the configuration file through, up to its end, an end-of-file mark (byte 26) or 1 MiB:
// "Input past end of file" when it holds nothing before its end or the mark.
void read_configuration(const std::string& install_dir, const DosDrives& drives);

// "Please Wait" at column 30 of the row, followed by four blinking dots.
void show_please_wait(Console& con, int row);

// The whole start-up; fills install_dir and index_name, looking over the DOS drives of the run
// state. Ends the program from the not-found screen (ProgramEnd with status 53).
void start_up(Console& con, RunState& rs, const InstallationPlaces& places);

}  // namespace ktx
