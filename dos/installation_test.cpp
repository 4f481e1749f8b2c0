// The installation search: the candidate list from KARTOLUX and PATH, and the probe order.
#include "dos/installation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/testing/scratch.h"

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

TEST(Candidates, TheFirstDirectoryWhoseIndexOpensIsTheInstallation) {
  ScratchDir dir;
  DosDrives drives;
  drives.directory['C' - 'A'] = dir.path();
  EXPECT_EQ(find_installation("", "", "KTXMAPDB.BIN", drives).directory, std::nullopt);
  std::filesystem::create_directory(dir.path() + "/Kartolux");
  std::ofstream(dir.path() + "/Kartolux/ktxmapdb.bin") << "";
  EXPECT_EQ(find_installation("", "", "KTXMAPDB.BIN", drives).directory, "C:\\KARTOLUX\\");
  EXPECT_EQ(find_installation(dir.path() + "/Kartolux", "", "KTXMAPDB.BIN", drives).directory,
            dir.path() + "/Kartolux\\");
}

}  // namespace
}  // namespace ktx
