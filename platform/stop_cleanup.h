// The one list of what a stop removes and gives back: staged files, staged directories and the
// terminal. A fixed table, so that a signal handler walks it without allocating.
#pragma once

#include <sys/types.h>

#include <string_view>

namespace ktx {

// Each add_ returns the entry's place, or -1 when the table is full or a name does not fit (a
// stop then leaves that one; the owner's own abandon still removes it). Entries may be added and
// dropped from any thread; whoever must not be cut short between making a file and naming it
// here holds the signals (SignalsHeld) around both.

// The file NAME in the directory open as DIR_FD.
int add_stop_file(int dir_fd, std::string_view name);
// The file NAME in DIR_FD that the kernel made for us through a dangling link: removed only while
// it is still that empty file (DEV, INO), never one put in its place since.
int add_stop_created_file(int dir_fd, std::string_view name, dev_t dev, ino_t ino);
// A directory of our own at PATH, open as DIR_FD: its files, then itself.
int add_stop_directory(int dir_fd, std::string_view path);
// A directory at PATH that we made: removed only while it is empty (another's files stay).
int add_stop_empty_directory(std::string_view path);
// Something to give back after every removal (the terminal): an async-signal-safe function.
int add_stop_hook(void (*hook)());

// Takes the entry out of the table, without running it; `entry` becomes -1 (already -1: nothing).
void drop_stop_entry(int& entry);

// Async-signal-safe: runs every entry, the files, then the directories, then the hooks. The
// entries stay, each its owner's to drop.
void run_stop_cleanup_now();

// The removals the table runs, for an abandon that must not allocate either. Async-signal-safe.
void remove_created_file_now(int dir_fd, const char* name, dev_t dev, ino_t ino);
// Empties the directory open as DIR_FD (-1: never opened, so empty) and removes it (PATH), again
// while another thread still puts a file in it.
void remove_directory_now(int dir_fd, const char* path);

}  // namespace ktx
