// Key decoding: the key strings of ordinary keys, sequences of several terminal kinds, the Esc
// wait, and bytes that give nothing.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

namespace ktx {
namespace {

std::string ext(int code) { return std::string{'\0', static_cast<char>(code)}; }

// Whether more bytes may still come: the Esc wait is still running, or it has run out.
constexpr bool kMoreMayCome = false;
constexpr bool kNoMoreComing = true;

struct Case {
  const char* name;
  std::string bytes;
  bool no_more_coming;
  std::string key;
  std::size_t used;  // 0: wait for more bytes
};

TEST(KeyDecoder, BytesGiveTheFirstKeyAndItsLength) {
  const Case cases[] = {
      {"digit", "1", kMoreMayCome, "1", 1},
      {"letter", "y", kMoreMayCome, "y", 1},
      {"enter", "\r", kMoreMayCome, "\r", 1},
      {"ctrl c is a character", "\x03", kMoreMayCome, "\x03", 1},
      {"delete key is backspace", "\x7f", kMoreMayCome, "\b", 1},
      {"nul as the pc gives it", std::string(1, '\0'), kMoreMayCome, ext(3), 1},
      {"only the first key", "ab", kMoreMayCome, "a", 1},
      {"xterm up", "\x1b[A", kMoreMayCome, ext(72), 3},
      {"ss3 up", "\x1bOA", kMoreMayCome, ext(72), 3},
      {"down", "\x1b[B", kMoreMayCome, ext(80), 3},
      {"right", "\x1b[C", kMoreMayCome, ext(77), 3},
      {"left", "\x1b[D", kMoreMayCome, ext(75), 3},
      {"xterm home", "\x1b[H", kMoreMayCome, ext(71), 3},
      {"xterm end", "\x1bOF", kMoreMayCome, ext(79), 3},
      {"ctrl up", "\x1b[1;5A", kMoreMayCome, ext(141), 6},
      {"shift up as plain up", "\x1b[1;2A", kMoreMayCome, ext(72), 6},
      {"alt left", "\x1b[1;3D", kMoreMayCome, ext(155), 6},
      {"f1 ss3", "\x1bOP", kMoreMayCome, ext(59), 3},
      {"f4 ss3", "\x1bOS", kMoreMayCome, ext(62), 3},
      {"shift f1", "\x1b[1;2P", kMoreMayCome, ext(84), 6},
      {"old xterm ctrl f1", "\x1bO5P", kMoreMayCome, ext(94), 4},
      {"f5 vt220", "\x1b[15~", kMoreMayCome, ext(63), 5},
      {"f10", "\x1b[21~", kMoreMayCome, ext(68), 5},
      {"f11", "\x1b[23~", kMoreMayCome, ext(133), 5},
      {"f12", "\x1b[24~", kMoreMayCome, ext(134), 5},
      {"ctrl f12", "\x1b[24;5~", kMoreMayCome, ext(138), 7},
      {"vt220 home", "\x1b[1~", kMoreMayCome, ext(71), 4},
      {"insert", "\x1b[2~", kMoreMayCome, ext(82), 4},
      {"delete", "\x1b[3~", kMoreMayCome, ext(83), 4},
      {"vt220 end", "\x1b[4~", kMoreMayCome, ext(79), 4},
      {"page up", "\x1b[5~", kMoreMayCome, ext(73), 4},
      {"page down", "\x1b[6~", kMoreMayCome, ext(81), 4},
      {"linux console f1", "\x1b[[A", kMoreMayCome, ext(59), 4},
      {"linux console f5", "\x1b[[E", kMoreMayCome, ext(63), 4},
      {"shift tab", "\x1b[Z", kMoreMayCome, ext(15), 3},
      {"alt n", "\x1bn", kMoreMayCome, ext(49), 2},
      {"alt shift q", "\x1bQ", kMoreMayCome, ext(16), 2},
      {"alt m", "\x1bm", kMoreMayCome, ext(50), 2},
      {"alt 1", "\0331", kMoreMayCome, ext(120), 2},
      {"esc then a non-letter", "\x1b\r", kMoreMayCome, "\x1b", 1},
      {"esc esc", "\x1b\x1b", kMoreMayCome, "\x1b", 1},
      {"keypad enter in application mode", "\x1bOM", kMoreMayCome, "\r", 3},
      {"keypad 7 in application mode", "\x1bOw", kMoreMayCome, "7", 3},
      {"unknown csi", "\x1b[99~", kMoreMayCome, "", 5},
      {"unknown final", "\x1b[5q", kMoreMayCome, "", 4},
      {"private marker", "\x1b[?1;2c", kMoreMayCome, "", 7},
      {"focus event", "\x1b[I", kMoreMayCome, "", 3},
      {"csi broken by a control code keeps it", "\x1b[1\x03", kMoreMayCome, "", 3},
      {"e acute", "\xc3\xa9", kMoreMayCome, "\x82", 2},
      {"full block", "\xe2\x96\x88", kMoreMayCome, "\xdb", 3},
      {"euro has no glyph", "\xe2\x82\xac", kMoreMayCome, "", 3},
      {"stray continuation byte", "\x80", kMoreMayCome, "", 1},
      {"utf8 broken by ascii keeps it", "\303a", kMoreMayCome, "", 1},
      // An unfinished sequence waits while more may come, and is settled once none will.
      {"lone esc waits", "\x1b", kMoreMayCome, "", 0},
      {"lone esc is the esc key", "\x1b", kNoMoreComing, "\x1b", 1},
      {"esc and o waits", "\x1bO", kMoreMayCome, "", 0},
      {"esc and o is alt o", "\x1bO", kNoMoreComing, ext(24), 2},
      {"esc and bracket waits", "\x1b[", kMoreMayCome, "", 0},
      {"esc and bracket gives nothing", "\x1b[", kNoMoreComing, "", 2},
      {"linux console prefix waits", "\x1b[[", kMoreMayCome, "", 0},
      {"linux console prefix is dropped", "\x1b[[", kNoMoreComing, "", 3},
      {"half a sequence waits", "\x1b[1;5", kMoreMayCome, "", 0},
      {"half a sequence is dropped", "\x1b[1;5", kNoMoreComing, "", 5},
      {"half a character waits", "\xe2\x96", kMoreMayCome, "", 0},
      {"half a character is dropped", "\xe2\x96", kNoMoreComing, "", 2},
  };
  for (const Case& c : cases) {
    const DecodedKey d = decode_key(c.bytes, c.no_more_coming);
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
