// Names given in any case: option values, paper names.
#pragma once

#include <string>
#include <string_view>

namespace ktx {

// `text` with its ASCII letters in lower case; other bytes as they are.
std::string ascii_lower(std::string_view text);

}  // namespace ktx
