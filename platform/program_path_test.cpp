// The running program's path and directory.
#include "platform/program_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace ktx {
namespace {

TEST(ProgramPath, RunningProgramPathIsTheAbsolutePathOfThisTestsOwnFile) {
  const std::optional<std::string> path = running_program_path();
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->front(), '/');
  struct stat named = {};
  struct stat running = {};
  ASSERT_EQ(::stat(path->c_str(), &named), 0);
  ASSERT_EQ(::stat("/proc/self/exe", &running), 0);
  EXPECT_EQ(named.st_ino, running.st_ino);
  EXPECT_EQ(named.st_dev, running.st_dev);
}

TEST(ProgramPath, ExecutableDirectoryHoldsTheTestProgram) {
  const std::string dir = executable_directory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.front(), '/');
  EXPECT_NE(dir.back(), '/');
  EXPECT_TRUE(is_regular_file(dir + "/platform_tests"));
}

TEST(ProgramPath, RegularFileIsNeitherADirectoryNorMissing) {
  EXPECT_FALSE(is_regular_file("/"));
  EXPECT_FALSE(is_regular_file(""));
  EXPECT_FALSE(is_regular_file(executable_directory() + "/no such file here"));
}

}  // namespace
}  // namespace ktx
