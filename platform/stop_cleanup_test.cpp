// The stop list: every kind of entry run once by a stop, a dropped one left alone, and the order.
#include "platform/stop_cleanup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/unique_fd.h"
#include "tests/testing/scratch.h"

namespace ktx {
namespace {

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

void put(const std::string& path, const std::string& bytes) { std::ofstream(path) << bytes; }

// Each run in a child, as a stop runs the list: the parent's table stays empty.
template <typename F>
void in_child(F f) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    f();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(StopCleanup, RemovesEveryKindOfEntryAndLeavesDroppedOnes) {
  ScratchDir dir;
  const std::string d = dir.path();
  put(d + "/staged", "x");
  put(d + "/kept", "x");
  put(d + "/created", "");
  put(d + "/written", "bytes");  // made through a dangling link, yet no longer the empty one
  ASSERT_EQ(mkdir((d + "/made").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((d + "/made/own").c_str(), 0777), 0);
  put(d + "/made/own/a", "x");
  put(d + "/made/own/b", "x");
  ASSERT_EQ(mkdir((d + "/other").c_str(), 0777), 0);
  put(d + "/other/theirs", "x");
  in_child([&] {
    UniqueFd dir_fd(::open(d.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    UniqueFd own(::open((d + "/made/own").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat created, written;
    ::stat((d + "/created").c_str(), &created);
    ::stat((d + "/written").c_str(), &written);
    add_stop_file(dir_fd.get(), "staged");
    int kept = add_stop_file(dir_fd.get(), "kept");
    add_stop_created_file(dir_fd.get(), "created", created.st_dev, created.st_ino);
    add_stop_created_file(dir_fd.get(), "written", written.st_dev, written.st_ino);
    // Added before what is inside it, as a directory made first is: run after it all the same.
    add_stop_empty_directory(d + "/made");
    add_stop_directory(own.get(), d + "/made/own");
    add_stop_empty_directory(d + "/other");
    drop_stop_entry(kept);
    EXPECT_EQ(kept, -1);
    run_stop_cleanup_now();
  });
  EXPECT_FALSE(exists(d + "/staged"));
  EXPECT_TRUE(exists(d + "/kept"));
  EXPECT_FALSE(exists(d + "/created"));
  EXPECT_TRUE(exists(d + "/written"));
  EXPECT_FALSE(exists(d + "/made"));
  EXPECT_TRUE(exists(d + "/other/theirs"));
}

int g_hook_calls = 0;
std::string g_seen_when_hooked;

TEST(StopCleanup, HooksRunAfterEveryRemoval) {
  ScratchDir dir;
  g_seen_when_hooked = dir.path() + "/staged";
  put(g_seen_when_hooked, "x");
  in_child([&] {
    add_stop_hook([] {
      ++g_hook_calls;
      if (exists(g_seen_when_hooked)) _exit(3);
    });
    UniqueFd dir_fd(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    add_stop_file(dir_fd.get(), "staged");
    run_stop_cleanup_now();
    if (g_hook_calls != 1) _exit(4);
  });
}

TEST(StopCleanup, NamesThatDoNotFitAndAFullTableAreRefused) {
  in_child([] {
    if (add_stop_empty_directory(std::string(8192, 'a')) != -1) _exit(1);
    int last = 0;
    for (int i = 0; i < 1000 && last >= 0; ++i) last = add_stop_empty_directory("/nonexistent");
    if (last != -1) _exit(2);
  });
}

}  // namespace
}  // namespace ktx
