// Every kind of target, each by every way a run ends, on every file system this machine can
// mount: the old bytes, mode, owner, links, attributes and flags stay until a commit, and a
// commit keeps all but the bytes. Each run is a child process, so that it can end by a signal
// and, under root, run as an ordinary user.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <vector>

#include "platform/os_error.h"
#include "platform/program_end.h"
#include "platform/staged_output.h"
#include "platform/unique_fd.h"
#include "tests/testing/refused_calls.h"
#include "tests/testing/scratch.h"

namespace ktx {
namespace {

constexpr char kPrefix[] = ".stage";

void put(const std::string& path, const std::string& bytes) { std::ofstream(path) << bytes; }

// kFullAtCommit: the disk fills once the bytes are written, before the commit; a staged file
// is then on the disk already and commits, one to be overwritten in place does not.
// kKill: SIGKILL once the bytes are written, which no handler sees.
enum class Ending { kCommit, kDiskFull, kFullAtCommit, kSizeLimit, kSignal, kKill };
struct EndingRow {
  Ending ending;
  const char* name;
  int error;  // the errno it stops a run with (in place, for kFullAtCommit)
};
constexpr EndingRow kEndings[] = {
    {Ending::kCommit, "commit", 0},
    {Ending::kDiskFull, "a full disk", ENOSPC},
    {Ending::kFullAtCommit, "a disk full at the commit", ENOSPC},
    {Ending::kSizeLimit, "the file size limit", EFBIG},
    {Ending::kSignal, "a signal", 0},
    {Ending::kKill, "SIGKILL", 0},
};

constexpr std::size_t kPiece = 4096;  // a whole piece: what refused_calls refuse

constexpr uid_t kUser = 65534;   // the ordinary user a root run drops to
constexpr uid_t kOther = 65533;  // another user, whose files those are

// An access ACL as the kernel stores it: a version, then (tag, permissions, id) entries.
std::string acl_value(bool named_user) {
  std::string v;
  auto u32 = [&](unsigned x) {
    for (int i = 0; i < 4; ++i) v += static_cast<char>((x >> (8 * i)) & 0xff);
  };
  auto entry = [&](unsigned tag, unsigned perm, unsigned id) {
    v += static_cast<char>(tag & 0xff);
    v += static_cast<char>(tag >> 8);
    v += static_cast<char>(perm);
    v += '\0';
    u32(id);
  };
  u32(2);
  entry(0x01, 6, ~0u);                     // user::rw-
  if (named_user) entry(0x02, 6, kOther);  // user:65533:rw-
  entry(0x04, 4, ~0u);                     // group::r--
  if (named_user) entry(0x10, 6, ~0u);     // mask::rw-
  entry(0x20, 4, ~0u);                     // other::r--
  return v;
}

// Sets (or, with `on` false, clears) inode flags, keeping the others (ext4's extents among them).
bool set_flags(const std::string& path, int flags, bool on = true) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  int now = 0;
  if (!fd || ::ioctl(fd.get(), FS_IOC_GETFLAGS, &now) != 0) return false;
  now = on ? now | flags : now & ~flags;
  return ::ioctl(fd.get(), FS_IOC_SETFLAGS, &now) == 0;
}

// A target as a row's set-up makes it in a fresh directory: its path, the directory its file
// lives in (where nothing may be left beside it), a FIFO's reader held open, the file put on
// the run's standard output, and what undoes the set-up before the directory goes.
struct Made {
  std::string path;
  std::string dir;
  UniqueFd reader;
  std::string observed = {};         // the file seen, where it is not `path` itself
  std::string standard_output = {};  // opened as the run's standard output, with:
  int output_flags = 0;
  std::string like = {};  // a file made as a shell's `>` makes one, for a new file to match
  std::function<void()> undo = {};
  bool unsupported = false;  // the file system cannot carry this set-up
};
using MakeTarget = Made (*)(const std::string& dir, uid_t user);

struct Target {
  const char* name;
  MakeTarget make;
  bool needs_root = false;            // sets up another user's files, mounts or inode flags
  bool as_user = false;               // runs as an ordinary user (kUser under root)
  int refused = 0;                    // the errno the run stops with at once, else 0
  bool has_size = true;               // a file, so that a disk can refuse it (not a FIFO or device)
  bool in_place = false;              // overwritten in place, not replaced
  bool is_link = false;               // the path is a link, which must stay one
  bool fresh = false;                 // no file there before the run
  const char* as_it_comes = nullptr;  // written through our descriptor, after these bytes
  bool made_by_open = false;  // the kernel makes the file at open (only a handler removes it)
  bool posix_only = true;     // needs links, owners or modes (not on vfat)
};

Made plain_in(const std::string& dir, const char* name = "out.bin") {
  put(dir + "/" + name, "old");
  return Made{dir + "/" + name, dir, {}};
}

Made on_standard_output(const std::string& dir, const char* path, int flags) {
  Made made = plain_in(dir);
  made.observed = made.path;
  made.standard_output = made.path;
  made.output_flags = flags;
  if (path) made.path = path;
  return made;
}

const Target kTargets[] = {
    {.name = "plain, another's under root",
     .make =
         [](const std::string& dir, uid_t) {
           Made made = plain_in(dir);
           chmod(made.path.c_str(), 0640);
           EXPECT_EQ(chown(made.path.c_str(), kOther, kOther), 0);
           return made;
         },
     .needs_root = true},
    {.name = "through a link",
     .make =
         [](const std::string& dir, uid_t) {
           put(dir + "/real", "old");
           chmod((dir + "/real").c_str(), 0604);
           EXPECT_EQ(symlink("real", (dir + "/out.bin").c_str()), 0);
           return Made{dir + "/out.bin", dir, {}};
         },
     .is_link = true},
    {.name = "hard-linked",
     .make =
         [](const std::string& dir, uid_t) {
           Made made = plain_in(dir);
           EXPECT_EQ(link(made.path.c_str(), (dir + "/other-name").c_str()), 0);
           return made;
         },
     .in_place = true},
    {.name = "read-only",
     .make =
         [](const std::string& dir, uid_t user) {
           Made made = plain_in(dir);
           chmod(made.path.c_str(), 0444);
           EXPECT_EQ(chown(made.path.c_str(), user, user), 0);
           chmod(dir.c_str(), 0777);
           return made;
         },
     .as_user = true,
     .refused = EACCES},
    {.name = "another's 0666 in a sticky directory",
     .make =
         [](const std::string& dir, uid_t) {
           const std::string sticky = dir + "/shared";
           mkdir(sticky.c_str(), 0777);
           chmod(sticky.c_str(), 01777);
           Made made = plain_in(sticky);
           chmod(made.path.c_str(), 0666);
           EXPECT_EQ(chown(made.path.c_str(), kOther, kOther), 0);
           return made;
         },
     .needs_root = true,
     .as_user = true,
     .in_place = true},
    {.name = "writable in an unwritable directory",
     .make =
         [](const std::string& dir, uid_t user) {
           const std::string locked = dir + "/locked";
           mkdir(locked.c_str(), 0755);
           Made made = plain_in(locked);
           chmod(made.path.c_str(), 0644);
           EXPECT_EQ(chown(made.path.c_str(), user, user), 0);
           chmod(locked.c_str(), 0555);
           chmod(dir.c_str(), 0755);
           made.undo = [locked] { chmod(locked.c_str(), 0755); };
           return made;
         },
     .as_user = true,
     .in_place = true},
    {.name = "set-id, another's under root",
     .make =
         [](const std::string& dir, uid_t) {
           Made made = plain_in(dir);
           EXPECT_EQ(chown(made.path.c_str(), kOther, kOther), 0);
           chmod(made.path.c_str(), 06755);
           return made;
         },
     .needs_root = true},
    {.name = "FIFO",
     .make =
         [](const std::string& dir, uid_t) {
           const std::string file = dir + "/out.bin";
           EXPECT_EQ(mkfifo(file.c_str(), 0600), 0);
           return Made{file, dir,
                       UniqueFd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))};
         },
     .has_size = false},
    {.name = "device",
     .make =
         [](const std::string& dir, uid_t) {
           return Made{"/dev/null", dir, {}};
         },
     .has_size = false,
     .posix_only = false},
    {.name = "a 250-byte name",
     .make =
         [](const std::string& dir, uid_t) {
           const std::string longer = std::string(246, 'a') + ".bin";
           return plain_in(dir, longer.c_str());
         },
     .posix_only = false},
    {.name = "not there yet",
     .make =
         [](const std::string& dir, uid_t) {
           Made made{dir + "/out.bin", dir, {}};
           made.like = dir + "/shell-made";
           ::close(::open(made.like.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
           return made;
         },
     .fresh = true,
     .posix_only = false},
    {.name = "a link to a name not there yet",
     .make =
         [](const std::string& dir, uid_t) {
           EXPECT_EQ(symlink("fresh", (dir + "/out.bin").c_str()), 0);
           return Made{dir + "/out.bin", dir, {}};
         },
     .is_link = true,
     .fresh = true,
     .made_by_open = true},
    {.name = "our standard output, opened plain (as `>` opens it)",
     .make = [](const std::string& dir,
                uid_t) { return on_standard_output(dir, "/dev/stdout", O_WRONLY | O_TRUNC); },
     .as_it_comes = "",
     .posix_only = false},
    {.name = "our standard output, opened to append, as /proc/self/fd/1",
     .make = [](const std::string& dir,
                uid_t) { return on_standard_output(dir, "/proc/self/fd/1", O_WRONLY | O_APPEND); },
     .as_it_comes = "old",
     .posix_only = false},
    {.name = "the file our standard output appends to, by its own name",
     .make = [](const std::string& dir,
                uid_t) { return on_standard_output(dir, nullptr, O_WRONLY | O_APPEND); },
     .as_it_comes = "old",
     .posix_only = false},
    {.name = "our standard output, open only to read, as /dev/fd/1",
     .make = [](const std::string& dir,
                uid_t) { return on_standard_output(dir, "/dev/fd/1", O_RDONLY); },
     .refused = EBADF,
     .posix_only = false},
    {.name = "a bind-mounted file",
     .make =
         [](const std::string& dir, uid_t) {
           put(dir + "/../source", "old");
           const std::string in = dir + "/in";
           mkdir(in.c_str(), 0755);
           Made made = plain_in(in, "t.html");
           EXPECT_EQ(
               mount((dir + "/../source").c_str(), made.path.c_str(), nullptr, MS_BIND, nullptr), 0)
               << std::strerror(errno);
           made.undo = [path = made.path, dir] {
             umount2(path.c_str(), MNT_DETACH);
             ::unlink((dir + "/../source").c_str());
           };
           return made;
         },
     .needs_root = true,
     .in_place = true},
    {.name = "in an append-only directory",
     .make =
         [](const std::string& dir, uid_t) {
           const std::string box = dir + "/box";
           mkdir(box.c_str(), 0755);
           Made made = plain_in(box);
           made.unsupported = !set_flags(box, FS_APPEND_FL);
           made.undo = [box] { set_flags(box, FS_APPEND_FL, false); };
           return made;
         },
     .needs_root = true,
     .in_place = true},
    {.name = "beside an immutable file",
     .make =
         [](const std::string& dir, uid_t) {
           Made made = plain_in(dir);
           put(dir + "/neighbour", "fixed");
           made.unsupported = !set_flags(dir + "/neighbour", FS_IMMUTABLE_FL);
           made.undo = [dir] { set_flags(dir + "/neighbour", FS_IMMUTABLE_FL, false); };
           return made;
         },
     .needs_root = true},
    {.name = "carrying an ACL, a user attribute and flags",
     .make =
         [](const std::string& dir, uid_t) {
           Made made = plain_in(dir);
           const std::string acl = acl_value(true);
           made.unsupported = setxattr(made.path.c_str(), "user.origin", "survey", 6, 0) != 0 ||
                              setxattr(made.path.c_str(), "system.posix_acl_access", acl.data(),
                                       acl.size(), 0) != 0 ||
                              !set_flags(made.path, FS_NODUMP_FL | FS_NOATIME_FL);
           return made;
         }},
    {.name = "new, in a directory with a default ACL",
     .make =
         [](const std::string& dir, uid_t) {
           const std::string box = dir + "/box";
           mkdir(box.c_str(), 0755);
           Made made{box + "/out.bin", box, {}};
           const std::string acl = acl_value(true);
           made.unsupported =
               setxattr(box.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0;
           made.like = box + "/shell-made";
           ::close(::open(made.like.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
           return made;
         },
     .fresh = true},
};

// The file systems the rows run on: the scratch directory's own, the same without unnamed
// files, and small images mounted for the test (as root, in a mount namespace of its own).
struct FileSystem {
  const char* name;
  const char* type = nullptr;  // for mount and /proc/filesystems; nullptr: the scratch directory's
  const char* mkfs = nullptr;  // makes the image; nullptr: mounted without one (tmpfs)
  bool unnamed = true;         // O_TMPFILE works there
  bool posix = true;           // links, owners and modes
  bool refuse_unnamed = false;
  bool takes_no_blocks_ahead = false;  // fallocate fails EOPNOTSUPP there
  int image_mib = 8;                   // the image's size (sparse)
};
constexpr FileSystem kFileSystems[] = {
    {.name = "the scratch directory's"},
    {.name = "the scratch directory's without unnamed files",
     .unnamed = false,
     .refuse_unnamed = true},
    {.name = "ext2", .type = "ext2", .mkfs = "mkfs.ext2 -q -F", .takes_no_blocks_ahead = true},
    {.name = "ext4 without extents",
     .type = "ext4",
     .mkfs = "mkfs.ext4 -q -F -O ^extent,^64bit",
     .takes_no_blocks_ahead = true},
    {.name = "ext4", .type = "ext4", .mkfs = "mkfs.ext4 -q -F"},
    {.name = "tmpfs", .type = "tmpfs"},
    {.name = "btrfs", .type = "btrfs", .mkfs = "mkfs.btrfs -q -f", .image_mib = 128},
    {.name = "vfat", .type = "vfat", .mkfs = "mkfs.vfat", .unnamed = false, .posix = false},
};

bool kernel_has(const std::string& type) {
  std::ifstream in("/proc/filesystems");
  for (std::string line; std::getline(in, line);)
    if (line.substr(line.find('\t') + 1) == type) return true;
  return false;
}

// Mounts FS at MOUNT (an image beside it where it needs one); an empty text when it worked,
// else why not.
std::string mount_file_system(const FileSystem& fs, const std::string& mount_at) {
  if (!kernel_has(fs.type)) return std::string("the kernel has no ") + fs.type;
  mkdir(mount_at.c_str(), 0755);
  if (!fs.mkfs) {
    if (mount("tmpfs", mount_at.c_str(), "tmpfs", 0, "size=8m,mode=0755") != 0)
      return std::string("mount tmpfs: ") + std::strerror(errno);
    return "";
  }
  const std::string image = mount_at + ".img";
  ::close(::open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  if (truncate(image.c_str(), static_cast<off_t>(fs.image_mib) << 20) != 0) return "no image";
  const std::string make = std::string(fs.mkfs) + " '" + image + "' > /dev/null 2>&1";
  if (std::system(make.c_str()) != 0) return std::string(fs.mkfs) + " failed (is it installed?)";
  const std::string mount_it =
      "mount -t " + std::string(fs.type) + " -o loop '" + image + "' '" + mount_at + "' 2>&1";
  if (std::system(mount_it.c_str()) != 0) return "mount -o loop failed";
  chmod(mount_at.c_str(), 0755);
  return "";
}

struct Observed {
  std::string bytes;
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  nlink_t links = 0;
  bool link_kept = true;
  int entries = 0;
  std::string attributes;  // every extended attribute, name and value
  int flags = 0;           // the inode flags a user may set
};

mode_t creation_mask_for_test() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

std::string attributes_of(const std::string& path) {
  char list[4096];
  const ssize_t n = listxattr(path.c_str(), list, sizeof list);
  std::vector<std::string> names;
  for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(std::strlen(list + at)) + 1)
    names.emplace_back(list + at);
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& name : names) {
    char value[4096];
    const ssize_t size = getxattr(path.c_str(), name.c_str(), value, sizeof value);
    text +=
        name + "=" + std::string(value, static_cast<std::size_t>(std::max<ssize_t>(size, 0))) + ";";
  }
  return text;
}

int flags_of(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  int flags = 0;
  if (!fd || ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) return 0;
  return flags & (FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL | FS_SECRM_FL | FS_UNRM_FL);
}

// The target's state, seen through its path (a link followed), and what is in its directory.
Observed observe(const std::string& path, const std::string& dir, bool is_link) {
  Observed o;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) {
      o.bytes = read_file(path);
      o.attributes = attributes_of(path);
      o.flags = flags_of(path);
    }
    o.mode = st.st_mode;
    o.uid = st.st_uid;
    o.gid = st.st_gid;
    o.links = st.st_nlink;
  }
  struct stat lst;
  o.link_kept = !is_link || (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode));
  o.entries = directory_entries(dir);
  return o;
}

