#include "platform/program_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace ktx {
namespace {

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
