// Staged output on real files, devices, FIFOs and links in a scratch directory.
#include "platform/staged_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/os_error.h"
#include "platform/program_end.h"
#include "platform/unique_fd.h"
#include "tests/testing/scratch.h"

namespace ktx {
namespace {

// The caller's own start of every temporary's name.
constexpr char kPrefix[] = ".stage";

void put(const std::string& path, const std::string& bytes) { std::ofstream(path) << bytes; }

// The names in a directory, to see that nothing staged is left.
int entries(const std::string& dir) {
  int n = 0;
  DIR* d = opendir(dir.c_str());
  while (const dirent* e = readdir(d)) n += e->d_name[0] != '.' || e->d_name[1] > '.';
  closedir(d);
  return n;
}

int host_error_of(Waiter& waiter, const std::string& path) {
  try {
    StagedOutput out(waiter, path, kPrefix);
    out.write("x");
    out.commit();
  } catch (const OsError& e) {
    return e.error;
  }
  return 0;
}

TEST(StagedOutput, RegularFileIsReplacedWholeAtCommitOnly) {
  ScratchDir dir;
  Waiter waiter;
  const std::string path = dir.path() + "/index.bin";
  put(path, "old");
  chmod(path.c_str(), 0640);
  {
    StagedOutput out(waiter, path, kPrefix);
    out.write("new ");
    EXPECT_EQ(read_file(path), "old");
    out.write("bytes");
    EXPECT_EQ(entries(dir.path()), 2);
    // The temporary beside it: the caller's prefix and twelve hex digits.
    DIR* d = opendir(dir.path().c_str());
    std::string temporary;
    while (const dirent* e = readdir(d))
      if (std::string_view(e->d_name).starts_with(kPrefix)) temporary = e->d_name;
    closedir(d);
    EXPECT_EQ(temporary.size(), std::strlen(kPrefix) + 12) << temporary;
    EXPECT_EQ(temporary.find_first_not_of("0123456789abcdef", std::strlen(kPrefix)),
              std::string::npos)
        << temporary;
    out.commit();
  }
  EXPECT_EQ(read_file(path), "new bytes");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(entries(dir.path()), 1);
}

TEST(StagedOutput, AbandonLeavesTheFileAndNoTemporary) {
  ScratchDir dir;
  Waiter waiter;
  const std::string path = dir.path() + "/index.bin";
  put(path, "old");
  {
    StagedOutput out(waiter, path, kPrefix);
    out.write("half");
  }
  EXPECT_EQ(read_file(path), "old");
  EXPECT_EQ(entries(dir.path()), 1);
  {
    StagedOutput out(waiter, dir.path() + "/new.bin", kPrefix);
    out.write("half");
    out.abandon();
  }
  EXPECT_EQ(entries(dir.path()), 1);
}

TEST(StagedOutput, PlantedLinkAtAGuessableNameIsNeverWritten) {
  ScratchDir dir;
  Waiter waiter;
  const std::string victim = dir.path() + "/victim";
  put(victim, "keep");
  const std::string path = dir.path() + "/out.bin";
  for (const std::string& guess : {path + ".tmp", dir.path() + "/.out.bin.tmp"})
    ASSERT_EQ(symlink(victim.c_str(), guess.c_str()), 0);
  StagedOutput out(waiter, path, kPrefix);
  out.write("index");
  out.commit();
  EXPECT_EQ(read_file(victim), "keep");
  EXPECT_EQ(read_file(path), "index");
}

TEST(StagedOutput, LinkStaysAndItsFileGetsTheBytes) {
  ScratchDir dir;
  Waiter waiter;
  const std::string real = dir.path() + "/real";
  const std::string link = dir.path() + "/link";
  put(real, "old");
  ASSERT_EQ(symlink("real", link.c_str()), 0);
  {
    StagedOutput out(waiter, link, kPrefix);
    out.write("new");
    EXPECT_EQ(read_file(real), "old");
    out.commit();
  }
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read_file(real), "new");
  // A link to a name not there yet: the kernel creates the file it leads to.
  ASSERT_EQ(symlink("fresh", (dir.path() + "/dangling").c_str()), 0);
  StagedOutput fresh(waiter, dir.path() + "/dangling", kPrefix);
  fresh.write("made");
  fresh.commit();
  EXPECT_EQ(read_file(dir.path() + "/fresh"), "made");
}

TEST(StagedOutput, DevicesAndFifosAreWrittenDirectlyOrRefused) {
  ScratchDir dir;
  Waiter waiter;
  {
    StagedOutput null(waiter, "/dev/null", kPrefix);
    EXPECT_TRUE(null.direct());
    null.write("checked, not kept");
    null.commit();
  }
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(host_error_of(waiter, fifo), ENXIO);  // no reader: at once, not a hang
  UniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  {
    StagedOutput out(waiter, fifo, kPrefix);
    EXPECT_TRUE(out.direct());
    out.write("through");
    out.commit();
  }
  char buf[16] = {};
  EXPECT_EQ(::read(reader.get(), buf, sizeof buf), 7);
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  EXPECT_EQ(host_error_of(waiter, dir.path()), EISDIR);
  EXPECT_EQ(host_error_of(waiter, dir.path() + "/no/such/dir/file"), ENOENT);
  struct stat loop;
  if (::stat("/dev/loop0", &loop) == 0 && S_ISBLK(loop.st_mode)) {
    EXPECT_EQ(host_error_of(waiter, "/dev/loop0"), ENOTSUP);
  }
}

TEST(StagedOutput, FifoWhoseReaderStopsReadingTimesOut) {
  ScratchDir dir;
  Waiter waiter;
  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  UniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  StagedOutput out(waiter, fifo, kPrefix, 0);
  int error = 0;
  try {
    out.write(std::string(1 << 20, 'x'));
  } catch (const OsError& e) {
    error = e.error;
  }
  EXPECT_EQ(error, ETIMEDOUT);
}

// Spooled, a FIFO's reader and a linked file see nothing of a run that is abandoned, and all of
// one that commits.
TEST(StagedOutput, DirectWritesAtCommitAreSpooledUntilThen) {
  ScratchDir dir;
  Waiter waiter;
  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  UniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  char buf[64] = {};
  {
    StagedOutput out(waiter, fifo, kPrefix, -1, DirectWrites::kAtCommit);
    EXPECT_TRUE(out.direct());
    out.write("half a run");
    EXPECT_EQ(::read(reader.get(), buf, sizeof buf), -1);
    EXPECT_EQ(errno, EAGAIN);
  }
  EXPECT_EQ(::read(reader.get(), buf, sizeof buf), 0);  // abandoned: the end, and nothing before it
  {
    StagedOutput out(waiter, fifo, kPrefix, -1, DirectWrites::kAtCommit);
    out.write("whole ");
    out.write("run");
    out.commit();
  }
  EXPECT_EQ(::read(reader.get(), buf, sizeof buf), 9);
  EXPECT_EQ(std::string(buf, 9), "whole run");

  const std::string real = dir.path() + "/real";
  put(real, "old");
  ASSERT_EQ(symlink("real", (dir.path() + "/link").c_str()), 0);
  StagedOutput out(waiter, dir.path() + "/link", kPrefix, -1, DirectWrites::kAtCommit);
  out.write("new");
  EXPECT_EQ(read_file(real), "old");
  out.commit();
  EXPECT_EQ(read_file(real), "new");
}

// Every kind of target, each by every way a run ends: the old bytes, mode, owner and links stay
// until a commit, and a commit keeps all but the bytes. Each run is a child process, so that it
// can end by a signal and, under root, run as an ordinary user.
// kFullAtCommit: the disk fills once the bytes are written, before the commit; a staged file
// is then on the disk already and commits, one to be overwritten in place does not.
enum class Ending { kCommit, kDiskFull, kFullAtCommit, kSizeLimit, kSignal };
constexpr Ending kEndings[] = {Ending::kCommit, Ending::kDiskFull, Ending::kFullAtCommit,
                               Ending::kSizeLimit, Ending::kSignal};
constexpr const char* kEndingNames[] = {"commit", "a full disk", "a disk full at the commit",
                                        "the file size limit", "a signal"};
// The errno each ending stops a run with (in place, for kFullAtCommit).
constexpr int kEndingErrors[] = {0, ENOSPC, ENOSPC, EFBIG, 0};

// A full disk for this process alone: every write of a whole piece (1 KiB or more) to a file
// past standard error, and every fallocate, fails with ENOSPC, as on a disk with no block left.
// The sanitizers' own probes, small writes into pipes, still go through.
constexpr std::size_t kPiece = 4096;
void fill_the_disk() {
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fallocate, 5, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_write, 0, 5),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, 2, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 1024, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSPC),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(code)), code};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    _exit(101);
}

