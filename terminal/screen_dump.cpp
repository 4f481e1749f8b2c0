// Building the screen dump and writing it where KTX_SCREEN_DUMP says.
#include "terminal/screen_dump.h"

#include "codepage/cp437.h"
#include "platform/descriptor_io.h"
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

MessageText write_screen_dump(Waiter& waiter, const std::string& path, const ScreenCells& cells,
                              int row, int col) {
  if (path.empty()) return {};
  try {
    // Not waited for: a FIFO that nobody reads, or a reader that does not take it at once.
    StagedOutput out(waiter, path, ".ktx", 0);
    out.write(screen_dump_text(cells, row, col));
    out.commit();
  } catch (const OsError& e) {
    return "ktxlst: screen dump not written: " + OutsideText(path) + ": " +
           MessageText::own(error_text(e.error));
  }
  return {};
}

}  // namespace ktx
