// The one reader of the environment.
#include "platform/environment.h"

#include <cstdlib>

namespace ktx {

std::optional<std::string> environment_value(const char* name, EmptyValue empty) {
  const char* v = std::getenv(name);
  if (!v || (empty == EmptyValue::kIsUnset && *v == '\0')) return std::nullopt;
  return std::string(v);
}

}  // namespace ktx
