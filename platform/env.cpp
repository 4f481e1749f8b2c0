// Environment lookup over the host's environment block.
#include "platform/env.h"

#include <cstdlib>

namespace ktx {

std::string env_value(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool env_is_set(const char* name) { return std::getenv(name) != nullptr; }

}  // namespace ktx
