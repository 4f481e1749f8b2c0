// The terminal's modes, size and descriptors through termios and ioctl.
#include "platform/tty.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/descriptor_io.h"

namespace ktx {

namespace {

termios raw_mode(termios t) {
  t.c_iflag &= ~static_cast<tcflag_t>(BRKINT);  // a break sends no signal
  t.c_iflag &= ~static_cast<tcflag_t>(ICRNL);   // Enter stays 13
  t.c_iflag &= ~static_cast<tcflag_t>(INPCK);   // no parity checking
  t.c_iflag &= ~static_cast<tcflag_t>(ISTRIP);  // keep the 8th bit (UTF-8 input)
  t.c_iflag &= ~static_cast<tcflag_t>(IXON);    // Ctrl+S and Ctrl+Q are keys, not flow control
  t.c_cflag |= CS8;
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO);    // nothing typed is shown
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON);  // bytes arrive at once, not by line
  t.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);  // Ctrl+V is a key
  t.c_lflag &= ~static_cast<tcflag_t>(ISIG);    // Ctrl+C is the character 3, Ctrl+Z is 26
  // Output processing stays: everything drawn positions itself, and \n keeps meaning a new line
  // for whatever writes to the terminal after us.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

}  // namespace

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

UniqueFd reopen_terminal(int fd) {
  return UniqueFd(
      ::open(descriptor_path(fd).c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
}

std::optional<WindowSize> window_size(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return std::nullopt;
  return WindowSize{ws.ws_row, ws.ws_col};
}

bool take_raw_keyboard(int fd, KeyboardModes& modes) {
  if (::tcgetattr(fd, &modes.saved) != 0) return false;
  modes.raw = raw_mode(modes.saved);
  // TCSANOW keeps the keys typed before the start for the first read.
  return ::tcsetattr(fd, TCSANOW, &modes.raw) == 0;
}

void drop_typed_input(int fd) { ::tcflush(fd, TCIFLUSH); }

}  // namespace ktx
