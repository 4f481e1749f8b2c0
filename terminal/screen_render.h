// The screen model drawn onto a terminal: the bytes that bring what the terminal shows to the new
// cells, sending only changed cells, moving the cursor and changing colours only when needed.
#pragma once

#include <string>
#include <string_view>

#include "terminal/cells.h"
#include "terminal/terminal_charset.h"

namespace ktx {

// Alternate screen, cursor hidden, no autowrap (so the last column never scrolls).
constexpr std::string_view kTerminalEnter = "\x1b[?1049h\x1b[?25l\x1b[?7l";
// Colours reset, autowrap back, cursor shown, main screen back.
constexpr std::string_view kTerminalRestore = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

constexpr std::string_view kTooSmallNotice = "ktxlst needs an 80 x 25 terminal";
constexpr std::uint8_t kTooSmallNoticeAttr = colour_attribute(kBlack, kLightGrey);

struct TermSize {
  int rows = kScreenRows;
  int cols = kScreenColumns;
  bool operator==(const TermSize&) const = default;
};

// What the terminal shows, as far as we know.
struct TerminalView {
  ScreenCells cells{};
  bool drawn = false;  // false: nothing of ours is there yet, the next frame draws everything
  TermSize size{};
  int row = 0;  // the terminal's cursor, 1-based; 0 when not known
  int col = 0;
  int attr = -1;  // the colours in force as a screen attribute; -1 when not known
  Charset charset = Charset::kUtf8;  // what the glyphs are written in
  bool colour = true;  // false (NO_COLOR): the terminal's own colours, reverse video to highlight
};

// The bytes that make the terminal show `next`, and `view` updated to match. A new size redraws
// everything. A terminal smaller than 80 x 25 shows the top left part that fits above its last
// row, which carries kTooSmallNotice; growing it back to 80 x 25 redraws the whole screen.
std::string render_frame(TerminalView& view, const ScreenCells& next, TermSize size);

// The SGR sequence that changes the colours in force from `from` (-1: not known) to `to`.
// Without `colour` only reverse video (a light grey background, the screen's highlight) and
// blinking are sent, over the terminal's own colours.
std::string sgr_change(int from, std::uint8_t to, bool colour = true);

// The attribute that stands for `attr` on a terminal without colours: 07 plain, 70 reversed,
// blinking kept.
std::uint8_t colourless_attr(std::uint8_t attr);

}  // namespace ktx
