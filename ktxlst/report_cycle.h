// The report cycle: sort menu, output menu, confirmation, report, another-report prompt.
#pragma once

#include "console/screen.h"
#include "platform/wait.h"
#include "report/run_state.h"

namespace ktx {

// Never returns normally: every way out ends the program (ProgramEnd or RunError).
// `after_report`, when given, runs after each report made, once its channel is closed.
// Every wait for a file or the printer is `waiter`'s.
[[noreturn]] void run_report_cycle(Console& con, RunState& rs, Waiter& waiter,
                                   void (*after_report)(const RunState&) = nullptr);

// The exit sequence: light grey on black, clear, normal end.
[[noreturn]] void exit_sequence(Console& con);

}  // namespace ktx
