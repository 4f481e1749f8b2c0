// The end of a program that has run out of memory: reported as the program reports any failure
// while that can be done, and at once, without allocating, when it cannot.
#pragma once

namespace ktx {

// What an end at once says and leaves: `report` on standard output and `line` on standard error
// (either may be null; both must live as long as the program), and the exit status.
struct OutOfMemoryEnd {
  const char* report;
  const char* line;
  int status;
};

// From now on the first allocation that fails gives back a reserve held for it and throws
// std::bad_alloc, which then has room to be thrown and reported. An allocation that fails with
// the reserve spent, a std::bad_alloc that nothing catches, and an exception that the runtime
// cannot allocate end the program at once: what it started and staged is ended and removed, the
// terminal given back, `end` said, and the process exits with `end.status`. Never an abort.
void install_out_of_memory_end(const OutOfMemoryEnd& end);

}  // namespace ktx
