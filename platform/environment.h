// The environment, read by exact name: one lookup for every program's settings.
#pragma once

#include <optional>
#include <string>

namespace ktx {

// What a variable set to the empty string reads as: some programs take it as a value of its own,
// others as if it were not set at all.
enum class EmptyValue { kIsValue, kIsUnset };

// The variable's value, none when unset (or, with EmptyValue::kIsUnset, when empty).
std::optional<std::string> environment_value(const char* name,
                                             EmptyValue empty = EmptyValue::kIsValue);

}  // namespace ktx
