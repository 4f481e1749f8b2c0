// Each variable ktxidx reads, unset, set but empty and set: what the settings make of it.
#include "ktxidx/settings.h"

#include <gtest/gtest.h>

#include "tests/testing/variable_cases.h"

namespace ktx {
namespace {

using testing::shown;
using VariableCase = testing::VariableCase<IdxSettings>;

const VariableCase kCases[] = {
    {"windir", "C:\\WIN", [](const IdxSettings& s) { return "'" + s.windir + "'"; }, "''", "''",
     "'C:\\WIN'"},
    {"PAPERSIZE", "a4", [](const IdxSettings& s) { return shown(s.papersize); }, "none", "none",
     "'a4'"},
    {"PAPERCONF", "/etc/p", [](const IdxSettings& s) { return shown(s.paperconf); }, "none", "none",
     "'/etc/p'"},
    {"TMPDIR", "/var/t", [](const IdxSettings& s) { return "'" + s.spool_dir + "'"; }, "'/tmp'",
     "'/tmp'", "'/var/t'"},
    {"LC_ALL", "C.UTF-8", [](const IdxSettings& s) { return std::to_string(s.utf8); }, "0", "0",
     "1"},
    {"LC_CTYPE", "C.UTF-8", [](const IdxSettings& s) { return std::to_string(s.utf8); }, "0", "0",
     "1"},
    {"LANG", "C.UTF-8", [](const IdxSettings& s) { return std::to_string(s.utf8); }, "0", "0", "1"},
};

TEST(IdxSettings, EachVariableUnsetEmptyAndSet) {
  testing::expect_each_variable(kCases, &read_idx_settings);
}

}  // namespace
}  // namespace ktx
