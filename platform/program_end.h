// How a program ends other than by a failure: a normal end thrown through every open file, and
// the end on a signal by that signal itself.
#pragma once

namespace ktx {

// Not a failure: the program ends as by a normal end (end of keyboard input, a terminating
// signal). Thrown so that every open file is closed on the way out.
struct ProgramEnd {
  int exit_status;
  int signal = 0;  // the terminating signal that ended the run, to die by once all is given back
};

// For a program that never waits for a key: a terminating signal gives back as below, says
// "PROGRAM: stopped by SIGTERM" on standard error and ends the process by the signal. A crash
// gives back and ends the same way; SIGPIPE and SIGXFSZ are ignored, so that a write fails
// instead.
void install_stop_signals_at_once(const char* program);

// What every end at once gives back, from anywhere (async-signal-safe): the programs it started
// are ended, and the stop list run (stop_cleanup.h): what it staged is removed and the terminal
// restored.
void give_back_at_once();

// Ends the process by `sig` with its default action, so that its parent sees the death by that
// signal (the shell shows 128 + n; SIGQUIT dumps core where the limits allow).
[[noreturn]] void end_by_signal(int sig);

}  // namespace ktx
