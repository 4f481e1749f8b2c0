// The report cycle. Until the reports exist, a successful start-up ends by the exit sequence.
#include "app/report_cycle.h"

#include "platform/run_error.h"

namespace ktx {

void exit_sequence(Console& con) {
  set_colours(con, 7, 0);
  clear_screen(con);
  throw ProgramEnd{0};
}

void run_report_cycle(Console& con, RunState&) { exit_sequence(con); }

}  // namespace ktx
