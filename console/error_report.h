// The error report that ends the program on a run error, and the normal end.
#pragma once

#include <string>

#include "basic/run_error.h"
#include "console/screen.h"

namespace ktx {

// "File not found in line 0 of module KTXLST   at address 0301:0002"
std::string error_report_line(const RunError& err);

// Writes the report (on the screen model, or only to standard output when it is no terminal),
// waits for a key when both ends are the console, and gives the terminal back. Returns the exit
// status.
int error_report(Console& con, const RunError& err);

// Gives the terminal back after a normal end; returns exit status 0.
int normal_end(Console& con);

}  // namespace ktx
