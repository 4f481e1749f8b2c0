// The report cycle: sort menu, output menu, confirmation, report, another-report prompt.
#pragma once

#include "console/screen.h"
#include "report/run_state.h"

namespace ktx {

// Never returns normally: every way out ends the program (ProgramEnd or RunError).
[[noreturn]] void run_report_cycle(Console& con, RunState& rs);

// The exit sequence: light grey on black, clear, normal end.
[[noreturn]] void exit_sequence(Console& con);

}  // namespace ktx
