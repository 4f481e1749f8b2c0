// The running program's path.
#include "platform/program_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace ktx {
namespace {

TEST(RunningProgramPath, IsTheAbsolutePathOfThisTestsOwnFile) {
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

}  // namespace
}  // namespace ktx
