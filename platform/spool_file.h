// Bytes held on disk rather than in memory until they can go out whole: an unnamed temporary
// file that is gone with its descriptor, whatever ends the program.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/descriptor_io.h"
#include "platform/run_error.h"
#include "platform/unique_fd.h"
#include "platform/wait.h"

namespace ktx {

class SpoolFile {
 public:
  // In $TMPDIR (when set and not empty), else /tmp. Throws RunError (the code for the host's
  // errno, `op`, the errno).
  explicit SpoolFile(Op op);

  void write(Waiter& waiter, std::string_view bytes);
  // Everything written so far, from its start, to `fd` through the one write loop; how far it
  // went, with ENOSPC when `fd` took nothing more.
  IoResult copy_to(Waiter& waiter, int fd, Deadline& deadline);

 private:
  Op op_;
  UniqueFd fd_;
};

}  // namespace ktx
