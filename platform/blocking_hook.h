// A hook run just before the program may block on a device or file (a slow printer): the
// terminal host brings the screen up to date there, so no held-back frame stays undrawn.
#pragma once

namespace ktx {

void set_before_blocking_call(void (*hook)());
void before_blocking_call();

}  // namespace ktx
