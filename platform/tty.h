// The controlling terminal as the host gives it: whether a descriptor is one, its window size,
// the keyboard's raw mode taken and given back, and our own non-blocking open of it.
#pragma once

#include <termios.h>

#include <optional>

#include "platform/unique_fd.h"

namespace ktx {

bool is_terminal(int fd);

// Our own open of the terminal that `fd` is, write-only and non-blocking, so that every write waits
// in the one wait; the shell's descriptor is left blocking, as the shell expects it. None when it
// cannot be opened again.
UniqueFd reopen_terminal(int fd);

struct WindowSize {
  int rows = 0;
  int cols = 0;
};
// None when the terminal does not say (or says 0 rows or columns).
std::optional<WindowSize> window_size(int fd);

// The keyboard's modes before we took it, and the raw modes we set.
struct KeyboardModes {
  termios saved{};
  termios raw{};
};

// Takes the keyboard on `fd` raw: bytes at once, no echo, Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+V as
// keys, Enter as 13, all 8 bits. The keys typed before stay for the first read. False when `fd`
// is no terminal or its modes cannot be set.
bool take_raw_keyboard(int fd, KeyboardModes& modes);

// Drops the bytes typed on the terminal `fd` and not yet read.
void drop_typed_input(int fd);

}  // namespace ktx
