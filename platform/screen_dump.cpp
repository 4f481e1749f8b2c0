// Building the screen dump and writing it where KTX_SCREEN_DUMP says.
#include "platform/screen_dump.h"

#include "platform/cp437.h"
#include "platform/descriptor_io.h"
#include "platform/env.h"
#include "platform/staged_output.h"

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

std::string write_screen_dump(Waiter& waiter, const ScreenCells& cells, int row, int col) {
  const std::string dump = env_value("KTX_SCREEN_DUMP");
  if (dump.empty()) return {};
  const char* path = dump.c_str();
  try {
    // Not waited for: a FIFO that nobody reads, or a reader that does not take it at once.
    StagedOutput out(waiter, path, Op::kNone, 0);
    out.write(screen_dump_text(cells, row, col));
    out.commit();
  } catch (const RunError& e) {
    return std::string("ktxlst: screen dump not written: ") + path + ": " +
           error_text(e.host_error);
  }
  return {};
}

}  // namespace ktx
