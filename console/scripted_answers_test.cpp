// Scripted answers: the waits take them in order, the polls find nothing, the host's keys count
// for nothing, and the bell stays out of a redirected output.
#include "console/scripted_answers.h"

#include <gtest/gtest.h>

#include "basic/run_error.h"
#include "console/keyboard.h"
#include "platform/program_end.h"
#include "tests/testing/fake_host.h"

namespace ktx {
namespace {

TEST(ScriptedAnswers, WaitsTakeThemInOrderAndPollsFindNone) {
  ScriptedAnswers answers{{"2", "4", "N"}};
  EXPECT_EQ(poll_answers(answers), "");
  EXPECT_EQ(take_answer(answers), "2");
  EXPECT_EQ(poll_answers(answers), "");
  EXPECT_EQ(take_answer(answers), "4");
  EXPECT_EQ(take_answer(answers), "N");
  EXPECT_EQ(take_answer(answers), std::nullopt);
  EXPECT_EQ(poll_answers(answers), "");
}

TEST(ScriptedAnswers, KeyboardAnswersFromThemAndNeverFromTheHost) {
  Console con;
  FakeHost host;
  ScriptedHost scripted(&host, ScriptedAnswers{{"1", "Y"}});
  con.host = &scripted;
  host.queue_keys("\x1bx9");
  EXPECT_EQ(poll_keyboard(con), "");  // Esc waiting at the host stops nothing
  EXPECT_EQ(wait_keyboard(con), "1");
  EXPECT_EQ(poll_keyboard(con), "");
  EXPECT_EQ(wait_keyboard(con), "Y");
  try {
    wait_keyboard(con);
    ADD_FAILURE() << "a wait after the last answer must end the run";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_status, 0);
  }
}

TEST(ScriptedAnswers, WorkWithoutAHost) {
  Console con;
  ScriptedHost scripted(nullptr, ScriptedAnswers{{"3"}});
  con.host = &scripted;
  EXPECT_EQ(poll_keyboard(con), "");
  EXPECT_EQ(wait_keyboard(con), "3");
}

TEST(ScriptedAnswers, BellSoundsOnlyOnATerminal) {
  const struct {
    bool scripted, stdout_console;
    std::string want;
  } cases[] = {
      {false, false, "\a"},  // piped keys keep the dialogue's bell byte on standard output
      {false, true, "\a"},
      {true, false, ""},
      {true, true, "\a"},
  };
  for (const auto& c : cases) {
    Console con;
    FakeHost host;
    host.stdout_console = c.stdout_console;
    ScriptedHost scripted(&host, ScriptedAnswers{});
    con.host = c.scripted ? static_cast<ConsoleHost*>(&scripted) : &host;
    beep(con);
    EXPECT_EQ(host.stdout_bytes, c.want) << c.scripted << c.stdout_console;
  }
}

}  // namespace
}  // namespace ktx
