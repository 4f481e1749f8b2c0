// The hook run before calls that may block.
#include "platform/blocking_hook.h"

namespace ktx {

namespace {
void (*g_hook)() = nullptr;
}  // namespace

void set_before_blocking_call(void (*hook)()) { g_hook = hook; }

void before_blocking_call() {
  if (g_hook) g_hook();
}

}  // namespace ktx
