// The stop list: a fixed table of entries, each claimed by an atomic kind, so that neither adding
// from another thread nor a handler walking it half-way ever sees a half-written entry.
#include "platform/stop_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace ktx {

namespace {

// What an entry is; kFilling holds a place while its fields are written.
enum Kind : int { kFree, kFilling, kFile, kCreatedFile, kDirectory, kEmptyDirectory, kHook };
// The order a stop runs them in: a directory's files before the directory, a made directory
// after what was staged inside it, the terminal last.
constexpr Kind kOrder[] = {kFile, kCreatedFile, kDirectory, kEmptyDirectory, kHook};

static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

// An entry's fields are written before its kind says what it is. The table starts as zeros, set
// by no code at start-up: 16 entries of a path each would cost a page each.
struct Entry {
  std::atomic<int> kind{kFree};
  int fd = 0;
  dev_t dev = 0;
  ino_t ino = 0;
  void (*hook)() = nullptr;
  char name[PATH_MAX] = {};  // a file's name in fd, or a directory's path
};
constexpr int kEntries = 16;
constinit Entry g_entries[kEntries];

// Takes a free place and fills it; -1 when none is free or NAME does not fit.
template <typename Fill>
int add(Kind kind, std::string_view name, Fill fill) {
  if (name.size() >= sizeof Entry::name) return -1;
  for (int i = 0; i < kEntries; ++i) {
    int expected = kFree;
    if (!g_entries[i].kind.compare_exchange_strong(expected, kFilling)) continue;
    Entry& e = g_entries[i];
    if (!name.empty()) std::memcpy(e.name, name.data(), name.size());  // a hook has none
    e.name[name.size()] = '\0';
    fill(e);
    e.kind.store(kind, std::memory_order_release);
    return i;
  }
  return -1;
}

void run(Entry& e, int kind) {
  switch (kind) {
    case kFile:
      unlinkat(e.fd, e.name, 0);
      break;
    case kCreatedFile:
      remove_created_file_now(e.fd, e.name, e.dev, e.ino);
      break;
    case kDirectory:
      remove_directory_now(e.fd, e.name);
      break;
    case kEmptyDirectory:
      rmdir(e.name);
      break;
    case kHook:
      e.hook();
      break;
    default:
      break;
  }
}

}  // namespace

int add_stop_file(int dir_fd, std::string_view name) {
  return add(kFile, name, [&](Entry& e) { e.fd = dir_fd; });
}

int add_stop_created_file(int dir_fd, std::string_view name, dev_t dev, ino_t ino) {
  return add(kCreatedFile, name, [&](Entry& e) {
    e.fd = dir_fd;
    e.dev = dev;
    e.ino = ino;
  });
}

int add_stop_directory(int dir_fd, std::string_view path) {
  return add(kDirectory, path, [&](Entry& e) { e.fd = dir_fd; });
}

int add_stop_empty_directory(std::string_view path) {
  return add(kEmptyDirectory, path, [](Entry&) {});
}

int add_stop_hook(void (*hook)()) {
  return add(kHook, {}, [&](Entry& e) { e.hook = hook; });
}

void drop_stop_entry(int& entry) {
  if (entry >= 0 && entry < kEntries) g_entries[entry].kind.store(kFree, std::memory_order_release);
  entry = -1;
}

void run_stop_cleanup_now() {
  for (Kind kind : kOrder) {
    for (Entry& e : g_entries) {
      if (e.kind.load(std::memory_order_acquire) != kind) continue;
      run(e, kind);
    }
  }
}

void remove_created_file_now(int dir_fd, const char* name, dev_t dev, ino_t ino) {
  struct stat here;
  if (fstatat(dir_fd, name, &here, AT_SYMLINK_NOFOLLOW) == 0 && here.st_dev == dev &&
      here.st_ino == ino && here.st_size == 0)
    unlinkat(dir_fd, name, 0);
}

void remove_directory_now(int dir_fd, const char* path) {
  if (dir_fd < 0) {
    rmdir(path);  // made but never opened: nothing can be in it
    return;
  }
  // getdents64 rather than readdir, which allocates. A worker still writing puts a file in
  // after the pass: the pass runs again while the directory is not empty.
  for (int round = 0; round < 16; ++round) {
    char entries[4096];
    lseek(dir_fd, 0, SEEK_SET);
    for (long n; (n = syscall(SYS_getdents64, dir_fd, entries, sizeof entries)) > 0;) {
      for (long at = 0; at < n;) {
        const auto* e = reinterpret_cast<const dirent64*>(entries + at);
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
          unlinkat(dir_fd, e->d_name, 0);
        at += e->d_reclen;
      }
    }
    if (rmdir(path) == 0 || errno != ENOTEMPTY) break;
  }
}

}  // namespace ktx
