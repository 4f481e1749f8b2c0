// Each variable ktxidx reads, unset, set but empty and set: what the settings make of it.
#include "ktxidx/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tests/testing/scoped_variable.h"

namespace ktx {
namespace {

std::string shown(const std::optional<std::string>& v) { return v ? "'" + *v + "'" : "none"; }

struct VariableCase {
  const char* name;
  const char* value;
  std::function<std::string(const IdxSettings&)> seen;
  const char* when_unset;
  const char* when_empty;
  const char* when_set;
};

const VariableCase kCases[] = {
    {"windir", "C:\\WIN", [](const IdxSettings& s) { return "'" + s.windir + "'"; }, "''", "''",
     "'C:\\WIN'"},
    {"PAPERSIZE", "a4", [](const IdxSettings& s) { return shown(s.papersize); }, "none", "none",
     "'a4'"},
    {"PAPERCONF", "/etc/p", [](const IdxSettings& s) { return shown(s.paperconf); }, "none", "none",
     "'/etc/p'"},
    {"LC_ALL", "C.UTF-8", [](const IdxSettings& s) { return std::to_string(s.utf8); }, "0", "0",
     "1"},
    {"LC_CTYPE", "C.UTF-8", [](const IdxSettings& s) { return std::to_string(s.utf8); }, "0", "0",
     "1"},
    {"LANG", "C.UTF-8", [](const IdxSettings& s) { return std::to_string(s.utf8); }, "0", "0", "1"},
};

TEST(IdxSettings, EachVariableUnsetEmptyAndSet) {
  std::vector<std::unique_ptr<testing::ScopedVariable>> cleared;
  for (const VariableCase& c : kCases)
    cleared.push_back(std::make_unique<testing::ScopedVariable>(c.name, std::nullopt));
  for (const VariableCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.seen(read_idx_settings()), c.when_unset);
    {
      const testing::ScopedVariable empty(c.name, "");
      EXPECT_EQ(c.seen(read_idx_settings()), c.when_empty);
    }
    const testing::ScopedVariable set(c.name, c.value);
    EXPECT_EQ(c.seen(read_idx_settings()), c.when_set);
  }
}

}  // namespace
}  // namespace ktx
