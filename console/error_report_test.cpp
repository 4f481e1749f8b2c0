// The error report: its line, where it goes, the key wait, the exit status.
#include "console/error_report.h"

#include <gtest/gtest.h>

#include "tests/testing/fake_host.h"
#include "tests/testing/screen_text.h"

namespace ktx {
namespace {

TEST(ErrorReport, LineNamesMessageModuleAndAddress) {
  EXPECT_EQ(error_report_line(RunError(kFileNotFound, Op::kOpenConfig, 2)),
            "File not found in line 0 of module KTXLST   at address 0301:0002");
  EXPECT_EQ(error_report_line(RunError(kDiskFull, Op::kWriteDiskFile, 28)),
            "Disk full in line 0 of module KTXLST   at address 0502:001C");
  EXPECT_STREQ(error_message(kPathFileAccessError), "Path/File access error");
  EXPECT_STREQ(error_message(kDiskMediaError), "Disk-media error");
  EXPECT_STREQ(error_message(99), "Unprintable error");
}

// The configuration file missing: wait notice on row 14, cursor on row 15.
Console console_after_wait_notice(FakeHost& host) {
  Console con;
  con.host = &host;
  set_colours(con, 14, 1);
  clear_screen(con);
  position_cursor(con, 14, 30);
  write_text(con, "Please Wait....");
  line_end(con);
  return con;
}

TEST(ErrorReport, OnTheConsoleWaitsForAKeyAndKeepsTheScreen) {
  FakeHost host;
  host.stdin_console = host.stdout_console = true;
  Console con = console_after_wait_notice(host);
  host.queue_keys("x");
  EXPECT_EQ(error_report(con, RunError(kFileNotFound, Op::kOpenConfig, 2)), kFileNotFound);
  EXPECT_EQ(screen_row(con.cells, 16), "File not found in line 0 of module KTXLST   at address 0301:0002");
  EXPECT_EQ(screen_row(con.cells, 17), "");
  EXPECT_EQ(screen_row(con.cells, 18), "Hit any key to return to system");
  EXPECT_EQ(cell_at(con, 16, 1).attr, 0x1E);  // no colour is set
  EXPECT_TRUE(host.keys.empty());             // the key was awaited
  EXPECT_EQ(host.stdout_bytes, "");
  EXPECT_EQ(host.finishes, 1);
  EXPECT_EQ(host.main_screen_text,
            "File not found in line 0 of module KTXLST   at address 0301:0002\r\n");
}

TEST(ErrorReport, RedirectedOutputGetsTheLineAndNoWait) {
  FakeHost host;
  host.stdin_console = true;
  Console con = console_after_wait_notice(host);
  host.queue_keys("x");
  EXPECT_EQ(error_report(con, RunError(kInputPastEndOfFile, Op::kReadConfig)), 62);
  EXPECT_EQ(host.stdout_bytes,
            "\r\nInput past end of file in line 0 of module KTXLST   at address 0302:0000\r\n");
  EXPECT_EQ(host.keys.size(), 1u);
  // The screen keeps what it showed and its cursor: the line never reaches it.
  EXPECT_EQ(con.cells, console_after_wait_notice(host).cells);
  EXPECT_EQ(con.row, 15);
  EXPECT_EQ(con.col, 1);
  EXPECT_EQ(host.finishes, 1);
}

TEST(ErrorReport, LineFeedOnBottomRowScrollsTheWholeScreen) {
  FakeHost host;
  host.stdin_console = host.stdout_console = true;
  Console con;
  con.host = &host;
  clear_screen(con);
  position_cursor(con, 1, 1);
  write_text(con, "first");
  position_cursor(con, 25, 1);
  write_text(con, "bottom");
  EXPECT_EQ(error_report(con, RunError(kDeviceUnavailable, Op::kOpenPrinter)), 68);
  // "\r\n" + line + "\r\n" + "\r\nHit any key...\r\n": four line feeds from row 25.
  EXPECT_EQ(screen_row(con.cells, 21), "bottom");
  EXPECT_EQ(screen_row(con.cells, 22), "Device unavailable in line 0 of module KTXLST   at address 0601:0000");
  EXPECT_EQ(screen_row(con.cells, 24), "Hit any key to return to system");
  EXPECT_EQ(screen_row(con.cells, 1), "");
}

}  // namespace
}  // namespace ktx
