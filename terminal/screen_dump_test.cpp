// The screen dump: its exact text for a small screen, and the file written only when asked for.
#include "terminal/screen_dump.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace ktx {
namespace {

TEST(ScreenDump, TextHoldsGlyphsAttributesAndCursor) {
  ScreenCells cells;
  cells.fill(Cell{32, 0x1E});
  const std::uint8_t row1[] = {'O', 'K', 0, 219, 221, 130};
  for (std::size_t i = 0; i < sizeof row1; ++i) cells[i] = Cell{row1[i], 0x1E};
  cells[1].attr = 0x9E;
  cells[kScreenRows * kScreenColumns - 1] = Cell{'z', 0x07};

  std::string blue_row;  // "1E" for each of the 80 cells
  for (int c = 0; c < kScreenColumns; ++c) blue_row += "1E";

  std::string want = "OK \xe2\x96\x88\xe2\x96\x8c\xc3\xa9" + std::string(74, ' ') + "\n";
  for (int r = 2; r <= 24; ++r) want += std::string(80, ' ') + "\n";
  want += std::string(79, ' ') + "z\n";
  want += "1E9E" + blue_row.substr(4) + "\n";
  for (int r = 2; r <= 24; ++r) want += blue_row + "\n";
  want += blue_row.substr(2) + "07\n";
  want += "cursor 24 81\n";
  EXPECT_EQ(screen_dump_text(cells, 24, 81), want);
}

TEST(ScreenDump, FileIsWrittenOnlyWhenNamed) {
  ScreenCells cells;
  Waiter waiter;
  const std::string path = testing::TempDir() + "ktx_dump_test.txt";
  ::unlink(path.c_str());

  EXPECT_TRUE(write_screen_dump(waiter, "", cells, 1, 1).empty());
  EXPECT_NE(::access(path.c_str(), F_OK), 0);

  EXPECT_TRUE(write_screen_dump(waiter, path, cells, 3, 7).empty());
  std::ifstream in(path, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), screen_dump_text(cells, 3, 7));

  EXPECT_EQ(
      write_screen_dump(waiter, "/nonexistent-dir/dump.txt", cells, 1, 1).text(false),
      "ktxlst: screen dump not written: /nonexistent-dir/dump.txt: No such file or directory");
  ::unlink(path.c_str());
}

TEST(ScreenDump, FifoWithoutReaderIsSkippedAtOnce) {
  ScreenCells cells;
  Waiter waiter;
  const std::string path = testing::TempDir() + "ktx_dump_fifo";
  ::unlink(path.c_str());
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_EQ(write_screen_dump(waiter, path, cells, 1, 1).text(false),
            "ktxlst: screen dump not written: " + path + ": No such device or address");
  ::unlink(path.c_str());
}

}  // namespace
}  // namespace ktx
