// A device, FIFO or file opened to append to, as a printer is: what kind it is, and the file
// held for one writer at a time.
#pragma once

#include <string>

#include "platform/unique_fd.h"

namespace ktx {

// A write to a pipe whose reader has gone fails with EPIPE instead of ending the process.
void ignore_broken_pipes();

// Whether `path` names a FIFO.
bool is_fifo(const std::string& path);

// Opens `path` write-only to append, non-blocking, created (0666 less the umask) when `create`;
// errno tells a failure (ENXIO: a FIFO that nobody reads yet).
UniqueFd open_to_append(const std::string& path, bool create);

// What an open descriptor is: a regular file, or a parallel port ("lp", whose "no space" means
// out of paper); false when it cannot be told.
bool is_regular_file(int fd);
bool is_parallel_port(int fd);

// Takes the file for this descriptor alone without waiting: 0, EWOULDBLOCK while another holds
// it, or the errno of a file system that has no locks.
int try_lock_exclusive(int fd);

}  // namespace ktx
