// DOS paths on the host: drives, roots, separators and names that differ only in case.
#include "dos/dos_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/testing/scratch.h"

namespace ktx {
namespace {

class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir((root_ + "/Kartolux").c_str(), 0755), 0);
    std::ofstream(root_ + "/Kartolux/ktxmapdb.bin") << "x";
    drives_.directory['C' - 'A'] = root_;
  }
  ScratchDir scratch_;
  const std::string root_ = scratch_.path();
  DosDrives drives_;
};

TEST(ParseDosPath, DrivesRootsAndEmptyNames) {
  DosPath p = parse_dos_path("c:\\KARTOLUX\\\\KTXMAPDB.BIN");
  EXPECT_EQ(p.drive, 'C');
  EXPECT_TRUE(p.rooted);
  EXPECT_EQ(p.components, (std::vector<std::string>{"KARTOLUX", "KTXMAPDB.BIN"}));
  p = parse_dos_path(".\\KTXSETUP.DAT");
  EXPECT_EQ(p.drive, 0);
  EXPECT_FALSE(p.rooted);
  EXPECT_EQ(p.components, (std::vector<std::string>{".", "KTXSETUP.DAT"}));
  p = parse_dos_path("\\");
  EXPECT_TRUE(p.rooted);
  EXPECT_TRUE(p.components.empty());
  p = parse_dos_path("/usr/share/maps/");
  EXPECT_TRUE(p.rooted);
  EXPECT_EQ(p.components.size(), 3u);
}

TEST_F(DosPathTest, NamesMatchExactlyElseIgnoringCase) {
  EXPECT_EQ(resolve_dos_path("C:\\KARTOLUX\\KTXMAPDB.BIN", drives_, Op::kOpenIndex),
            root_ + "/Kartolux/ktxmapdb.bin");
  EXPECT_EQ(resolve_dos_path("C:\\Kartolux\\ktxmapdb.bin", drives_, Op::kOpenIndex),
            root_ + "/Kartolux/ktxmapdb.bin");
  // A last name that does not exist is kept as written, for a file still to be created.
  EXPECT_EQ(resolve_dos_path("C:\\KARTOLUX\\KTXLST.TXT", drives_, Op::kOpenDiskFile),
            root_ + "/Kartolux/KTXLST.TXT");
  EXPECT_EQ(resolve_dos_path(root_ + "\\KARTOLUX\\", drives_, Op::kOpenIndex), root_ + "/Kartolux");
}

TEST_F(DosPathTest, MissingDriveAndMissingDirectory) {
  const std::pair<const char*, int> cases[] = {
      {"Q:\\KARTOLUX\\KTXMAPDB.BIN", kDeviceUnavailable},
      {"C:\\NOWHERE\\KTXMAPDB.BIN", kPathNotFound},
      {"C:\\KARTOLUX\\KTXMAPDB.BIN\\X", kPathNotFound},  // a file used as a directory
  };
  for (const auto& [path, code] : cases) {
    try {
      resolve_dos_path(path, drives_, Op::kProbeIndex);
      ADD_FAILURE() << path;
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, code) << path;
      EXPECT_EQ(e.op, Op::kProbeIndex);
    }
  }
}

TEST_F(DosPathTest, RootAndWorkingDirectory) {
  EXPECT_EQ(resolve_dos_path("\\", drives_, Op::kOpenIndex), "/");
  EXPECT_EQ(resolve_dos_path(".\\", drives_, Op::kOpenIndex), ".");
  EXPECT_EQ(resolve_dos_path("\\tmp", drives_, Op::kOpenIndex), "/tmp");
}

}  // namespace
}  // namespace ktx
