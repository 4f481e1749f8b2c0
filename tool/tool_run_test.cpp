// The top of a tool: each kind of throw ends in its line on standard error and its status.
#include "tool/tool_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>

#include "tests/testing/scratch.h"

namespace ktx {
namespace {

constexpr Tool kTool{"ktxidx", "ktxidx: Out of memory\n"};

struct Outcome {
  int status;
  std::string stderr_text;
};

// run_tool() with standard error caught in a file.
Outcome run_caught(bool utf8, const std::function<int()>& run) {
  const ScratchDir dir;
  const std::string path = dir.path() + "/stderr";
  const int saved = dup(2);
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  dup2(file, 2);
  close(file);
  const int status = run_tool(kTool, utf8, run);
  dup2(saved, 2);
  close(saved);
  return {status, read_file(path)};
}

struct ThrowCase {
  const char* what;
  bool utf8;
  std::function<int()> run;
  int status;
  const char* line;
};

const ThrowCase kCases[] = {
    {"a run that ends well says nothing", false, [] { return 0; }, 0, ""},
    {"a usage error has said its own lines", false, [] { return kExitUsage; }, 2, ""},
    {"a failure is its line, outside text escaped", false,
     []() -> int { throw Failure{"cannot open " + OutsideText("a\x1B[2J\nb") + ": gone"}; }, 1,
     "ktxidx: cannot open a\\x1B[2J\\x0Ab: gone\n"},
    {"a failure keeps UTF-8 on a UTF-8 terminal", true,
     []() -> int { throw Failure{OutsideText("Z\xC3\xBCrich") + ": File not found"}; }, 1,
     "ktxidx: Z\xC3\xBCrich: File not found\n"},
    {"a failure escapes UTF-8 elsewhere", false,
     []() -> int { throw Failure{OutsideText("Z\xC3\xBCrich") + ": File not found"}; }, 1,
     "ktxidx: Z\\xC3\\xBCrich: File not found\n"},
    {"running out of memory is the out-of-memory line", false,
     []() -> int { throw std::bad_alloc(); }, 1, "ktxidx: Out of memory\n"},
    {"a library's failure is its what(), escaped", false,
     []() -> int { throw std::runtime_error("drawing failed: \x1B]0;t\x07"); }, 1,
     "ktxidx: drawing failed: \\x1B]0;t\\x07\n"},
    {"a thread that cannot start is its system error", false,
     []() -> int {
       throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                               "thread");
     },
     1, "ktxidx: thread: Resource temporarily unavailable\n"},
};

TEST(RunTool, EachThrowEndsInItsLineAndStatus) {
  for (const ThrowCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const Outcome out = run_caught(c.utf8, c.run);
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(out.stderr_text, c.line);
  }
}

}  // namespace
}  // namespace ktx
