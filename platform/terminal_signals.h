// Signals around the terminal host: terminating signals become a flag and a wake-up byte, a resize
// is noted, a stop gives the terminal back and going on takes it again, and a crash gives it back
// before the process dies.
#pragma once

#include <string_view>

#include "platform/program_end.h"
#include "platform/tty.h"

namespace ktx {

// Installs the handlers (SIGTERM, SIGHUP, SIGINT, SIGQUIT and every other signal that would end
// the process, SIGWINCH, SIGTSTP, SIGCONT, the crash signals) and ignores SIGPIPE and SIGXFSZ.
// Each handled signal writes one byte to `wake_fd` so a blocked wait wakes up. A child process
// must put back the default of every signal before it runs a program: the ignored ones would
// stay ignored across exec.
void install_terminal_signals(int wake_fd);
// Puts back the handlers that were there before, and forgets a terminating signal.
void remove_terminal_signals();

// The first terminating signal received, or 0. It stays set: the program is to end.
int pending_terminating_signal();
// True once after a handler wrote its wake byte: a look that would not wait learns of a signal
// from this instead of a poll of the wake descriptor.
bool take_signal_wake();
// True once after each terminal resize.
bool take_resize();
// True once after the program went on from a stop: the terminal is ours again but shows nothing.
bool take_resumed();

// The bytes that take the screen (after a stop) and give it back (at a crash, a stop, the end),
// in storage that lives as long as the program.
void hand_screen_sequences(std::string_view take, std::string_view give_back);
// What a crash, a stop, a second terminating signal or exit() must give back: the keyboard modes
// saved in `modes` (its raw ones taken again after a stop; null when the keyboard is no terminal)
// and the screen when `screen_taken`.
void arm_terminal_restore(int in_fd, const KeyboardModes* modes, int out_fd, bool screen_taken);
// Gives the terminal back now if it is still taken, and disarms; safe to call more than once.
void restore_terminal_now();

}  // namespace ktx
