// Signals around the terminal host: terminating signals become a flag and a wake-up byte, a resize
// is noted, and a crash gives the terminal back before the process dies.
#pragma once

#include <termios.h>

namespace ktx {

// Installs the handlers (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH, the crash signals) and
// ignores SIGPIPE. Each handled signal writes one byte to `wake_fd` so a blocked wait wakes up.
void install_terminal_signals(int wake_fd);
// Puts back the handlers that were there before.
void remove_terminal_signals();

// The first terminating signal received, or 0. It stays set: the program is to end.
int pending_terminating_signal();
// True once after each terminal resize.
bool take_resize();

// What a crash, a second terminating signal or exit() must give back. Either part may be off.
void arm_terminal_restore(int in_fd, const termios* saved, int out_fd, bool screen_taken);
// Gives the terminal back now if it is still taken, and disarms; safe to call more than once.
void restore_terminal_now();

}  // namespace ktx
