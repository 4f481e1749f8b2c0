// The ends of a run: the error report, out of memory, the normal end.
#include "ktxlst/run_end.h"

#include <new>

#include "basic/host_errors.h"
#include "basic/run_error.h"
#include "console/error_report.h"
#include "platform/program_end.h"

namespace ktx {

namespace {

int report(Console& con, const RunError& err) {
  try {
    return error_report(con, err);
  } catch (const ProgramEnd&) {
    // A signal while the report was drawn: its code still tells what went wrong.
    if (con.host) con.host->finish(con.cells, "");
    return err.code;
  }
}

}  // namespace

RunEnd run_to_end(Console& con, const std::function<void()>& body) {
  try {
    body();
  } catch (const RunError& err) {
    return {report(con, err), 0, err};
  } catch (const OsError& e) {
    // A failure of the host outside the program's files (a wait that the system refused).
    const RunError err = run_error_for(e, DosFile::kNone);
    return {report(con, err), 0, err};
  } catch (const std::bad_alloc&) {
    // What was being built is gone with the unwinding, so the report itself has room again.
    const RunError err(kOutOfMemory, Op::kNone);
    return {report(con, err), 0, err};
  } catch (const ProgramEnd& end) {
    RunEnd e{end.exit_status, end.signal, std::nullopt};
    try {
      normal_end(con);
    } catch (const ProgramEnd& late) {
      if (e.signal == 0) e = {late.exit_status, late.signal, std::nullopt};
      if (con.host) con.host->finish(con.cells, "");
    }
    return e;
  }
  return {};
}

}  // namespace ktx
