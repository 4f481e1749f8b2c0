// The error report: its one line, where it is written, the key wait, and the normal end.
#include "console/error_report.h"

#include "platform/program_end.h"

namespace ktx {

namespace {

constexpr int kKeyWaitPauseMs = 300;

// The report goes out like a teletype at the console's cursor: characters take the colours the
// cells already have, and a line feed on the bottom row scrolls the whole screen.
void teletype(Console& con, std::string_view text) {
  if (con.col > kScreenColumns) con.col = kScreenColumns;
  for (char c : text) {
    if (c == '\r') {
      con.col = 1;
    } else if (c == '\n') {
      if (con.row < kScreenRows) {
        ++con.row;
      } else {
        const std::uint8_t attr = cell_at(con, con.row, con.col).attr;
        std::copy(con.cells.begin() + kScreenColumns, con.cells.end(), con.cells.begin());
        for (int col = 1; col <= kScreenColumns; ++col) cell_at(con, kScreenRows, col) = {32, attr};
      }
    } else {
      cell_at(con, con.row, con.col).ch = static_cast<std::uint8_t>(c);
      if (con.col < kScreenColumns) {
        ++con.col;
      } else {
        con.col = 1;
        teletype(con, "\n");
      }
    }
  }
  if (con.host) con.host->screen_changed(con.cells);
}

}  // namespace

std::string error_report_line(const RunError& err) {
  return std::string(error_message(err.code)) + " in line 0 of module KTXLST   at address " +
         error_address(err);
}

int error_report(Console& con, const RunError& err) {
  const std::string line = error_report_line(err);
  const std::string text = "\r\n" + line + "\r\n";
  if (!con.host) {
    teletype(con, text);
    return err.code;
  }
  if (con.host->stdout_is_console()) {
    teletype(con, text);
    if (con.host->stdin_is_console()) {
      teletype(con, "\r\nHit any key to return to system\r\n");
      con.host->pause_ms(kKeyWaitPauseMs);
      con.host->discard_typed_keys();
      try {
        con.host->wait_key(con.cells);
      } catch (const ProgramEnd&) {
        // A signal or the end of input during the wait still ends with the error's status.
      }
    }
    con.host->finish(con.cells, line + "\r\n");
  } else {
    // Redirected, the report never reaches the screen: it keeps what it showed and its cursor.
    con.host->write_stdout(text);
    con.host->finish(con.cells, "");
  }
  // Fail loudly to the caller of the program: the exit status is the error code.
  return err.code;
}

int normal_end(Console& con) {
  if (con.host) con.host->finish(con.cells, "");
  return 0;
}

}  // namespace ktx
