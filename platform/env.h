// The program's environment, looked up by exact, case-sensitive name.
#pragma once

#include <string>

namespace ktx {

// The value of the variable, or empty text when it is not set.
std::string env_value(const char* name);
bool env_is_set(const char* name);

}  // namespace ktx
