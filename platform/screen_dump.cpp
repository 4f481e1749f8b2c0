// Building the screen dump and writing it where KTX_SCREEN_DUMP says.
#include "platform/screen_dump.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/env.h"

namespace ktx {

std::string screen_dump_text(const ScreenCells& cells, int row, int col) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(kScreenRows * (kScreenColumns * 4 + 1));
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c)
      append_cp437_utf8(out, cells[static_cast<std::size_t>(r * kScreenColumns + c)].ch);
    out += '\n';
  }
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const std::uint8_t attr = cells[static_cast<std::size_t>(r * kScreenColumns + c)].attr;
      out += kHex[attr >> 4];
      out += kHex[attr & 0x0F];
    }
    out += '\n';
  }
  out += "cursor " + std::to_string(row) + ' ' + std::to_string(col) + '\n';
  return out;
}

bool write_screen_dump(const ScreenCells& cells, int row, int col) {
  const std::string dump = env_value("KTX_SCREEN_DUMP");
  if (dump.empty()) return true;
  const char* path = dump.c_str();
  const std::string text = screen_dump_text(cells, row, col);
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 && ok;
}

}  // namespace ktx
