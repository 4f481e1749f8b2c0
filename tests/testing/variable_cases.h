// A program's settings read with each variable unset, set but empty and set: the table a settings
// test gives, and the one loop that checks it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/testing/scoped_variable.h"

namespace ktx::testing {

// 'VALUE', or none when unset.
inline std::string shown(const std::optional<std::string>& v) {
  return v ? "'" + *v + "'" : "none";
}

template <typename Settings>
struct VariableCase {
  const char* name;
  const char* value;
  std::function<std::string(const Settings&)> seen;
  const char* when_unset;
  const char* when_empty;
  const char* when_set;
};

// Every variable of the table unset first, then each in turn unset, empty and set to its value.
template <typename Settings, std::size_t N>
void expect_each_variable(const VariableCase<Settings> (&cases)[N], Settings (*read)()) {
  std::vector<std::unique_ptr<ScopedVariable>> cleared;
  for (const VariableCase<Settings>& c : cases)
    cleared.push_back(std::make_unique<ScopedVariable>(c.name, std::nullopt));
  for (const VariableCase<Settings>& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.seen(read()), c.when_unset);
    {
      const ScopedVariable empty(c.name, "");
      EXPECT_EQ(c.seen(read()), c.when_empty);
    }
    const ScopedVariable set(c.name, c.value);
    EXPECT_EQ(c.seen(read()), c.when_set);
  }
}

}  // namespace ktx::testing
