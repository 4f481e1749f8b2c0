// How a program ends on a signal: by that signal itself, after what must go has gone.
#pragma once

namespace ktx {

// For a program that never waits for a key (ktxidx, ktxpdf): a terminating signal removes what
// is staged, runs `cleanup` (async-signal-safe; may be null), says "PROGRAM: stopped by SIGTERM"
// on standard error and ends the process by the signal. A crash gives back and ends the same
// way; SIGPIPE and SIGXFSZ are ignored, so that a write fails instead.
void install_stop_signals_at_once(const char* program, void (*cleanup)());

// Ends the process by `sig` with its default action, so that its parent sees the death by that
// signal (the shell shows 128 + n; SIGQUIT dumps core where the limits allow).
[[noreturn]] void end_by_signal(int sig);

}  // namespace ktx
