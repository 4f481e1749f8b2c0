// Program entry: start-up, then the report cycle; every end closes the files, gives the terminal
// back and leaves the screen dump when one is asked for.
#include "app/report_cycle.h"
#include "app/startup.h"
#include "console/error_report.h"
#include "platform/run_error.h"
#include "platform/screen_dump.h"
#include "platform/terminal.h"

int main() {
  using namespace ktx;
  std::unique_ptr<TerminalHost> host = start_terminal_host();
  Console con;
  con.host = host.get();
  int status = 0;
  try {
    RunState rs;
    start_up(con, rs);
    run_report_cycle(con, rs);
  } catch (const RunError& err) {
    status = error_report(con, err);
  } catch (const ProgramEnd& end) {
    normal_end(con);
    status = end.exit_status;
  }
  write_screen_dump(con.cells, con.row, con.col);
  return status;
}