// Bytes as a failure shows them: a piece of thousands of bytes by its length.
std::string shown(const std::string& bytes) {
  if (bytes.size() <= 40) return '"' + bytes + '"';
  return std::to_string(bytes.size()) + " bytes, from \"" + bytes.substr(0, 8) + "...\"";
}

// What a run writes: whole pieces where a disk or the size limit is to refuse them.
std::string payload(Ending ending) {
  if (ending == Ending::kSizeLimit) return std::string(2 * kPiece, 'n');
  if (ending == Ending::kDiskFull || ending == Ending::kFullAtCommit)
    return std::string(kPiece, 'n');
  return "new bytes";
}

// The child's run: the errno that stopped it, 0 when it committed; or the death by the signal.
[[noreturn]] void run_child(const Made& made, Ending ending, bool drop, const FileSystem& fs) {
  const int fallocate_error = fs.takes_no_blocks_ahead ? EOPNOTSUPP : ENOSPC;
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  dup2(quiet, 2);  // "stopped by SIGRTMIN+2" is not the test's to show
  if (!made.standard_output.empty()) {
    const int out = ::open(made.standard_output.c_str(), made.output_flags);
    if (out < 0 || dup2(out, 1) != 1) _exit(102);
  }
  if (drop && (setgroups(0, nullptr) != 0 || setresgid(kUser, kUser, kUser) != 0 ||
               setresuid(kUser, kUser, kUser) != 0))
    _exit(100);
  install_stop_signals_at_once("staged_output_test");
  const std::string bytes = payload(ending);
  if (ending == Ending::kSizeLimit) {
    // The file size limit refuses the bytes past a piece, with EFBIG.
    const rlimit limit{kPiece, kPiece};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (fs.refuse_unnamed) refuse_unnamed_files();
  if (ending == Ending::kDiskFull) fill_the_disk(fallocate_error);
  try {
    Waiter waiter;
    StagedOutput out(waiter, made.path, kPrefix);
    out.write(bytes);
    if (ending == Ending::kFullAtCommit) fill_the_disk(fallocate_error);
    if (ending == Ending::kSignal) raise(SIGRTMIN + 2);
    if (ending == Ending::kKill) raise(SIGKILL);
    out.commit();
  } catch (const OsError& e) {
    _exit(e.error);
  }
  _exit(0);
}

// A fresh directory for one cell inside BASE, removed with all in it.
struct CellDir {
  explicit CellDir(const std::string& base) {
    std::string tmpl = base + "/cellXXXXXX";
    if (mkdtemp(tmpl.data())) path = tmpl;
    chmod(path.c_str(), 0755);  // the ordinary user reaches what is in it
  }
  ~CellDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

void run_cell(const FileSystem& fs, const std::string& base, const Target& target,
              const EndingRow& end) {
  const bool root = ::geteuid() == 0;
  const Ending ending = end.ending;
  // A FIFO or a device has no size for a disk to refuse: those cells mean nothing.
  if (end.error != 0 && !target.has_size) return;
  // SIGKILL leaves a named temporary; and a file the kernel made at open, which only a handled
  // signal removes.
  if (ending == Ending::kKill && (!fs.unnamed || target.made_by_open)) return;
  CellDir cell(base);
  ASSERT_FALSE(cell.path.empty());
  Made made = target.make(cell.path, root ? kUser : ::geteuid());
  if (made.unsupported) {
    if (made.undo) made.undo();
    return;
  }
  const std::string& seen = made.observed.empty() ? made.path : made.observed;
  const Observed before = observe(seen, made.dir, target.is_link);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) run_child(made, ending, target.as_user && root, fs);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const Observed after = observe(seen, made.dir, target.is_link);
  if (made.undo) made.undo();
  chmod(made.dir.c_str(), 0755);  // the directory can go

  const bool committed = target.refused == 0 &&
                         (ending == Ending::kCommit || (ending == Ending::kFullAtCommit &&
                                                        !target.in_place && !target.as_it_comes));
  const bool written = target.as_it_comes && ending == Ending::kFullAtCommit;
  if ((ending == Ending::kSignal || ending == Ending::kKill) && target.refused == 0) {
    const int signal = ending == Ending::kKill ? SIGKILL : SIGRTMIN + 2;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
  } else {
    ASSERT_TRUE(WIFEXITED(status)) << status;
    const int want = target.refused ? target.refused : committed || written ? 0 : end.error;
    EXPECT_EQ(WEXITSTATUS(status), want) << std::strerror(WEXITSTATUS(status));
  }
  if (target.as_it_comes) {
    // What was written stays, after what the file held where its descriptor was.
    const std::string whole = target.as_it_comes + payload(ending);
    if (committed || written) {
      EXPECT_EQ(shown(after.bytes), shown(whole));
    } else if (target.refused == 0) {
      EXPECT_TRUE(after.bytes.starts_with(target.as_it_comes) && whole.starts_with(after.bytes))
          << shown(after.bytes);
    } else {
      EXPECT_EQ(after.bytes, "old");
    }
  } else if (target.has_size) {
    if (target.fresh) {
      EXPECT_EQ(shown(after.bytes), shown(committed ? payload(ending) : ""));
      EXPECT_EQ(after.entries, before.entries + (committed ? 1 : 0));
      if (committed && !made.like.empty()) {
        // As a shell's `>` makes it: the umask, or the directory's default ACL.
        const Observed like = observe(made.like, made.dir, false);
        EXPECT_EQ(after.mode, like.mode);
        EXPECT_EQ(after.attributes, like.attributes);
      } else if (committed && fs.posix) {
        EXPECT_EQ(after.mode & 07777, 0666 & ~creation_mask_for_test());
      }
      return;
    }
    EXPECT_EQ(shown(after.bytes), shown(committed ? payload(ending) : "old"));
  }
  EXPECT_EQ(after.mode, before.mode);
  EXPECT_EQ(after.uid, before.uid);
  EXPECT_EQ(after.gid, before.gid);
  EXPECT_EQ(after.links, before.links);
  EXPECT_EQ(after.attributes, before.attributes);
  EXPECT_EQ(after.flags, before.flags);
  EXPECT_TRUE(after.link_kept);
  EXPECT_EQ(after.entries, before.entries) << "something left beside it";
}

TEST(StagedOutput, EveryKindOfTargetByEveryEnding) {
  const bool root = ::geteuid() == 0;
  const bool ci = getenv("CI") && std::string(getenv("CI")) == "true";
  // Mounts made here stay in this process's own namespace and end with it.
  bool own_mounts = root && unshare(CLONE_NEWNS) == 0 &&
                    mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  std::vector<std::string> skipped;  // for want of root, or a mount refused
  std::vector<std::string> notes;    // for want of a file system in this kernel
  ScratchDir scratch;
  chmod(scratch.path().c_str(), 0755);
  for (const FileSystem& fs : kFileSystems) {
    SCOPED_TRACE(fs.name);
    std::string base = scratch.path();
    if (fs.type) {
      const std::string why =
          own_mounts ? mount_file_system(fs, scratch.path() + "/" + fs.name) : "mounts need root";
      if (!why.empty()) {
        // A kernel without the file system is this machine's; a refused mount in CI is a fault.
        if (!kernel_has(fs.type)) {
          notes.push_back(std::string(fs.name) + " (" + why + ")");
          continue;
        }
        if (ci && own_mounts) ADD_FAILURE() << fs.name << ": " << why;
        skipped.push_back(std::string(fs.name) + " (" + why + ")");
        continue;
      }
      base = scratch.path() + "/" + fs.name;
    }
    for (const Target& target : kTargets) {
      if (target.needs_root && !root) {
        skipped.push_back(std::string(target.name) + " on " + fs.name + " (needs root)");
        continue;
      }
      if (target.posix_only && !fs.posix) continue;
      for (const EndingRow& end : kEndings) {
        SCOPED_TRACE(std::string(target.name) + " x " + end.name);
        run_cell(fs, base, target, end);
      }
    }
    if (fs.type) umount2(base.c_str(), MNT_DETACH);
  }
  for (const std::string& note : notes) std::cout << "not run: " << note << "\n";
  if (!skipped.empty()) {
    std::string why;
    for (const std::string& s : skipped) why += "\n  " + s;
    GTEST_SKIP() << "not run:" << why;
  }
}

}  // namespace
}  // namespace ktx
