// System calls refused for one process, as a full disk or a file system without unnamed files
// refuses them, by a seccomp filter installed in a test's child (it cannot be taken away).
#pragma once

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace ktx {

// The filter for the rest of the process's life; status 101 when the kernel refuses it.
inline void install_filter(sock_filter* code, std::size_t size) {
  sock_fprog program{static_cast<unsigned short>(size), code};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    _exit(101);
}
// A full disk for this process alone: every write of a whole piece (1 KiB or more) to a file
// past standard error, and every fallocate, fails with ENOSPC, as on a disk with no block left
// (with `fallocate_error` EOPNOTSUPP, as on a full file system that takes no blocks ahead).
// The sanitizers' own probes, small writes into pipes, still go through.
inline void fill_the_disk(int fallocate_error = ENOSPC) {
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fallocate, 7, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_write, 0, 5),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, 2, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 1024, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSPC),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K,
               SECCOMP_RET_ERRNO | (static_cast<unsigned>(fallocate_error) & SECCOMP_RET_DATA)),
  };
  install_filter(code, std::size(code));
}
// A file system without unnamed files, as vfat is: every O_TMPFILE open fails EOPNOTSUPP.
// (glibc's O_TMPFILE carries O_DIRECTORY too; the bit of its own is this one.)
constexpr unsigned kUnnamedBit = 020000000;
inline void refuse_unnamed_files() {
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamedBit, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  install_filter(code, std::size(code));
}

// Every call of system call `nr` (and of `other_nr`, its twin, when given) fails with `error`.
inline void refuse_system_call(int nr, int error, int other_nr = -1) {
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(nr), 1, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(other_nr), 0, 1),
      BPF_STMT(BPF_RET | BPF_K,
               SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  install_filter(code, std::size(code));
}

}  // namespace ktx
