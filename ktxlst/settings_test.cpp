// Each variable ktxlst reads, unset, set but empty and set: what the settings make of it.
#include "ktxlst/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tests/testing/scoped_variable.h"

namespace ktx {
namespace {

std::string quoted_text(const std::string& v) { return "'" + v + "'"; }
std::string shown(const std::optional<std::string>& v) { return v ? quoted_text(*v) : "none"; }

struct VariableCase {
  const char* name;
  const char* value;
  std::function<std::string(const Settings&)> seen;
  const char* when_unset;
  const char* when_empty;
  const char* when_set;
};

std::string printer(const Settings& s) {
  return quoted_text(s.printer.target) + (s.printer.named ? " named" : "");
}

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
  std::vector<std::unique_ptr<testing::ScopedVariable>> cleared;
  for (const VariableCase& c : kCases)
    cleared.push_back(std::make_unique<testing::ScopedVariable>(c.name, std::nullopt));
  for (const VariableCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.seen(read_settings()), c.when_unset);
    {
      const testing::ScopedVariable empty(c.name, "");
      EXPECT_EQ(c.seen(read_settings()), c.when_empty);
    }
    const testing::ScopedVariable set(c.name, c.value);
    EXPECT_EQ(c.seen(read_settings()), c.when_set);
  }
}

}  // namespace
}  // namespace ktx
