// The new-handler and the terminate handler of a program out of memory, and its reserve.
#include "platform/out_of_memory.h"

#include <cxxabi.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <typeinfo>

#include "platform/program_end.h"

namespace ktx {
namespace {

// Room for the exception and for what reporting it allocates (the report's lines, the screen).
constexpr std::size_t kReserveBytes = 64 * 1024;
// An exception the runtime could not allocate is told from a fault of ours by whether a block
// of about its size can still be had.
constexpr std::size_t kProbeBytes = 1024;

std::atomic<void*> g_reserve{nullptr};
OutOfMemoryEnd g_end{nullptr, nullptr, 1};
std::terminate_handler g_default_terminate = nullptr;

// Plain writes, as the signal handlers make: nothing here may allocate or wait.
void say(int fd, const char* text) {
  if (!text) return;
  for (std::size_t left = std::strlen(text); left > 0;) {
    const ssize_t n = write(fd, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

[[noreturn]] void end_at_once() {
  // Threads out of memory together: the first ends the process, the others wait for it.
  static std::atomic_flag ending = ATOMIC_FLAG_INIT;
  if (ending.test_and_set()) {
    for (;;) pause();
  }
  give_back_at_once();
  say(1, g_end.report);
  say(2, g_end.line);
  _exit(g_end.status);
}

void on_allocation_failed() {
  if (void* reserve = g_reserve.exchange(nullptr)) {
    std::free(reserve);
    throw std::bad_alloc();
  }
  end_at_once();
}

bool out_of_memory_now() {
  if (const std::type_info* type = abi::__cxa_current_exception_type()) {
    return *type == typeid(std::bad_alloc) || *type == typeid(std::bad_array_new_length);
  }
  // No exception: the one being thrown could not be allocated, or it is a fault of ours.
  void* probe = std::malloc(kProbeBytes);
  const bool none = probe == nullptr;
  std::free(probe);
  return none;
}

void on_terminate() {
  if (out_of_memory_now()) end_at_once();
  if (g_default_terminate) g_default_terminate();
  std::abort();
}

}  // namespace

void install_out_of_memory_end(const OutOfMemoryEnd& end) {
  g_end = end;
  if (!g_reserve.load()) g_reserve = std::malloc(kReserveBytes);
  std::set_new_handler(on_allocation_failed);
  std::terminate_handler before = std::set_terminate(on_terminate);
  if (before != on_terminate) g_default_terminate = before;
}

}  // namespace ktx
