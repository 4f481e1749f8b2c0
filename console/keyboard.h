// Keyboard poll and the two small key rules the menus use.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"

namespace ktx {

// At most one key; never waits. "" when no key is waiting (always, with scripted answers).
std::string poll_keyboard(Console& con);
// The next key, waiting for it in the kernel (the menus' loops, which would otherwise spin); with
// scripted answers the next answer, at once.
std::string wait_keyboard(Console& con);

// A single digit key gives its value, every other key string 0.
int numeric_value(std::string_view key);
// a-z become A-Z; every other code stays.
std::string upper_case(std::string_view text);

}  // namespace ktx