constexpr uid_t kUser = 65534;   // the ordinary user a root run drops to
constexpr uid_t kOther = 65533;  // another user, whose files those are

// A target as a row's set-up makes it in a fresh scratch directory: its path, the directory its
// file lives in (where nothing may be left beside it), and a FIFO's reader held open.
struct Made {
  std::string path;
  std::string dir;
  UniqueFd reader;
};
// `user` is the ordinary user the run is, kUser under root.
using MakeTarget = Made (*)(const std::string& dir, uid_t user);

struct Target {
  const char* name;
  MakeTarget make;
  bool needs_root = false;  // sets up another user's files
  bool as_user = false;     // runs as an ordinary user (kUser under root)
  int refused = 0;          // the errno the run stops with at once, else 0
  bool has_size = true;     // a file, so that a disk can refuse it (not a FIFO or device)
  bool in_place = false;    // overwritten in place, not replaced
  bool is_link = false;     // the path is a link, which must stay one
  bool fresh = false;       // no file there before the run
};

const Target kTargets[] = {
    {.name = "plain, another's under root",
     .make =
         [](const std::string& dir, uid_t) {
           const std::string file = dir + "/out.bin";
           put(file, "old");
           chmod(file.c_str(), 0640);
           EXPECT_EQ(chown(file.c_str(), kOther, kOther), 0);
           return Made{file, dir, {}};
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
           const std::string file = dir + "/out.bin";
           put(file, "old");
           EXPECT_EQ(link(file.c_str(), (dir + "/other-name").c_str()), 0);
           return Made{file, dir, {}};
         },
     .in_place = true},
    {.name = "read-only",
     .make =
         [](const std::string& dir, uid_t user) {
           const std::string file = dir + "/out.bin";
           put(file, "old");
           chmod(file.c_str(), 0444);
           EXPECT_EQ(chown(file.c_str(), user, user), 0);
           chmod(dir.c_str(), 0777);
           return Made{file, dir, {}};
         },
     .as_user = true,
     .refused = EACCES},
    {.name = "another's 0666 in a sticky directory",
     .make =
         [](const std::string& dir, uid_t) {
           const std::string sticky = dir + "/shared";
           mkdir(sticky.c_str(), 0777);
           chmod(sticky.c_str(), 01777);
           put(sticky + "/out.bin", "old");
           chmod((sticky + "/out.bin").c_str(), 0666);
           EXPECT_EQ(chown((sticky + "/out.bin").c_str(), kOther, kOther), 0);
           return Made{sticky + "/out.bin", sticky, {}};
         },
     .needs_root = true,
     .as_user = true,
     .in_place = true},
    {.name = "writable in an unwritable directory",
     .make =
         [](const std::string& dir, uid_t user) {
           const std::string locked = dir + "/locked";
           mkdir(locked.c_str(), 0755);
           put(locked + "/out.bin", "old");
           chmod((locked + "/out.bin").c_str(), 0644);
           EXPECT_EQ(chown((locked + "/out.bin").c_str(), user, user), 0);
           chmod(locked.c_str(), 0555);
           chmod(dir.c_str(), 0755);
           return Made{locked + "/out.bin", locked, {}};
         },
     .as_user = true,
     .in_place = true},
    {.name = "set-id, another's under root",
     .make =
         [](const std::string& dir, uid_t) {
           const std::string file = dir + "/out.bin";
           put(file, "old");
           EXPECT_EQ(chown(file.c_str(), kOther, kOther), 0);
           chmod(file.c_str(), 06755);
           return Made{file, dir, {}};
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
     .has_size = false},
    {.name = "a 250-byte name",
     .make =
         [](const std::string& dir, uid_t) {
           const std::string longer = dir + "/" + std::string(246, 'a') + ".bin";
           put(longer, "old");
           return Made{longer, dir, {}};
         }},
    {.name = "not there yet",
     .make =
         [](const std::string& dir, uid_t) {
           return Made{dir + "/out.bin", dir, {}};
         },
     .fresh = true},
    {.name = "a link to a name not there yet",
     .make =
         [](const std::string& dir, uid_t) {
           EXPECT_EQ(symlink("fresh", (dir + "/out.bin").c_str()), 0);
           return Made{dir + "/out.bin", dir, {}};
         },
     .is_link = true,
     .fresh = true},
};

struct Observed {
  std::string bytes;
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  nlink_t links = 0;
  bool link_kept = true;
  int entries = 0;
};

mode_t creation_mask_for_test() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// The target's state, seen through its path (a link followed), and what is in its directory.
Observed observe(const std::string& path, const std::string& dir, bool is_link) {
  Observed o;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) o.bytes = read_file(path);
    o.mode = st.st_mode;
    o.uid = st.st_uid;
    o.gid = st.st_gid;
    o.links = st.st_nlink;
  }
  struct stat lst;
  o.link_kept = !is_link || (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode));
  o.entries = entries(dir);
  return o;
}

