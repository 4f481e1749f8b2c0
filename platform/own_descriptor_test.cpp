// Paths that name our own descriptors, and paths that do not.
#include "platform/own_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/unique_fd.h"
#include "tests/testing/scratch.h"

namespace ktx {
namespace {

TEST(OwnDescriptor, NamesOfOpenDescriptorsGiveThem) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  UniqueFd reader(ends[0]), writer(ends[1]);
  const std::string n = std::to_string(writer.get());
  struct Case {
    std::string path;
    std::optional<int> fd;
  };
  const Case cases[] = {
      {"/dev/stdout", 1},
      {"/dev/stderr", 2},
      {"/dev/fd/" + n, writer.get()},
      {"/proc/self/fd/" + n, writer.get()},
      {"/proc/" + std::to_string(getpid()) + "/fd/" + n, writer.get()},
      {"/dev/fd/999999", std::nullopt},  // not open: opened as any path, and refused so
      {"/dev/fd/", std::nullopt},
      {"/dev/fd/1/", std::nullopt},
      {"/dev/fd/+1", std::nullopt},
      {"/dev/null", std::nullopt},  // unless a standard descriptor has it open
  };
  for (const Case& c : cases) {
    if (c.path == "/dev/null" && own_descriptor("/dev/null")) continue;  // ctest's own /dev/null
    EXPECT_EQ(own_descriptor(c.path), c.fd) << c.path;
  }
  EXPECT_TRUE(open_for_writing(writer.get()));
  EXPECT_FALSE(open_for_writing(reader.get()));
}

TEST(OwnDescriptor, AnotherFileIsNone) {
  ScratchDir dir;
  const std::string path = dir.path() + "/log.txt";
  std::ofstream(path) << "precious log\n";
  EXPECT_EQ(own_descriptor(path), std::nullopt);
  EXPECT_EQ(own_descriptor(dir.path() + "/not-there"), std::nullopt);
}

}  // namespace
}  // namespace ktx
