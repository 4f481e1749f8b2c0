// Hooks around calls that may block on a device or file (a slow printer): the terminal host brings
// the screen up to date before them, and services its signals (a resize, a resume) while they wait.
#pragma once

namespace ktx {

void set_before_blocking_call(void (*hook)());
void before_blocking_call();

// While a wait on a device goes on: the descriptor a handled signal makes readable (-1: none),
// and what the terminal host does when it did (drain it, redraw after a resize or a resume).
void set_while_blocked(int wake_fd, void (*on_wake)());
int blocked_wake_fd();
void service_blocked_wake();

}  // namespace ktx
