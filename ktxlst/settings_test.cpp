// Each variable ktxlst reads, unset, set but empty and set: what the settings make of it.
#include "ktxlst/settings.h"

#include <gtest/gtest.h>

#include "tests/testing/variable_cases.h"

namespace ktx {
namespace {

std::string quoted_text(const std::string& v) { return "'" + v + "'"; }

std::string printer(const Settings& s) {
  return quoted_text(s.printer.target) + (s.printer.named ? " named" : "");
}

using testing::shown;
using VariableCase = testing::VariableCase<Settings>;

const VariableCase kCases[] = {
    {"KARTOLUX", "/srv/k", [](const Settings& s) { return quoted_text(s.places.kartolux); }, "''",
     "''", "'/srv/k'"},
    {"PATH", "/bin", [](const Settings& s) { return quoted_text(s.places.path); }, "''", "''",
     "'/bin'"},
    {"windir", "C:\\WIN", [](const Settings& s) { return quoted_text(s.places.windir); }, "''",
     "''", "'C:\\WIN'"},
    {"KTX_DRIVE_C", "/c", [](const Settings& s) { return quoted_text(s.drives.directory[2]); },
     "''", "''", "'/c'"},
    {"KTX_LPT1", "/tmp/lpt", printer, "'/dev/lp0'", "'' named", "'/tmp/lpt' named"},
    {"KTX_LPT1_TIMEOUT", "5",
     [](const Settings& s) { return std::to_string(s.printer.timeout_ms); }, "30000", "30000",
     "5000"},
    {"KTX_SCREEN_DUMP", "/tmp/d", [](const Settings& s) { return quoted_text(s.screen_dump); },
     "''", "''", "'/tmp/d'"},
    {"KTX_CLOCK", "2024-01-02 03:04:05.06",
     [](const Settings& s) {
       return s.frozen_clock ? std::to_string(s.frozen_clock->year) : std::string("none");
     },
     "none", "none", "2024"},
    {"TERM", "xterm", [](const Settings& s) { return shown(s.term); }, "none", "''", "'xterm'"},
    {"NO_COLOR", "1", [](const Settings& s) { return std::to_string(s.look.colour); }, "1", "1",
     "0"},
    {"LC_ALL", "C.UTF-8",
     [](const Settings& s) {
       return std::to_string(s.look.charset == Charset::kUtf8) +
              std::to_string(s.printer.utf8_messages);
     },
     "00", "00", "11"},
    {"LC_CTYPE", "C.UTF-8",
     [](const Settings& s) { return std::to_string(s.look.charset == Charset::kUtf8); }, "0", "0",
     "1"},
    {"LANG", "C.UTF-8",
     [](const Settings& s) { return std::to_string(s.look.charset == Charset::kUtf8); }, "0", "0",
     "1"},
};

TEST(Settings, EachVariableUnsetEmptyAndSet) {
  testing::expect_each_variable(kCases, &read_settings);
}

}  // namespace
}  // namespace ktx
