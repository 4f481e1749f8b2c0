// The /proc/PID/stat lines the process scan reads: the parent found past any command name.
#include "platform/child_processes.h"

#include <gtest/gtest.h>

namespace ktx {
namespace {

TEST(ParentInStat, FoundPastTheCommandName) {
  struct Case {
    std::string_view line;
    int parent;
  };
  const Case cases[] = {
      {"4242 (sleep) S 4241 4242 4242 0 -1", 4241},
      {"77 (a) (b) ) S 1 77 77", 1},           // parentheses in the name
      {"78 (lp -s job) R 4000 78 78", 4000},   // blanks in the name
      {"79 (x) Z 0 0 0", 0},
      {"80 (x) S", -1},                        // cut short
      {"no parenthesis here", -1},
      {"81 (x) S -5", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(parent_in_stat(c.line), c.parent) << c.line;
}

}  // namespace
}  // namespace ktx
