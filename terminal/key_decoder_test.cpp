// Key decoding: the key strings of ordinary keys, sequences of several terminal kinds, the Esc
// wait, and bytes that give nothing.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

namespace ktx {
namespace {

std::string ext(int code) { return std::string{'\0', static_cast<char>(code)}; }

struct Case {
  const char* name;
  std::string bytes;
  std::string key;
  std::size_t used;
};

TEST(KeyDecoder, CompleteInputGivesTheKeyAndItsLength) {
  const Case cases[] = {
      {"digit", "1", "1", 1},
      {"letter", "y", "y", 1},
      {"enter", "\r", "\r", 1},
      {"ctrl c is a character", "\x03", "\x03", 1},
      {"delete key is backspace", "\x7f", "\b", 1},
      {"nul as the pc gives it", std::string(1, '\0'), ext(3), 1},
      {"only the first key", "ab", "a", 1},
      {"xterm up", "\x1b[A", ext(72), 3},
      {"ss3 up", "\x1bOA", ext(72), 3},
      {"down", "\x1b[B", ext(80), 3},
      {"right", "\x1b[C", ext(77), 3},
      {"left", "\x1b[D", ext(75), 3},
      {"xterm home", "\x1b[H", ext(71), 3},
      {"xterm end", "\x1bOF", ext(79), 3},
      {"ctrl up", "\x1b[1;5A", ext(141), 6},
      {"shift up as plain up", "\x1b[1;2A", ext(72), 6},
      {"alt left", "\x1b[1;3D", ext(155), 6},
      {"f1 ss3", "\x1bOP", ext(59), 3},
      {"f4 ss3", "\x1bOS", ext(62), 3},
      {"shift f1", "\x1b[1;2P", ext(84), 6},
      {"old xterm ctrl f1", "\x1bO5P", ext(94), 4},
      {"f5 vt220", "\x1b[15~", ext(63), 5},
      {"f10", "\x1b[21~", ext(68), 5},
      {"f11", "\x1b[23~", ext(133), 5},
      {"f12", "\x1b[24~", ext(134), 5},
      {"ctrl f12", "\x1b[24;5~", ext(138), 7},
      {"vt220 home", "\x1b[1~", ext(71), 4},
      {"insert", "\x1b[2~", ext(82), 4},
      {"delete", "\x1b[3~", ext(83), 4},
      {"vt220 end", "\x1b[4~", ext(79), 4},
      {"page up", "\x1b[5~", ext(73), 4},
      {"page down", "\x1b[6~", ext(81), 4},
      {"linux console f1", "\x1b[[A", ext(59), 4},
      {"linux console f5", "\x1b[[E", ext(63), 4},
      {"shift tab", "\x1b[Z", ext(15), 3},
      {"alt n", "\x1bn", ext(49), 2},
      {"alt shift q", "\x1bQ", ext(16), 2},
      {"alt m", "\x1bm", ext(50), 2},
      {"alt 1", "\0331", ext(120), 2},
      {"esc then a non-letter", "\x1b\r", "\x1b", 1},
      {"esc esc", "\x1b\x1b", "\x1b", 1},
      {"keypad enter in application mode", "\x1bOM", "\r", 3},
      {"keypad 7 in application mode", "\x1bOw", "7", 3},
      {"unknown csi", "\x1b[99~", "", 5},
      {"unknown final", "\x1b[5q", "", 4},
      {"private marker", "\x1b[?1;2c", "", 7},
      {"focus event", "\x1b[I", "", 3},
      {"csi broken by a control code keeps it", "\x1b[1\x03", "", 3},
      {"e acute", "\xc3\xa9", "\x82", 2},
      {"full block", "\xe2\x96\x88", "\xdb", 3},
      {"euro has no glyph", "\xe2\x82\xac", "", 3},
      {"stray continuation byte", "\x80", "", 1},
      {"utf8 broken by ascii keeps it", "\303a", "", 1},
  };
  for (const Case& c : cases) {
    const DecodedKey d = decode_key(c.bytes, false);
    EXPECT_EQ(d.key, c.key) << c.name;
    EXPECT_EQ(d.used, c.used) << c.name;
  }
}

TEST(KeyDecoder, UnfinishedSequencesWaitForMoreBytes) {
  for (const std::string bytes : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\x1b[[", "\xe2\x96"}) {
    const DecodedKey d = decode_key(bytes, false);
    EXPECT_EQ(d.used, 0u) << bytes.size();
    EXPECT_EQ(d.key, "");
  }
}

TEST(KeyDecoder, EscWaitRunningOutSettlesTheFragment) {
  const Case cases[] = {
      {"lone esc is the esc key", "\x1b", "\x1b", 1},
      {"esc and o is alt o", "\x1bO", ext(24), 2},
      {"esc and bracket gives nothing", "\x1b[", "", 2},
      {"half a sequence is dropped", "\x1b[1;5", "", 5},
      {"half a character is dropped", "\xe2\x96", "", 2},
  };
  for (const Case& c : cases) {
    const DecodedKey d = decode_key(c.bytes, true);
    EXPECT_EQ(d.key, c.key) << c.name;
    EXPECT_EQ(d.used, c.used) << c.name;
  }
}

TEST(KeyDecoder, RunawaySequenceIsDroppedWithoutWaiting) {
  const std::string garbage = "\x1b[" + std::string(40, '1');
  EXPECT_EQ(decode_key(garbage, false).used, garbage.size());
}

TEST(KeyDecoder, AltLettersGiveTheirScanCodes) {
  const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
  const int scan[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                      33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  for (std::size_t i = 0; i < letters.size(); ++i)
    EXPECT_EQ(decode_key(std::string("\x1b") + letters[i], false).key, ext(scan[i])) << letters[i];
}

}  // namespace
}  // namespace ktx
