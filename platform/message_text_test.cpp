// Messages of own words and outside text: what the escaper makes of each, and that no outside
// byte reaches the terminal as a command or a line.
#include "platform/message_text.h"

#include <gtest/gtest.h>

#include "platform/command_options.h"
#include "tests/testing/terminal_text.h"

namespace ktx {
namespace {

TEST(MessageText, OutsideTextIsEscapedOwnWordsStayAsWritten) {
  struct Case {
    std::string_view outside;
    bool utf8;
    std::string_view want;
  };
  const Case cases[] = {
      {"maps.csv", false, "cannot open 'maps.csv'\n  next"},
      {"x\nktxlst: done", false, "cannot open 'x\\x0Aktxlst: done'\n  next"},
      {"a\tb", false, "cannot open 'a\\x09b'\n  next"},
      {"\x1b[2J", true, "cannot open '\\x1B[2J'\n  next"},
      {"Z\xc3\xbcrich", true, "cannot open 'Z\xc3\xbcrich'\n  next"},
      {"Z\xc3\xbcrich", false, "cannot open 'Z\\xC3\\xBCrich'\n  next"},
      {"\xc2\x9b", true, "cannot open '\\xC2\\x9B'\n  next"},
      {"evil\u202Etxt", true, "cannot open 'evil\\xE2\\x80\\xAEtxt'\n  next"},
      {"\u2066a\u2069\u200E\u200F\u061C", true,
       "cannot open '\\xE2\\x81\\xA6a\\xE2\\x81\\xA9\\xE2\\x80\\x8E\\xE2\\x80\\x8F\\xD8\\x9C'\n  "
       "next"},
      {"\u2065\u202F", true, "cannot open '\u2065\u202F'\n  next"},  // neighbours stay
      {"back\\slash", false, "cannot open 'back\\slash'\n  next"},
      {"", false, "cannot open ''\n  next"},
  };
  for (const Case& c : cases) {
    const MessageText m = "cannot open " + quoted(OutsideText(c.outside)) + "\n  next";
    EXPECT_EQ(m.text(c.utf8), c.want) << testing::PrintToString(c.outside);
  }
  EXPECT_EQ(MessageText::own("62 Input past end\n").text(false), "62 Input past end\n");
  EXPECT_TRUE(MessageText().empty());
  EXPECT_TRUE(MessageText(OutsideText("")).empty());
}

// Every kind of message put together from outside text, for every hostile value.
TEST(MessageText, NoOutsideByteActsInAnyMessage) {
  for (const std::string& value : testing_text::hostile_values()) {
    const OutsideText outside(value);
    std::vector<MessageText> messages = {
        outside,
        quoted(outside),
        "ktxidx: " + outside + ": " + MessageText::own("File not found"),
        "$KARTOLUX (" + outside + "), C:\\KARTOLUX",
    };
    for (const auto fault : {CommandArgs::Fault::kUnknownOption, CommandArgs::Fault::kMissingValue,
                             CommandArgs::Fault::kUnwantedValue}) {
      CommandArgs args;
      args.fault = fault;
      args.faulty = value;
      messages.push_back(fault_message(args));
    }
    for (const MessageText& m : messages)
      for (const bool utf8 : {false, true})
        EXPECT_EQ(testing_text::what_would_act(m.text(utf8), utf8), "");
  }
}

}  // namespace
}  // namespace ktx
