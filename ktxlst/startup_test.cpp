// Start-up: the index file name, the configuration read, the installation found and the
// not-found screen.
#include "ktxlst/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "basic/run_error.h"
#include "platform/program_end.h"
#include "tests/testing/fake_host.h"
#include "tests/testing/scratch.h"
#include "tests/testing/screen_text.h"

namespace ktx {
namespace {

TEST(IndexFileName, WindirWithAnythingButBlanks) {
  EXPECT_EQ(index_file_name(""), "KTXMAPDB.BIN");
  EXPECT_EQ(index_file_name("   "), "KTXMAPDB.BIN");
  EXPECT_EQ(index_file_name(" C:\\WINDOWS "), "KTXWMPDB.BIN");
  EXPECT_EQ(index_file_name("\t"), "KTXWMPDB.BIN");  // only space characters are blanks
}

class ConfigurationTest : public ::testing::Test {
 protected:
  int read_with(const std::string& contents) {
    std::ofstream(dir_ + "/KTXSETUP.DAT", std::ios::binary) << contents;
    return read_it();
  }
  int read_it() {
    try {
      read_configuration(dir_ + "\\", {});
      return 0;
    } catch (const RunError& e) {
      return e.code;
    }
  }
  ScratchDir scratch_;
  const std::string dir_ = scratch_.path();
};

TEST_F(ConfigurationTest, MustHoldOneCharacterBeforeItsEnd) {
  EXPECT_EQ(read_with("x"), 0);
  EXPECT_EQ(read_with("\r\n"), 0);
  EXPECT_EQ(read_with(std::string(40000, 'y') + "\x1a"), 0);
  EXPECT_EQ(read_with(""), kInputPastEndOfFile);
  EXPECT_EQ(read_with("\x1a"
                      "after the mark"),
            kInputPastEndOfFile);
  ASSERT_EQ(system(("rm " + dir_ + "/KTXSETUP.DAT && mkdir " + dir_ + "/KTXSETUP.DAT").c_str()), 0);
  EXPECT_EQ(read_it(), kPathFileAccessError);
}

// The failure line of an empty file says which file and why, since the report on the screen
// cannot.
TEST_F(ConfigurationTest, AnEmptyFileIsNamedWithItsFault) {
  for (const auto& [contents, reason] :
       {std::pair<std::string, std::string>{"", "the file is empty"},
        {"\x1a", "the file begins with the end-of-file mark"}}) {
    std::ofstream(dir_ + "/KTXSETUP.DAT", std::ios::binary) << contents;
    try {
      read_configuration(dir_ + "\\", {});
      ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
      EXPECT_EQ(e.path, dir_ + "/KTXSETUP.DAT");
      EXPECT_EQ(e.reason, reason);
    }
  }
}

// A device or FIFO is read without waiting and an endless one only so far.
TEST_F(ConfigurationTest, DevicesAndFifosEndAtOnce) {
  const std::string file = dir_ + "/KTXSETUP.DAT";
  ASSERT_EQ(system(("ln -s /dev/zero " + file).c_str()), 0);
  EXPECT_EQ(read_it(), 0);
  ASSERT_EQ(system(("rm " + file + " && mkfifo " + file).c_str()), 0);
  EXPECT_EQ(read_it(), kInputPastEndOfFile);
}

class StartUpTest : public ConfigurationTest {
 protected:
  void environment(const char* windir) {
    places_ = {dir_, "", windir ? windir : ""};
    con_.host = &host_;
  }
  InstallationPlaces places_;
  FakeHost host_;
  Console con_;
};

TEST_F(StartUpTest, FindsTheInstallationAndShowsTheWaitNotice) {
  std::ofstream(dir_ + "/ktxmapdb.bin") << "";
  std::ofstream(dir_ + "/KTXSETUP.DAT") << "x";
  environment("   ");
  RunState rs;
  start_up(con_, rs, places_);
  EXPECT_EQ(rs.install_dir, dir_ + "\\");
  EXPECT_EQ(rs.index_name, "KTXMAPDB.BIN");
  EXPECT_EQ(screen_row(con_.cells, 14), std::string(29, ' ') + "Please Wait....");
  EXPECT_EQ(cell_at(con_, 14, 40).attr, 0x1E);
  EXPECT_EQ(cell_at(con_, 14, 41).attr, 0x9E);
  EXPECT_EQ(cell_at(con_, 14, 44).attr, 0x9E);
  EXPECT_EQ(con_.fg, 14);
  EXPECT_EQ(con_.row, 15);
}

TEST_F(StartUpTest, NotFoundScreenNamesTheWindowsIndexAndEndsWithStatus53) {
  std::ofstream(dir_ + "/KTXMAPDB.BIN") << "";  // ignored while Windows runs
  environment("C:\\WINDOWS");
  host_.stdin_console = true;
  host_.keys.push_back(std::string("\0;", 2));  // F1 counts as any key
  RunState rs;
  try {
    start_up(con_, rs, places_);
    FAIL();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_status, kFileNotFound);
  }
  EXPECT_TRUE(host_.keys.empty());
  for (const Cell& c : con_.cells) EXPECT_EQ(c.attr, 0x07);  // light grey on black, cleared
}

TEST_F(StartUpTest, NotFoundScreenRows) {
  environment(nullptr);
  struct Capture : FakeHost {
    ScreenCells at_wait{};
    std::string wait_key(const ScreenCells& cells) override {
      at_wait = cells;
      return FakeHost::wait_key(cells);
    }
  } capture;
  capture.queue_keys("k");
  con_.host = &capture;
  RunState rs;
  EXPECT_THROW(start_up(con_, rs, places_), ProgramEnd);
  Console shown;
  shown.cells = capture.at_wait;
  EXPECT_EQ(screen_row(shown.cells, 10), std::string(26, ' ') + "KTXMAPDB.BIN not found");
  EXPECT_EQ(screen_row(shown.cells, 13), std::string(24, ' ') + "Hit any key to exit program");
  EXPECT_EQ(cell_at(shown, 1, 1).attr, 0x1E);
}

}  // namespace
}  // namespace ktx
