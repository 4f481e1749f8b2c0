// The one way a tool fails: a Failure carrying its line, said as "PROG: LINE" on standard error
// only by the top of the program, run_tool(), which turns whatever the run throws into its line.
#pragma once

#include <functional>

#include "platform/message_text.h"
#include "platform/wait.h"

namespace ktx {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// A tool as its lines name it.
struct Tool {
  const char* name;                // "ktxidx"
  const char* out_of_memory_line;  // "ktxidx: Out of memory\n", said however little is left
};

// A failure the tool reports in one line, "PROG: WHAT", and ends with status 1 (or the status a
// verb gives its failures, as grep's 2).
struct Failure {
  MessageText what;
  int status = kExitFailure;
};

// Before any static object is made (from a constructor of priority 101), so that not even they
// can end the run in an abort: an allocation that fails ends it in the tool's line.
void end_out_of_memory_as_failure(const Tool& tool);

// "PROG: LINE\n" on standard error, outside text in it escaped; `utf8` keeps well-formed UTF-8.
void write_tool_line(Waiter& waiter, const Tool& tool, const MessageText& line, bool utf8);

// Runs the tool and gives its exit status. What it throws ends in one line and status 1: a
// Failure in its line, std::bad_alloc in the out-of-memory line, any other std::exception (a
// library's: cairo, std::thread) in its what(), escaped as the outside text it is.
int run_tool(const Tool& tool, bool utf8, const std::function<int()>& run);

}  // namespace ktx
