// The command line that ktxlst does have: --help and --version, answered before the terminal is
// taken; every other argument is ignored, as the program takes everything from the environment.
#pragma once

#include <string>
#include <string_view>

namespace ktx {

enum class CommandLine { kRun, kHelp, kVersion };

// The first --help (or -h) or --version among the arguments decides; anything else runs the
// dialogue. argv[0] is the program's name and is not looked at.
CommandLine read_command_line(int argc, const char* const* argv);

std::string_view usage_text();
std::string version_text();  // "ktxlst 1.0.0\n"

}  // namespace ktx
