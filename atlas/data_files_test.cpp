#include "atlas/data_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/testing/scratch.h"

namespace ktx {
namespace {

void make_directory(const std::string& path) { std::filesystem::create_directories(path); }
void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(DataFiles, TheInstalledLayoutComesBeforeTheBuildTree) {
  const ScratchDir dir;
  const std::string root = dir.path();
  make_directory(root + "/bin/share/ktxlst");
  make_directory(root + "/share/ktxlst");
  write_file(root + "/bin/share/ktxlst/places.tsv", "build\n");
  EXPECT_EQ(data_file_path_from(root + "/bin", "places.tsv"),
            root + "/bin/share/ktxlst/places.tsv");
  write_file(root + "/share/ktxlst/places.tsv", "installed\n");
  EXPECT_EQ(data_file_path_from(root + "/bin", "places.tsv"),
            root + "/bin/../share/ktxlst/places.tsv");
}

TEST(DataFiles, AMissingFileOrDirectoryIsEmpty) {
  const ScratchDir dir;
  EXPECT_EQ(data_file_path_from(dir.path(), "places.tsv"), "");
  EXPECT_EQ(data_file_path_from("", "places.tsv"), "");
  make_directory(dir.path() + "/share/ktxlst/places.tsv");  // a directory is no file
  EXPECT_EQ(data_file_path_from(dir.path(), "places.tsv"), "");
}

}  // namespace
}  // namespace ktx
