// The ends of a run through a fake host: each way out and the status it leaves.
#include "ktxlst/run_end.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "basic/run_error.h"
#include "console/error_report.h"
#include "ktxlst/failure_lines.h"
#include "platform/program_end.h"
#include "tests/testing/fake_host.h"

namespace ktx {
namespace {

TEST(RunEnd, EachEndAndItsStatus) {
  struct Case {
    const char* name;
    std::function<void()> body;
    int status, signal;
    std::string_view stdout_start;
  };
  const Case cases[] = {
      {"out of memory",
       [] {
         // An allocation that fails, as under a tight `ulimit -v`.
         std::vector<char> held;
         held.reserve(64);
         throw std::bad_alloc();
       },
       7, 0, "\r\nOut of memory in line 0 of module KTXLST   at address 0000:0000\r\n"},
      {"run error", [] { throw RunError(kDiskFull, Op::kWriteDiskFile, 28); }, 61, 0,
       "\r\nDisk full in line 0 of module KTXLST   at address 0502:001C\r\n"},
      {"signal",
       [] {
         throw ProgramEnd{143, 15};
       },
       143, 15, ""},
      {"end of keys", [] { throw ProgramEnd{0}; }, 0, 0, ""},
  };
  for (const Case& c : cases) {
    Console con;
    FakeHost host;
    con.host = &host;
    const RunEnd end = run_to_end(con, c.body);
    EXPECT_EQ(end.status, c.status) << c.name;
    EXPECT_EQ(end.signal, c.signal) << c.name;
    EXPECT_EQ(host.stdout_bytes, c.stdout_start) << c.name;
    EXPECT_EQ(host.finishes, 1) << c.name;
  }
}

// The end at once says what the report and the failure line say.
TEST(RunEnd, OutOfMemoryWithoutRoomSaysWhatTheReportSays) {
  const RunError err(kOutOfMemory, Op::kNone);
  EXPECT_EQ(kOutOfMemoryReport, "\r\n" + error_report_line(err) + "\r\n");
  EXPECT_EQ(kOutOfMemoryLine, failure_line(err).text(false) + "\n");
}

}  // namespace
}  // namespace ktx
