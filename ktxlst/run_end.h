// How a run of the dialogue ends: its status, and the signal to die by once all is given back.
#pragma once

#include <functional>
#include <optional>

#include "basic/run_error.h"
#include "console/screen.h"
#include "platform/program_end.h"

namespace ktx {

struct RunEnd {
  int status = 0;
  int signal = 0;                 // the terminating signal that ended the run (0: none)
  std::optional<RunError> error;  // the run error whose report was shown
};

// Runs `body` (start-up and the report cycle) and ends the way it ended: a run error shows its
// report and its code is the status, whatever then ends the wait for a key; an allocation that
// failed is the run error "Out of memory" (7); a ProgramEnd is a normal end with its status.
RunEnd run_to_end(Console& con, const std::function<void()>& body);

// The error report and the failure line of a run out of memory, as they are said when there is no
// room left to make them.
inline constexpr char kOutOfMemoryReport[] =
    "\r\nOut of memory in line 0 of module KTXLST   at address 0000:0000\r\n";
inline constexpr char kOutOfMemoryLine[] = "ktxlst: Out of memory (7)\n";

}  // namespace ktx
