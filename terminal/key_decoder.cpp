// Decoding of xterm, VT220 and Linux console key sequences, Alt+key as Esc prefix, and UTF-8.
#include "terminal/key_decoder.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "codepage/cp437.h"
#include "platform/utf8.h"
#include "platform/whole_number.h"

namespace ktx {

namespace {

constexpr char kEsc = 0x1b;
// Past this length a sequence that has not ended is garbage, not a key still arriving.
constexpr std::size_t kMaxSequence = 32;

// clang-format off
enum NamedKey {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kCentre,
  kNamedKeys
};
// clang-format on

// PC extended codes: plain, with Shift, with Ctrl, with Alt (0: the key gives nothing).
struct ExtendedCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<ExtendedCodes, kNamedKeys> kExtended = {{
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},    {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110},   {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
    {72, 72, 141, 152}, {80, 80, 145, 160}, {75, 75, 115, 155},   {77, 77, 116, 157},
    {71, 71, 119, 151}, {79, 79, 117, 159}, {73, 73, 132, 153},   {81, 81, 118, 161},
    {82, 82, 146, 162}, {83, 83, 147, 163}, {76, 76, 143, 0},
}};

// PC scan codes of the letters a-z, which Alt+letter reports.
constexpr std::array<std::uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                      36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                      31, 20, 22, 47, 17, 45, 21, 44};

std::string extended(int code) {
  if (code == 0) return {};
  return std::string{'\0', static_cast<char>(code)};
}

// xterm's modifier parameter is 1 + Shift 1 + Alt 2 + Ctrl 4 (+ Meta 8, ignored).
std::string named_key(NamedKey k, int modifier) {
  const ExtendedCodes& e = kExtended[k];
  const int bits = modifier > 1 ? modifier - 1 : 0;
  if (bits & 2) return extended(e.alt);
  if (bits & 4) return extended(e.ctrl);
  if (bits & 1) return extended(e.shift);
  return extended(e.plain);
}

// A code a sequence ends with (its final letter or its "~" number) and the key it names.
struct KeyCode {
  int code;
  NamedKey key;
};

// Final letters of "CSI A" and "SS3 P" alike; G is keypad 5 on the Linux console.
constexpr KeyCode kFinalKeys[] = {
    {'A', kUp},     {'B', kDown}, {'C', kRight}, {'D', kLeft}, {'E', kCentre}, {'F', kEnd},
    {'G', kCentre}, {'H', kHome}, {'P', kF1},    {'Q', kF2},   {'R', kF3},     {'S', kF4},
};

// VT220 "CSI n ~" numbers; 1, 4 from the Linux console, 7, 8 from rxvt.
constexpr KeyCode kTildeKeys[] = {
    {1, kHome}, {2, kIns}, {3, kDel}, {4, kEnd},  {5, kPgUp}, {6, kPgDn}, {7, kHome},
    {8, kEnd},  {11, kF1}, {12, kF2}, {13, kF3},  {14, kF4},  {15, kF5},  {17, kF6},
    {18, kF7},  {19, kF8}, {20, kF9}, {21, kF10}, {23, kF11}, {24, kF12},
};

std::optional<NamedKey> key_for(std::span<const KeyCode> table, int code) {
  for (const KeyCode& k : table)
    if (k.code == code) return k.key;
  return std::nullopt;
}

std::string alt_key(char c) {
  if (c >= 'a' && c <= 'z') return extended(kLetterScan[static_cast<std::size_t>(c - 'a')]);
  if (c >= 'A' && c <= 'Z') return extended(kLetterScan[static_cast<std::size_t>(c - 'A')]);
  if (c >= '1' && c <= '9') return extended(120 + (c - '1'));
  if (c == '0') return extended(129);
  if (c == '-') return extended(130);
  if (c == '=') return extended(131);
  return {};
}

// Parameters "n;m" of a sequence (an empty one is 0); false when they hold anything else
// (private markers, a third parameter). A number past any key's stays past it.
bool parse_params(std::string_view p, int& first, int& second) {
  const std::size_t semi = p.find(';');
  const std::string_view parts[2] = {p.substr(0, semi),
                                     semi == std::string_view::npos ? "" : p.substr(semi + 1)};
  int values[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    if (parts[i].empty()) continue;
    const WholeNumber n = parse_whole_number(parts[i], 9999);
    if (!n.valid) return false;
    values[i] = n.too_large ? 10000 : static_cast<int>(n.value);
  }
  first = values[0];
  second = values[1];
  return true;
}

std::string csi_key(std::string_view params, std::string_view intermediates, char f) {
  int first = 0, second = 0;
  if (!intermediates.empty() || !parse_params(params, first, second)) return {};
  if (f == '~') {
    const auto k = key_for(kTildeKeys, first);
    return k ? named_key(*k, second) : std::string();
  }
  if (f == 'Z') return extended(15);  // Shift+Tab
  const auto k = key_for(kFinalKeys, f);
  // "CSI 1;5A": the modifier is the second number; a lone number is no key of ours.
  if (!k || (first > 1 && second == 0)) return {};
  return named_key(*k, second);
}

std::string ss3_key(std::string_view params, char f) {
  // Keypad in application mode sends its characters as SS3 letters.
  constexpr std::string_view kKeypad = "*+,-./0123456789";
  if (params.empty() && f >= 'j' && f <= 'y') return std::string(1, kKeypad[f - 'j']);
  if (params.empty() && f == 'M') return "\r";
  if (params.empty() && f == 'X') return "=";
  int first = 0, second = 0;
  if (!parse_params(params, first, second)) return {};
  const auto k = key_for(kFinalKeys, f);
  if (!k) return {};
  // Older xterms send the modifier alone: "SS3 5 P".
  return named_key(*k, second != 0 ? second : first);
}

bool is_param(char c) { return c >= 0x30 && c <= 0x3f; }
bool is_intermediate(char c) { return c >= 0x20 && c <= 0x2f; }
bool is_final(char c) { return c >= 0x40 && c <= 0x7e; }

DecodedKey decode_escape(std::string_view b, bool no_more_coming) {
  if (b.size() == 1) return no_more_coming ? DecodedKey{1, "\x1b"} : DecodedKey{};
  const char intro = b[1];
  if (intro != '[' && intro != 'O') {
    std::string alt = alt_key(intro);
    if (!alt.empty()) return {2, alt};
    return {1, "\x1b"};  // Esc, then the next byte as a key of its own
  }
  if (b.size() == 2) {
    if (!no_more_coming) return {};
    return {2, alt_key(intro)};
  }
  std::size_t i = 2;
  if (intro == '[' && b[2] == '[') {  // Linux console F1-F5: "CSI [ A" ... "CSI [ E"
    if (b.size() == 3) return no_more_coming ? DecodedKey{3, ""} : DecodedKey{};
    const char f = b[3];
    if (f >= 'A' && f <= 'E') return {4, named_key(static_cast<NamedKey>(kF1 + (f - 'A')), 1)};
    return is_final(f) ? DecodedKey{4, ""} : DecodedKey{3, ""};
  }
  while (i < b.size() && is_param(b[i])) ++i;
  const std::size_t params_end = i;
  while (i < b.size() && is_intermediate(b[i])) ++i;
  if (i == b.size()) {
    if (no_more_coming || b.size() >= kMaxSequence) return {b.size(), ""};
    return {};
  }
  if (!is_final(b[i])) return {i, ""};  // broken off: drop it, keep the byte that broke it
  const std::string_view params = b.substr(2, params_end - 2);
  if (intro == 'O') return {i + 1, ss3_key(params, b[i])};
  return {i + 1, csi_key(params, b.substr(params_end, i - params_end), b[i])};
}

DecodedKey decode_utf8_key(std::string_view b, bool no_more_coming) {
  const Utf8Char c = decode_utf8(b);
  if (c.incomplete) return no_more_coming ? DecodedKey{b.size(), ""} : DecodedKey{};
  if (c.length == 0) return {c.skip, ""};  // a stray byte or a broken character
  const auto code = cp437_code_for(c.cp);
  if (!code) return {c.length, ""};
  return {c.length, std::string(1, static_cast<char>(*code))};
}

}  // namespace

DecodedKey decode_key(std::string_view bytes, bool no_more_coming) {
  const char b0 = bytes[0];
  if (b0 == kEsc) return decode_escape(bytes, no_more_coming);
  if (b0 == 0x7f) return {1, "\b"};      // the Backspace key of most terminals
  if (b0 == 0) return {1, extended(3)};  // Ctrl+2 / Ctrl+Space: NUL as the PC gives it
  if (static_cast<std::uint8_t>(b0) < 0x80) return {1, std::string(1, b0)};
  return decode_utf8_key(bytes, no_more_coming);
}

}  // namespace ktx
