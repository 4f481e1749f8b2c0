// Attributes and flags copied between files on the scratch directory's file system.
#include "platform/file_attributes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/unique_fd.h"
#include "tests/testing/scratch.h"

namespace ktx {
namespace {

std::string attribute(int fd, const char* name) {
  char value[256];
  const ssize_t n = fgetxattr(fd, name, value, sizeof value);
  return n < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(n));
}

TEST(FileAttributes, CopyGivesTheOldFilesAttributesAndNoOthers) {
  ScratchDir dir;
  UniqueFd from(::open((dir.path() + "/old").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  UniqueFd to(::open((dir.path() + "/new").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  ASSERT_TRUE(from && to);
  if (fsetxattr(from.get(), "user.origin", "survey", 6, 0) != 0)
    GTEST_SKIP() << "no user attributes here";
  ASSERT_EQ(fsetxattr(to.get(), "user.stray", "x", 1, 0), 0);
  int flags = 0;
  const bool has_flags = ioctl(from.get(), FS_IOC_GETFLAGS, &flags) == 0;
  flags |= FS_NODUMP_FL;
  const bool flags_set = has_flags && ioctl(from.get(), FS_IOC_SETFLAGS, &flags) == 0;
  ASSERT_TRUE(copy_file_attributes(from.get(), to.get()));
  EXPECT_EQ(attribute(to.get(), "user.origin"), "survey");
  EXPECT_EQ(attribute(to.get(), "user.stray"), "(none)");
  if (flags_set) {
    int copied = 0;
    ASSERT_EQ(ioctl(to.get(), FS_IOC_GETFLAGS, &copied), 0);
    EXPECT_NE(copied & FS_NODUMP_FL, 0);
  }
}

TEST(FileAttributes, PlainFilesAndDirectoriesAreReplaceable) {
  ScratchDir dir;
  UniqueFd file(::open((dir.path() + "/f").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  UniqueFd folder(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  EXPECT_FALSE(is_mount_root(file.get()));
  EXPECT_FALSE(has_fixed_entries(folder.get()));
  UniqueFd root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  EXPECT_TRUE(is_mount_root(root.get()));
}

}  // namespace
}  // namespace ktx
