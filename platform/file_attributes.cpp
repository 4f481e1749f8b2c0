// Extended attributes and inode flags copied from file to file; statfs and statx read for what
// decides between replacing a file and overwriting it.
#include "platform/file_attributes.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

namespace ktx {

namespace {

// The flags chattr lets a file's owner set: not i or a (they need CAP_LINUX_IMMUTABLE, and a
// file with them could not have been opened to write), not j (CAP_SYS_RESOURCE), not e, x or
// the ones only a directory has.
constexpr unsigned kUserFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL |
                                FS_NOATIME_FL | FS_NOTAIL_FL | FS_NOCOW_FL | FS_NOCOMP_FL;

// File systems whose overwrite writes new blocks, found by statfs's f_type.
constexpr long kCopyOnWriteFileSystems[] = {
    BTRFS_SUPER_MAGIC,
    0x2fc12fc1,  // ZFS
    0xca451a4e,  // bcachefs
    NILFS_SUPER_MAGIC,
};

// The attribute names, each ending in a NUL; none when the file system keeps no attributes.
bool attribute_names(int fd, std::vector<std::string>& names) {
  std::string list;
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::flistxattr(fd, list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return false;  // ERANGE: one was added meanwhile
  }
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find('\0', at);
    names.push_back(list.substr(at, end - at));
    at = end == std::string::npos ? list.size() : end + 1;
  }
  return true;
}

bool copy_attribute(int from, int to, const std::string& name) {
  std::string value;
  for (;;) {
    const ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
    if (size < 0) return errno == ENODATA;  // gone meanwhile
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return errno == ENODATA;
  }
  return ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) == 0;
}

bool copy_extended_attributes(int from, int to) {
  std::vector<std::string> wanted, present;
  if (!attribute_names(from, wanted)) return false;
  if (!attribute_names(to, present)) return false;
  // What the new file got from its directory (a default ACL, inherited labels) but the old one
  // had not goes first.
  for (const std::string& name : present) {
    if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) continue;
    if (::fremovexattr(to, name.c_str()) != 0 && errno != ENODATA) return false;
  }
  for (const std::string& name : wanted)
    if (!copy_attribute(from, to, name)) return false;
  return true;
}

bool copy_flags(int from, int to) {
  int old_flags = 0;
  // A file system with no inode flags (ENOTTY and the like) has none to copy.
  if (::ioctl(from, FS_IOC_GETFLAGS, &old_flags) != 0) old_flags = 0;
  const unsigned wanted = static_cast<unsigned>(old_flags) & kUserFlags;
  int new_flags = 0;
  if (::ioctl(to, FS_IOC_GETFLAGS, &new_flags) != 0) return wanted == 0;
  const unsigned flags = (static_cast<unsigned>(new_flags) & ~kUserFlags) | wanted;
  if (flags == static_cast<unsigned>(new_flags)) return true;
  int set = static_cast<int>(flags);
  return ::ioctl(to, FS_IOC_SETFLAGS, &set) == 0;
}

unsigned long long attributes_of(int fd, unsigned long long wanted) {
  struct statx sx;
  if (::statx(fd, "", AT_EMPTY_PATH | AT_NO_AUTOMOUNT, 0, &sx) != 0) return 0;
  return sx.stx_attributes & sx.stx_attributes_mask & wanted;
}

}  // namespace

bool copy_file_attributes(int from, int to) {
  return copy_flags(from, to) && copy_extended_attributes(from, to);
}

bool on_copy_on_write_file_system(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return false;
  return std::find(std::begin(kCopyOnWriteFileSystems), std::end(kCopyOnWriteFileSystems),
                   static_cast<long>(fs.f_type)) != std::end(kCopyOnWriteFileSystems);
}

bool is_mount_root(int fd) { return attributes_of(fd, STATX_ATTR_MOUNT_ROOT) != 0; }

bool has_fixed_entries(int dir_fd) {
  return attributes_of(dir_fd, STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE) != 0;
}

}  // namespace ktx
