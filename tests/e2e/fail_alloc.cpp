// Preloaded under a program for the out-of-memory tests: after the first N allocations
// (KTX_FAIL_ALLOCATIONS_AFTER=N) of the program's own start, every one fails as it does when
// memory is out. The shared libraries' constructors run before that: some of them (pixman's)
// do not look at what malloc returns.
#include <dlfcn.h>
#include <errno.h>
#include <stddef.h>
#include <stdlib.h>

#include <atomic>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<long> g_made{0};
std::atomic<bool> g_counting{false};

// getenv takes no allocation; -1 when none is to fail.
long allowed() {
  static const long n = [] {
    const char* text = getenv("KTX_FAIL_ALLOCATIONS_AFTER");
    return text ? strtol(text, nullptr, 10) : -1;
  }();
  return n;
}

bool refused() {
  if (!g_counting) return false;
  const long n = allowed();
  if (n < 0 || g_made.fetch_add(1) < n) return false;
  errno = ENOMEM;
  return true;
}

}  // namespace

extern "C" {

void* malloc(size_t size) { return refused() ? nullptr : __libc_malloc(size); }
void* calloc(size_t count, size_t size) { return refused() ? nullptr : __libc_calloc(count, size); }
void* realloc(void* p, size_t size) { return refused() ? nullptr : __libc_realloc(p, size); }
void* memalign(size_t alignment, size_t size) {
  return refused() ? nullptr : __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) {
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }

// The program's start, before its own static objects are made.
using Main = int (*)(int, char**, char**);
int __libc_start_main(Main main, int argc, char** argv, void (*init)(), void (*fini)(),
                      void (*rtld_fini)(), void* stack_end) {
  using Start = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
  const auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
  allowed();
  g_counting = true;
  return start(main, argc, argv, init, fini, rtld_fini, stack_end);
}

}  // extern "C"
