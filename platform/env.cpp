// Environment lookup over the host's environment block.
#include "platform/env.h"

#include <cstdlib>

namespace ktx {

namespace {

// Copies values out of the environment; unset and empty variables both give empty text, so only
// env_is_set tells them apart.
std::string value_of(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

std::string env_value(VariableName name) { return value_of(name.c_str()); }

bool env_is_set(VariableName name) { return std::getenv(name.c_str()) != nullptr; }

// The letter is used as given, so callers pass upper case.
std::string drive_variable_value(char letter) {
  return value_of((std::string("KTX_DRIVE_") + letter).c_str());
}

}  // namespace ktx
