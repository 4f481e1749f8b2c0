// The error report's address of a run error.
#include "basic/run_error.h"

#include <cstdio>

namespace ktx {

std::string error_address(const RunError& err) {
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(err.op),
                static_cast<unsigned>(err.host_error) & 0xFFFFu);
  return address;
}

}  // namespace ktx
