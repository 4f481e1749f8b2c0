// Start-up: the candidate list, the index file name, the probe order, the configuration read and
// the not-found screen.
#include "ktxlst/startup.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <vector>

#include "platform/run_error.h"
#include "tests/testing/fake_host.h"
#include "tests/testing/scratch.h"
#include "tests/testing/screen_text.h"

namespace ktx {
namespace {

std::vector<std::string> probed(const std::string& kartolux, const std::string& path) {
  CandidateList list = build_candidates(kartolux, path);
  std::vector<std::string> seen;
  auto opens = [&](const std::string& file) {
    seen.push_back(file);
    return false;
  };
  EXPECT_FALSE(probe_candidates(list, "KTXMAPDB.BIN", opens));
  for (std::string& s : seen) s.resize(s.size() - 12);  // the directory part
  return seen;
}

TEST(Candidates, ProbeOrderFromKartoluxFixedDirectoriesAndPath) {
  using V = std::vector<std::string>;
  const V fixed = {"C:\\KARTOLUX\\", "D:\\KARTOLUX\\", ".\\"};
  auto with = [&](V head, V tail) {
    head.insert(head.end(), fixed.begin(), fixed.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  EXPECT_EQ(probed("", ""), with({"H:\\KARTOLUX\\"}, {"\\"}));
  EXPECT_EQ(probed("E:\\MAPS\\", "C:\\DOS;C:\\BIN;"),
            with({"E:\\MAPS\\"}, {"C:\\DOS\\", "C:\\BIN\\"}));
  EXPECT_EQ(probed(" X ", "A;;B"), with({" X \\"}, {"A\\", "\\", "B\\"}));
  EXPECT_EQ(probed("K", ";A"), with({"K\\"}, {"\\", "A\\"}));
}

TEST(Candidates, LongPathFillsTheListAndNoMore) {
  std::string path;
  for (int i = 0; i < 10000; ++i) path += "D" + std::to_string(i) + ";";
  const CandidateList list = build_candidates(std::string(1 << 20, 'k'), path);
  EXPECT_EQ(list.count, kCandidateSlots);
  EXPECT_EQ(list.slots[30], "D26");
}

TEST(Candidates, FirstOpeningCandidateWins) {
  CandidateList list = build_candidates("", "");
  auto opens = [](const std::string& f) { return f.rfind("C:\\", 0) == 0 || f[0] == '.'; };
  EXPECT_EQ(probe_candidates(list, "KTXMAPDB.BIN", opens), "C:\\KARTOLUX\\");
}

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
      read_configuration(dir_ + "\\");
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
  EXPECT_EQ(read_with("\x1a" "after the mark"), kInputPastEndOfFile);
  ASSERT_EQ(system(("rm " + dir_ + "/KTXSETUP.DAT && mkdir " + dir_ + "/KTXSETUP.DAT").c_str()),
            0);
  EXPECT_EQ(read_it(), kPathFileAccessError);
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
  void TearDown() override {
    unsetenv("KARTOLUX");
    unsetenv("windir");
    setenv("PATH", path_.c_str(), 1);
  }
  void environment(const char* windir) {
    setenv("KARTOLUX", dir_.c_str(), 1);
    setenv("PATH", "", 1);
    if (windir) setenv("windir", windir, 1); else unsetenv("windir");
    con_.host = &host_;
  }
  std::string path_ = getenv("PATH") ? getenv("PATH") : "";
  FakeHost host_;
  Console con_;
};

TEST_F(StartUpTest, FindsTheInstallationAndShowsTheWaitNotice) {
  std::ofstream(dir_ + "/ktxmapdb.bin") << "";
  std::ofstream(dir_ + "/KTXSETUP.DAT") << "x";
  environment("   ");
  RunState rs;
  start_up(con_, rs);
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
    start_up(con_, rs);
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
  EXPECT_THROW(start_up(con_, rs), ProgramEnd);
  Console shown;
  shown.cells = capture.at_wait;
  EXPECT_EQ(screen_row(shown.cells, 10), std::string(26, ' ') + "KTXMAPDB.BIN not found");
  EXPECT_EQ(screen_row(shown.cells, 13), std::string(24, ' ') + "Hit any key to exit program");
  EXPECT_EQ(cell_at(shown, 1, 1).attr, 0x1E);
}

}  // namespace
}  // namespace ktx