// What a run writes: whole pieces where a disk or the size limit is to refuse them.
std::string payload(Ending ending) {
  if (ending == Ending::kSizeLimit) return std::string(2 * kPiece, 'n');
  if (ending == Ending::kDiskFull || ending == Ending::kFullAtCommit)
    return std::string(kPiece, 'n');
  return "new bytes";
}

// The child's run: the errno that stopped it, 0 when it committed; or the death by the signal.
[[noreturn]] void run_child(const std::string& path, Ending ending, bool drop) {
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  dup2(quiet, 2);  // "stopped by SIGRTMIN+2" is not the test's to show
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
  if (ending == Ending::kDiskFull) fill_the_disk();
  try {
    Waiter waiter;
    StagedOutput out(waiter, path, kPrefix);
    out.write(bytes);
    if (ending == Ending::kFullAtCommit) fill_the_disk();
    if (ending == Ending::kSignal) raise(SIGRTMIN + 2);
    out.commit();
  } catch (const OsError& e) {
    _exit(e.error);
  }
  _exit(0);
}

TEST(StagedOutput, EveryKindOfTargetByEveryEnding) {
  const bool root = ::geteuid() == 0;
  int skipped = 0;
  for (const Target& target : kTargets) {
    for (Ending ending : kEndings) {
      SCOPED_TRACE(std::string(target.name) + " x " + kEndingNames[static_cast<int>(ending)]);
      if (target.needs_root && !root) {
        ++skipped;
        continue;
      }
      // A FIFO or a device has no size for a disk to refuse: those cells mean nothing.
      if (kEndingErrors[static_cast<int>(ending)] != 0 && !target.has_size) continue;
      ScratchDir scratch;
      chmod(scratch.path().c_str(), 0755);  // the ordinary user reaches what is in it
      const Made made = target.make(scratch.path(), root ? kUser : ::geteuid());
      const std::string& path = made.path;
      const std::string& dir = made.dir;
      const Observed before = observe(path, dir, target.is_link);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) run_child(path, ending, target.as_user && root);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      const Observed after = observe(path, dir, target.is_link);
      chmod(dir.c_str(), 0755);  // the scratch directory can go

      const bool committed =
          target.refused == 0 &&
          (ending == Ending::kCommit || (ending == Ending::kFullAtCommit && !target.in_place));
      if (ending == Ending::kSignal && target.refused == 0) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGRTMIN + 2) << status;
      } else {
        ASSERT_TRUE(WIFEXITED(status)) << status;
        const int want = target.refused ? target.refused
                         : committed    ? 0
                                        : kEndingErrors[static_cast<int>(ending)];
        EXPECT_EQ(WEXITSTATUS(status), want) << std::strerror(WEXITSTATUS(status));
      }
      if (target.has_size) {
        if (target.fresh) {
          EXPECT_EQ(after.bytes, committed ? payload(ending) : "");
          EXPECT_EQ(after.entries, before.entries + (committed ? 1 : 0));
          if (committed) {
            EXPECT_EQ(after.mode & 07777, 0666 & ~creation_mask_for_test());
          }
          continue;
        }
        EXPECT_EQ(after.bytes, committed ? payload(ending) : "old");
      }
      EXPECT_EQ(after.mode, before.mode);
      EXPECT_EQ(after.uid, before.uid);
      EXPECT_EQ(after.gid, before.gid);
      EXPECT_EQ(after.links, before.links);
      EXPECT_TRUE(after.link_kept);
      EXPECT_EQ(after.entries, before.entries) << "something left beside it";
    }
  }
  if (skipped) GTEST_SKIP() << skipped << " cells need root to make another user's files";
}

}  // namespace
}  // namespace ktx
