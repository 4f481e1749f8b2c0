// Printer command output as standard error lines: prefixes, line ends and escapes.
#include "printer/printer_output.h"

#include <gtest/gtest.h>

namespace ktx {
namespace {

using Lines = std::vector<std::string>;

TEST(PrinterOutputLines, PrefixesEachLineAndEscapesWhatIsNotText) {
  struct Case {
    std::string_view bytes;
    bool utf8;
    Lines want;
  };
  const Case cases[] = {
      {"", true, {}},
      {"request id is lp-7 (1 file(s))\n",
       true,
       {"ktxlst: printer: request id is lp-7 (1 file(s))"}},
      {"a\n\nb", true, {"ktxlst: printer: a", "ktxlst: printer: ", "ktxlst: printer: b"}},
      {"dos\r\n", true, {"ktxlst: printer: dos"}},
      {"cr\rin the middle\n", true, {"ktxlst: printer: cr\\x0Din the middle"}},
      {"tab\there\n", true, {"ktxlst: printer: tab\there"}},
      {"\x1b[2J\a\x7f", true, {"ktxlst: printer: \\x1B[2J\\x07\\x7F"}},
      {"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n",
       true,
       {"ktxlst: printer: %PDF-1.4", "ktxlst: printer: %\\xE2\\xE3\\xCF\\xD3"}},
      {"Gr\xc3\xbc\xc3\x9f"
       "e \xe2\x82\xac \xf0\x9f\x96\xa8",
       true,
       {"ktxlst: printer: Gr\xc3\xbc\xc3\x9f"
        "e \xe2\x82\xac \xf0\x9f\x96\xa8"}},
      {"Gr\xc3\xbc", false, {"ktxlst: printer: Gr\\xC3\\xBC"}},
      // A C1 control, an overlong slash, a surrogate, a cut-off character.
      {"\xc2\x9b|\xc0\xaf|\xed\xa0\x80|\xe2\x82",
       true,
       {"ktxlst: printer: \\xC2\\x9B|\\xC0\\xAF|\\xED\\xA0\\x80|\\xE2\\x82"}},
      {std::string_view("nul\0byte", 8), true, {"ktxlst: printer: nul\\x00byte"}},
  };
  for (const Case& c : cases) EXPECT_EQ(printer_output_lines(c.bytes, c.utf8), c.want) << c.bytes;
}

}  // namespace
}  // namespace ktx
