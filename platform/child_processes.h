// Ending every process the program started, and what those left running: the printer commands'
// descendants come to us (we are their subreaper) once their parents end. Async-signal-safe, so
// that a crash or a second signal ends them too.
#pragma once

#include <string_view>

namespace ktx {

// The parent's pid in a line of /proc/PID/stat ("PID (COMM) STATE PPID ..."), where COMM may
// hold blanks and parentheses; -1 when the line is not one. Async-signal-safe.
int parent_in_stat(std::string_view stat);

// Marks this process as the subreaper of everything it starts.
void adopt_orphaned_descendants();

// The process group of a running printer command, ended with the children (0: none).
void note_printer_group(int group);

// SIGTERM to the noted group and to every child of ours, again as more come to us, SIGKILL to
// what is still there after `grace_ms`; everything ended is reaped. Waits by the monotonic clock
// alone: a signal does not cut it short.
void end_child_processes(int grace_ms);

}  // namespace ktx
