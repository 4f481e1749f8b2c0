// The keyboard rules the menus rely on.
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include "basic/run_error.h"
#include "platform/program_end.h"
#include "tests/testing/fake_host.h"

namespace ktx {
namespace {

TEST(Keyboard, NumericValueRule) {
  const std::pair<std::string, int> cases[] = {
      {"3", 3}, {"0", 0}, {"9", 9}, {"a", 0},    {" ", 0},
      {"-", 0}, {".", 0}, {"", 0},  {"\x1b", 0}, {std::string("\0001", 2), 0},
      {"12", 0}};
  for (const auto& [key, value] : cases) EXPECT_EQ(numeric_value(key), value) << key;
}

TEST(Keyboard, UpperCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(upper_case("y"), "Y");
  EXPECT_EQ(upper_case("n"), "N");
  EXPECT_EQ(upper_case("Y1\x1b"), "Y1\x1b");
  EXPECT_EQ(upper_case("\x84z"), "\x84Z");
}

TEST(Keyboard, PollNeverWaitsAndWaitSkipsNothing) {
  Console con;
  FakeHost host;
  con.host = &host;
  EXPECT_EQ(poll_keyboard(con), "");
  host.queue_keys("ab");
  EXPECT_EQ(poll_keyboard(con), "a");
  EXPECT_EQ(wait_keyboard(con), "b");
  // The two calls above emptied the queue.
  EXPECT_THROW(wait_keyboard(con), ProgramEnd);  // end of piped input
}

}  // namespace
}  // namespace ktx
