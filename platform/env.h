// The program's environment, looked up by exact, case-sensitive name; only the variables listed
// here can be read, so that --help names every one of them.
#pragma once

#include <string>
#include <string_view>

namespace ktx {

// Every variable ktxlst reads. KTX_DRIVE_X stands for the 26 drive variables.
inline constexpr std::string_view kReadVariables[] = {
    "KARTOLUX", "PATH",    "windir", "KTX_DRIVE_X", "KTX_LPT1", "KTX_LPT1_TIMEOUT",
    "KTX_SCREEN_DUMP", "KTX_CLOCK", "TERM", "NO_COLOR", "LC_ALL", "LC_CTYPE", "LANG"};

// A variable's name, checked against kReadVariables while compiling: reading one that is not
// listed does not build.
class VariableName {
 public:
  consteval VariableName(const char* name) : name_(name) {
    bool listed = false;
    for (std::string_view v : kReadVariables) listed = listed || v == name;
    if (!listed || std::string_view(name) == "KTX_DRIVE_X") throw "not a variable ktxlst reads";
  }
  const char* c_str() const { return name_; }

 private:
  const char* name_;
};

// The value of the variable, or empty text when it is not set.
std::string env_value(VariableName name);
bool env_is_set(VariableName name);
// KTX_DRIVE_<letter>, the host directory of a DOS drive ('A'..'Z').
std::string drive_variable_value(char letter);

}  // namespace ktx
