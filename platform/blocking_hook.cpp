// The hooks run before and during calls that may block.
#include "platform/blocking_hook.h"

namespace ktx {

namespace {
void (*g_hook)() = nullptr;
int g_wake_fd = -1;
void (*g_on_wake)() = nullptr;
}  // namespace

void set_before_blocking_call(void (*hook)()) { g_hook = hook; }

void before_blocking_call() {
  if (g_hook) g_hook();
}

void set_while_blocked(int wake_fd, void (*on_wake)()) {
  g_wake_fd = wake_fd;
  g_on_wake = on_wake;
}

int blocked_wake_fd() { return g_wake_fd; }

void service_blocked_wake() {
  if (g_on_wake) g_on_wake();
}

}  // namespace ktx
